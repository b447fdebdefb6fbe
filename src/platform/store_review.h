#pragma once
// The store's in-app review prompt, simulated: asking for a review flow answers after a settable
// delay with a flow or an error; launching a flow completes after the same delay. Both report to
// "store_review.jsonl" in the persistent folder. The operations are polled (isDone), so a routine
// can wait on them.
#include <memory>
#include <string>

#include "platform/vendor_sdk.h"

namespace engine {

// What the store hands out for one review flow.
class ReviewInfo {
 public:
  int id() const { return m_id; }

 private:
  friend class ReviewManager;
  int m_id = 0;
};

class ReviewOperation {
 public:
  bool isDone() const { return m_done; }
  // Empty while not done and after a success.
  const std::string& error() const { return m_error; }
  bool succeeded() const { return m_done && m_error.empty(); }
  // The flow of a successful request; none otherwise.
  std::shared_ptr<ReviewInfo> result() const { return m_result; }

 private:
  friend class ReviewManager;
  bool m_done = false;
  std::string m_error;
  std::shared_ptr<ReviewInfo> m_result;
};

class ReviewManager {
 public:
  // A reset of the engine restores the defaults (success, no delay) and forgets the report.
  static void SetRequestOutcome(bool succeeds, std::string error = "Review flow unavailable");
  static void SetDelay(float realSeconds);

  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  // A launch without a flow fails.
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info);

  static VendorReport& report();
};

}  // namespace engine
