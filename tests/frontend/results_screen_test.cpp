/*
 * Plays the end-of-run results screen frame by frame against a built scene, with adverts that load
 * and show without delay, and checks what appears, when, and which app event leaving sends. A test
 * fills a run record, opens the screen through a small HUD controller and steps until a condition
 * holds; conditions often record times as well as decide when to stop. Times come from the
 * engine's real-time clock, so they are compared with a slack of a frame or two. The offer tests
 * also need a stored user record and a ready advert in place before the screen opens.
 */
#include <cmath>
#include <string>
#include <vector>

#include "app/intervalator.h"
#include "content/results_views.h"
#include "framework/controller.h"
#include "framework/game_storage.h"
#include "frontend_fixture.h"
#include "platform/ads_sdk.h"
#include "platform/skeleton.h"
#include "platform/text.h"
#include "platform/time.h"
#include "server/session_rules.h"
#include "services/ad_manager.h"

namespace frontend_test {
namespace {

using engine::AdsSdk;

// Frame length in seconds. The waits checked below are whole multiples of it: 0.15 s is 6 frames,
// 0.3 s is 12, 0.35 s is 14 and 0.5 s is 20.
constexpr float kResultsScreenFrame = 0.025f;

// The HUD's part in the hand-over: a controller over both views that opens the results screen
// with the run record.
class TestHud : public Core::AddativeController {
 public:
  // The screen goes onto the controller first and receives its record second, so Setup works on a
  // screen that has already been pushed.
  void Open(UIResultsScreen* screen, const GameSession& session) {
    PushUI(screen);
    screen->Setup(session);
  }
};

class ResultsTest : public FrontendTest {
 protected:
  // The advert delays are zeroed before the base set-up runs, so they already hold for whatever
  // that starts. The views are then built below the HUD's canvas, which puts them under the
  // controller that will push them.
  void SetUp() override {
    AdsSdk::Behaviour instant;
    instant.initDelay = instant.loadDelay = instant.showDelay = instant.watchTime = 0;
    AdsSdk::SetBehaviour(instant);
    FrontendTest::SetUp();
    h.SetFrameTime(kResultsScreenFrame);
    engine::SceneObject* root = engine::SceneObject::Create("HUD");
    hud = root->AddComponent<TestHud>();
    engine::SceneObject* hudCanvas = engine::SceneObject::Create("Canvas", root);
    hudCanvas->AddComponent<engine::Canvas>();
    views = Content::BuildResultsViews(hudCanvas);
    // The controller has to finish its start before a test pushes a screen on it. Frames is used
    // here so that the advert SDK settles along the way.
    ASSERT_TRUE(Frames([&] { return hud->HasStartFinished(); }));
    // Taking the first entry of the character data keeps the tests free of a fixed character id.
    character = App::Instance()->GameDB->characterData->characterData.EntryAt(0).first;
    // Messages from the set-up are dropped, so later log checks see what the test itself caused.
    h.log().Clear();
  }
  // The time scale is static engine state and one test sets it to 0. Without this reset the next
  // test would start with scaled time stopped.
  void TearDown() override { engine::Time::SetTimeScale(1); }

  // Checks the condition before each step, so one that already holds costs no frame, and once more
  // after the last step. The result is false when the limit runs out or the advert SDK does not
  // come to rest. The default limit of 2000 frames is 50 s.
  bool Frames(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!AdsSdk::WaitUntilIdle()) return false;
      h.Step();
    }
    return done();
  }
  // Runs a fixed time by giving Frames a condition that never holds. Rounding guards against a
  // float quotient just under a whole number: 2 s gives 80 frames and 12 s gives 480.
  void FramesFor(float seconds) {
    Frames([] { return false; }, static_cast<int>(std::lround(seconds / kResultsScreenFrame)));
  }

  // The shared run record. Tests depend on its figures: 12.34 is displayed as "1,234", and 250
  // gold leads to an offer of 150. Fields not set here keep their defaults, and tests overwrite
  // what they need.
  GameSession Session() const {
    GameSession session;
    session.characterId = character;
    session.distance = 12.34f;
    session.totalScore = 5000;
    session.gold = 250;
    return session;
  }
  void Open(const GameSession& session) { hud->Open(views.results, session); }
  engine::SceneObject* Panel(const std::string& name) const { return views.results->gameObject()->Find(name); }
  // The path runs through child names, as in "Distance/Value". It must lead to an object with a
  // TextGraphic, because neither lookup is checked.
  std::string PanelText(const std::string& path) const {
    return views.results->gameObject()->Find(path)->GetComponent<engine::TextGraphic>()->text();
  }
  UIResultLoot* Loot() const { return Panel("Loot")->GetComponent<UIResultLoot>(); }
  UIResultExp* Exp() const { return Panel("Experience")->GetComponent<UIResultExp>(); }
  // Everything played to its end.
  void PlayOut() { FramesFor(12); }

  // SetUp assigns these members anew. Table tests call it once per case, so panels and tiles have
  // to be fetched again after it.
  TestHud* hud = nullptr;
  Content::ResultsViews views;
  std::string character;
};

// ---------------------------------------------------------------------------------------------
// The panels

TEST_F(ResultsTest, PanelsPlayInOrderEachFollowedByItsRealTimeWait) {
  Open(Session());
  EXPECT_EQ(PanelText("Distance/Value"), "") << "emptied at set-up";
  const std::vector<std::string> texts = {"Distance/Value", "Score/Value", "Gold/Value"};
  // -1 means not seen yet, so each time is written once, at the first frame where the text is no
  // longer empty.
  std::vector<double> shownAt(texts.size(), -1);
  double lootAt = -1;
  const double start = engine::Time::realtimeSinceStartup();
  // The condition doubles as a sampler: Frames calls it once before each step, which gives the
  // recorded times a resolution of one frame. It stops at the first loot tile, the last event
  // measured.
  Frames([&] {
    const double now = engine::Time::realtimeSinceStartup() - start;
    for (size_t i = 0; i < texts.size(); ++i)
      if (shownAt[i] < 0 && !PanelText(texts[i]).empty()) shownAt[i] = now;
    if (lootAt < 0 && !Loot()->generatedLoot().empty()) lootAt = now;
    return lootAt >= 0;
  });
  EXPECT_EQ(PanelText("Distance/Value"), "1,234");
  EXPECT_EQ(PanelText("Score/Value"), "5,000");
  EXPECT_EQ(PanelText("Gold/Value"), "250");
  // Distance: one end-of-frame then 0.15 s; score without stars: at most one more end-of-frame.
  EXPECT_NEAR(shownAt[1] - shownAt[0], 0.15 + kResultsScreenFrame, kResultsScreenFrame + 1e-6);
  // Allows 0.125 to 0.225 s. The slack is one frame wider than for the other two gaps because the
  // score may or may not take an extra end-of-frame.
  EXPECT_NEAR(shownAt[2] - shownAt[1], 0.15 + kResultsScreenFrame, 2 * kResultsScreenFrame + 1e-6);
  EXPECT_NEAR(lootAt - shownAt[2], 0.15 + kResultsScreenFrame, kResultsScreenFrame + 1e-6);
  EXPECT_TRUE(views.results->m_RetryButton->activeSelf());
  EXPECT_TRUE(views.results->m_HomeButton->activeSelf());
}

TEST_F(ResultsTest, APausedGameStillPlaysThePanelsThatWaitInRealTime) {
  // Stops scaled time while frames and real time go on. TearDown puts the scale back even when the
  // assertion below ends the test early. The limit of 200 frames there is 5 s, so a panel waiting
  // in scaled time would fail the test.
  engine::Time::SetTimeScale(0);
  Open(Session());
  // Distance, score without stars and gold wait end-of-frames and real time only; so do the loot tiles.
  ASSERT_TRUE(Frames([&] { return !Loot()->generatedLoot().empty(); }, 200));
  EXPECT_EQ(PanelText("Gold/Value"), "250");
}

TEST_F(ResultsTest, StarsAppearEveryThreeTenthsUpToThree) {
  struct Case {
    int bossKills;
    std::vector<float> starTimes;
  };
  // Five kills give the same three times as three kills, since there are only three stars to show.
  for (const Case& c : {Case{0, {}}, Case{1, {0.3f}}, Case{3, {0.3f, 0.6f, 0.9f}}, Case{5, {0.3f, 0.6f, 0.9f}}}) {
    SCOPED_TRACE(c.bossKills);
    // The animator is tested alone, with three stars made here. They start inactive, so the number
    // of active ones is the number shown so far.
    auto* stars = engine::SceneObject::Create("Stars")->AddComponent<UIStarAnimator>();
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* star = engine::SceneObject::Create("Star", stars->gameObject());
      star->SetActive(false);
      stars->m_starFx.emplace_back(star);
    }
    bool ended = false;
    // This component serves only to run the routine, and the routine's last step sets the flag
    // that marks the end of the animation.
    auto* host = engine::SceneObject::Create("Host")->AddComponent<UIResultAnim>();
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures would belong to the temporary lambda, which is gone by
    // the time the routine resumes.
    host->StartRoutine([](UIStarAnimator* animator, int amount, bool* done) -> engine::Routine {
      co_await animator->AnimateIn(amount);
      *done = true;
    }(stars, c.bossKills, &ended));
    std::vector<float> times;
    float t = 0;
    int shown = 0;
    float endedAt = -1;
    // Three seconds outlast the longest case, which ends near 1.2 s, so a surplus star would still
    // be noticed.
    while (t < 3) {
      h.Step();
      t += kResultsScreenFrame;
      int now = 0;
      for (const auto& star : stars->m_starFx) now += star->activeSelf();
      // Records one time for each star that became active in this step, so two stars in the same
      // frame would give two equal times.
      for (; shown < now; ++shown) times.push_back(t);
      if (ended && endedAt < 0) endedAt = t;
    }
    ASSERT_EQ(times.size(), c.starTimes.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.starTimes[i], kResultsScreenFrame + 1e-4f) << i;
    // The animation waits 0.3 s once more after its last star: one star ends at 0.6 s, three at
    // 1.2 s. With no kills it ends within the first frames, without a wait.
    EXPECT_NEAR(endedAt, c.bossKills == 0 ? kResultsScreenFrame : 0.3f * static_cast<float>(c.starTimes.size() + 1), kResultsScreenFrame + 1e-4f);
    engine::Engine::Destroy(stars->gameObject());
    engine::Engine::Destroy(host->gameObject());
  }
}

TEST_F(ResultsTest, ALootTilePerDroppedChestThreeAndAHalfTenthsApart) {
  struct Case {
    const char* name;
    std::vector<std::string> dropped;
    std::vector<std::string> skins;  // "" for an empty tile
  };
  const std::vector<Case> cases = {
      {"none: one empty tile", {}, {""}},
      {"one chest", {"chest_rare"}, {"rare"}},
      {"three chests", {"chest_common", "chest_legendary", "chest_superRare"}, {"common", "legendary", "superRare"}},
      {"unknown chest", {"no_such_chest"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding the fixture gives the case a new screen and a cleared log. Tiles or an error left
    // from the case before would otherwise count here.
    TearDown();
    SetUp();
    GameSession session = Session();
    session.droppedLoot = c.dropped;
    session.killExp = 1;  // the experience bar moves from its first frame
    Open(session);
    std::vector<double> madeAt;
    double experienceAt = -1;
    const double start = engine::Time::realtimeSinceStartup();
    // Notes the time of each new tile and of the bar's first movement, which ends the sampling.
    // The 4 s cut-off keeps a bar that never moves from using up the full frame limit.
    Frames([&] {
      while (madeAt.size() < Loot()->generatedLoot().size()) madeAt.push_back(engine::Time::realtimeSinceStartup() - start);
      if (Exp()->percentage() > 0) experienceAt = engine::Time::realtimeSinceStartup() - start;
      return experienceAt >= 0 || engine::Time::realtimeSinceStartup() - start > 4;
    });
    const auto& tiles = Loot()->generatedLoot();
    // A run without chests still makes one tile, the empty one, so the list of tiles is not
    // expected to be empty in any case.
    ASSERT_EQ(tiles.size(), c.skins.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      // An empty skin name stands for the background slot. Chest and slot exclude each other, so
      // exactly one of them is visible on a tile.
      const bool chest = !c.skins[i].empty();
      EXPECT_EQ(tiles[i]->m_ChestReward->gameObject()->activeSelf(), chest) << i;
      EXPECT_EQ(tiles[i]->m_BackgroundSlot->activeSelf(), !chest) << i;
      if (chest) {
        EXPECT_EQ(tiles[i]->m_ChestReward->m_Chest->skeleton().skinName(), c.skins[i]) << i;
      }
      if (i > 0) {
        EXPECT_NEAR(madeAt[i] - madeAt[i - 1], 0.35, kResultsScreenFrame + 1e-6) << i;
      }
    }
    // After the last tile: its 0.35 s, the closing 0.5 s and the panel's 0.15 s before the bar moves.
    ASSERT_GE(experienceAt, 0);
    EXPECT_NEAR(experienceAt - madeAt.back(), 0.35 + 0.5 + 0.15, 2 * kResultsScreenFrame + 1e-6);
    // Compares both ways: the error must be logged for the unknown chest and must be absent in the
    // other cases.
    EXPECT_EQ(h.log().Contains(engine::LogLevel::Error, "no loot table \"no_such_chest\""), c.dropped == std::vector<std::string>{"no_such_chest"});
  }
}

// ---------------------------------------------------------------------------------------------
// Leaving: home, retry and the offer

TEST_F(ResultsTest, HomeAndRetryActOnceBetweenThem) {
  // One recorder listens for both events, so its list shows their order and would reveal a retry
  // sent after the home request.
  Pelleron::testing::BusRecorder bus(AppEvent::RequestHome, AppEvent::RequestRetry);
  Open(Session());
  // The first press decides. The second Home and the Retry after it must send nothing, though they
  // come from different buttons.
  views.results->Home();
  views.results->Home();
  views.results->Retry();
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.RequestHome"})) << "before the panels have finished";
}

TEST_F(ResultsTest, ATutorialRunHidesTheButtonsShowsTheLootHintAndItsRetryGoesHome) {
  GameSession session = Session();
  session.tutorialMode = true;
  Open(session);
  EXPECT_FALSE(views.results->m_RetryButton->activeSelf());
  EXPECT_FALSE(views.results->m_HomeButton->activeSelf());
  // The hint is hidden at the start and appears once the panels have played, so it is checked
  // before and after PlayOut.
  EXPECT_FALSE(views.results->m_LootOnboarding->activeSelf());
  // The record's chests stand in for the run's.
  const size_t chests = App::Instance()->UserData->loot.size();
  PlayOut();
  EXPECT_TRUE(views.results->m_LootOnboarding->activeSelf());
  // With no chests in the record the panel still makes its single empty tile, hence the minimum of
  // 1.
  EXPECT_EQ(Loot()->generatedLoot().size(), std::max<size_t>(chests, 1));
  Pelleron::testing::BusRecorder bus(AppEvent::RequestHome, AppEvent::RequestRetry);
  views.results->Retry();
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.RequestHome"}));
}

class OfferTest : public ResultsTest {
 protected:
  // Leaves the state in which the offer appears: an advert ready, four sessions and no purchase.
  // Tests then break single conditions.
  void SetUp() override {
    ResultsTest::SetUp();
    ASSERT_TRUE(Frames([] { return AdManager::IsReady(AdPlacementType::RewardVideo_Interstitial); }));
    Record(4, 0);
  }
  // Writes the same figures to the stored file and to the live user data, so the two agree
  // whichever one is read. The assertions leave only this helper, not the calling test.
  void Record(int sessions, int purchases) {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    record->stats.numOfSessions = sessions;
    record->stats.numIAPPurchases = purchases;
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    *App::Instance()->UserData = *record;
  }
  void ExpectRetryWithoutReward(bool viewerFinishes, bool claimRefused);
  std::string CountdownText() const {
    return views.offer->m_AcceptCountdown->gameObject()->GetComponent<engine::SdfText>()->text();
  }
};

TEST_F(OfferTest, RetryOpensTheOfferOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    int sessions;
    int purchases;
    bool advertUsedUp;
    bool noAdvert;
    bool intervalRunning;
    bool offer;
  };
  // The first row meets all conditions and each later row breaks exactly one, so a failure names
  // the condition at fault. Three sessions are too few and four are enough.
  const std::vector<Case> cases = {
      {"every condition", 4, 0, false, false, false, true},
      {"third session", 3, 0, false, false, false, false},
      {"a store purchase", 4, 1, false, false, false, false},
      {"results_gold used up", 4, 0, true, false, false, false},
      {"no advert ready", 4, 0, false, true, false, false},
      {"interval still running", 4, 0, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Record(c.sessions, c.purchases);
    if (c.advertUsedUp) {
      // Three adverts counted in a window whose reset time is still ahead make the advert used up.
      UserDataModel::Ads window;
      window.count = 3;
      window.resetTime = Epoch::Now() + 3600;
      App::Instance()->UserData->ads.Set(UIResultsScreen::kOfferAdvert, window);
    }
    if (c.intervalRunning) Intervalator::Set(UIResultsScreen::kIntervalKey);
    // Showing the ready advert uses it up, and the result is ignored. The assertion after it
    // confirms that the case really has the advert state it claims.
    if (c.noAdvert) {
      AdManager::Show(AdPlacementType::RewardVideo_Interstitial, [](bool) {});
    }
    ASSERT_EQ(AdManager::IsReady(AdPlacementType::RewardVideo_Interstitial), !c.noAdvert);
    Pelleron::testing::BusRecorder bus(AppEvent::RequestRetry);
    Open(Session());
    views.results->Retry();
    h.Step();
    // The offer takes the place of the results screen and holds the retry back. Without the offer
    // the screen stays and the retry is sent at once.
    EXPECT_EQ(views.offer->gameObject()->activeSelf(), c.offer);
    EXPECT_EQ(views.results->gameObject()->activeSelf(), !c.offer);
    EXPECT_EQ(bus.Count(AppEvent::RequestRetry), c.offer ? 0u : 1u);
    if (c.offer) {
      EXPECT_FALSE(Intervalator::WouldLike(UIResultsScreen::kIntervalKey)) << "the offer's time is stored";
    }
    Core::GameStorage::PutInt(UIResultsScreen::kIntervalKey, 0);  // never asked: the next case starts fresh
  }
}

TEST_F(OfferTest, TheCountdownRunsElevenToOneThenTheAdvertPaysAndAcceptRetriesOnce) {
  Pelleron::testing::BusRecorder bus(AppEvent::RequestRetry);
  Open(Session());
  PlayOut();  // the hidden offer does not count while the panels play
  EXPECT_FALSE(views.offer->showingAd());
  views.results->Retry();
  ASSERT_TRUE(views.offer->gameObject()->activeSelf());
  EXPECT_EQ(views.offer->m_AmountQuantity->text(), "x150");
  EXPECT_EQ(views.offer->m_AmountTitle->key(), UIRewardScreen::kTitleKey);
  // Collects each text when it differs from the one before, so the list shows the order of the
  // counts and not how many frames each lasted.
  std::vector<std::string> counted;
  const double start = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(Frames([&] {
    if (counted.empty() || counted.back() != CountdownText()) counted.push_back(CountdownText());
    return views.offer->showingAd();
  }));
  // Eleven counts of one second each, from 11 down to 1, before the advert starts by itself.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - start, 11, 2 * kResultsScreenFrame);
  std::vector<std::string> expected;
  for (int s = 11; s >= 1; --s) expected.push_back("Video starts in " + std::to_string(s));
  // The first sample may be taken before the countdown has written its text. One leading empty
  // entry is dropped, and an empty text later on would still fail.
  counted.erase(counted.begin(), counted.begin() + (counted.front().empty() ? 1 : 0));
  EXPECT_EQ(counted, expected);

  const int gold = Gold();
  ASSERT_TRUE(Frames([&] { return views.offer->m_RewardGroup->activeSelf(); }));
  EXPECT_FALSE(views.offer->m_ChoiceGroup->activeSelf());
  EXPECT_EQ(views.offer->m_Reward->rewardID(), "bank_gold");
  EXPECT_EQ(views.offer->m_Reward->rewardAmount(), 150);
  // The gold is paid when the advert ends, before the player accepts. The retry, on the other
  // hand, waits for the player's answer.
  EXPECT_EQ(Gold(), gold + 150);
  EXPECT_EQ(bus.Count(AppEvent::RequestRetry), 0u);
  // Accept and cancel both lead to the retry, but only the first of them may send it.
  views.offer->AcceptReward();
  views.offer->CancelReward();
  EXPECT_EQ(bus.Count(AppEvent::RequestRetry), 1u);
}

// The offer's advert started by the player's choice; it ends in one retry and no reward.
void OfferTest::ExpectRetryWithoutReward(bool viewerFinishes, bool claimRefused) {
  // Starts from the current behaviour, so the zero delays from SetUp stay and only the viewer's
  // choice changes.
  AdsSdk::Behaviour behaviour = AdsSdk::behaviour();
  behaviour.viewerFinishes = viewerFinishes;
  AdsSdk::SetBehaviour(behaviour);
  Pelleron::testing::BusRecorder bus(AppEvent::RequestRetry);
  Open(Session());
  views.results->Retry();
  ASSERT_TRUE(views.offer->gameObject()->activeSelf());
  // The user id changes in the live data only, after Record has stored the file. That is what gets
  // the claim refused.
  if (claimRefused) App::Instance()->UserData->UID = "someone else";
  // The second press comes while the advert is already showing and must not lead to a second
  // retry.
  views.offer->CollectReward();
  views.offer->CollectReward();
  EXPECT_TRUE(views.offer->showingAd()) << "started at once";
  ASSERT_TRUE(Frames([&] { return bus.Count(AppEvent::RequestRetry) > 0; }, 1200));
  // Two more seconds give a surplus retry time to show up before the count is checked.
  FramesFor(2);
  EXPECT_EQ(bus.Count(AppEvent::RequestRetry), 1u);
  EXPECT_FALSE(views.offer->m_RewardGroup->activeSelf());
}

TEST_F(OfferTest, AnAdvertNotWatchedGoesOnToTheRetryWithoutTheReward) { ExpectRetryWithoutReward(false, false); }

TEST_F(OfferTest, ARefusedClaimGoesOnToTheRetryWithoutTheReward) { ExpectRetryWithoutReward(true, true); }

// ---------------------------------------------------------------------------------------------
// The experience panel against the run-end rule

TEST_F(ResultsTest, TheExperiencePanelEndsAtTheLevelAndPointsTheRunEndSaves) {
  const auto& db = *App::Instance()->GameDB;
  const auto& rows = db.levelData->expLevel;
  // Levels 0 to last - 1 each have a row with the points needed to leave them. The level equal to
  // last is the cap and has no row, so rows must not be indexed with it.
  const int last = static_cast<int>(rows.size());
  const Rarity rarity = db.GetCharacterData(character)->rarity;
  auto need = [&](int level) { return rows[static_cast<size_t>(level)].Exp(rarity); };
  struct Case {
    const char* name;
    int level;
    int points;
    int killExp;
  };
  // The figures sit on the edges of the rule. In "exactly one level" the 10 points held plus
  // need(0) - 10 make need(0), which just completes level 0. "Through the last row" brings 1000
  // points more than the cap can take.
  const std::vector<Case> cases = {
      {"no experience", 0, 10, 0},
      {"part of a level", 0, 10, need(0) / 2},
      {"exactly one level", 0, 10, need(0) - 10},
      {"two levels and some", 0, 0, need(0) + need(1) + 5},
      {"through the last row", last - 1, 0, need(last - 1) + 1000},
      {"exactly the last row", last - 1, 5, need(last - 1) - 5},
      {"at the cap already", last, 0, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GameSession session = Session();
    session.characterLevel = c.level;
    session.characterPoints = c.points;
    session.killExp = c.killExp;

    // The saving rule works on a copy, so the live record that the screen reads is not changed by
    // computing the expected result.
    UserDataModel record = *App::Instance()->UserData;
    record.player.character = character;
    CharacterInfo* owned = record.GetCharacter(character);
    ASSERT_NE(owned, nullptr);
    owned->level = c.level;
    owned->points = c.points;
    Json patch = Json::object();
    Core::PairIntList rewards;
    // The expected values come from the rule that saves a run's end, with a reward callback that
    // accepts whatever it is given. The panel must arrive at the same level and points.
    SessionRules::RewardCharacterExp(*db.characterData, *db.levelData, session, record, patch, rewards,
                                     [](const std::string&, int, UserDataModel&, Json&, Core::PairIntList&) { return true; });
    // When the rule writes nothing for the character this entry is not an object, and the case's
    // starting level and points are expected unchanged.
    const Json& saved = patch["characters"][character];
    const int level = saved.is_object() ? saved["level"].get<int>() : c.level;
    const int points = saved.is_object() ? saved["points"].get<int>() : c.points;

    Open(session);
    PlayOut();
    // Levels count from 0 in the data and from 1 on screen, so level 0 reads "1".
    EXPECT_EQ(PanelText("Experience/Level"), std::to_string(level + 1));
    // At the cap there is no next row to measure against, so the bar is expected to be full.
    const float fill = level >= last ? 1.0f : App::Instance()->GetCharacterProgress(level, points, rarity);
    EXPECT_NEAR(Exp()->percentage(), fill, 1e-4f) << "level " << level << " points " << points;
    EXPECT_EQ(Exp()->m_NextReward->gameObject()->activeSelf(), level < last);
    if (level < last) {
      const auto& row = rows[static_cast<size_t>(level)];
      ASSERT_TRUE(row.reward);
      EXPECT_EQ(Exp()->m_NextReward->rewardID(), row.reward->ID) << "the next reward is the reached row's";
      EXPECT_EQ(Exp()->m_NextReward->rewardAmount(), row.amount);
    }
    ASSERT_NE(Exp()->m_Portrait->sprite(), nullptr);
    EXPECT_EQ(Exp()->m_Portrait->sprite()->name(), db.GetCharacterData(character)->iconSmall + "(Clone)");
  }
}

TEST_F(ResultsTest, TheExperienceBarFillsSlowlyFromBelowHalfAndFasterFromHalfOrMore) {
  const auto& db = *App::Instance()->GameDB;
  const Rarity rarity = db.GetCharacterData(character)->rarity;
  const int need = db.levelData->expLevel[0].Exp(rarity);
  // Keeps need / 8 at 1 or more, so the first and last cases have points to start from and
  // experience to add.
  ASSERT_GE(need, 8);
  struct Case {
    const char* name;
    int points;
    int killExp;
    float seconds;
  };
  // None of the cases completes a level. With a need of 80 they run from 10 to 30, from 40 to 60
  // and from 60 to 70. The middle one rounds up, so that an odd need does not start below half: 9
  // gives 5, not 4.
  const std::vector<Case> cases = {
      {"from below half", need / 8, need / 4, UIResultExp::kSlowFillSeconds},
      {"from half", (need + 1) / 2, need / 4, UIResultExp::kFastFillSeconds},
      {"from above half", need * 3 / 4, need / 8, UIResultExp::kFastFillSeconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GameSession session = Session();
    session.characterLevel = 0;
    session.characterPoints = c.points;
    session.killExp = c.killExp;
    const float from = App::Instance()->GetCharacterProgress(0, c.points, rarity);
    const float to = static_cast<float>(c.points + c.killExp) / static_cast<float>(need);
    Open(session);
    std::vector<float> fills;  // one a frame from the first step away from the start
    ASSERT_TRUE(Frames([&] {
      const float fill = Exp()->percentage();
      // Frames before the bar moves are skipped, so the number of samples times the frame length
      // is the duration of the fill alone.
      if (fills.empty() && std::fabs(fill - from) < 1e-6f) return false;
      fills.push_back(fill);
      return std::fabs(fill - to) < 1e-6f;
    }));
    const float took = static_cast<float>(fills.size()) * kResultsScreenFrame;
    EXPECT_NEAR(took, c.seconds, 2 * kResultsScreenFrame) << "from " << from << " to " << to;
    // Even steps: halfway through the time the bar is halfway there.
    const float half = fills[fills.size() / 2];
    // The slack is the distance the bar covers in two frames, since the middle sample can be off
    // by that much.
    EXPECT_NEAR(half, from + (to - from) * 0.5f, std::fabs(to - from) * 2 * kResultsScreenFrame / c.seconds + 1e-4f);
  }
}

TEST_F(ResultsTest, ARunRecordWithAnUnknownCharacterOrANegativeLevelShowsNoExperience) {
  for (const char* id : {"no_such_character", ""}) {
    SCOPED_TRACE(id);
    TearDown();
    SetUp();
    GameSession session = Session();
    // The empty id selects the second case: the character stays valid and its level is made
    // negative instead.
    if (*id) session.characterId = id;
    else session.characterLevel = -3;
    session.killExp = 500;
    Open(session);
    PlayOut();
    EXPECT_FALSE(Exp()->levelingUp());
    EXPECT_EQ(Exp()->percentage(), 0);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no experience is shown"));
  }
}

}  // namespace
}  // namespace frontend_test
