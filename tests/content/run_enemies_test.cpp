// The run's formation, boss and meteors as the packed bundles hold them, in a run of the real
// module on the booted game with its own data: what the run loads is there, a formation crosses
// the world, is shot down and pays, the boss enters, aims its bullets and dies, and a meteor
// warning follows the character and drops a meteor that kills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "app/sfx_manager.h"
#include "content/content.h"
#include "content/run_enemies.h"
#include "content/run_layers.h"
#include "data/game_database.h"
#include "framework/bundle_manager.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "ingame/boss_enemy.h"
#include "ingame/bounty.h"
#include "ingame/damage.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/generic_enemy.h"
#include "ingame/meteor.h"
#include "ingame/module_driver.h"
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
#include "utility/rng.h"

namespace Pelleron {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kEnemiesWorldWidth = 7.2f;
constexpr float kEnemiesWorldHeight = 12.8f;
constexpr Vector3 kEnemiesRunStart{0, -4.5f, 0};

// The game booted to its front end with bundles "shared" and "animations", and what the run's
// controller sets up before its module: the world and its area, the effects manager of bundle
// "shared" and the damage queue.
class RunEnemiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One sequence of draws each run: which kill drops what, where loot flies, what each enemy pays.
    Rng::Seed(29);
    Content::RegisterAll();
    // Into the front end: the tutorial run would pause the world for its tap prompt.
    Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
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
    Rng::SetSource(nullptr);
  }

  std::vector<std::string> ErrorLines() { return h.log().Messages(engine::LogLevel::Error); }

  engine::testing::Harness h;
  IG_WorldHandler world;
  std::unique_ptr<GameModule> module;
  std::vector<std::string> sounds;
};

// A run of the selected character: the module loaded with the character and the formation as
// the run's controller loads it, driven each frame, flown in.
class RunEnemiesInRunTest : public RunEnemiesTest {
 protected:
  void SetUp() override {
    RunEnemiesTest::SetUp();
    if (HasFatalFailure()) return;
    App* app = App::Instance();
    const std::string characterId = app->UserData->player.character.value_or("");
    auto record = app->GameDB->GetCharacterData(characterId);
    ASSERT_NE(record, nullptr) << characterId;
    SceneObject* character = module->GetOrLoadTemplate(record->gamePrefab);
    ASSERT_NE(character, nullptr) << record->gamePrefab;
    SceneObject* formation = module->GetOrLoadTemplate(Content::kFormationTemplate);
    SceneObject* start = SceneObject::Create("Start");
    start->transform().SetPosition(kEnemiesRunStart);
    SceneObject* loading = SceneObject::Create("Loading");
    loading->transform().SetPosition({0, -8, 0});
    module->Load({std::any(characterId), std::any(std::shared_ptr<const CharacterDataModel::Character>(record)),
                  std::any(character), std::any(formation), std::any(start), std::any(loading)});
    ASSERT_EQ(module->LoadError(), "");
    player = module->PlayerCharacter.get();
    SceneObject::Create("Driver")->AddComponent<testing::ModuleDriver>()->module = module.get();

    GameDirector::GameFatalAttack.Add([this](DeathReason reason) { deaths.push_back(reason); });
    GameDirector::OnEnemyKilled.Add([this](GenericEnemy* enemy) { killed.push_back(enemy); });
    GameDirector::OnWaveComplete.Add([this](bool byPlayer, GenericEnemy*) { completions.push_back(byPlayer); });
    GameDirector::GameCollectBounty.Add([this](Bounty*) { ++collected; });
    module->StartGame();
    ASSERT_TRUE(h.RunUntil([&] { return module->IsReady; }, 2));
  }

  void Place(const Vector3& at) { player->transform().SetPosition(at); }
  // A formation from the pool at the top, off screen, as the wave state sends one.
  IG_SimpleWave* SendFormation(const std::vector<int>& levels, float period) {
    auto* wave = module->CreateObject<IG_SimpleWave>(Content::kFormationTemplate, false, UILocation::Top);
    if (wave) wave->Activate(levels, period);
    return wave;
  }
  static float FirstPeriod() {
    const GameplayDataModel& gameplay = *App::Instance()->GameDB->gameplayData;
    return gameplay.waveSet.front().duration();
  }
  template <class T>
  static std::vector<T*> Live() {
    std::vector<T*> out;
    for (T* t : engine::Engine::FindObjectsOfType<T>(false))
      if (t->gameObject()->activeInHierarchy()) out.push_back(t);
    return out;
  }
  static std::vector<BulletBase*> FlyingBullets() {
    std::vector<BulletBase*> out;
    for (BulletBase* b : Live<BulletBase>())
      if (b->IsAliveAndEnabled()) out.push_back(b);
    return out;
  }
  IG_PlayableCharacter* player = nullptr;
  std::vector<DeathReason> deaths;
  std::vector<GenericEnemy*> killed;
  std::vector<bool> completions;
  int collected = 0;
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

// Sent at the top with one enemy per level, a formation is out of sight above the world, shows
// each level's skin, slides down in exactly its period and is out of sight below when it reports
// that it got through; on the way its enemy kills the character it touches.
TEST_F(RunEnemiesInRunTest, AFormationCrossesTheWorldInItsPeriodAndKillsByTouch) {
  const float period = FirstPeriod();
  ASSERT_GT(period, 1);
  Place(kEnemiesRunStart);  // under the middle enemy
  IG_SimpleWave* wave = SendFormation({0, 1, 2, 3, 4}, period);
  ASSERT_NE(wave, nullptr);
  const auto& enemies = wave->children();
  ASSERT_EQ(enemies.size(), 5u);
  for (size_t i = 0; i < enemies.size(); ++i) {
    auto* monkey = dynamic_cast<BronzeMonkey*>(enemies[i].get());
    ASSERT_NE(monkey, nullptr);
    EXPECT_EQ(monkey->currentSkin(), BronzeMonkey::m_skins[i]);
    EXPECT_GE(monkey->m_Box->bounds().min().y, WorldInfo::top - 1e-4f) << "enemy " << i << " starts out of sight";
    EXPECT_TRUE(monkey->IsAlive());
  }
  const float right = enemies.back()->m_Box->bounds().max().x;
  const float left = enemies.front()->m_Box->bounds().min().x;
  EXPECT_LE(right, WorldInfo::right);
  EXPECT_GE(left, WorldInfo::left);

  float elapsed = 0;
  bool seenInMiddle = false;
  while (completions.empty() && elapsed < period + 1) {
    h.Step();
    elapsed += engine::Time::deltaTime();
    if (std::fabs(elapsed - period / 2) < 0.02f) {
      EXPECT_NEAR(wave->transform().position().y, 0, 0.2f) << "half way down at half the period";
      seenInMiddle = true;
    }
  }
  EXPECT_TRUE(seenInMiddle);
  EXPECT_NEAR(elapsed, period, 0.05f);
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_LE(enemies[0]->m_Box->bounds().max().y, WorldInfo::bottom + 1e-4f) << "out of sight below";
  EXPECT_FALSE(wave->gameObject()->activeSelf()) << "back in its pool";
  EXPECT_EQ(deaths, std::vector<DeathReason>{DeathReason::Punch});
  EXPECT_TRUE(killed.empty());
}

// The character's own bullets kill the enemies above it one column after the other; every kill
// pays its score and experience into the run record and throws its loot, and the last one
// completes the formation.
TEST_F(RunEnemiesInRunTest, AFormationShotDownPaysEachKill) {
  player->Firing(true);
  IG_SimpleWave* wave = SendFormation({0, 0, 1, 1, 2}, 3 * FirstPeriod());
  ASSERT_NE(wave, nullptr);
  int expectedScore = 0;
  int expectedExp = 0;
  for (const auto& enemy : wave->children()) {
    expectedScore += enemy->Bounty().Points;
    expectedExp += enemy->Bounty().Exp;
    Place({enemy->transform().position().x, kEnemiesRunStart.y, 0});
    ASSERT_TRUE(h.RunUntil([&] { return !enemy->IsAlive(); }, FirstPeriod())) << enemy->gameObject()->name();
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
  }
  EXPECT_EQ(killed.size(), 5u);
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_TRUE(deaths.empty());
  const GameSession& session = module->Session();
  EXPECT_EQ(session.kills, 5);
  EXPECT_GT(expectedScore, 0);
  EXPECT_EQ(session.killScore, expectedScore);
  EXPECT_EQ(session.killExp, expectedExp);
  // Loot thrown right above the character may already be in its collector.
  EXPECT_GT(Live<Bounty>().size() + static_cast<size_t>(collected), 0u) << "the kills threw their loot";
  int deathSounds = 0;
  for (const std::string& sound : sounds) deathSounds += sound == "death_underwater_hit_4";
  EXPECT_EQ(deathSounds, 5);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

// The boss phase sends the boss from the top: it cannot be hurt on its way down, stops at its
// fighting height with its bar shown, fires from its skin's bones at where the character is, and
// a bullet that arrives kills it. Killed, it frees its bullets still flying, pays as a boss and
// goes back to its pool.
TEST_F(RunEnemiesInRunTest, TheBossEntersAimsItsBulletsAndDies) {
  module->StateMachine().Push("BossFight");
  std::vector<QueenBoss*> bosses = Live<QueenBoss>();
  ASSERT_EQ(bosses.size(), 1u);
  QueenBoss* boss = bosses[0];
  EXPECT_GE(boss->m_Box->bounds().min().y, WorldInfo::top - 1e-4f) << "it starts out of sight";
  EXPECT_TRUE(boss->animatingIn());

  Damage early;
  early.SetTarget(boss).SetDamage(50);
  DamageModule::Instance()->Apply(early);
  h.Step();
  EXPECT_EQ(boss->health(), boss->startingHealth()) << "unhurt during its entrance";

  ASSERT_TRUE(h.RunUntil([&] { return !boss->animatingIn(); }, 10));
  const float fightingHeight = WorldInfo::top - 3.2f * Content::kBossSize.y / 2;
  EXPECT_NEAR(boss->transform().position().y, fightingHeight, 1e-4f);
  EXPECT_LE(boss->m_Box->bounds().max().y, WorldInfo::top) << "it fights in sight";
  EXPECT_TRUE(boss->healthActive());

  const Vector3 aim{1.2f, kEnemiesRunStart.y, 0};
  Place(aim);
  ASSERT_TRUE(h.RunUntil([&] { return !FlyingBullets().empty(); }, 10));
  const std::string bulletName = QueenBoss::BulletTemplates().at(boss->currentSkin());
  for (BulletBase* bullet : FlyingBullets()) {
    EXPECT_EQ(bullet->TemplateName(), bulletName);
    // Its velocity is the whole way to the character times the boss's speed factor.
    const Vector3 from = bullet->transform().position();
    const engine::Vector2 expected{(aim.x - from.x) * boss->GetBulletSpeed(), (aim.y - from.y) * boss->GetBulletSpeed()};
    EXPECT_NEAR(bullet->velocity().x, expected.x, 0.05f);
    EXPECT_NEAR(bullet->velocity().y, expected.y, 0.05f);
    EXPECT_GT(from.y, aim.y + 3) << "fired from the boss's bones";
  }
  ASSERT_TRUE(h.RunUntil([&] { return !deaths.empty(); }, 1.2f / boss->GetBulletSpeed()));
  EXPECT_FALSE(player->IsAlive());

  ASSERT_TRUE(h.RunUntil([&] { return !FlyingBullets().empty(); }, 10)) << "it keeps attacking";
  const size_t flying = FlyingBullets().size();
  sounds.clear();
  Damage fatal;
  fatal.SetTarget(boss).SetDamage(boss->health() / boss->stats()->DamageDebuff + 1);
  DamageModule::Instance()->Apply(fatal);
  h.Step();
  EXPECT_FALSE(boss->IsAlive());
  EXPECT_TRUE(FlyingBullets().empty()) << flying << " bullets were flying";
  EXPECT_EQ(module->Session().bossKills, 1);
  EXPECT_FALSE(Live<Bounty>().empty()) << "the boss's loot is thrown";
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "death_stone_hit_36"), sounds.end());
  h.Step();
  EXPECT_TRUE(Live<QueenBoss>().empty()) << "back in its pool";
}

// Each attack animation of the boss's template raises its attacks and then its end; together they
// fire every attack the boss's skin has a bone for, and nothing it has none for.
TEST_F(RunEnemiesInRunTest, TheBossAnimationsFireEveryAttackOfItsSkinAndEnd) {
  module->StateMachine().Push("BossFight");
  std::vector<QueenBoss*> bosses = Live<QueenBoss>();
  ASSERT_EQ(bosses.size(), 1u);
  QueenBoss* boss = bosses[0];
  AttackHandler* handler = boss->m_AttackHandler.get();
  ASSERT_NE(handler, nullptr);
  using Attack = std::pair<AttackType, int>;
  std::vector<Attack> current;
  std::vector<std::vector<Attack>> attacks;
  auto fire = handler->OnAttack;
  auto finish = handler->OnAttackComplete;
  handler->OnAttack = [&](AttackType type, int id) {
    current.emplace_back(type, id);
    if (fire) fire(type, id);
  };
  handler->OnAttackComplete = [&] {
    attacks.push_back(current);
    current.clear();
    if (finish) finish();
  };
  const std::vector<Attack> major = {{AttackType::One, 0}, {AttackType::Two, 0}, {AttackType::Four, 0}};
  const std::vector<Attack> minor = {{AttackType::Three, 0}, {AttackType::Three, 1}};
  auto seen = [&](const std::vector<Attack>& wanted) {
    return std::find(attacks.begin(), attacks.end(), wanted) != attacks.end();
  };
  Place({0, kEnemiesRunStart.y, 0});
  ASSERT_TRUE(h.RunUntil([&] { return seen(major) && seen(minor); }, 60))
      << attacks.size() << " attacks";
  std::set<Attack> fired;
  for (const std::vector<Attack>& attack : attacks) {
    EXPECT_TRUE(attack == major || attack == minor) << attack.size() << " shots";
    fired.insert(attack.begin(), attack.end());
  }
  std::set<Attack> boned;
  for (const auto& [type, ids] : QueenBoss::AttackBones().at(boss->currentSkin()))
    for (const auto& [id, bone] : ids) boned.insert({type, id});
  EXPECT_EQ(fired, boned);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

// A warning at the top follows the character's x at one unit a second, holds still in its last
// second, then drops a meteor from above the screen at its x; the meteor falls onto the
// character, kills it, and goes back to its pool below the world.
TEST_F(RunEnemiesInRunTest, AMeteorWarningFollowsTheCharacterAndDropsAFatalMeteor) {
  Place({-1, kEnemiesRunStart.y, 0});
  FallingComit* warning = module->Spawner()->Meteor(MeteorDifficulty::Hard);
  ASSERT_NE(warning, nullptr);
  EXPECT_FLOAT_EQ(warning->transform().position().x, -1);
  Place({2, kEnemiesRunStart.y, 0});
  h.RunFor(1);
  EXPECT_NEAR(warning->transform().position().x, 0, 0.05f) << "one unit a second towards the character";
  h.RunFor(warning->TTL() - 2 + 0.05f);
  const float heldAt = warning->transform().position().x;
  EXPECT_FALSE(warning->Following());
  Place({heldAt, kEnemiesRunStart.y, 0});
  ASSERT_TRUE(h.RunUntil([&] { return !Live<Meteor>().empty(); }, 1.1f));
  Meteor* meteor = Live<Meteor>()[0];
  EXPECT_FLOAT_EQ(meteor->transform().position().x, heldAt);
  EXPECT_GE(meteor->transform().position().y - Content::kMeteorSize.y / 2, WorldInfo::top - 1e-4f);
  EXPECT_FALSE(warning->gameObject()->activeSelf()) << "the warning went back to its pool";

  float fall = 0;
  while (deaths.empty() && fall < 3) {
    h.Step();
    fall += engine::Time::deltaTime();
  }
  EXPECT_EQ(deaths, std::vector<DeathReason>{DeathReason::Metallic});
  EXPECT_LT(fall, 2) << "a hard meteor falls the height of the world in under two seconds";
  ASSERT_TRUE(h.RunUntil([&] { return !meteor->gameObject()->activeSelf(); }, 3));
  EXPECT_LE(meteor->transform().position().y, WorldInfo::bottom - Content::kMeteorSize.y - 1.5f);
}

}  // namespace
}  // namespace Pelleron
