/*
 * Steps a simulated engine frame by frame and checks what the analytics front end passes to its
 * two providers, the SDK and the vendor's service. A test sets each provider's outcome, calls Init
 * and runs frames until start-up has succeeded or failed. Calls made before that wait in a cache,
 * which is replayed on the following frame. The results come from the two services' own reports,
 * which the helpers reduce to short text lines so that order and count can be compared directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics_sdk.h"
#include "platform/online_services.h"
#include "platform/testing/harness.h"
#include "services/analytics.h"

using namespace Pelleron;
using ordered_json = nlohmann::ordered_json;

namespace {

// What each outside service received, as "call:name" lines in order.
std::vector<std::string> SdkCalls() {
  std::vector<std::string> out;
  for (const auto& r : engine::AnalyticsSdk::report().records()) {
    std::string call = r["call"];
    if (call == "analytics.event") out.push_back("event:" + r["name"].get<std::string>());
    if (call == "analytics.user_id") out.push_back("user:" + r["id"].get<std::string>());
  }
  return out;
}

std::vector<std::string> VendorCalls() {
  std::vector<std::string> out;
  for (const auto& r : engine::OnlineServices::report().records()) {
    std::string call = r["call"];
    if (call == "analytics.custom_event") out.push_back("event:" + r["name"].get<std::string>());
    if (call == "analytics.user_id") out.push_back("user:" + r["id"].get<std::string>());
    // A purchase is a transaction on this side, while the SDK receives it as an ordinary event, so
    // only this helper has a third case.
    if (call == "analytics.transaction") out.push_back("transaction:" + r["product"].get<std::string>());
  }
  return out;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void Start(engine::DependencyStatus sdk, bool vendorEnabled) {
    engine::AnalyticsSdk::SetDependencyOutcome(sdk);
    engine::EngineAnalytics::SetEnabled(vendorEnabled);
    Analytics::Instance()->Init();
  }
  bool WaitForStart() {
    // Either flag ends the wait, so a start-up in which both providers fail stops here as well;
    // the caller then checks which flag it was.
    return harness.RunUntil([] { return Analytics::IsInitialised() || Analytics::InitialisedFailed(); }, 5.0f);
  }
  engine::testing::Harness harness;
};

}  // namespace

TEST_F(AnalyticsTest, CallsBeforeStartUpAreReplayedInOrderOnceToEveryProvider) {
  // Logged before Init has even been called; the two calls after Start come while the providers
  // are still starting. All three have to be cached.
  Analytics::LogEvent("g_buy_gasha");
  Start(engine::DependencyStatus::Available, true);
  Analytics::SetUser("user-7");
  Analytics::LogEvent("g_session_start", {{"sessionNumber", 4}});

  harness.RunFor(1.4f);
  EXPECT_FALSE(Analytics::IsInitialised()) << "the vendor provider reports after 1.5 s";
  EXPECT_TRUE(SdkCalls().empty());
  ASSERT_TRUE(WaitForStart());
  EXPECT_TRUE(SdkCalls().empty()) << "the replay waits for the next frame";
  harness.Step();

  std::vector<std::string> expected{"event:g_buy_gasha", "user:user-7", "event:g_session_start"};
  EXPECT_EQ(SdkCalls(), expected);
  EXPECT_EQ(VendorCalls(), expected);
  EXPECT_TRUE(Analytics::Instance()->eventsCache().empty());
  harness.RunFor(1.0f);
  EXPECT_EQ(SdkCalls().size(), 3u) << "replayed once";

  Analytics::LogEvent("g_session_end", {{"sessionNumber", 4}});
  EXPECT_EQ(SdkCalls().back(), "event:g_session_end") << "once ready, calls go straight through";
}

TEST(Analytics, OneFailedProviderLeavesTheOtherReceivingEveryCall) {
  struct Case {
    engine::DependencyStatus sdk;
    bool vendor;
    size_t sdkCalls, vendorCalls;
  };
  // Of the two calls, "before" arrives by the replay and "after" goes straight through, so the
  // working provider counts 2 and the failed one 0.
  for (const Case& c : {Case{engine::DependencyStatus::Missing, true, 0, 2},
                        Case{engine::DependencyStatus::Available, false, 2, 0}}) {
    engine::testing::Harness h;
    engine::AnalyticsSdk::SetDependencyOutcome(c.sdk);
    engine::EngineAnalytics::SetEnabled(c.vendor);
    Analytics::LogEvent("before");
    Analytics::Instance()->Init();
    ASSERT_TRUE(h.RunUntil([] { return Analytics::IsInitialised(); }, 5.0f));
    EXPECT_FALSE(Analytics::InitialisedFailed());
    h.Step();
    Analytics::LogEvent("after");
    EXPECT_EQ(SdkCalls().size(), c.sdkCalls);
    EXPECT_EQ(VendorCalls().size(), c.vendorCalls);
  }
}

TEST_F(AnalyticsTest, AfterBothProvidersFailTheCacheIsEmptiedAndCallsAreDropped) {
  Analytics::LogEvent("before");
  Start(engine::DependencyStatus::Disabled, false);
  ASSERT_TRUE(WaitForStart());
  EXPECT_TRUE(Analytics::InitialisedFailed());
  EXPECT_FALSE(Analytics::IsInitialised());
  harness.Step();
  EXPECT_TRUE(Analytics::Instance()->eventsCache().empty());
  // With no provider left nothing would ever read the cache, so a late call must leave no trace
  // there or in the reports.
  Analytics::LogEvent("after");
  Analytics::SetUser("u");
  EXPECT_TRUE(Analytics::Instance()->eventsCache().empty());
  EXPECT_TRUE(SdkCalls().empty());
  EXPECT_TRUE(VendorCalls().empty());
}

TEST_F(AnalyticsTest, ASecondInitStartsNothing) {
  Start(engine::DependencyStatus::Available, true);
  Analytics::Instance()->Init();
  // The dependency check is recorded once per real start, so its count shows whether a second Init
  // began another, both during start-up and after it.
  EXPECT_EQ(engine::AnalyticsSdk::report().records("dependencies.check").size(), 1u);
  ASSERT_TRUE(WaitForStart());
  Analytics::Instance()->Init();
  EXPECT_EQ(engine::AnalyticsSdk::report().records("dependencies.check").size(), 1u);
}

TEST_F(AnalyticsTest, SdkProviderConvertsParametersByType) {
  Start(engine::DependencyStatus::Available, true);
  ASSERT_TRUE(WaitForStart());
  Analytics::LogEvent("typed", {{"int", 3},
                                {"byte", uint8_t{200}},
                                {"long", int64_t{-5}},
                                {"float", 0.5f},
                                {"double", 2.25},
                                {"flag", true},
                                {"off", false},
                                {"text", std::string("hi")},
                                {"literal", "lit"},
                                {"null", std::any()},
                                {"nullptr", nullptr}});
  auto events = engine::AnalyticsSdk::report().records("analytics.event");
  ASSERT_EQ(events.size(), 1u);
  // Comparing the dumped text also fixes the key order and the JSON types: booleans arrive as the
  // words True and False, numbers stay numbers, and the two null parameters are left out.
  EXPECT_EQ(events[0]["parameters"].dump(),
            R"({"int":3,"byte":200,"long":-5,"float":0.5,"double":2.25,"flag":"True","off":"False",)"
            R"("text":"hi","literal":"lit"})");
}

TEST_F(AnalyticsTest, AnIntegerBeyond32BitsFailsTheCallAndCostsNoCachedCallBehindIt) {
  // 2 to the 40th does not fit in 32 bits. Caching it raises nothing; the conversion fails during
  // the replay, where the exception is logged and the next cached call still goes out.
  Analytics::LogEvent("too_big", {{"n", int64_t{1} << 40}});
  Analytics::LogEvent("fine");
  Start(engine::DependencyStatus::Available, true);
  ASSERT_TRUE(WaitForStart());
  harness.Step();
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"event:fine"}));
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Exception, "too_big"));
  harness.RunFor(0.5f);
  EXPECT_EQ(SdkCalls().size(), 1u) << "the replay ran once, not again each frame";

  // After start-up there is no replay in between to catch the failure, so it reaches the caller.
  EXPECT_THROW(Analytics::LogEvent("direct", {{"n", uint64_t{1} << 33}}), std::overflow_error);
}

TEST_F(AnalyticsTest, PurchaseReachesEachProviderInItsOwnForm) {
  Analytics::LogPurchase("purchase_buy", "pack_gold_1", 4.99, "USD");
  Start(engine::DependencyStatus::Available, true);
  ASSERT_TRUE(WaitForStart());
  harness.Step();
  auto sdk = engine::AnalyticsSdk::report().records("analytics.event");
  ASSERT_EQ(sdk.size(), 1u);
  EXPECT_EQ(sdk[0]["name"], "purchase_buy");
  // The SDK event uses the product as the parameter's key and the price as its value; the currency
  // is checked on the vendor's transaction only.
  EXPECT_EQ(sdk[0]["parameters"]["pack_gold_1"], 4.99);
  auto vendor = engine::OnlineServices::report().records("analytics.transaction");
  ASSERT_EQ(vendor.size(), 1u);
  EXPECT_EQ(vendor[0]["product"], "pack_gold_1");
  EXPECT_EQ(vendor[0]["price"], 4.99);
  EXPECT_EQ(vendor[0]["currency"], "USD");
}

TEST_F(AnalyticsTest, DelayedActionsCountScaledTimeAndMayPostMore) {
  Analytics* analytics = Analytics::Instance();
  std::vector<std::string> ran;
  analytics->Post([&] {
    ran.push_back("first");
    analytics->Post([&] { ran.push_back("posted by first"); }, 0.0f);
  }, 0.1f);
  // 0.09 s is short of the 0.1 s delay, and the next step passes it. The nested post has no delay,
  // yet it is held for the following frame instead of joining the walk in progress.
  harness.RunFor(0.09f);
  EXPECT_TRUE(ran.empty());
  harness.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "a post made during the walk waits a frame";
  harness.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted by first"}));
}

TEST_F(AnalyticsTest, DestroyedAnalyticsRunsNoMoreActions) {
  Analytics* analytics = Analytics::Instance();
  int runs = 0;
  analytics->Post([&] { ++runs; }, 0.5f);
  // Destroyed before any of the 0.5 s has passed, so the action is still pending when its owner
  // goes.
  engine::Engine::Destroy(analytics->gameObject());
  harness.RunFor(1.0f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Analytics::Instance(), nullptr);
}
