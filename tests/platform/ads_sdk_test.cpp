/*
 * Checks which reports the advert SDK gives for loading and showing, in which order, on which
 * thread and after which delay. Callbacks write short names into an AdsRecorder, and a test
 * compares the list with the one it expects. The SDK's behaviour is static state shared by the
 * tests, so each test sets it before its first load. With the SDK on its own thread, a test must
 * wait until it is idle before it reads a complete list; in step with the frames, it moves engine
 * time through the harness instead.
 */
#include "platform/ads_sdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

using engine::AdError;
using engine::AdReward;
using engine::AdsSdk;

namespace {

// What the SDK reported, in order, and whether any report came on the caller's thread.
class AdsRecorder {
 public:
  // The callback holds a plain pointer to the recorder, so the recorder must outlive each report
  // still due. The name is copied and may be a temporary.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { Add(what); };
  }
  // Joins the error's code to the name, so code 3 under "failed to load" is listed as "failed to
  // load 3". The expected lists are written in that form.
  std::function<void(const AdError&)> NoteError(const std::string& what) {
    return [this, what](const AdError& e) { Add(what + " " + std::to_string(e.code)); };
  }
  // Runs on whichever thread delivers the report, while the test may be reading, so the list and
  // the flag change under one lock.
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(what);
    if (std::this_thread::get_id() == m_caller) m_onCallerThread = true;
  }
  // Returns a copy made under the lock, so a caller can compare it while further reports arrive.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }
  bool AnyOnCallerThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onCallerThread;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_events;
  // Set where the recorder is constructed, so it has to be created on the test's own thread for
  // the thread check to mean anything.
  std::thread::id m_caller = std::this_thread::get_id();
  bool m_onCallerThread = false;
};

// Only the four delays become zero. Fill, failures and the viewer keep their defaults, and the
// plain cases below rely on those to load, show and finish.
AdsSdk::Behaviour Instant() {
  AdsSdk::Behaviour b;
  b.initDelay = b.loadDelay = b.showDelay = b.watchTime = 0;
  return b;
}

enum class Kind { Interstitial, Rewarded, RewardedInterstitial };

// Loads one advert of the kind, shows it when it loaded, and returns every report.
std::vector<std::string> LoadAndShow(Kind kind, AdsRecorder& r) {
  const engine::AdRequest request;
  std::shared_ptr<engine::InterstitialAd> interstitial;
  std::shared_ptr<engine::RewardedAd> rewarded;
  // Guards the pointer below, which the load callback sets on the SDK's thread and this function
  // reads on its own.
  std::mutex mutex;
  std::shared_ptr<engine::RewardedInterstitialAd> rewardedInterstitial;
  switch (kind) {
    case Kind::Interstitial:
      interstitial = engine::InterstitialAd::Create("unit-i");
      interstitial->OnAdLoaded(r.Note("loaded"));
      interstitial->OnAdFailedToLoad(r.NoteError("failed to load"));
      interstitial->OnAdOpening(r.Note("opening"));
      interstitial->OnAdFailedToShow(r.NoteError("failed to show"));
      interstitial->OnAdClosed(r.Note("closed"));
      interstitial->OnPaidEvent([&r](const engine::AdValue&) { r.Add("paid"); });
      interstitial->LoadAd(request);
      break;
    case Kind::Rewarded:
      rewarded = engine::RewardedAd::Create("unit-r");
      rewarded->OnAdLoaded(r.Note("loaded"));
      rewarded->OnAdFailedToLoad(r.NoteError("failed to load"));
      rewarded->OnAdOpening(r.Note("opening"));
      rewarded->OnAdFailedToShow(r.NoteError("failed to show"));
      rewarded->OnUserEarnedReward([&r](const AdReward&) { r.Add("reward"); });
      rewarded->OnAdClosed(r.Note("closed"));
      rewarded->OnPaidEvent([&r](const engine::AdValue&) { r.Add("paid"); });
      rewarded->LoadAd(request);
      break;
    case Kind::RewardedInterstitial:
      // This kind has no object to subscribe to before loading: the advert arrives in the
      // callback. The callback refers to locals of this function, which therefore must not return
      // before the SDK is idle.
      engine::RewardedInterstitialAd::Load(
          "unit-ri", request, [&](std::shared_ptr<engine::RewardedInterstitialAd> ad, const AdError* error) {
            // Leaves on an error before the advert is touched, and the pointer outside stays null,
            // so nothing is shown later.
            if (error) return r.Add("failed to load " + std::to_string(error->code));
            // Subscribed before the advert is handed out, so no report of the showing can come
            // before its handler is in place.
            ad->OnAdPresented(r.Note("presented"));
            ad->OnAdFailedToPresent(r.NoteError("failed to present"));
            ad->OnAdDismissed(r.Note("dismissed"));
            ad->OnPaidEvent([&r](const engine::AdValue&) { r.Add("paid"); });
            std::lock_guard<std::mutex> lock(mutex);
            rewardedInterstitial = ad;
            // Noted by hand to match the other two kinds, whose "loaded" comes from an event.
            r.Add("loaded");
          });
      break;
  }
  // After this wait the load has either succeeded or failed, so IsLoaded() gives a settled answer.
  // With no fill the object exists but is not loaded, and it is not shown.
  EXPECT_TRUE(AdsSdk::WaitUntilIdle());
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
  if (rewarded && rewarded->IsLoaded()) rewarded->Show();
  // Held until the function returns, so also during the wait below. That works because the reports
  // of the showing take only the recorder's lock; one that took this mutex would block the SDK's
  // thread and the wait with it.
  std::lock_guard<std::mutex> lock(mutex);
  if (rewardedInterstitial) {
    EXPECT_TRUE(rewardedInterstitial->IsLoaded());
    rewardedInterstitial->Show([&r](const AdReward&) { r.Add("reward"); });
  }
  // Covers the whole showing, including a reward that comes after the close.
  EXPECT_TRUE(AdsSdk::WaitUntilIdle());
  return r.Events();
}

}  // namespace

TEST(AdsSdkThreads, EveryOutcomeIsReportedInOrderOnTheSdksOwnThread) {
  struct Case {
    const char* name;
    Kind kind;
    // Changes one thing in an instant behaviour, so a case differs from the plain one in that
    // alone.
    std::function<void(AdsSdk::Behaviour&)> setUp;
    std::vector<std::string> expected;
  };
  auto none = [](AdsSdk::Behaviour&) {};
  auto noFill = [](AdsSdk::Behaviour& b) { b.fillRate = 0; };
  auto showFails = [](AdsSdk::Behaviour& b) { b.showFailureRate = 1; };
  auto viewerQuits = [](AdsSdk::Behaviour& b) { b.viewerFinishes = false; };
  auto lateReward = [](AdsSdk::Behaviour& b) { b.rewardAfterClose = true; };
  // The lists fix the order too. "paid" follows the opening even when the viewer quits, the reward
  // comes before the close unless it is set to be late, and a failed showing gives nothing but its
  // error.
  const Case cases[] = {
      {"interstitial", Kind::Interstitial, none, {"loaded", "opening", "paid", "closed"}},
      {"interstitial, no fill", Kind::Interstitial, noFill, {"failed to load 3"}},
      {"interstitial, show fails", Kind::Interstitial, showFails, {"loaded", "failed to show 11"}},
      {"rewarded", Kind::Rewarded, none, {"loaded", "opening", "paid", "reward", "closed"}},
      {"rewarded, no fill", Kind::Rewarded, noFill, {"failed to load 3"}},
      {"rewarded, show fails", Kind::Rewarded, showFails, {"loaded", "failed to show 11"}},
      {"rewarded, viewer quits", Kind::Rewarded, viewerQuits, {"loaded", "opening", "paid", "closed"}},
      {"rewarded, reward after close", Kind::Rewarded, lateReward, {"loaded", "opening", "paid", "closed", "reward"}},
      {"rewarded interstitial", Kind::RewardedInterstitial, none, {"loaded", "presented", "paid", "reward", "dismissed"}},
      {"rewarded interstitial, no fill", Kind::RewardedInterstitial, noFill, {"failed to load 3"}},
      {"rewarded interstitial, show fails", Kind::RewardedInterstitial, showFails, {"loaded", "failed to present 11"}},
      {"rewarded interstitial, viewer quits", Kind::RewardedInterstitial, viewerQuits, {"loaded", "presented", "paid", "dismissed"}},
      {"rewarded interstitial, reward after close", Kind::RewardedInterstitial, lateReward,
       {"loaded", "presented", "paid", "dismissed", "reward"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a new behaviour each time, so a fill rate of 0 from one case does not reach the
    // next.
    AdsSdk::Behaviour b = Instant();
    c.setUp(b);
    AdsSdk::SetBehaviour(b);
    AdsRecorder r;
    EXPECT_EQ(LoadAndShow(c.kind, r), c.expected);
    EXPECT_FALSE(r.AnyOnCallerThread());
  }
}

TEST(AdsSdkThreads, StartsWithACompletionAndKeepsItsSettings) {
  engine::testing::Harness harness;
  AdsSdk::SetBehaviour(Instant());
  // Set before the SDK starts; the check after Initialize shows that starting keeps it.
  AdsSdk::SetRequestConfiguration({.sameAppKeyEnabled = true});
  AdsRecorder r;
  EXPECT_FALSE(AdsSdk::isInitialized());
  AdsSdk::Initialize([&r](const engine::AdInitializationStatus& status) { r.Add(status.ready ? "ready" : "not ready"); });
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  EXPECT_EQ(r.Events(), std::vector<std::string>{"ready"});
  EXPECT_FALSE(r.AnyOnCallerThread());
  EXPECT_TRUE(AdsSdk::isInitialized());
  EXPECT_TRUE(AdsSdk::requestConfiguration().sameAppKeyEnabled);
  AdsSdk::SetApplicationMuted(true);
  AdsSdk::SetiOSAppPauseOnBackground(true);
  EXPECT_TRUE(AdsSdk::applicationMuted());
  EXPECT_TRUE(AdsSdk::iOSAppPauseOnBackground());

  AdsSdk::Reset();
  EXPECT_FALSE(AdsSdk::isInitialized());
  EXPECT_FALSE(AdsSdk::requestConfiguration().sameAppKeyEnabled);
  EXPECT_FALSE(AdsSdk::applicationMuted());
  // Compared with a fresh Behaviour, so the test need not name the default, which Instant() had
  // replaced with 0.
  EXPECT_EQ(AdsSdk::behaviour().loadDelay, AdsSdk::Behaviour{}.loadDelay);
}

TEST(AdsSdkThreads, AnAdvertThatIsNotLoadedOrWasShownOrDestroyedDoesNotShow) {
  AdsSdk::SetBehaviour(Instant());
  AdsRecorder r;
  auto rewarded = engine::RewardedAd::Create("unit-r");
  rewarded->OnAdFailedToShow(r.NoteError("failed to show"));
  rewarded->OnAdClosed(r.Note("closed"));
  rewarded->Show();  // never loaded
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  rewarded->LoadAd({});
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  rewarded->Show();
  // Checked without waiting: the showing uses the advert up in the call itself, not when its
  // reports come.
  EXPECT_FALSE(rewarded->IsLoaded());  // at once: an advert shows once
  rewarded->Show();
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  // One entry for each Show(): refused before the load, closed after the real showing, refused
  // again because the advert was used up. The opening is missing because no handler was set for
  // it.
  EXPECT_EQ(r.Events(), (std::vector<std::string>{"failed to show 10", "closed", "failed to show 10"}));

  AdsRecorder d;
  auto interstitial = engine::InterstitialAd::Create("unit-i");
  interstitial->OnAdLoaded(d.Note("loaded"));
  interstitial->OnAdClosed(d.Note("closed"));
  interstitial->LoadAd({});
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  // The behaviour changes only after the load. The 0.05 s of watching leaves a gap between opening
  // and close in which Destroy() can fall.
  AdsSdk::SetBehaviour([] {
    AdsSdk::Behaviour b = Instant();
    b.watchTime = 0.05;
    return b;
  }());
  interstitial->Show();
  interstitial->Destroy();  // before its close is reported
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  // The SDK was idle before this check, so the close is absent because it was dropped and not
  // because it is still to come.
  EXPECT_EQ(d.Events(), std::vector<std::string>{"loaded"});
  EXPECT_FALSE(interstitial->IsLoaded());
}

TEST(AdsSdkThreads, ReportsComeAfterTheirDelayAndKeepTheAdvertAliveUntilThen) {
  AdsSdk::Behaviour b = Instant();
  b.loadDelay = 0.05;
  AdsSdk::SetBehaviour(b);
  AdsRecorder r;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point reported;
  {
    auto ad = engine::RewardedAd::Create("unit-r");
    // Writes the time on the SDK's thread; the test reads it only after the wait has seen the
    // report delivered.
    ad->OnAdLoaded([&] {
      reported = std::chrono::steady_clock::now();
      r.Add("loaded");
    });
    ad->LoadAd({});
  }  // the caller lets go of the advert at once
  // The delay has not passed yet, so the report is still waiting. It is now what keeps the advert
  // alive, as the test's own pointer is gone.
  EXPECT_EQ(AdsSdk::pendingReports(), 1u);
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  EXPECT_EQ(r.Events(), std::vector<std::string>{"loaded"});
  // Only a lower bound is checked, since a busy machine may deliver later. The start was taken
  // before LoadAd, so the 50 ms lie wholly within the measured time.
  EXPECT_GE(reported - start, std::chrono::milliseconds(50));
}

TEST(AdsSdkThreads, FillIsASeededChanceSoASequenceOfLoadsRepeats) {
  auto outcomes = [] {
    AdsSdk::Behaviour b = Instant();
    b.fillRate = 0.5;
    b.seed = 42;
    // Setting the behaviour with its seed starts the chances again, so the second call repeats the
    // first although the SDK was not reset between them.
    AdsSdk::SetBehaviour(b);
    AdsRecorder r;
    for (int i = 0; i < 24; ++i) {
      auto ad = engine::InterstitialAd::Create("unit-" + std::to_string(i));
      ad->OnAdLoaded(r.Note("+"));
      ad->OnAdFailedToLoad(r.NoteError("-"));
      ad->LoadAd({});
      // Waiting after each load keeps the results in the order of the loads.
      EXPECT_TRUE(AdsSdk::WaitUntilIdle());
    }
    return r.Events();
  };
  const auto first = outcomes();
  EXPECT_EQ(outcomes(), first);
  // Both outcomes have to occur among the 24 loads. If all of them went the same way, the two
  // lists would be equal without any chance being repeated.
  EXPECT_NE(std::count(first.begin(), first.end(), "+"), 0);
  EXPECT_NE(std::count(first.begin(), first.end(), "- 3"), 0);
}

TEST(AdsSdkThreads, ResetDropsReportsNotYetDelivered) {
  AdsSdk::Behaviour b = Instant();
  // Far longer than the test runs, so the report is certain to be still due when the reset comes.
  b.loadDelay = 30;
  AdsSdk::SetBehaviour(b);
  AdsRecorder r;
  auto ad = engine::InterstitialAd::Create("unit-i");
  ad->OnAdLoaded(r.Note("loaded"));
  ad->LoadAd({});
  // Gives up after 20 ms and returns false, which shows that a report was really waiting.
  EXPECT_FALSE(AdsSdk::WaitUntilIdle(std::chrono::milliseconds(20)));
  AdsSdk::Reset();
  // With no time allowed, this holds only if the reset has already emptied the queue.
  EXPECT_TRUE(AdsSdk::WaitUntilIdle(std::chrono::milliseconds(0)));
  EXPECT_EQ(AdsSdk::pendingReports(), 0u);
  // And the SDK works again afterwards.
  AdsSdk::SetBehaviour(Instant());
  // Loads the same advert again with its handler still attached. A single "loaded" at the end
  // means that the dropped report never came.
  ad->LoadAd({});
  ASSERT_TRUE(AdsSdk::WaitUntilIdle());
  EXPECT_EQ(r.Events(), std::vector<std::string>{"loaded"});
}

// In step with the frames a report comes on the main thread in the first frame that reaches its
// delay of engine time, whatever the wall clock did meanwhile.
TEST(AdsSdk, InStepWithTheFramesReportsComeOnTheMainThreadWhenTheFramesReachTheirDelay) {
  engine::testing::Harness harness;  // 60 frames a second
  AdsSdk::Behaviour b = Instant();
  b.initDelay = 0.1;
  b.loadDelay = 0.25;
  b.showDelay = 0.05;
  b.watchTime = 0.5;
  AdsSdk::SetBehaviour(b);
  // Set before anything is requested, so the start and the load both fall due in engine time.
  AdsSdk::SetInStepWithFrames(true);
  AdsRecorder r;
  AdsSdk::Initialize([&r](const engine::AdInitializationStatus&) { r.Add("ready"); });
  auto ad = engine::RewardedAd::Create("unit-r");
  ad->OnAdLoaded(r.Note("loaded"));
  ad->OnAdOpening(r.Note("opening"));
  ad->OnUserEarnedReward([&r](const AdReward&) { r.Add("reward"); });
  ad->OnAdClosed(r.Note("closed"));
  ad->LoadAd({});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // wall time changes nothing
  EXPECT_TRUE(r.Events().empty());
  EXPECT_EQ(AdsSdk::pendingReports(), 2u);
  struct Step {
    int frames;
    std::vector<std::string> seen;
  };
  // At 60 frames a second the start's 0.1 s is 6 frames and the load's 0.25 s is 15. The steps
  // stop at frames 5, 6, 14 and 15, one before and one at each delay.
  const Step steps[] = {{5, {}}, {1, {"ready"}}, {8, {"ready"}}, {1, {"ready", "loaded"}}};
  for (const Step& step : steps) {
    harness.Step(step.frames);
    EXPECT_EQ(r.Events(), step.seen) << "at " << engine::Time::realtimeSinceStartup() << " s";
  }
  ad->Show();
  harness.Step(3);  // 0.05 s
  EXPECT_EQ(r.Events().back(), "opening");
  // Frame 29 of the 30 that make up the 0.5 s of watching: nothing new may have come yet.
  harness.Step(29);
  EXPECT_EQ(r.Events().back(), "opening");
  harness.Step(1);  // 0.5 s after the opening
  EXPECT_EQ(r.Events(), (std::vector<std::string>{"ready", "loaded", "opening", "reward", "closed"}));
  EXPECT_TRUE(r.AnyOnCallerThread());
  EXPECT_EQ(AdsSdk::pendingReports(), 0u);

  // A reset drops what is still due and goes back to the SDK's own thread.
  ad->LoadAd({});
  EXPECT_EQ(AdsSdk::pendingReports(), 1u);
  harness.Restart();
  EXPECT_FALSE(AdsSdk::inStepWithFrames());
  EXPECT_EQ(AdsSdk::pendingReports(), 0u);
  // 30 frames are 0.5 s, well past the load's 0.25 s, so a report that had survived the restart
  // would have arrived by now.
  harness.Step(30);
  EXPECT_EQ(r.Events().size(), 5u);
}

TEST(AdsSdkSettingsThreads, IsReadAtStartUpFromThePersistentFolder) {
  struct Case {
    const char* content;
    bool applied;
    const char* error;
  };
  const Case cases[] = {
      {R"({"fillRate": 0.25, "viewerFinishes": false, "loadDelay": 1.5, "seed": 7})", true, ""},
      {R"({})", true, ""},
      {R"({"fillRate": 1.5})", false, "\"fillRate\" must be a number from 0 to 1"},
      {R"({"loadDelay": -1})", false, "\"loadDelay\" must be a number from 0 to 3600"},
      {R"({"viewerFinishes": "yes"})", false, "\"viewerFinishes\" must be true or false"},
      {R"({"seed": -3})", false, "\"seed\" must be a whole number of 0 or more"},
      {R"([1, 2])", false, "not a JSON object"},
      {R"({"fillRate": )", false, "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // A harness for each case, so the error count further down covers this case's file alone.
    engine::testing::Harness harness;
    const std::string path = engine::Application::persistentDataPath() + "/" + AdsSdk::kSettingsFileName;
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Initialize reads it.
    std::ofstream(path) << c.content;
    // The values to fall back on: a refused file must leave them as they are, and an accepted one
    // must keep those it does not name.
    AdsSdk::Behaviour before;
    before.initDelay = 0;
    AdsSdk::SetBehaviour(before);
    AdsSdk::Initialize(nullptr);
    const AdsSdk::Behaviour after = AdsSdk::behaviour();
    // An empty object is accepted but sets nothing, so it is checked along with the refused files,
    // against the values from before.
    if (c.applied && std::string(c.content) != "{}") {
      EXPECT_EQ(after.fillRate, 0.25);
      EXPECT_FALSE(after.viewerFinishes);
      EXPECT_EQ(after.loadDelay, 1.5);
      EXPECT_EQ(after.seed, 7u);
      EXPECT_EQ(after.showFailureRate, before.showFailureRate);  // left out: kept
    } else {
      EXPECT_EQ(after.fillRate, before.fillRate);
      EXPECT_EQ(after.loadDelay, before.loadDelay);
      EXPECT_EQ(after.viewerFinishes, before.viewerFinishes);
    }
    // A refused file logs exactly one error, and an accepted one logs none.
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), c.applied ? 0u : 1u);
    if (!c.applied) {
      EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, c.error));
    }
    // Lets the start's own report finish before the harness of this case goes away.
    EXPECT_TRUE(AdsSdk::WaitUntilIdle());
  }
}
