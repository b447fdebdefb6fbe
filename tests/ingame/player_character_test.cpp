/*
 * Drives a playable character made from a bundle template through movement, power-ups, death,
 * pause and effects, and then lets it shoot at real targets. Two fixtures set up the shared state
 * first: layers, templates, bundles, effects manager, world size and game data. The tests then
 * call the character directly or raise hub events, step the simulated clock and read the result
 * from the material, bodies, effects, log or damage lists. Frame and physics step are the same
 * power of two, so most times can be counted in whole steps. The hub, the app and the engine's
 * time settings are global, so what a test changes there can reach the next one.
 */
#include "ingame/player_character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "data/game_session.h"
#include "framework/bundle_manager.h"
#include "framework/crc32.h"
#include "ingame/bounty.h"
#include "ingame/damage.h"
#include "ingame/stat_calculator.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/text_vfx.h"
#include "ingame/weapon_fixtures.h"
#include "ingame/world_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// A power of two: one physics step a frame and exact timers.
constexpr float kPlayerCharacterFrame = 0.0625f;
// The character's visual: special effects take its colour.
constexpr const char* kVisuals = R"({"visuals": {"angel": {"color": "[255,0,0]"}}})";

// Gives each test a character that has already run one frame, along with the effects manager its
// effects come from. The database holds only the "angel" visual, so a test that needs experience
// levels or a selected character must add them itself.
class CharacterTest : public ::testing::Test {
 protected:
  // The order matters: layers are named and templates registered before the bundle is loaded, and
  // the world, the effects and the database exist before the character is instantiated and can
  // look for them.
  void SetUp() override {
    engine::Time::SetFixedDeltaTime(kPlayerCharacterFrame);
    testing::NameLayers();
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    WorldInfo::Init(SceneObject::Create("World"), 7.2f, 12.8f);
    auto db = std::make_shared<GameDatabase>();
    ASSERT_TRUE(db->Load("VisualDataModel", kVisuals));
    db->Resolve();
    App::Instance()->GameDB = db;
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate);
    ASSERT_NE(asset, nullptr);
    object = asset->Instantiate();
    character = object->GetComponent<IG_PlayableCharacter>();
    ASSERT_NE(character, nullptr);
    harness.Step(1);  // started: from now on it takes every physics step
  }
  // The hub and the physics step outlive the fixture, so listeners and the step of 0.0625 s would
  // otherwise carry over to whatever runs next.
  void TearDown() override {
    GameDirector::Reset();
    engine::Time::SetFixedDeltaTime(0.02f);
  }

  // With frames of 0.03125 s, the death callback comes in the second frame and never again.
  void ExpectCalledOnceAfterTheDelay(const int& called) {
    // The counter comes by reference because the callback raises it during these steps. The delay
    // of 0.05 s lies between one frame and two, so the first step must still show 0; the four
    // extra frames at the end would reveal a repeat.
    harness.Step(1);
    EXPECT_EQ(called, 0) << "0.03125 s";
    harness.Step(1);
    EXPECT_EQ(called, 1) << "0.0625 s";
    harness.Step(4);
    EXPECT_EQ(called, 1);
  }
  engine::Material* BodyMaterial() { return object->Find("Body")->GetComponent<engine::MeshRenderer>()->material(); }
  // Reads the lean back from the body's material, so a test sees what was applied and not just the
  // target the character is easing toward.
  float SkewV() { return BodyMaterial()->GetFloat(IG_PlayableCharacter::kSkewV); }
  // Instances the effects manager made of an effect, in use or pooled.
  int Made(SpaceLocation location, const std::string& name) {
    // No pool under the name's checksum means that none was made. Otherwise the whole scene is
    // searched, inactive objects included, because a pooled instance is switched off. The location
    // is compared as well, so an effect of the same name elsewhere does not count.
    const SceneObjectPool* pool = effects->Pool(location).PoolOf(Core::Crc32::Crc(name));
    if (!pool) return 0;
    int n = 0;
    for (VFX* vfx : engine::Engine::FindObjectsOfType<VFX>(true))
      if (vfx->crc() == Core::Crc32::Crc(name) && vfx->m_Location == location) ++n;
    return n;
  }

  // As a member, the harness is built before SetUp runs and destroyed after TearDown, and both of
  // those need the engine.
  et::Harness harness{WithFrameTime(kPlayerCharacterFrame, et::WithTestBundles())};
  VFXManager* effects = nullptr;
  SceneObject* object = nullptr;
  IG_PlayableCharacter* character = nullptr;
};

TEST_F(CharacterTest, TheTemplateGivesEveryPartItNeeds) {
  EXPECT_NE(character->animator(), nullptr);
  EXPECT_EQ(character->Weapon(), object->GetComponent<IG_PlayerWeapon>());
  EXPECT_EQ(character->GetWorldSize(), testing::kCollectorSize);
  EXPECT_EQ(character->targetObject(), object);
  EXPECT_TRUE(character->IsAlive());
  // A complete template must log no error at all. This is the counterpart of the next test, where
  // each absent part gives a line.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(CharacterTest, AMissingPartIsNamedAndTheCharacterRunsWithoutIt) {
  SceneObject* bare = SceneObject::Create("Bare");
  bare->SetActive(false);
  IG_PlayableCharacter* lone = bare->AddComponent<IG_PlayableCharacter>();
  // The parts are looked up on activation, so the errors are expected right here, without a step.
  bare->SetActive(true);
  for (const char* part : {"animator", "IG_PlayerWeapon", "collector collider", "body renderer", "hit collider tagged Player"})
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, std::string("Bare has no ") + part)) << part;
  // None of these calls may fail on an absent animator, weapon, collider or renderer. The position
  // must still be applied and survive two frames.
  lone->Fly(FlyDirection::Left);
  lone->Firing(true);
  lone->ActivateSpecial(CharacterSkill::ImprovedTripleShot);
  lone->SetPosition({}, {1, 2, 0});
  harness.Step(2);
  EXPECT_EQ(bare->transform().position(), Vector3(1, 2, 0));
}

TEST_F(CharacterTest, ACharacterThatCannotBeHitIsNamed) {
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"a collider tagged Player", true, "Player"}, {"a collider of another tag", true, "Attackable"},
      {"no collider", false, "Player"}};
  for (const auto& [name, collider, tag] : cases) {
    SCOPED_TRACE(name);
    // The case's name is also the object's name, so an error logged for one case cannot satisfy
    // the check of another.
    SceneObject* made = SceneObject::Create(name);
    made->SetActive(false);
    made->SetTag(tag);
    if (collider) made->AddComponent<engine::BoxCollider2D>();
    made->AddComponent<IG_PlayableCharacter>();
    made->SetActive(true);
    EXPECT_EQ(harness.log().Contains(engine::LogLevel::Error, std::string(name) + " has no hit collider tagged Player"),
              !(collider && std::string(tag) == "Player"));
  }
}

TEST_F(CharacterTest, PositionsStayWithinTheWorldByHalfTheCharactersWidth) {
  // The world is 7.2 wide, so its edge lies at 3.6, and half the character's width is 0.37. A wish
  // for 10 therefore ends at 3.23, and 3.23 itself is still allowed.
  const std::pair<float, float> cases[] = {{10, 3.6f - 0.37f}, {-10, -3.6f + 0.37f}, {1.5f, 1.5f}, {3.23f, 3.23f}};
  for (const auto& [wanted, got] : cases) {
    // The first argument lies far from every expected result, which shows that it has no say in
    // where the character lands. Only x is limited; y and z arrive as given.
    character->SetPosition({123, 456, 0}, {wanted, -4, 0.5f});
    EXPECT_FLOAT_EQ(object->transform().position().x, got) << wanted;
    EXPECT_EQ(object->transform().position().y, -4);
    EXPECT_EQ(object->transform().position().z, 0.5f);
  }
}

TEST_F(CharacterTest, MovingLeansTheBodyAgainstTheMovementAndStandingStillChangesNothing) {
  struct Move {
    float x, y;
    Vector2 target;
    bool dirty;
  };
  // The rows form one path, not separate cases: each move is measured from where the one before it
  // ended, so their order must stay. No frame runs in between, so the material stays dirty from
  // the second row on.
  const Move moves[] = {
      {0, 0, IG_PlayableCharacter::s_Zero, false},           // no distance: nothing
      {-1, 0, IG_PlayableCharacter::s_RotateRight, true},    // to smaller x
      {-1, 1, IG_PlayableCharacter::s_RotateRight, true},    // straight up: the target stays
      {0.5f, 1, IG_PlayableCharacter::s_RotateLeft, true},   // to larger x
  };
  for (const Move& m : moves) {
    character->SetPosition({}, {m.x, m.y, 0});
    EXPECT_EQ(character->skewDirection(), m.target) << m.x << "," << m.y;
    EXPECT_EQ(character->materialIsDirty(), m.dirty) << m.x << "," << m.y;
  }
}

TEST_F(CharacterTest, TheLeanEasesAtOneUnitASecondThenFlyNormalSnapsForTheRestOfTheRun) {
  // At one unit a second a frame now adds 0.03125. The first frame stops short of 0.05, and the
  // second would reach 0.0625 and must be held at the target.
  harness.SetFrameTime(0.03125f);
  character->Fly(FlyDirection::Left);  // (0, 0.05)
  harness.Step(1);
  EXPECT_FLOAT_EQ(SkewV(), 0.03125f);
  EXPECT_TRUE(character->materialIsDirty());
  harness.Step(1);
  EXPECT_FLOAT_EQ(SkewV(), 0.05f) << "lands exactly";
  EXPECT_FALSE(character->materialIsDirty());
  EXPECT_EQ(BodyMaterial()->GetFloat(IG_PlayableCharacter::kSkewH), 0);

  character->Fly(FlyDirection::Left);
  EXPECT_FALSE(character->materialIsDirty()) << "the same target changes nothing";
  character->Fly(FlyDirection::Normal);
  harness.Step(1);
  EXPECT_EQ(SkewV(), 0);
  // From 0 to -0.05 in a single frame: easing would have got only to -0.03125, so this value
  // proves that the snap from Normal lasts.
  character->Fly(FlyDirection::Right);
  harness.Step(1);
  EXPECT_FLOAT_EQ(SkewV(), -0.05f) << "once snapped, every lean applies at once";
}

TEST_F(CharacterTest, WithoutLeanMovementFlyAndMovesLeaveTheBody) {
  // The original is switched off first so that its copy starts inactive too, and the flag is
  // already cleared when the copy wakes.
  object->SetActive(false);
  SceneObject* flat = engine::Engine::Instantiate(*object);
  auto* still = flat->GetComponent<IG_PlayableCharacter>();
  still->m_UseSkewMovement = false;
  flat->SetActive(true);
  still->Fly(FlyDirection::Left);
  still->SetPosition({}, {-2, 0, 0});
  EXPECT_EQ(still->skewDirection(), IG_PlayableCharacter::s_Zero);
  EXPECT_FALSE(still->materialIsDirty());
}

// Heavy enough that a pull moves a coin slowly (the world caps a body's move per step).
constexpr float kCoinMass = 100;

// Collectables for the magnet: bodies on "BountyEntity" at a distance, and things it must leave.
class MagnetTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // Without gravity, a coin's velocity comes from the pull alone and can be compared with exact
    // numbers.
    engine::Physics2D::SetGravity({0, 0});
    character->SetPosition({}, {0, -0.25f, 0});  // the attractor at the origin
  }
  // Returns the body so that a test can read its velocity, or null when the object is to have only
  // a collider. The magnet must pass over such an object without failing.
  engine::Rigidbody2D* Collectable(const std::string& name, Vector3 at, const char* layer = "BountyEntity",
                                   bool body = true) {
    SceneObject* coin = SceneObject::Create(name);
    coin->SetLayerValue(engine::LayerMask::NameToLayer(layer));
    coin->transform().SetPosition(at);
    coin->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
    if (!body) return nullptr;
    auto* rb = coin->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetMass(kCoinMass);
    return rb;
  }
};

TEST_F(MagnetTest, APowerUpPullsBountiesInItsRadiusTowardTheAttractorUntilItsTimeIsOver) {
  engine::Rigidbody2D* near = Collectable("near", {3, 0, 0});
  // The coin's radius is 0.1, so even its near edge, at 3.65, lies outside the pull radius of 3.5.
  engine::Rigidbody2D* far = Collectable("far", {0, 3.75f, 0});
  engine::Rigidbody2D* other = Collectable("other", {1, 0, 0}, "Default");
  Collectable("bodiless", {0, 1, 0}, "BountyEntity", false);
  harness.Step(1);  // everything in the world
  character->Attractor(0.25f);
  EXPECT_EQ(character->attractor(), AttractorType::Basic);
  ASSERT_NE(character->persistentFx("magnet"), nullptr);
  EXPECT_EQ(character->persistentFx("magnet")->TemplateName(), "magnet_pink") << "the character's own magnet";
  harness.Step(1);
  // Force 1200 on mass 100 for one step of 1/16 s: 0.75 units a second toward the attractor.
  EXPECT_FLOAT_EQ(near->velocity().x, -0.75f);
  EXPECT_FLOAT_EQ(near->velocity().y, 0);
  EXPECT_EQ(far->velocity(), Vector2(0, 0)) << "beyond 3.5";
  EXPECT_EQ(other->velocity(), Vector2(0, 0)) << "not a bounty";

  // One step has already run, so adding would give 0.1875 + 0.25 = 0.4375. The timer must read
  // 0.25, which the four steps of 0.0625 s below use up exactly.
  character->Attractor(0.25f);  // replaced, not added
  EXPECT_EQ(character->attractorTimer(), 0.25f);
  harness.Step(4);
  EXPECT_EQ(character->attractor(), AttractorType::None);
  EXPECT_EQ(character->persistentFx("magnet"), nullptr);
  // Velocity is compared, not position: with no force on it the coin keeps drifting at the speed
  // it has.
  const Vector2 after = near->velocity();
  harness.Step(2);
  EXPECT_EQ(near->velocity(), after) << "no pull once the power-up is over";
}

// The selected character at `level` of a table of four experience levels.
void SelectCharacterAtLevel(int level) {
  App* app = App::Instance();
  // A failed ASSERT leaves only this helper and not the test that called it, so the caller would
  // go on without a user.
  ASSERT_TRUE(app->GameDB->Load("LevelDataModel", R"({"expLevel": [{"common": 10}, {"common": 20}, {"common": 30},
                                                                   {"common": 40}]})"));
  auto user = std::make_shared<UserDataModel>();
  CharacterInfo info;
  info.level = level;
  user->characters.Set("angel", info);
  // The same key selects the character and stores its info, so the level set above is the one
  // found for the selected character.
  user->player.character = "angel";
  app->UserData = user;
}

TEST_F(MagnetTest, TheMagnetSkillGrowsWithTheCharactersLevelUpToThePowerUpsValues) {
  // Radius and force grow evenly over the four levels of the table. Level 2 is half way: 2.5 +
  // (3.5 - 2.5) * 2 / 4 = 3, and 1000 + 200 * 2 / 4 = 1100. Level 9 is beyond the table and is
  // held at the values of level 4.
  const std::tuple<int, float, float> cases[] = {{0, 2.5f, 1000}, {2, 3, 1100}, {4, 3.5f, 1200}, {9, 3.5f, 1200}};
  for (const auto& [level, radius, force] : cases) {
    SCOPED_TRACE(level);
    // The level must be in place before Init, which works out the radius and force from it.
    SelectCharacterAtLevel(level);
    character->Init("angel", CharacterSkill::ImprovedMagnets, nullptr);
    EXPECT_EQ(character->attractor(), AttractorType::Special);
    EXPECT_FLOAT_EQ(character->calculatedPullRadius, radius);
    EXPECT_FLOAT_EQ(character->calculatedPullForce, force);
  }
}

TEST_F(MagnetTest, TheSkillsMagnetPullsWithThePowerUpsValuesWhileOneRunsThenWithItsOwn) {
  SelectCharacterAtLevel(0);  // radius 2.5, force 1000
  // At 3 units the coin lies between the two radii, 2.5 and 3.5, so whether it moves tells which
  // of them is in use.
  engine::Rigidbody2D* coin = Collectable("coin", {0, 3, 0});
  character->Init("angel", CharacterSkill::ImprovedMagnets, nullptr);
  ParticleVFX* magnet = character->persistentFx("magnet");
  ASSERT_NE(magnet, nullptr);
  harness.Step(1);
  EXPECT_EQ(coin->velocity(), Vector2(0, 0)) << "3 units away, beyond the skill's 2.5";

  // 0.125 s are two physics steps. The first still pulls with the power-up's values, and in the
  // second the timer reaches 0.
  character->Attractor(0.125f);
  EXPECT_EQ(character->attractor(), AttractorType::Special);
  EXPECT_EQ(character->persistentFx("magnet"), magnet) << "the skill's effect goes on";
  harness.Step(1);
  EXPECT_FLOAT_EQ(coin->velocity().y, -0.75f) << "radius 3.5 and force 1200 while the power-up runs";
  harness.Step(1);  // the power-up's time is over in this step
  // The coin has moved less than 0.1 units and is still beyond 2.5, so the skill's own magnet adds
  // nothing and the speed stays as it was.
  EXPECT_FLOAT_EQ(coin->velocity().y, -0.75f);
  EXPECT_EQ(character->attractor(), AttractorType::Special);
  EXPECT_EQ(character->persistentFx("magnet"), magnet);

  coin->transform().SetPosition({0, 2, 0});
  // The old speed is cleared so that the next value is the work of one step: 1000 / 100 / 16 =
  // 0.625.
  coin->SetVelocity({0, 0});
  harness.Step(1);
  EXPECT_FLOAT_EQ(coin->velocity().y, -0.625f) << "force 1000 within 2.5";
}

TEST_F(CharacterTest, TheShieldRunsForItsTimeAndARampageShowsIt) {
  character->Shield(0.125f);
  ParticleVFX* shield = character->persistentFx("shield");
  ASSERT_NE(shield, nullptr);
  character->Shield(0.25f);
  EXPECT_EQ(character->persistentFx("shield"), shield) << "one shield at a time";
  EXPECT_EQ(character->shieldTimer(), 0.25f);
  // Three steps are 0.1875 s of the 0.25 s, and the fourth ends it. Had the first call's 0.125 s
  // still counted, the shield would be gone by now.
  harness.Step(3);
  EXPECT_NE(character->persistentFx("shield"), nullptr);
  harness.Step(1);
  EXPECT_EQ(character->persistentFx("shield"), nullptr);
  EXPECT_EQ(character->shieldTimer(), 0);
  // The character has let go of the effect, but the earlier pointer can still be read: the effect
  // stops emitting and lives on until its last particles are gone.
  EXPECT_FALSE(shield->particles()->isEmitting());

  GameDirector::OnSpecialRampage.Raise(true, 0.125f);
  EXPECT_TRUE(character->rampage());
  EXPECT_NE(character->persistentFx("shield"), nullptr);
  // The end of the rampage clears only the flag. The shield was started with the event's 0.125 s
  // and needs two more steps to run out.
  GameDirector::OnSpecialRampage.Raise(false, 0);
  EXPECT_FALSE(character->rampage());
  EXPECT_NE(character->persistentFx("shield"), nullptr) << "the shield runs out by its timer";
  harness.Step(2);
  EXPECT_EQ(character->persistentFx("shield"), nullptr);
}

// One hit and what must follow from it. A null sound marks a hit that must not get through, for
// which the loop also expects no fatal event.
struct AttackCase {
  const char* name;
  bool fatal;
  float damage;
  bool rampage;
  DeathReason reason;
  DamageResult result;
  const char* sound;
};

TEST_F(CharacterTest, TheFirstHitThatGetsThroughKillsWithTheSoundOfItsReason) {
  const AttackCase cases[] = {
      {"a damaging hit", false, 1, false, DeathReason::Punch, DamageResult::Damaged, "death_hit_punch"},
      {"a fatal hit of no damage", true, 0, false, DeathReason::Metallic, DamageResult::Damaged, "death_hit_metal"},
      {"under water", true, 0, false, DeathReason::UnderWater, DamageResult::Damaged, "death_hit_underwater"},
      {"water", false, 0.5f, false, DeathReason::Water, DamageResult::Damaged, "death_hit_water"},
      {"a hit of no damage", false, 0, false, DeathReason::Punch, DamageResult::None, nullptr},
      {"a fatal hit while rampaging", true, 5, true, DeathReason::Punch, DamageResult::None, nullptr},
  };
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A character has one life, so each case attacks a new copy. It is destroyed at once at the
    // end of the case, so it does not hear the events of the next one.
    SceneObject* copy = engine::Engine::Instantiate(*object);
    auto* fresh = copy->GetComponent<IG_PlayableCharacter>();
    std::vector<DeathReason> fatal;
    // The listener writes to a vector that lives only for this case, so it has to be removed
    // before the loop body ends.
    HubListener heard = GameDirector::GameFatalAttack.Add([&fatal](DeathReason r) { fatal.push_back(r); });
    // Raised after the copy exists, because the copy learns of a rampage only through this event.
    GameDirector::OnSpecialRampage.Raise(c.rampage, 0);
    Damage hit;
    hit.CalculatedDamage = c.damage;
    if (c.fatal) hit.SetFatal(c.reason);
    hit.Reason = c.reason;
    // The sound is counted as a difference around the attack. Each case with a sound has a
    // different one, so a pooled instance from an earlier case cannot be reused and hide the play.
    const int before = c.sound ? Made(SpaceLocation::SFX, c.sound) : 0;
    // Starts at a value that no case expects, so the check passes only if OnAttacked writes the
    // result.
    DamageResult result = DamageResult::Stunned;
    fresh->OnAttacked(hit, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fresh->IsAlive(), c.result != DamageResult::Damaged);
    if (c.sound) {
      EXPECT_EQ(Made(SpaceLocation::SFX, c.sound), before + 1);
      EXPECT_EQ(fatal, std::vector<DeathReason>{c.reason});
      fresh->OnAttacked(hit, result);
      EXPECT_EQ(result, DamageResult::None) << "one life";
      EXPECT_EQ(fatal.size(), 1u);
    } else {
      EXPECT_TRUE(fatal.empty());
    }
    GameDirector::GameFatalAttack.Remove(heard);
    GameDirector::OnSpecialRampage.Raise(false, 0);
    engine::Engine::DestroyImmediate(copy);
  }
}

TEST_F(CharacterTest, TheDeathCallbackRunsOnce005SecondsOfRealTimeAfterTheAnimationsEnd) {
  harness.SetFrameTime(0.03125f);
  // Five seconds are far longer than this test, so the shield can only vanish because the death
  // stops it.
  character->Shield(5);
  int called = 0;
  character->PlayDeathAnimation([&called] { ++called; });
  EXPECT_EQ(character->persistentFx("shield"), nullptr) << "persistent effects stop";
  EXPECT_EQ(Made(SpaceLocation::World, "death_smoke"), 1);
  harness.Step(16);  // the death tweens take half a second
  EXPECT_EQ(object->Find("Death")->transform().localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(called, 0);
  engine::Time::SetTimeScale(0);  // real time goes on
  // The tweens have already reported their end, so this is a second report. It must neither start
  // another delay nor lead to a second call.
  character->OnDeathAnimationComplete();  // ended twice
  ExpectCalledOnceAfterTheDelay(called);
  // The time scale is global. The helper above uses only EXPECT, so this line is reached even when
  // a check in it fails.
  engine::Time::SetTimeScale(1);
}

TEST_F(CharacterTest, WithoutDeathTweensTheDeathIsNamedAndItsCallbackStillRunsOnce) {
  harness.SetFrameTime(0.03125f);
  // The death tweens are found by their id, so renaming the only one leaves none to play. The
  // callback must then come from the delay alone, with no animation to wait for.
  object->Find("Death")->GetComponent<engine::TweenAnimation>()->id = "other";
  int called = 0;
  character->PlayDeathAnimation([&called] { ++called; });
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "has no death tweens"));
  EXPECT_EQ(Made(SpaceLocation::World, "death_smoke"), 1);
  ExpectCalledOnceAfterTheDelay(called);
  EXPECT_EQ(object->Find("Death")->transform().localScale(), Vector3(1, 1, 1)) << "the other tween stays";
}

TEST_F(CharacterTest, PauseStopsTheAnimatorAndThePhysicsStepAndResumeRestoresTheSpeed) {
  // A speed other than 1 tells restoring the old value apart from setting a default.
  character->animator()->SetSpeed(1.5f);
  character->Shield(0.25f);
  GameDirector::GamePaused.Raise();
  EXPECT_EQ(character->animator()->speed(), 0);
  EXPECT_TRUE(character->paused());
  // By now the animator's speed is 0. Storing it again would lose the 1.5 that the resume has to
  // give back.
  GameDirector::GamePaused.Raise();  // a second pause keeps the speed to give back
  // Eight steps are 0.5 s, twice the shield's time, yet the timer must not move while the game is
  // paused.
  harness.Step(8);
  EXPECT_EQ(character->shieldTimer(), 0.25f);
  character->Fly(FlyDirection::Left);
  harness.Step(1);
  EXPECT_GT(SkewV(), 0) << "the lean still eases";
  GameDirector::GameResumed.Raise();
  EXPECT_EQ(character->animator()->speed(), 1.5f);
  GameDirector::GameResumed.Raise();
  EXPECT_EQ(character->animator()->speed(), 1.5f) << "a second resume keeps the speed";
  harness.Step(1);
  // One step after the resume: 0.25 - 0.0625 = 0.1875.
  EXPECT_EQ(character->shieldTimer(), 0.1875f);
}

TEST_F(CharacterTest, EffectsPlayByTheirTableNameFollowOrStandAndTakeTheVisual) {
  // Init is what gives the character its visual; the effects played below take their colour from
  // it.
  character->Init("angel", CharacterSkill::Unknown, nullptr);
  object->transform().SetPosition({1, 2, 0});
  ParticleVFX* standing = character->Fx("death_smoke");
  ASSERT_NE(standing, nullptr);
  EXPECT_EQ(standing->transform().position(), Vector3(1, 2, 0));
  SceneObject* anchor = object->Find("VFX");
  // The last argument makes the effect follow the anchor, unlike the standing one above. The
  // character's table turns "magnet" into the template "magnet_pink".
  auto* colored = dynamic_cast<ColoredParticleVFX*>(character->Fx("magnet", anchor, true));
  ASSERT_NE(colored, nullptr);
  EXPECT_EQ(colored->TemplateName(), "magnet_pink");
  ASSERT_NE(character->visualData(), nullptr);
  // The data gives the colour in bytes, [255,0,0], and the character holds it as fractions with
  // full alpha.
  EXPECT_EQ(character->visualData()->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(colored->m_PrimaryParticle->main.startColor, character->visualData()->color);
  object->transform().SetPosition({-1, 0, 0});
  harness.Step(1);
  EXPECT_EQ(colored->transform().position(), Vector3(-1, 0, 0)) << "follows its anchor";

  // An unknown name gives null and leaves nothing running, so stopping it afterwards must do no
  // harm.
  EXPECT_EQ(character->Fx("no_such_effect"), nullptr);
  EXPECT_EQ(character->StartFx("no_such_effect"), nullptr);
  EXPECT_EQ(character->persistentFx("no_such_effect"), nullptr);
  character->StopFx("no_such_effect");

  ParticleVFX* glow = character->StartFx("stars_sparkle");
  EXPECT_EQ(character->StartFx("stars_sparkle"), glow) << "the running one";
  character->StopFx("stars_sparkle");
  EXPECT_EQ(character->persistentFx("stars_sparkle"), nullptr);
  EXPECT_FALSE(glow->particles()->isEmitting());
}

TEST_F(CharacterTest, ATextEffectShowsItsTextAboveTheCharacter) {
  object->transform().SetPosition({1, 2, 0});
  TextVFX* shown = character->TextFx(testing::kTextEffect, "+1");
  ASSERT_NE(shown, nullptr);
  // The text appears 1.5 units above the character's position: 2 + 1.5 = 3.5.
  EXPECT_EQ(shown->transform().position(), Vector3(1, 3.5f, 0));
  EXPECT_EQ(shown->Text("text")->text(), "+1");
  TextVFX* plain = character->TextFx(testing::kTextEffect, "");
  EXPECT_EQ(plain->Text("text")->text(), "") << "an empty text leaves the field";
}

// A power-up whose text the UI effects lack still takes effect, and its collection tells the
// screens; the missing text is named once.
TEST_F(CharacterTest, PowerUpsWithoutTheirTextEffectsStillTakeEffect) {
  GameSession session;
  int updates = 0;
  Core::EventListener listener([&](const Core::EventArgs&) { ++updates; });
  App::Instance()->AddEventListener(GameEvent::SessionUpdated, listener);
  // Generic, so that each bounty is collected through its own type. Generate comes first and
  // readies the bounty that Collect then applies.
  auto collect = [&](auto* bounty) {
    bounty->Generate({0, 0, 0}, 1, nullptr);
    EXPECT_NO_THROW(bounty->Collect(session, character));
  };
  // Errors logged earlier are left out by remembering how many there were; the later search starts
  // at this index.
  const size_t before = harness.log().Messages(engine::LogLevel::Error).size();
  collect(SceneObject::Create("pf_magnet")->AddComponent<MagnetBounty>());
  // The magnet is collected twice on purpose: four collections must give four updates but only
  // three error lines, one for each text.
  collect(SceneObject::Create("pf_magnet")->AddComponent<MagnetBounty>());
  collect(SceneObject::Create("pf_doubleTake")->AddComponent<DoubleTakeBounty>());
  collect(SceneObject::Create("pf_rampage")->AddComponent<RampageBounty>());
  EXPECT_EQ(character->attractor(), AttractorType::Basic);
  EXPECT_EQ(character->Weapon()->currentBehaviour(), WeaponBehaviour::Types::DoubleTake);
  EXPECT_TRUE(character->rampage());
  EXPECT_EQ(updates, 4);
  std::vector<std::string> errors = harness.log().Messages(engine::LogLevel::Error);
  ASSERT_EQ(errors.size() - before, 3u) << "one line per missing text";
  for (const char* name : {"magnet_powerup", "doubletake_powerup", "rampage_powerup"})
    EXPECT_EQ(std::count_if(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end(),
                            [&](const std::string& line) { return line.find(name) != std::string::npos; }),
              1)
        << name;
  EXPECT_EQ(character->TextFx("no_such_text", "+1"), nullptr);
}

TEST_F(CharacterTest, TheSkillSetsTheWeaponsPatternOrTheMagnetForTheRun) {
  IG_PlayerWeapon* weapon = character->Weapon();
  character->ActivateSpecial(CharacterSkill::ImprovedTripleShot);
  EXPECT_EQ(weapon->currentBehaviour(), WeaponBehaviour::Types::TripleTake);
  EXPECT_EQ(weapon->defaultBehaviour(), WeaponBehaviour::Types::TripleTake);
  character->ActivateSpecial(CharacterSkill::ImprovedDualShot);
  EXPECT_EQ(weapon->defaultBehaviour(), WeaponBehaviour::Types::DoubleTake);
  // This skill has no shot pattern of its own, so the default left by the one before it stays, and
  // no magnet starts.
  character->ActivateSpecial(CharacterSkill::Pirate);
  EXPECT_EQ(weapon->defaultBehaviour(), WeaponBehaviour::Types::DoubleTake);
  EXPECT_EQ(character->attractor(), AttractorType::None);
  character->ActivateSpecial(CharacterSkill::ImprovedMagnets);
  EXPECT_EQ(character->attractor(), AttractorType::Special);
  EXPECT_NE(character->persistentFx("magnet"), nullptr);
}

TEST_F(CharacterTest, AWeaponChangeSparklesOnTheCharacter) {
  // The event is raised by hand with the character's own weapon, so the sparkle is shown to depend
  // on the event and not on a real change of pattern.
  GameDirector::PlayerBehaviourChanged.Raise(character->Weapon(), WeaponBehaviour::Types::Single,
                                             WeaponBehaviour::Types::DoubleTake);
  EXPECT_EQ(Made(SpaceLocation::World, "stars_sparkle"), 1);
}

TEST_F(CharacterTest, GeneratedCollidersCollectOnTheCharacterLayer) {
  character->SetupColliders();
  engine::BoxCollider2D* box = character->generatedCollider();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->gameObject()->name(), "GeneratedCollider");
  EXPECT_EQ(box->gameObject()->parent(), object);
  // The width of 0.74 is twice the 0.37 by which positions are kept inside the world.
  EXPECT_EQ(box->size(), Vector2(0.74f, 2));
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(box->gameObject()->tag(), "PlayerCollector");
  EXPECT_EQ(box->gameObject()->layer(), engine::LayerMask::NameToLayer("Character"));
}

TEST_F(CharacterTest, DestroyLeavesTheHubAndStopsItsEffects) {
  character->Shield(1);
  character->Destroy();
  EXPECT_EQ(character->persistentFx("shield"), nullptr);
  // The object is still there after Destroy, so its flags can be read: they stay false because it
  // no longer listens to the hub.
  GameDirector::GamePaused.Raise();
  EXPECT_FALSE(character->paused());
  GameDirector::OnSpecialRampage.Raise(true, 1);
  EXPECT_FALSE(character->rampage());
}

}  // namespace
}  // namespace Pelleron

namespace Pelleron {
namespace {

// The character of the test bundle's template in a run: it fires its triple shot at a row of
// attackable fixtures through real contacts and the damage queue, with the real stats of a
// weapon level of damage 10 and a crit chance of one half.
class CharacterFiresTest : public ::testing::Test {
 protected:
  // Unlike the fixture above, this one also selects a character for the user, marks out the area
  // that bullets can leave and starts the damage queue, since hits pass through that queue before
  // a target records them.
  void SetUp() override {
    engine::Time::SetFixedDeltaTime(kPlayerCharacterFrame);
    testing::NameLayers();
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    ASSERT_NE(testing::MakeEffects(), nullptr);
    WorldInfo::Init(SceneObject::Create("World"), 7.2f, 12.8f);
    App* app = App::Instance();
    app->GameDB = std::make_shared<GameDatabase>();
    auto user = std::make_shared<UserDataModel>();
    user->characters.Set("angel", CharacterInfo{});
    user->player.character = "angel";
    app->UserData = user;
    testing::MakeSceneArea({7.2f, 12.8f});
    DamageModule::Instance()->Init();
  }
  void TearDown() override {
    GameDirector::Reset();
    // The damage queue is a shared instance, so hits still waiting in it must not reach the next
    // test.
    DamageModule::Instance()->Reset();
    engine::Time::SetFixedDeltaTime(0.02f);
  }

  // A plain copy of what a target recorded, which outlives the target. The defaulted comparison
  // covers each field, so two whole runs can be compared as lists.
  struct Hit {
    std::string target;
    float damage;
    bool critical;
    bool operator==(const Hit&) const = default;
  };

  // Every hit the row took, target by target in the order taken.
  std::vector<Hit> Shoot(uint32_t seed) {
    // Seeding comes first, so each random draw of the run, crits included, follows from the seed.
    Rng::Seed(seed);
    std::vector<SceneObject*> row;
    // Two groups of three targets, centred on x = -1 and x = 1, the two places from which the
    // character fires. The targets' names are made from x and so are unique.
    for (float x : {-1.25f, -1.0f, -0.75f, 0.75f, 1.0f, 1.25f})
      row.push_back(testing::MakeTarget("Target" + std::to_string(x), {x, 0, 0}, "Attackable", {0.2f, 0.2f}));
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", testing::kCharacterTemplate);
    SceneObject* object = asset->Instantiate();
    auto* character = object->GetComponent<IG_PlayableCharacter>();
    WeaponsDataModel::WeaponLevel level;
    level.damage = 10;
    level.critChance = 0.5f;
    level.speed = 0.125f;
    auto stats = std::make_shared<PlayerStatCalculator>("angel", CharacterSkill::ImprovedTripleShot, level);
    auto character3 = std::make_shared<CharacterDataModel::Character>();
    character3->gameID = 3;
    character->Weapon()->Setup(character3, CharacterInfo{}, 2, stats);
    character->Init("angel", CharacterSkill::ImprovedTripleShot, nullptr);
    character->SetPosition({}, {-1, -4, 0});
    character->Firing(true);
    // 32 frames of 0.0625 s are 2 s of firing at the left group; the same follows at the right
    // one.
    harness.Step(32);
    character->SetPosition({}, {1, -4, 0});
    harness.Step(32);
    character->Firing(false);
    harness.Step(32);  // the last bullets arrive
    std::vector<Hit> hits;
    for (SceneObject* target : row) {
      // The hits are copied out before the target that holds them is destroyed.
      for (const Damage& d : target->GetComponent<testing::TargetFixture>()->hits)
        hits.push_back({target->name(), d.CalculatedDamage, d.IsCritical});
      engine::Engine::DestroyImmediate(target);
    }
    engine::Engine::DestroyImmediate(object);
    // As leaving a run does: the next run starts with no bullet made.
    VFXManager::Instance()->UnloadPools();
    harness.Step(1);
    return hits;
  }

  et::Harness harness{WithFrameTime(kPlayerCharacterFrame, et::WithTestBundles())};
};

TEST_F(CharacterFiresTest, TheRowTakesTheTripleShotThroughTheQueueAndTheSameSeedGivesTheSameCrits) {
  const std::vector<Hit> first = Shoot(7);
  ASSERT_FALSE(first.empty());
  std::map<std::string, int> perTarget;
  int critical = 0;
  for (const Hit& hit : first) {
    ++perTarget[hit.target];
    critical += hit.critical;
    // The triple shot skill at level 0 takes 70 % of the weapon's 10; a crit adds a tenth.
    EXPECT_FLOAT_EQ(hit.damage, hit.critical ? 3.3f : 3) << hit.target;
  }
  EXPECT_EQ(perTarget.size(), 6u) << "every target of the row is hit";
  EXPECT_GT(critical, 0);
  // With a crit chance of one half, both kinds of hit must occur. That also makes sure that both
  // damage values in the loop above were really checked.
  EXPECT_LT(critical, static_cast<int>(first.size()));
  EXPECT_TRUE(testing::FlyingBullets().empty()) << "every bullet hit or left the area";

  // This holds only if a run leaves nothing behind, which is why Shoot destroys its targets and
  // character and empties the pools before it returns.
  EXPECT_EQ(Shoot(7), first);
  // The shots are the same, so only the crits can differ. The check relies on these two seeds
  // giving different rolls.
  EXPECT_NE(Shoot(8), first);
}

}  // namespace
}  // namespace Pelleron
