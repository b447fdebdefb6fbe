// One scripted headless run of the real module over the real entities, contacts and damage queue:
// the fly-in, formations shot down by the always-firing character, a boss fought (and paused in its
// entrance) and killed, the level change, then a fatal meteor, "Results" entered and the results
// popup sent once.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/app_events.h"
#include "data/game_database.h"
#include "data/game_session.h"
#include "framework/bundle_manager.h"
#include "ingame/boss_enemy.h"
#include "ingame/boss_module_states.h"
#include "ingame/bounty.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/module_driver.h"
#include "ingame/module_run_fixture.h"
#include "ingame/run_fixture.h"
#include "ingame/weapon_fixtures.h"
#include "platform/assets.h"
#include "platform/physics2d.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;

// One thirty-second of a second is exact in binary, so summed frames carry no rounding error: a
// 0.5 s period is 16 frames and a 2 s one is 64. The fixed step and the harness frame both use it,
// which keeps the two in step.
constexpr float kGameRunFrame = 0.03125f;

// Set 0: ten periods of 0.5 s and no meteors before the boss; set 1: periods of 2 s and a very hard
// meteor within the first seconds.
constexpr const char* kGameRunWaveSets = R"([
  {"baseDuration": 1, "baseMultiplier": 0.5, "minEntry": 1000, "perRoundMeteor": 0, "minMeteor": 1, "maxMeteor": 1,
   "minMeteorStart": 0, "minMeteorEnd": 0, "minMeteorSpacerStart": 0, "minMeteorSpacerEnd": 0, "difficulty": "VeryEasy"},
  {"baseDuration": 4, "baseMultiplier": 0.5, "minEntry": 0, "perRoundMeteor": 1, "minMeteor": 1, "maxMeteor": 1,
   "minMeteorStart": 0, "minMeteorEnd": 0, "minMeteorSpacerStart": 0, "minMeteorSpacerEnd": 0, "difficulty": "VeryHard"}])";
constexpr const char* kGameRunWeapons = R"({"weaponLevel": [{"speed": 0.2, "damage": 1}, {"speed": 0.2, "damage": 1}]})";
// A strong gun: one bullet kills a minion, a few the boss.
constexpr const char* kGameRunItems = R"({"itemData": {"big_gun": {"statUpgradeId": ["big_damage"]}}})";
// The names have to agree across the tables: SetUp puts big_gun in the weapon slot, its item entry
// lists big_damage, and that id is the key here.
constexpr const char* kGameRunUpgrades =
    R"({"statsUpgrade": {"big_damage": {"values": [60], "group": "atk_damage", "type": "number"}}})";

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::SetFixedDeltaTime(kGameRunFrame);
    // A fixed seed makes the random choices repeat from run to run, which the exact state list at
    // the end of the test relies on.
    Rng::Seed(26);
    ASSERT_TRUE(testing::LoadModuleRunContent());
    testing::SetUpRun(SceneObject::Create("World"));
    // Only waveSet is replaced; the remaining gameplay values are those of the shared fixture.
    nlohmann::ordered_json gameplay = nlohmann::ordered_json::parse(testing::kRunGameplay);
    gameplay["waveSet"] = nlohmann::ordered_json::parse(kGameRunWaveSets);
    auto db = std::make_shared<GameDatabase>();
    for (auto [file, text] : {std::pair<const char*, std::string>{"GameplayDataModel", gameplay.dump()},
                              {"LevelDataModel", testing::kRunLevels}, {"WeaponsDataModel", kGameRunWeapons},
                              {"ItemsDataModel", kGameRunItems}, {"StatsUpgradeDataModel", kGameRunUpgrades}})
      ASSERT_TRUE(db->Load(file, text)) << file;
    // Called once, after all five models have loaded. A failed load leaves SetUp before this
    // point.
    db->Resolve();
    App* app = App::Instance();
    app->GameDB = db;
    app->UserData->stats.numOfSessions = 2;
    app->UserData->items.Set("big_gun", ItemInfo(0));
    CharacterInfo* angel = app->UserData->GetCharacter("angel");
    angel->AddSkill("weapon_angel", 0);
    angel->slots.Set("weapon", "big_gun");

    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    testing::AddTextEffects(effects, {"small_text", "magnet_powerup", "doubletake_powerup", "rampage_powerup",
                                      "text_fx_tip"});
    DamageModule::Instance()->Init();
    testing::MakeSceneArea({7.2f, 12.8f});

    // This record is built by hand instead of being read from the database. Its weapon id matches
    // the skill given to the user's angel above.
    record = std::make_shared<CharacterDataModel::Character>();
    record->ID = "angel";
    record->gameID = 3;
    auto weapon = std::make_shared<WeaponData>();
    weapon->ID = "weapon_angel";
    record->weapon = weapon;
    start = SceneObject::Create("Start");
    start->transform().SetPosition({0, -4.5f, 0});
    loading = SceneObject::Create("Loading");
    loading->transform().SetPosition({0, -8, 0});

    // The listeners capture the fixture and only record. They are in place before the first step,
    // so the test can check exact counts as well as values.
    app->AddEventListener(AppEvent::Popup, Core::EventListener([this](const Core::EventArgs& args) {
      popups.push_back(args);
    }));
    GameDirector::OnNextLevel.Add([this](float duration) { levelChanges.push_back(duration); });
    GameDirector::GameFatalAttack.Add([this](DeathReason reason) { deaths.push_back(reason); });
    GameDirector::OnWaveStarted.Add([this] { ++wavesStarted; });
    harness.Step();
  }
  // Also runs when an ASSERT has ended SetUp or the test early, hence the null checks. The driver
  // holds a raw pointer and outlives this call, so it lets go of the module before the module is
  // destroyed. The random source and the fixed step are process-wide and are put back for later
  // tests.
  void TearDown() override {
    if (driver) driver->module = nullptr;
    if (module) module->OnComponentDestroy();
    module.reset();
    LootManager::instance().Shutdown();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
    engine::Time::SetFixedDeltaTime(0.02f);
  }

  // Finds the name by comparing the current state's pointer with each registered state.
  std::string Current() const {
    Core::ModuleState* state = module->StateMachine().CurrentState();
    for (const std::string& name : module->StateNames())
      if (module->StateMachine().GetState(name) == state) return name;
    return "(none)";
  }
  // Frames until the predicate holds, noting each state the run passes through.
  bool PlayUntil(const std::function<bool()>& done, float seconds) {
    return harness.RunUntil(
        [&] {
          const std::string now = Current();
          // Repeats are collapsed only when adjacent, so a state that is left and entered again is
          // listed twice. Noting comes before the predicate, so the state that ends the wait is in
          // the list too.
          if (states.empty() || states.back() != now) states.push_back(now);
          return done();
        },
        seconds);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  et::Harness harness{WithFrameTime(kGameRunFrame, et::WithTestBundles())};
  VFXManager* effects = nullptr;
  // The module is given this object's address; being declared earlier, it outlives the module.
  IG_WorldHandler world;
  std::shared_ptr<CharacterDataModel::Character> record;
  SceneObject* start = nullptr;
  SceneObject* loading = nullptr;
  std::unique_ptr<GameModule> module;
  testing::ModuleDriver* driver = nullptr;
  std::vector<Core::EventArgs> popups;
  std::vector<float> levelChanges;
  std::vector<DeathReason> deaths;
  std::vector<std::string> states;
  int wavesStarted = 0;
};

TEST_F(GameRunTest, FlyInWavesABossTheLevelChangeAFatalMeteorAndResultsOnce) {
  module = std::make_unique<GameModule>(&world);
  SceneObject* formation = module->GetOrLoadTemplate("pf_simple_wave");
  ASSERT_NE(formation, nullptr);
  module->Load({std::string("angel"), std::shared_ptr<const CharacterDataModel::Character>(record),
                Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate)->gameObject(),
                formation, start, loading});
  ASSERT_EQ(module->LoadError(), "");
  driver = SceneObject::Create("Driver")->AddComponent<testing::ModuleDriver>();
  driver->module = module.get();
  bool loaded = false;
  // The routine reports through the address of the local flag, and the wait below gives it at most
  // 5 seconds.
  driver->StartRoutine(testing::AwaitPostLoad(module.get(), &loaded));
  ASSERT_TRUE(harness.RunUntil([&] { return loaded; }, 5));

  // The controller's start: always firing, then the fly-in.
  module->AllowAlwaysShoot();
  module->Start_AlwaysFire();
  module->StartGame();
  ASSERT_TRUE(PlayUntil([&] { return module->IsReady; }, 2));
  EXPECT_EQ(module->PlayerCharacter->transform().position(), start->transform().position());

  // Ten periods of 0.5 s take about 5 seconds, so 30 is a generous upper limit, not an expected
  // time.
  ASSERT_TRUE(PlayUntil([&] { return Current() == "BossFight"; }, 30)) << Current();
  EXPECT_EQ(wavesStarted, 10) << "ten formations before the first boss";
  EXPECT_GT(module->Session().kills, 0) << "formations shot down";

  // A pause in the middle of the boss's entrance, as the run's controller makes it.
  harness.RunFor(0.5f);
  auto* fight = dynamic_cast<BossModuleState*>(module->StateMachine().GetState("BossFight"));
  ASSERT_NE(fight, nullptr);
  ASSERT_NE(fight->Boss(), nullptr);
  BossEnemy* boss = fight->Boss();
  const std::string skin = fight->SelectedSkin();
  // Without this the pause could fall after the entrance and the checks below would no longer
  // cover it.
  ASSERT_TRUE(boss->animatingIn()) << "still entering";
  const engine::Vector3 bossAt = boss->transform().position();
  const float distance = module->Session().distance;
  module->Stop_AlwaysFire();
  GameDirector::GamePaused.Raise();
  // Physics stepping is a global switch. Only EXPECT checks stand between here and the line that
  // turns it on again, so a failed one cannot leave it off.
  engine::Physics2D::SetAutoSimulation(false);
  // The predicate never holds, so the full 64 frames run and the result is ignored. RunFor would
  // pass the same time but would not note "Paused" in the state list.
  PlayUntil([] { return false; }, 2);  // two seconds paused
  EXPECT_EQ(Current(), "Paused");
  EXPECT_EQ(boss->transform().position(), bossAt);
  EXPECT_EQ(module->Session().distance, distance);
  GameDirector::GameResumed.Raise();
  engine::Physics2D::SetAutoSimulation(true);
  module->Start_AlwaysFire();
  // No frame runs between the resume event and this check, so the state must return at once. The
  // same boss pointer and skin show that the fight continued and was not started afresh.
  EXPECT_EQ(Current(), "BossFight");
  EXPECT_EQ(fight->Boss(), boss);
  EXPECT_EQ(fight->SelectedSkin(), skin);
  EXPECT_TRUE(boss->animatingIn());
  ASSERT_TRUE(PlayUntil([&] { return Current() == "BossFinished"; }, 60)) << Current();
  EXPECT_EQ(module->Session().bossKills, 1);
  EXPECT_EQ(levelChanges, std::vector<float>{6});
  // The first wave set has no meteors, so a death up to here would have another cause.
  EXPECT_TRUE(deaths.empty());

  ASSERT_TRUE(PlayUntil([&] { return Current() == "Results"; }, 60)) << Current();
  EXPECT_EQ(deaths, std::vector<DeathReason>{DeathReason::Metallic});
  // Time for a second popup or a further state change to show itself. RunFor adds nothing to the
  // state list, which is why the current state is checked again at the end.
  harness.RunFor(3);
  EXPECT_EQ(states, (std::vector<std::string>{"Idle", "Wave", "BossIntro", "BossFight", "Paused", "BossFight",
                                              "BossFinished", "Wave", "Death", "Results"}));
  EXPECT_EQ(levelChanges.size(), 1u);
  // Fatal, because the next lines index the first popup.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(popups[0][0]), "PF_ResultsScreen");
  // Compares addresses: the popup must carry the module's own session, not a copy. The any_cast
  // throws if the stored type is not exactly this pointer type.
  EXPECT_EQ(std::any_cast<GameSession*>(popups[0][1]), &module->Session());
  EXPECT_GT(module->Session().distance, 0);
  // In this run nothing but kills adds to the total.
  EXPECT_EQ(module->TotalScore(), module->Session().killScore);
  EXPECT_EQ(Current(), "Results");
}

}  // namespace
}  // namespace Pelleron
