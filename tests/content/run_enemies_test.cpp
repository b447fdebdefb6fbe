// The run's formation, boss and meteors as the packed bundles hold them, on the booted game with
// its own data: each template the run loads is where it looks for it, with its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/sfx_manager.h"
#include "content/content.h"
#include "content/run_enemies.h"
#include "content/run_layers.h"
#include "data/game_database.h"
#include "framework/bundle_manager.h"
#include "framework/enum_name.h"
#include "ingame/boss_enemy.h"
#include "ingame/bounty.h"
#include "ingame/damage.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/generic_enemy.h"
#include "ingame/meteor.h"
#include "ingame/simple_wave.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/assets.h"
#include "platform/image.h"
#include "platform/physics2d.h"
#include "platform/skeleton.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "platform/tween_animation.h"
#include "support/bus_recorder.h"

namespace Pelleron {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kEnemiesWorldWidth = 7.2f;
constexpr float kEnemiesWorldHeight = 12.8f;

// The game booted to its front end with bundles "shared" and "animations", and what the run's
// controller sets up before its module: the world and its area, the effects manager of bundle
// "shared" and the damage queue.
class RunEnemiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    ASSERT_TRUE(h.Boot("bootloader"));
    testing::BusRecorder loaded(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    ASSERT_TRUE(Core::BundleManager::LoadBundle("animations"));
    h.log().Clear();

    SceneObject* container = SceneObject::Create("World");
    WorldInfo::Init(container, kEnemiesWorldWidth, kEnemiesWorldHeight);
    SceneObject* area = SceneObject::Create("SceneArea");
    area->SetTag(Content::kSceneAreaTag);
    auto* box = area->AddComponent<engine::BoxCollider2D>();
    box->SetSize({kEnemiesWorldWidth, kEnemiesWorldHeight});
    box->SetIsTrigger(true);
    auto* manager = Core::BundleManager::LoadAsset<engine::Template>("shared", "VFX_Manager");
    ASSERT_NE(manager, nullptr);
    manager->Instantiate();
    ASSERT_NE(VFXManager::Instance(), nullptr);
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(std::string(Core::EnumName(file))); });
    DamageModule::Instance()->Init();
    module = std::make_unique<GameModule>(&world);
  }
  void TearDown() override {
    module.reset();
    GameDirector::Reset();
  }

  std::vector<std::string> ErrorLines() { return h.log().Messages(engine::LogLevel::Error); }

  engine::testing::Harness h;
  IG_WorldHandler world;
  std::unique_ptr<GameModule> module;
  std::vector<std::string> sounds;
};

bool HasEnemyPart(SceneObject* object, const std::string& name) { return object->Find(name) != nullptr; }

// Each template the run asks for by name is where it looks for it, with the parts its code uses.
TEST_F(RunEnemiesTest, EveryTemplateTheRunNamesLoadsWithItsParts) {
  SceneObject* formation = Core::BundleManager::LoadAsset<engine::Template>("animations", Content::kFormationTemplate)
                               ->gameObject();
  ASSERT_NE(formation->GetComponent<IG_SimpleWave>(), nullptr);
  EXPECT_EQ(formation->GetComponent<IG_SimpleWave>()->m_Movement, Movement::ConstantTimeY);
  std::vector<BronzeMonkey*> enemies = formation->GetComponentsInChildren<BronzeMonkey>(true);
  ASSERT_EQ(enemies.size(), 5u);
  for (BronzeMonkey* enemy : enemies) {
    SCOPED_TRACE(enemy->gameObject()->name());
    SceneObject* object = enemy->gameObject();
    EXPECT_EQ(object->tag(), "Attackable");
    EXPECT_EQ(object->layer(), Content::kEnemyLayer.index);
    ASSERT_NE(object->GetComponent<engine::Rigidbody2D>(), nullptr);
    EXPECT_TRUE(object->GetComponent<engine::Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(enemy->m_Box->isTrigger());
    for (const char* point : {"UIHealthAnchor", "top", "bottom"}) EXPECT_NE(enemy->m_AttachPoint.Find(point), nullptr) << point;
    ASSERT_NE(enemy->m_SkeletonMec.get(), nullptr);
    for (const char* skin : BronzeMonkey::m_skins) EXPECT_TRUE(enemy->m_SkeletonMec->skeleton().data()->HasSkin(skin)) << skin;
    EXPECT_NE(enemy->m_Animator.get(), nullptr);
  }

  SceneObject* boss = module->GetOrLoadTemplate(Content::kBossTemplate);
  ASSERT_NE(boss, nullptr);
  auto* queen = boss->GetComponent<QueenBoss>();
  ASSERT_NE(queen, nullptr);
  ASSERT_NE(queen->m_AttackHandler.get(), nullptr);
  const engine::SkeletonData* rig = queen->m_SkeletonMec->skeleton().data();
  for (const auto& [skin, bullet] : QueenBoss::BulletTemplates()) {
    EXPECT_TRUE(rig->HasSkin(skin)) << skin;
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", bullet);
    ASSERT_NE(asset, nullptr) << bullet;
    EXPECT_NE(asset->gameObject()->GetComponent<BulletBase>(), nullptr) << bullet;
    EXPECT_EQ(asset->gameObject()->layer(), Content::kEnemyBulletLayer.index) << bullet;
  }
  for (const auto& [skin, attacks] : QueenBoss::AttackBones())
    for (const auto& [type, ids] : attacks)
      for (const auto& [id, bone] : ids)
        EXPECT_NE(queen->m_SkeletonMec->skeleton().FindBone(bone), nullptr) << skin << " " << bone;
  const engine::AnimatorController* animator = boss->GetComponent<engine::Animator>()->controller();
  for (const std::string& trigger : queen->minorAttack) {
    bool found = false;
    for (const auto& parameter : animator->parameters) found = found || parameter.name == trigger;
    EXPECT_TRUE(found) << trigger;
  }
  for (const char* bullet : Content::kBossBulletTemplates)
    EXPECT_NE(Core::BundleManager::LoadAsset<engine::Template>("shared", bullet), nullptr) << bullet;

  for (const char* bar : {Content::kEnemyBarTemplate, Content::kBossBarTemplate}) {
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", bar);
    ASSERT_NE(asset, nullptr) << bar;
    EXPECT_TRUE(HasEnemyPart(asset->gameObject(), "Fill")) << bar;
  }
  EXPECT_NE(Core::BundleManager::LoadAsset<engine::Template>("shared", Content::kBossBarTemplate)
                ->gameObject()
                ->GetComponent<engine::TweenAnimation>(),
            nullptr);

  auto* warning = Core::BundleManager::LoadAsset<engine::Template>("shared", GameSpawner::kMeteorTemplate);
  ASSERT_NE(warning, nullptr);
  auto* comit = warning->gameObject()->GetComponent<FallingComit>();
  ASSERT_NE(comit, nullptr);
  EXPECT_NE(comit->m_WarningLine.get(), nullptr);
  ASSERT_NE(comit->m_MeteorTemplate.get(), nullptr);
  EXPECT_NE(comit->m_MeteorTemplate->GetComponent<Meteor>(), nullptr);
  EXPECT_FALSE(comit->m_MeteorTemplate->GetComponent<engine::Rigidbody2D>()->isKinematic());

  // Made in the world, each enemy finds its bar and the loot tables it names in the game's data.
  auto* wave = module->CreateObject<IG_SimpleWave>(Content::kFormationTemplate, false, UILocation::Top);
  ASSERT_NE(wave, nullptr);
  auto* madeBoss = module->CreateObject<BossEnemy>(Content::kBossTemplate, false, UILocation::Top);
  ASSERT_NE(madeBoss, nullptr);
  madeBoss->SetBaseLoot("goldManyLoot1");
  madeBoss->SetDropLoot("bossLoot");
  std::vector<GenericEnemy*> made{madeBoss};
  for (const auto& enemy : wave->children()) made.push_back(enemy.get());
  for (GenericEnemy* enemy : made) {
    SCOPED_TRACE(enemy->gameObject()->name());
    EXPECT_NE(enemy->overlay(), nullptr);
    EXPECT_NE(enemy->fill(), nullptr);
    EXPECT_NE(enemy->Bounty().BaseLoot, nullptr);
    EXPECT_NE(enemy->Bounty().DropLoot, nullptr);
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Pelleron
