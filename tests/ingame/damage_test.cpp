/*
 * Checks how a hit is built, rolled for a critical and delivered. The plain tests call Process on
 * a Damage record with scripted rolls. The fixture tests hand hits to DamageModule::Apply, which
 * queues them, and then step the harness, which drains the queue into the targets' OnAttacked. The
 * dummies write what they receive into one shared log, whose order and content the tests compare.
 * Init has to come before Apply, because a module that is not ready drops its hits. The random
 * source is global, so tests that replace it set it back to null.
 */
#include "ingame/damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/testing/harness.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// Hands out the rolls it is given, in order (the last one again once they run out).
class ScriptedRolls : public RandomSource {
 public:
  // Needs at least one roll: Range takes size() - 1 as the last index, which wraps around for an
  // empty list.
  explicit ScriptedRolls(std::vector<int> rolls) : m_rolls(std::move(rolls)) {}
  // Notes the range asked for but does not fit the roll into it, so a scripted 60 comes back as 60
  // whatever the bounds.
  int Range(int min, int maxExclusive) override {
    asked.push_back({min, maxExclusive});
    int roll = m_rolls[std::min(m_next, m_rolls.size() - 1)];
    ++m_next;
    return roll;
  }
  // Float rolls are not scripted: they give the low end, use up no int roll and are not noted in
  // asked.
  float Range(float min, float) override { return min; }
  std::vector<std::pair<int, int>> asked;

 private:
  std::vector<int> m_rolls;
  size_t m_next = 0;
};

// Holds copies of a hit's values and the target's name, so an entry can still be read after the
// hit and the object are gone.
struct Received {
  std::string who;
  float damage = 0;
  bool critical = false;
  float splashRadius = 0;
};

// Something that can be hit: answers with a set result and notes every hit in a shared log.
class Dummy : public engine::ComponentBase<Dummy>, public IAttackable {
 public:
  bool IsAlive() const override { return alive; }
  SceneObject* targetObject() const override { return gameObject(); }
  // The entry is logged before the reaction runs, so a hit that the reaction causes comes later in
  // the log. With no log or no reaction set, that step is skipped.
  void OnAttacked(const Damage& damage, DamageResult& result) override {
    if (log) log->push_back({name(), damage.CalculatedDamage, damage.IsCritical, damage.SplashRadius()});
    result = answer;
    if (reaction) reaction(damage);
  }
  // Being hit does not change this, so one dummy can take hundreds of hits.
  bool alive = true;
  DamageResult answer = DamageResult::Damaged;
  std::vector<Received>* log = nullptr;
  std::function<void(const Damage&)> reaction;
};

class DamageModuleTest : public ::testing::Test {
 protected:
  // Leaves Init to the tests, so that one of them can start from a module that is not ready.
  void SetUp() override { module = DamageModule::Instance(); }
  // Runs even when a failed ASSERT has ended the test early, so a scripted source does not reach
  // the next test.
  void TearDown() override { Rng::SetSource(nullptr); }

  Dummy* MakeDummy(const std::string& name, Vector3 at = {}, float radius = 0.25f) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(at);
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    Dummy* d = o->AddComponent<Dummy>();
    d->log = &log;
    return d;
  }
  // Sets target, attacker and amount and leaves the rest at the record's defaults; tests add crit
  // chance or splash to the returned copy.
  static Damage Hit(IAttackable* target, float amount, IAttackable* attacker = nullptr) {
    Damage dmg;
    dmg.SetTarget(target).SetAttacker(attacker).SetDamage(amount);
    return dmg;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Received& r : log) out.push_back(r.who);
    return out;
  }

  et::Harness harness;
  DamageModule* module = nullptr;
  std::vector<Received> log;
};

TEST(DamageRecord, DefaultsAndSetters) {
  Damage dmg;
  EXPECT_EQ(dmg.CalculatedDamage, 0);
  EXPECT_FALSE(dmg.IsCritical);
  EXPECT_FALSE(dmg.Fatal);
  EXPECT_EQ(dmg.Reason, DeathReason::Punch);
  EXPECT_EQ(dmg.Target(), nullptr);
  EXPECT_EQ(dmg.Attacker(), nullptr);
  EXPECT_EQ(dmg.m_ScoreMultiplier, 1);
  EXPECT_FLOAT_EQ(dmg.m_CritDamage, 0.1f);
  EXPECT_EQ(dmg.SplashTargets(), 1.0f);

  // SetFatal changes the flag and the reason together; before it, the reason already reads Punch
  // although the hit is not fatal.
  dmg.SetSplash(1.5f, 4).SetFatal(DeathReason::Water).SetCritChance(0.3f).SetCritDmg(0.5f);
  EXPECT_EQ(dmg.SplashRadius(), 1.5f);
  EXPECT_EQ(dmg.SplashDamage(), 4);
  EXPECT_TRUE(dmg.Fatal);
  EXPECT_EQ(dmg.Reason, DeathReason::Water);
  EXPECT_FLOAT_EQ(dmg.m_CritChance, 0.3f);
  EXPECT_FLOAT_EQ(dmg.m_CritDamage, 0.5f);
}

TEST(DamageRecord, OnlyAttackableAndPlayerTagsTakeHits) {
  EXPECT_TRUE(IsAttackableTag("Attackable"));
  EXPECT_TRUE(IsAttackableTag("Player"));
  EXPECT_FALSE(IsAttackableTag("Scene"));
  EXPECT_FALSE(IsAttackableTag("attackable"));
  EXPECT_FALSE(IsAttackableTag(""));
}

// How many of the 100 rolls 0..99 crit at each chance: a roll of 0 never does.
TEST(DamageCritRoll, CritsOnRollsOneToBelowTheWholePercent) {
  struct Case {
    const char* name;
    float chance;
    int crits;
  };
  // A roll crits when it is above 0 and below the chance times 100: 0.25 gives 25, so rolls 1 to
  // 24 crit, 24 in all. No roll exceeds 99, so 1.0 and 3.0 both give 99. The product has to be
  // taken in float: in double, 0.29 * 100 falls just short of 29, and cut to 28 it would give 27
  // crits.
  const Case cases[] = {
      {"no chance", 0.0f, 0},
      {"one percent needs roll 0, which never crits", 0.01f, 0},
      {"two percent", 0.02f, 1},
      {"a quarter", 0.25f, 24},
      {"0.29 stays 29 in float", 0.29f, 28},
      {"0.57 stays 57 in float", 0.57f, 56},
      {"half", 0.5f, 49},
      {"certain", 1.0f, 99},
      {"beyond certain", 3.0f, 99},
      {"negative", -0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> rolls;
    for (int r = 0; r < 100; ++r) rolls.push_back(r);
    // A new source for each case starts again at roll 0, so roll r in the loop below meets the
    // r-th Process call.
    auto source = std::make_shared<ScriptedRolls>(rolls);
    Rng::SetSource(source);
    int crits = 0;
    for (int r = 0; r < 100; ++r) {
      Damage dmg;
      dmg.SetDamage(10).SetCritChance(c.chance);
      dmg.Process();
      if (dmg.IsCritical) {
        ++crits;
        // The default crit damage of 0.1 adds a tenth: 10 * (1 + 0.1) = 11. Without a crit the
        // amount passes through unchanged and can be compared exactly.
        EXPECT_FLOAT_EQ(dmg.CalculatedDamage, 11.0f) << "roll " << r;
      } else {
        EXPECT_EQ(dmg.CalculatedDamage, 10.0f) << "roll " << r;
      }
    }
    EXPECT_EQ(crits, c.crits);
    // Holds for the zero and negative chances too: a roll is drawn even where no crit is possible.
    ASSERT_FALSE(source->asked.empty());
    EXPECT_EQ(source->asked.front(), (std::pair<int, int>{0, 100}));  // 0 to 99
  }
  // A plain TEST has no fixture whose TearDown would clear the global source.
  Rng::SetSource(nullptr);
}

TEST(DamageCritRoll, CritDamageScalesACriticalHitAndAnotherRollClearsIt) {
  Rng::SetSource(std::make_shared<ScriptedRolls>(std::vector<int>{5, 60}));
  // One record is processed twice. Roll 5 lies within 1 to 49, so 20 * (1 + 0.5) = 30. The second
  // call starts again from the 20 that was set, not from the 30 it reached before.
  Damage dmg;
  dmg.SetDamage(20).SetCritChance(0.5f).SetCritDmg(0.5f);
  dmg.Process();
  EXPECT_TRUE(dmg.IsCritical);
  EXPECT_FLOAT_EQ(dmg.CalculatedDamage, 30);
  dmg.Process();  // roll 60 is above the threshold
  EXPECT_FALSE(dmg.IsCritical);
  EXPECT_FLOAT_EQ(dmg.CalculatedDamage, 20);
  Rng::SetSource(nullptr);
}

TEST_F(DamageModuleTest, HitsAreAppliedAfterTheFrameInTheOrderTheyCame) {
  module->Init();
  Dummy* a = MakeDummy("a");
  Dummy* b = MakeDummy("b");
  Dummy* c = MakeDummy("c");
  // The order differs from the order of creation and b comes twice, so sorting by object or
  // merging the hits on one target would show in the log.
  module->Apply(Hit(b, 1));
  module->Apply(Hit(a, 2));
  module->Apply(Hit(c, 3));
  module->Apply(Hit(b, 4));
  EXPECT_TRUE(log.empty());  // queued, not applied
  EXPECT_EQ(module->queued(), 4u);
  harness.Step();
  ASSERT_EQ(Names(), (std::vector<std::string>{"b", "a", "c", "b"}));
  EXPECT_EQ(log[0].damage, 1);
  EXPECT_EQ(log[3].damage, 4);
  EXPECT_EQ(module->queued(), 0u);
}

TEST_F(DamageModuleTest, TheModuleOutlivesASceneChangeAndStillDrains) {
  engine::Scenes::Register("next", [](engine::Scene&) {});
  module->Init();
  Dummy* before = MakeDummy("before");
  module->Apply(Hit(before, 1));
  // The queued hit outlives the scene but its target does not, so the drain has to log and drop it
  // instead of calling the destroyed dummy. The module itself needs no second Init.
  ASSERT_TRUE(engine::SceneManager::LoadScene("next"));
  harness.Step();
  EXPECT_EQ(DamageModule::Instance(), module);
  EXPECT_TRUE(module->ready());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "No target found")) << "its target went with the scene";
  module->Apply(Hit(MakeDummy("after"), 2));
  harness.Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"after"}));
}

TEST_F(DamageModuleTest, AHitQueuedInsideOnAttackedIsAppliedInTheSameDrain) {
  module->Init();
  Dummy* first = MakeDummy("first");
  Dummy* second = MakeDummy("second");
  Dummy* third = MakeDummy("third");
  // The new hit joins the end of the queue, behind third, and the drain goes on until the queue is
  // empty instead of stopping at the two hits it started with.
  first->reaction = [&](const Damage&) { module->Apply(Hit(second, 7, first)); };
  module->Apply(Hit(first, 1));
  module->Apply(Hit(third, 2));
  harness.Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_EQ(module->queued(), 0u);
  harness.Step();
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(DamageModuleTest, HitsWhileNotReadyAreDropped) {
  Dummy* target = MakeDummy("target");
  module->Apply(Hit(target, 1));  // before Init
  EXPECT_EQ(module->queued(), 0u);
  module->Init();
  harness.Step();
  EXPECT_TRUE(log.empty());

  // Reset discards hit 2, and hit 3 is refused because the module is no longer ready. The second
  // Init brings neither back, so hit 4 is the first to arrive.
  module->Apply(Hit(target, 2));
  module->Reset();  // clears what was queued
  EXPECT_FALSE(module->ready());
  module->Apply(Hit(target, 3));
  harness.Step();
  module->Init();
  harness.Step();
  EXPECT_TRUE(log.empty());

  module->Apply(Hit(target, 4));
  harness.Step();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].damage, 4);
}

TEST_F(DamageModuleTest, AHitWithoutALiveTargetLogsAndIsDropped) {
  module->Init();
  Dummy* gone = MakeDummy("gone");
  Dummy* after = MakeDummy("after");
  module->Apply(Hit(nullptr, 1));
  module->Apply(Hit(gone, 2));
  module->Apply(Hit(after, 3));
  // The target is alive when its hit is queued and gone when the queue drains, so a check in Apply
  // alone would not be enough. The hit behind it must still arrive.
  engine::Engine::DestroyImmediate(gone->gameObject());
  harness.Step();
  EXPECT_EQ(harness.log().Messages(engine::LogLevel::Error),
            (std::vector<std::string>{"No target found", "No target found"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"after"}));
}

TEST_F(DamageModuleTest, TheQueueStartsWithRoomFor512AndKeepsOrderWhenItGrowsOrWraps) {
  module->Init();
  EXPECT_EQ(module->capacity(), DamageModule::kInitialCapacity);
  Dummy* target = MakeDummy("target");
  // In a ring of 512 slots, 300 hits fit. The next 400 start at slot 300 and pass the end, so they
  // wrap, and 700 are more than the ring holds and make it grow. The amounts count up from 0, so a
  // lost or swapped hit shows at its index.
  for (int round : {300, 400, 700}) {
    SCOPED_TRACE(round);
    log.clear();
    for (int i = 0; i < round; ++i) module->Apply(Hit(target, static_cast<float>(i)));
    harness.Step();
    ASSERT_EQ(log.size(), static_cast<size_t>(round));
    for (int i = 0; i < round; ++i) ASSERT_EQ(log[i].damage, static_cast<float>(i)) << i;
  }
  EXPECT_GE(module->capacity(), 700u);
}

TEST_F(DamageModuleTest, TheSameSeedRepeatsTheCrits) {
  module->Init();
  Dummy* target = MakeDummy("target");
  auto run = [&] {
    log.clear();
    for (int i = 0; i < 60; ++i) module->Apply(Hit(target, 10).SetCritChance(0.5f));
    harness.Step();
    std::vector<bool> crits;
    for (const Received& r : log) crits.push_back(r.critical);
    return crits;
  };
  // No source is installed here, so the rolls come from the seeded generator; seeding again before
  // the second run restarts its sequence.
  Rng::Seed(1234);
  std::vector<bool> first = run();
  Rng::Seed(1234);
  EXPECT_EQ(run(), first);
  // Both outcomes have to occur, since two runs without a single crit would be equal whatever the
  // seed did.
  EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
  EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
}

// Around a target at the origin: the attacker, live and dead attackables, an object that is
// not attackable, and one attackable with two colliders, at the distances given.
class SplashTest : public DamageModuleTest {
 protected:
  void SetUp() override {
    // Has to come first, as it fetches the module that Init is called on.
    DamageModuleTest::SetUp();
    module->Init();
    target = MakeDummy("target", {0, 0, 0});
    attacker = MakeDummy("attacker", {0.2f, 0, 0});
    // Made before near although it is farther away, so picking by order of creation would give a
    // different result from picking by distance.
    far = MakeDummy("far", {0, 1.3f, 0});
    near = MakeDummy("near", {0.6f, 0, 0});
    // Closer than near, so it would take the first splash if dead objects were counted.
    dead = MakeDummy("dead", {0, -0.3f, 0});
    dead->alive = false;
    SceneObject* plain = SceneObject::Create("plain");
    plain->transform().SetPosition({-0.1f, 0, 0});
    plain->AddComponent<engine::CircleCollider2D>();
    // Its two colliders can both be found by the search, yet it must take one splash and use up
    // one place.
    twice = MakeDummy("twice", {-0.9f, 0, 0});
    twice->gameObject()->AddComponent<engine::BoxCollider2D>();
    out = MakeDummy("out", {0, 2.5f, 0}, 0.25f);  // its collider ends 2.25 away
  }
  Damage SplashHit(int targets) {
    Damage dmg = Hit(target, 10, attacker);
    // The direct hit is a sure critical, so the tests can tell that the splash does not inherit
    // it.
    dmg.SetSplash(1.5f, 4).SetCritChance(1.0f);
    dmg.m_SplashTargets = targets;
    return dmg;
  }

  Dummy *target = nullptr, *attacker = nullptr, *far = nullptr, *near = nullptr, *dead = nullptr, *twice = nullptr,
        *out = nullptr;
};

TEST_F(SplashTest, TheNearestLiveDistinctOthersTakeTheSplashAtOnce) {
  struct Case {
    int targets;
    std::vector<std::string> hit;
  };
  const Case cases[] = {
      {0, {"target"}},
      {1, {"target", "near"}},
      {2, {"target", "near", "twice"}},
      {3, {"target", "near", "twice", "far"}},
      {8, {"target", "near", "twice", "far"}},  // no more candidates than that
  };
  // Roll 50 is below the threshold of 100, so the direct hit is critical in every case: 10 * 1.1 =
  // 11.
  Rng::SetSource(std::make_shared<ScriptedRolls>(std::vector<int>{50}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets);
    log.clear();
    module->Apply(SplashHit(c.targets));
    // Far outside the splash radius, so it can enter the log through its own queued hit alone.
    Dummy* next = MakeDummy("next", {10, 10, 0});
    module->Apply(Hit(next, 1));
    harness.Step();
    std::vector<std::string> expected = c.hit;
    expected.push_back("next");  // the splash is applied before the next queued hit
    ASSERT_EQ(Names(), expected);
    EXPECT_TRUE(log[0].critical);
    EXPECT_FLOAT_EQ(log[0].damage, 11);
    // Skips the direct hit at the front and next at the end, leaving the splash entries.
    for (size_t i = 1; i + 1 < log.size(); ++i) {
      EXPECT_EQ(log[i].damage, 4) << log[i].who;
      EXPECT_FALSE(log[i].critical) << log[i].who;  // never critical
      EXPECT_EQ(log[i].splashRadius, 0) << log[i].who;  // never splashes further
    }
    engine::Engine::DestroyImmediate(next->gameObject());
  }
}

TEST_F(SplashTest, NoSplashUnlessTheTargetWasDamagedAndTheSplashHasRadiusAndDamage) {
  struct Case {
    const char* name;
    DamageResult answer;
    float radius;
    float damage;
    bool splashes;
  };
  const Case cases[] = {
      {"damaged", DamageResult::Damaged, 1.5f, 4, true},
      {"answered none", DamageResult::None, 1.5f, 4, false},
      {"stunned", DamageResult::Stunned, 1.5f, 4, false},
      {"no radius", DamageResult::Damaged, 0, 4, false},
      {"no splash damage", DamageResult::Damaged, 1.5f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    target->answer = c.answer;
    Damage dmg = SplashHit(1);
    // Replaces radius and damage but keeps the limit of one target, so a case that splashes logs
    // two entries: target and near.
    dmg.SetSplash(c.radius, c.damage);
    module->Apply(dmg);
    harness.Step();
    EXPECT_EQ(log.size(), c.splashes ? 2u : 1u);
  }
}

TEST_F(SplashTest, WithoutAnAttackerOnlyTheTargetIsLeftOut) {
  log.clear();
  // At 0.2 away the attacker is the closest candidate; it is spared in the other tests because the
  // hit names it.
  Damage dmg = Hit(target, 10);
  dmg.SetSplash(1.5f, 4);
  dmg.m_SplashTargets = 1;
  module->Apply(dmg);
  harness.Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"target", "attacker"}));
}

TEST_F(SplashTest, TriggersOnAnyLayerAreFound) {
  const std::pair<int, bool> cases[] = {{0, false}, {8, false}, {8, true}, {31, true}};
  for (const auto& [layer, trigger] : cases) {
    SCOPED_TRACE(std::to_string(layer) + (trigger ? " trigger" : ""));
    log.clear();
    // At 0.4 it lies closer than near at 0.6, so if the search missed its layer or its trigger,
    // near would appear in the log instead.
    Dummy* nearest = MakeDummy("nearest", {0.4f, 0, 0});
    nearest->gameObject()->SetLayerValue(layer);
    nearest->gameObject()->GetComponent<engine::CircleCollider2D>()->SetIsTrigger(trigger);
    module->Apply(SplashHit(1));
    harness.Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"target", "nearest"}));
    // Left alive, it would compete with the next case's dummy at the same distance.
    engine::Engine::DestroyImmediate(nearest->gameObject());
  }
}

}  // namespace
}  // namespace Pelleron
