#include "platform/online_services.h"

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace engine {
namespace {
struct ServicesState {
  bool succeeds = true;
  std::string error = "Services initialisation failed";
  float delay = 0;
  bool initialised = false;
  std::string environment;
  bool analyticsEnabled = true;
};

VendorService<ServicesState>& Service() {
  static auto* service = new VendorService<ServicesState>(ResetStep::OnlineServices, "vendor_services.jsonl");
  return *service;
}
ServicesState& S() { return Service().state(); }
VendorReport& Report() { return Service().report(); }
}  // namespace

void OnlineServices::SetInitialiseOutcome(bool succeeds, std::string error) {
  S().succeeds = succeeds;
  S().error = std::move(error);
}
void OnlineServices::SetInitialiseDelay(float realSeconds) { S().delay = realSeconds; }

void OnlineServices::Initialise(const ServicesOptions& options,
                                std::function<void(bool, const std::string&)> completion) {
  bool succeeds = S().succeeds;
  std::string error = succeeds ? std::string() : S().error;
  Report().Add("services.initialise", {{"environment", options.environment}});
  VendorCallbacks::Post(S().delay, [succeeds, error, options, completion = std::move(completion)] {
    if (succeeds) {
      S().initialised = true;
      S().environment = options.environment;
    }
    nlohmann::ordered_json answer = {{"success", succeeds}};
    if (!succeeds) answer["error"] = error;
    Report().Add("services.answer", answer);
    if (completion) completion(succeeds, error);
  });
}

bool OnlineServices::initialised() { return S().initialised; }
std::string OnlineServices::environment() { return S().environment; }

VendorReport& OnlineServices::report() { return Report(); }

bool EngineAnalytics::enabled() { return S().analyticsEnabled; }
void EngineAnalytics::SetEnabled(bool enabled) { S().analyticsEnabled = enabled; }

void EngineAnalytics::SetUserId(const std::string& id) {
  Report().Add("analytics.user_id", {{"id", id}});
}

void EngineAnalytics::CustomEvent(const std::string& name) {
  Report().Add("analytics.custom_event", {{"name", name}});
}

void EngineAnalytics::CustomEvent(const std::string& name, const nlohmann::ordered_json& data) {
  Report().Add("analytics.custom_event", {{"name", name}, {"data", data}});
}

void EngineAnalytics::Transaction(const std::string& product, double price, const std::string& currency) {
  Report().Add("analytics.transaction", {{"product", product}, {"price", price}, {"currency", currency}});
}

}  // namespace engine
