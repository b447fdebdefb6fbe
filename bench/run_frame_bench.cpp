// One busy frame of a run, over the game's own classes and shipped data: 300 player bullets in
// flight (pooled world effects moved by their kinematic bodies), eight formations of the shipped
// "pf_simple_wave" (40 enemies with health bars) coming down, the physics step with its contacts,
// and the damage queue drained of the hits the contacts made. Bullets that hit or leave are
// fired again and shot-down enemies revived, so every frame is as busy as the first. Target: 1 ms
// or less a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/settings_keys.h"
#include "content/content.h"
#include "content/frontend_scene.h"
#include "content/run_layers.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "frontend/frontend_controller.h"
#include "ingame/bullet.h"
#include "ingame/damage.h"
#include "ingame/generic_enemy.h"
#include "ingame/ig_world_handler.h"
#include "ingame/simple_wave.h"
#include "ingame/stat_calculator.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr int kBullets = 300;
constexpr int kFormations = 8;
constexpr float kBulletSpeed = 12;
// Long enough that the formations stay on the screen for the whole measurement.
constexpr float kFormationSeconds = 600;

// The player's bullet: the shipped one when the bundle has it, else one of the same shape.
SceneObject* BulletTemplate() {
  for (const char* name : {"PF_Bullet_01", "PF_Bullet_00"})
    if (auto* t = Pelleron::Core::BundleManager::LoadAsset<engine::Template>("shared", name)) return t->gameObject();
  SceneObject* root = SceneObject::Create("PF_Bullet_bench");
  root->SetActive(false);
  root->AddComponent<Pelleron::BulletBase>()->m_Location = Pelleron::SpaceLocation::World;
  root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize({0.2f, 0.5f});
  root->SetLayerValue(Pelleron::Content::kPlayerBulletLayer.index);
  return root;
}

void BM_BusyRunFrame(benchmark::State& state) {
  using namespace Pelleron;
  Content::RegisterAll();
  engine::Log::SetEchoToStderr(false);
  // The game booted to the front end: data, record, bundles and effects as a run has them.
  engine::testing::Harness harness;
  Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
  harness.Boot("bootloader");
  if (!harness.RunUntil([] { return FrontendController::Instance() && FrontendController::Instance()->HasStartFinished(); }, 60)) {
    state.SkipWithError("the front end was not reached");
    return;
  }
  // A run replaces the front end: its scene and canvases go, the kept objects stay.
  engine::SceneManager::UnloadSceneAsync(Content::kFrontendScene);
  harness.Step(3);
  Core::BundleManager::LoadBundle("shared");
  Core::BundleManager::LoadBundle("animations");
  WorldInfo::Init(SceneObject::Create("World"), 7.2f, 12.8f);
  SceneObject* area = SceneObject::Create("SceneArea");
  area->SetTag("Scene");
  auto* areaBox = area->AddComponent<engine::BoxCollider2D>();
  areaBox->SetSize({7.2f, 12.8f});
  areaBox->SetIsTrigger(true);
  DamageModule::Instance()->Init();
  VFXManager* effects = VFXManager::Instance();
  auto* formationAsset = Core::BundleManager::LoadAsset<engine::Template>("animations", "pf_simple_wave");
  if (!effects || !formationAsset) {
    state.SkipWithError("no effects manager or formation template");
    return;
  }
  IG_WorldHandler world;
  std::vector<IG_SimpleWave*> formations;
  for (int i = 0; i < kFormations; ++i) {
    auto* f = world.Spawn<IG_SimpleWave>(formationAsset->gameObject(), ScreenSide::OffScreen, UILocation::Top);
    f->Activate({2, 2, 2, 2, 2}, kFormationSeconds);
    formations.push_back(f);
  }
  harness.Step();
  // Rows apart from each other across the upper half.
  for (int i = 0; i < kFormations; ++i)
    formations[static_cast<size_t>(i)]->transform().SetPosition({0, 0.5f + 0.7f * static_cast<float>(i), 0});

  WeaponsDataModel::WeaponLevel level;
  level.speed = 0.1f;
  level.damage = 1;
  auto stats = std::make_shared<PlayerStatCalculator>("angel", CharacterSkill::Unknown, level);
  SceneObject* bulletTemplate = BulletTemplate();
  int fired = 0;
  auto refill = [&] {
    int flying = 0;
    for (BulletBase* b : engine::Engine::FindObjectsOfType<BulletBase>(false))
      if (b->IsAliveAndEnabled() && b->gameObject()->activeInHierarchy()) ++flying;
    for (; flying < kBullets; ++flying, ++fired) {
      const Vector3 at{-3.2f + 0.16f * static_cast<float>(fired % 41), -6.0f + 0.04f * static_cast<float>(fired % 97), 0};
      auto* bullet = effects->Allocate<BulletBase>(bulletTemplate, at, SpaceLocation::World);
      if (!bullet) return;
      bullet->Activate();
      bullet->SetStats(stats);
      bullet->FireSelf(at, {0, 1}, kBulletSpeed);
    }
    for (IG_SimpleWave* f : formations)
      for (const auto& e : f->children())
        if (e && !e->IsAlive()) e->Revive(2);
  };
  for (int i = 0; i < 30; ++i) {  // the pools warmed up
    refill();
    harness.Step();
  }
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    refill();
    state.ResumeTiming();
    engine::Engine::Frame();
    ++frames;
  }
  int enemies = 0;
  for (IG_SimpleWave* f : formations) enemies += static_cast<int>(f->children().size());
  state.counters["enemies"] = enemies;
  state.counters["bullets fired a frame"] =
      benchmark::Counter(static_cast<double>(fired) / static_cast<double>(frames + 30));
  DamageModule::Instance()->Reset();
}
BENCHMARK(BM_BusyRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
