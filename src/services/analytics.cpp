/*
 * Sends analytics calls to the installed providers and holds them back until all providers have
 * reported. Each logging call becomes a CachedEvent for Route, which drops it after a failed
 * start, delivers it after a successful one and queues it before that. Init marks the providers
 * Idle and starts them; they answer through OnInitComplete, which posts the replay of the queue
 * once none is Idle. Post and Update form a list of delayed actions under one lock, so the reports
 * and the replay run from Update. The start-up flags and the provider list are static and cleared
 * together.
 */
#include "services/analytics.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/type_name.h"
#include "platform/analytics_sdk.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/online_services.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

bool IsNull(const std::any& value) { return !value.has_value() || value.type() == typeid(std::nullptr_t); }

template <class T>
bool Holds(const std::any& value) {
  return value.type() == typeid(T);
}

// Integers of every width and sign; nothing for other types.
std::optional<long double> IntegerValue(const std::any& v) {
  // Types must match exactly, so long and long long are both listed even where they have the same
  // size. A bool matches none of these lines, which is why ReportingProvider sends it as text.
  if (Holds<int8_t>(v)) return std::any_cast<int8_t>(v);
  if (Holds<uint8_t>(v)) return std::any_cast<uint8_t>(v);
  if (Holds<int16_t>(v)) return std::any_cast<int16_t>(v);
  if (Holds<uint16_t>(v)) return std::any_cast<uint16_t>(v);
  if (Holds<int32_t>(v)) return std::any_cast<int32_t>(v);
  if (Holds<uint32_t>(v)) return std::any_cast<uint32_t>(v);
  if (Holds<long>(v)) return std::any_cast<long>(v);
  if (Holds<unsigned long>(v)) return std::any_cast<unsigned long>(v);
  if (Holds<long long>(v)) return std::any_cast<long long>(v);
  if (Holds<unsigned long long>(v)) return std::any_cast<unsigned long long>(v);
  return std::nullopt;
}

std::optional<double> FloatValue(const std::any& v) {
  if (Holds<float>(v)) return std::any_cast<float>(v);
  if (Holds<double>(v)) return std::any_cast<double>(v);
  return std::nullopt;
}

int32_t ToInt32(long double value) {
  // 2147483647 passes and 2147483648 throws; for a queued call ReplayCache catches and logs it.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw std::overflow_error("Value was either too large or too small for an Int32.");
  return static_cast<int32_t>(value);
}

std::string NumberText(double value) {
  nlohmann::json j = value;
  return j.dump();
}

// The text form of a value: texts as they are, booleans as "True" and "False", numbers in
// decimal; any other value reads as its type's name.
std::string TextOf(const std::any& v) {
  if (Holds<std::string>(v)) return std::any_cast<std::string>(v);
  if (Holds<const char*>(v)) return std::any_cast<const char*>(v);
  if (Holds<std::string_view>(v)) return std::string(std::any_cast<std::string_view>(v));
  if (Holds<bool>(v)) return std::any_cast<bool>(v) ? "True" : "False";
  if (auto i = IntegerValue(v)) {
    // Negative values need the signed type, and the rest use the unsigned one because
    // 18446744073709551615 does not fit in a long long.
    if (*i < 0) return std::to_string(static_cast<long long>(*i));
    return std::to_string(static_cast<unsigned long long>(*i));
  }
  if (auto f = FloatValue(v)) return NumberText(*f);
  return Core::DottedTypeName(v.type());
}

nlohmann::ordered_json JsonOf(const std::any& v) {
  if (IsNull(v)) return nullptr;
  if (Holds<bool>(v)) return std::any_cast<bool>(v);
  if (auto i = IntegerValue(v)) {
    if (*i < 0) return static_cast<long long>(*i);
    return static_cast<unsigned long long>(*i);
  }
  if (auto f = FloatValue(v)) return *f;
  return TextOf(v);
}

template <class T>
T ParameterOr(const AnalyticsParameters& parameters, const std::string& name, T fallback) {
  // The held type counts as much as the name: a Price stored as an int would give the fallback.
  for (const auto& [key, value] : parameters)
    if (key == name && Holds<T>(value)) return std::any_cast<T>(value);
  return fallback;
}

std::vector<std::unique_ptr<IBaseProvider>>* MakeProviders() {
  // The order here is the order in which calls are delivered. installedProviders keeps the list
  // and its reset hook deletes it.
  auto* list = new std::vector<std::unique_ptr<IBaseProvider>>;
  list->push_back(std::make_unique<ReportingProvider>());
  list->push_back(std::make_unique<VendorAnalyticsProvider>());
  return list;
}

}  // namespace

std::vector<std::unique_ptr<IBaseProvider>>* Analytics::s_installedProviders = nullptr;

// ---------------------------------------------------------------------------------------------
// ReportingProvider

void ReportingProvider::Init(Analytics* module) {
  engine::Ref<Analytics> owner(module);
  engine::AnalyticsSdk::CheckDependencies([this, owner](engine::DependencyStatus status) {
    if (status == engine::DependencyStatus::Available) {
      m_Instance = engine::AnalyticsSdk::DefaultApp();
      m_Enabled = true;
    }
    // The report goes through Post and so runs from Update. The module may be gone by the time of
    // either step, so owner is asked both times.
    if (Analytics* a = owner.get()) a->Post([this, owner] {
        if (Analytics* live = owner.get()) live->OnInitComplete(m_Enabled, this);
      }, 0.25f);
  });
}

void ReportingProvider::SetUserId(const std::string& id) {
  if (m_Enabled) engine::AnalyticsSdk::SetUserId(id);
}

void ReportingProvider::LogEvent(const std::string& key) {
  if (m_Enabled) engine::AnalyticsSdk::LogEvent(key);
}

void ReportingProvider::LogEvent(const std::string& key, const AnalyticsParameters& parameters) {
  if (!m_Enabled) return;
  std::vector<engine::AnalyticsParameter> out;
  for (const auto& [name, value] : parameters) {
    // Nulls are left out here, while VendorAnalyticsProvider sends them as JSON null.
    if (IsNull(value)) continue;
    // Whole numbers go out as 64-bit but must fit in 32 bits, or ToInt32 throws and the event is
    // not sent.
    if (auto f = FloatValue(value))
      out.emplace_back(name, *f);
    else if (auto i = IntegerValue(value))
      out.emplace_back(name, static_cast<int64_t>(ToInt32(*i)));
    else
      out.emplace_back(name, TextOf(value));
  }
  engine::AnalyticsSdk::LogEvent(key, out);
}

void ReportingProvider::LogPurchase(const std::string& key, const std::string& product, double price,
                                    const std::string& /*currency*/) {
  // The product is the parameter's name and the price its value: gems at 4.99 sends gems = 4.99.
  // The currency is not sent.
  if (m_Enabled) engine::AnalyticsSdk::LogEvent(key, {{product, price}});
}

// ---------------------------------------------------------------------------------------------
// VendorAnalyticsProvider

void VendorAnalyticsProvider::Init(Analytics* module) {
  m_Enabled = engine::EngineAnalytics::enabled();
  engine::Ref<Analytics> owner(module);
  module->Post([this, owner] {
    if (Analytics* a = owner.get()) a->OnInitComplete(engine::EngineAnalytics::enabled(), this);
  }, 1.5f);
}

void VendorAnalyticsProvider::SetUserId(const std::string& id) {
  if (m_Enabled) engine::EngineAnalytics::SetUserId(id);
}

void VendorAnalyticsProvider::LogEvent(const std::string& key) {
  if (m_Enabled) engine::EngineAnalytics::CustomEvent(key);
}

void VendorAnalyticsProvider::LogEvent(const std::string& key, const AnalyticsParameters& parameters) {
  if (!m_Enabled) return;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto& [name, value] : parameters) data[name] = JsonOf(value);
  engine::EngineAnalytics::CustomEvent(key, data);
}

void VendorAnalyticsProvider::LogPurchase(const std::string& /*key*/, const std::string& product, double price,
                                          const std::string& currency) {
  if (m_Enabled) engine::EngineAnalytics::Transaction(product, price, currency);
}

// ---------------------------------------------------------------------------------------------
// Analytics

const std::vector<std::unique_ptr<IBaseProvider>>& Analytics::installedProviders() {
  if (!s_installedProviders) {
    s_installedProviders = MakeProviders();
    engine::Engine::AddResetHook(engine::ResetStep::Game, [] {
      // The instance and the flags go with the list: a kept s_instance would make the next Init
      // return at once, and a kept flag would make Route act on an old start-up.
      delete s_installedProviders;
      s_installedProviders = nullptr;
      s_instance.reset();
      s_IsInitialised = false;
      s_InitialisedFailed = false;
    });
  }
  return *s_installedProviders;
}

void Analytics::Init() {
  if (s_instance) return;
  s_instance = this;
  // All are marked Idle before the first one starts, so a provider that reports during its own
  // Init cannot complete start-up while others are still unmarked.
  for (const auto& provider : installedProviders()) m_initStates[provider->Type()] = InitState::Idle;
  for (const auto& provider : installedProviders()) provider->Init(this);
}

void Analytics::LogEvent(const std::string& key) { Route({key, "eventL", 0, {}}); }

void Analytics::LogEvent(const std::string& key, const AnalyticsParameters& parameters) {
  Route({key, "eventP", 0, parameters});
}

void Analytics::LogPurchase(const std::string& key, const std::string& product, double price,
                            const std::string& currency) {
  Route({key, "purchase", 0, {{"Currency", currency}, {"Price", price}, {"Product", product}}});
}

void Analytics::SetUser(const std::string& userID) { Route({"setuser", "setuser", 0, {{"ID", userID}}}); }

void Analytics::Route(CachedEvent call) {
  if (s_InitialisedFailed) return;
  if (s_IsInitialised) {
    Deliver(call);
    return;
  }
  // Calls made before start-up ends wait on the instance; if Instance() gives none, the call is
  // dropped.
  if (Analytics* analytics = Instance()) analytics->m_eventsCache.push_back(std::move(call));
}

void Analytics::Deliver(const CachedEvent& call) {
  for (const auto& provider : installedProviders()) {
    if (call.type == "eventL") {
      provider->LogEvent(call.key);
    } else if (call.type == "eventP") {
      provider->LogEvent(call.key, call.parameters);
    } else if (call.type == "purchase") {
      provider->LogPurchase(call.key, ParameterOr<std::string>(call.parameters, "Product", ""),
                            ParameterOr<double>(call.parameters, "Price", 0.0),
                            ParameterOr<std::string>(call.parameters, "Currency", ""));
    } else if (call.type == "setuser") {
      provider->SetUserId(ParameterOr<std::string>(call.parameters, "ID", ""));
    }
  }
}

void Analytics::OnInitComplete(bool success, IBaseProvider* provider) {
  if (!provider) return;
  m_initStates[provider->Type()] = success ? InitState::Ready : InitState::Failed;
  bool anyReady = false;
  for (const auto& [type, state] : m_initStates) {
    // Any Idle provider ends the check. Ready and Failed give a successful start; two times Failed
    // sets s_InitialisedFailed.
    if (state == InitState::Idle) return;
    anyReady = anyReady || state == InitState::Ready;
  }
  s_IsInitialised = anyReady;
  engine::Ref<Analytics> self(this);
  Post([self] {
    if (Analytics* a = self.get()) a->ReplayCache();
  }, 0.0f);
  s_InitialisedFailed = !anyReady;
}

void Analytics::ReplayCache() {
  // One call that a provider cannot take must not cost the calls behind it.
  std::vector<CachedEvent> cache = std::move(m_eventsCache);
  // A moved-from vector has no promised content, so it is cleared; calls queued during the replay
  // then start a fresh list.
  m_eventsCache.clear();
  for (const auto& call : cache) {
    try {
      Deliver(call);
    } catch (const std::exception& e) {
      engine::Log::Exception("Analytics could not send " + call.key + ": " + e.what());
    }
  }
}

Analytics::InitState Analytics::initState(AnalyticType type) const {
  auto it = m_initStates.find(type);
  return it == m_initStates.end() ? InitState::Idle : it->second;
}

void Analytics::Post(std::function<void()> action, float delay) {
  // The lock is recursive because Update holds it while it runs actions, and those may call Post.
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  m_Posts.push_back({delay, std::move(action)});
}

void Analytics::Update() {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  float delta = engine::Time::deltaTime();
  // Backwards over the entries present when the walk began; later posts wait for the next frame.
  for (size_t i = m_Posts.size(); i-- > 0;) {
    if (destroyed) return;
    // A delay of 0.25 with frames of 0.1 leaves 0.15, then 0.05, and runs on the third frame; a
    // delay of 0 runs at the first visit.
    m_Posts[i].time -= delta;
    if (m_Posts[i].time > 0) continue;
    // Out of the list before it runs, so an action that throws is not run again every frame.
    std::function<void()> action = std::move(m_Posts[i].action);
    // With entries 0, 1 and 2, action 1 is erased, entry 2 moves to 1 and a new post lands at 2;
    // the walk goes on at 0, so it neither skips nor repeats.
    m_Posts.erase(m_Posts.begin() + static_cast<long>(i));
    if (action) action();
  }
}

void Analytics::OnDestroy() {
  Core::Singleton<Analytics>::OnDestroy();
  // Update checks this flag before each entry, so a walk stops when an action brings the module
  // down.
  destroyed = true;
}

}  // namespace Pelleron
