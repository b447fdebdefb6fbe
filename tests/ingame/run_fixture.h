#pragma once
// What the enemy, loot and boss tests share: a world 7.2 x 12.8 around the origin, the game data
// the run reads (wave enemies, bosses, drop tables, a level table of four rows), a user record
// whose selected character is "angel", a stand-in of the run module over a world handler, and
// the collectable, health bar, formation, boss and boss bullet templates made the way the
// game's are.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "data/game_database.h"
#include "data/user_data_model.h"
#include "framework/bundle_manager.h"
#include "ingame/boss_enemy.h"
#include "ingame/bounty.h"
#include "ingame/generic_enemy.h"
#include "ingame/simple_wave.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx.h"
#include "ingame/vfx_manager.h"
#include "ingame/ig_world_handler.h"
#include "ingame/loot_manager.h"
#include "ingame/meteor.h"
#include "ingame/run_module.h"
#include "ingame/stat_calculator.h"
#include "ingame/world_info.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/animator.h"
#include "platform/image.h"
#include "platform/scene_object.h"
#include "platform/skeleton.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/tween_animation.h"

namespace Pelleron::testing {

// Health 2 and 4 at levels 0 and 1; level 2's experience range is empty (max below min).
inline constexpr const char* kRunGameplay = R"({
  "waveEntity": [
    {"health": 2, "fixedScore": 40, "baseScore": 10, "factor": 4.0, "minExp": 1, "maxExp": 3},
    {"health": 4, "fixedScore": 40, "baseScore": 10, "factor": 4.0, "minExp": 2, "maxExp": 5},
    {"health": 6, "fixedScore": 0, "baseScore": 10, "factor": 0, "minExp": 7, "maxExp": 7}],
  "bossEntity": [
    {"health": 120, "dmgDebuff": 0.4, "minAttackDelay": 2.5, "maxAttackDelay": 4.0, "attackPattern": "Simple"},
    {"health": 300, "dmgDebuff": 0.05, "minAttackDelay": 2.2, "maxAttackDelay": 3.6, "attackPattern": "Simple"}],
  "loot": {
    "goldLoot1": {"drops": [{"bounty": "gold", "chance": 100, "minValue": 12, "maxValue": 12}]},
    "skillsLoot1": {"drops": [{"bounty": "magnet", "chance": 100, "minValue": 1, "maxValue": 1}]},
    "goldManyLoot1": {"drops": [{"bounty": "gold_many", "chance": 100, "minValue": 40, "maxValue": 40}]},
    "bossLoot": {"drops": [{"bounty": "tripleShot", "chance": 100, "minValue": 1, "maxValue": 1}]}}
})";
inline constexpr const char* kRunLevels = R"({"expLevel": [{"common": 10}, {"common": 20}, {"common": 30}, {"common": 40}]})";

inline constexpr const char* kCoinTemplates[] = {"pf_coin", "pf_coin_star", "pf_coin_death", "pf_coin_clover",
                                                 "pf_coin_2", "pf_coin_3"};
inline constexpr float kCollectableRadius = 0.25f;

// The run module's templates and pools, without the module.
class StandInRunModule : public IRunModule {
 public:
  engine::SceneObject* GetOrLoadTemplate(const std::string& name) override {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second;
  }
  engine::SceneObject* CreateObject(const std::string& name) override {
    engine::SceneObject* t = GetOrLoadTemplate(name);
    if (!t) return nullptr;
    created.push_back(name);
    return world.Spawn(t);
  }
  void ReturnFromPool(const std::string& name, engine::SceneObject* obj) override {
    returned.push_back(name);
    world.ReturnFromPool(name, obj);
  }

  std::map<std::string, engine::SceneObject*> templates;
  IG_WorldHandler world;
  std::vector<std::string> created;
  std::vector<std::string> returned;
};

// A player calculator whose accumulated values and double-shot bonus the test sets.
class TunedPlayerStats : public PlayerStatCalculator {
 public:
  explicit TunedPlayerStats(CharacterSkill skill = CharacterSkill::Unknown)
      : PlayerStatCalculator("angel", skill, WeaponsDataModel::WeaponLevel{}) {}
  void Set(StatCalculator::Group group, float value) { m_Accumulator[group] = value; }
};

// The world, the data and the user record; `level` of "angel" out of four rows.
inline void SetUpRun(engine::SceneObject* worldContainer, int level = 0) {
  WorldInfo::Init(worldContainer, 7.2f, 12.8f);
  App* app = App::Instance();
  auto db = std::make_shared<GameDatabase>();
  db->Load("GameplayDataModel", kRunGameplay);
  db->Load("LevelDataModel", kRunLevels);
  db->Resolve();
  app->GameDB = db;
  auto user = std::make_shared<UserDataModel>();
  CharacterInfo angel;
  angel.level = level;
  user->characters.Set("angel", angel);
  user->player.character = "angel";
  app->UserData = user;
}

// A collectable template of kind T: a falling body without gravity (tests push it themselves),
// a trigger circle on layer "Default".
template <class T>
engine::SceneObject* MakeCollectable(StandInRunModule& module, const std::string& name) {
  engine::SceneObject* t = engine::SceneObject::Create(name);
  t->SetActive(false);
  t->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  auto* circle = t->AddComponent<engine::CircleCollider2D>();
  circle->SetRadius(kCollectableRadius);
  circle->SetIsTrigger(true);
  T* bounty = t->AddComponent<T>();
  bounty->m_Box = circle;
  bounty->m_Movement = Movement::DetectBottom;
  module.templates[name] = t;
  return t;
}

// Every collectable template the loot handlers name.
inline void MakeCollectables(StandInRunModule& module) {
  for (const char* coin : kCoinTemplates) MakeCollectable<SpawnableCoin>(module, coin);
  MakeCollectable<MagnetBounty>(module, "pf_magnet");
  MakeCollectable<DoubleTakeBounty>(module, "pf_doubleTake");
  MakeCollectable<TripleTakeBounty>(module, "pf_tripleTake");
  MakeCollectable<RampageBounty>(module, "pf_rampage");
}

// The same collectables as templates the run module loads by name (bundle "animations").
template <class T>
void RegisterCollectableTemplate(const char* name) {
  engine::Templates::Register(name, [](engine::SceneObject& root) {
    root.AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    auto* circle = root.AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(kCollectableRadius);
    circle->SetIsTrigger(true);
    T* bounty = root.AddComponent<T>();
    bounty->m_Box = circle;
    bounty->m_Movement = Movement::DetectBottom;
  });
}
inline void RegisterCollectableTemplates() {
  for (const char* coin : kCoinTemplates) RegisterCollectableTemplate<SpawnableCoin>(coin);
  RegisterCollectableTemplate<MagnetBounty>("pf_magnet");
  RegisterCollectableTemplate<DoubleTakeBounty>("pf_doubleTake");
  RegisterCollectableTemplate<TripleTakeBounty>("pf_tripleTake");
  RegisterCollectableTemplate<RampageBounty>("pf_rampage");
}

// UI text effects of the effects manager, each with a "text" field (the power-ups' texts).
inline void AddTextEffects(VFXManager* effects, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    engine::SceneObject* text = engine::SceneObject::Create(name, effects->gameObject());
    text->SetActive(false);
    auto* textVfx = text->AddComponent<TextVFX>();
    textVfx->m_Location = SpaceLocation::UI;
    textVfx->m_Texts.Set("text", engine::SceneObject::Create("text", text)->AddComponent<engine::SdfText>());
    effects->m_UIFX.Set(name, text);
  }
}

// The collectables in play, in creation order.
inline std::vector<Bounty*> LiveBounties() {
  std::vector<Bounty*> out;
  for (Bounty* b : engine::Engine::FindObjectsOfType<Bounty>(false))
    if (b->gameObject()->activeInHierarchy()) out.push_back(b);
  return out;
}

inline constexpr int kFormationSize = 5;
inline constexpr float kEnemySpacing = 1.2f;
inline constexpr engine::Vector2 kEnemySize{0.6f, 0.6f};

// The health bars of bundle "shared", pooled UI effects: "Fill" as a child, or under "Overlay",
// or no fill at all. The boss's bar has an entrance tween.
inline void RegisterHealthBars() {
  auto bar = [](engine::SceneObject& root) { root.AddComponent<VFX>()->m_Location = SpaceLocation::UI; };
  engine::Templates::Register("PF_UIOverlay_Enemy", [bar](engine::SceneObject& root) {
    bar(root);
    engine::SceneObject::Create("Fill", &root)->AddComponent<engine::Image>();
  });
  engine::Templates::Register("PF_UIOverlay_Boss", [bar](engine::SceneObject& root) {
    bar(root);
    engine::SceneObject::Create("Fill", &root)->AddComponent<engine::Image>();
    auto* tween = root.AddComponent<engine::TweenAnimation>();
    tween->kind = engine::TweenKind::Scale;
    tween->endValue = {1, 1, 1};
    tween->duration = 0.5f;
    tween->autoPlay = false;
  });
  engine::Templates::Register("PF_UIOverlay_Nested", [bar](engine::SceneObject& root) {
    bar(root);
    engine::SceneObject* overlay = engine::SceneObject::Create("Overlay", &root);
    engine::SceneObject::Create("Fill", overlay)->AddComponent<engine::Image>();
  });
  engine::Templates::Register("PF_UIOverlay_Plain", [bar](engine::SceneObject& root) {
    bar(root);
    engine::SceneObject::Create("Frame", &root)->AddComponent<engine::Image>();
  });
}

// Bundle "shared" of the test bundles, registered and loaded, its health bars built as above.
inline bool LoadSharedBundle() {
  RegisterHealthBars();
  Core::BundleManager::RegisterLocalBundles();
  return Core::BundleManager::LoadBundle("shared");
}

// One enemy of kind T under `parent`: a kinematic trigger box tagged "Attackable", moved by its
// formation, with a health anchor above it and the "top" and "bottom" points.
template <class T = GenericEnemy>
T* MakeEnemy(engine::SceneObject* parent, const std::string& name, engine::Vector3 at) {
  engine::SceneObject* obj = engine::SceneObject::Create(name, parent);
  obj->transform().SetLocalPosition(at);
  obj->SetTag("Attackable");
  obj->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* box = obj->AddComponent<engine::BoxCollider2D>();
  box->SetSize(kEnemySize);
  box->SetIsTrigger(true);
  T* enemy = obj->AddComponent<T>();
  enemy->m_Box = box;
  enemy->m_Movement = Movement::Unmanaged;
  for (auto [point, y] : {std::pair{"UIHealthAnchor", 0.5f}, {"top", 0.3f}, {"bottom", -0.3f}}) {
    engine::SceneObject* p = engine::SceneObject::Create(point, obj);
    p->transform().SetLocalPosition({0, y, 0});
    enemy->m_AttachPoint.Set(point, p);
  }
  return enemy;
}

// The formation template "pf_simple_wave": five enemies in a row, moved in a fixed time.
inline void BuildFormation(engine::SceneObject& root) {
  root.AddComponent<IG_SimpleWave>()->m_Movement = Movement::ConstantTimeY;
  for (int i = 0; i < kFormationSize; ++i)
    MakeEnemy(&root, "Enemy" + std::to_string(i), {(i - 2) * kEnemySpacing, 0, 0});
}
inline engine::SceneObject* MakeFormationTemplate() {
  engine::SceneObject* root = engine::SceneObject::Create("pf_simple_wave");
  root->SetActive(false);
  BuildFormation(*root);
  return root;
}


// Bones of every skin's attacks, each at its own place under the boss.
inline const std::map<std::string, engine::Vector3> kBossBones = {
    {"bone82", {-0.5f, -0.8f, 0}}, {"bone80", {0.5f, -0.8f, 0}}, {"bone1", {0, -1, 0}},
    {"bone46", {-0.6f, -0.7f, 0}}, {"bone44", {0.6f, -0.7f, 0}}, {"bone54", {-0.4f, -0.9f, 0}},
    {"bone52", {0.4f, -0.9f, 0}}};
inline constexpr engine::Vector2 kBossSize{2, 2};

// The boss's bullets: pooled world effects that fly by themselves.
inline void RegisterBossBullets() {
  for (const char* name : {"PF_Enemy_Bullet_1", "PF_Enemy_Bullet_4"})
    engine::Templates::Register(name, [](engine::SceneObject& root) {
      root.AddComponent<BulletBase>()->m_Location = SpaceLocation::World;
      root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
      root.AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    });
}

// "PF_QueenBoss": a skeleton with the attack bones and the three skins of each kind, an animator
// whose "attack1" fires one shot at 0.1 s and "attack2" the two shots of the third attack, each
// ending with its completion event, and the attack handler that relays them.
template <class Boss = QueenBoss>
void BuildBoss(engine::SceneObject& rootObject) {
  engine::SceneObject* root = &rootObject;
  root->SetTag("Attackable");
  root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->SetSize(kBossSize);
  box->SetIsTrigger(true);
  auto data = std::make_shared<engine::SkeletonData>();
  data->name = "queen";
  data->bones.push_back({"root", "", 0, 0});
  for (const auto& [name, at] : kBossBones) data->bones.push_back({name, "root", at.x, at.y});
  data->skins = {"athena_normal", "hearts_normal", "rage_normal", "athena_defeated", "hearts_defeated",
                 "rage_defeated", "plain"};
  auto* skeleton = root->AddComponent<engine::SkeletonAnimation>();
  skeleton->SetSkeletonData(data, "athena_normal");
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "queen";
  controller->parameters = {{"attack1", engine::AnimatorParameterType::Trigger, 0},
                            {"attack2", engine::AnimatorParameterType::Trigger, 0}};
  auto state = [](const char* name, float length, bool loop) {
    engine::AnimatorStateData data;
    data.name = name;
    data.length = length;
    data.loop = loop;
    return data;
  };
  auto event = [](float time, const char* function, int id = 0) {
    engine::AnimationEvent e;
    e.time = time;
    e.functionName = function;
    e.intParameter = id;
    return e;
  };
  auto on = [](const char* to, const char* trigger) {
    engine::AnimatorTransition t;
    t.to = to;
    t.conditions.push_back({trigger, engine::ConditionMode::If, 0});
    return t;
  };
  engine::AnimatorTransition back;
  back.to = "idle";
  back.hasExitTime = true;
  engine::AnimatorStateData idle = state("idle", 1, true);
  idle.transitions = {on("attack1", "attack1"), on("attack2", "attack2")};
  engine::AnimatorStateData one = state("attack1", 0.5f, false);
  one.events = {event(0.1f, "Attack_OneShot"), event(0.4f, "Attack_Finished")};
  one.transitions = {back};
  engine::AnimatorStateData three = state("attack2", 0.5f, false);
  three.events = {event(0.1f, "Attack_ThreeShot", 0), event(0.2f, "Attack_ThreeShot", 1), event(0.4f, "Attack_Finished")};
  three.transitions = {back};
  controller->states = {idle, one, three};
  root->AddComponent<engine::Animator>()->SetController(controller);
  auto* handler = root->AddComponent<AttackHandler>();
  auto* boss = root->AddComponent<Boss>();
  boss->m_Box = box;
  boss->m_Movement = Movement::Unmanaged;
  boss->m_SkeletonMec = skeleton;
  boss->m_AttackHandler = handler;
  engine::SceneObject* anchor = engine::SceneObject::Create("UIHealthAnchor", root);
  anchor->transform().SetLocalPosition({0, 1.2f, 0});
  boss->m_AttachPoint.Set("UIHealthAnchor", anchor);
}
inline engine::SceneObject* MakeBossTemplate() {
  engine::SceneObject* root = engine::SceneObject::Create("PF_QueenBoss");
  root->SetActive(false);
  BuildBoss(*root);
  return root;
}

// "meteor_spawner": a warning line and the meteor it drops.
inline void BuildMeteorWarning(engine::SceneObject& root) {
  auto* comit = root.AddComponent<FallingComit>();
  comit->m_WarningLine = engine::SceneObject::Create("Line", &root);
  engine::SceneObject* meteor = engine::SceneObject::Create("pf_meteor", &root);
  meteor->SetActive(false);
  auto* box = meteor->AddComponent<engine::BoxCollider2D>();
  box->SetSize({0.6f, 0.6f});
  box->SetIsTrigger(true);
  meteor->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  meteor->AddComponent<Meteor>()->m_Collider = box;
  comit->m_MeteorTemplate = meteor;
}

// The formation, boss and meteor warning templates of bundle "shared", for the run module to load
// by name.
inline void RegisterRunTemplates() {
  engine::Templates::Register("pf_simple_wave", BuildFormation);
  engine::Templates::Register("PF_QueenBoss", BuildBoss<QueenBoss>);
  engine::Templates::Register("meteor_spawner", BuildMeteorWarning);
}

}  // namespace Pelleron::testing
