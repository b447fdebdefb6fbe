// The run's module on the harness with a scripted random source: load, the fly-in, distance and
// score, kills and collections, input, pause and resume in every state, death and results, and
// the template cache.
#include "ingame/game_module.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "data/game_session.h"
#include "framework/bundle_manager.h"
#include "framework/crc32.h"
#include "framework/game_storage.h"
#include "ingame/bounty.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/generic_enemy.h"
#include "ingame/loot_manager.h"
#include "ingame/meteor.h"
#include "ingame/module_driver.h"
#include "ingame/run_fixture.h"
#include "ingame/scripted_random.h"
#include "ingame/weapon_fixtures.h"
#include "platform/assets.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "platform/testing/test_bundles.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// A power of two, so timers and distances add up exactly.
constexpr float kModuleFrame = 0.0625f;
// The fly-in runs from the loading point to here, 5 units straight up.
constexpr Vector3 kModuleStart{0, -4, 0};
constexpr Vector3 kModuleLoading{0, -9, 0};
constexpr const char* kModuleWeaponSkill = "weapon_angel";
constexpr const char* kModuleWeapons = R"({"weaponLevel": [{"speed": 0.5, "damage": 1}, {"speed": 0.25, "damage": 2}]})";

// Records what the module does to a play state.
class ModuleProbeState : public Core::ModuleState {
 public:
  // The log belongs to the module that owns the states. A state keeps only a pointer, so entries
  // from different states land in one list in the order they happen.
  ModuleProbeState(Core::BaseModule<Core::ModuleState>* module, std::string name, std::vector<std::string>* log)
      : ModuleState(module), m_name(std::move(name)), m_log(log) {}
  void OnEnter() override { m_log->push_back("enter " + m_name); }
  void OnExit() override { m_log->push_back("exit " + m_name); }
  void OnUpdate(float delta) override {
    ++updates;
    time += delta;
  }
  void OnLateUpdate(float /*delta*/) override { ++lateUpdates; }
  // The wait between the two entries makes an overlap visible: if the module started the next
  // state's load too early, its entry would fall between them.
  engine::Routine OnPostLoad() override {
    m_log->push_back("postload " + m_name);
    co_await engine::EndOfFrame{};
    m_log->push_back("postloaded " + m_name);
  }
  int updates = 0;
  int lateUpdates = 0;
  float time = 0;

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

// Puts recording states in place of the play states under the same names, while the module's own
// idle, pause, death and results states stay real. A test can then see each entry, exit and update
// the module causes without running a wave or a boss.
class ProbedModule : public GameModule {
 public:
  using GameModule::GameModule;
  std::vector<std::string> log;
  // Gives null for a state that is not a probe, such as "Idle", so callers that go through mixed
  // names must check the result.
  ModuleProbeState* Probe(const std::string& name) { return dynamic_cast<ModuleProbeState*>(StateMachine().GetState(name)); }

 protected:
  void RegisterPlayStates() override {
    for (const char* name : {"Wave", "BossIntro", "BossFight", "BossFinished"})
      RegisterState(name, std::make_unique<ModuleProbeState>(this, name, &log));
  }
};

// Sets up the databases, templates, effects and anchors a run needs, then lets a test load a
// module with Load() or bring it to the end of its fly-in with Ready(). Either call first unloads
// the previous module, so a test can go through several runs in a loop.
class GameModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the physics step as long as the frame, so each frame runs one step and times add up
    // exactly.
    engine::Time::SetFixedDeltaTime(kModuleFrame);
    random = ScriptedRandom::Install();
    testing::NameLayers();
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    engine::Templates::Register(GameSpawner::kMeteorTemplate, [](SceneObject& root) {
      auto* comit = root.AddComponent<FallingComit>();
      comit->m_WarningLine = SceneObject::Create("Line", &root);
      SceneObject* meteor = SceneObject::Create("pf_meteor", &root);
      // The nested template stays inactive so that it does not act as a live meteor itself.
      meteor->SetActive(false);
      comit->m_MeteorTemplate = meteor;
    });
    ASSERT_TRUE(testing::LoadSharedBundle());
    testing::SetUpRun(SceneObject::Create("World"));
    App* app = App::Instance();
    ASSERT_TRUE(app->GameDB->Load("WeaponsDataModel", kModuleWeapons));
    app->GameDB->Resolve();
    CharacterInfo* angel = app->UserData->GetCharacter("angel");
    ASSERT_NE(angel, nullptr);
    // Level 2 and 7 points differ from plain defaults, so the load test can tell that they were
    // really copied into the session.
    angel->level = 2;
    angel->points = 7;
    angel->AddSkill(kModuleWeaponSkill, 1);
    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    testing::AddTextEffects(effects, {"small_text"});
    SceneObject* collect = SceneObject::Create(GameModule::kCollectEffect, effects->gameObject());
    // The template is inactive. A collect effect found active later must therefore be one that was
    // played.
    collect->SetActive(false);
    collect->AddComponent<ColoredParticleVFX>()->m_Location = SpaceLocation::World;
    effects->m_WorldFX.Set(GameModule::kCollectEffect, collect);

    record = MakeRecord();
    characterTemplate = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate)->gameObject();
    formationTemplate = testing::MakeFormationTemplate();
    startAnchor = SceneObject::Create("Start");
    startAnchor->transform().SetPosition(kModuleStart);
    loadingAnchor = SceneObject::Create("Loading");
    loadingAnchor->transform().SetPosition(kModuleLoading);
    // Keeps the arguments of each popup request, which is how the tests see that the results
    // screen was asked for and how often.
    App::Instance()->AddEventListener(AppEvent::Popup, Core::EventListener([this](const Core::EventArgs& args) {
      popups.push_back(args);
    }));
    harness.Step();
  }
  // The module goes first, while the hub and the loot manager it registered with still exist. The
  // rest is state shared by the whole process and would otherwise leak into the next test.
  void TearDown() override {
    Unload();
    LootManager::instance().Shutdown();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
    // Back to the step of 0.02 s that the entity tests count their distances in.
    engine::Time::SetFixedDeltaTime(0.02f);
  }

  // The previous run's module goes as the run's controller lets it go.
  void Unload() {
    // The driver calls its module each frame, so its raw pointer is cleared before the module is
    // freed.
    if (driver) driver->module = nullptr;
    // Takes the module's listeners out of the hub before the object behind them is gone.
    if (module) module->OnComponentDestroy();
    module.reset();
    // Tests that load several times count popups from zero for each run.
    popups.clear();
  }
  std::shared_ptr<CharacterDataModel::Character> MakeRecord() {
    auto made = std::make_shared<CharacterDataModel::Character>();
    made->ID = "angel";
    made->gameID = 3;
    auto weapon = std::make_shared<WeaponData>();
    weapon->ID = kModuleWeaponSkill;
    made->weapon = weapon;
    return made;
  }
  std::vector<std::any> Args() const {
    // The order is fixed: id, record, character template, formation template, start anchor,
    // loading anchor. The record is converted to a pointer to const because std::any only gives
    // back the exact type that was stored.
    return {std::string("angel"), std::shared_ptr<const CharacterDataModel::Character>(record), characterTemplate,
            formationTemplate, startAnchor, loadingAnchor};
  }
  // A fresh module loaded with `args` and driven each frame as the run's controller does.
  ProbedModule* Load(const std::vector<std::any>& args) {
    Unload();
    module = std::make_unique<ProbedModule>(&world);
    module->Load(args);
    // The driver is what calls the module each frame. Without it, stepping the harness would not
    // advance the run.
    driver = SceneObject::Create("Driver")->AddComponent<testing::ModuleDriver>();
    driver->module = module.get();
    return module.get();
  }
  ProbedModule* Load() { return Load(Args()); }
  // Loaded and flown in: "Wave" current.
  ProbedModule* Ready() {
    Load()->StartGame();
    // The extra frame makes sure that the last tween step, which falls past 0.45 s, is included.
    harness.RunFor(GameModule::kFlyInSeconds + kModuleFrame);
    return module.get();
  }
  std::string Current() const {
    // The state is matched by address against the registered names. "(none)" covers an empty state
    // stack as well as an unregistered state.
    Core::ModuleState* state = module->StateMachine().CurrentState();
    for (const std::string& name : module->StateNames())
      if (module->StateMachine().GetState(name) == state) return name;
    return "(none)";
  }
  // A killed enemy of a formation, its bounty of that level.
  GenericEnemy* Enemy(int level) {
    SceneObject* obj = world.Spawn(formationTemplate);
    // The flag includes inactive children, so enemies that are not yet awake are found too.
    std::vector<GenericEnemy*> enemies = obj->GetComponentsInChildren<GenericEnemy>(true);
    EXPECT_FALSE(enemies.empty());
    if (enemies.empty()) return nullptr;
    GenericEnemy* enemy = enemies.front();
    // The bounty depends on the level, so reviving with a level is what gives the enemy the reward
    // a test expects.
    enemy->Revive(level);
    return enemy;
  }

  // Declared first, so it is built before and destroyed after the members that rely on the engine.
  et::Harness harness{WithFrameTime(kModuleFrame, et::WithTestBundles())};
  std::shared_ptr<ScriptedRandom> random;
  VFXManager* effects = nullptr;
  IG_WorldHandler world;
  std::shared_ptr<CharacterDataModel::Character> record;
  SceneObject* characterTemplate = nullptr;
  SceneObject* formationTemplate = nullptr;
  SceneObject* startAnchor = nullptr;
  SceneObject* loadingAnchor = nullptr;
  std::unique_ptr<ProbedModule> module;
  testing::ModuleDriver* driver = nullptr;
  std::vector<Core::EventArgs> popups;
};

TEST_F(GameModuleTest, LoadRegistersTheStatesInOrderAndSetsUpTheRun) {
  // Other objects may already listen for the pause, so only the increase over this number counts.
  const size_t pausedBefore = GameDirector::GamePaused.listenerCount();
  ProbedModule* m = Load();
  EXPECT_EQ(m->LoadError(), "");
  // The play states registered by the subclass sit between the module's own first two and last two
  // states.
  EXPECT_EQ(m->StateNames(), (std::vector<std::string>{"Idle", "Paused", "Wave", "BossIntro", "BossFight",
                                                        "BossFinished", "Death", "Results"}));
  EXPECT_EQ(Current(), "Idle");
  EXPECT_TRUE(m->log.empty()) << "no play state entered at load";
  IG_PlayableCharacter* character = m->PlayerCharacter.get();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->transform().position(), kModuleLoading);
  EXPECT_EQ(m->StartingLocation(), kModuleStart);
  EXPECT_EQ(m->LoadingLocation(), kModuleLoading);
  EXPECT_EQ(character->characterId(), "angel");
  EXPECT_EQ(world.pools().count(characterTemplate->name()), 1u) << "spawned through the world's pools";
  ASSERT_NE(character->Weapon(), nullptr);
  EXPECT_NE(character->Weapon()->BulletTemplate(), nullptr);
  EXPECT_EQ(character->Weapon()->Stats(), m->StatCalculator());
  EXPECT_EQ(character->Weapon()->currentFireRate(), m->StatCalculator()->AttackFireRate());
  EXPECT_EQ(m->EnemyGroupTemplate.get(), formationTemplate);
  // The loot manager is shared by the process and points back at the running module, so unloading
  // has to clear it.
  EXPECT_EQ(LootManager::instance().GameModule(), m);
  EXPECT_EQ(m->Session().characterId, "angel");
  EXPECT_EQ(m->Session().characterLevel, 2);
  EXPECT_EQ(m->Session().characterPoints, 7);
  EXPECT_FALSE(m->IsReady);
  EXPECT_FALSE(m->HasWaves);
  for (size_t count : {GameDirector::GamePaused.listenerCount() - pausedBefore,
                       GameDirector::GameResumed.listenerCount(), GameDirector::GameFatalAttack.listenerCount(),
                       GameDirector::OnEnemyKilled.listenerCount(), GameDirector::OnGameRestart.listenerCount(),
                       GameDirector::GameCollectBounty.listenerCount()})
    EXPECT_GE(count, 1u);
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(GameModuleTest, DestructionDropsTheHubHandlersAndResetsTheRecord) {
  const size_t killedBefore = GameDirector::OnEnemyKilled.listenerCount();
  const size_t collectBefore = GameDirector::GameCollectBounty.listenerCount();
  // Ready() both adds the module's listeners and finishes the fly-in, so the counts taken before
  // it are those to return to.
  ProbedModule* m = Ready();
  m->Session().kills = 4;
  // TearDown calls this again for the same module, so a second call must do no harm.
  m->OnComponentDestroy();
  EXPECT_EQ(m->Session().kills, 0);
  EXPECT_EQ(GameDirector::OnEnemyKilled.listenerCount(), killedBefore);
  EXPECT_EQ(GameDirector::GameCollectBounty.listenerCount(), collectBefore);
  EXPECT_EQ(LootManager::instance().GameModule(), nullptr);
  // The object still exists here, so a handler left in the hub would run and change the state away
  // from "Wave".
  GameDirector::GamePaused.Raise();
  GameDirector::GameFatalAttack.Raise(DeathReason::Punch);
  EXPECT_EQ(Current(), "Wave") << "a destroyed module hears nothing";
}

TEST_F(GameModuleTest, TutorialModeFollowsTheStoredFlagTheSessionsAndTheLoot) {
  struct Case {
    bool firstTimeLoot;
    int sessions;
    int chests;
    // Tutorial mode needs all three conditions: the flag not stored, no earlier session and at
    // least one chest. Each case that expects false breaks one or more of them.
    bool tutorial;
  } cases[] = {{false, 0, 0, false}, {false, 0, 1, true},  {false, 0, 3, true},  {true, 0, 1, false},
               {false, 1, 1, false}, {true, 2, 2, false}, {false, 5, 0, false}};
  for (const Case& c : cases) {
    App* app = App::Instance();
    Core::GameStorage::SetBool(OnboardingKey::FirstTimeLoot, c.firstTimeLoot);
    app->UserData->stats.numOfSessions = c.sessions;
    app->UserData->loot = {};
    for (int i = 0; i < c.chests; ++i) app->UserData->loot.Set("chest" + std::to_string(i), LootInfo{});
    // The mode is decided while loading, so the stored values have to be set before this call.
    Load();
    EXPECT_EQ(module->Session().tutorialMode, c.tutorial) << c.firstTimeLoot << " " << c.sessions << " " << c.chests;
  }
}

TEST_F(GameModuleTest, BadArgumentsFailTheLoadWithOneErrorNamingThem) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::any>&)> spoil;
    // A part of the error text that shows which argument was at fault.
    const char* named;
  } cases[] = {
      {"no record", [](auto& a) { a[1] = std::shared_ptr<const CharacterDataModel::Character>(); }, "angel"},
      {"no weapon", [this](auto&) { record->weapon = nullptr; }, "angel"},
      {"unknown weapon skill", [this](auto&) { record->weapon->ID = "weapon_other"; }, "weapon_other"},
      {"no character template", [](auto& a) { a[2] = static_cast<SceneObject*>(nullptr); }, "character template"},
      {"template without a character", [](auto& a) { a[2] = SceneObject::Create("Plain"); }, "character template"},
      {"no formation template", [](auto& a) { a[3] = static_cast<SceneObject*>(nullptr); }, "formation template"},
      {"no anchors", [](auto& a) { a.resize(4); }, "anchor"},
      {"no id", [](auto& a) { a[0] = 7; }, "character id"},
      {"nothing", [](auto& a) { a.clear(); }, "character id"},
  };
  for (const Case& c : cases) {
    // Two cases change the record through the shared pointer, so each case starts from a new one.
    // Spoiling it after Args() still works, because the arguments point to the same record.
    record = MakeRecord();
    std::vector<std::any> args = Args();
    c.spoil(args);
    const size_t errors = harness.log().Count(engine::LogLevel::Error);
    ProbedModule* m = Load(args);
    // One error only: the load has to stop at the first bad argument, even when several are
    // missing, as in the empty list.
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), errors + 1) << c.what;
    EXPECT_NE(m->LoadError().find(c.named), std::string::npos) << c.what << ": " << m->LoadError();
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, m->LoadError())) << c.what;
    // After a failed load a start request must be ignored. Otherwise the fly-in would run with a
    // missing character or anchor.
    m->StartGame();
    harness.RunFor(1);
    EXPECT_FALSE(m->IsReady) << c.what;
    EXPECT_FALSE(m->IsStarted()) << c.what;
    EXPECT_EQ(Current(), "Idle") << c.what;
  }
}

TEST_F(GameModuleTest, TheFlyInEasesToTheStartThenPushesWave) {
  ProbedModule* m = Load();
  int started = 0;
  m->OnStartGame.push_back([&] { ++started; });
  m->StartGame();
  EXPECT_TRUE(m->IsStarted());
  EXPECT_TRUE(m->IsFlying());
  // Ease-in sine: after t of the 0.45 s the character has covered 1 - cos(t / 0.45 * pi / 2).
  harness.Step(4);
  const float covered = (m->PlayerCharacter->transform().position().y - kModuleLoading.y) / (kModuleStart.y - kModuleLoading.y);
  EXPECT_NEAR(covered, 1 - std::cos(4 * kModuleFrame / GameModule::kFlyInSeconds * 3.14159265f / 2), 1e-3f);
  EXPECT_FALSE(m->IsReady);
  EXPECT_EQ(m->Session().distance, 0) << "nothing counts before ready";
  // Seven frames make 0.4375 s, just short of 0.45 s. The eighth passes it and ends the fly-in.
  harness.Step(3);
  EXPECT_FALSE(m->IsReady) << "0.4375 s";
  harness.Step();
  EXPECT_TRUE(m->IsReady);
  // The last tween step must set the exact end point, not the eased value near it.
  EXPECT_EQ(m->PlayerCharacter->transform().position(), kModuleStart);
  EXPECT_EQ(Current(), "Wave");
  EXPECT_EQ(m->log, (std::vector<std::string>{"enter Wave"}));
  EXPECT_EQ(started, 1);
  // One more second shows that the start callbacks are not called again.
  harness.RunFor(1);
  EXPECT_EQ(started, 1);
}

TEST_F(GameModuleTest, NothingUpdatesAndNoTouchMovesBeforeReady) {
  ProbedModule* m = Load();
  // With "Idle" current the update counters would stay at zero anyway. With a probe current they
  // show that the module itself holds updates back.
  m->StateMachine().Switch("Wave");  // a play state current before the fly-in ends
  m->log.clear();
  m->OnInputChanged({100, 100, 0}, {2, 3, 0});
  EXPECT_EQ(m->PlayerCharacter->transform().position(), kModuleLoading);
  m->StartGame();
  // Touches are refused during the fly-in as well as before it, or they would pull the character
  // off its path.
  m->OnInputChanged({100, 100, 0}, {2, 3, 0});
  harness.RunFor(0.3f);
  EXPECT_EQ(m->Probe("Wave")->updates, 0);
  EXPECT_EQ(m->Probe("Wave")->lateUpdates, 0);
  EXPECT_EQ(m->PlayerCharacter->transform().position().x, 0);
  // Together with the 0.3 s before, this takes the run past the 0.45 s of the fly-in.
  harness.RunFor(0.25f);
  ASSERT_TRUE(m->IsReady);
  EXPECT_GT(m->Probe("Wave")->updates, 0);
  // The fly-in ends in the tween step, after the frame's updates and before its late updates.
  EXPECT_EQ(m->Probe("Wave")->lateUpdates, m->Probe("Wave")->updates + 1);
  m->OnInputChanged({100, 100, 0}, {2, 3, 0});
  EXPECT_EQ(m->PlayerCharacter->transform().position(), Vector3(2, kModuleStart.y, 0)) << "x from the touch, y of the start";
}

TEST_F(GameModuleTest, DistanceAndDistanceScoreRunWhileFlyingAndTheTotalShowsKillScore) {
  ProbedModule* m = Ready();
  const float before = m->Session().distance;
  harness.RunFor(2);
  // The run covers 0.1 of distance per second, so 2 s add 0.2.
  EXPECT_NEAR(m->Session().distance - before, 0.2f, 1e-4f);
  // Each 0.1 of distance is worth 34 points, so a distance of 0.2 gives 68.
  EXPECT_NEAR(m->Session().distanceScore, 34 * (m->Session().distance / 0.1f), 1e-2f);
  EXPECT_EQ(m->TotalScore(), 0) << "distance score never reaches the total";
  EXPECT_EQ(m->TotalDistanceCalc(), static_cast<int>(std::nearbyint(m->Session().distance * 100)));
  m->Session().killScore = 120;
  // Writing killScore directly does not reach the total by itself. The flag makes the next update
  // recompute it, and that update clears the flag again.
  m->Session().dirty = true;
  harness.Step();
  EXPECT_EQ(m->TotalScore(), 120);
  EXPECT_FALSE(m->Session().dirty);
  // 34 × 0.5 = 17.
  EXPECT_EQ(GameModule::AddDistanceScore(0.5f), 17);
}

TEST_F(GameModuleTest, TotalsRoundHalfToEven) {
  ProbedModule* m = Load();
  // Two values fall exactly between whole numbers: 12.5 goes down to the even 12 and 37.5 goes up
  // to the even 38.
  const std::pair<float, int> distances[] = {{0.125f, 12}, {0.375f, 38}, {0.25f, 25}, {1.0f, 100}, {0, 0}};
  for (auto [distance, shown] : distances) {
    m->Session().distance = distance;
    EXPECT_EQ(m->TotalDistanceCalc(), shown) << distance;
    EXPECT_EQ(m->TotalDistance(), distance);
  }
  // This is 2 to the 24th plus 1. The total passes through a float, which has no room for the last
  // bit, so it comes back one lower.
  m->Session().totalScore = 16777217;  // not a single-precision number: rounds to even
  EXPECT_EQ(m->TotalScore(), 16777216);
  m->Session().gold = 33;
  EXPECT_EQ(m->TotalGold(), 33);
}

TEST_F(GameModuleTest, KillsPayScoreAndExperienceAndCountBosses) {
  ProbedModule* m = Ready();
  GenericEnemy* enemy = Enemy(1);
  ASSERT_NE(enemy, nullptr);
  const RuntimeBountyData bounty = enemy->Bounty();
  // With a bounty of zero points the comparisons below would hold even if nothing was paid.
  ASSERT_GT(bounty.Points, 0);
  GameDirector::OnEnemyKilled.Raise(enemy);
  EXPECT_EQ(m->Session().kills, 1);
  EXPECT_EQ(m->Session().killScore, bounty.Points);
  EXPECT_EQ(m->Session().killExp, bounty.Exp);
  EXPECT_EQ(m->Session().bossKills, 0);
  // The kill only raises killScore. The shown total follows with the next update.
  harness.Step();
  EXPECT_EQ(m->TotalScore(), bounty.Points);
  SceneObject* bossObject = testing::MakeBossTemplate();
  bossObject->SetActive(true);
  auto* boss = bossObject->GetComponent<BossEnemy>();
  // A boss counts as an ordinary kill too, so kills goes to 2 and bossKills to 1.
  GameDirector::OnEnemyKilled.Raise(boss);
  EXPECT_EQ(m->Session().kills, 2);
  EXPECT_EQ(m->Session().bossKills, 1);
}

TEST_F(GameModuleTest, EachKillPaysTheWholePartOfItsBoostedScoreAndExperience) {
  App* app = App::Instance();
  ASSERT_TRUE(app->GameDB->Load("ItemsDataModel", R"({"itemData": {"lucky": {"statUpgradeId": ["score_half", "xp_half"]}}})"));
  // A value of 50 with the type percentage is meant to give a factor of 0.5, which is checked
  // below before any kill is raised.
  ASSERT_TRUE(app->GameDB->Load("StatsUpgradeDataModel", R"({"statsUpgrade": {
    "score_half": {"values": [50], "group": "score", "type": "percentage"},
    "xp_half": {"values": [50], "group": "xp", "type": "percentage"}}})"));
  app->GameDB->Resolve();
  app->UserData->items.Set("lucky", ItemInfo(0));
  // Owning the item is not enough for the test. It also goes into a slot of the character that
  // plays, and before the module loads.
  app->UserData->GetCharacter("angel")->slots.Set("accessory", "lucky");
  ProbedModule* m = Ready();
  ASSERT_FLOAT_EQ(m->StatCalculator()->AccumulateNumber(StatCalculator::Group::score), 0.5f);
  ASSERT_FLOAT_EQ(m->StatCalculator()->AccumulateNumber(StatCalculator::Group::xp), 0.5f);
  GenericEnemy* scorer = Enemy(1);
  GenericEnemy* learner = Enemy(2);
  ASSERT_NE(scorer, nullptr);
  ASSERT_NE(learner, nullptr);
  // Fixes the base values that the sums rest on: 60 points and 2 experience at level 1, 0 points
  // and 7 experience at level 2.
  ASSERT_EQ(scorer->Bounty().Points, 60);
  ASSERT_EQ(scorer->Bounty().Exp, 2);
  ASSERT_EQ(learner->Bounty().Points, 0);
  ASSERT_EQ(learner->Bounty().Exp, 7);
  GameDirector::OnEnemyKilled.Raise(scorer);
  // 60 × 1.5 = 90 points and 2 × 1.5 = 3 experience, both whole, so no rounding plays a part yet.
  EXPECT_EQ(m->Session().killScore, 90);
  EXPECT_EQ(m->Session().killExp, 3);
  GameDirector::OnEnemyKilled.Raise(learner);
  GameDirector::OnEnemyKilled.Raise(learner);
  // The whole part of each kill's 10.5: 3 + 10 + 10, not 1.5 x 16.
  EXPECT_EQ(m->Session().killExp, 23);
  EXPECT_EQ(m->Session().killScore, 90);
  EXPECT_EQ(m->Session().kills, 3);
}

TEST_F(GameModuleTest, ACollectedBountyPaysPlaysItsEffectAndGoesBackToItsPool) {
  ProbedModule* m = Ready();
  testing::StandInRunModule templates;
  SceneObject* coinTemplate = testing::MakeCollectable<SpawnableCoin>(templates, "pf_coin_2");
  SceneObject* coin = world.Spawn(coinTemplate);
  ASSERT_NE(coin, nullptr);
  auto* bounty = coin->GetComponent<SpawnableCoin>();
  bounty->Generate({1, -3, 0}, 9, m->StatCalculator().get());
  // The player stands one unit below the coin, so the position check can tell an effect played at
  // the player from one played at the coin.
  m->PlayerCharacter->transform().SetPosition({1, -4, 0});
  GameDirector::GameCollectBounty.Raise(bounty);
  // The same calculator goes in here as in Generate, so boosts to gold are part of both sides of
  // the comparison.
  EXPECT_EQ(m->Session().gold, SpawnableCoin::CoinValue(9, m->StatCalculator().get()));
  EXPECT_GT(m->Session().gold, 0);
  EXPECT_FALSE(coin->activeSelf()) << "freed";
  ASSERT_EQ(world.pools().count("pf_coin_2"), 1u);
  // The freed coin has to lie in the pool named after its template, where the next spawn looks for
  // it.
  EXPECT_EQ(world.pools().at("pf_coin_2")->Count(), 1);
  bool played = false;
  // The name's checksum picks out the collect effect among the other effects in the scene.
  for (VFX* vfx : engine::Engine::FindObjectsOfType<VFX>(false))
    if (vfx->crc() == Core::Crc32::Crc(GameModule::kCollectEffect) && vfx->gameObject()->activeInHierarchy()) {
      played = true;
      EXPECT_EQ(vfx->transform().position(), m->PlayerCharacter->VFXPosition()->transform().position());
    }
  EXPECT_TRUE(played);
}

TEST_F(GameModuleTest, TouchesFireOnlyWithoutAlwaysShoot) {
  for (bool always : {false, true}) {
    ProbedModule* m = Ready();
    if (always) m->AllowAlwaysShoot();
    IG_PlayerWeapon* weapon = m->PlayerCharacter->Weapon();
    m->OnTouchDown();
    // A touch starts the weapon only in manual mode. With always-shoot it must change nothing, so
    // the weapon is still silent here.
    EXPECT_EQ(weapon->firing(), !always) << always;
    m->Start_AlwaysFire();
    EXPECT_TRUE(weapon->firing());
    // Makes the character lean, so that the straightening on touch-up has something to undo.
    m->PlayerCharacter->Fly(FlyDirection::Left);
    // In manual mode this stops the weapon even though Start_AlwaysFire began the shooting. With
    // always-shoot the weapon keeps firing until Stop_AlwaysFire.
    m->OnTouchUp();
    EXPECT_EQ(weapon->firing(), always) << always;
    if (!always) {
      EXPECT_EQ(weapon->fireTimer(), weapon->currentFireRate()) << "the timer is full again";
      EXPECT_EQ(m->PlayerCharacter->skewDirection(), IG_PlayableCharacter::s_Zero) << "the lean straightened";
    }
    m->Stop_AlwaysFire();
    EXPECT_FALSE(weapon->firing());
  }
}

TEST_F(GameModuleTest, APauseSuspendsEveryStateAndAResumeRestoresIt) {
  for (const char* name : {"Idle", "Wave", "BossIntro", "BossFight", "BossFinished"}) {
    ProbedModule* m = Ready();
    // Puts the state on top of the one left by the fly-in, so the pause happens with exactly this
    // state current.
    m->StateMachine().Push(name);
    m->log.clear();
    // Null for "Idle", which is not a probe, hence the checks before the counters are read.
    ModuleProbeState* probe = m->Probe(name);
    const int updates = probe ? probe->updates : 0;
    const float distance = m->Session().distance;
    GameDirector::GamePaused.Raise();
    EXPECT_EQ(Current(), "Paused") << name;
    EXPECT_EQ(m->PreviousState(), m->StateMachine().GetState(name)) << name;
    EXPECT_FALSE(m->IsFlying());
    GameDirector::GamePaused.Raise();  // a pause while paused changes nothing
    // A second pause must not remember "Paused" as the state to go back to, or the resume would
    // lead nowhere.
    EXPECT_EQ(m->PreviousState(), m->StateMachine().GetState(name)) << name;
    harness.RunFor(1);
    // The distance stands still during a pause, even though the frames go on.
    EXPECT_EQ(m->Session().distance, distance) << name;
    if (probe) {
      EXPECT_EQ(probe->updates, updates) << name;
    }
    GameDirector::GameResumed.Raise();
    EXPECT_EQ(Current(), name);
    EXPECT_EQ(m->PreviousState(), nullptr);
    EXPECT_TRUE(m->IsFlying());
    // The state is suspended and restored without its enter and exit hooks, so a wave or a boss
    // fight goes on instead of starting over.
    EXPECT_TRUE(m->log.empty()) << name << ": no exit, no second entry";
    harness.RunFor(1);
    if (probe) {
      EXPECT_GT(probe->updates, updates) << name;
    }
    // This holds for "Idle" too: the distance is counted by the module while it flies, not by the
    // play state.
    EXPECT_GT(m->Session().distance, distance);
    GameDirector::GameResumed.Raise();  // nothing remembered: nothing happens
    EXPECT_EQ(Current(), name);
  }
}

TEST_F(GameModuleTest, TheFatalHitPlaysTheDeathThenResultsAndThePopupOnce) {
  ProbedModule* m = Ready();
  m->log.clear();
  GameDirector::GameFatalAttack.Raise(DeathReason::Metallic);
  EXPECT_TRUE(m->SessionDead());
  EXPECT_FALSE(m->IsFlying());
  EXPECT_EQ(Current(), "Death");
  // Unlike a pause, death really leaves the play state, so its exit hook runs once.
  EXPECT_EQ(m->log, (std::vector<std::string>{"exit Wave"}));
  GameDirector::GameFatalAttack.Raise(DeathReason::Punch);  // ignored
  EXPECT_EQ(Current(), "Death");
  // Taken after the hit, to show that the distance stays frozen through the whole death sequence.
  const float distance = m->Session().distance;
  ASSERT_TRUE(harness.RunUntil([&] { return Current() == "Results"; }, 3));
  EXPECT_EQ(m->Session().distance, distance);
  // Leaves time for a second popup to appear, so the count below also proves there was only one.
  harness.RunFor(2);
  ASSERT_EQ(popups.size(), 1u);
  ASSERT_EQ(popups[0].size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(popups[0][0]), "PF_ResultsScreen");
  // The popup gets a pointer to the module's own session, not a copy, so the module has to outlive
  // the results screen's use of it.
  EXPECT_EQ(std::any_cast<GameSession*>(popups[0][1]), &m->Session());
  GameDirector::GameFataFinished.Raise();  // a stray second end enters nothing
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_EQ(GameDirector::GameFataFinished.listenerCount(), 0u) << "Death left the hub";
}

// Covers both orders of pause and fatal hit. The sequence must reach "Results" although a pause is
// in force, and the late resume must not bring back the state remembered by the pause.
TEST_F(GameModuleTest, DeathWhilePausedEndsInResultsOnceAndAResumeKeepsIt) {
  struct Case {
    const char* what;
    bool pauseBeforeHit;
  } cases[] = {{"hit while paused", true}, {"paused during the death sequence", false}};
  for (const Case& c : cases) {
    ProbedModule* m = Ready();
    // In this order the pause has already remembered "Wave", which a later resume must no longer
    // restore.
    if (c.pauseBeforeHit) GameDirector::GamePaused.Raise();
    GameDirector::GameFatalAttack.Raise(DeathReason::Punch);
    EXPECT_EQ(Current(), "Death") << c.what;
    if (!c.pauseBeforeHit) {
      GameDirector::GamePaused.Raise();
      EXPECT_EQ(Current(), "Paused") << c.what;
    }
    // No resume has been raised yet, so the death sequence has to run to its end under the pause.
    ASSERT_TRUE(harness.RunUntil([&] { return Current() == "Results"; }, 3)) << c.what;
    GameDirector::GameResumed.Raise();
    EXPECT_EQ(Current(), "Results") << c.what;
    // A resume normally starts the flight again. After death it must not, or the distance would
    // grow behind the results.
    EXPECT_FALSE(m->IsFlying()) << c.what << ": no distance after the fatal hit";
    const float distance = m->Session().distance;
    harness.RunFor(1);
    EXPECT_EQ(m->Session().distance, distance) << c.what;
    GameDirector::GameFataFinished.Raise();
    EXPECT_EQ(popups.size(), 1u) << c.what;
  }
}

TEST_F(GameModuleTest, PostLoadRunsEachStatesPostLoadInOrderOneAfterAnother) {
  ProbedModule* m = Load();
  bool done = false;
  // The module and the flag are passed as parameters because a coroutine copies those into its own
  // frame, whereas captures would stay in the lambda object.
  auto run = [](GameModule* module, bool* flag) -> engine::Routine {
    co_await module->PostLoad();
    *flag = true;
  };
  driver->StartRoutine(run(m, &done));
  ASSERT_TRUE(harness.RunUntil([&] { return done; }, 2));
  // The strict pairs show that each load is awaited to its end before the next begins. Running
  // them side by side would list the four starts first.
  EXPECT_EQ(m->log, (std::vector<std::string>{"postload Wave", "postloaded Wave", "postload BossIntro",
                                              "postloaded BossIntro", "postload BossFight", "postloaded BossFight",
                                              "postload BossFinished", "postloaded BossFinished"}));
}

TEST_F(GameModuleTest, TemplatesAreLoadedOnceAndMissesAreCached) {
  ProbedModule* m = Load();
  SceneObject* found = m->GetOrLoadTemplate("PF_Bullet_03");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(m->GetOrLoadTemplate("PF_Bullet_03"), found);
  const size_t errors = harness.log().Count(engine::LogLevel::Error);
  EXPECT_EQ(m->GetOrLoadTemplate("pf_nowhere"), nullptr);
  // The second request must be answered from the cache. Searching again would log the same error
  // once more.
  EXPECT_EQ(m->GetOrLoadTemplate("pf_nowhere"), nullptr);
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), errors + 1) << "one error per name";
  // The missing name is kept as an entry of its own, which is how a known miss differs from a name
  // never asked for.
  EXPECT_EQ(m->LoadedTemplates().count("pf_nowhere"), 1u);
  EXPECT_EQ(m->CreateObject("pf_nowhere"), nullptr);
  SceneObject* made = m->CreateObject("PF_Bullet_03");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->activeSelf());
  // This template's own name ends in digits, and they must survive when the suffix of the instance
  // is cut off.
  EXPECT_EQ(GameModule::GetTemplateNameFromPool(made->name()), "PF_Bullet_03");
  m->ReturnFromPool("PF_Bullet_03", made);
  EXPECT_FALSE(made->activeSelf());
  // Getting the same object back shows that the return put it in the pool this name draws from.
  EXPECT_EQ(m->CreateObject("PF_Bullet_03"), made) << "the freed one again";
}

TEST_F(GameModuleTest, ATemplateMissingFromSharedComesFromAnimations) {
  ProbedModule* m = Load();
  ASSERT_TRUE(Core::BundleManager::LoadBundle("animations"));
  engine::Templates::Register("pf_anim_fixture", [](SceneObject&) {});
  // Fetched straight from "animations", so that the module's answer can be compared with it by
  // address.
  SceneObject* fromAnimations = Core::BundleManager::LoadAsset<engine::Template>("animations", "pf_anim_fixture")->gameObject();
  EXPECT_EQ(m->GetOrLoadTemplate("pf_anim_fixture"), fromAnimations);
  SceneObject* fromShared = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate)->gameObject();
  // Both bundles can supply this name, but as different objects. Without that difference the next
  // check could not tell which bundle was searched first.
  ASSERT_NE(fromShared, Core::BundleManager::LoadAsset<engine::Template>("animations", testing::kCharacterTemplate)->gameObject());
  EXPECT_EQ(m->GetOrLoadTemplate(testing::kCharacterTemplate), fromShared) << "\"shared\" first";
  // Falling back to the second bundle is a normal path and must not log the miss in the first one.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(GameModuleTest, PooledNamesMapBackToTheirTemplate) {
  // Both the copy marker and a trailing number are cut off, in whichever order they come and also
  // when the marker is repeated. An underscore followed by letters belongs to the name:
  // pf_simple_wave_99(Clone) loses _99 but keeps _wave.
  const std::pair<const char*, const char*> cases[] = {
      {"pf_coin_123456(Clone)", "pf_coin"},
      {"pf_simple_wave_99(Clone)", "pf_simple_wave"},
      {"pf_simple_wave(Clone)_99", "pf_simple_wave"},
      {"PF_QueenBoss_42", "PF_QueenBoss"},
      {"plain(Clone)(Clone)", "plain"},
      {"plain", "plain"},
  };
  for (auto [instance, name] : cases) EXPECT_EQ(GameModule::GetTemplateNameFromPool(instance), name) << instance;
}

}  // namespace
}  // namespace Pelleron
