/*
 * Steps a player weapon through exact frame times and checks the volleys it fires, the pattern it
 * uses, the bullet it takes and the trail it gives. The fixture builds one shooter with three
 * muzzles and a small item and skin database, then sets the weapon up with stats whose interval
 * the test picks. Tests switch firing on, step the harness and read the results from the flying
 * bullets, the weapon's own timer and pattern, and the pattern changes recorded from the global
 * hub. Set-up comes before firing or power-ups, and loops that reuse the weapon stop it and free
 * its bullets between cases that fire.
 */
#include "ingame/player_weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "ingame/bullet.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/stat_calculator.h"
#include "ingame/weapon_fixtures.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Types = WeaponBehaviour::Types;

// Powers of two: every timer sum is exact.
constexpr float kPlayerWeaponFrame = 0.0625f;

// Stats whose interval is the weapon speed itself.
class IntervalStats : public StatCalculator {
 public:
  explicit IntervalStats(float interval) : m_interval(interval) {}
  // Returned without any formula, so the tests can compare the weapon's fire rate and timer with
  // the interval exactly.
  float weaponSpeed() const override { return m_interval; }

 private:
  float m_interval;
};

// Items of every rarity, and a skin with a trail of its own.
constexpr const char* kItems = R"({"itemData": {
  "sword_common": {"rarity": "common", "type": "weapon"},
  "sword_rare": {"rarity": "rare", "type": "weapon"},
  "plate_super": {"rarity": "superRare", "type": "armour"},
  "plate_legend": {"rarity": "legendary", "type": "armour"},
  "ring_legend": {"rarity": "legendary", "type": "accessory"},
  "ring_rare": {"rarity": "rare", "type": "accessory"}}})";
constexpr const char* kSkins = R"({"skinData": {"skin_gold": {"vfxOverride": "GoldenTrail"}}})";

// World shared by the tests: the shooter stands at y -4 with muzzles at x -0.5, 0 and 0.5. SetUp
// only builds it; a test calls Setup itself, after any change to the character or the muzzles that
// the weapon has to notice.
class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::RegisterBulletTemplates();
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    ASSERT_NE(testing::MakeEffects(), nullptr);
    auto db = std::make_shared<GameDatabase>();
    ASSERT_TRUE(db->Load("ItemsDataModel", kItems));
    ASSERT_TRUE(db->Load("SkinsDataModel", kSkins));
    db->Resolve();
    // The database has to be in place before a weapon is set up, because the trail is chosen from
    // the items and skins it holds.
    App::Instance()->GameDB = db;

    character = std::make_shared<CharacterDataModel::Character>();
    character->gameID = 3;
    character->colorProfile = ColorStyle::Blue;
    shooter = SceneObject::Create("Character");
    shooter->transform().SetPosition({0, -4, 0});
    // No call here hands this component to the weapon, yet the bullets must name it as their
    // attacker, so the weapon has to find it on its own object.
    attackable = shooter->AddComponent<testing::TargetFixture>();
    weapon = shooter->AddComponent<IG_PlayerWeapon>();
    const Vector3 muzzles[] = {{-0.5f, 0.25f, 0}, {0, 0.5f, 0}, {0.5f, 0.25f, 0}};
    for (int i = 0; i < 3; ++i) {
      SceneObject* muzzle = SceneObject::Create("Muzzle" + std::to_string(i), shooter);
      muzzle->transform().SetLocalPosition(muzzles[i]);
      // The index is the muzzle number the patterns use: 1 is the middle one of the single shot, 0
      // and 2 are the outer pair of the double shot.
      weapon->m_BulletPositions[i] = muzzle;
    }
    // Records the changes in the order they are raised, so a test can compare the whole sequence
    // and not just the final pattern.
    events = GameDirector::PlayerBehaviourChanged.Add([this](IG_PlayerWeapon* from, Types previous, Types current) {
      EXPECT_EQ(from, weapon);
      changes.emplace_back(previous, current);
    });
  }
  void TearDown() override {
    // The hub and the fixed time step are static state that would outlive the fixture and reach
    // the next test. GoogleTest runs this even when an assertion in SetUp has failed.
    GameDirector::Reset();
    engine::Time::SetFixedDeltaTime(0.02f);
  }

  // May be called again on the same weapon. The stats are new on each call and stay in the
  // fixture, so a test can check that a bullet carries this very object.
  void Setup(float interval, CharacterInfo info = {}) {
    stats = std::make_shared<IntervalStats>(interval);
    weapon->Setup(character, info, 1, stats);
  }
  // Bullets fired in each of the next `frames` frames.
  std::vector<size_t> Volleys(int frames) {
    std::vector<size_t> out;
    for (int i = 0; i < frames; ++i) {
      const size_t before = testing::FlyingBullets().size();
      harness.Step(1);
      out.push_back(testing::FlyingBullets().size() - before);
    }
    return out;
  }

  // Declared first, so it is built before the other members and destroyed after them; the shared
  // pointers below are released while the engine still exists.
  et::Harness harness{WithFrameTime(kPlayerWeaponFrame, et::WithTestBundles())};
  std::shared_ptr<CharacterDataModel::Character> character;
  std::shared_ptr<IntervalStats> stats;
  SceneObject* shooter = nullptr;
  testing::TargetFixture* attackable = nullptr;
  IG_PlayerWeapon* weapon = nullptr;
  HubListener events;
  std::vector<std::pair<Types, Types>> changes;
};

struct VolleyCase {
  const char* name;
  float frame;
  float interval;
  // Bullets expected per frame; the length also sets how many frames the case runs.
  std::vector<size_t> volleys;
  // What is left in the timer after the last of those frames, which shows that a shot subtracts
  // one interval and does not clear the timer.
  float timerAfter;
};

TEST_F(WeaponTest, FiresTheFirstVolleyOnTheFirstFrameAndAtMostOneAFrame) {
  // First case traced: 0.25 + 0.0625 fires and leaves 0.0625, so three more frames reach 0.25 and
  // fire again, leaving 0; from there a shot takes four frames. Second case: 0.125 + 0.375 = 0.5
  // fires once and leaves 0.375, then 0.625, then 0.875, as the surplus is never spent on a second
  // volley in the same frame.
  const VolleyCase cases[] = {
      // The full timer of the set-up makes the first shot, the rest of its frame carries over.
      {"an interval of four frames", kPlayerWeaponFrame, 0.25f, {1, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0625f},
      {"a frame longer than two intervals fires once and keeps the rest", 0.375f, 0.125f, {1, 1, 1}, 0.875f},
      {"an interval of one frame", kPlayerWeaponFrame, kPlayerWeaponFrame, {1, 1, 1}, kPlayerWeaponFrame},
  };
  for (const VolleyCase& c : cases) {
    SCOPED_TRACE(c.name);
    harness.SetFrameTime(c.frame);
    Setup(c.interval);
    EXPECT_EQ(weapon->currentFireRate(), c.interval);
    EXPECT_EQ(weapon->fireTimer(), c.interval) << "the timer starts full";
    // This idle frame must not add to the timer either: with 0.0625 more, the first case would
    // fire again on its third frame instead of its fourth.
    harness.Step(1);
    EXPECT_TRUE(testing::FlyingBullets().empty()) << "nothing while firing is off";
    weapon->Firing(true);
    EXPECT_EQ(Volleys(static_cast<int>(c.volleys.size())), c.volleys);
    EXPECT_EQ(weapon->fireTimer(), c.timerAfter);
    // The next case expects an idle frame without bullets, so firing has to be off and the sky
    // empty before it begins.
    weapon->Firing(false);
    for (BulletBase* b : testing::FlyingBullets()) b->Free();
  }
}

TEST_F(WeaponTest, SwitchingFiringOffRefillsTheTimerSoTheNextSwitchOnFiresAtOnce) {
  Setup(0.25f);
  weapon->Firing(true);
  EXPECT_EQ(Volleys(2), (std::vector<size_t>{1, 0}));
  // A repeated switch-on must not refill the timer, or calling it every frame would fire on every
  // frame. The two frames so far left 0.25 + 2 * 0.0625 - 0.25 = 0.125.
  weapon->Firing(true);  // no change
  EXPECT_EQ(weapon->fireTimer(), 0.125f);
  weapon->Firing(false);
  EXPECT_EQ(weapon->fireTimer(), 0.25f);
  // A full timer alone fires nothing; the switch has to be on as well.
  EXPECT_EQ(Volleys(2), (std::vector<size_t>{0, 0}));
  weapon->Firing(true);
  EXPECT_EQ(Volleys(1), (std::vector<size_t>{1}));
}

TEST_F(WeaponTest, EachPatternFiresFromItsMuzzlesUpwardsAtSpeedTen) {
  const std::tuple<Types, std::vector<float>> cases[] = {
      {Types::Single, {0}}, {Types::DoubleTake, {-0.5f, 0.5f}}, {Types::TripleTake, {-0.5f, 0, 0.5f}}};
  CharacterInfo info;
  info.SetSlot("weapon", "sword_rare");
  for (const auto& [type, xs] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    Setup(0.25f, info);
    weapon->ActivateSpecial(type);
    weapon->Firing(true);
    harness.Step(1);
    std::vector<BulletBase*> fired = testing::FlyingBullets();
    ASSERT_EQ(fired.size(), xs.size());
    // Sorted by x so that the check does not depend on the order in which the bullets were made or
    // listed.
    std::sort(fired.begin(), fired.end(),
              [](BulletBase* a, BulletBase* b) { return a->transform().position().x < b->transform().position().x; });
    for (size_t i = 0; i < xs.size(); ++i) {
      // The flight is straight up, so x still equals the muzzle's offset after the step; the
      // height is left unchecked.
      EXPECT_EQ(fired[i]->transform().position().x, xs[i]);
      EXPECT_EQ(fired[i]->velocity(), Vector2(0, 10));
      EXPECT_EQ(fired[i]->attacker(), attackable);
      EXPECT_EQ(fired[i]->stats(), stats);
      EXPECT_EQ(fired[i]->currentSubFX(), "MagicMissileBlue") << "the trail of a rare weapon";
    }
    weapon->Firing(false);
    for (BulletBase* b : fired) b->Free();
  }
}

// One power-up script: the skill's pattern, power-ups at frame numbers, and what follows.
struct PowerUpCase {
  const char* name;
  Types skill;
  std::vector<std::tuple<int, Types, float>> powerUps;  // frame, pattern, duration
  int frames;
  std::vector<std::pair<Types, Types>> changes;
  Types endsWith;
};

TEST_F(WeaponTest, PowerUpsSwitchThePatternForTheirTimeAndRaiseTheChange) {
  harness.SetFrameTime(0.25f);
  using T = Types;
  // At 0.25 s a frame, a time of 0.5 ends with its second frame. Durations of 2 and 5 are far
  // longer than the case runs, so a power-up wrongly kept or extended would show in the final
  // pattern.
  const PowerUpCase cases[] = {
      {"a double shot runs its time, then the single shot returns", T::Single, {{0, T::DoubleTake, 0.5f}}, 3,
       {{T::Single, T::DoubleTake}, {T::DoubleTake, T::Single}}, T::Single},
      {"a double shot while a triple shot runs changes nothing", T::Single,
       {{0, T::TripleTake, 0.5f}, {1, T::DoubleTake, 2}}, 3,
       {{T::Single, T::TripleTake}, {T::TripleTake, T::Single}}, T::Single},
      {"a triple shot replaces a double shot and the default returns, not the double shot", T::Single,
       {{0, T::DoubleTake, 2}, {1, T::TripleTake, 0.5f}}, 4,
       {{T::Single, T::DoubleTake}, {T::DoubleTake, T::TripleTake}, {T::TripleTake, T::Single}}, T::Single},
      {"a second triple shot does not extend the first", T::Single, {{0, T::TripleTake, 0.5f}, {1, T::TripleTake, 5}},
       3, {{T::Single, T::TripleTake}, {T::TripleTake, T::Single}}, T::Single},
      {"with the double shot skill a triple shot runs out into the double shot", T::DoubleTake,
       {{0, T::TripleTake, 0.5f}}, 3, {{T::DoubleTake, T::TripleTake}, {T::TripleTake, T::DoubleTake}}, T::DoubleTake},
      {"with the double shot skill a double shot power-up does nothing", T::DoubleTake, {{0, T::DoubleTake, 0.5f}}, 3,
       {}, T::DoubleTake},
  };
  for (const PowerUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Setup(0.25f);
    // Cleared after Setup, so a change raised by returning from the last case's pattern is not
    // counted. The skill is activated after this, and the last case expects an empty list:
    // choosing the default pattern raises nothing.
    changes.clear();
    weapon->ActivateSpecial(c.skill);
    EXPECT_EQ(weapon->defaultBehaviour(), c.skill);
    for (int frame = 0; frame < c.frames; ++frame) {
      // Power-ups are given before the step, so the frame they arrive in already counts towards
      // their time.
      for (const auto& [at, type, duration] : c.powerUps)
        if (at == frame) type == T::DoubleTake ? weapon->DoubleTake(duration) : weapon->TripleTake(duration);
      harness.Step(1);
    }
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(weapon->currentBehaviour(), c.endsWith);
  }
}

TEST_F(WeaponTest, WhileRampagingNothingFiresButThePatternsTimeRunsDown) {
  harness.SetFrameTime(0.25f);
  Setup(0.25f);
  weapon->Firing(true);
  weapon->DoubleTake(0.5f);
  GameDirector::IsRampaging = true;
  // Three frames are 0.75 s, enough for the 0.5 s of the double shot to end although no volley was
  // fired.
  EXPECT_EQ(Volleys(3), (std::vector<size_t>{0, 0, 0}));
  EXPECT_EQ(weapon->currentBehaviour(), Types::Single);
  EXPECT_EQ(changes.back(), std::make_pair(Types::DoubleTake, Types::Single));
  GameDirector::IsRampaging = false;
  // One bullet, not two, confirms that the single pattern is back; firing resumes without being
  // switched on again.
  EXPECT_EQ(Volleys(1), (std::vector<size_t>{1}));
}

TEST_F(WeaponTest, TheBulletTemplateIsNamedByTheCharacterAndShowsTheSpriteOfTheWeaponLevel) {
  const std::pair<int, const char*> levels[] = {{0, "00"}, {1, "01"}, {2, "01"}, {3, "02"},
                                                {4, "02"}, {5, "03"}, {6, "03"}, {7, "04"}};
  for (const auto& [level, sprite] : levels) {
    SCOPED_TRACE(level);
    SceneObject* made = IG_PlayerWeapon::GetBulletTemplate(3, level);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "PF_Bullet_03");
    // Being the same object as the loaded asset, it keeps the sprite of the last level asked for,
    // so each level is checked right after its own call.
    EXPECT_EQ(made, Core::BundleManager::LoadAsset<engine::Template>("shared", "PF_Bullet_03")->gameObject())
        << "the template itself is changed";
    EXPECT_EQ(made->GetComponent<BulletBase>()->m_AtlasSprite->spriteName(), sprite);
  }
  // Two levels share a number, level plus one halved and rounded down: 7 and 8 give 4, 9 gives 5,
  // and only level 0 gives 0.
  EXPECT_EQ(IG_PlayerWeapon::BulletSpriteNumber(8), 4);
  EXPECT_EQ(IG_PlayerWeapon::BulletSpriteNumber(9), 5);
}

TEST_F(WeaponTest, AMissingBulletTemplateIsNamedAndTheWeaponFiresNothing) {
  // Set before Setup, which is where the template is looked up by this number.
  character->gameID = 5;
  Setup(0.25f);
  EXPECT_EQ(weapon->BulletTemplate(), nullptr);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "PF_Bullet_05"));
  weapon->Firing(true);
  EXPECT_EQ(Volleys(5), (std::vector<size_t>(5, 0)));
}

TEST_F(WeaponTest, AMissingMuzzleIsNamedOnceAndThePatternsFireFromTheOthers) {
  // The middle muzzle is the only one the single shot uses, so that pattern fires nothing, while
  // the triple shot drops to two bullets and the double shot loses none.
  weapon->m_BulletPositions[1] = nullptr;
  const std::pair<Types, size_t> cases[] = {{Types::Single, 0}, {Types::DoubleTake, 2}, {Types::TripleTake, 2}};
  for (const auto& [type, bullets] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    // Counted anew for each case, since the log still holds the errors of earlier ones and a
    // search for the text alone would match those.
    const size_t before = harness.log().Count(engine::LogLevel::Error);
    Setup(0.25f);
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "Character has no muzzle 1"));
    weapon->ActivateSpecial(type);
    weapon->Firing(true);
    EXPECT_EQ(Volleys(5), (std::vector<size_t>{bullets, 0, 0, bullets, 0}));
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), before + 1) << "named at set-up, not at every volley";
    weapon->Firing(false);
    for (BulletBase* b : testing::FlyingBullets()) b->Free();
  }
}

struct TrailCase {
  const char* name;
  const char* storedSkin;
  std::vector<std::pair<const char*, const char*>> slots;
  const char* trail;
};

TEST_F(WeaponTest, TheTrailComesFromTheStoredSkinElseFromTheEquippedItemsRarities) {
  // Rarities fall into three bands: common or unknown, rare and super rare together, and
  // legendary. The highest band among the equipped items wins, but an accessory counts only beside
  // a weapon or an armour.
  const TrailCase cases[] = {
      {"a stored skin the data holds gives its own trail", "skin_gold", {{"weapon", "sword_legend"}}, "GoldenTrail"},
      {"an unknown stored skin falls to the slots", "skin_lost", {{"weapon", "sword_common"}},
       "CartoonFireTorchIntenseBlue"},
      {"nothing equipped leaves the trail", "", {}, "previous"},
      {"an accessory alone leaves the trail", "", {{"accessory", "ring_legend"}}, "previous"},
      {"a common weapon gives the common trail", "", {{"weapon", "sword_common"}}, "CartoonFireTorchIntenseBlue"},
      {"an item the data lacks counts as no rarity", "", {{"weapon", "sword_lost"}}, "CartoonFireTorchIntenseBlue"},
      {"a rare weapon gives the rare trail", "", {{"weapon", "sword_rare"}}, "MagicMissileBlue"},
      {"a super rare armour gives the super rare trail", "", {{"armour", "plate_super"}}, "MagicMissileBlue"},
      {"a legendary accessory beside a common weapon wins", "",
       {{"weapon", "sword_common"}, {"accessory", "ring_legend"}}, "MagicMissileSoftBlue"},
      {"a legendary armour beats a rare weapon", "", {{"weapon", "sword_rare"}, {"armour", "plate_legend"}},
       "MagicMissileSoftBlue"},
      {"an emptied weapon slot with an armour still counts the armour", "",
       {{"weapon", ""}, {"armour", "plate_super"}, {"accessory", "ring_rare"}}, "MagicMissileBlue"},
  };
  for (const TrailCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Written in every case, also where no skin is stored, so the skin of an earlier case does not
    // decide a later one.
    Core::GameStorage::SetString("character.second", c.storedSkin);
    CharacterInfo info;
    for (const auto& [slot, item] : c.slots) info.SetSlot(slot, item);
    // A new component per case: on a reused weapon, a case that leaves the trail alone would show
    // the trail of the case before it.
    IG_PlayerWeapon* fresh = shooter->AddComponent<IG_PlayerWeapon>();
    fresh->Setup(character, info, 0, std::make_shared<IntervalStats>(0.25f));
    const std::string expected = std::string(c.trail) == "previous" ? "" : c.trail;
    EXPECT_EQ(fresh->qualityTemplate(), expected);
    // The trail has to reach all three patterns, not just the active one, or a power-up would
    // change the look of the bullets.
    for (Types type : {Types::Single, Types::DoubleTake, Types::TripleTake})
      EXPECT_EQ(fresh->behaviour(type).attachmentName(), expected);
    engine::Engine::DestroyImmediate(fresh);
  }
}

TEST_F(WeaponTest, TheColourProfileChoosesTheTrailOfTheBand) {
  const std::tuple<ColorStyle, const char*, const char*> cases[] = {
      {ColorStyle::Green, "sword_common", "CartoonFireTorchIntenseGreen"},
      {ColorStyle::Pink, "sword_rare", "MagicMissilePink"},
      {ColorStyle::Yellow, "sword_rare", "MagicMissileFire"},
      {ColorStyle::Yellow, "plate_legend", "MagicMissileSoftFire"},
  };
  for (const auto& [colour, item, trail] : cases) {
    SCOPED_TRACE(trail);
    character->colorProfile = colour;
    CharacterInfo info;
    // The legendary armour goes into the weapon slot on purpose of the slot lookup: the band
    // follows the item's rarity, whatever its type says.
    info.SetSlot("weapon", item);
    Setup(0.25f, info);
    EXPECT_EQ(weapon->qualityTemplate(), trail);
  }
}

// The match is exact, not "at least": a rare item is not super rare. An item the data lacks is not
// even common, although the trail choice treats it like one.
TEST_F(WeaponTest, IsRarityNeedsTheItemInTheData) {
  EXPECT_TRUE(IG_PlayerWeapon::IsRarity("sword_rare", Rarity::Rare));
  EXPECT_FALSE(IG_PlayerWeapon::IsRarity("sword_rare", Rarity::SuperRare));
  EXPECT_FALSE(IG_PlayerWeapon::IsRarity("sword_lost", Rarity::Common));
  EXPECT_FALSE(IG_PlayerWeapon::IsRarity("", Rarity::Common));
}

TEST_F(WeaponTest, AfterWarmUpNoNewBulletOrTrailIsMade) {
  testing::MakeSceneArea({2, 12});
  CharacterInfo info;
  info.SetSlot("weapon", "sword_rare");
  Setup(0.125f, info);
  weapon->ActivateSpecial(Types::TripleTake);
  weapon->Firing(true);
  // 32 frames are 2 s, about twice a bullet's flight, so the first bullets have come back for
  // reuse before the counts are taken.
  harness.Step(32);  // bullets leave the area after about a second
  const size_t warm = testing::AllBullets().size();
  const size_t trails = engine::Engine::FindObjectsOfType<testing::TrailMark>(true).size();
  // More than one volley of three must exist, which shows that several volleys were in the air
  // together.
  EXPECT_GT(warm, 3u);
  // 64 frames at one volley every two frames fire 32 volleys, 96 bullets, and all of them have to
  // come from those already made.
  harness.Step(64);
  EXPECT_EQ(testing::AllBullets().size(), warm);
  EXPECT_EQ(engine::Engine::FindObjectsOfType<testing::TrailMark>(true).size(), trails);
  EXPECT_EQ(trails, warm) << "one trail per bullet";
}

}  // namespace
}  // namespace Pelleron
