#pragma once
// The single entry for usage events. Every call goes to each installed provider; calls made before
// the providers have reported wait in a cache and are replayed in order once they have, and calls
// made after every provider failed are dropped. The providers report through a small list of
// delayed actions that runs each frame on the main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/singleton.h"

namespace engine {
class AnalyticsApp;
}

namespace Pelleron {

enum class AnalyticType { Vendor = 0, Reporting = 1, Social = 2, Editor = 3 };

// Event parameters in the order given; a value is of any type, an empty one is null.
using AnalyticsParameters = std::vector<std::pair<std::string, std::any>>;

// The events the game raises.
namespace AnalyticsEvents {
inline constexpr const char* SessionStart = "g_session_start";
inline constexpr const char* SessionEnd = "g_session_end";
inline constexpr const char* SessionNumber = "sessionNumber";  // parameter of both session events
inline constexpr const char* BuyGasha = "g_buy_gasha";
inline constexpr const char* PurchaseBuy = "purchase_buy";
inline constexpr const char* PurchaseCurrency = "USD";
}  // namespace AnalyticsEvents

class Analytics;

class IBaseProvider {
 public:
  virtual ~IBaseProvider() = default;
  virtual AnalyticType Type() const = 0;
  // Starts the service; the result comes later through module->OnInitComplete.
  virtual void Init(Analytics* module) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void LogEvent(const std::string& key) = 0;
  virtual void LogEvent(const std::string& key, const AnalyticsParameters& parameters) = 0;
  virtual void LogPurchase(const std::string& key, const std::string& product, double price,
                           const std::string& currency) = 0;
};

// Over the analytics SDK with crash and performance reporting.
class ReportingProvider : public IBaseProvider {
 public:
  AnalyticType Type() const override { return AnalyticType::Reporting; }
  void Init(Analytics* module) override;
  void SetUserId(const std::string& id) override;
  void LogEvent(const std::string& key) override;
  // Throws std::overflow_error for an integer outside the 32-bit range.
  void LogEvent(const std::string& key, const AnalyticsParameters& parameters) override;
  void LogPurchase(const std::string& key, const std::string& product, double price,
                   const std::string& currency) override;

  bool m_Enabled = false;
  engine::AnalyticsApp* m_Instance = nullptr;
};

// Over the engine vendor's analytics.
class VendorAnalyticsProvider : public IBaseProvider {
 public:
  AnalyticType Type() const override { return AnalyticType::Vendor; }
  void Init(Analytics* module) override;
  void SetUserId(const std::string& id) override;
  void LogEvent(const std::string& key) override;
  void LogEvent(const std::string& key, const AnalyticsParameters& parameters) override;
  void LogPurchase(const std::string& key, const std::string& product, double price,
                   const std::string& currency) override;

  bool m_Enabled = false;
};

class Analytics : public Core::Singleton<Analytics> {
 public:
  enum class InitState { Idle = 0, Ready = 1, Failed = 2 };

  struct PostInfo {
    float time = 0;
    std::function<void()> action;
  };

  struct CachedEvent {
    std::string key;
    std::string type;  // "eventL", "eventP", "purchase", "setuser"
    int64_t time = 0;
    AnalyticsParameters parameters;
  };

  // Starts the library once: every installed provider Idle, then each provider's Init in order.
  void Init() override;

  static void LogEvent(const std::string& key);
  static void LogEvent(const std::string& key, const AnalyticsParameters& parameters);
  static void LogPurchase(const std::string& key, const std::string& product, double price,
                          const std::string& currency);
  static void SetUser(const std::string& userID);

  static bool IsInitialised() { return s_IsInitialised; }
  static bool InitialisedFailed() { return s_InitialisedFailed; }

  // A provider's report of its start-up.
  void OnInitComplete(bool success, IBaseProvider* provider);
  // Runs `action` on the main thread once `delay` seconds of scaled time have passed.
  void Post(std::function<void()> action, float delay);

  // The installed providers, made at first use: the SDK provider, then the vendor's.
  static const std::vector<std::unique_ptr<IBaseProvider>>& installedProviders();

  // For tests and diagnostics.
  const std::vector<CachedEvent>& eventsCache() const { return m_eventsCache; }
  InitState initState(AnalyticType type) const;

  void Update() override;
  void OnDestroy() override;

 private:
  static void Route(CachedEvent call);
  void ReplayCache();
  static void Deliver(const CachedEvent& call);

  static std::vector<std::unique_ptr<IBaseProvider>>* s_installedProviders;
  static inline engine::Ref<Analytics> s_instance;
  static inline bool s_IsInitialised = false;
  static inline bool s_InitialisedFailed = false;

  std::vector<CachedEvent> m_eventsCache;
  std::map<AnalyticType, InitState> m_initStates;
  std::vector<PostInfo> m_Posts;
  std::recursive_mutex m_Lock;
  bool destroyed = false;
};

}  // namespace Pelleron
