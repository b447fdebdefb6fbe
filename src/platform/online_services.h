#pragma once
// The engine vendor's online services and its analytics, simulated: the services start answers on
// the main thread with a settable outcome after a settable delay; analytics calls are kept in
// order. Both report to "vendor_services.jsonl" in the persistent folder.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/vendor_sdk.h"

namespace engine {

struct ServicesOptions {
  std::string environment;
};

class OnlineServices {
 public:
  // A reset of the engine restores the defaults (success, no delay) and forgets the report.
  static void SetInitialiseOutcome(bool succeeds, std::string error = "Services initialisation failed");
  static void SetInitialiseDelay(float realSeconds);

  // The answer comes back on the main thread: success, or false with the error text.
  static void Initialise(const ServicesOptions& options, std::function<void(bool, const std::string&)> completion);
  static bool initialised();
  static std::string environment();

  static VendorReport& report();
};

// The engine's own analytics: a settable enabled flag, custom events and transactions.
class EngineAnalytics {
 public:
  static bool enabled();
  static void SetEnabled(bool enabled);

  static void SetUserId(const std::string& id);
  static void CustomEvent(const std::string& name);
  static void CustomEvent(const std::string& name, const nlohmann::ordered_json& data);
  static void Transaction(const std::string& product, double price, const std::string& currency);
};

}  // namespace engine
