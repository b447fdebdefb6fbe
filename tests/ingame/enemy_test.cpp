/*
 * Takes enemies in pooled formations through their lives: revived at a level, hit, killed,
 * touching the player or reaching the bottom. Tests spawn a formation, activate it with a level
 * per enemy and step the harness in fixed frames. Hits pass through the damage module's queue and
 * land during a step, while touches come from the colliders as the formation moves. Kills and
 * completions are raised as GameDirector events, which the fixture collects in vectors for the
 * tests to compare. The director and the random source are shared state and are reset after each
 * test.
 */
#include "ingame/generic_enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/run_fixture.h"
#include "ingame/scripted_random.h"
#include "ingame/simple_wave.h"
#include "ingame/weapon_fixtures.h"
#include "platform/animator.h"
#include "platform/skeleton.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"
#include "utility/calculator.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;
using testing::TargetFixture;

// Seconds per frame: one second is 50 frames, and a crossing of 2 seconds advances by a hundredth
// of its path in each.
constexpr float kEnemyStep = 0.02f;

// An enemy whose health bar template the test names.
class NamedBarEnemy : public engine::ComponentBase<NamedBarEnemy, GenericEnemy> {
 public:
  std::string OverlayTemplate() const override { return bar; }
  // The test sets this while the formation's root is still inactive, so the name is in place
  // before the enemy is activated.
  std::string bar = "PF_UIOverlay_Enemy";
};

class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before anything is loaded or spawned, so that draws made during setup are scripted
    // too.
    random = ScriptedRandom::Install();
    // A fatal failure here ends SetUp, and the test body is then skipped while TearDown still
    // runs.
    ASSERT_TRUE(testing::LoadSharedBundle());
    testing::SetUpRun(SceneObject::Create("World"));
    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(file); });
    formationTemplate = testing::MakeFormationTemplate();
    // Without this the module is not ready and would drop the hits the tests queue.
    DamageModule::Instance()->Init();
    // The listeners hold this fixture's address, so they must not be called once it is destroyed.
    GameDirector::OnEnemyKilled.Add([this](GenericEnemy* e) { killed.push_back(e); });
    GameDirector::OnWaveComplete.Add([this](bool byPlayer, GenericEnemy* last) { completions.emplace_back(byPlayer, last); });
  }
  void TearDown() override {
    GameDirector::Reset();
    Rng::SetSource(nullptr);
  }
  // Takes the formation from the world's pool, so a later call can return an object used before;
  // Activate then has to set it up afresh.
  IG_SimpleWave* Formation(std::vector<int> levels = {0, 0, 0, 0, 0}, float period = 2) {
    auto* wave = world.Spawn<IG_SimpleWave>(formationTemplate, ScreenSide::OffScreen, UILocation::Top);
    wave->Activate(levels, period);
    return wave;
  }
  // One queued hit of `amount` on the enemy, applied after the frame's updates.
  void Hit(GenericEnemy* enemy, float amount) {
    Damage hit;
    hit.SetTarget(enemy).SetDamage(amount);
    DamageModule::Instance()->Apply(hit);
    // The step moves everything else on as well: five hits in a row also carry a formation 0.1
    // seconds along its path.
    harness.Step();
  }
  TargetFixture* Player(Vector3 at) {
    SceneObject* p = testing::MakeTarget("Player", at, "Player");
    // A kinematic body is not moved by gravity or contacts, so the player stays where the test
    // puts it.
    p->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    return p->GetComponent<TargetFixture>();
  }

  // Declared first, so it is built before the world handler and destroyed after it.
  et::Harness harness{et::WithTestBundles(WithFrameTime(kEnemyStep))};
  std::shared_ptr<ScriptedRandom> random;
  VFXManager* effects = nullptr;
  IG_WorldHandler world;
  SceneObject* formationTemplate = nullptr;
  std::vector<SFXFile> sounds;
  std::vector<GenericEnemy*> killed;
  // Whether the player completed the formation, and the enemy that ended it; null when the
  // formation got through.
  std::vector<std::pair<bool, GenericEnemy*>> completions;
};

TEST_F(EnemyTest, ReviveTakesItsRowClampedToTheTableWithItsBounty) {
  struct Case {
    int level;
    int wantLevel;
    float health;
    int points;
    int expDraw;  // the scripted draw
    int exp;
  };
  // The table has three rows, so level 9 uses row 2 and level -3 uses row 0. Health follows the
  // row: 2, 4 or 6.
  const Case cases[] = {
      {0, 0, 2, Calculator::BasicScaler(10, 40, 0, 4), 2, 2},  // experience from 1 to 2
      {1, 1, 4, Calculator::BasicScaler(10, 40, 1, 4), 9, 4},  // clamped to 2..4: the top end excluded
      {2, 2, 6, 0, 0, 7},                                      // factor 0: no score; exp 7 to 7
      {9, 2, 6, 0, 0, 7},
      {-3, 0, 2, Calculator::BasicScaler(10, 40, 0, 4), 1, 1},
  };
  IG_SimpleWave* wave = Formation();
  GenericEnemy* enemy = wave->children()[0].get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    random->ints = {c.expDraw};
    random->intRequests.clear();
    // The enemy is still alive from the case before, so Revive has to set every value anew and
    // cannot count on a death having cleared it.
    enemy->Revive(c.level);
    EXPECT_EQ(enemy->level(), c.wantLevel);
    EXPECT_EQ(enemy->health(), c.health);
    EXPECT_EQ(enemy->startingHealth(), c.health);
    EXPECT_EQ(enemy->Bounty().Points, c.points);
    EXPECT_EQ(enemy->Bounty().Exp, c.exp);
    EXPECT_FALSE(enemy->healthActive());
    EXPECT_FALSE(enemy->overlay()->activeSelf());
    EXPECT_TRUE(enemy->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(enemy->fill()->fillAmount(), 1);
  }
  // The table above takes its expected points from this same helper, so a plain number is needed
  // to catch an error in the helper itself.
  EXPECT_EQ(Calculator::BasicScaler(10, 40, 0, 4), 50);
  EXPECT_EQ(enemy->Bounty().BaseLoot, *App::Instance()->GameDB->gameplayData->loot.Find("goldLoot1"));
  EXPECT_EQ(enemy->Bounty().DropLoot, *App::Instance()->GameDB->gameplayData->loot.Find("skillsLoot1"));
}

TEST_F(EnemyTest, TheBarShowsFromTheFirstRealHitAndTheSecondKills) {
  IG_SimpleWave* wave = Formation();
  GenericEnemy* enemy = wave->children()[1].get();
  // A level 0 enemy has 2 health, which the amounts below are chosen against.
  Hit(enemy, 0);
  EXPECT_FALSE(enemy->healthActive()) << "a hit of nothing leaves the bar hidden";
  EXPECT_FALSE(enemy->GetAttachPoint("UIHealthAnchor")->activeSelf());
  Hit(enemy, 1.5f);
  EXPECT_TRUE(enemy->healthActive());
  EXPECT_TRUE(enemy->overlay()->activeSelf());
  EXPECT_TRUE(enemy->GetAttachPoint("UIHealthAnchor")->activeSelf());
  // 1.5 of 2 health is gone, and 0.5 / 2 = 0.25.
  EXPECT_FLOAT_EQ(enemy->fill()->fillAmount(), 0.25f);
  EXPECT_EQ(enemy->overlay()->transform().position(), enemy->GetAttachPoint("UIHealthAnchor")->transform().position());
  // Read before the killing hit, whose step also moves the formation; the tolerance of 0.2 below
  // leaves room for that.
  const Vector3 diedAt = enemy->transform().position();
  Hit(enemy, 1.5f);
  EXPECT_FALSE(enemy->IsAlive());
  // The hit takes 1.5 from the 0.5 that is left, and the fill still stops at 0.
  EXPECT_FLOAT_EQ(enemy->fill()->fillAmount(), 0);
  int smokes = 0;
  // rfind with position 0 tests for a prefix, so anything added to the end of a spawned effect's
  // name does not matter.
  for (VFX* fx : engine::Engine::FindObjectsOfType<VFX>(false))
    if (fx->gameObject()->name().rfind("death_smoke", 0) == 0) {
      ++smokes;
      EXPECT_NEAR(fx->transform().position().y, diedAt.y, 0.2f) << "where it died";
    }
  EXPECT_EQ(smokes, 1) << "its death effect";
  EXPECT_EQ(killed, std::vector<GenericEnemy*>{enemy});
  EXPECT_FALSE(enemy->gameObject()->activeSelf());
  EXPECT_FALSE(enemy->overlay()->activeSelf());
  Hit(enemy, 5);
  EXPECT_EQ(killed.size(), 1u) << "a dead enemy takes no more hits";
  EXPECT_TRUE(completions.empty()) << "four are still alive";
}

TEST_F(EnemyTest, TouchingThePlayerQueuesOneFatalPunchAndTheEnemyCannotHitAgainUntilRevived) {
  IG_SimpleWave* wave = Formation();
  GenericEnemy* enemy = wave->children()[2].get();  // at x = 0
  TargetFixture* player = Player({0, 3, 0});
  wave->transform().SetPosition({0, 3, 0});
  // Stops the formation component alone: the enemy objects stay active and can still touch the
  // player.
  wave->SetActive(false);  // held where it is
  harness.Step(2);
  ASSERT_EQ(player->hits.size(), 1u);
  const Damage& hit = player->hits[0];
  EXPECT_TRUE(hit.Fatal);
  EXPECT_EQ(hit.Reason, DeathReason::Punch);
  EXPECT_EQ(hit.m_Damage, 1.0f);
  EXPECT_EQ(hit.m_ScoreMultiplier, 0.0f);
  EXPECT_EQ(hit.Attacker(), enemy);
  EXPECT_FALSE(enemy->m_Box->enabled()) << "its own collider is off";

  // Leaving and coming back would count as a new touch, so the collider that was switched off is
  // what prevents a second hit.
  player->gameObject()->transform().SetPosition({0, -3, 0});
  harness.Step(2);
  player->gameObject()->transform().SetPosition({0, 3, 0});
  harness.Step(2);
  EXPECT_EQ(player->hits.size(), 1u);

  // The player is still in the same place, so switching the collider back on is enough for a new
  // touch. Outside a rampage the touch does not kill the enemy, which is why killed stays empty.
  enemy->Revive(0);
  EXPECT_TRUE(enemy->m_Box->enabled());
  harness.Step(2);
  EXPECT_EQ(player->hits.size(), 2u) << "revived, it can hit again";
  EXPECT_TRUE(killed.empty());
}

TEST_F(EnemyTest, InARampageATouchKillsTheEnemyAndPaysItOnce) {
  IG_SimpleWave* wave = Formation();
  GenericEnemy* enemy = wave->children()[2].get();
  SceneObject* player = Player({0, 3, 0})->gameObject();
  // A second attackable collider of the player's: the enemy is dead after the first touch.
  SceneObject* collector = testing::MakeTarget("Shield", {0, 3, 0}, "Player");
  // The flag reverses the touch: the enemy dies and the player takes nothing. It is set before the
  // formation is moved onto the player, so the first touch already sees it.
  GameDirector::IsRampaging = true;
  wave->transform().SetPosition({0, 3, 0});
  harness.Step(3);
  EXPECT_EQ(killed, std::vector<GenericEnemy*>{enemy});
  EXPECT_TRUE(player->GetComponent<TargetFixture>()->hits.empty());
  EXPECT_TRUE(collector->GetComponent<TargetFixture>()->hits.empty());
  EXPECT_FALSE(enemy->IsAlive());
}

TEST_F(EnemyTest, EnemiesOfOneFormationOrTwoNeverHitEachOther) {
  IG_SimpleWave* a = Formation();
  IG_SimpleWave* b = Formation();
  // Both formations stand on one spot, so each enemy overlaps its counterpart in the other.
  a->transform().SetPosition({0, 2, 0});
  b->transform().SetPosition({0, 2, 0});
  harness.Step(3);
  // Tried again in a rampage, where a touch that counted would kill. Outside one it would show as
  // a collider switched off, so both signs are checked below.
  GameDirector::IsRampaging = true;
  a->transform().SetPosition({0.1f, 2, 0});
  harness.Step(3);
  for (IG_SimpleWave* wave : {a, b})
    for (const auto& enemy : wave->children()) {
      EXPECT_TRUE(enemy->IsAlive());
      EXPECT_TRUE(enemy->m_Box->enabled());
    }
  EXPECT_TRUE(killed.empty());
}

TEST_F(EnemyTest, APlainFormationCompletesOnceWhenItsLastEnemyDiesAndNotAgainAtTheBottom) {
  IG_SimpleWave* wave = Formation();
  // Each hit of 10 is far above the 2 health of level 0, so one is enough per enemy.
  for (const auto& enemy : wave->children()) Hit(enemy.get(), 10);
  EXPECT_EQ(killed.size(), 5u);
  ASSERT_EQ(completions.size(), 1u);
  // The event names the enemy killed last, which is the fifth because the loop goes in order.
  EXPECT_EQ(completions[0], std::make_pair(true, wave->children()[4].get()));
  EXPECT_EQ(wave->LastEnemy(), wave->children()[4].get());
  // Longer than the crossing of 2 seconds, so the formation would have reached the bottom if it
  // were still under way.
  harness.RunFor(2.5f);
  EXPECT_EQ(completions.size(), 1u) << "no false completion at the bottom";
  EXPECT_FALSE(wave->gameObject()->activeSelf());
  // Spawn gives back an object that was returned to the pool, so getting the same one proves the
  // return.
  EXPECT_EQ(world.Spawn(formationTemplate), wave->gameObject()) << "back in its world pool";
}

TEST_F(EnemyTest, AFormationWithEnemiesLeftReportsThatItGotThroughAtTheBottom) {
  IG_SimpleWave* wave = Formation();
  // With one enemy dead and four alive, the formation has not been completed by the player.
  Hit(wave->children()[0].get(), 10);
  harness.RunFor(2.5f);
  EXPECT_EQ(completions, (std::vector<std::pair<bool, GenericEnemy*>>{{false, nullptr}}));
  // Used again, a formation completed by kills last time reports as new.
  IG_SimpleWave* again = Formation();
  // It is the same object, so Activate has to bring the killed enemy back and clear the report
  // already made.
  ASSERT_EQ(again, wave);
  for (const auto& enemy : again->children()) EXPECT_TRUE(enemy->IsAlive());
  harness.RunFor(2.5f);
  EXPECT_EQ(completions.size(), 2u);
}

TEST_F(EnemyTest, ALinkedFormationDiesWithItsFirstKill) {
  IG_SimpleWave* wave = Formation();
  wave->LinkHealth();
  // Hits the fourth enemy, so the order of the kills and the enemy named in the completion can be
  // told from plain child order: the one hit comes first and is the one reported.
  Hit(wave->children()[3].get(), 10);
  EXPECT_EQ(killed.size(), 5u) << "one kill event per enemy";
  EXPECT_EQ(killed[0], wave->children()[3].get());
  EXPECT_EQ(completions, (std::vector<std::pair<bool, GenericEnemy*>>{{true, wave->children()[3].get()}}));
  for (const auto& enemy : wave->children()) {
    EXPECT_FALSE(enemy->IsAlive());
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
  }
  // A link kept from an earlier use would make the whole formation die at its first kill.
  EXPECT_FALSE(Formation()->linked()) << "activation unlinks";
}

TEST_F(EnemyTest, AFormationCrossesToTheCommonBottomLineInItsPeriodOverPhysicsSteps) {
  IG_SimpleWave* wave = Formation({0, 1, 2, 0, 1}, 2);
  const float startY = wave->transform().position().y;
  // Half an enemy's height below the screen edge, so the enemy is fully out of view when the line
  // is reached.
  const float bottomY = WorldInfo::bottom - testing::kEnemySize.y / 2;
  EXPECT_FLOAT_EQ(wave->CommonBottomOS.y, bottomY) << "the first enemy's bottom off-screen line";
  EXPECT_FLOAT_EQ(startY, WorldInfo::top) << "placed at the top; a formation has no size of its own";
  harness.RunFor(1.0f);
  // Half the period covers half the path. One frame covers a hundredth of it, so the tolerance of
  // two hundredths allows for two frames.
  EXPECT_NEAR(wave->transform().position().y, (startY + bottomY) / 2, (startY - bottomY) * kEnemyStep);
  EXPECT_TRUE(completions.empty());
  // Two frames more than the period, as the end may fall just after a whole number of steps.
  harness.RunFor(1.0f + 2 * kEnemyStep);
  EXPECT_EQ(completions.size(), 1u) << "reached in the period";
  std::vector<float> health;
  for (const auto& enemy : wave->children()) health.push_back(enemy->startingHealth());
  // The levels 0, 1, 2, 0, 1 read from the health rows 2, 4 and 6.
  EXPECT_EQ(health, (std::vector<float>{2, 4, 6, 2, 4}));
}

TEST_F(EnemyTest, PausedEnemiesStandStillAndBronzeMonkeysHoldTheirAnimation) {
  SceneObject* root = SceneObject::Create("monkeys");
  // Kept inactive while it is put together, so that it serves as a template and does not run by
  // itself.
  root->SetActive(false);
  root->AddComponent<IG_SimpleWave>()->m_Movement = Movement::ConstantTimeY;
  auto data = std::make_shared<engine::SkeletonData>();
  data->name = "monkey";
  for (const char* skin : BronzeMonkey::m_skins) data->skins.push_back(skin);
  for (int i = 0; i < testing::kFormationSize; ++i) {
    // Spaced 1.2 apart around x = 0, from -2.4 to 2.4.
    auto* monkey = testing::MakeEnemy<BronzeMonkey>(root, "Monkey" + std::to_string(i), {(i - 2) * 1.2f, 0, 0});
    auto* skeleton = monkey->gameObject()->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonData(data, "spunk_1");
    monkey->m_SkeletonMec = skeleton;
    monkey->m_Animator = monkey->gameObject()->AddComponent<engine::Animator>();
  }
  auto* wave = world.Spawn<IG_SimpleWave>(root, ScreenSide::OffScreen, UILocation::Top);
  // Levels past the three rows of the table are its last row's.
  wave->Activate({0, 1, 2, 3, 14}, 2);
  std::vector<std::string> skins;
  for (const auto& enemy : wave->children()) {
    auto* monkey = dynamic_cast<BronzeMonkey*>(enemy.get());
    skins.push_back(monkey->m_SkeletonMec->skeleton().skinName());
    EXPECT_EQ(skins.back(), monkey->currentSkin());
  }
  EXPECT_EQ(skins, (std::vector<std::string>{"spunk_1", "bignose_1", "baby_1", "baby_1", "baby_1"}));
  auto* monkey = dynamic_cast<BronzeMonkey*>(wave->children()[1].get());
  // The order matters: 14 first shows para_3, so the numbers out of range after it can be seen to
  // change nothing. 5 comes last to show that a valid number still works, and leaves spunk_2 for
  // the checks below.
  const std::pair<int, const char*> setSkins[] = {{14, "para_3"}, {15, "para_3"}, {99, "para_3"}, {-1, "para_3"}, {5, "spunk_2"}};
  for (auto [skin, shown] : setSkins) {
    monkey->SetSkin(skin);
    EXPECT_EQ(monkey->m_SkeletonMec->skeleton().skinName(), shown) << skin << ": 15 and above keep the skin shown";
  }
  // A skeleton without one of the skins: named once, the skin shown stays.
  data->skins.erase(std::find(data->skins.begin(), data->skins.end(), std::string("hama_2")));
  // Shows that the numbers out of range above logged nothing, so the single error counted below
  // comes from the lost skin.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
  monkey->SetSkin(8);
  monkey->SetSkin(8);
  EXPECT_EQ(monkey->currentSkin(), "spunk_2");
  EXPECT_EQ(monkey->m_SkeletonMec->skeleton().skinName(), "spunk_2");
  ASSERT_EQ(harness.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_NE(harness.log().Messages(engine::LogLevel::Error)[0].find("hama_2"), std::string::npos);

  // A speed other than 1 shows that resuming restores the speed from before the pause instead of a
  // fixed value.
  monkey->m_Animator->SetSpeed(0.75f);
  harness.Step(10);
  float y = wave->transform().position().y;
  GameDirector::GamePaused.Raise();
  EXPECT_EQ(monkey->m_Animator->speed(), 0);
  harness.Step(20);
  EXPECT_EQ(wave->transform().position().y, y);
  GameDirector::GameResumed.Raise();
  EXPECT_EQ(monkey->m_Animator->speed(), 0.75f);
  harness.Step();
  EXPECT_LT(wave->transform().position().y, y);

  // Level 1 gives 4 health, so a hit of 10 kills, and the death sound is the only one recorded in
  // the whole test.
  Hit(monkey, 10);
  EXPECT_EQ(sounds, std::vector<SFXFile>{SFXFile::death_underwater_hit_4});
}

TEST_F(EnemyTest, BadBarsTablesAndLevelsSayItOnceAndTheRunGoesOn) {
  struct Case {
    const char* bar;
    bool fill;
    size_t errors;
    const char* named;
  };
  const Case cases[] = {
      {"PF_UIOverlay_Nested", true, 0, ""},
      {"PF_UIOverlay_Plain", false, 1, "PF_UIOverlay_Plain"},
      {"PF_UIOverlay_Missing", false, 1, "PF_UIOverlay_Missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    // Errors pile up in the log across the cases, so each case counts from where it starts.
    size_t before = harness.log().Count(engine::LogLevel::Error);
    // Two enemies use the same bar, yet a bad one is reported once, not once per enemy.
    for (int i = 0; i < 2; ++i) {
      SceneObject* root = SceneObject::Create(std::string("wave_") + c.bar);
      root->SetActive(false);
      root->AddComponent<IG_SimpleWave>()->m_Movement = Movement::ConstantTimeY;
      testing::MakeEnemy<NamedBarEnemy>(root, "Enemy", {0, 0, 0})->bar = c.bar;
      root->SetActive(true);
      auto* wave = root->GetComponent<IG_SimpleWave>();
      wave->Activate({0}, 2);
      GenericEnemy* enemy = wave->children()[0].get();
      EXPECT_EQ(enemy->fill() != nullptr, c.fill);
      Hit(enemy, 1);
      // 2 health less 1: an enemy without a fill image still takes its damage.
      EXPECT_EQ(enemy->health(), 1.0f) << "hit as any other";
    }
    std::vector<std::string> errors = harness.log().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size() - before, c.errors);
    if (c.errors) {
      EXPECT_NE(errors.back().find(c.named), std::string::npos) << errors.back();
    }
  }

  // Two levels for five enemies: the first two are revived, the others stay inactive, and the
  // error names the formation.
  IG_SimpleWave* wave = Formation({1, 1});
  EXPECT_TRUE(wave->children()[1]->IsAlive());
  EXPECT_FALSE(wave->children()[2]->gameObject()->activeSelf()) << "no level: it stays out";
  EXPECT_NE(harness.log().Messages(engine::LogLevel::Error).back().find("pf_simple_wave"), std::string::npos);
  GenericEnemy* enemy = wave->children()[0].get();
  // Counted afresh because of the errors above. Base and drop loot ask for the same unknown name,
  // and the two requests log one error together.
  size_t before = harness.log().Count(engine::LogLevel::Error);
  enemy->SetBaseLoot("noSuchLoot");
  enemy->SetDropLoot("noSuchLoot");
  EXPECT_EQ(enemy->Bounty().BaseLoot, nullptr);
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error) - before, 1u);
}

}  // namespace
}  // namespace Pelleron
