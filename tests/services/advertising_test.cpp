/*
 * Runs the advertising module against a configurable ads SDK and checks when placements load,
 * show, settle and report back. The SDK reports on its own thread, and those reports take effect
 * when the main-thread queue handles them in a later frame. Most tests start advertising, call
 * Mark to set time zero, ask for a show and step with Frames, which waits for the SDK before each
 * step so that the timeline is repeatable. One test leaves that wait out on purpose, to let
 * reports and frames overlap. State changes and callbacks share one timeline of stamped text
 * lines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "framework/core.h"
#include "framework/enum_name.h"
#include "framework/reflection.h"
#include "platform/ads_sdk.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "services/ad_manager.h"
#include "services/main_ads_advertiser.h"

using namespace Pelleron;
using engine::AdsSdk;

namespace {

constexpr float kFrame = 0.125f;  // exact in binary: 10 s is 80 frames, 5 s is 40

// Takes the four delays out, so a report is queued as soon as the SDK is asked. The fill, failure
// and viewer settings keep their defaults, and a test changes only the one it is about.
AdsSdk::Behaviour Instant() {
  AdsSdk::Behaviour b;
  b.initDelay = b.loadDelay = b.showDelay = b.watchTime = 0;
  return b;
}

// The defaults describe a placement that start-up keeps: enabled, for Android, on MainAds. A test
// row then names just the field that should get it dropped.
PlacementData Placement(AdPlacementType type, std::string key, AdPlatform platform = AdPlatform::Android,
                        AdSupportedNetworks network = AdSupportedNetworks::MainAds, bool enabled = true) {
  PlacementData p;
  p.type = type;
  p.key = std::move(key);
  p.platform = platform;
  p.network = network;
  p.enabled = enabled;
  return p;
}

// Only the second flag varies between tests; the two keys differ so that a test can tell which one
// the advertiser took.
NetworkData Network(bool android) { return NetworkData(true, android, true, "ios-key", "android-key"); }

// MainAds on for Android with one unit of each kind it serves.
BaseAdvertisementSettings StandardSettings() {
  BaseAdvertisementSettings s;
  s.networks.Set(AdSupportedNetworks::MainAds, Network(true));
  s.placements = {Placement(AdPlacementType::Interstitial, "int-1"),
                  Placement(AdPlacementType::RewardVideo, "rv-1", AdPlatform::All),
                  Placement(AdPlacementType::RewardVideo_Interstitial, "ri-1")};
  return s;
}

// Boots an empty scene with the framework's start-up (core loop, type scan with the advertising
// module, main-thread queue) and records what advertising does, in seconds of frame time.
class Advertising : public ::testing::Test {
 protected:
  // Also called by tests after harness.Restart(), to bring up a second run within one test. It
  // therefore clears the type list and start-up hooks first, as they are static and would
  // otherwise pile up. Fixture members such as initReports keep their values across such a call.
  void SetUp() override {
    Core::TypeScan::Clear();
    engine::Engine::ClearStartupHooks();
    engine::Scenes::Register("empty", [](engine::Scene&) {});
    Core::TypeScan::AddFrameworkTypes();
    Core::TypeScan::Add(Core::ScanType::Of<AdvertisementModule>().AutoStart(0));
    // The types must be listed and the hooks installed before Boot, since the check after Boot
    // expects the module to exist already.
    Core::Core::InstallStartupHooks();
    AdsSdk::SetBehaviour(Instant());
    harness.SetFrameTime(kFrame);
    ASSERT_TRUE(harness.Boot("empty"));
    ASSERT_NE(AdvertisementModule::instance, nullptr);
    AdManager::OnStateChanged(
        [this](AdPlacementType type, AdState state) { Note(Core::EnumName(type) + " " + Core::EnumName(state)); });
  }
  // The hooks are static and would otherwise carry over into the next test.
  void TearDown() override { engine::Engine::ClearStartupHooks(); }

  void Note(const std::string& what) {
    char at[32];
    // Counts frames instead of adding up times, so no rounding builds up: 3 frames after Mark give
    // 3 * 0.125, written "0.375 ".
    std::snprintf(at, sizeof at, "%.3f ", (engine::Time::frameCount() - m_origin) * kFrame);
    timeline.push_back(at + what);
  }
  // From now on the timeline counts from this frame.
  void Mark() {
    m_origin = engine::Time::frameCount();
    timeline.clear();
  }
  // Frames, each after a wait until the SDK has delivered what was asked of it so far, so every
  // report reaches the main-thread queue before the next frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(AdsSdk::WaitUntilIdle());
      harness.Step();
    }
    // Leaves the reports caused by the last step queued but not handled, so the caller sees the
    // state exactly n frames on.
    ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  }
  void StartAdvertising(const BaseAdvertisementSettings& settings = StandardSettings()) {
    AdManager::Initialise(settings, [this](bool ok, const std::vector<AdSupportedNetworks>& ready) {
      ++initReports;
      initResult = ok;
      initReady = ready;
    });
    ASSERT_TRUE(AdsSdk::WaitUntilIdle());
    // The first frame handles the SDK's start-up answer and asks for the loads, the second makes
    // the placements ready, and the third is spare.
    Frames(3);
  }
  // Null when no MainAds advertiser was created. The module itself must exist, as its instance is
  // dereferenced unchecked.
  MainAdsAdvertiser* Main() const {
    return dynamic_cast<MainAdsAdvertiser*>(AdvertisementModule::instance->Advertiser(AdSupportedNetworks::MainAds));
  }
  // Holds the counter by pointer, so the caller's int must live until the callback has run.
  std::function<void(bool)> Completion(int* count = nullptr) {
    return [this, count](bool ok) {
      if (count) ++*count;
      Note(std::string("complete ") + (ok ? "true" : "false"));
    };
  }
  std::function<void()> Shown() {
    return [this] { Note("shown"); };
  }

  engine::testing::Harness harness;
  std::vector<std::string> timeline;
  int initReports = 0;
  bool initResult = false;
  std::vector<AdSupportedNetworks> initReady;

 private:
  int64_t m_origin = 0;
};

using AdvertisingThreads = Advertising;

}  // namespace

TEST_F(AdvertisingThreads, NothingIsReadyBeforeStartUpThenEveryKindLoadsInOrder) {
  for (AdPlacementType type : {AdPlacementType::Interstitial, AdPlacementType::RewardVideo,
                               AdPlacementType::RewardVideo_Interstitial})
    EXPECT_FALSE(AdManager::IsReady(type));
  EXPECT_FALSE(AdManager::IsInitialised());

  Mark();
  AdManager::Initialise(StandardSettings(), [this](bool ok, const std::vector<AdSupportedNetworks>& ready) {
    // The number is how many networks became ready, so "started true 1" stands for MainAds alone.
    Note(std::string("started ") + (ok ? "true" : "false") + " " + std::to_string(ready.size()));
  });
  EXPECT_FALSE(AdManager::IsInitialised());  // the SDK answers on its own thread, later
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  // The SDK has answered by now, but no frame has run, so its answer still waits in the queue.
  EXPECT_FALSE(AdManager::IsReady(AdPlacementType::RewardVideo));
  Frames(3);
  EXPECT_EQ(timeline, (std::vector<std::string>{
                          "0.125 started true 1",
                          "0.125 Interstitial Loading",
                          "0.125 RewardVideo Loading",
                          "0.125 RewardVideo_Interstitial Loading",
                          "0.250 Interstitial Ready",
                          "0.250 RewardVideo Ready",
                          "0.250 RewardVideo_Interstitial Ready",
                      }));
  EXPECT_TRUE(AdManager::IsInitialised());
  EXPECT_TRUE(AdManager::IsReady(AdPlacementType::RewardVideo_Interstitial));
  // Native has no placement in the settings, so it never becomes ready.
  EXPECT_FALSE(AdManager::IsReady(AdPlacementType::Native));
  EXPECT_TRUE(engine::AdsSdk::requestConfiguration().sameAppKeyEnabled);
}

TEST_F(AdvertisingThreads, StartUpRunsOncePerProcess) {
  StartAdvertising();
  BaseAdvertisementSettings other = StandardSettings();
  // A different unit name shows whether the second call replaced the settings of the first.
  other.placements = {Placement(AdPlacementType::Interstitial, "int-other")};
  AdManager::Initialise(other, [this](bool, const std::vector<AdSupportedNetworks>&) { ++initReports; });
  Frames(3);
  // The second call is ignored completely: its callback does not run, and the advertiser keeps
  // int-1.
  EXPECT_EQ(initReports, 1);
  EXPECT_TRUE(initResult);
  EXPECT_EQ(initReady, std::vector<AdSupportedNetworks>{AdSupportedNetworks::MainAds});
  EXPECT_EQ(Main()->InterstitialUnits, std::vector<std::string>{"int-1"});

  // Also while the first start-up is still running.
  harness.Restart();
  SetUp();
  AdsSdk::SetBehaviour([] {
    AdsSdk::Behaviour b = Instant();
    // Keeps the first start-up unfinished while the second call is made.
    b.initDelay = 0.02;
    return b;
  }());
  initReports = 0;
  AdManager::Initialise(StandardSettings(), [this](bool, const std::vector<AdSupportedNetworks>&) { ++initReports; });
  // Adds 10 rather than 1, so the total tells which callback ran: 1 means only the first, 10 only
  // the second, 11 both.
  AdManager::Initialise(other, [this](bool, const std::vector<AdSupportedNetworks>&) { initReports += 10; });
  EXPECT_TRUE(AdvertisementModule::instance->InitialisationInProgress);
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  Frames(3);
  EXPECT_EQ(initReports, 1);
  EXPECT_EQ(Main()->InterstitialUnits, std::vector<std::string>{"int-1"});
}

TEST_F(AdvertisingThreads, StartUpCreatesOnlyTheMainAdvertiserWithItsAndroidAndAllPlacements) {
  struct Row {
    PlacementData placement;
    bool kept;
  };
  using T = AdPlacementType;
  using P = AdPlatform;
  using N = AdSupportedNetworks;
  // Rows are in settings order, which decides between duplicates: rv-android comes first and is
  // kept, rv-second is dropped with a warning. The others fall out for their platform, for being
  // disabled, for another network, or for a type that MainAds does not serve here.
  const Row rows[] = {
      {Placement(T::RewardVideo, "rv-ios", P::iOS), false},
      {Placement(T::RewardVideo, "rv-editor", P::Editor), false},
      {Placement(T::RewardVideo, "rv-none", P::None), false},
      {Placement(T::RewardVideo, "rv-off", P::Android, N::MainAds, false), false},
      {Placement(T::RewardVideo, "rv-vendor", P::Android, N::VendorAds), false},
      {Placement(T::Interstitial, "int-all", P::All), true},
      {Placement(T::Native, "native", P::Android), false},
      {Placement(T::RewardVideo, "rv-android", P::Android), true},
      {Placement(T::RewardVideo_Interstitial, "ri-all", P::All), true},
      {Placement(T::RewardVideo, "rv-second", P::All), false},  // a second one of its type
      {Placement(T::Interstitial, "int-alt", P::Android, N::AltAdsA), false},
  };
  BaseAdvertisementSettings settings;
  // Three more networks are configured beside MainAds, to show that a configured network without
  // an advertiser in this build is passed over without an error.
  settings.networks.Set(N::VendorAds, Network(true));
  settings.networks.Set(N::AltAdsA, Network(true));
  settings.networks.Set(N::Editor, Network(false));
  settings.networks.Set(N::MainAds, Network(true));
  for (const Row& row : rows) settings.placements.push_back(row.placement);

  StartAdvertising(settings);
  EXPECT_EQ(initReady, std::vector<N>{N::MainAds});
  for (N network : {N::VendorAds, N::AltAdsA, N::Editor, N::AltAdsB})
    EXPECT_EQ(AdvertisementModule::instance->Advertiser(network), nullptr) << Core::EnumName(network);
  MainAdsAdvertiser* main = Main();
  ASSERT_NE(main, nullptr);
  std::vector<std::string> kept;
  for (const PlacementData& p : main->m_validplacements) kept.push_back(p.key);
  std::vector<std::string> expected;
  for (const Row& row : rows)
    if (row.kept) expected.push_back(row.placement.key);
  // The order counts too: int-all, rv-android, ri-all, as in the settings.
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(main->RewardVideoUnits, std::vector<std::string>{"rv-android"});
  // The unit used for start-up is the rewarded video's, although the interstitial int-all stands
  // before it in the list.
  EXPECT_EQ(main->InitAdUnit, "rv-android");
  EXPECT_EQ(main->NetworkData.android, "android-key");
  EXPECT_EQ(main->StateOf(T::Native), nullptr);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "rv-second"));
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(AdvertisingThreads, WithoutAServedNetworkOrPlacementAdvertisingNeverStarts) {
  // Only networks this build does not provide: no advertiser, no report, ever.
  BaseAdvertisementSettings other;
  other.networks.Set(AdSupportedNetworks::AltAdsA, Network(true));
  other.placements = {Placement(AdPlacementType::RewardVideo, "rv", AdPlatform::All, AdSupportedNetworks::AltAdsA)};
  StartAdvertising(other);
  // 100 frames are 12.5 s, far more than the one second after which the failed start-up below
  // reports.
  Frames(100);
  EXPECT_EQ(initReports, 0);
  EXPECT_FALSE(AdManager::IsInitialised());

  // MainAds with nothing for Android: an error and a failed start-up one second later.
  harness.Restart();
  SetUp();
  BaseAdvertisementSettings bare;
  bare.networks.Set(AdSupportedNetworks::MainAds, Network(true));
  bare.placements = {Placement(AdPlacementType::RewardVideo, "rv-ios", AdPlatform::iOS)};
  Mark();
  AdManager::Initialise(bare, [this](bool ok, const std::vector<AdSupportedNetworks>& ready) {
    Note(std::string("started ") + (ok ? "true" : "false") + " " + std::to_string(ready.size()));
  });
  // 12 frames are 1.5 s. The failure arrives at frame 8, which is 1.000, and the clock stands at
  // 1.500 for the refused show below.
  Frames(12);
  EXPECT_EQ(timeline, std::vector<std::string>{"1.000 started false 0"});
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_FALSE(AdManager::IsInitialised());
  // With no advertiser started the show is refused inside the call, so its completion carries the
  // current frame's time.
  AdManager::Show(AdPlacementType::RewardVideo, Completion());
  EXPECT_EQ(timeline.back(), "1.500 complete false");
}

// Show at 0; the SDK opens, rewards and closes at once on its thread; every report is handled
// by the main-thread queue in the next frame.
TEST_F(AdvertisingThreads, ShowsFollowTheTimingTable) {
  // One show: the kind, a change to the SDK's behaviour, and the whole timeline expected from it.
  // As the timeline is compared in full, an extra or repeated line fails the case too.
  struct Case {
    const char* name;
    AdPlacementType type;
    std::function<void(AdsSdk::Behaviour&)> setUp;
    std::vector<std::string> expected;
  };
  auto none = [](AdsSdk::Behaviour&) {};
  // A reward settles one frame after the advert opened and completes one frame later: 0.125,
  // 0.250, 0.375. Without a reward the settlement waits 10 s more for a late one, giving 10.125. A
  // failed rewarded show completes after half a second, 0.125 + 0.5 = 0.625. Rewarded kinds reload
  // 5 s after completing, so 0.375 leads to 5.375. An interstitial counts its 5 s from the close
  // at 0.125 instead, and after a failed show it does not reload.
  const Case cases[] = {
      {"rewarded: reward earned, then closed", AdPlacementType::RewardVideo, none,
       {"0.000 RewardVideo Showing", "0.125 shown", "0.250 RewardVideo Idle", "0.375 complete true",
        "5.375 RewardVideo Loading", "5.500 RewardVideo Ready"}},
      {"rewarded: the reward reported after the close", AdPlacementType::RewardVideo,
       [](AdsSdk::Behaviour& b) { b.rewardAfterClose = true; },
       {"0.000 RewardVideo Showing", "0.125 shown", "0.250 RewardVideo Idle", "0.375 complete true",
        "5.375 RewardVideo Loading", "5.500 RewardVideo Ready"}},
      {"rewarded: closed without a reward", AdPlacementType::RewardVideo,
       [](AdsSdk::Behaviour& b) { b.viewerFinishes = false; },
       {"0.000 RewardVideo Showing", "0.125 shown", "10.125 RewardVideo Idle", "10.250 complete false",
        "15.250 RewardVideo Loading", "15.375 RewardVideo Ready"}},
      {"rewarded: fails to show", AdPlacementType::RewardVideo, [](AdsSdk::Behaviour& b) { b.showFailureRate = 1; },
       {"0.000 RewardVideo Showing", "0.125 RewardVideo Failed", "0.625 complete false",
        "5.625 RewardVideo Loading", "5.750 RewardVideo Ready"}},
      {"rewarded interstitial: reward earned, then dismissed", AdPlacementType::RewardVideo_Interstitial, none,
       {"0.000 RewardVideo_Interstitial Showing", "0.125 shown", "0.250 RewardVideo_Interstitial Idle",
        "0.375 complete true", "5.375 RewardVideo_Interstitial Loading", "5.500 RewardVideo_Interstitial Ready"}},
      {"rewarded interstitial: dismissed without a reward", AdPlacementType::RewardVideo_Interstitial,
       [](AdsSdk::Behaviour& b) { b.viewerFinishes = false; },
       {"0.000 RewardVideo_Interstitial Showing", "0.125 shown", "10.125 RewardVideo_Interstitial Idle",
        "10.250 complete false", "15.250 RewardVideo_Interstitial Loading", "15.375 RewardVideo_Interstitial Ready"}},
      {"rewarded interstitial: fails to present", AdPlacementType::RewardVideo_Interstitial,
       [](AdsSdk::Behaviour& b) { b.showFailureRate = 1; },
       {"0.000 RewardVideo_Interstitial Showing", "0.125 RewardVideo_Interstitial Failed", "0.625 complete false",
        "5.625 RewardVideo_Interstitial Loading", "5.750 RewardVideo_Interstitial Ready"}},
      {"interstitial: closed", AdPlacementType::Interstitial, none,
       {"0.000 Interstitial Showing", "0.125 shown", "0.125 Interstitial Complete", "0.250 complete true",
        "5.125 Interstitial Loading", "5.250 Interstitial Ready"}},
      {"interstitial: fails to show, and stays failed", AdPlacementType::Interstitial,
       [](AdsSdk::Behaviour& b) { b.showFailureRate = 1; },
       {"0.000 Interstitial Showing", "0.125 Interstitial Failed", "0.250 complete false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh run, so no placement state, pending reload or SDK setting carries
    // over from the previous one.
    harness.Restart();
    SetUp();
    StartAdvertising();
    AdsSdk::Behaviour b = Instant();
    c.setUp(b);
    // Changed only after start-up, so the first loads succeed and the case affects nothing but the
    // show and what follows it.
    AdsSdk::SetBehaviour(b);
    int completions = 0;
    Mark();
    AdManager::Show(c.type, Completion(&completions), Shown());
    // The latest expected line is at 15.375, so the run ends with room for a stray one to appear.
    Frames(130);  // 16.25 s
    EXPECT_EQ(timeline, c.expected);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(AdvertisingThreads, EveryShowCompletesExactlyOnce) {
  StartAdvertising();
  int first = 0, second = 0, refused = 0;
  Mark();
  AdManager::Show(AdPlacementType::RewardVideo, Completion(&first), Shown());
  // While an advert is on screen another kind is refused, and the first keeps its caller.
  AdManager::Show(AdPlacementType::Interstitial, Completion(&second));
  // This kind is refused as well, because its only advert is already being shown.
  AdManager::Show(AdPlacementType::RewardVideo, Completion(&refused));  // no longer ready
  AdManager::Show(AdPlacementType::Native, Completion(&refused));
  // Refusals complete inside Show, before any frame runs, so these counts can be checked at once.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(refused, 2);
  Frames(5);
  EXPECT_EQ(first, 1);
  // The refused shows also wrote completion lines, but at 0.000 and with false; this line belongs
  // to the first show alone.
  EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "0.375 complete true"), 1);
  EXPECT_FALSE(AdManager::IsReady(AdPlacementType::RewardVideo));  // reloads 5 s later

  // Once the first has completed the other kind shows.
  AdManager::Show(AdPlacementType::Interstitial, Completion(&second));
  // The show was asked for at 0.625 and an interstitial completes two frames later, at 0.875.
  Frames(3);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(timeline.back(), "0.875 complete true");

  // No fill: nothing is ready, so the show is refused at once.
  AdsSdk::SetBehaviour([] {
    AdsSdk::Behaviour b = Instant();
    // Loads are no longer filled from here on. The interstitial shown above has yet to reload, so
    // its next load is the one that fails.
    b.fillRate = 0;
    return b;
  }());
  // The clock goes from 1.000 to 6.625. The interstitial closed at 0.750 and reloads at 5.750, so
  // its failed load has been reported by then.
  Frames(45);
  EXPECT_FALSE(AdManager::IsReady(AdPlacementType::Interstitial));
  EXPECT_EQ(*Main()->StateOf(AdPlacementType::Interstitial), AdState::Failed);
  int unfilled = 0;
  AdManager::Show(AdPlacementType::Interstitial, Completion(&unfilled));
  EXPECT_EQ(unfilled, 1);
}

TEST_F(AdvertisingThreads, ASettlementInTheWrongStateCompletesFalseAndReloads) {
  StartAdvertising();
  MainAdsAdvertiser* main = Main();
  Mark();
  AdManager::Show(AdPlacementType::RewardVideo, Completion(), Shown());
  Frames(1);  // opened, rewarded and closed: settles in the next pass
  // Something moved the state on before the settlement pass.
  main->ChangePlacementState(AdPlacementType::RewardVideo, AdState::Ready);
  Frames(50);
  // The reward was earned, yet the show completes with false, because the settlement finds Ready
  // where it expects Showing. It still goes to Idle and reloads, so the placement does not get
  // stuck.
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "GiveReward Video in the wrong state RewardVideo"));
  EXPECT_EQ(timeline, (std::vector<std::string>{"0.000 RewardVideo Showing", "0.125 shown", "0.125 RewardVideo Ready",
                                                "0.250 RewardVideo Idle", "0.375 complete false",
                                                "5.375 RewardVideo Loading", "5.500 RewardVideo Ready"}));
}

// A reward earned only counts for the advert on screen: a late reward of another kind must not
// turn a rewarded advert closed without its reward into a success.
TEST_F(AdvertisingThreads, ARewardForAnAdvertNotOnScreenIsIgnored) {
  StartAdvertising();
  AdsSdk::SetBehaviour([] {
    AdsSdk::Behaviour b = Instant();
    // The viewer leaves early, so only the stray reward below could turn this show into a success.
    b.viewerFinishes = false;
    return b;
  }());
  Mark();
  AdManager::Show(AdPlacementType::RewardVideo, Completion(), Shown());
  // The rewarded interstitial's reward report, as the queue hands it over; that advert is not showing.
  Main()->RewardInterstitial_UserCallback(engine::AdReward{"coins", 1});
  // 83 frames are 10.375 s: past the completion at 10.250 and short of the reload at 15.250, which
  // keeps the expected list small.
  Frames(83);
  EXPECT_EQ(timeline, (std::vector<std::string>{"0.000 RewardVideo Showing", "0.125 shown", "10.125 RewardVideo Idle",
                                                "10.250 complete false"}));
}

// The SDK reports with real delays while frames run: nothing here waits for it, so any state
// touched on its thread would race with the frames.
TEST_F(AdvertisingThreads, ShowsCompleteExactlyOnceWhileTheSdkReportsConcurrently) {
  // Short real delays spread the reports over different moments between frames. Some loads go
  // unfilled and some shows fail, so those paths are mixed in as well.
  AdsSdk::Behaviour b;
  b.initDelay = 0.002;
  b.loadDelay = 0.003;
  b.showDelay = 0.001;
  b.watchTime = 0.002;
  b.fillRate = 0.8;
  b.showFailureRate = 0.2;
  // Fixes the SDK's random choices, though the order in which its reports meet the frames still
  // varies from run to run.
  b.seed = 11;
  AdsSdk::SetBehaviour(b);
  harness.SetFrameTime(1.0f);  // reloads come after 5 frames
  AdManager::Initialise(StandardSettings(), nullptr);
  int asked = 0, completed = 0;
  // True from asking for a show until its completion. It keeps shows from overlapping, as a second
  // one would be refused rather than shown.
  bool busy = false;
  // Real time, not game time: a completion that never came would leave busy set, and the loop must
  // still end so that the counts can fail the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const AdPlacementType kinds[] = {AdPlacementType::RewardVideo, AdPlacementType::Interstitial,
                                   AdPlacementType::RewardVideo_Interstitial};
  while (asked < 30 && std::chrono::steady_clock::now() < deadline) {
    harness.Step();
    for (AdPlacementType kind : kinds) {
      if (busy || !AdManager::IsReady(kind)) continue;
      // Set before Show because Show may complete within the call; setting it afterwards would
      // overwrite the reset and block all later shows.
      busy = true;
      ++asked;
      AdManager::Show(kind, [&](bool) {
        ++completed;
        busy = false;
      });
    }
    // A failed load stays failed; load again so the run goes on.
    for (AdPlacementType kind : kinds) {
      // The advertiser may not exist during the first frames, hence the null check. The busy check
      // matters as well: a failed show enters Failed some frames before its completion runs, and a
      // new load must not come in between.
      if (const AdState* s = Main() ? Main()->StateOf(kind) : nullptr; s && *s == AdState::Failed && !busy) {
        // These names must match the units in StandardSettings, with which advertising was
        // started.
        if (kind == AdPlacementType::Interstitial) Main()->RequestInterstitial("int-1");
        if (kind == AdPlacementType::RewardVideo) Main()->RequestRewardVideo("rv-1");
        if (kind == AdPlacementType::RewardVideo_Interstitial) Main()->RequestRewardInterstitial("ri-1");
      }
    }
  }
  while (busy && std::chrono::steady_clock::now() < deadline) harness.Step();
  EXPECT_EQ(asked, 30);
  // A completion that ran twice would push this count above the number asked for.
  EXPECT_EQ(completed, asked);
}

TEST_F(AdvertisingThreads, ReportsForAnAdvertiserThatIsGoneAreDropped) {
  // Created by the test rather than by the module, so the test decides when it is destroyed.
  auto advertiser = std::make_unique<MainAdsAdvertiser>();
  advertiser->Setup(AdvertisementModule::instance, Network(true), StandardSettings().placements);
  AdsSdk::SetBehaviour([] {
    AdsSdk::Behaviour b = Instant();
    // Keeps the three loads unfinished until the advertiser is gone; with no delay they could be
    // reported before the reset.
    b.loadDelay = 0.01;
    return b;
  }());
  Mark();
  advertiser->RequestInterstitial("int-1");
  advertiser->RequestRewardVideo("rv-1");
  advertiser->RequestRewardInterstitial("ri-1");
  advertiser.reset();  // while the SDK still has the loads to report
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  // The queue now handles the late reports. Without the drop, Ready lines would follow the three
  // Loading lines, or a destroyed advertiser would be used.
  Frames(3);
  EXPECT_EQ(timeline, (std::vector<std::string>{"0.000 Interstitial Loading", "0.000 RewardVideo Loading",
                                                "0.000 RewardVideo_Interstitial Loading"}));
}

TEST(AdManagerWithoutModule, AnswersNoAndCompletesShowsWithFalse) {
  // Never booted, so no module is created and AdManager has to answer by itself.
  engine::testing::Harness harness;
  ASSERT_EQ(AdvertisementModule::instance, nullptr);
  EXPECT_FALSE(AdManager::IsInitialised());
  EXPECT_FALSE(AdManager::IsReady(AdPlacementType::RewardVideo));
  int completions = 0;
  // Starts as true, so the final check passes only if the callback really delivered false.
  bool result = true;
  AdManager::Show(AdPlacementType::RewardVideo, [&](bool ok) {
    ++completions;
    result = ok;
  });
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(result);
  // Has no expectation: the test passes when the call returns with neither a module nor a callback
  // to use.
  AdManager::Initialise(StandardSettings(), nullptr);  // nothing to start
}
