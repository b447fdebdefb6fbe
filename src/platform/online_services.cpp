/*
 * Answers initialisation with an outcome chosen beforehand through the setters, and records
 * requests, answers and analytics calls in one shared report. Initialise returns before the answer
 * is given: the posted callback updates the state, reports and then calls the completion. The
 * outcome and delay must therefore be set before Initialise is called.
 */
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

// Allocated once and not deleted, so it still exists while other static objects are being
// destroyed at exit.
VendorService<ServicesState>& ServicesService() {
  static auto* service = new VendorService<ServicesState>(ResetStep::OnlineServices, "vendor_services.jsonl");
  return *service;
}
ServicesState& ServicesSim() { return ServicesService().state(); }
VendorReport& ServicesReport() { return ServicesService().report(); }
}  // namespace

void OnlineServices::SetInitialiseOutcome(bool succeeds, std::string error) {
  ServicesSim().succeeds = succeeds;
  ServicesSim().error = std::move(error);
}
void OnlineServices::SetInitialiseDelay(float realSeconds) { ServicesSim().delay = realSeconds; }

void OnlineServices::Initialise(const ServicesOptions& options,
                                std::function<void(bool, const std::string&)> completion) {
  // The outcome is fixed at the time of the call; changing it later affects only later calls. On
  // success the completion gets an empty error, whatever text is stored.
  bool succeeds = ServicesSim().succeeds;
  std::string error = succeeds ? std::string() : ServicesSim().error;
  ServicesReport().Add("services.initialise", {{"environment", options.environment}});
  // The options are captured by value, because the caller's reference may be gone when the
  // callback runs.
  VendorCallbacks::Post(ServicesSim().delay, [succeeds, error, options, completion = std::move(completion)] {
    // A failure leaves the flag and environment of an earlier success in place.
    if (succeeds) {
      ServicesSim().initialised = true;
      ServicesSim().environment = options.environment;
    }
    nlohmann::ordered_json answer = {{"success", succeeds}};
    if (!succeeds) answer["error"] = error;
    ServicesReport().Add("services.answer", answer);
    // Called last, so a completion that asks initialised() or reads the report already sees this
    // answer. An empty completion is allowed.
    if (completion) completion(succeeds, error);
  });
}

bool OnlineServices::initialised() { return ServicesSim().initialised; }
std::string OnlineServices::environment() { return ServicesSim().environment; }

VendorReport& OnlineServices::report() { return ServicesReport(); }

bool EngineAnalytics::enabled() { return ServicesSim().analyticsEnabled; }
void EngineAnalytics::SetEnabled(bool enabled) { ServicesSim().analyticsEnabled = enabled; }

void EngineAnalytics::SetUserId(const std::string& id) {
  ServicesReport().Add("analytics.user_id", {{"id", id}});
}

void EngineAnalytics::CustomEvent(const std::string& name) {
  ServicesReport().Add("analytics.custom_event", {{"name", name}});
}

// Recorded under the same entry name as the overload without data; only the extra data key tells
// them apart.
void EngineAnalytics::CustomEvent(const std::string& name, const nlohmann::ordered_json& data) {
  ServicesReport().Add("analytics.custom_event", {{"name", name}, {"data", data}});
}

void EngineAnalytics::Transaction(const std::string& product, double price, const std::string& currency) {
  ServicesReport().Add("analytics.transaction", {{"product", product}, {"price", price}, {"currency", currency}});
}

}  // namespace engine
