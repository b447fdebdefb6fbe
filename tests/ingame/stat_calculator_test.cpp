/*
 * Checks how player and boss combat stats are computed from the weapon row, equipped items, skills
 * and level tables. The formulas are first pinned on a calculator whose inputs are set by hand,
 * then run through a fixture that loads small JSON tables and a user with deliberately odd
 * equipment. The calculators take their data from App's GameDB and UserData, so a test changes
 * levels, items or tables before it constructs one. Skill strength follows the level of the
 * selected character, not of the character the calculator is built for. The current skill and the
 * random source are shared between objects, and TearDown clears the source.
 */
#include "ingame/stat_calculator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "data/game_database.h"
#include "data/user_data_model.h"
#include "platform/testing/harness.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

using Group = StatCalculator::Group;

// A calculator whose weapon and accumulated values the test sets.
class Tuned : public StatCalculator {
 public:
  // The formulas reach the weapon through these virtual getters, so overriding them replaces the
  // base weapon without any database. The numbers match Weapon() below, which lets both routes
  // expect the same results.
  float weaponDamage() const override { return 10; }
  float weaponCritChance() const override { return 0.1f; }
  float weaponSpeed() const override { return 0.5f; }
  // Writes the group's total directly, as a fraction for percentage groups: 0.2 means 20 percent.
  void Set(Group g, float v) { m_Accumulator[g] = v; }
  void SetSplash(float percentage, float radius) {
    m_SplashDamagePercentage = percentage;
    m_SplashRadius = radius;
  }
};

// With zero in the groups and no skill, the formulas collapse to the base weapon: damage 0 + 1 ×
// (1 + 0 + 0) = 1 and fire rate (0 + 1 + 0) × 1 = 1.
TEST(StatCalculatorTest, ANewCalculatorHasEveryGroupAtZeroAndTheBaseWeapon) {
  StatCalculator calc;
  for (const auto& entry : EnumEntries(Group{})) EXPECT_EQ(calc.AccumulateNumber(entry.value), 0) << entry.name;
  EXPECT_EQ(calc.baseDamage(), 1);
  EXPECT_EQ(calc.Damage(), 1);
  EXPECT_EQ(calc.CritChance(), 0);
  EXPECT_EQ(calc.AttackFireRate(), 1);
  EXPECT_EQ(calc.AOE_Splash(), 0);
  EXPECT_EQ(calc.AOE_Radius(), 0);
}

TEST(StatCalculatorTest, EveryDerivedValueFollowsItsFormula) {
  Tuned calc;
  calc.Set(Group::atk_damage, 2);
  calc.Set(Group::atk_power, 0.2f);
  calc.Set(Group::crit_chance, 0.05f);
  calc.Set(Group::atk_speed, 0.4f);
  calc.Set(Group::xp, 0.5f);
  calc.SetDmgSkillMultiplier(0.35f);
  calc.SetDmgSkillMultiplierDebuff(0.4f);
  calc.SetAtkSpeedSkillMultiplier(0.1f);
  calc.SetSplash(0.5f, 1.5f);
  EXPECT_FLOAT_EQ(calc.baseDamage(), 17.5f);  // 2 + 10 × (1 + 0.35 + 0.2)
  EXPECT_FLOAT_EQ(calc.Damage(), 10.5f);      // × (1 − 0.4)
  // The accumulated chance is added to the weapon's, not multiplied: 0.1 + 0.05.
  EXPECT_FLOAT_EQ(calc.CritChance(), 0.15f);
  EXPECT_FLOAT_EQ(calc.AttackFireRate(), 0.75f);  // (0.4 + 1 + 0.1) × 0.5: larger is slower
  // Splash is a share of the damage after the debuff: 0.5 × 10.5. Taken from the base damage it
  // would be 8.75.
  EXPECT_FLOAT_EQ(calc.AOE_Splash(), 5.25f);
  EXPECT_FLOAT_EQ(calc.AOE_Radius(), 1.5f);
  // The group's total is applied as a bonus on the given number: 10 × (1 + 0.5) = 15. The score
  // group was left at zero, so the next line gets its 10 back unchanged.
  EXPECT_FLOAT_EQ(calc.AccumulatePercentage(10, Group::xp), 15);
  EXPECT_FLOAT_EQ(calc.AccumulatePercentage(10, Group::score), 10);
  EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::atk_speed), 0.4f);
}

// Pins both the data names and the numeric values of the groups. The list has to stay in enum
// order, since the position in it is the expected value.
TEST(StatCalculatorTest, GroupsAreFoundByTheirExactNames) {
  const std::pair<const char*, Group> names[] = {
      {"atk_speed", Group::atk_speed}, {"atk_power", Group::atk_power}, {"atk_damage", Group::atk_damage},
      {"crit_chance", Group::crit_chance}, {"xp", Group::xp}, {"coin", Group::coin}, {"gun", Group::gun},
      {"magnet", Group::magnet}, {"comet", Group::comet}, {"dualshot", Group::dualshot}, {"gold", Group::gold},
      {"extraItem", Group::extraItem}, {"revive", Group::revive}, {"score", Group::score},
  };
  int value = 0;
  for (const auto& [name, group] : names) {
    EXPECT_EQ(StatCalculator::GroupByName(name), group) << name;
    // The counter starts at 0 and EXPECT_EQ evaluates its arguments once, so it advances by one
    // per row even when a check fails.
    EXPECT_EQ(static_cast<int>(group), value++) << name;
  }
  // Lookup is case-sensitive and has no fallback: an unknown or empty name gives an empty result,
  // not a default group.
  for (const char* other : {"speed", "ATK_SPEED", "", "extraitem"}) EXPECT_FALSE(StatCalculator::GroupByName(other)) << other;
}

// armour_b mixes one usable upgrade with an empty id, an id absent from the upgrade table and one
// whose group name is unknown, so a bad entry must not stop or alter the others. The last two
// items carry a valid upgrade that would raise atk_damage if ownership or equipping were ignored.
constexpr const char* kStatItems = R"({"itemData": {
  "gun_a": {"statUpgradeId": ["atk_dmg_up"]},
  "armour_b": {"statUpgradeId": ["power_up", "", "missing_upgrade", "speed_up"]},
  "ring_c": {"statUpgradeId": ["crit_up", "score_up"]},
  "unowned": {"statUpgradeId": ["atk_dmg_up"]},
  "spare": {"statUpgradeId": ["atk_dmg_up"]}}})";
// Values of type percentage are written in whole percent and accumulate divided by 100, so 20
// becomes 0.2; values of type number are added as they are. speed_up names the group "speed",
// which is not a group name, so its 50 must not show up in atk_speed.
constexpr const char* kStatUpgrades = R"({"statsUpgrade": {
  "atk_dmg_up": {"values": [2, 3, 4], "group": "atk_damage", "type": "number"},
  "power_up": {"values": [20, 30], "group": "atk_power", "type": "percentage"},
  "speed_up": {"values": [50], "group": "speed", "type": "number"},
  "crit_up": {"values": [5, 10], "group": "crit_chance", "type": "percentage"},
  "score_up": {"values": [1], "group": "score", "type": "number"},
  "no_values": {"values": [], "group": "xp", "type": "number"}}})";
// Only the number of rows matters to these tests: with four, level 2 gives a skill strength of 2 /
// 4 = 0.5.
constexpr const char* kLevels = R"({"expLevel": [{"common": 10}, {"common": 20}, {"common": 30}, {"common": 40}]})";
// Here dmgDebuff is the share of damage removed, while the calculator exposes the share that
// remains: 0.05 becomes 0.95.
constexpr const char* kGameplay = R"({"bossEntity": [
  {"health": 120, "dmgDebuff": 0.0, "minAttackDelay": 2.5, "maxAttackDelay": 4.0, "attackPattern": "Simple"},
  {"health": 300, "dmgDebuff": 0.05, "minAttackDelay": 2.2, "maxAttackDelay": 3.6, "attackPattern": "Simple"},
  {"health": 800, "dmgDebuff": 0.25, "minAttackDelay": 1.0, "maxAttackDelay": 1.5, "attackPattern": "Simple"}]})";

WeaponsDataModel::WeaponLevel Weapon() {
  WeaponsDataModel::WeaponLevel row;
  row.damage = 10;
  row.speed = 0.5f;
  row.critChance = 0.1f;
  return row;
}

// Sets up "angel", selected and wearing a mix of valid and broken slots, and "bare", at the top
// level with nothing equipped. Tests vary this user or swap the database.
class PlayerStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = App::Instance();
    ASSERT_NE(app, nullptr);
    LoadDatabase(kLevels, kGameplay);
    auto user = std::make_shared<UserDataModel>();
    CharacterInfo angel;
    angel.level = 2;
    angel.slots.Set("weapon", "gun_a");
    angel.slots.Set("armour", "armour_b");
    angel.slots.Set("accessory", "ring_c");
    // Owned but without item data, the reverse of the next slot, whose item has data but no entry
    // among the user's items. Both must add nothing.
    angel.slots.Set("lost", "not_in_data");
    angel.slots.Set("other", "unowned");
    angel.slots.Set("emptied", "");
    user->characters.Set("angel", angel);
    CharacterInfo bare;
    // Differs from angel's level, so a result scaled by the wrong character shows up as full
    // strength.
    bare.level = 4;
    user->characters.Set("bare", bare);
    user->items.Set("gun_a", ItemInfo(0));
    user->items.Set("armour_b", ItemInfo(1));
    user->items.Set("ring_c", ItemInfo(3));  // past the values of both its upgrades
    user->items.Set("not_in_data", ItemInfo(1));
    user->items.Set("spare", ItemInfo(1));  // owned, not equipped
    user->player.character = "angel";
    app->UserData = user;
  }
  // Removes the source a test may have installed, so its fixed answers don't carry over into later
  // tests.
  void TearDown() override { Rng::SetSource(nullptr); }

  // Builds a whole new database, so a test that replaces one table still gets the item and upgrade
  // tables. It has to run before the calculator under test is constructed.
  void LoadDatabase(const char* levels, const char* gameplay) {
    auto db = std::make_shared<GameDatabase>();
    // Only the first element spells out std::pair; it fixes the element type that the bare braces
    // after it convert to.
    for (auto [file, text] : {std::pair{"ItemsDataModel", kStatItems}, {"StatsUpgradeDataModel", kStatUpgrades},
                              {"LevelDataModel", levels}, {"GameplayDataModel", gameplay}})
      ASSERT_TRUE(db->Load(file, text)) << file;
    db->Resolve();
    app->GameDB = db;
  }
  UserDataModel& user() { return *app->UserData; }
  // Moves the skill strength for calculators of other characters too, as long as angel is the
  // selected one.
  void SelectLevel(int level) { user().GetCharacter("angel")->level = level; }

  engine::testing::Harness h;
  App* app = nullptr;
};

TEST_F(PlayerStatsTest, OnlyOwnedKnownEquippedItemsAndKnownGroupsAdd) {
  PlayerStatCalculator calc("angel", CharacterSkill::Unknown, Weapon());
  // Levels 0 and 1 both pick the first value, and a level past the list picks the last, so ring_c
  // at 3 gets 10 percent from crit_up and 1 from score_up.
  EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::atk_damage), 2);     // gun_a at level 0: the first value
  EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::atk_power), 0.2f);   // armour_b at level 1, in percent
  EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::crit_chance), 0.1f);  // ring_c at 3: the last value
  EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::score), 1);
  for (Group untouched : {Group::atk_speed, Group::xp, Group::coin, Group::magnet, Group::gold})
    EXPECT_EQ(calc.AccumulateNumber(untouched), 0) << Core::EnumName(untouched);
  EXPECT_EQ(calc.CharacterID(), "angel");
  // Weapon and items combine: 2 + 10 × (1 + 0.2) = 14. The crit chance below is the weapon's 0.1
  // plus 0.1 from ring_c.
  EXPECT_FLOAT_EQ(calc.baseDamage(), 2 + 10 * 1.2f);
  EXPECT_FLOAT_EQ(calc.CritChance(), 0.2f);
  EXPECT_FLOAT_EQ(calc.AttackFireRate(), 0.5f);
}

TEST_F(PlayerStatsTest, ACharacterWithoutEquipmentUsesTheWeaponRowAlone) {
  // The first id is a character with no slots filled, the second has no character entry at all;
  // both must build a usable calculator.
  for (const char* id : {"bare", "not_owned"}) {
    SCOPED_TRACE(id);
    PlayerStatCalculator calc(id, CharacterSkill::Pirate, Weapon());
    for (const auto& entry : EnumEntries(Group{})) EXPECT_EQ(calc.AccumulateNumber(entry.value), 0) << entry.name;
    // The selected character (angel, level 2 of 4) scales the skill: p = 0.5.
    EXPECT_FLOAT_EQ(calc.baseDamage(), 10 * (1 + 0.35f));
    EXPECT_FLOAT_EQ(calc.AttackFireRate(), 0.5f);
  }
}

TEST_F(PlayerStatsTest, TheItemLevelPicksTheUpgradeValue) {
  struct Case {
    int level;
    float atkDamage;
  };
  // The value index is the level minus one, clamped to the list [2, 3, 4]: level 2 reads index 1
  // and gives 3, level 40 stops at index 2 and gives 4, and -2 falls back to index 0.
  const Case cases[] = {{0, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 4}, {40, 4}, {-2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    user().items.Set("gun_a", ItemInfo(c.level));
    PlayerStatCalculator calc("angel", CharacterSkill::Unknown, Weapon());
    EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::atk_damage), c.atkDamage);
  }
}

TEST_F(PlayerStatsTest, EachSkillRowAtTheLowestMiddleAndTopLevel) {
  struct Case {
    CharacterSkill skill;
    int level;  // of 4 rows
    float debuff, dmgMultiplier, atkSpeedMultiplier, splashRadius, splashShare, gold, durationBonus;
  };
  // With p = level / 4, the rows are linear in p or constant. The dual shot debuff is 0.5 − 0.4 ×
  // p, so level 2 gives 0.3; the triple shot starts at 0.7 with the same slope. The AOE radius
  // stays 1.5 while its share grows to 0.25 at p = 0.5, and AllStar's gold stays 0.05 while its
  // duration bonus reaches 5.
  const Case cases[] = {
      {CharacterSkill::ImprovedDualShot, 0, 0.5f, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::ImprovedDualShot, 2, 0.3f, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::ImprovedDualShot, 4, 0.1f, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::ImprovedTripleShot, 0, 0.7f, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::ImprovedTripleShot, 4, 0.3f, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::Revival, 2, 0, 0, 0.25f, 0, 0, 0, 0},
      {CharacterSkill::Revival, 4, 0, 0, 0.5f, 0, 0, 0, 0},
      {CharacterSkill::AOEDamage, 0, 0, 0, 0, 1.5f, 0, 0, 0},
      {CharacterSkill::AOEDamage, 2, 0, 0, 0, 1.5f, 0.25f, 0, 0},
      {CharacterSkill::AllStar, 0, 0, 0, 0, 0, 0, 0.05f, 0},
      {CharacterSkill::AllStar, 4, 0, 0.05f, 0.05f, 0, 0, 0.05f, 5},
      {CharacterSkill::AllStar, 2, 0, 0.025f, 0.025f, 0, 0, 0.05f, 2.5f},
      {CharacterSkill::Pirate, 2, 0, 0.35f, 0, 0, 0, 0, 0},
      {CharacterSkill::Pirate, 4, 0, 0.7f, 0, 0, 0, 0, 0},
      {CharacterSkill::FinancialWisdom, 4, 0, 0.1f, 0, 0, 0, 0, 0},
      {CharacterSkill::Unknown, 4, 0, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::ImprovedMagnets, 4, 0, 0, 0, 0, 0, 0, 0},
      {CharacterSkill::ExtraBullet2, 4, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Core::EnumName(c.skill) + " at level " + std::to_string(c.level));
    SelectLevel(c.level);
    // "bare" has no equipment, so the gold checked below can come only from the skill. Its own
    // level is 4, yet the expected values follow angel's level set just above.
    PlayerStatCalculator calc("bare", c.skill, Weapon());
    EXPECT_FLOAT_EQ(calc.dmgSkillMultiplierDebuff(), c.debuff);
    EXPECT_FLOAT_EQ(calc.dmgSkillMultiplier(), c.dmgMultiplier);
    EXPECT_FLOAT_EQ(calc.atkSpeedSkillMultiplier(), c.atkSpeedMultiplier);
    EXPECT_FLOAT_EQ(calc.AOE_Radius(), c.splashRadius);
    // For AOEDamage at level 2 this is 0.25 × 10 = 2.5.
    EXPECT_FLOAT_EQ(calc.AOE_Splash(), c.splashShare * calc.Damage());
    EXPECT_FLOAT_EQ(calc.AccumulateNumber(Group::gold), c.gold);
    EXPECT_FLOAT_EQ(calc.DurationBonus(), c.durationBonus);
    EXPECT_EQ(PlayerStatCalculator::Skill(), c.skill);
  }
}

TEST_F(PlayerStatsTest, ThePiratesExampleAddsPowerAndSkillToTheWeaponDamage) {
  // atk_damage 2 (gun_a), atk_power 0.2 (armour_b), Pirate at p = 0.5.
  PlayerStatCalculator calc("angel", CharacterSkill::Pirate, Weapon());
  // 2 + 10 × (1 + 0.35 + 0.2), the same sum as in the hand-set formula test, this time with its
  // inputs read from the tables.
  EXPECT_FLOAT_EQ(calc.baseDamage(), 17.5f);
}

// Constructing a calculator overwrites the static skill, but the multipliers already computed
// belong to the instance. Code that reads Skill() therefore sees the newest calculator's skill,
// even while holding an older one.
TEST_F(PlayerStatsTest, TheSkillIsClassWideAndFollowsTheLastCalculator) {
  PlayerStatCalculator first("angel", CharacterSkill::Pirate, Weapon());
  EXPECT_EQ(PlayerStatCalculator::Skill(), CharacterSkill::Pirate);
  PlayerStatCalculator second("bare", CharacterSkill::AOEDamage, Weapon());
  EXPECT_EQ(PlayerStatCalculator::Skill(), CharacterSkill::AOEDamage);
  EXPECT_FLOAT_EQ(first.dmgSkillMultiplier(), 0.35f);  // its own values stay
}

TEST_F(PlayerStatsTest, PercentBasedLevelReadsTheSelectedCharacterClampedToOne) {
  struct Case {
    const char* name;
    std::optional<std::string> selected;
    int angelLevel;
    float p;
  };
  // The level is divided by the four rows and clamped to 0..1, so 9 gives 1 and -3 gives 0. With
  // "bare" selected, its level 4 counts and angel's 0 does not. A missing selection, or one the
  // user has no entry for, gives 0.
  const Case cases[] = {
      {"level 0", "angel", 0, 0},
      {"level 1 of 4", "angel", 1, 0.25f},
      {"the top level", "angel", 4, 1},
      {"past the table", "angel", 9, 1},
      {"a damaged negative level", "angel", -3, 0},
      {"another selected character", "bare", 0, 1},
      {"a selected character not owned", "ghost", 4, 0},
      {"none selected", std::nullopt, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user().player.character = c.selected;
    SelectLevel(c.angelLevel);
    EXPECT_FLOAT_EQ(PlayerStatCalculator::PercentBasedLevel(), c.p);
  }
}

TEST_F(PlayerStatsTest, AnEmptyLevelTableGivesTheLowestSkillValues) {
  // With no rows there is nothing to divide by, so the strength must be exactly 0 despite level 3,
  // and the dual shot debuff stays at its starting 0.5.
  LoadDatabase(R"({"expLevel": []})", kGameplay);
  SelectLevel(3);
  EXPECT_EQ(PlayerStatCalculator::PercentBasedLevel(), 0);
  PlayerStatCalculator calc("bare", CharacterSkill::ImprovedDualShot, Weapon());
  EXPECT_FLOAT_EQ(calc.dmgSkillMultiplierDebuff(), 0.5f);
}

TEST_F(PlayerStatsTest, BossStatsByLevelClampedToTheTable) {
  struct Case {
    int level;
    int clamped;
    int health;
    float debuff;
    float fireSpeed;
  };
  // Fire speed is (1 + 1.03 × level) × 0.53 using the clamped level: level 2 gives 3.06 × 0.53 =
  // 1.6218, and level 7 gives the same. A negative level reads the first entry.
  const Case cases[] = {
      {0, 0, 120, 1.0f, 0.53f},
      {1, 1, 300, 0.95f, (1 + 1.03f) * 0.53f},
      {2, 2, 800, 0.75f, 1.6218f},
      {7, 2, 800, 0.75f, 1.6218f},  // beyond the table: the last entry
      {-1, 0, 120, 1.0f, 0.53f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    BossStatCalculator boss(c.level);
    EXPECT_EQ(boss.Level(), c.clamped);
    EXPECT_EQ(boss.Health(), c.health);
    EXPECT_FLOAT_EQ(boss.DamageDebuff, c.debuff);
    // The remaining share scales the incoming damage: at level 1, 100 becomes 95.
    EXPECT_FLOAT_EQ(boss.OnAttacked(100), 100 * c.debuff);
    EXPECT_FLOAT_EQ(boss.BossFireSpeed(), c.fireSpeed);
    EXPECT_EQ(boss.attackPattern(), AttackPattern::Simple);
    // The base formulas are the plain weapon's.
    EXPECT_EQ(boss.Damage(), 1);
  }
}

// Records the bounds it is asked for and answers one of them.
class BoundsSource : public RandomSource {
 public:
  explicit BoundsSource(bool answerMax) : m_answerMax(answerMax) {}
  int Range(int min, int) override { return min; }
  // Keeping the bounds lets a test check the requested range itself, which the returned value
  // alone would not prove.
  float Range(float min, float maxInclusive) override {
    asked = {min, maxInclusive};
    return m_answerMax ? maxInclusive : min;
  }
  std::pair<float, float> asked;

 private:
  bool m_answerMax;
};

TEST_F(PlayerStatsTest, TheAttackDelayIsDrawnBetweenTheEntrysBoundsBothIncluded) {
  for (bool answerMax : {false, true}) {
    auto source = std::make_shared<BoundsSource>(answerMax);
    // Installed before the draw, while the local pointer keeps the recorded bounds readable
    // afterwards. The second pass replaces the first source.
    Rng::SetSource(source);
    BossStatCalculator boss(1);
    EXPECT_FLOAT_EQ(boss.GenerateAttackDelay(), answerMax ? 3.6f : 2.2f);
    // Compared exactly, since the bounds are expected to arrive straight from the table entry
    // without arithmetic. An untouched pair would still hold zeros, so this also proves that the
    // float draw was used.
    EXPECT_EQ(source->asked, (std::pair<float, float>{2.2f, 3.6f}));
  }
}

// Level 3 has no entry to clamp to, so the level becomes 0, the damage passes undiminished with
// factor 1, and the fire speed is the level 0 value. The attack delay is a plain 0.
TEST_F(PlayerStatsTest, AnEmptyBossTableGivesTheDefaults) {
  LoadDatabase(kLevels, R"({"bossEntity": []})");
  BossStatCalculator boss(3);
  EXPECT_EQ(boss.Level(), 0);
  EXPECT_EQ(boss.Health(), BossStatCalculator::kDefaultHealth);
  EXPECT_EQ(boss.DamageDebuff, 1);
  EXPECT_FLOAT_EQ(boss.BossFireSpeed(), 0.53f);
  EXPECT_EQ(boss.GenerateAttackDelay(), 0);
}

}  // namespace
}  // namespace Pelleron
