/*
 * Checks what App answers about upgrade prices, skill levels, character progress, ownership, funds
 * and rewarded adverts. The fixture loads a small database from the JSON texts below, gives App a
 * player who owns one of its two characters, and ties the clock to a field. A test then changes
 * the player's record, the data or the time and asks again. The numbers in the tables differ from
 * row to row, so an answer read from a neighbouring row shows up as a wrong price or fraction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/app_utility.h"
#include "app/upgrade_cost_data.h"
#include "data/game_database.h"
#include "data/user_data_model.h"
#include "platform/testing/harness.h"
#include "services/advertisement_module.h"
#include "utility/epoch.h"

namespace Pelleron {
namespace {

// Two characters in the data (a second one, "ghost", with number 5 and no owner), a weapon of
// three levels with two price rows, a skill of two levels, two experience rows.
constexpr const char* kCharacters = R"({"characterData": {
  "angel": {"gameID": 0, "enabled": true, "rarity": "common", "weapon": "weapon_angel"},
  "ghost": {"gameID": 5, "enabled": true, "rarity": "rare", "weapon": "weapon_angel"}}})";
// Row i is the price of going from level i to level i + 1, so maxLevel 3 goes with three rows.
constexpr const char* kWeapons = R"({"weaponData": {"weapon_angel": {"maxLevel": 3}},
  "weaponLevel": [{"cost": 100}, {"cost": 200}, {"cost": 350}]})";
constexpr const char* kSkills = R"({"skillUpgradeData": {"hyper": {"costs": [150, 300], "maxLevel": 2}}})";
// The row is the current level and the column the rarity. The 0 under "rare" in the first row is
// deliberate: it is the divisor in one of the progress cases.
constexpr const char* kLevels = R"({"expLevel": [
  {"common": 50, "rare": 0, "superRare": 70, "legendary": 90},
  {"common": 80, "rare": 100, "superRare": 120, "legendary": 140}]})";
constexpr const char* kAds = R"({"rewardData": {
  "results_gold": {"dailyMax": 3, "enabled": true},
  "off": {"dailyMax": 3, "enabled": false}}})";
constexpr const char* kGeneral = R"({"settings": {"minNumPurchases": {"value": 2}}})";

// Gives each test a new database and a new player record, so changes made through user() and
// angel() do not reach the next test.
class AppQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    app = App::Instance();
    ASSERT_NE(app, nullptr);
    auto db = std::make_shared<GameDatabase>();
    // Only the first element spells out std::pair; it fixes the type of the list, and the braces
    // after it convert to that type.
    for (auto [file, text] : {std::pair{"CharacterDataModel", kCharacters}, {"WeaponsDataModel", kWeapons},
                              {"SkillUpgradeDataModel", kSkills}, {"LevelDataModel", kLevels},
                              {"AdsDataModel", kAds}, {"GeneralDataModel", kGeneral}})
      ASSERT_TRUE(db->Load(file, text)) << file;
    db->Resolve();
    app->GameDB = db;

    auto user = std::make_shared<UserDataModel>();
    user->bank.Set("gold", 250);
    CharacterInfo angel;
    angel.level = 1;
    angel.points = 40;
    // The weapon is stored as a skill beside "hyper", so both levels sit in one map. Level 0 still
    // means the skill is there, which is different from a missing key.
    angel.AddSkill("weapon_angel", 1).AddSkill("hyper", 0);
    user->characters.Set("angel", angel);
    app->UserData = user;
    // The lambda reads the field at each call, so a test moves time just by assigning to now.
    Epoch::SetClock([this] { return now; });
  }
  // The clock captures this fixture, so it must be taken out before the fixture is destroyed.
  void TearDown() override { Epoch::SetClock(nullptr); }

  UserDataModel& user() { return *app->UserData; }
  CharacterInfo& angel() { return *user().GetCharacter("angel"); }

  // As a member it exists before SetUp asks for App and lasts until after TearDown.
  engine::testing::Harness h;
  App* app = nullptr;
  int64_t now = 1'700'000'000;
};

// Builds the whole answer to compare with. A maxed skill keeps its own level as UpgradeLevel,
// while another points one higher: level 2 gives 3. Currency is left at its default here, and the
// test checks it on its own.
UpgradeCostData Expected(const std::string& id, int amount, int level, bool maxed) {
  UpgradeCostData c;
  c.ID = id;
  c.Amount = amount;
  c.Level = level;
  c.UpgradeLevel = maxed ? level : level + 1;
  c.CanUpgrade = !maxed;
  c.IsMaxed = maxed;
  return c;
}

// The current level is the index of the price: the weapon at 2 costs weaponLevel[2] = 350, and
// "hyper" at 1 costs costs[1] = 300. From maxLevel on the price is 0, also for a stored level
// beyond it, such as 7 of 3.
TEST_F(AppQueries, UpgradeCostsArePricedByTheCurrentLevelAndFreeOnceMaxed) {
  struct Case {
    const char* skill;
    int level;
    UpgradeCostData expected;
  };
  const Case cases[] = {
      {"weapon_angel", 0, Expected("weapon_angel", 100, 0, false)},
      {"weapon_angel", 2, Expected("weapon_angel", 350, 2, false)},
      {"weapon_angel", 3, Expected("weapon_angel", 0, 3, true)},
      {"weapon_angel", 7, Expected("weapon_angel", 0, 7, true)},
      {"hyper", 0, Expected("hyper", 150, 0, false)},
      {"hyper", 1, Expected("hyper", 300, 1, false)},
      {"hyper", 2, Expected("hyper", 0, 2, true)},
  };
  for (const Case& c : cases) {
    angel().skills.Set(c.skill, c.level);
    // Weapon prices come from the weaponLevel rows shared by weapons, other skills from their own
    // costs list, so each kind has its own query.
    const bool weapon = std::string(c.skill) == "weapon_angel";
    const UpgradeCostData got =
        weapon ? app->GetWeaponUpgradeCost("angel", c.skill) : app->GetNormalUpgradeCost("angel", c.skill);
    EXPECT_EQ(got, c.expected) << c.skill << " at " << c.level;
    EXPECT_EQ(got.Currency, Currency::Gold);
    EXPECT_EQ(app->GetSkillLevel("angel", c.skill), c.level);
  }
}

// With three rows, index 3 is the first one past the end; it must throw and not fall back to the
// last row.
TEST_F(AppQueries, WeaponLevelRowsByIndex) {
  EXPECT_EQ(app->GetWeaponLevel(0).cost, 100);
  EXPECT_EQ(app->GetWeaponLevel(2).cost, 350);
  EXPECT_THROW(app->GetWeaponLevel(3), std::out_of_range);
}

// Both price lists are emptied, so a lookup would find no row at all. The answer has to come from
// comparing the level with maxLevel before any price is read.
TEST_F(AppQueries, AMaxedUpgradeNeverReadsThePriceTables) {
  app->GameDB->weaponData->weaponLevel.clear();
  app->GameDB->skillUpgradeData->skillUpgradeData.at("hyper")->costs.clear();
  angel().skills.Set("weapon_angel", 3);
  angel().skills.Set("hyper", 2);
  EXPECT_TRUE(app->GetWeaponUpgradeCost("angel", "weapon_angel").IsMaxed);
  EXPECT_TRUE(app->GetNormalUpgradeCost("angel", "hyper").IsMaxed);
}

TEST_F(AppQueries, SkillQueriesFailWithTheirMessages) {
  // Runs a query and returns the text of its exception. A query that does not throw gives "(no
  // failure)", which matches no expected message and so fails the comparison.
  auto message = [](auto query) -> std::string {
    try {
      query();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no failure)";
  };
  // "ghost" is in the game data but not in the player's record, so these cases show that ownership
  // is what counts.
  EXPECT_EQ(message([&] { app->GetWeaponUpgradeCost("ghost", "weapon_angel"); }),
            "Cannot upgrade a skill for a character not owned");
  EXPECT_EQ(message([&] { app->GetNormalUpgradeCost("ghost", "hyper"); }),
            "Cannot upgrade a skill for a character not owned");
  EXPECT_EQ(message([&] { app->GetNormalUpgradeCost("angel", "dualShot"); }),
            "Character [angel] does not have skill [dualShot]");
  // An empty name is handled like any other missing skill, which leaves the brackets empty.
  EXPECT_EQ(message([&] { app->GetWeaponUpgradeCost("angel", ""); }), "Character [angel] does not have skill []");
  EXPECT_EQ(message([&] { app->GetSkillLevel("ghost", "hyper"); }), "This character [ghost] is not owned");
  EXPECT_EQ(message([&] { app->GetSkillLevel("angel", "dualShot"); }),
            "Character [angel] does not have skill [dualShot]");
}

// Progress is the points divided by the cell for the level and rarity: 25 of 50 is 0.5, and 20 of
// 100 is 0.2. Results for odd input stay between 0 and 1, so negative points give 0.
TEST_F(AppQueries, CharacterProgressTowardsTheNextLevel) {
  struct Case {
    int level, points;
    Rarity rarity;
    float expected;
  };
  const Case cases[] = {
      {0, 25, Rarity::Common, 0.5f},
      {1, 20, Rarity::Rare, 0.2f},
      {0, 0, Rarity::Common, 0},
      {0, -5, Rarity::Common, 0},
      {2, 0, Rarity::Common, 0},     // without points, even past the last row
      {2, 10, Rarity::Common, 1},    // past the last row
      {9, 10, Rarity::Legendary, 1},
      {0, 10, Rarity::Rare, 0},      // the row asks for no experience: no division by zero
      {0, 10, Rarity("mythic", 40), 0},  // a rarity the table has no column for
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(app->GetCharacterProgress(c.level, c.points, c.rarity), c.expected)
        << c.level << "/" << c.points << "/" << c.rarity.ToInt();

  // The overload that takes a record looks at the level first: level 2 without points gives 1
  // here, but 0 when the same numbers are passed separately. Below the last row both agree, as 40
  // of 80 gives 0.5.
  CharacterInfo record;
  record.level = 1;
  record.points = 40;
  EXPECT_FLOAT_EQ(app->GetCharacterProgress(record, Rarity::Common), 0.5f);
  record.points = 0;
  EXPECT_FLOAT_EQ(app->GetCharacterProgress(record, Rarity::Common), 0);
  record.points = -40;
  EXPECT_FLOAT_EQ(app->GetCharacterProgress(record, Rarity::Common), 0);
  record.level = 2;  // a record past the last row is full even without points
  record.points = 0;
  EXPECT_FLOAT_EQ(app->GetCharacterProgress(record, Rarity::Common), 1);
}

// The same int means different things to the two queries: IsCharacterUnlocked takes a position in
// the character data, CharacterIDFromIndex a gameID. "ghost" is at position 1 but has number 5,
// which tells them apart.
TEST_F(AppQueries, CharacterKeysByPositionAndByNumber) {
  EXPECT_TRUE(app->IsCharacterUnlocked("angel"));
  EXPECT_FALSE(app->IsCharacterUnlocked("ghost"));   // in the data, not owned
  user().characters.Set("stray", CharacterInfo());
  EXPECT_FALSE(app->IsCharacterUnlocked("stray"));   // owned, not in the data
  EXPECT_TRUE(app->IsCharacterUnlocked(0));
  EXPECT_FALSE(app->IsCharacterUnlocked(1));
  EXPECT_FALSE(app->IsCharacterUnlocked(2));          // past the end
  EXPECT_FALSE(app->IsCharacterUnlocked(-1));
  EXPECT_TRUE(app->IsCharacterUnlocked(Core::Pair<int, std::string>(0, "skin")));

  EXPECT_EQ(app->CharacterIDFromIndex(0), "angel");
  EXPECT_EQ(app->CharacterIDFromIndex(5), "ghost");  // by number, not by position
  EXPECT_EQ(app->CharacterIDFromIndex(1), "");
  EXPECT_EQ(app->CharacterIDFromIndex(Core::Pair<int, std::string>(5, "")), "ghost");
}

// Having exactly the price is enough: 250 covers 250 but not 251. A currency missing from the bank
// is an error, not a balance of zero.
TEST_F(AppQueries, FundsAndPurchases) {
  EXPECT_TRUE(app->HasFunds(Currency::Gold, 250));
  EXPECT_FALSE(app->HasFunds(Currency::Gold, 251));
  EXPECT_THROW(app->HasFunds(Currency::Pearls, 1), std::exception);  // no pearls in this bank

  EXPECT_TRUE(app->IsNonSpender());
  EXPECT_FALSE(AppUtility::HasPurchasedIAP());
  // One purchase ends the non-spender state but is still below the minNumPurchases of 2, so the
  // two queries part here.
  user().stats.numIAPPurchases = 1;
  EXPECT_FALSE(app->IsNonSpender());
  EXPECT_FALSE(AppUtility::HasPurchasedIAP());
  user().stats.numIAPPurchases = 2;
  EXPECT_TRUE(AppUtility::HasPurchasedIAP());

  // The count is still 2, so the false comes from the missing setting alone.
  app->GameDB->generalData->settings = {};
  EXPECT_FALSE(AppUtility::HasPurchasedIAP());
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "minNumPurchases"));
}

// The first case passes and those after it change a rule at a time. With a dailyMax of 3, two
// views leave one and three leave none, unless the window has ended; an end equal to now already
// counts as over.
TEST_F(AppQueries, ARewardedAdvertIsOfferedOnlyWhenEveryRuleHolds) {
  AdvertisementModule module;
  AdvertisementModule::instance = &module;
  user().stats.numOfSessions = 2;
  const int64_t later = now + 60;
  struct Case {
    const char* what;
    bool initialised;
    int sessions;
    const char* key;
    std::optional<UserDataModel::Ads> window;
    bool expected;
  };
  const Case cases[] = {
      {"no window yet", true, 2, "results_gold", std::nullopt, true},
      {"advertising not started", false, 2, "results_gold", std::nullopt, false},
      {"no key", true, 2, "", std::nullopt, false},
      {"a new player", true, 1, "results_gold", std::nullopt, false},
      {"rule switched off", true, 2, "off", std::nullopt, false},
      {"views left", true, 2, "results_gold", UserDataModel::Ads{static_cast<int>(later), 2}, true},
      {"daily views used", true, 2, "results_gold", UserDataModel::Ads{static_cast<int>(later), 3}, false},
      {"used, window ends now", true, 2, "results_gold", UserDataModel::Ads{static_cast<int>(now), 3}, true},
      {"used, window over", true, 2, "results_gold", UserDataModel::Ads{static_cast<int>(now - 1), 3}, true},
  };
  for (const Case& c : cases) {
    module.IsInitialised = c.initialised;
    user().stats.numOfSessions = c.sessions;
    // Clears the window of the case before, so that its views cannot decide this one.
    user().ads = {};
    if (c.window) user().PutAds(c.key, *c.window);
    EXPECT_EQ(app->Advert_CanUse(c.key), c.expected) << c.what;
  }
  module.IsInitialised = true;
  EXPECT_THROW(app->Advert_CanUse("unknown"), std::exception);  // the button asks Advert_Enabled first
  // The module lives on this stack frame, so the static pointer must not outlast it.
  AdvertisementModule::instance = nullptr;
}

// The time remaining is the window's end minus now, and 0 without a window. It is not held at
// zero: an end 90 seconds ahead reads -10 once 100 seconds have passed, so callers must expect
// negative values.
TEST_F(AppQueries, AdvertWindows) {
  EXPECT_TRUE(app->Advert_Enabled("results_gold"));
  EXPECT_FALSE(app->Advert_Enabled("off"));
  EXPECT_FALSE(app->Advert_Enabled("unknown"));

  EXPECT_EQ(app->Advert_TimeRemaining("results_gold"), 0);
  user().PutAds("results_gold", UserDataModel::Ads{static_cast<int>(now + 90), 3});
  EXPECT_EQ(app->Advert_TimeRemaining("results_gold"), 90);
  now += 100;
  EXPECT_EQ(app->Advert_TimeRemaining("results_gold"), -10);
}

}  // namespace
}  // namespace Pelleron
