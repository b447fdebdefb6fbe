/*
 * Simulates a review prompt whose calls return an unfinished operation at once and post a callback
 * that completes it after the set delay. A successful request yields a numbered flow, which the
 * caller passes on to the launch. Outcome, delay and numbering are shared by all managers, and
 * both calls and answers are reported.
 */
#include "platform/store_review.h"

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace engine {
namespace {
struct ReviewState {
  bool succeeds = true;
  std::string error = "Review flow unavailable";
  float delay = 0;
  // Starts at 1, leaving 0 to mean no flow.
  int nextId = 1;
};

VendorService<ReviewState>& ReviewService() {
  static auto* service = new VendorService<ReviewState>(ResetStep::StoreReview, "store_review.jsonl");
  return *service;
}
ReviewState& ReviewSim() { return ReviewService().state(); }
VendorReport& ReviewReport() { return ReviewService().report(); }
}  // namespace

void ReviewManager::SetRequestOutcome(bool succeeds, std::string error) {
  ReviewSim().succeeds = succeeds;
  ReviewSim().error = std::move(error);
}
void ReviewManager::SetDelay(float realSeconds) { ReviewSim().delay = realSeconds; }

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  // Outcome and error are fixed when the request is made; changing them during the delay affects
  // later requests only. The flow number is taken at the answer.
  bool succeeds = ReviewSim().succeeds;
  std::string error = ReviewSim().error;
  ReviewReport().Add("review.request");
  VendorCallbacks::Post(ReviewSim().delay, [op, succeeds, error] {
    if (succeeds) {
      op->m_result = std::make_shared<ReviewInfo>();
      op->m_result->m_id = ReviewSim().nextId++;
      ReviewReport().Add("review.request_answer", {{"success", true}, {"flow", op->m_result->m_id}});
    } else {
      op->m_error = error;
      ReviewReport().Add("review.request_answer", {{"success", false}, {"error", error}});
    }
    // Set last, so a poller that sees it done finds the result or error in place.
    op->m_done = true;
  });
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) {
  auto op = std::make_shared<ReviewOperation>();
  int flow = info ? info->id() : 0;
  ReviewReport().Add("review.launch", {{"flow", flow}});
  VendorCallbacks::Post(ReviewSim().delay, [op, flow] {
    if (flow == 0) op->m_error = "No review flow";
    ReviewReport().Add("review.launch_answer", {{"success", flow != 0}});
    op->m_done = true;
  });
  return op;
}

VendorReport& ReviewManager::report() { return ReviewReport(); }

}  // namespace engine
