// The run's readable lines, heard from the run's hub and the application's bus on the real start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "content/content.h"
#include "content/run_log.h"
#include "data/game_session.h"
#include "frontend/results_screen.h"
#include "ingame/boss_enemy.h"
#include "ingame/bounty.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/in_game_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/testing/harness.h"
#include "platform/text.h"

namespace Pelleron {
namespace {

class RunLogLines : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    Content::RunLog::Install();
    // A cold start goes straight into the tutorial run.
    ASSERT_TRUE(h.Boot("bootloader"));
    ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetSceneByName("mode_original") != nullptr; }, 60));
    h.log().Clear();
  }

  // The "Run: " lines written since the last call.
  std::vector<std::string> NewLines() {
    std::vector<std::string> lines;
    for (const std::string& line : h.log().Messages(engine::LogLevel::Info))
      if (line.rfind("Run: ", 0) == 0) lines.push_back(line.substr(5));
    h.log().Clear();
    return lines;
  }

  static void Raise(Core::EnumEventKey key, const Core::EventArgs& args = {}) { App::Instance()->DispatchEvent(key, args); }

  // A component of the kind on an object never activated, so nothing of it runs.
  template <class T>
  static T* Inert() {
    engine::SceneObject* object = engine::SceneObject::Create("probe");
    object->SetActive(false);
    return object->AddComponent<T>();
  }

  engine::testing::Harness h;
};

TEST_F(RunLogLines, EachEventAPlayerNoticesGivesOneLine) {
  BossEnemy* boss = Inert<BossEnemy>();
  GenericEnemy* monkey = Inert<GenericEnemy>();
  MagnetBounty* magnet = Inert<MagnetBounty>();
  RampageBounty* rampage = Inert<RampageBounty>();
  SpawnableCoin* coin = Inert<SpawnableCoin>();
  GameSession session;
  session.kills = 3;
  session.bossKills = 1;
  session.totalScore = 40;
  session.distance = 1.2f;
  auto gold = [&session](int amount) {
    return [&session, amount] {
      session.gold = amount;
      Raise(GameEvent::SessionUpdated, {&session});
    };
  };
  const struct {
    const char* what;
    std::function<void()> raise;
    std::vector<std::string> lines;
  } cases[] = {
      {"wave", [] { GameDirector::OnWaveStarted.Raise(); }, {"wave 1"}},
      {"wave destroyed", [] { GameDirector::OnWaveComplete.Raise(true, nullptr); }, {"formation destroyed"}},
      {"next wave", [] { GameDirector::OnWaveStarted.Raise(); }, {"wave 2"}},
      {"wave passed", [] { GameDirector::OnWaveComplete.Raise(false, nullptr); }, {"formation passed by"}},
      {"an enemy killed", [monkey] { GameDirector::OnEnemyKilled.Raise(monkey); }, {}},
      {"boss warning", [] { Raise(GameEvent::BossIntro, {std::any(3.0f)}); }, {"boss warning (3 s)"}},
      {"boss killed", [boss] { GameDirector::OnEnemyKilled.Raise(boss); }, {"boss defeated"}},
      {"level change", [] { GameDirector::OnNextLevel.Raise(2.0f); }, {"level 2 (2 s transition)"}},
      {"magnet", [magnet] { GameDirector::GameCollectBounty.Raise(magnet); }, {"power-up magnet"}},
      {"a coin is gold, not a power-up", [coin] { GameDirector::GameCollectBounty.Raise(coin); }, {}},
      {"gold", gold(10), {"gold +10, 10 in this run"}},
      {"the record again without new gold", gold(10), {}},
      {"more gold", gold(25), {"gold +15, 25 in this run"}},
      {"rampage picked up", [rampage] { GameDirector::GameCollectBounty.Raise(rampage); }, {"power-up rampage"}},
      {"rampage on", [] { GameDirector::OnSpecialRampage.Raise(true, 10.0f); }, {"rampage for 10 s"}},
      {"rampage off", [] { GameDirector::OnSpecialRampage.Raise(false, 0.0f); }, {"rampage over"}},
      {"weapon",
       [] { GameDirector::PlayerBehaviourChanged.Raise(nullptr, WeaponBehaviourTypes::Single, WeaponBehaviourTypes::DoubleTake); },
       {"weapon fires double shots"}},
      {"pause", [] { GameDirector::GamePaused.Raise(); }, {"paused"}},
      {"resume", [] { GameDirector::GameResumed.Raise(); }, {"resumed"}},
      {"fatal hit", [] { GameDirector::GameFatalAttack.Raise(DeathReason::Metallic); }, {"fatal hit: struck by metal"}},
      {"death over", [] { GameDirector::GameFataFinished.Raise(); }, {"death sequence over"}},
      {"another popup", [&session] { Raise(AppEvent::Popup, {std::string("PF_LoadingPopup"), &session}); }, {}},
      {"results",
       [&session] { Raise(AppEvent::Popup, {std::string("PF_ResultsScreen"), &session}); },
       {"results: score 40, gold 25, kills 3, bosses 1, distance 120"}},
      {"saved", [] { Raise(AppEvent::UserDataUpdated); }, {"results saved"}},
      {"a later record change is no second save", [] { Raise(AppEvent::UserDataUpdated); }, {}},
      {"leave", [] { Raise(AppEvent::RequestQuit); }, {"leave for quit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.raise();
    EXPECT_EQ(NewLines(), c.lines);
  }
}

// The free-gold offer is told once as it shows over the results; a retry taken from it says it was
// declined; from the results it says nothing more.
TEST_F(RunLogLines, TheFreeGoldOfferIsToldWhenShownAndDeclinedAtTheLeave) {
  engine::SceneObject* object = engine::SceneObject::Create("PF_RewardScreen");
  object->SetActive(false);
  UIRewardScreen* offer = object->AddComponent<UIRewardScreen>();
  offer->m_AmountQuantity = engine::SceneObject::Create("amount", object)->AddComponent<engine::SdfText>();
  offer->m_AmountQuantity->SetText("x150");
  Raise(AppEvent::RequestRetry);
  EXPECT_EQ(NewLines(), std::vector<std::string>{"leave for a retry"});
  GameSession session;
  Raise(AppEvent::Popup, {std::string("PF_ResultsScreen"), &session});
  h.log().Clear();
  offer->Show();
  h.Step(3);
  EXPECT_EQ(NewLines(), std::vector<std::string>{"free-gold offer of x150 gold shown"});
  Raise(AppEvent::RequestRetry);
  EXPECT_EQ(NewLines(), std::vector<std::string>{"leave for a retry declining the free-gold offer"});
}

// The boss fight is told as the run's module enters it (its warning comes seconds before), once
// however often a pause covers it, and again for the next boss.
TEST_F(RunLogLines, TheBossFightIsToldAsTheModuleEntersIt) {
  auto module = [] {
    auto* controller = dynamic_cast<InGameController*>(App::Instance()->GetController());
    return controller ? controller->Module() : nullptr;
  };
  ASSERT_TRUE(h.RunUntil([&] { return module() != nullptr; }, 30));
  auto& machine = module()->StateMachine();
  auto fights = [this] {
    const std::vector<std::string> lines = NewLines();
    return std::count(lines.begin(), lines.end(), "boss fight");
  };
  h.Step(3);
  EXPECT_EQ(fights(), 0);
  machine.Push("BossFight");
  h.Step();
  EXPECT_EQ(fights(), 1);
  machine.Suspend("Paused");
  h.Step();
  machine.Restore();
  h.Step(3);
  EXPECT_EQ(fights(), 0);
  machine.Switch("Idle");
  h.Step();
  machine.Push("BossFight");
  h.Step();
  EXPECT_EQ(fights(), 1);
}

// The run's controller empties the hub when it goes; the next run's module being added brings the
// lines back, once each however often it is told, and a pick-up is told before what it brings
// (the run's module, listening after the log, applies it).
TEST_F(RunLogLines, TheHubIsListenedToAnewForEachRunAndFirst) {
  RampageBounty* rampage = Inert<RampageBounty>();
  auto pickUp = [this, rampage] {
    GameDirector::GameCollectBounty.Raise(rampage);
    return NewLines();
  };
  const std::vector<std::string> inOrder{"power-up rampage", "rampage for 5 s"};
  auto moduleListens = [] {
    GameDirector::GameCollectBounty.Add([](Bounty*) { GameDirector::OnSpecialRampage.Raise(true, 5.0f); });
  };
  moduleListens();
  EXPECT_EQ(pickUp(), inOrder);  // listened to as the run's scene loaded
  Raise(GameEvent::GameModuleAdded);
  EXPECT_EQ(pickUp(), inOrder);

  GameDirector::Reset();
  GameDirector::OnWaveStarted.Raise();
  EXPECT_TRUE(NewLines().empty());
  Raise(GameEvent::GameModuleAdded);
  Raise(GameEvent::GameModuleAdded);
  GameDirector::OnWaveStarted.Raise();
  EXPECT_EQ(NewLines(), std::vector<std::string>{"wave 1"});
  moduleListens();
  Raise(GameEvent::GameModuleAdded);
  EXPECT_EQ(pickUp(), inOrder);
}

// Results that no save followed are said to be unsaved when the next scene comes, and the next
// run counts its waves and levels from the start.
TEST_F(RunLogLines, ResultsWithoutASaveAreToldUnsavedAtTheNextScene) {
  GameDirector::OnWaveStarted.Raise();
  GameDirector::OnNextLevel.Raise(1.0f);
  GameSession session;
  session.tutorialMode = true;
  Raise(AppEvent::Popup, {std::string("PF_ResultsScreen"), &session});
  Raise(AppEvent::RequestHome);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"wave 1", "level 2 (1 s transition)",
                                                  "results: score 0, gold 0, kills 0, bosses 0, distance 0 (tutorial)",
                                                  "leave for home"}));
  engine::Scenes::Register("run_log_probe", [](engine::Scene&) {});
  ASSERT_TRUE(engine::SceneManager::LoadScene("run_log_probe", engine::LoadSceneMode::Additive));
  EXPECT_EQ(NewLines(), std::vector<std::string>{"results not saved"});
  Raise(GameEvent::GameModuleAdded);
  GameDirector::OnWaveStarted.Raise();
  GameDirector::OnNextLevel.Raise(1.0f);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"wave 1", "level 2 (1 s transition)"}));
}

}  // namespace
}  // namespace Pelleron
