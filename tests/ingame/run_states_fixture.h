#pragma once
// What the wave and boss-phase tests share: a run module over a world handler (without its load),
// the character from its template, the formation, boss and meteor warning templates in bundle
// "shared", two wave sets, the effects with the praise text, and the play states registered under
// their names with a plain "Paused" state. Each frame updates the current state with the frame's
// time, then steps the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "data/game_database.h"
#include "ingame/boss_module_states.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/run_fixture.h"
#include "ingame/scripted_random.h"
#include "ingame/simple_wave.h"
#include "ingame/wave_module_state.h"
#include "ingame/weapon_fixtures.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

namespace Pelleron::testing {

// Set 0: periods of 2 s, meteors from count 1, two rounds of 1 to 3; set 1: periods of 1.5 s,
// meteors at once, one round of 2 to 4.
inline constexpr const char* kWaveSets = R"([
  {"baseDuration": 4, "baseMultiplier": 0.5, "minEntry": 1, "perRoundMeteor": 2, "minMeteor": 1, "maxMeteor": 3,
   "minMeteorStart": 0.5, "minMeteorEnd": 1.5, "minMeteorSpacerStart": 0, "minMeteorSpacerEnd": 1,
   "difficulty": "Easy"},
  {"baseDuration": 1, "baseMultiplier": 1.5, "minEntry": 0, "perRoundMeteor": 1, "minMeteor": 2, "maxMeteor": 4,
   "minMeteorStart": 2, "minMeteorEnd": 3, "minMeteorSpacerStart": 1, "minMeteorSpacerEnd": 2,
   "difficulty": "Hard"}])";
inline constexpr float kFirstPeriod = 2;
inline constexpr float kSecondPeriod = 1.5f;
// A frame time that sums exactly, so timers end on a known frame.
inline constexpr float kRunFrame = 0.0625f;

// Updates the module's current state in the frame's update step, as the run's controller does,
// with the time the test gives.
class StateDriver : public engine::ComponentBase<StateDriver> {
 public:
  void Update() override {
    if (machine) machine->OnUpdate(delta);
  }
  Core::StateMachine<Core::ModuleState>* machine = nullptr;
  float delta = 0;
};

class RunStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random = ScriptedRandom::Install();
    RegisterBossBullets();
    RegisterBulletTemplates();
    RegisterCharacterTemplate();
    RegisterRunTemplates();
    ASSERT_TRUE(LoadSharedBundle());
    SetUpRun(engine::SceneObject::Create("World"));
    nlohmann::ordered_json gameplay = nlohmann::ordered_json::parse(kRunGameplay);
    gameplay["waveSet"] = nlohmann::ordered_json::parse(kWaveSets);
    auto db = std::make_shared<GameDatabase>();
    db->Load("GameplayDataModel", gameplay.dump());
    db->Load("LevelDataModel", kRunLevels);
    db->Resolve();
    App::Instance()->GameDB = db;
    App::Instance()->UserData->stats.numOfSessions = 2;
    effects = MakeEffects();
    ASSERT_NE(effects, nullptr);
    AddTextEffects(effects, {WaveModuleState::kPraiseEffect});
    DamageModule::Instance()->Init();
    player = Core::BundleManager::LoadAsset<engine::Template>("shared", kCharacterTemplate)
                 ->Instantiate()
                 ->GetComponent<IG_PlayableCharacter>();
    player->transform().SetPosition({1, -5, 0});
    module = std::make_unique<GameModule>(&world);
    module->PlayerCharacter = player;
    module->Spawner()->SetPlayer(player);
    auto& machine = module->StateMachine();
    machine.Register("Paused", std::make_unique<Core::ModuleState>(module.get()));
    wave = machine.Register("Wave", std::make_unique<WaveModuleState>(module.get(), module->Spawner()));
    intro = machine.Register("BossIntro", std::make_unique<BossIntroModuleState>(module.get()));
    fight = machine.Register("BossFight", std::make_unique<BossModuleState>(module.get()));
    finished = machine.Register("BossFinished", std::make_unique<BossFinishedModuleState>(module.get(), 6.0f));
    GameDirector::OnWaveStarted.Add([this] { ++wavesStarted; });
    driver = engine::SceneObject::Create("Driver")->AddComponent<StateDriver>();
    driver->machine = &machine;
  }
  void TearDown() override {
    driver->machine = nullptr;
    module.reset();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
  }

  Core::ModuleState* Current() const { return module->StateMachine().CurrentState(); }
  void Push(const std::string& state) { module->StateMachine().Push(state); }
  // The pause and resume as the module does them.
  void Pause() { module->StateMachine().Suspend("Paused"); }
  void Resume() { module->StateMachine().Restore(); }
  // One frame whose update step updates the current state with `delta`.
  void Frame(float delta = kRunFrame) {
    driver->delta = delta;
    harness.Step();
  }
  void Frames(int count, float delta = kRunFrame) {
    for (int i = 0; i < count; ++i) Frame(delta);
  }
  // Formations on the way down, in creation order.
  static std::vector<IG_SimpleWave*> LiveFormations() {
    std::vector<IG_SimpleWave*> out;
    for (IG_SimpleWave* f : engine::Engine::FindObjectsOfType<IG_SimpleWave>(false))
      if (f->gameObject()->activeInHierarchy()) out.push_back(f);
    return out;
  }
  static std::vector<FallingComit*> LiveWarnings() {
    std::vector<FallingComit*> out;
    for (FallingComit* w : engine::Engine::FindObjectsOfType<FallingComit>(false))
      if (w->gameObject()->activeInHierarchy()) out.push_back(w);
    return out;
  }

  engine::testing::Harness harness{engine::testing::WithTestBundles(WithFrameTime(kRunFrame))};
  std::shared_ptr<ScriptedRandom> random;
  VFXManager* effects = nullptr;
  IG_WorldHandler world;
  IG_PlayableCharacter* player = nullptr;
  std::unique_ptr<GameModule> module;
  WaveModuleState* wave = nullptr;
  BossIntroModuleState* intro = nullptr;
  BossModuleState* fight = nullptr;
  BossFinishedModuleState* finished = nullptr;
  int wavesStarted = 0;
  StateDriver* driver = nullptr;
};

}  // namespace Pelleron::testing
