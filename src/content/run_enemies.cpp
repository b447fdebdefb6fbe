#include "content/run_enemies.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/run_layers.h"
#include "framework/bundle_manager.h"
#include "framework/utilities.h"
#include "ingame/boss_enemy.h"
#include "ingame/bullet.h"
#include "ingame/generic_enemy.h"
#include "ingame/meteor.h"
#include "ingame/simple_wave.h"
#include "ingame/vfx.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/image.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/skeleton.h"
#include "platform/templates.h"
#include "platform/tween_animation.h"

namespace Pelleron::Content {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kEnemiesBundle = "shared";
constexpr const char* kEnemyIdleState = "idle";

engine::Sprite* EnemySprite(const std::string& name) {
  return Core::BundleManager::LoadAsset<engine::Sprite>(kEnemiesBundle, name);
}

// A hit box moved by game code: a kinematic trigger on `layer`, tagged "Attackable".
engine::BoxCollider2D* EnemyHitBox(SceneObject& object, Vector2 size, int layer) {
  object.SetTag(kAttackableTag);
  Core::SceneObjectExtension::SetLayer(&object, layer, false);
  object.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* box = object.AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return box;
}

// The named points of an enemy, each at its place in the enemy's own space.
void EnemyAttachPoints(SceneObject& object, GenericEnemy& enemy,
                  std::initializer_list<std::pair<const char*, Vector3>> points) {
  for (const auto& [name, at] : points) {
    SceneObject* point = SceneObject::Create(name, &object);
    point->transform().SetLocalPosition(at);
    enemy.m_AttachPoint.Set(name, point);
  }
}

engine::AnimatorStateData EnemyAnimState(const char* name, float length, bool loop) {
  engine::AnimatorStateData state;
  state.name = name;
  state.length = length;
  state.loop = loop;
  return state;
}

engine::AnimationEvent EnemyAnimEvent(float time, const char* function, int id = 0) {
  engine::AnimationEvent event;
  event.time = time;
  event.functionName = function;
  event.intParameter = id;
  return event;
}

// ---- The formation's enemies.

constexpr float kMonkeyFlapSeconds = 0.6f;

std::shared_ptr<const engine::SkeletonData> MonkeyRig() {
  static const std::shared_ptr<const engine::SkeletonData> rig = [] {
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = "bronze_monkey";
    data->bones = {{"root", "", 0, 0}, {"body", "root", 0, 0}, {"head", "body", 0, 0.3f},
                   {"wing_l", "body", -0.45f, 0.1f}, {"wing_r", "body", 0.45f, 0.1f}};
    data->slots = {{"body", "body"}, {"head", "head"}, {"wing_l", "wing_l"}, {"wing_r", "wing_r"}};
    data->skins.assign(BronzeMonkey::m_skins.begin(), BronzeMonkey::m_skins.end());
    data->animations = {{kEnemyIdleState, kMonkeyFlapSeconds}};
    return data;
  }();
  return rig;
}

std::shared_ptr<const engine::AnimatorController> MonkeyController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "bronze_monkey";
    c->states = {EnemyAnimState(kEnemyIdleState, kMonkeyFlapSeconds, true)};
    return c;
  }();
  return controller;
}

// One enemy of the row: its hit box, a skeleton showing the first level's skin, posed by an
// animator that flaps in a loop, the health bar's anchor above it and the "top" and "bottom"
// points where its texts appear.
void BuildBronzeMonkey(SceneObject& row, int index) {
  SceneObject* object = SceneObject::Create("Enemy" + std::to_string(index), &row);
  object->transform().SetLocalPosition({(static_cast<float>(index) - (kFormationSize - 1) / 2.0f) * kEnemySpacing, 0, 0});
  engine::BoxCollider2D* box = EnemyHitBox(*object, kEnemySize, kEnemyLayer.index);
  auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
  skeleton->SetSkeletonData(MonkeyRig(), BronzeMonkey::m_skins[0]);
  skeleton->SetPosedByAnimator(true);
  auto* animator = object->AddComponent<engine::Animator>();
  animator->SetController(MonkeyController());
  auto* monkey = object->AddComponent<BronzeMonkey>();
  monkey->m_Box = box;
  monkey->m_Movement = Movement::Unmanaged;  // its formation moves it
  monkey->m_Animator = animator;
  monkey->m_SkeletonMec = skeleton;
  const float half = kEnemySize.y / 2;
  EnemyAttachPoints(*object, *monkey,
               {{GenericEnemy::kHealthAnchor, {0, half + 0.15f, 0}}, {"top", {0, half, 0}}, {"bottom", {0, -half, 0}}});
}

// The formation: five enemies abreast under a root that moves down in a fixed time. The root's
// box, as tall as one enemy, only gives its size (its body takes no part in the physics), so the
// row is placed just above the screen and is out of sight when it passes the bottom.
void BuildEnemyFormation(SceneObject& root) {
  auto* body = root.AddComponent<engine::Rigidbody2D>();
  body->SetBodyType(engine::RigidbodyType2D::Kinematic);
  body->SetSimulated(false);
  auto* box = root.AddComponent<engine::BoxCollider2D>();
  box->SetSize({kEnemySpacing * (kFormationSize - 1) + kEnemySize.x, kEnemySize.y});
  box->SetIsTrigger(true);
  auto* wave = root.AddComponent<IG_SimpleWave>();
  wave->m_Box = box;
  wave->m_Movement = Movement::ConstantTimeY;
  for (int i = 0; i < kFormationSize; ++i) BuildBronzeMonkey(root, i);
}

// ---- Health bars: pooled UI effects over their anchor, a back and a horizontal fill.

void BuildHealthBar(SceneObject& root, Vector2 size) {
  root.AddComponent<VFX>()->m_Location = SpaceLocation::UI;
  root.transform().SetSizeDelta(size);
  auto* back = root.AddComponent<engine::Image>();
  back->SetSprite(EnemySprite("health_bar_back"));
  back->raycastTarget = false;
  SceneObject* fillObject = SceneObject::Create("Fill", &root);
  fillObject->transform().SetSizeDelta(size);
  auto* fill = fillObject->AddComponent<engine::Image>();
  fill->SetSprite(EnemySprite("health_bar_fill"));
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill->SetFillAmount(1);
  fill->raycastTarget = false;
}

void BuildEnemyHealthBar(SceneObject& root) { BuildHealthBar(root, {0.9f, 0.12f}); }

// The boss's bar grows from nothing to its width each time it is shown.
void BuildBossHealthBar(SceneObject& root) {
  BuildHealthBar(root, {2.4f, 0.2f});
  root.transform().SetLocalScale({0, 1, 1});
  auto* entrance = root.AddComponent<engine::TweenAnimation>();
  entrance->kind = engine::TweenKind::Scale;
  entrance->endValue = {1, 1, 1};
  entrance->duration = 0.5f;
  entrance->ease = engine::Ease::OutBack;
  entrance->autoPlay = false;
}

// ---- The boss.

struct QueenBoneAt {
  const char* name;
  float x, y;
};
// The attack bones of the three skins: two hands and the chest each (the chest bone is shared).
constexpr QueenBoneAt kQueenBones[] = {
    {"bone1", 0, -0.9f},       {"bone80", 0.95f, -0.55f}, {"bone82", -0.95f, -0.55f}, {"bone44", 1.0f, -0.7f},
    {"bone46", -1.0f, -0.7f},  {"bone52", 0.85f, -0.8f},  {"bone54", -0.85f, -0.8f},
};
constexpr const char* kQueenSkins[] = {"athena_normal",   "hearts_normal",   "rage_normal",
                                      "athena_defeated", "hearts_defeated", "rage_defeated"};
constexpr float kQueenMajorSeconds = 1.0f;
constexpr float kQueenMinorSeconds = 0.8f;

std::shared_ptr<const engine::SkeletonData> QueenRig() {
  static const std::shared_ptr<const engine::SkeletonData> rig = [] {
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = "queen";
    data->bones = {{"root", "", 0, 0}, {"body", "root", 0, 0}};
    for (const QueenBoneAt& bone : kQueenBones) data->bones.push_back({bone.name, "body", bone.x, bone.y});
    data->slots = {{"body", "body"}, {"crown", "body"}};
    data->skins.assign(std::begin(kQueenSkins), std::end(kQueenSkins));
    data->animations = {{kEnemyIdleState, 1.2f}, {"attack1", kQueenMajorSeconds}, {"attack2", kQueenMinorSeconds}};
    return data;
  }();
  return rig;
}

// Idle in a loop; "attack1" (the major attack) fires from one hand, the other, then the chest;
// "attack2" from both hands at once. Each ends with its completion and goes back to idle.
std::shared_ptr<const engine::AnimatorController> QueenController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto on = [](const char* to) {
      engine::AnimatorTransition t;
      t.to = to;
      t.conditions.push_back({to, engine::ConditionMode::If, 0});
      return t;
    };
    engine::AnimatorTransition back;
    back.to = kEnemyIdleState;
    back.hasExitTime = true;
    engine::AnimatorStateData idle = EnemyAnimState(kEnemyIdleState, 1.2f, true);
    idle.transitions = {on("attack1"), on("attack2")};
    engine::AnimatorStateData major = EnemyAnimState("attack1", kQueenMajorSeconds, false);
    major.events = {EnemyAnimEvent(0.25f, "Attack_OneShot"), EnemyAnimEvent(0.45f, "Attack_TwoShot"), EnemyAnimEvent(0.65f, "Attack_FourSHot"),
                    EnemyAnimEvent(0.9f, "Attack_Finished")};
    major.transitions = {back};
    engine::AnimatorStateData minor = EnemyAnimState("attack2", kQueenMinorSeconds, false);
    minor.events = {EnemyAnimEvent(0.3f, "Attack_ThreeShot", 0), EnemyAnimEvent(0.3f, "Attack_ThreeShot", 1),
                    EnemyAnimEvent(0.7f, "Attack_Finished")};
    minor.transitions = {back};
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "queen";
    c->parameters = {{"attack1", engine::AnimatorParameterType::Trigger, 0},
                     {"attack2", engine::AnimatorParameterType::Trigger, 0}};
    c->states = {idle, major, minor};
    return c;
  }();
  return controller;
}

void BuildQueenBoss(SceneObject& root) {
  engine::BoxCollider2D* box = EnemyHitBox(root, kBossSize, kEnemyLayer.index);
  auto* skeleton = root.AddComponent<engine::SkeletonAnimation>();
  skeleton->SetSkeletonData(QueenRig(), kQueenSkins[0]);
  skeleton->SetPosedByAnimator(true);
  auto* animator = root.AddComponent<engine::Animator>();
  animator->SetController(QueenController());
  auto* handler = root.AddComponent<AttackHandler>();
  auto* boss = root.AddComponent<QueenBoss>();
  boss->m_Box = box;
  boss->m_Movement = Movement::Unmanaged;  // its own entrance moves it
  boss->m_SkeletonMec = skeleton;
  boss->m_AttackHandler = handler;
  const float half = kBossSize.y / 2;
  EnemyAttachPoints(root, *boss,
               {{GenericEnemy::kHealthAnchor, {0, half + 0.3f, 0}}, {"top", {0, half, 0}}, {"bottom", {0, -half, 0}}});
}

// A boss bullet: a pooled world effect moved by its own code, a trigger on the bosses' bullet
// layer sized to its sprite.
void BuildQueenBullet(SceneObject& root, const std::string& sprite) {
  root.AddComponent<BulletBase>()->m_Location = SpaceLocation::World;
  Core::SceneObjectExtension::SetLayer(&root, kEnemyBulletLayer.index, false);
  root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* box = root.AddComponent<engine::BoxCollider2D>();
  box->SetIsTrigger(true);
  auto* renderer = root.AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite(EnemySprite(sprite));
  if (engine::Sprite* shown = renderer->sprite()) {
    const Vector3 size = shown->bounds().size;
    box->SetSize({size.x, size.y});
  }
}

// ---- Meteors.

// The meteor: a falling trigger under the world's gravity, on the meteor layer.
void BuildMeteorTemplate(SceneObject& root) {
  Core::SceneObjectExtension::SetLayer(&root, kMeteorLayer.index, false);
  auto* body = root.AddComponent<engine::Rigidbody2D>();
  body->SetMass(kMeteorMass);
  body->SetGravityScale(kMeteorGravityScale);
  auto* box = root.AddComponent<engine::BoxCollider2D>();
  box->SetSize(kMeteorSize);
  box->SetIsTrigger(true);
  root.AddComponent<engine::SpriteRenderer>()->SetSprite(EnemySprite("meteor"));
  root.AddComponent<Meteor>()->m_Collider = box;
}

// The warning: placed at the top of the screen, its line hangs down across the whole world.
void BuildMeteorWarningTemplate(SceneObject& root) {
  auto* warning = root.AddComponent<FallingComit>();
  SceneObject* line = SceneObject::Create("WarningLine", &root);
  line->transform().SetLocalPosition({0, -6.4f, 0});
  line->AddComponent<engine::SpriteRenderer>()->SetSprite(EnemySprite("meteor_warning_line"));
  warning->m_WarningLine = line;
  if (auto* meteor = Core::BundleManager::LoadAsset<engine::Template>(kEnemiesBundle, kMeteorTemplate))
    warning->m_MeteorTemplate = meteor->gameObject();
}

}  // namespace

void RegisterRunEnemyTemplates() {
  engine::Templates::Register(kFormationTemplate, BuildEnemyFormation);
  engine::Templates::Register(kEnemyBarTemplate, BuildEnemyHealthBar);
  engine::Templates::Register(kBossBarTemplate, BuildBossHealthBar);
  engine::Templates::Register(kBossTemplate, BuildQueenBoss);
  for (const std::string name : kBossBulletTemplates) {
    // "PF_Enemy_Bullet_4" draws the sprite "enemy_bullet_4".
    const std::string sprite = "enemy_bullet_" + name.substr(name.rfind('_') + 1);
    engine::Templates::Register(name, [sprite](SceneObject& root) { BuildQueenBullet(root, sprite); });
  }
  engine::Templates::Register(kMeteorTemplate, BuildMeteorTemplate);
  engine::Templates::Register(kMeteorWarningTemplate, BuildMeteorWarningTemplate);
}

}  // namespace Pelleron::Content
