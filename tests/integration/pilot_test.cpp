// The autoplay pilot on fixture runs: it plays only through the touches it injects (a finger the
// run's touch input turns into the character's place), so each case compares it with a player
// who never touches the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "content/pilot.h"
#include "data/game_database.h"
#include "framework/bundle_manager.h"
#include "framework/swiper_input.h"
#include "ingame/bounty.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/module_driver.h"
#include "ingame/module_run_fixture.h"
#include "ingame/loot_manager.h"
#include "ingame/meteor.h"
#include "ingame/run_fixture.h"
#include "ingame/scene_object_pool.h"
#include "ingame/weapon_fixtures.h"
#include "platform/camera.h"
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

constexpr float kPilotFrame = 1.0f / 60;

// Formations every 2 s from the start, a very hard meteor round every period from the first
// formation on; a weak gun (one damage a shot), so a formation is got through only by a gap.
constexpr const char* kPilotWaveSets = R"([
  {"baseDuration": 4, "baseMultiplier": 0.5, "minEntry": 0, "perRoundMeteor": 3, "minMeteor": 1, "maxMeteor": 1,
   "minMeteorStart": 1, "minMeteorEnd": 3, "minMeteorSpacerStart": 0, "minMeteorSpacerEnd": 1, "difficulty": "VeryHard"}])";
constexpr const char* kPilotWeapons = R"({"weaponLevel": [{"speed": 0.15, "damage": 1}, {"speed": 0.15, "damage": 1}]})";

// The camera the touches are read through: the world 7.2 x 12.8 on the 720 x 1280 screen.
engine::Camera* MakePilotCamera() {
  SceneObject* o = SceneObject::Create("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetPosition({0, 0, -10});
  auto* camera = o->AddComponent<engine::Camera>();
  camera->orthographicSize = 6.4f;
  return camera;
}

// Touch input and the module driven each frame as the run's controller drives them; the pilot,
// when there is one, puts its touches in before each frame.
class PilotRunDriver : public engine::ComponentBase<PilotRunDriver> {
 public:
  void Update() override {
    if (input) input->OnUpdate(engine::Time::deltaTime());
    if (module) module->OnUpdate(engine::Time::deltaTime());
  }
  void LateUpdate() override {
    if (module) module->OnLateUpdate(engine::Time::deltaTime());
  }
  Core::SwiperInput* input = nullptr;
  GameModule* module = nullptr;
};

// One seeded run with a harness of its own, so two can be compared in one test.
class PilotRun {
 public:
  ~PilotRun() { EndRun(); }

  // A seeded run of the real module over the fixture templates, the character flown in and the
  // touch input on.
  void StartRun(unsigned seed) {
    engine::Time::SetFixedDeltaTime(kPilotFrame);
    Rng::Seed(seed);
    ASSERT_TRUE(testing::LoadModuleRunContent());
    testing::SetUpRun(SceneObject::Create("World"));
    nlohmann::ordered_json gameplay = nlohmann::ordered_json::parse(testing::kRunGameplay);
    gameplay["waveSet"] = nlohmann::ordered_json::parse(kPilotWaveSets);
    auto db = std::make_shared<GameDatabase>();
    for (auto [file, text] : {std::pair<const char*, std::string>{"GameplayDataModel", gameplay.dump()},
                              {"LevelDataModel", testing::kRunLevels}, {"WeaponsDataModel", kPilotWeapons}})
      ASSERT_TRUE(db->Load(file, text)) << file;
    db->Resolve();
    App* app = App::Instance();
    app->GameDB = db;
    app->UserData->stats.numOfSessions = 2;
    app->UserData->GetCharacter("angel")->AddSkill("weapon_angel", 0);
    VFXManager* effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    testing::AddTextEffects(effects, {"small_text", "magnet_powerup", "doubletake_powerup", "rampage_powerup",
                                      "text_fx_tip"});
    DamageModule::Instance()->Init();
    testing::MakeSceneArea({7.2f, 12.8f});
    engine::Camera* camera = MakePilotCamera();

    auto record = std::make_shared<CharacterDataModel::Character>();
    record->ID = "angel";
    record->gameID = 3;
    auto weapon = std::make_shared<WeaponData>();
    weapon->ID = "weapon_angel";
    record->weapon = weapon;
    SceneObject* start = SceneObject::Create("Start");
    start->transform().SetPosition({0, -4.5f, 0});
    SceneObject* loading = SceneObject::Create("Loading");
    loading->transform().SetPosition({0, -8, 0});
    GameDirector::GameFatalAttack.Add([this](DeathReason reason) {
      if (!deathAt) deathAt = static_cast<float>(engine::Time::time() - startedAt);
      deaths.push_back(reason);
    });
    GameDirector::OnWaveStarted.Add([this] { ++wavesStarted; });

    module = std::make_unique<GameModule>(&world);
    module->Load({std::string("angel"), std::shared_ptr<const CharacterDataModel::Character>(record),
                  Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate)->gameObject(),
                  module->GetOrLoadTemplate("pf_simple_wave"), start, loading});
    ASSERT_EQ(module->LoadError(), "");
    input = std::make_unique<Core::SwiperInput>();
    input->Load({camera});
    input->OnInputChanged = [m = module.get()](engine::Vector2 screen, engine::Vector3 at) {
      m->OnInputChanged({screen.x, screen.y, 0}, at);
    };
    driver = SceneObject::Create("Driver")->AddComponent<PilotRunDriver>();
    driver->module = module.get();
    driver->input = input.get();
    bool loaded = false;
    driver->StartRoutine(testing::AwaitPostLoad(module.get(), &loaded));
    ASSERT_TRUE(harness.RunUntil([&] { return loaded; }, 5));
    module->AllowAlwaysShoot();
    module->Start_AlwaysFire();
    module->StartGame();
    ASSERT_TRUE(harness.RunUntil([&] { return module->IsReady; }, 2));
    input->EnableInput();
    startedAt = engine::Time::time();
  }
  void EndRun() {
    if (!module) return;
    if (driver) {
      driver->module = nullptr;
      driver->input = nullptr;
    }
    driver = nullptr;
    if (module) module->OnComponentDestroy();
    module.reset();
    input.reset();
    LootManager::instance().Shutdown();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
    engine::Time::SetFixedDeltaTime(0.02f);
  }
  // Plays up to `seconds`, with the pilot's touches when one is given; stops at the fatal hit.
  void Play(float seconds, Content::Pilot* pilot) {
    const double until = engine::Time::time() + seconds;
    while (!deathAt && engine::Time::time() < until) {
      if (pilot) pilot->BeforeFrame();
      harness.Step();
    }
  }

  et::Harness harness{WithFrameTime(kPilotFrame, et::WithTestBundles())};
  IG_WorldHandler world;
  std::unique_ptr<GameModule> module;
  std::unique_ptr<Core::SwiperInput> input;
  PilotRunDriver* driver = nullptr;
  double startedAt = 0;
  std::optional<float> deathAt;
  std::vector<DeathReason> deaths;
  int wavesStarted = 0;
};

TEST(PilotRunTest, ThePilotOutlivesAStillPlayerOnTheSameSeededRun) {
  constexpr float kLimit = 90;
  float stillDeath = 0;
  {
    PilotRun still;
    still.StartRun(29);
    still.Play(kLimit, nullptr);
    ASSERT_TRUE(still.deathAt) << "a still player dies";
    stillDeath = *still.deathAt;
  }
  PilotRun run;
  run.StartRun(29);
  Content::Pilot pilot;
  run.Play(kLimit, &pilot);
  const float pilotTime = run.deathAt.value_or(kLimit);
  EXPECT_GT(pilotTime, stillDeath + 20) << "the still player died at " << stillDeath << " s";
  EXPECT_GT(run.wavesStarted, 10);
  EXPECT_GT(run.module->Session().kills, 0) << "its gun cleared columns";
  EXPECT_GT(pilot.counters().dodges, 0);
  EXPECT_EQ(pilot.counters().taps, 0) << "no control to tap in a run without screens";
}


// The character alone in the world, steered by touch input as the run moves it (the finger's x
// at the character's height), with one danger or drop at a time.
class PilotWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rng::Seed(5);
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    ASSERT_TRUE(testing::LoadSharedBundle());
    testing::SetUpRun(SceneObject::Create("World"));
    VFXManager* effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    DamageModule::Instance()->Init();
    testing::MakeSceneArea({7.2f, 12.8f});
    camera = MakePilotCamera();
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate);
    character = asset->Instantiate()->GetComponent<IG_PlayableCharacter>();
    character->transform().SetPosition({0, -5, 0});
    testing::MakeCollectables(run);
    input.Load({camera});
    input.OnInputChanged = [this](engine::Vector2 screen, engine::Vector3 at) {
      character->SetPosition({screen.x, screen.y, 0}, {at.x, -5, 0});
    };
    input.EnableInput();
    driver = SceneObject::Create("Driver")->AddComponent<PilotRunDriver>();
    driver->input = &input;
    GameDirector::GameFatalAttack.Add([this](DeathReason reason) { deaths.push_back(reason); });
    GameDirector::GameCollectBounty.Add([this](Bounty* bounty) {
      ++collected;
      run.ReturnFromPool(SceneObjectPool::TemplateNameOf(bounty->gameObject()->name()), bounty->gameObject());
    });
    harness.Step();
  }
  void TearDown() override {
    if (driver) driver->input = nullptr;
    GameDirector::Reset();
    Rng::SetSource(nullptr);
  }
  void Play(float seconds, Content::Pilot* pilot) {
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) {
      if (pilot) pilot->BeforeFrame();
      harness.Step();
    }
  }

  et::Harness harness{et::WithTestBundles(WithFrameTime(kPilotFrame))};
  engine::Camera* camera = nullptr;
  IG_PlayableCharacter* character = nullptr;
  testing::StandInRunModule run;
  Core::SwiperInput input;
  PilotRunDriver* driver = nullptr;
  std::vector<DeathReason> deaths;
  int collected = 0;
};

TEST_F(PilotWorldTest, ItDodgesAMeteorAndTakesADropThatAStillPlayerDoesNot) {
  // A very hard warning that follows the character, then drops its meteor at the character's x;
  // a coin falling far to the side.
  SceneObject* warningTemplate = SceneObject::Create("meteor_spawner");
  warningTemplate->SetActive(false);
  testing::BuildMeteorWarning(*warningTemplate);
  const struct {
    const char* name;
    std::function<void()> make;
    std::function<bool()> pilotOutcome;  // what the pilot gets and the still player does not
  } cases[] = {
      {"meteor",
       [&] {
         run.world.Spawn<FallingComit>(warningTemplate, ScreenSide::OnScreen, UILocation::Top)
             ->Setup(0, MeteorDifficulty::VeryHard, character->gameObject());
       },
       [&] { return deaths.empty(); }},
      {"drop",
       [&] {
         SceneObject* coin = run.CreateObject("pf_coin");
         coin->GetComponent<Bounty>()->Generate({2.5f, 2, 0}, 10, nullptr);
         coin->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -3});
       },
       [&] { return collected == 1; }},
  };
  for (const auto& c : cases) {
    for (bool withPilot : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withPilot ? " with the pilot" : " standing still"));
      Content::Pilot pilot;
      character->transform().SetPosition({0, -5, 0});
      c.make();
      Play(5, withPilot ? &pilot : nullptr);
      EXPECT_EQ(c.pilotOutcome(), withPilot);
      if (withPilot) {
        pilot.Release();
        harness.Step();
      }
      if (!deaths.empty()) {  // a fresh character for the next case
        deaths.clear();
        engine::Engine::Destroy(character->gameObject());
        character = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate)
                        ->Instantiate()
                        ->GetComponent<IG_PlayableCharacter>();
        harness.Step();
      }
      collected = 0;
    }
  }
}

}  // namespace
}  // namespace Pelleron
