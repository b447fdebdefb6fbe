/*
 * Follows the advert button from its creation to the payout: views left, countdown, press, claim,
 * and the clean-up when the button goes away during an advert. A test writes the record first,
 * because the button counts its views from it, then builds the button, steps frames until it is
 * ready and presses it. Results are read from the gold, the bus events, the sound's pause state
 * and the button's own fields. Tests that loop over cases destroy their button before the next
 * case. The last test boots the menu and looks for the buttons there.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "content/advert_buttons.h"
#include "app/settings_keys.h"
#include "framework/game_storage.h"
#include "platform/scene_manager.h"
#include "frontend_fixture.h"
#include "platform/ads_sdk.h"
#include "platform/audio.h"
#include "platform/text.h"
#include "platform/time.h"
#include "services/ad_manager.h"
#include "utility/epoch.h"

namespace frontend_test {
namespace {

using engine::AdsSdk;

constexpr int64_t kNow = 1'800'000'000;
constexpr int kDailyMax = 5;  // the "free_gold" rule: 5 views of 100 gold a day
constexpr int kAmount = 100;

// The game booted with an advertising SDK that answers at once, a Unix clock that follows the
// engine's real time from kNow, and a record that has played `sessions` runs.
class AdvertButtonTest : public FrontendTest {
 protected:
  // The SDK's behaviour and the clock are set before the base SetUp, so the boot already runs with
  // zero delays and the test clock.
  void SetUp() override {
    AdsSdk::Behaviour instant;
    instant.initDelay = instant.loadDelay = instant.showDelay = instant.watchTime = 0;
    AdsSdk::SetBehaviour(instant);
    // The cast drops fractions, so the clock moves in whole seconds: 2.9 seconds of engine time
    // give kNow + 2.
    Epoch::SetClock([] { return kNow + static_cast<int64_t>(engine::Time::realtimeSinceStartup()); });
    FrontendTest::SetUp();
    // Eight frames make one second, and 0.125 is exact in binary, so the sum of the frames does
    // not drift off the second.
    h.SetFrameTime(0.125f);
    ASSERT_TRUE(FramesUntil([] { return AdManager::IsReady(AdPlacementType::RewardVideo); }));
  }
  // The clock and the listener's pause are static state that outlives the test, so both are put
  // back for the next one.
  void TearDown() override {
    Epoch::SetClock({});
    engine::AudioListener::SetPause(false);
  }

  // Frames, each after the SDK has delivered what was asked of it.
  void Frames(int n) {
    // A failed assertion in here leaves only this helper; the calling test goes on with its next
    // line.
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(AdsSdk::WaitUntilIdle());
      h.Step();
    }
  }
  // The condition is checked before each step, so one that already holds costs no frame. The check
  // after the loop catches a condition met by the last step. With the frame time of SetUp, 200
  // frames are 25 seconds of game time.
  bool FramesUntil(const std::function<bool()>& done, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!AdsSdk::WaitUntilIdle()) return false;
      h.Step();
    }
    return done();
  }

  // The saved record and the application's copy: sessions played and the "free_gold" window.
  void SetRecord(int sessions, int viewsUsed = -1, int64_t resetIn = 0) {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    record->stats.numOfSessions = sessions;
    // With -1 the record keeps whatever window the file already holds; it is not cleared.
    if (viewsUsed >= 0) {
      UserDataModel::Ads window;
      window.count = viewsUsed;
      // A negative resetIn puts the end of the window in the past. The sum fits an int: kNow plus
      // an hour is 1,800,003,600, below the limit of 2,147,483,647.
      window.resetTime = static_cast<int>(Epoch::UnixSeconds() + resetIn);
      record->ads.Set(Content::kFreeGoldAdvert, window);
    }
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    *App::Instance()->UserData = *record;
  }

  UIAdvertisementButton* Button(const std::string& key = Content::kFreeGoldAdvert) {
    return Content::BuildAdvertButton(canvas, key, AdPlacementType::RewardVideo, {0, 0});
  }
  // The info label is compared by its rendered words, the pending label below by its text key.
  static std::string InfoText(const UIAdvertisementButton* button) {
    return button->m_infoTxt->gameObject()->GetComponent<engine::SdfText>()->text();
  }
  static std::string PendingKey(const UIAdvertisementButton* button) { return button->m_pendingTxt->key(); }
};

// ---------------------------------------------------------------------------------------------
// Creation and the faces before a press

TEST_F(AdvertButtonTest, CreationCountsTheViewsLeftAndShowsTheContainerAfterTheFirstSession) {
  struct Case {
    const char* name;
    int sessions;
    int viewsUsed;  // -1: no window in the record
    int64_t resetIn;
    bool container;
    bool countdown;
    int views;
    bool ready;  // after a few frames
  };
  // An open window takes its count off the daily five, so two used leave 5 - 2 = 3. A window that
  // is over counts for nothing, and all five are back. The first session has five views too, but
  // its container stays hidden and the button does not become ready.
  const std::vector<Case> cases = {
      {"fresh record", 2, -1, 0, true, false, 5, true},
      {"first session", 1, -1, 0, false, false, 5, false},
      {"two used, window open", 2, 2, 90, true, false, 3, true},
      {"two used, window over", 2, 2, -10, true, false, 5, true},
      {"all used, window open", 2, 5, 900, true, true, 0, false},
      {"all used, window over", 2, 5, -10, true, false, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRecord(c.sessions, c.viewsUsed, c.resetIn);
    UIAdvertisementButton* button = Button();
    EXPECT_TRUE(button->active());
    EXPECT_EQ(button->m_container->activeSelf(), c.container);
    EXPECT_EQ(button->m_amountTxt->text(), std::to_string(kAmount));
    ASSERT_NE(button->m_rewardIcon->sprite(), nullptr);
    EXPECT_EQ(button->m_rewardIcon->sprite()->name(), "icon_coins@2x(Clone)");
    EXPECT_FALSE(button->m_enabled->activeSelf()) << "the pending face until an advert is ready";
    EXPECT_TRUE(button->m_pending->activeSelf());
    // Three frames are 0.375 seconds, enough to notice the loaded advert and far too short to end
    // the 90-second window.
    Frames(3);
    EXPECT_EQ(button->countingDown(), c.countdown);
    EXPECT_EQ(button->availableViews(), c.views);
    EXPECT_EQ(button->ready(), c.ready);
    EXPECT_EQ(button->m_enabled->activeSelf(), c.ready);
    if (c.ready) {
      EXPECT_EQ(InfoText(button), std::to_string(c.views) + "/5 left");
    }
    // The frame after Destroy lets the old button go before the next case builds its own.
    engine::Engine::Destroy(button->gameObject());
    Frames(1);
  }
}

TEST_F(AdvertButtonTest, APearlRuleShowsTheGemIconAndADisabledOrMissingRuleHidesTheButton) {
  SetRecord(2);
  UIAdvertisementButton* pearls = Button(Content::kFreePearlsAdvert);
  EXPECT_EQ(pearls->m_rewardIcon->sprite()->name(), "icon_gems@2x(Clone)");
  EXPECT_EQ(pearls->m_amountTxt->text(), "5");
  // An empty key and a key without a rule end the same way: a button is still returned, so it can
  // be asked for its state, but its object is inactive.
  for (const char* key : {"", "no_such_rule"}) {
    SCOPED_TRACE(key);
    UIAdvertisementButton* hidden = Button(key);
    EXPECT_FALSE(hidden->active());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
  }
}

TEST_F(AdvertButtonTest, TheCountdownTicksEverySecondAndGivesTheFullViewsAtTheWindowsEnd) {
  struct Case {
    const char* name;
    bool fullTime;
    const char* textKey;  // the duration's text in the pending face
  };
  for (const Case& c : {Case{"short text", false, "STR_UI_TIMETEXT_S"},
                        Case{"full remaining text", true, "STR_UI_TIMEREMAININGTEXT_S"}}) {
    SCOPED_TRACE(c.name);
    // All five views are used and three seconds are left, so the button starts in its countdown.
    SetRecord(2, kDailyMax, 3);
    UIAdvertisementButton* button = Button();
    button->m_useFullTimeRemaining = c.fullTime;
    ASSERT_TRUE(button->countingDown());
    std::vector<int64_t> shown;
    while (button->countingDown() && shown.size() < 10) {
      // Key and seconds are joined, so a change in either is noticed. Most frames change nothing,
      // as eight of them pass for one tick.
      const std::string before = PendingKey(button) + std::to_string(button->videoTimeRemaining());
      Frames(1);
      if (PendingKey(button) + std::to_string(button->videoTimeRemaining()) != before) {
        shown.push_back(button->videoTimeRemaining());
        EXPECT_EQ(PendingKey(button), c.textKey);
        // The argument is compared as an int, since the format argument's type is part of the
        // comparison.
        EXPECT_EQ(button->m_pendingTxt->args(),
                  (std::vector<Core::FormatArg>{static_cast<int>(button->videoTimeRemaining())}));
      }
    }
    // The 3 is already there at creation and is no change, so the first value noted is 2. The 0 is
    // noted in the frame that ends the countdown.
    EXPECT_EQ(shown, (std::vector<int64_t>{2, 1, 0})) << "one tick a second, then the window is over";
    EXPECT_EQ(button->availableViews(), kDailyMax);
    Frames(1);
    EXPECT_TRUE(button->ready());
    EXPECT_EQ(InfoText(button), "5/5 left");
    engine::Engine::Destroy(button->gameObject());
    Frames(1);
  }
}

// ---------------------------------------------------------------------------------------------
// Pressing

struct PressCase {
  const char* name;
  bool viewerFinishes;
  bool claimRefused;  // the client's record names another user
  // The pause state before the press, which must also be the state after it.
  bool listenerPaused;
  bool rewardShown;
  int goldGained;
};

TEST_F(AdvertButtonTest, APressShowsOneAdvertClaimsWhatItEarnedAndEndsTheLoadingOnce) {
  // The refused claim is watched to the end like the first case, so it is the user id alone that
  // costs it the reward.
  const std::vector<PressCase> cases = {
      {"watched", true, false, false, true, kAmount},
      {"watched, sound already paused", true, false, true, true, kAmount},
      {"skipped", false, false, false, false, 0},
      {"claim refused", true, true, false, false, 0},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetRecord(2);
    const std::string uid = App::Instance()->UserData->UID.value_or("");
    // Only the copy in memory changes; data.dat keeps the real id, so the two disagree. The id is
    // put back before the gold is compared.
    if (c.claimRefused) App::Instance()->UserData->UID = "someone else";
    // Starts from the current behaviour so that the zero delays from SetUp stay; a new Behaviour
    // would bring its own delays back.
    AdsSdk::Behaviour behaviour = AdsSdk::behaviour();
    behaviour.viewerFinishes = c.viewerFinishes;
    AdsSdk::SetBehaviour(behaviour);
    engine::AudioListener::SetPause(c.listenerPaused);
    const int gold = Gold();

    UIAdvertisementButton* button = Button();
    ASSERT_TRUE(FramesUntil([&] { return button->ready(); }));
    // Created once the button is ready, so events from the boot or from building the button are
    // not counted.
    Pelleron::testing::BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish,
                                       AppEvent::ClaimReward);
    button->OnButtonPressed();
    // No frame passes between the presses, so the second one meets a button that is already busy
    // and must be dropped.
    button->OnButtonPressed();
    EXPECT_TRUE(button->busy());
    EXPECT_TRUE(engine::AudioListener::pause()) << "sound paused while the advert plays";
    Frames(1);
    EXPECT_TRUE(button->m_pending->activeSelf());
    EXPECT_FALSE(button->m_enabled->activeSelf());
    EXPECT_EQ(PendingKey(button), UIAdvertisementButton::kBusyKey);
    ASSERT_TRUE(FramesUntil([&] { return !button->busy(); }));

    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u) << "one advert for two presses";
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
    EXPECT_EQ(bus.Count(AppEvent::ClaimReward), c.rewardShown ? 1u : 0u);
    if (c.rewardShown) {
      EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.ClaimReward",
                                                        "AppEvent.LoadingAnimationFinish"}));
      // Entry 1 is the claim, between the start and the finish. The cast throws if the event
      // carries another type than a list of pairs.
      const auto& rewards = std::any_cast<const Core::PairIntList&>(bus.entries().at(1).args.at(0));
      ASSERT_EQ(rewards.size(), 1u);
      EXPECT_EQ(rewards[0].first, "bank_gold");
      EXPECT_EQ(rewards[0].second, kAmount);
    }
    // The case that was paused beforehand tells restoring the old state from simply switching the
    // sound on.
    EXPECT_EQ(engine::AudioListener::pause(), c.listenerPaused) << "the pause state as it was";
    App::Instance()->UserData->UID = uid;
    EXPECT_EQ(Gold(), gold + c.goldGained);
    EXPECT_FALSE(button->waitingForVideo());
    engine::Engine::Destroy(button->gameObject());
    Frames(1);
  }
}

TEST_F(AdvertButtonTest, AfterAViewTheViewsAreRecountedFromTheRecord) {
  struct Case {
    const char* name;
    int viewsUsed;
    int viewsAfter;
    bool countdown;
  };
  for (const Case& c : {Case{"two left", 3, 1, false}, Case{"the last view", 4, 0, true}}) {
    SCOPED_TRACE(c.name);
    // The view adds one to the count: 3 used become 4 and leave 1, while 4 become 5 and leave
    // none, which starts the countdown. The window of 3600 seconds is far longer than the waits
    // below, so it does not run out meanwhile.
    SetRecord(2, c.viewsUsed, 3600);
    UIAdvertisementButton* button = Button();
    ASSERT_TRUE(FramesUntil([&] { return button->ready(); }));
    button->OnButtonPressed();
    ASSERT_TRUE(FramesUntil([&] { return !button->busy(); }));
    EXPECT_EQ(button->availableViews(), c.viewsAfter);
    EXPECT_EQ(button->countingDown(), c.countdown);
    if (c.countdown) {
      EXPECT_GT(button->videoTimeRemaining(), 0);
    } else {
      // With a view left there is no countdown; the button shows its loading text until the next
      // advert is ready.
      EXPECT_EQ(PendingKey(button), UIAdvertisementButton::kLoadingKey);
      ASSERT_TRUE(FramesUntil([&] { return button->ready(); }));
      EXPECT_EQ(InfoText(button), "1/5 left");
    }
    engine::Engine::Destroy(button->gameObject());
    Frames(1);
  }
}

TEST_F(AdvertButtonTest, AButtonGoneDuringItsAdvertStillEndsTheLoadingAndGivesTheSoundBack) {
  SetRecord(2);
  const int gold = Gold();
  UIAdvertisementButton* button = Button();
  ASSERT_TRUE(FramesUntil([&] { return button->ready(); }));
  Pelleron::testing::BusRecorder bus(AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  button->OnButtonPressed();
  // Destroyed in the same frame as the press, so the end of the advert finds no button. The finish
  // event, the sound and the claim must therefore not depend on the button being alive, and the
  // pointer is not used from here on.
  engine::Engine::Destroy(button->gameObject());
  Frames(20);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_EQ(Gold(), gold + kAmount) << "the watched advert's reward is not lost";
}

TEST_F(AdvertButtonTest, AwardAdvertTellsItsCallerWhetherARewardCame) {
  SetRecord(2);
  UIAdvertisementButton* button = Button();
  ASSERT_TRUE(FramesUntil([&] { return button->ready(); }));
  std::vector<bool> told;
  // Called directly, without a press, to hear the answer given to the callback.
  button->AwardAdvert(AdPlacementType::RewardVideo, [&](bool ok) { told.push_back(ok); });
  ASSERT_TRUE(FramesUntil([&] { return !button->busy(); }));
  AdsSdk::Behaviour behaviour = AdsSdk::behaviour();
  behaviour.viewerFinishes = false;
  AdsSdk::SetBehaviour(behaviour);
  // The first advert is used up, so the second call waits until another one is ready.
  ASSERT_TRUE(FramesUntil([&] { return button->ready(); }));
  button->AwardAdvert(AdPlacementType::RewardVideo, [&](bool ok) { told.push_back(ok); });
  ASSERT_TRUE(FramesUntil([&] { return !button->busy(); }));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

TEST_F(AdvertButtonTest, TheFrontEndMenuCarriesTheFreeGoldAndFreePearlsButtons) {
  // Stored before the restart, so the newly started game finds the tutorial complete when it
  // boots.
  Core::GameStorage::PutBool(Pelleron::SettingsSaveKey::TutorialComplete, true);
  h.Restart();
  ASSERT_TRUE(h.Boot("bootloader"));
  Pelleron::testing::BusRecorder loaded(SceneLoadingState::Complete);
  ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
  ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "frontend_scene");
  std::vector<std::string> keys;
  // The flag includes inactive objects, so a hidden button would be found as well and fail the
  // check of active() below.
  for (UIAdvertisementButton* button : engine::Engine::FindObjectsOfType<UIAdvertisementButton>(true)) {
    keys.push_back(button->m_key);
    EXPECT_TRUE(button->active()) << button->m_key;
    EXPECT_EQ(button->placementType, AdPlacementType::RewardVideo);
  }
  // The comparison covers order and number: gold comes first, and no third advert button may be in
  // the scene.
  EXPECT_EQ(keys, (std::vector<std::string>{Content::kFreeGoldAdvert, Content::kFreePearlsAdvert}));
}

}  // namespace
}  // namespace frontend_test
