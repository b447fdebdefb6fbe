/*
 * Drives a pooled queen boss through its spawn, entrance, attacks, damage and death, frame by
 * frame at a fixed step, and compares what it does with hand-worked numbers. The fixture builds
 * the world, the player and the boss template, and scripts the random draws. Tests make a boss
 * with Boss(), usually wait out the entrance with Enter(), then attack or hit it and read the
 * animator, the flying bullets and the recorded sounds and kills. Script the draws before the call
 * that uses them, or the boss acts on other values.
 */
#include "ingame/boss_enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/run_fixture.h"
#include "ingame/scripted_random.h"
#include "ingame/weapon_fixtures.h"
#include "platform/animator.h"
#include "platform/skeleton.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// Seconds per frame. A boss of speed 1.5 therefore sinks 1.5 x 0.02 = 0.03 units a frame.
constexpr float kStep = 0.02f;

class BossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random = ScriptedRandom::Install();
    testing::RegisterBossBullets();
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    ASSERT_TRUE(testing::LoadSharedBundle());
    testing::SetUpRun(SceneObject::Create("World"));
    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    // The template of the puff shown when a bullet dies with its boss. It is registered under its
    // own name because the kill test recognises the puffs by that name's beginning.
    SceneObject* smoke = SceneObject::Create("death_smoke_bullet", effects->gameObject());
    smoke->SetActive(false);
    smoke->AddComponent<VFX>()->m_Location = SpaceLocation::World;
    effects->m_WorldFX.Set("death_smoke_bullet", smoke);
    // Sounds are recorded instead of played. This callback and the kill listener below hold the
    // fixture's address, so they must not be called once the fixture is gone.
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(file); });
    DamageModule::Instance()->Init();
    GameDirector::OnEnemyKilled.Add([this](GenericEnemy* e) { killed.push_back(e); });
    bossTemplate = testing::MakeBossTemplate();
    player = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate)
                 ->Instantiate()
                 ->GetComponent<IG_PlayableCharacter>();
    // The aim tests depend on this place: from (1, 1) the offset to the player is (0, -6).
    player->transform().SetPosition({1, -5, 0});
  }
  void TearDown() override {
    GameDirector::Reset();
    // The source is shared by the whole process. Null hands the draws back to the generator that
    // Rng::Seed sets, so the script does not reach into the next test.
    Rng::SetSource(nullptr);
  }
  // The boss as the boss phase makes it: spawned above the top, set up, levelled, skinned.
  QueenBoss* Boss(int level = 0, const std::string& skin = "athena_normal") {
    // May hand out a boss returned to the pool earlier in the same test, so a test must not take
    // its lists to be empty.
    auto* boss = world.Spawn<QueenBoss>(bossTemplate, ScreenSide::OffScreen, UILocation::Top);
    boss->Setup(player);
    boss->SetLevel(level);
    boss->SetSkin(skin);
    return boss;
  }
  // Frames until the entrance is over.
  void Enter(QueenBoss* boss) {
    // A fatal assertion leaves just this helper: after a failed entrance the test is marked failed
    // but goes on.
    ASSERT_TRUE(harness.RunUntil([boss] { return !boss->animatingIn(); }, 20));
  }
  // Sends the damage through the damage module, then lets one frame pass so that the result can be
  // read. That frame moves the boss too, so read any starting position after the hit.
  void Hit(GenericEnemy* target, float amount) {
    Damage hit;
    hit.SetTarget(target).SetDamage(amount);
    DamageModule::Instance()->Apply(hit);
    harness.Step();
  }
  // The bullets in flight now. Freed bullets live on as pooled objects, so each one found is also
  // asked whether it is alive and enabled.
  std::vector<BulletBase*> Flying() const {
    std::vector<BulletBase*> out;
    for (BulletBase* b : engine::Engine::FindObjectsOfType<BulletBase>(false))
      if (b->IsAliveAndEnabled()) out.push_back(b);
    return out;
  }

  // Declared first because members are destroyed in reverse order: the harness outlives the world
  // handler and the lists below.
  et::Harness harness{et::WithTestBundles(WithFrameTime(kStep))};
  std::shared_ptr<ScriptedRandom> random;
  // The raw pointers here point into the scene and own nothing; the fixture deletes none of them.
  VFXManager* effects = nullptr;
  IG_WorldHandler world;
  SceneObject* bossTemplate = nullptr;
  IG_PlayableCharacter* player = nullptr;
  std::vector<SFXFile> sounds;
  std::vector<GenericEnemy*> killed;
};

TEST_F(BossTest, SetLevelTakesItsSpeedHealthAndFirstAttackFromTheLevelAndTheRunCount) {
  struct Case {
    int level;
    int sessions;
    float speed;
    float health;
  };
  // The speeds fit 1.65 + 0.25 x level: level 1 gives 1.9 and level 3 gives 2.4. Level 0 in
  // session 1 is the exception with 1.5. The row with 0 sessions shows that the slow start needs a
  // count of exactly 1, and the row {1, 1} that it does not reach level 1.
  const Case cases[] = {
      {0, 1, 1.5f, 120},   // the first boss of the very first run
      {0, 2, 1.65f, 120},  // a later run
      {0, 0, 1.65f, 120},
      {1, 1, 1.9f, 300},
      {3, 5, 2.4f, 300},  // speed from the level as given; health from the table's last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    App::Instance()->UserData->stats.numOfSessions = c.sessions;
    // The draw becomes the time between attacks. The timer starts 0.1 s short of it, at 3.0 - 0.1
    // = 2.9, so that the first attack comes soon after the entrance.
    random->floats = {3.0f};
    QueenBoss* boss = Boss(c.level);
    EXPECT_FLOAT_EQ(boss->Speed(), c.speed);
    EXPECT_EQ(boss->health(), c.health);
    EXPECT_EQ(boss->startingHealth(), c.health);
    EXPECT_EQ(boss->level(), c.level);
    EXPECT_FLOAT_EQ(boss->nextAttackTime(), 3.0f);
    EXPECT_FLOAT_EQ(boss->attackDelayTimer(), 2.9f) << "the first attack 0.1 s after the entrance";
    EXPECT_FLOAT_EQ(boss->fill()->fillAmount(), 1);
    // Reckoned from the level in the stats object. With a stats level of 1 it is (1 + 1.03) x 0.53
    // = 1.0759.
    EXPECT_FLOAT_EQ(boss->GetBulletSpeed(), (1 + boss->stats()->Level() * 1.03f) * 0.53f);
    // The next case can get this same boss back, so SetLevel has to overwrite what this one left.
    world.ReturnFromPool("PF_QueenBoss", boss->gameObject());
  }
}

TEST_F(BossTest, TheEntranceIsUnhurtAndAttacklessThenTellsItsEndOnce) {
  App::Instance()->UserData->stats.numOfSessions = 1;
  random->floats = {2.5f};
  QueenBoss* boss = Boss();
  int told = 0;
  boss->EntranceCompleteCB.push_back([&told] { ++told; });
  harness.Step(2);
  // The resting height: 1.6 boss heights below the top border.
  const float target = WorldInfo::top - 3.2f * testing::kBossSize.y / 2;
  EXPECT_TRUE(boss->animatingIn());
  EXPECT_FALSE(boss->healthActive());
  Hit(boss, 50);
  EXPECT_EQ(boss->health(), 120) << "no damage during the entrance";
  // Read after Hit, whose own frame has already moved the boss; the next step alone is measured.
  const float startY = boss->transform().position().y;
  harness.Step();
  EXPECT_NEAR(startY - boss->transform().position().y, 1.5f * kStep, 1e-4) << "speed 1.5 of the first run";
  Enter(boss);
  EXPECT_FLOAT_EQ(boss->transform().position().y, target) << "lands exactly";
  EXPECT_TRUE(boss->canDamage());
  EXPECT_TRUE(boss->healthActive());
  EXPECT_TRUE(boss->overlay()->GetComponent<engine::TweenAnimation>()->tween()->isPlaying())
      << "the bar's entrance tween plays";
  EXPECT_TRUE(Flying().empty()) << "no attack during the entrance";
  EXPECT_EQ(told, 1);
  // The list is emptied once it has been called, so a boss reused from the pool does not call the
  // listeners of its last fight.
  EXPECT_TRUE(boss->EntranceCompleteCB.empty());
  // Half a second covers the attack at 0.1 s and its shot at 0.2 s.
  harness.RunFor(0.5f);
  EXPECT_EQ(told, 1);
  EXPECT_FLOAT_EQ(boss->transform().position().y, target);
  EXPECT_EQ(Flying().size(), 1u) << "the first attack 0.1 s after the entrance, its shot 0.1 s later";
}

TEST_F(BossTest, TheMajorAttackComesWithChance50AndAMinorOneOtherwise) {
  // Scripted: Chance(50) at rolls 0, 50 and 51, then the minor pick.
  struct Case {
    std::vector<int> draws;
    const char* state;
  };
  // The first draw decides the major attack and succeeds up to and including 50. Above that a
  // second draw picks a minor attack, 0 for attack1 and 1 for attack2. So {51, 0} misses the major
  // attack yet still shows attack1, and {99, 1} shows attack2.
  const Case cases[] = {{{0}, "attack1"}, {{50}, "attack1"}, {{51, 0}, "attack1"}, {{99, 1}, "attack2"}};
  QueenBoss* boss = Boss();
  Enter(boss);
  auto* animator = boss->GetComponent<engine::Animator>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    harness.RunFor(1.0f);  // back to idle
    // Scripted after the wait, so an attack the boss starts by itself in that second cannot use up
    // these draws.
    random->ints.assign(c.draws.begin(), c.draws.end());
    boss->Attack();
    harness.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName(c.state));
  }
}

TEST_F(BossTest, OverManySeededDrawsTheMajorAttackComesThreeTimesInFour) {
  // Real draws in place of the script; the fixed seed makes the count the same on each run.
  Rng::SetSource(nullptr);
  Rng::Seed(22);
  QueenBoss* boss = Boss();
  boss->SetActive(false);  // held: it attacks only when the test says
  auto* animator = boss->GetComponent<engine::Animator>();
  // With 3000 draws the share has a standard deviation of about 0.008, so the tolerance of 0.035
  // is wide enough for another seed too.
  const int draws = 3000;
  int major = 0, minor = 0;
  for (int i = 0; i < draws; ++i) {
    boss->Attack();
    harness.Step();
    major += animator->GetCurrentAnimatorStateInfo().IsName("attack1");
    minor += animator->GetCurrentAnimatorStateInfo().IsName("attack2");
    // Back to idle at once, so the next state seen comes from the next attack and not from this
    // one.
    animator->Play("idle");
  }
  // No attack may end in a third state, or the share below would be taken of the wrong total.
  EXPECT_EQ(major + minor, draws);
  // 51 in 100 major, and half of the other 49 pick it among the minor ones: 75.5 %.
  EXPECT_NEAR(major / static_cast<double>(draws), 0.755, 0.035);
}

TEST_F(BossTest, AttacksFireFromTheSkinsBonesTowardThePlayersPlaceOfTheMoment) {
  struct Case {
    const char* skin;
    const char* bullet;
    std::vector<const char*> bones;  // of the attack fired (attack2: type Three, ids 0 and 1)
  };
  // Bullet and bones are looked up separately: athena_defeated fires Athena's bullet 4 but has no
  // bones to fire from.
  const Case cases[] = {
      {"athena_normal", "PF_Enemy_Bullet_4", {"bone80", "bone82"}},
      {"plain", "PF_Enemy_Bullet_1", {nullptr, nullptr}},  // no bones: the world's origin
      {"athena_defeated", "PF_Enemy_Bullet_4", {nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    sounds.clear();
    QueenBoss* boss = Boss(1, c.skin);
    const size_t cachedBefore = boss->cachedBullets().size();
    Enter(boss);
    EXPECT_EQ(boss->GetBulletTemplate(), c.bullet);
    boss->SetActive(false);  // its own clock held: only the test's attack
    boss->transform().SetPosition({0.5f, 2, 0});
    harness.Step();
    // 99 fails the major chance and 1 picks attack2, the attack that fires two shots.
    random->ints = {99, 1};
    boss->Attack();
    // The shots leave some time after the attack starts, so wait until both are in the air.
    harness.RunUntil([&] { return Flying().size() == 2; }, 1);
    std::vector<BulletBase*> bullets = Flying();
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SFXFile::hit_medium), 2);
    const float speed = (1 + 1 * 1.03f) * 0.53f;
    for (size_t i = 0; i < bullets.size(); ++i) {
      Vector3 start = c.bones[i] ? Vector3(0.5f, 2, 0) + testing::kBossBones.at(c.bones[i]) : Vector3(0, 0, 0);
      // The direction keeps its length. From the origin to the player at (1, -5) it is (1, -5),
      // not a unit vector.
      Vector3 aim = player->transform().position() - start;
      EXPECT_NEAR(bullets[i]->direction().x, aim.x, 1e-4) << i;
      EXPECT_NEAR(bullets[i]->direction().y, aim.y, 1e-4) << i;
      EXPECT_FLOAT_EQ(bullets[i]->speed(), speed);
      EXPECT_EQ(bullets[i]->attacker(), boss);
      EXPECT_EQ(bullets[i]->stats().get(), boss->stats());
    }
    EXPECT_EQ(boss->cachedBullets().size() - cachedBefore, 2u) << "a pooled boss keeps its list until it dies";
    // Freed here so that the next case counts just its own two bullets.
    for (BulletBase* b : bullets) b->Free();
    world.ReturnFromPool("PF_QueenBoss", boss->gameObject());
  }
}

TEST_F(BossTest, WithoutAPlayerBulletsFallStraightDown) {
  QueenBoss* boss = Boss();
  EXPECT_EQ(boss->GetBulletDirection({1, 1, 0}), Vector3(0, -6, 0)) << "the raw offset to the player";
  // The boss was set up with this character and is not told that it is gone; it has to notice that
  // by itself before aiming.
  engine::Engine::DestroyImmediate(player->gameObject());
  EXPECT_EQ(boss->GetBulletDirection({1, 1, 0}), Vector3(0, -1, 0));
  boss->Setup(nullptr);
  EXPECT_EQ(boss->GetBulletDirection({1, 1, 0}), Vector3(0, -1, 0));
}

TEST_F(BossTest, HitsAreScaledByTheDebuffAndTheKillFreesLiveBulletsWithSmoke) {
  QueenBoss* boss = Boss();
  Enter(boss);
  Hit(boss, 10);
  EXPECT_FLOAT_EQ(boss->health(), 114) << "a debuff of 0.4 takes 6 of 10";
  EXPECT_FLOAT_EQ(boss->fill()->fillAmount(), 114.0f / 120);
  Hit(boss, 0);
  EXPECT_FLOAT_EQ(boss->health(), 114);

  // Called directly, without the animation, so each call gives one bullet at once. The two hits
  // above took two frames, 0.04 s, which is before the boss's own first attack at 0.1 s, so no
  // other shot mixes in.
  for (int i = 0; i < 4; ++i) boss->OnAttack(AttackType::One, 0);
  std::vector<BulletBase*> bullets = Flying();
  ASSERT_EQ(bullets.size(), 4u);
  bullets[1]->Free();  // already back in its pool
  sounds.clear();
  // Puffs are counted by name prefix and as a difference, so neither a suffix on an instance's
  // name nor an earlier puff disturbs the result.
  int smokesBefore = 0;
  for (VFX* v : engine::Engine::FindObjectsOfType<VFX>(false)) smokesBefore += v->gameObject()->name().rfind("death_smoke_bullet", 0) == 0;
  // After the debuff 600 of the 1000 remain, far more than the 114 health left.
  Hit(boss, 1000);
  EXPECT_FALSE(boss->IsAlive());
  EXPECT_EQ(killed, std::vector<GenericEnemy*>{boss});
  EXPECT_TRUE(Flying().empty());
  int smokes = 0;
  for (VFX* v : engine::Engine::FindObjectsOfType<VFX>(false)) smokes += v->gameObject()->name().rfind("death_smoke_bullet", 0) == 0;
  EXPECT_EQ(smokes - smokesBefore, 3) << "one puff per bullet still flying";
  EXPECT_TRUE(boss->cachedBullets().empty());
  // The three bullets freed with the boss add no sound of their own.
  EXPECT_EQ(sounds, std::vector<SFXFile>{SFXFile::death_stone_hit_36});
  EXPECT_EQ(boss->GetEntityType(), EntityType::Boss);
}

TEST_F(BossTest, BoneLookupsAreCachedMissesToo) {
  QueenBoss* boss = Boss();
  engine::Bone* bone = boss->GetBone("bone82");
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(boss->GetBone("bone82"), bone);
  EXPECT_EQ(boss->GetBone("no_bone"), nullptr);
  EXPECT_EQ(boss->GetBone("no_bone"), nullptr);
  // Taken after the first misses, so the comparison below sees just what one more lookup adds.
  size_t warnings = harness.log().Count(engine::LogLevel::Warning);
  EXPECT_EQ(boss->GetBonePosition("no_bone"), Vector3(0, 0, 0));
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Warning), warnings) << "a cached miss asks the skeleton no more";
  std::vector<std::string> errors = harness.log().Messages(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u) << "one error line for the missing bone";
  EXPECT_NE(errors[0].find("no_bone"), std::string::npos);
}

TEST_F(BossTest, AnUnknownSkinIsNamedOnceAndFiresTheDefaultBulletFromTheOrigin) {
  QueenBoss* boss = Boss(0, "athena_normal");
  boss->SetSkin("golden_normal");
  boss->SetSkin("golden_normal");
  EXPECT_EQ(boss->currentSkin(), "golden_normal");
  // The boss and its skeleton now disagree on the skin. Bullet and firing place follow the name
  // that was asked for, which is why both fall back to the defaults although Athena is still on
  // show.
  EXPECT_EQ(boss->m_SkeletonMec->skeleton().skinName(), "athena_normal") << "the skeleton keeps what it shows";
  EXPECT_EQ(boss->GetBulletTemplate(), "PF_Enemy_Bullet_1");
  EXPECT_EQ(boss->GetAttackPosition(AttackType::One, 0), Vector3(0, 0, 0));
  std::vector<std::string> errors = harness.log().Messages(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("golden_normal"), std::string::npos);
}

TEST_F(BossTest, APatternOtherThanSimpleNeverAttacks) {
  // Only Simple has a name in the data; any other value is a pattern the boss does not know.
  App::Instance()->GameDB->gameplayData->bossEntity[0].attackPattern = static_cast<AttackPattern>(1);
  // Made after the data is changed, so that its set-up reads the unknown pattern.
  QueenBoss* boss = Boss();
  Enter(boss);
  // Far beyond the 0.1 s after which a Simple boss attacks.
  harness.RunFor(10);
  EXPECT_TRUE(Flying().empty());
  auto* animator = boss->GetComponent<engine::Animator>();
  boss->Attack();
  harness.Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("idle"));
}

}  // namespace
}  // namespace Pelleron
