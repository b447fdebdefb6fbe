#include "platform/store_review.h"

#include "platform/engine.h"

namespace engine {
namespace {
struct ReviewState {
  bool succeeds = true;
  std::string error = "Review flow unavailable";
  float delay = 0;
  int nextId = 1;
};

VendorService<ReviewState>& Service() {
  static auto* service = new VendorService<ReviewState>(ResetStep::StoreReview, "store_review.jsonl");
  return *service;
}
ReviewState& S() { return Service().state(); }
VendorReport& Report() { return Service().report(); }
}  // namespace

void ReviewManager::SetRequestOutcome(bool succeeds, std::string error) {
  S().succeeds = succeeds;
  S().error = std::move(error);
}
void ReviewManager::SetDelay(float realSeconds) { S().delay = realSeconds; }

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  bool succeeds = S().succeeds;
  std::string error = S().error;
  Report().Add("review.request");
  VendorCallbacks::Post(S().delay, [op, succeeds, error] {
    if (succeeds) {
      op->m_result = std::make_shared<ReviewInfo>();
      op->m_result->m_id = S().nextId++;
      Report().Add("review.request_answer", {{"success", true}, {"flow", op->m_result->m_id}});
    } else {
      op->m_error = error;
      Report().Add("review.request_answer", {{"success", false}, {"error", error}});
    }
    op->m_done = true;
  });
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) {
  auto op = std::make_shared<ReviewOperation>();
  int flow = info ? info->id() : 0;
  Report().Add("review.launch", {{"flow", flow}});
  VendorCallbacks::Post(S().delay, [op, flow] {
    if (flow == 0) op->m_error = "No review flow";
    Report().Add("review.launch_answer", {{"success", flow != 0}});
    op->m_done = true;
  });
  return op;
}

VendorReport& ReviewManager::report() { return Report(); }

}  // namespace engine
