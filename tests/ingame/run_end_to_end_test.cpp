// One run's dangers end to end in one world, through real contacts and the damage queue: bullets
// kill a formation whose loot is thrown and collected, a rampage lets a linked formation die by
// touch, a pause in the middle holds everything, a boss fires from its bones and dies, and a
// meteor kills the player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/game_session.h"
#include "ingame/boss_enemy.h"
#include "ingame/bounty.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/loot_manager.h"
#include "ingame/meteor.h"
#include "ingame/run_fixture.h"
#include "ingame/scene_object_pool.h"
#include "ingame/simple_wave.h"
#include "ingame/weapon_fixtures.h"
#include "platform/physics2d.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

constexpr float kRunEndToEndStep = 0.02f;

// What the run's module does with the hub's kills and collections, over the stand-in's pools.
class TestRun : public testing::StandInRunModule {
 public:
  TestRun(IG_PlayableCharacter* character, std::shared_ptr<PlayerStatCalculator> stats)
      : m_character(character), m_stats(std::move(stats)) {
    GameDirector::OnEnemyKilled.Add([this](GenericEnemy* enemy) {
      LootManager::instance().Drop(enemy->GetEntityType(), enemy->RandomTextPoint(), enemy->transform().position(),
                                   enemy->Bounty(), m_stats.get());
      ++session.kills;
      session.killScore += enemy->Bounty().Points;
      if (dynamic_cast<BossEnemy*>(enemy)) ++session.bossKills;
    });
    GameDirector::GameCollectBounty.Add([this](Bounty* bounty) {
      ++collections;
      bounty->Collect(session, m_character);
      ReturnFromPool(SceneObjectPool::TemplateNameOf(bounty->gameObject()->name()), bounty->gameObject());
    });
    GameDirector::OnSpecialRampage.Add([](bool on, float) { GameDirector::IsRampaging = on; });
    GameDirector::GameFatalAttack.Add([this](DeathReason reason) { deaths.push_back(reason); });
  }

  GameSession session;
  int collections = 0;
  std::vector<DeathReason> deaths;

 private:
  IG_PlayableCharacter* m_character;
  std::shared_ptr<PlayerStatCalculator> m_stats;
};

class RunEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rng::Seed(22);
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    testing::RegisterBossBullets();
    ASSERT_TRUE(testing::LoadSharedBundle());
    testing::SetUpRun(SceneObject::Create("World"));
    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    testing::AddTextEffects(effects, {"small_text", "magnet_powerup", "doubletake_powerup", "rampage_powerup"});
    DamageModule::Instance()->Init();
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate);
    character = asset->Instantiate()->GetComponent<IG_PlayableCharacter>();
    character->transform().SetPosition({0, -5, 0});
    stats = std::make_shared<testing::TunedPlayerStats>();
    stats->Set(StatCalculator::Group::atk_damage, 5);  // one bullet kills a level-0 enemy
    run = std::make_unique<TestRun>(character, stats);
    testing::MakeCollectables(*run);
    run->templates["pf_simple_wave"] = testing::MakeFormationTemplate();
    run->templates["PF_QueenBoss"] = testing::MakeBossTemplate();
    LootManager::instance().Init(run.get());
    bulletTemplate = Core::BundleManager::LoadAsset<engine::Template>("shared", "PF_Bullet_03")->gameObject();
    harness.Step();
  }
  void TearDown() override {
    LootManager::instance().Shutdown();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
  }

  // A bullet of the player's, fired straight up from `at`.
  BulletBase* Fire(Vector3 at) {
    auto* bullet = effects->Allocate<BulletBase>(bulletTemplate, at, SpaceLocation::World);
    bullet->Activate();
    bullet->SetAttacker(character);
    bullet->SetStats(stats);
    bullet->FireSelf(at, {0, 1}, 10);
    return bullet;
  }
  IG_SimpleWave* Formation(float period) {
    auto* wave = run->world.Spawn<IG_SimpleWave>(run->templates["pf_simple_wave"], ScreenSide::OffScreen, UILocation::Top);
    wave->Activate({0, 0, 0, 0, 0}, period);
    return wave;
  }
  // The character walks over every collectable in play, one after the other.
  void CollectEverything() {
    for (int guard = 0; guard < 40 && !testing::LiveBounties().empty(); ++guard) {
      Bounty* next = testing::LiveBounties()[0];
      character->transform().SetPosition(next->transform().position());
      harness.Step(2);
    }
    character->transform().SetPosition({0, -5, 0});
  }
  std::vector<Vector3> Positions() const {
    std::vector<Vector3> out;
    for (GameEntity* e : engine::Engine::FindObjectsOfType<GameEntity>(false)) out.push_back(e->transform().position());
    for (BulletBase* b : engine::Engine::FindObjectsOfType<BulletBase>(false)) out.push_back(b->transform().position());
    for (Obsticle* o : engine::Engine::FindObjectsOfType<Obsticle>(false)) out.push_back(o->transform().position());
    return out;
  }

  et::Harness harness{et::WithTestBundles(WithFrameTime(kRunEndToEndStep))};
  VFXManager* effects = nullptr;
  IG_PlayableCharacter* character = nullptr;
  std::shared_ptr<testing::TunedPlayerStats> stats;
  std::unique_ptr<TestRun> run;
  SceneObject* bulletTemplate = nullptr;
};

TEST_F(RunEndToEndTest, FormationsLootARampageAPauseABossAndAMeteor) {
  std::vector<std::pair<bool, GenericEnemy*>> completions;
  GameDirector::OnWaveComplete.Add([&](bool byPlayer, GenericEnemy* last) { completions.emplace_back(byPlayer, last); });

  // 1. Bullets kill a formation through the damage queue; its loot is thrown and collected.
  IG_SimpleWave* wave = Formation(8);
  harness.Step(10);
  for (const auto& enemy : wave->children()) Fire({enemy->transform().position().x, -3, 0});
  ASSERT_TRUE(harness.RunUntil([&] { return wave->AreChildrenDead(); }, 3));
  EXPECT_EQ(run->session.kills, 5);
  EXPECT_EQ(completions, (std::vector<std::pair<bool, GenericEnemy*>>{{true, wave->LastEnemy()}}));
  // Each enemy threw one coin of 12 and one magnet.
  EXPECT_EQ(testing::LiveBounties().size(), 10u);
  CollectEverything();
  EXPECT_EQ(run->collections, 10);
  EXPECT_EQ(run->session.gold, 60) << "five coins of 12, each paid once";
  EXPECT_EQ(character->attractor(), AttractorType::Basic);

  // 2. A rampage power-up: a linked formation touching the character dies whole, paid once.
  run->CreateObject("pf_rampage")->GetComponent<Bounty>()->Generate(character->transform().position(), 1, nullptr);
  harness.Step(3);
  ASSERT_TRUE(GameDirector::IsRampaging);
  IG_SimpleWave* rampage = Formation(0.65f);
  rampage->LinkHealth();
  ASSERT_TRUE(harness.RunUntil([&] { return rampage->AreChildrenDead(); }, 2));
  EXPECT_EQ(run->session.kills, 10);
  EXPECT_EQ(completions.size(), 2u);
  EXPECT_TRUE(completions.back().first);
  EXPECT_TRUE(character->IsAlive());
  GameDirector::OnSpecialRampage.Raise(false, 0);

  // 3. A pause in the middle of a boss's entrance and a meteor warning: nothing moves.
  CollectEverything();
  const int goldBefore = run->session.gold;
  auto* boss = run->world.Spawn<QueenBoss>(run->templates["PF_QueenBoss"], ScreenSide::OffScreen, UILocation::Top);
  boss->Setup(character);
  boss->SetLevel(0);
  boss->SetSkin("athena_normal");
  boss->SetBaseLoot("goldManyLoot1");
  boss->SetDropLoot("bossLoot");
  bool entered = false;
  boss->EntranceCompleteCB.push_back([&] { entered = true; });
  Fire({0.3f, -3, 0});
  harness.Step(20);
  GameDirector::GamePaused.Raise();
  engine::Physics2D::SetAutoSimulation(false);
  const std::vector<Vector3> before = Positions();
  harness.Step(60);
  EXPECT_EQ(Positions(), before);
  GameDirector::GameResumed.Raise();
  engine::Physics2D::SetAutoSimulation(true);

  // 4. The boss enters, fires from its bones, and dies with its bullets freed.
  ASSERT_TRUE(harness.RunUntil([&] { return entered; }, 10));
  EXPECT_EQ(boss->health(), 120) << "the bullet of the entrance did nothing";
  ASSERT_TRUE(harness.RunUntil([&] { return !boss->cachedBullets().empty(); }, 10));
  BulletBase* shot = boss->cachedBullets()[0].get();
  EXPECT_EQ(shot->attacker(), boss);
  stats->Set(StatCalculator::Group::atk_damage, 100);  // two hits, before its shot arrives
  for (int volley = 0; volley < 10 && boss->IsAlive(); ++volley) {
    Fire({0, -2, 0});
    harness.Step(5);
  }
  EXPECT_FALSE(boss->IsAlive());
  EXPECT_EQ(run->session.bossKills, 1);
  EXPECT_EQ(run->session.kills, 11);
  EXPECT_FALSE(shot->IsAliveAndEnabled()) << "freed at the boss's death";
  EXPECT_TRUE(character->IsAlive());
  // The boss rolls its base table only: coins worth 40 or a little more from "gold_many", no
  // triple shot; each paid once.
  int thrown = 0;
  for (Bounty* b : testing::LiveBounties()) {
    auto* coin = dynamic_cast<SpawnableCoin*>(b);
    ASSERT_NE(coin, nullptr) << "only coins";
    thrown += coin->coins();
  }
  EXPECT_GE(thrown, 40);
  EXPECT_LE(thrown, 40 + 15);
  CollectEverything();
  EXPECT_EQ(run->session.gold - goldBefore, thrown);

  // 5. A meteor warning at the character drops a meteor that kills it.
  auto* warning = run->world.Spawn<FallingComit>(
      [&] {
        SceneObject* t = SceneObject::Create("meteor_spawner");
        t->SetActive(false);
        auto* comit = t->AddComponent<FallingComit>();
        SceneObject* meteor = SceneObject::Create("pf_meteor");
        meteor->SetActive(false);
        auto* box = meteor->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.6f, 0.6f});
        box->SetIsTrigger(true);
        meteor->AddComponent<engine::Rigidbody2D>();
        meteor->AddComponent<Meteor>()->m_Collider = box;
        comit->m_MeteorTemplate = meteor;
        return t;
      }(),
      ScreenSide::OnScreen, UILocation::Top);
  warning->Setup(character->transform().position().x, MeteorDifficulty::VeryHard, character->gameObject());
  ASSERT_TRUE(harness.RunUntil([&] { return !run->deaths.empty(); }, 10));
  EXPECT_EQ(run->deaths, std::vector<DeathReason>{DeathReason::Metallic});
  EXPECT_FALSE(character->IsAlive());
  harness.RunFor(2);
  EXPECT_EQ(run->deaths.size(), 1u) << "one death";
  EXPECT_EQ(run->session.kills, 11) << "nothing paid twice";
}

}  // namespace
}  // namespace Pelleron
