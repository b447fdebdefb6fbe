/*
 * Fires pooled bullets through a stepped physics world and checks their flight, sprites, trails,
 * contacts and return to the pool. Most tests call Fire(), step a few frames and read the bullet's
 * position and life, or the damage that the target recorded. Pausing and resuming go through the
 * shared GameDirector events, so they reach bullets the test does not name. A bullet instance
 * starts in its first frame after that frame's physics step, so the first frame of a new one does
 * not move it.
 */
#include "ingame/bullet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/bundle_manager.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/stat_calculator.h"
#include "ingame/vfx_manager.h"
#include "ingame/weapon_fixtures.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using testing::TargetFixture;

// One physics step a frame, both a power of two: positions and timers stay exact.
constexpr float kBulletStep = 0.0625f;

class BulletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to equal the harness's frame time, or a frame would hold no physics step or several and
    // the exact positions below would not come out.
    engine::Time::SetFixedDeltaTime(kBulletStep);
    testing::RegisterBulletTemplates();
    testing::NameLayers();
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    effects = testing::MakeEffects();
    DamageModule::Instance()->Init();
    // This is the template's own object, not an instance. Fire allocates from it, while the sprite
    // test changes it directly.
    templateObject = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kBulletTemplate)->gameObject();
    ASSERT_NE(templateObject, nullptr);
  }
  void TearDown() override { GameDirector::Reset(); }

  // A bullet from the world pool, activated and launched upwards.
  BulletBase* Fire(Vector3 from, float speed = 10) {
    auto* bullet = effects->Allocate<BulletBase>(templateObject, from, SpaceLocation::World);
    // Not an ASSERT, because those return without a value and cannot stand in a function that
    // returns one.
    EXPECT_NE(bullet, nullptr);
    // Activation comes before the launch, which then gives the place, direction and speed.
    bullet->Activate();
    bullet->FireSelf(from, {0, 1}, speed);
    return bullet;
  }
  // A shooter (an attackable of its own) with stats of the given weapon numbers.
  struct Shooter {
    SceneObject* object = nullptr;
    TargetFixture* attackable = nullptr;
  };
  Shooter MakeShooter() {
    Shooter s;
    s.object = SceneObject::Create("Shooter");
    // Well away from the line x = 0 along which the bullets fly, so the shooter is not touched by
    // accident.
    s.object->transform().SetPosition({5, -5, 0});
    s.attackable = s.object->AddComponent<TargetFixture>();
    return s;
  }

  et::Harness harness{WithFrameTime(kBulletStep, et::WithTestBundles())};
  VFXManager* effects = nullptr;
  SceneObject* templateObject = nullptr;
};

TEST_F(BulletTest, FliesByItsVelocityEachPhysicsStepAndStandsStillWhilePaused) {
  BulletBase* bullet = Fire({1, -2, 0}, 10);
  EXPECT_TRUE(bullet->IsAliveAndEnabled());
  EXPECT_EQ(bullet->velocity(), Vector2(0, 10));
  EXPECT_EQ(bullet->direction(), Vector2(0, 1));
  EXPECT_EQ(bullet->speed(), 10);
  harness.Step(1);  // a new instance starts in this frame, after its physics step
  // Launched again now that the bullet has started, so both steps below count from exactly (1,
  // -2).
  bullet->FireSelf({1, -2, 0}, {0, 1}, 10);
  // Two steps of 10 x 0.0625 = 0.625 units: -2 + 1.25 = -0.75.
  harness.Step(2);
  EXPECT_EQ(bullet->transform().position(), Vector3(1, -0.75f, 0));

  // A pause disables the bullet but does not kill it; the two flags are separate, so it can go on
  // from the same place.
  GameDirector::GamePaused.Raise();
  EXPECT_FALSE(bullet->IsEnabled());
  EXPECT_TRUE(bullet->IsAlive());
  harness.Step(3);
  EXPECT_EQ(bullet->transform().position(), Vector3(1, -0.75f, 0));

  GameDirector::GameResumed.Raise();
  // One more step of 0.625 from -0.75 gives -0.125: the three paused frames are not caught up.
  harness.Step(1);
  EXPECT_EQ(bullet->transform().position(), Vector3(1, -0.125f, 0));
}

TEST_F(BulletTest, AFreedBulletGoesBackOnceAndResumingDoesNotMoveIt) {
  BulletBase* bullet = Fire({0, 0, 0});
  const SceneObjectPool* pool = effects->Pool(SpaceLocation::World).PoolOf(bullet->crc());
  ASSERT_NE(pool, nullptr);
  bullet->Free();
  // The second call must change nothing. Were the bullet put back twice, the pool could hand one
  // object to two owners.
  bullet->Free();
  EXPECT_FALSE(bullet->IsAlive());
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
  EXPECT_EQ(pool->Count(), 1);

  GameDirector::GameResumed.Raise();
  EXPECT_TRUE(bullet->IsEnabled()) << "resume enables every bullet, freed ones too";
  // Movement needs both flags. The resume sets the enabled one on a freed bullet as well, so being
  // dead is what holds it still.
  EXPECT_FALSE(bullet->IsAliveAndEnabled());
  const Vector3 at = bullet->transform().position();
  harness.Step(2);
  EXPECT_EQ(bullet->transform().position(), at);
  EXPECT_EQ(pool->Count(), 1);
}

TEST_F(BulletTest, ABulletWithoutBodyOrSpriteIsNamedAndStillFlies) {
  SceneObject* bare = SceneObject::Create("BareBullet");
  // The component is added while the object is off; once the object is switched on, the missing
  // body must be in the log.
  bare->SetActive(false);
  auto* bullet = bare->AddComponent<BulletBase>();
  bare->SetActive(true);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "BareBullet has no Rigidbody2D"));
  bullet->SetLevel("01");
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "BareBullet has no atlas sprite"));
  // Lets the new instance start first, so that the two steps after the launch both move it.
  harness.Step(1);
  bullet->FireSelf({0, 0, 0}, {1, 0}, 4);
  // Without a body the transform is moved instead, by the same amount: 2 x 0.0625 x 4 = 0.5.
  harness.Step(2);
  EXPECT_EQ(bare->transform().position(), Vector3(0.5f, 0, 0));
}

TEST_F(BulletTest, ShowsTheSpriteOfItsLevelAndSizesItsColliderToIt) {
  auto* bullet = templateObject->GetComponent<BulletBase>();
  auto* box = templateObject->GetComponent<engine::BoxCollider2D>();
  // An offset other than zero, so the check below can tell that SetLevel resets it.
  box->SetOffset({0.25f, 0.25f});
  // Width 24 / 100 x 0.5 = 0.12 and height 48 / 100 x 2 = 0.96.
  bullet->SetLevel("02");  // 24 x 48 pixels at 100 a unit, scaled (0.5, 2)
  EXPECT_EQ(bullet->m_AtlasSprite->spriteName(), "02");
  EXPECT_EQ(box->offset(), Vector2(0, 0));
  EXPECT_FLOAT_EQ(box->size().x, 0.12f);
  EXPECT_FLOAT_EQ(box->size().y, 0.96f);

  bullet->SetLevel("99");  // no such sprite: nothing shown, the collider stays
  EXPECT_EQ(bullet->m_AtlasSprite->sprite(), nullptr);
  EXPECT_FLOAT_EQ(box->size().x, 0.12f);
}

TEST_F(BulletTest, ATrailIsMadeOnlyWhenItsNameChangesAndAnOldOneStays) {
  BulletBase* bullet = Fire({0, 0, 0});
  // Asked for again at each check, inactive trails included, so one merely switched off would
  // still be counted.
  auto trails = [&] { return bullet->gameObject()->GetComponentsInChildren<testing::TrailMark>(true); };
  bullet->AttachSubFX("");
  // An unknown name leaves the current one empty, just as the empty name does, so nothing counts
  // as attached.
  bullet->AttachSubFX("NoSuchTrail");
  EXPECT_TRUE(trails().empty());
  EXPECT_EQ(bullet->currentSubFX(), "");

  bullet->AttachSubFX("MagicMissileBlue");
  ASSERT_EQ(trails().size(), 1u);
  EXPECT_EQ(trails()[0]->gameObject()->parent(), bullet->gameObject());
  EXPECT_EQ(trails()[0]->transform().localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(bullet->currentSubFXObject(), trails()[0]->gameObject());
  bullet->AttachSubFX("MagicMissileBlue");
  EXPECT_EQ(trails().size(), 1u);

  bullet->AttachSubFX("MagicMissileSoftBlue");
  // The first trail is still a child beside the new one; the bullet's current name moves on to the
  // second.
  ASSERT_EQ(trails().size(), 2u);
  EXPECT_EQ(trails()[1]->name, "MagicMissileSoftBlue");
  EXPECT_EQ(bullet->currentSubFX(), "MagicMissileSoftBlue");
}

// Each case: what the bullet flies into, and whether that is a hit.
struct ContactCase {
  // Names the case in the trace of a failure; the test decides nothing by it.
  const char* fault;
  const char* tag;
  bool attackable;
  bool alive;
  bool isShooter;
  bool hits;
};

TEST_F(BulletTest, HitsOnlyALiveAttackableOtherThanItsShooterWithAUsableTag) {
  // The cases after the first two each spoil one condition: tag, attackable, life or shooter. The
  // last uses the tag Player, which the second case shows to be a hit, so being the shooter is the
  // sole reason it is passed.
  const ContactCase cases[] = {
      {"an enemy tagged Attackable is hit", "Attackable", true, true, false, true},
      {"the player tagged Player is hit", "Player", true, true, false, true},
      {"an untagged object is passed", "Untagged", true, true, false, false},
      {"a Scene-tagged attackable is passed", "Scene", true, true, false, false},
      {"a tagged object without an attackable is passed", "Attackable", false, true, false, false},
      {"a dead target is passed", "Attackable", true, false, false, false},
      {"its own shooter is passed", "Player", true, true, true, false},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.fault);
    SceneObject* target = testing::MakeTarget("Target", {0, 0.5f, 0}, c.tag);
    auto* attackable = target->GetComponent<TargetFixture>();
    attackable->alive = c.alive;
    // Takes away the component but keeps the tag, to show that the tag alone is not enough. The
    // pointer dangles from here on, so it is read just in cases that kept the component.
    if (!c.attackable) engine::Engine::DestroyImmediate(attackable);
    BulletBase* bullet = Fire({0, 0, 0});
    if (c.isShooter) bullet->SetAttacker(attackable);
    // The target is at y = 0.5 and a step covers 0.625 units, so two frames are enough to reach
    // it.
    harness.Step(2);
    ASSERT_TRUE(c.attackable || target->GetComponent<TargetFixture>() == nullptr);
    if (c.attackable) {
      EXPECT_EQ(attackable->hits.size(), c.hits ? 1u : 0u);
    }
    EXPECT_EQ(bullet->IsAlive(), !c.hits) << "a hit frees the bullet, a pass leaves it flying";
    // Does nothing after a hit, which has freed the bullet already; after a pass it ends the
    // flight before the next case.
    bullet->Free();
    // Removed so that the next bullet meets its own target and no other.
    engine::Engine::DestroyImmediate(target);
  }
}

// Stats with weapon damage 10, a crit chance of 0.25, half the damage taken by the skill and a
// splash of a quarter within 1.5 units.
class WeaponStats : public StatCalculator {
 public:
  WeaponStats() {
    // The debuff is the share taken away: a weapon damage of 10 becomes 10 x (1 - 0.5) = 5.
    SetDmgSkillMultiplierDebuff(0.5f);
    m_SplashRadius = 1.5f;
    m_SplashDamagePercentage = 0.25f;
  }
  float weaponDamage() const override { return 10; }
  float weaponCritChance() const override { return 0.25f; }
};

TEST_F(BulletTest, AHitQueuesOneDamageWithTheShootersNumbers) {
  auto stats = std::make_shared<WeaponStats>();
  Shooter shooter = MakeShooter();
  SceneObject* target = testing::MakeTarget("Enemy", {0, 0.5f, 0});
  BulletBase* bullet = Fire({0, 0, 0});
  // Attacker and stats are set before the first step, since the damage is put together at the
  // moment of contact.
  bullet->SetAttacker(shooter.attackable);
  bullet->SetStats(stats);
  harness.Step(2);

  const auto& hits = target->GetComponent<TargetFixture>()->hits;
  ASSERT_EQ(hits.size(), 1u);
  const Damage& hit = hits[0];
  EXPECT_EQ(hit.Attacker(), shooter.attackable);
  EXPECT_EQ(hit.Target(), target->GetComponent<TargetFixture>());
  EXPECT_FLOAT_EQ(hit.m_Damage, 5);  // 10 x (1 - 0.5)
  EXPECT_FLOAT_EQ(hit.SplashRadius(), 1.5f);
  EXPECT_FLOAT_EQ(hit.SplashDamage(), 1.25f);  // 0.25 x 10 x (1 - 0.5)
  EXPECT_FLOAT_EQ(hit.m_CritChance, 0.25f);
  EXPECT_EQ(hit.m_DamageType, DamageType::OneShot);
  EXPECT_EQ(hit.m_ScoreMultiplier, 1);
  EXPECT_FALSE(hit.Fatal);
  EXPECT_FALSE(bullet->IsAlive());
}

TEST_F(BulletTest, TwoTargetsTouchedInOneStepTakeOneHit) {
  // Both boxes lie across the bullet's path at the same height, so one step touches both. The
  // first contact frees the bullet, and the second must then find it dead.
  SceneObject* a = testing::MakeTarget("A", {-0.05f, 0.4f, 0});
  SceneObject* b = testing::MakeTarget("B", {0.05f, 0.4f, 0});
  BulletBase* bullet = Fire({0, 0, 0});
  harness.Step(2);
  // Which of the two is touched first is left open, so the sum is checked.
  const size_t hits = a->GetComponent<TargetFixture>()->hits.size() + b->GetComponent<TargetFixture>()->hits.size();
  EXPECT_EQ(hits, 1u);
  EXPECT_FALSE(bullet->IsAlive());
}

TEST_F(BulletTest, LeavingTheSceneAreaFreesItAndLeavingAnythingElseDoesNot) {
  // Four units on a side around the origin, so its upper edge is at y = 2.
  testing::MakeSceneArea({4, 4});
  SceneObject* passed = testing::MakeTarget("Passed", {0, 0.75f, 0}, "Untagged", {0.25f, 0.25f});
  BulletBase* bullet = Fire({0, 0, 0}, 8);  // half a unit a step
  // The first frame just starts the bullet; the other three carry it to 3 x 0.5 = 1.5, past the
  // small box, whose top is at 0.875, and still inside the area.
  harness.Step(4);
  EXPECT_GT(bullet->transform().position().y, 1.0f) << "past the untagged box";
  EXPECT_TRUE(bullet->IsAliveAndEnabled());
  // Three more steps lead to y = 3.
  harness.Step(3);  // beyond y = 2
  EXPECT_FALSE(bullet->IsAlive());
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
  EXPECT_TRUE(passed->activeSelf());
}

TEST_F(BulletTest, APreviewBulletDrawsAndCollidesOnTheVfxLayerWithoutGravity) {
  // The layer list is shared by the process, so it is put back at the end of the test.
  engine::SortingLayer::SetLayers({"Default", "VFX"});
  BulletBase* bullet = Fire({2, 3, 0});
  SceneObject* holder = SceneObject::Create("Preview");
  // Holder and bullet start at different places, so a local position of zero shows that the bullet
  // was moved onto its holder.
  holder->transform().SetPosition({-4, 0, 0});
  bullet->gameObject()->SetParent(holder);
  // Attached before SetupForUI, which has to put the trail on the layer along with the bullet.
  bullet->AttachSubFX("MagicMissileBlue");
  bullet->SetupForUI();
  EXPECT_EQ(bullet->transform().localPosition(), Vector3(0, 0, 0));
  const int vfx = engine::LayerMask::NameToLayer("VFX");
  EXPECT_EQ(bullet->gameObject()->layer(), vfx);
  EXPECT_EQ(bullet->currentSubFXObject()->layer(), vfx);
  for (auto* sprite : bullet->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    EXPECT_EQ(sprite->sortingLayerName(), "VFX");
  EXPECT_EQ(bullet->GetComponent<engine::Rigidbody2D>()->gravityScale(), 0);
  engine::SortingLayer::SetLayers({"Default"});
}

}  // namespace
}  // namespace Pelleron
