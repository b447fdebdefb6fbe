/*
 * Runs the data validator over the shipped game data and over copies of it with a known fault, and
 * compares the failures it prints. Most tests take a fresh DataSet from Shipped(), change its
 * texts or its bundle contents in memory, pass it to ValidateDataSet and search the printed lines.
 * Two others write folders or packed bundles to disk and call RunDataValidator, where the return
 * code and the printed report count. The last one fills a DataSet from the bundles the build
 * packed. The shipped folder itself is only read, so a fault made for one case cannot reach the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "build_paths.h"
#include "support/deep_input.h"
#include "data/data_validator.h"
#include "data/game_database.h"
#include "framework/bundle_manager.h"
#include "platform/assets.h"
#include "platform/bundle_file.h"
#include "platform/testing/harness.h"

using namespace Pelleron;
using Json = nlohmann::ordered_json;

namespace {

// Points into the source tree, not the build output, so these tests see the data files as they are
// edited. The packing test below also takes its input from here.
const std::string kShipped = std::string(PELLERON_SOURCE_DIR) + "/assets/bundles";

// Reads the folder anew on each call, so the caller owns the result and may change it freely. A
// failed read is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then carries on with an empty DataSet.
DataSet Shipped() {
  std::string error;
  auto data = DataSet::ReadFolder(kShipped, &error);
  EXPECT_TRUE(data) << error;
  return data ? *data : DataSet{};
}

// The text of one file of the data set: a settings file by model name, "localisation" or
// "default_save".
std::string* Text(DataSet& data, const std::string& file) {
  // These two files are held apart from the settings list and are dereferenced here, so both must
  // hold a text when they are asked for.
  if (file == "localisation") return &*data.localisation;
  if (file == "default_save") return &*data.defaultSave;
  // The list stores asset names in a longer form than the model names used in the tables below, so
  // each is cut down by CutAssetName before it is compared. The pointer returned leads into data
  // itself: writing through it changes the set, and it must not be kept once the list changes.
  for (auto& [name, text] : data.settings) {
    if (GameDatabase::CutAssetName(name) == file) return &text;
  }
  // A name that matches nothing gives null. Apply checks for that; a direct dereference elsewhere
  // relies on the name being right.
  return nullptr;
}

// One change to the shipped data: the member at `pointer` is set to `value`, or removed without one.
struct Edit {
  // A name as Text() takes it, so without folder or extension.
  std::string file;
  // A JSON pointer, in which "/" separates the steps and array elements go by number:
  // /waveSet/0/difficulty is the difficulty of the first wave set. An empty pointer stands for the
  // whole file and is handled by the test's loop, not by Apply.
  std::string pointer;
  // No value and a JSON null are different things here: std::nullopt removes the member, while
  // Json() is a value that happens to be null. With an empty pointer, std::nullopt spoils the
  // file's text and any value takes the file out of the set.
  std::optional<Json> value;
};

// Parses the text, makes the one change and writes the text back, so the validator reads the
// edited file the same way as an untouched one. It returns void because ASSERT needs that; a
// failed ASSERT leaves only this function, and the calling test goes on.
void Apply(DataSet& data, const Edit& edit) {
  std::string* text = Text(data, edit.file);
  ASSERT_NE(text, nullptr) << edit.file;
  // Parsing throws on a text that is not JSON, so an edit cannot follow one that has spoiled the
  // same file. Json is the ordered kind, which keeps members in file order through the round trip;
  // a sorting one would shuffle the keys and could change which of two clashing entries counts as
  // the earlier.
  Json json = Json::parse(*text);
  Json::json_pointer at(edit.pointer);
  if (edit.value) {
    // Indexing by pointer creates an object member that is not there yet, which is how cases add
    // entries: /rewards/skin.extra appends a reward named skin.extra, since a dot means nothing in
    // a pointer. The reverse also holds: a mistyped member name is added quietly instead of being
    // reported.
    json[at] = *edit.value;
  } else {
    // The member is erased from its parent: for /rewards/bank_extraLives the parent is /rewards
    // and the last step is bank_extraLives. Erasing by key works on objects only and throws on an
    // array, so cases that shorten an array set the whole array anew. A key that does not exist is
    // ignored.
    json[at.parent_pointer()].erase(at.back());
  }
  *text = json.dump(1);
}

// One row of the table: the changes to make and the failure line they must lead to.
struct Broken {
  // Describes the case for a reader of the test output; nothing is compared with it.
  const char* rule;
  // Made in order on the same copy. Several are given where one cannot trip the rule: switching
  // off levels 1 and 2 leaves just level 0 on, which gives "1 enabled levels", and a CRC-32 clash
  // needs both of its keys.
  std::vector<Edit> edits;
  std::string where;  // the failure's file, member and id as printed
  std::string says;   // a part of its message
};

// Turns each failure into the line a user would see, in the order reported. The expectations below
// are written against this form, file: member [id]: message, so a change to ToString breaks them
// even when the rules still work.
std::vector<std::string> Lines(const std::vector<DataFailure>& failures) {
  std::vector<std::string> lines;
  for (const auto& f : failures) lines.push_back(f.ToString());
  return lines;
}

// Indents each line and ends it with a line break, for use in a test's message. An empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

}  // namespace

// The baseline for the broken copies below: their faults say something about a rule only while the
// untouched data raises no failure at all.
TEST(DataValidator, TheShippedDataSetPasses) {
  auto failures = ValidateDataSet(Shipped());
  EXPECT_TRUE(failures.empty()) << Joined(Lines(failures));
}

// Each broken copy of the shipped data trips its rule, and the failure names the file, the member
// and the id at fault.
TEST(DataValidator, EachBrokenFixtureFailsWithItsMessage) {
  // Indices and numbers in the rows refer to the shipped files, so an edit to those files can
  // require a change here. "minMeteor 4 is above maxMeteor 3", for instance, holds only while
  // waveSet[3] ships with a maxMeteor of 3, and "level 13 can be reached but the table has 13
  // rows" while weaponLevel has 13 rows. The id in brackets is often the bad value just written,
  // but in other rows it is the entry that holds it: a wrong reward shows [gems], a price of 0
  // shows [ninja].
  const std::vector<Broken> cases = {
      // The files load.
      {"a file that is not JSON", {{"CharacterDataModel", "", std::nullopt}},
       "CharacterDataModel", "the file cannot be read"},
      {"a member of the wrong type", {{"CharacterDataModel", "/characterData/angel/gameID", Json("zero")}},
       "CharacterDataModel: characterData.angel.gameID", "the file cannot be read: expected integer"},
      {"an enumeration name that is none", {{"GameplayDataModel", "/waveSet/0/difficulty", Json("Impossible")}},
       "GameplayDataModel: waveSet[0].difficulty", "no such value: Impossible"},
      {"a missing file", {{"VisualDataModel", "", Json()}}, "VisualDataModel", "missing from bundle settings"},
      // Every reference resolves.
      {"a linked reference", {{"CharacterDataModel", "/characterData/angel/weapon", Json("weapon_nope")}},
       "CharacterDataModel: characterData.angel.weapon [weapon_nope]", "names a missing weapon of WeaponsDataModel"},
      {"a reference written with a category", {{"LevelDataModel", "/expLevel/0/reward", Json("bank.gold")}},
       "LevelDataModel: expLevel[0].reward [bank.gold]", "names a missing reward"},
      {"a gasha entry's reward", {{"GashaDataModel", "/standardRolls/1/reward", Json("bank_rubies")}},
       "GashaDataModel: standardRolls[1].reward [bank_rubies]", "names a missing reward"},
      {"an advert's reward", {{"AdsDataModel", "/rewardData/free_gold/rewardType", Json("bank_coins")}},
       "AdsDataModel: rewardData.free_gold.rewardType [bank_coins]", "names a missing reward"},
      {"a store pack's reward", {{"VaultDataModel", "/iaps/pearls_pack_1/reward", Json("gems")}},
       "VaultDataModel: iaps.pearls_pack_1.reward [gems]", "names a missing reward"},
      {"an item's stat", {{"ItemsDataModel", "/itemData/tin_plate/statUpgradeId/0", Json("stat_none")}},
       "ItemsDataModel: itemData.tin_plate.statUpgradeId[0] [stat_none]", "missing stat upgrade"},
      {"an item's slot", {{"ItemsDataModel", "/itemData/tin_plate/type", Json("helmet")}},
       "ItemsDataModel: itemData.tin_plate.type [helmet]", "is not an equipment slot"},
      {"a plain item reward", {{"RewardDataModel", "/rewards/tin_plate/key", Json("tin_hat")}},
       "RewardDataModel: rewards.tin_plate.key [tin_plate]", "names a missing item"},
      {"a bounty name", {{"GameplayDataModel", "/loot/skillsLoot1/drops/1/bounty", Json("shield")}},
       "GameplayDataModel: loot.skillsLoot1.drops[1].bounty [shield]", "names no loot handler"},
      {"a stat group", {{"StatsUpgradeDataModel", "/statsUpgrade/stat_tin_plate_xp/group", Json("experience")}},
       "StatsUpgradeDataModel: statsUpgrade.stat_tin_plate_xp.group [experience]", "is not a stat group"},
      {"an achievement contract", {{"OnChainDataModel", "/sharedContracts/0/parent", Json("ach_none")}},
       "OnChainDataModel: sharedContracts[0].parent [ach_none]", "names a missing achievement"},
      {"a special skin of another character", {{"SkinsDataModel", "/skinData/angel_halo/character", Json("ninja")}},
       "SkinsDataModel: skinData.angel_halo.character [angel_halo]", "belongs to another character"},
      {"ids the code names", {{"RewardDataModel", "/rewards/bank_extraLives", std::nullopt}},
       "RewardDataModel: rewards [bank_extraLives]", "the reward the code grants is missing"},
      {"a save upgrade's chest", {{"LootDataModel", "/lootTable/upgrade_0_0_9", std::nullopt}},
       "LootDataModel: lootTable [upgrade_0_0_9]", "the chest table the code names is missing"},
      {"the boss's drop table", {{"GameplayDataModel", "/loot/bossLoot", std::nullopt}},
       "GameplayDataModel: loot [bossLoot]", "the drop table the run rolls is missing"},
      {"a power skill", {{"SkillUpgradeDataModel", "/skillUpgradeData/hyper", std::nullopt}},
       "SkillUpgradeDataModel: skillUpgradeData [hyper]", "the power skill is missing"},
      {"characters out of number order", {{"CharacterDataModel", "/characterData/ninja/gameID", Json(5)}},
       "CharacterDataModel: characterData.ninja.gameID [ninja]", "numbered 0, 1, 2"},
      // No referenced key contains ".".
      {"a key with a dot",
       {{"RewardDataModel", "/rewards/skin.extra", Json::parse(R"({"type": "bank", "key": "gold"})")}},
       "RewardDataModel: rewards [skin.extra]", "can never be referred to"},
      // One "item" reward per item.
      {"an item without its reward", {{"RewardDataModel", "/rewards/lucky_coin", std::nullopt}},
       "RewardDataModel: rewards [lucky_coin]", "has no \"item\" reward"},
      {"an item with two rewards",
       {{"RewardDataModel", "/rewards/lucky_coin_2", Json::parse(R"({"type": "item", "key": "lucky_coin"})")}},
       "RewardDataModel: rewards [lucky_coin]", "has 2 \"item\" rewards"},
      // Tables long enough for every level that can be reached.
      {"a top weapon row with a price", {{"WeaponsDataModel", "/weaponLevel/12/cost", Json(6000)}},
       "WeaponsDataModel: weaponLevel [weapon_angel]", "level 13 can be reached but the table has 13 rows"},
      {"too few skill prices", {{"SkillUpgradeDataModel", "/skillUpgradeData/hyper/costs", Json::array({150, 300, 500, 800, 1200})}},
       "SkillUpgradeDataModel: skillUpgradeData.hyper.costs [hyper]", "has 5 prices; maxLevel 5 needs 6"},
      {"too few skill values", {{"StatsUpgradeDataModel", "/statsUpgrade/skill_hyper/values", Json::array({0, 5, 10})}},
       "StatsUpgradeDataModel: statsUpgrade.skill_hyper.values [skill_hyper]", "has 3 values; skill hyper shows 6"},
      {"too few item values", {{"StatsUpgradeDataModel", "/statsUpgrade/stat_pea_shooter_damage/values", Json::array({1, 2})}},
       "StatsUpgradeDataModel: statsUpgrade.stat_pea_shooter_damage.values [stat_pea_shooter_damage]",
       "has 2 values; item pea_shooter has 3 levels"},
      // Every experience value above 0.
      {"experience of 0", {{"LevelDataModel", "/expLevel/3/legendary", Json(0)}},
       "LevelDataModel: expLevel[3].legendary", "experience must be above 0"},
      // Prices above 0.
      {"a character for nothing", {{"CharacterDataModel", "/characterData/ninja/unlockCost", Json(0)}},
       "CharacterDataModel: characterData.ninja.unlockCost [ninja]", "a price of 0 is never paid"},
      {"a skin for nothing", {{"SkinsDataModel", "/skinData/heart_candy/unlockCost", Json(0)}},
       "SkinsDataModel: skinData.heart_candy.unlockCost [heart_candy]", "a price of 0 is never paid"},
      {"a weapon upgrade for nothing", {{"WeaponsDataModel", "/weaponLevel/4/cost", Json(0)}},
       "WeaponsDataModel: weaponLevel[4].cost", "a price of 0 is never paid"},
      {"a skill upgrade for nothing", {{"SkillUpgradeDataModel", "/skillUpgradeData/dualShot/costs/2", Json(0)}},
       "SkillUpgradeDataModel: skillUpgradeData.dualShot.costs[2] [dualShot]", "a price of 0 is never paid"},
      {"a gasha for nothing", {{"GashaDataModel", "/gashaType/premium/cost", Json(0)}},
       "GashaDataModel: gashaType.premium.cost [premium]", "a price of 0 is never paid"},
      // At least two enabled levels.
      {"one enabled level",
       {{"GameplayDataModel", "/levels/1/enabled", Json(false)}, {"GameplayDataModel", "/levels/2/enabled", Json(false)}},
       "GameplayDataModel: levels", "1 enabled levels"},
      {"no tutorial level", {{"GameplayDataModel", "/levels/0/scene", Json("level_lava")}},
       "GameplayDataModel: levels [level_volcano]", "the tutorial run's level is missing"},
      // No empty roll table, wave set or loot table.
      {"an empty roll table", {{"GashaDataModel", "/premiumRolls", Json::array()}},
       "GashaDataModel: premiumRolls", "the roll table is empty"},
      {"a roll table that never wins",
       {{"GashaDataModel", "/standardRolls",
         Json::parse(R"([{"reward": "bank_gold", "minAmount": 1, "maxAmount": 2, "replacement": "bank_gold",
                          "replacementMinAmount": 1, "replacementMaxAmount": 2, "chance": 0}])")}},
       "GashaDataModel: standardRolls", "no entry of the roll table can be drawn"},
      {"no wave set", {{"GameplayDataModel", "/waveSet", Json::array()}}, "GameplayDataModel: waveSet", "there is no wave set"},
      {"no boss", {{"GameplayDataModel", "/bossEntity", Json::array()}}, "GameplayDataModel: bossEntity", "there is no boss"},
      {"an empty drop table", {{"GameplayDataModel", "/loot/goldLoot1/drops", Json::array()}},
       "GameplayDataModel: loot.goldLoot1.drops [goldLoot1]", "the drop table is empty"},
      {"an empty chest", {{"LootDataModel", "/lootTable/chest_rare/loot", Json::array()}},
       "LootDataModel: lootTable.chest_rare.loot [chest_rare]", "cannot be opened"},
      // Gasha amounts with min not above max.
      {"amounts upside down", {{"GashaDataModel", "/premiumRolls/2/minAmount", Json(50)}},
       "GashaDataModel: premiumRolls[2].minAmount [bank_pearls]", "minAmount is above maxAmount"},
      {"replacement amounts upside down", {{"GashaDataModel", "/standardRolls/0/replacementMinAmount", Json(30)}},
       "GashaDataModel: standardRolls[0].replacementMinAmount [bank_pearls]", "replacementMinAmount is above"},
      {"a gasha chance above 100", {{"GashaDataModel", "/premiumRolls/1/chance", Json(150)}},
       "GashaDataModel: premiumRolls[1].chance [", "a chance is a percent from 0 to 100, not 150"},
      // The numbers a run plays with.
      {"a wave period of 0", {{"GameplayDataModel", "/waveSet/1/baseDuration", Json(0)}},
       "GameplayDataModel: waveSet[1].baseDuration", "the wave period baseDuration x baseMultiplier is 0"},
      {"a negative wave multiplier", {{"GameplayDataModel", "/waveSet/2/baseMultiplier", Json(-0.5)}},
       "GameplayDataModel: waveSet[2].baseMultiplier", "must be above 0"},
      {"meteors of a round upside down", {{"GameplayDataModel", "/waveSet/3/minMeteor", Json(4)}},
       "GameplayDataModel: waveSet[3].minMeteor", "minMeteor 4 is above maxMeteor 3"},
      {"meteor delays upside down", {{"GameplayDataModel", "/waveSet/0/minMeteorEnd", Json(2)}},
       "GameplayDataModel: waveSet[0].minMeteorStart", "minMeteorStart 6 is above minMeteorEnd 2"},
      {"meteor spacings upside down", {{"GameplayDataModel", "/waveSet/4/minMeteorSpacerStart", Json(0.9)}},
       "GameplayDataModel: waveSet[4].minMeteorSpacerStart", "is above minMeteorSpacerEnd 0.6"},
      {"a negative meteor spacing", {{"GameplayDataModel", "/waveSet/1/minMeteorSpacerStart", Json(-3)}},
       "GameplayDataModel: waveSet[1].minMeteorSpacerStart", "a spacing must not be below 0, not -3"},
      {"a negative meteor delay", {{"GameplayDataModel", "/waveSet/1/minMeteorStart", Json(-1)}},
       "GameplayDataModel: waveSet[1].minMeteorStart", "a delay must not be below 0"},
      {"too many meteors in a round", {{"GameplayDataModel", "/waveSet/4/maxMeteor", Json(400)}},
       "GameplayDataModel: waveSet[4].maxMeteor", "meteors of a round must be from 0 to 10, not 400"},
      {"too many meteor rounds", {{"GameplayDataModel", "/waveSet/0/perRoundMeteor", Json(50)}},
       "GameplayDataModel: waveSet[0].perRoundMeteor", "meteor rounds must be from 0 to 10, not 50"},
      {"meteors from a negative wave count", {{"GameplayDataModel", "/waveSet/0/minEntry", Json(-2)}},
       "GameplayDataModel: waveSet[0].minEntry", "must not be below 0"},
      {"an enemy without health", {{"GameplayDataModel", "/waveEntity/5/health", Json(0)}},
       "GameplayDataModel: waveEntity[5].health", "an enemy without health can never be killed"},
      {"a score factor of 0", {{"GameplayDataModel", "/waveEntity/2/factor", Json(0)}},
       "GameplayDataModel: waveEntity[2].factor", "must be above 0"},
      {"a score too large for its level", {{"GameplayDataModel", "/waveEntity/19/factor", Json(0.5)}},
       "GameplayDataModel: waveEntity[19].factor", "the score at level 19 does not fit a score"},
      {"a negative score", {{"GameplayDataModel", "/waveEntity/0/baseScore", Json(-10)}},
       "GameplayDataModel: waveEntity[0].baseScore", "must not be below 0"},
      {"experience upside down", {{"GameplayDataModel", "/waveEntity/7/minExp", Json(12)}},
       "GameplayDataModel: waveEntity[7].minExp", "minExp 12 is above maxExp 10"},
      {"a boss without health", {{"GameplayDataModel", "/bossEntity/1/health", Json(-5)}},
       "GameplayDataModel: bossEntity[1].health", "a boss without health can never be killed"},
      {"a boss that ignores every hit", {{"GameplayDataModel", "/bossEntity/3/dmgDebuff", Json(1)}},
       "GameplayDataModel: bossEntity[3].dmgDebuff", "the boss would take no damage"},
      {"a boss attacking without pause", {{"GameplayDataModel", "/bossEntity/0/minAttackDelay", Json(0)}},
       "GameplayDataModel: bossEntity[0].minAttackDelay", "the time between two attacks must be above 0, not 0"},
      {"attack delays upside down", {{"GameplayDataModel", "/bossEntity/2/maxAttackDelay", Json(1.5)}},
       "GameplayDataModel: bossEntity[2].minAttackDelay", "minAttackDelay 2 is above maxAttackDelay 1.5"},
      {"a drop chance above 100", {{"GameplayDataModel", "/loot/goldLoot1/drops/0/chance", Json(145)}},
       "GameplayDataModel: loot.goldLoot1.drops[0].chance [goldLoot1]", "a chance is a percent from 0 to 100, not 145"},
      {"a negative drop chance", {{"GameplayDataModel", "/loot/skillsLoot1/drops/4/chance", Json(-1)}},
       "GameplayDataModel: loot.skillsLoot1.drops[4].chance [skillsLoot1]", "not -1"},
      {"a drop quantity upside down", {{"GameplayDataModel", "/loot/bossLoot/drops/0/minValue", Json(200)}},
       "GameplayDataModel: loot.bossLoot.drops[0].minValue [bossLoot]", "minValue 200 is above maxValue 150"},
      {"a drop of nothing", {{"GameplayDataModel", "/loot/goldLoot1/drops/1/minValue", Json(0)}},
       "GameplayDataModel: loot.goldLoot1.drops[1].minValue [goldLoot1]", "a drop's quantity must be from 1 to 1000, not 0"},
      {"a drop flooding the world", {{"GameplayDataModel", "/loot/goldManyLoot1/drops/0/maxValue", Json(100000)}},
       "GameplayDataModel: loot.goldManyLoot1.drops[0].maxValue [goldManyLoot1]", "not 100000"},
      {"a weapon firing without pause", {{"WeaponsDataModel", "/weaponLevel/3/speed", Json(0)}},
       "WeaponsDataModel: weaponLevel[3].speed", "the weapon's firing interval must be above 0, not 0"},
      {"a weapon that hurts nothing", {{"WeaponsDataModel", "/weaponLevel/0/damage", Json(0)}},
       "WeaponsDataModel: weaponLevel[0].damage", "a hit of 0 hurts no enemy"},
      // Granted rewards can be granted and shown.
      {"a level reward that can be refused", {{"LevelDataModel", "/expLevel/9/reward", Json("magnet_charm")}},
       "LevelDataModel: expLevel[9].reward [magnet_charm]", "a level reward must be a bank reward"},
      {"a reward no card shows", {{"AdsDataModel", "/rewardData/free_pearls/rewardType", Json("bank_extraLives")}},
       "AdsDataModel: rewardData.free_pearls.rewardType [bank_extraLives]", "a reward card cannot show extraLives"},
      {"a gasha inside a gasha", {{"GashaDataModel", "/premiumRolls/0/reward", Json("gasha_premium")}},
       "GashaDataModel: premiumRolls[0].reward [gasha_premium]", "cannot grant another gasha draw"},
      // Adverts can start and be claimed.
      {"no results advert", {{"AdsDataModel", "/rewardData/results_gold", std::nullopt}},
       "AdsDataModel: rewardData [results_gold]", "free-gold advert is missing"},
      {"an enabled advert that cannot be claimed", {{"AdsDataModel", "/rewardData/free_gold/feature", Json("none")}},
       "AdsDataModel: rewardData.free_gold.feature [free_gold]", "can never be claimed"},
      {"two placements of one kind",
       {{"AdsDataModel", "/placements/3/platform", Json("All")}},
       "AdsDataModel: placements[3] [main-ios-interstitial]", "stops advertising from starting"},
      {"a network the game cannot start", {{"AdsDataModel", "/networks/VendorAds/enabledAndroid", Json(true)}},
       "AdsDataModel: networks.VendorAds [VendorAds]", "no advertiser for this network"},
      // The general settings the code reads.
      {"a missing setting", {{"GeneralDataModel", "/settings/resultsInterval", std::nullopt}},
       "GeneralDataModel: settings [resultsInterval]", "the setting the code reads is missing"},
      {"every player a buyer", {{"GeneralDataModel", "/settings/minNumPurchases/value", Json(0.4)}},
       "GeneralDataModel: settings.minNumPurchases.value [minNumPurchases]", "every player counts as a buyer"},
      // The new player's record.
      {"a selected character not owned", {{"default_save", "/player/character", Json("ninja")}},
       "default_save: player.character [ninja]", "the selected character must be owned"},
      {"a chest without rarity", {{"default_save", "/loot/starter_loot/rarity", std::nullopt}},
       "default_save: loot.starter_loot.rarity [starter_loot]", "a chest must carry a rarity"},
      {"a chest of a missing table", {{"default_save", "/loot/starter_loot/table", Json("welcome")}},
       "default_save: loot.starter_loot.table [welcome]", "names a missing table"},
      {"a bank without pearls", {{"default_save", "/bank/pearls", std::nullopt}},
       "default_save: bank [pearls]", "the bank must hold a balance of every currency"},
      {"an owned character without a skill", {{"default_save", "/characters/angel/skills/hyper", std::nullopt}},
       "default_save: characters.angel.skills [hyper]", "the four power skills"},
      {"an old version", {{"default_save", "/currentVersion", Json("0.0.4")}},
       "default_save: currentVersion [0.0.4]", "must carry the application's version"},
      // The language table is complete.
      {"a text key the data names", {{"localisation", "/localisation/TITLE_ANGEL", std::nullopt}},
       "CharacterDataModel: characterData.angel.locTitle [TITLE_ANGEL]", "missing from the language table"},
      {"a text key the code names", {{"localisation", "/localisation/STR_UI_TIMETEXT_HM", std::nullopt}},
       "code: text key [STR_UI_TIMETEXT_HM]", "missing from the language table"},
      {"a language without its text", {{"localisation", "/localisation/LVL/Hindi", std::nullopt}},
       "localisation: localisation.LVL [Hindi]", "no text in Hindi"},
      {"a text left as its key", {{"localisation", "/localisation/sling_blaster/Turkish", Json("sling_blaster")}},
       "localisation: localisation.sling_blaster [Turkish]", "the text is its own key"},
      {"a text that drops its argument", {{"localisation", "/localisation/UI_FREE_GOLD/German", Json("Gratis Gold!")}},
       "localisation: localisation.UI_FREE_GOLD [German]", "does not show its argument {0}"},
      {"two keys with one CRC-32",
       {{"localisation", "/localisation/plumless", Json::parse(R"({"English": "Plumless"})")},
        {"localisation", "/localisation/buckeroo", Json::parse(R"({"English": "Buckeroo"})")}},
       "localisation: localisation.buckeroo [plumless]", "has the CRC-32 of the earlier key"},
      {"a translation with other placeholders", {{"localisation", "/localisation/upgradeSkill/Korean", Json("강화 {0}")}},
       "localisation: localisation.upgradeSkill [Korean]", "uses the placeholders {0}"},
      // The roll is paid in the currency the menu checks.
      {"a gasha priced in gold", {{"GashaDataModel", "/gashaType/premium/costType", Json("gold")}},
       "GashaDataModel: gashaType.premium.costType [premium]", "a roll is always paid in pearls"},
      // What the front end takes from the bundles by the data's names.
      {"a character's small icon", {{"CharacterDataModel", "/characterData/ninja/iconSmall", Json("icon_small_nope")}},
       "CharacterDataModel: characterData.ninja.iconSmall [icon_small_nope]", "missing from atlas shared_ui_atlas_2"},
      {"a preview template", {{"CharacterDataModel", "/characterData/heart/fe_fb_best", Json("fe_fb_best_nope")}},
       "CharacterDataModel: characterData.heart.fe_fb_best [fe_fb_best_nope]", "missing from bundle animations"},
      {"a skin icon", {{"SkinsDataModel", "/skinData/whale_pearl/icon", Json("skin_icon_nope")}},
       "SkinsDataModel: skinData.whale_pearl.icon [skin_icon_nope]", "missing from atlas skin_icon_atlas"},
      {"a power icon", {{"VisualDataModel", "/visuals/angel/powerIcon", Json("power_nope")}},
       "VisualDataModel: visuals.angel.powerIcon [power_nope]", "missing from atlas skills_atlas"},
      // What a run takes from the bundles by the data's names.
      {"a level without its background", {{"GameplayDataModel", "/levels/1/scene", Json("level_moon")}},
       "GameplayDataModel: levels[1].scene [level_moon]", "the level's background template is missing from bundle shared"},
      {"a character's run template", {{"CharacterDataModel", "/characterData/ninja/gamePrefab", Json("pf_character_nope")}},
       "CharacterDataModel: characterData.ninja.gamePrefab [pf_character_nope]", "the run template is missing from bundle animations"},
      {"a skin's run template", {{"SkinsDataModel", "/skinData/heart_candy/gamePrefab", Json("pf_skin_nope")}},
       "SkinsDataModel: skinData.heart_candy.gamePrefab [pf_skin_nope]", "the run template is missing from bundle animations"},
      {"a skin's trail", {{"SkinsDataModel", "/skinData/whale_pearl/vfxOverride", Json("TrailNope")}},
       "SkinsDataModel: skinData.whale_pearl.vfxOverride [TrailNope]", "the bullets' trail is missing from bundle shared"},
      {"an achievement picture", {{"OnChainDataModel", "/achievements/ach_first_flight", Json::parse(
           R"({"loc_name": "ACH_FIRST_FLIGHT", "loc_desc": "ACH_FIRST_FLIGHT_DESC", "reward": "bank_pearls", "amount": 1, "animated": false})")},
        {"OnChainDataModel", "/achievements/ach_no_picture", Json::parse(
           R"({"loc_name": "ACH_FIRST_FLIGHT", "loc_desc": "ACH_FIRST_FLIGHT_DESC", "reward": "bank_pearls", "amount": 1, "animated": false})")}},
       "OnChainDataModel: achievements.ach_no_picture [ach_no_picture]", "missing from atlas onchain_atlas"},
  };

  // Each case starts from a new copy, so its edits cannot add to those of the case before.
  for (const auto& c : cases) {
    // Adds the rule to any failure reported in this pass, including one raised inside Apply, which
    // knows nothing of the case.
    SCOPED_TRACE(c.rule);
    DataSet data = Shipped();
    for (const auto& edit : c.edits) {
      // An edit of the whole file has no member to walk to, so it is done here on the set or the
      // text directly.
      if (edit.pointer.empty()) {
        // A whole file: not JSON at all, or gone.
        if (edit.value) {
          // Only the settings list is searched, so this way of removing a file works for settings
          // models but not for "localisation" or "default_save". The stored name is cut in the
          // same way as in Text().
          std::erase_if(data.settings, [&](const auto& a) { return GameDatabase::CutAssetName(a.first) == edit.file; });
        } else {
          *Text(data, edit.file) = "{ \"characterData\": ";
        }
        // Apply must not see such an edit: the spoiled text would make its parse throw, and a file
        // that is gone would fail its null check.
        continue;
      }
      // Later edits of a case work on the text the earlier ones left, since each writes its result
      // back into data.
      Apply(data, edit);
    }
    // The whole set is validated, not just the edited file, because a fault often shows up
    // elsewhere: removing the text TITLE_ANGEL from the language table is reported against
    // CharacterDataModel, which names it.
    auto lines = Lines(ValidateDataSet(data));
    // One matching line is enough. Other failures are allowed, as a single edit can rightly break
    // more than one rule.
    bool found = false;
    for (const auto& line : lines) {
      // A search by rfind from position 0 can only match at the very start, so this is a prefix
      // test. Start and message must be found in the same line. The message also narrows a short
      // prefix: "GameplayDataModel: levels" alone would match a failure about levels[1] too. A
      // prefix may stop early, as "GashaDataModel: premiumRolls[1].chance [" does, where the id is
      // left open.
      if (line.rfind(c.where, 0) == 0 && line.find(c.says) != std::string::npos) found = true;
    }
    // A miss is recorded without leaving the test, so one run shows every case that went wrong,
    // each with the lines the validator did give.
    EXPECT_TRUE(found) << "expected \"" << c.where << " ... " << c.says << "\" among:\n" << Joined(lines);
  }
}

// The bundles' own parts the front end needs: a table of removals from what the folders declare.
TEST(DataValidator, WhatTheFrontEndTakesFromTheBundlesMustBeThere) {
  // Here the texts stay as shipped and the bundle contents shrink, which is the other side of the
  // same lookups: the name is right but the asset is gone.
  struct Case {
    const char* what;
    // Gets the map from bundle name to contents and removes one thing from it. Square brackets on
    // a std::map add an entry that is missing, so a mistyped bundle name would create an empty
    // bundle instead of failing.
    std::function<void(std::map<std::string, BundleAssets>&)> remove;
    // The start of the expected line, and says a part of the rest, as in the table above.
    std::string where;
    std::string says;
  };
  // The rows remove at three depths: a whole bundle, an atlas or template in it, or a single
  // sprite of an atlas. The depth decides the report: without bullet_whale_atlas the atlas is
  // missing, while without sprite 06 of bullet_dragon_atlas the weapon level that shows it, 11, is
  // named. For the small icon of tin_plate the prefix stops at "itemData." and the sprite's name
  // is checked in the message.
  const Case cases[] = {
      {"a preview template", [](auto& b) { b["animations"].templates.erase("fe_flyer_ninja"); },
       "CharacterDataModel: characterData.ninja.fe_flyer [fe_flyer_ninja]", "missing from bundle animations"},
      {"the whole animations bundle", [](auto& b) { b.erase("animations"); }, "bundle animations", "the bundle is missing"},
      {"an atlas", [](auto& b) { b["shared"].atlases.erase("potions_atlas"); },
       "bundle shared: atlases [potions_atlas]", "the atlas is missing"},
      {"a weapon's atlas", [](auto& b) { b["shared"].atlases.erase("bullet_whale_atlas"); },
       "CharacterDataModel: characterData.whale.weaponAtlas [bullet_whale_atlas]", "the atlas is missing"},
      {"a skin icon", [](auto& b) { b["shared"].atlases["skin_icon_atlas"].erase("skin_icon_heart_candy"); },
       "SkinsDataModel: skinData.heart_candy.icon [skin_icon_heart_candy]", "missing from atlas skin_icon_atlas"},
      {"a default skin's icon", [](auto& b) { b["shared"].atlases["skin_icon_atlas"].erase("skin_icon_ninja_default"); },
       "CharacterDataModel: characterData.ninja.defaultSkin [skin_icon_ninja_default]", "missing from atlas skin_icon_atlas"},
      {"an item's small icon", [](auto& b) { b["shared"].atlases["shared_ui_atlas_1"].erase("item_tin_plate_sm"); },
       "ItemsDataModel: itemData.", "[item_tin_plate_sm]: the sprite is missing from atlas shared_ui_atlas_1"},
      {"the reveal effect", [](auto& b) { b["shared"].templates.erase("ui_golden_circle_1"); },
       "bundle shared: templates [ui_golden_circle_1]", "the reveal effect"},
      {"a character's bullet", [](auto& b) { b["shared"].templates.erase("PF_Bullet_03"); },
       "CharacterDataModel: characterData.flames.gameID [PF_Bullet_03]", "the bullet template is missing from bundle shared"},
      {"a bullet sprite of a reachable level", [](auto& b) { b["shared"].atlases["bullet_dragon_atlas"].erase("06"); },
       "CharacterDataModel: characterData.dragon.weaponAtlas [06]", "the bullet sprite of weapon level 11 is missing"},
      {"a trail of a colour profile", [](auto& b) { b["shared"].templates.erase("MagicMissilePink"); },
       "CharacterDataModel: characterData.heart.colorProfile [MagicMissilePink]", "the bullets' trail is missing"},
      {"the tutorial's level", [](auto& b) { b["shared"].templates.erase("level_volcano"); },
       "GameplayDataModel: levels[0].scene [level_volcano]", "the level's background template is missing"},
      {"a skin's run template", [](auto& b) { b["animations"].templates.erase("pf_character_plane_jet"); },
       "SkinsDataModel: skinData.plane_jet.gamePrefab [pf_character_plane_jet]", "the run template is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSet data = Shipped();
    // The next line dereferences bundles, so the folder read must have filled it. ASSERT ends the
    // test here, as no later case could do better.
    ASSERT_TRUE(data.bundles.has_value());
    // Works on this case's own copy, so the removed asset is back for the next one.
    c.remove(*data.bundles);
    auto lines = Lines(ValidateDataSet(data));
    bool found = false;
    // The same match as for the broken texts: where at the start, says anywhere after it or within
    // it.
    for (const auto& line : lines)
      if (line.rfind(c.where, 0) == 0 && line.find(c.says) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "expected \"" << c.where << " ... " << c.says << "\" among:\n" << Joined(lines);
  }
}

// The nesting is 100000 arrays deep, enough to exhaust the stack of a reader that recurses without
// a limit. The reader must stop at its limit and the validator must turn that into an ordinary
// failure line.
TEST(DataValidator, ALanguageTableNestedTooDeepIsAFailureNotACrash) {
  DataSet data = Shipped();
  *Text(data, "localisation") =
      R"({"localisation": {"a": {"English": )" + test_support::DeepArrays(100000) + "}}}";
  // The lines are joined into one string, as the checks below only ask whether a text occurs
  // somewhere in it.
  const std::string lines = Joined(Lines(ValidateDataSet(data)));
  // The text searched for stops right after English, without a closing quote, so anything the
  // reader adds to the path below that member is left open.
  EXPECT_NE(lines.find("localisation: the file cannot be read: member \"localisation.a.English"), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("nested deeper than 64 levels"), std::string::npos) << lines;
}

// Goes through RunDataValidator with a real folder, so it covers reading from disk, the printed
// report and the return code, which the tests on a DataSet in memory leave out.
TEST(DataValidator, ReportsEveryFailureAndFailsTheRun) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pelleron_validator_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The folder's name can repeat between runs, so leftovers are cleared before the copy.
  fs::remove_all(dir);
  // The whole tree is copied so that the spoiled settings file is the only difference from data
  // that passes.
  fs::copy(kShipped, dir, fs::copy_options::recursive);
  {
    // The inner block closes the stream, which writes its content out before the validator opens
    // the file.
    std::ofstream broken(dir / "settings" / "GeneralDataModel.txt", std::ios::trunc);
    // Keeps one setting and drops the rest of the file. The value 1 is fine by the rule that
    // refuses 0.4 above, so the failures come only from settings that are no longer there.
    broken << R"({"settings": {"minNumPurchases": {"value": 1}}})";
  }
  std::ostringstream out;
  EXPECT_EQ(RunDataValidator(dir.string(), out), 1);
  // Compared up to the line break, so nothing may follow the message on its line.
  EXPECT_NE(out.str().find("GeneralDataModel: settings [minFirstSessions]: the setting the code reads is missing\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("GeneralDataModel: settings [resultsInterval]: "), std::string::npos) << out.str();
  // The total closes the check: the two settings named above are all that is reported, and the run
  // did not stop at the first.
  EXPECT_NE(out.str().find(": 2 failures\n"), std::string::npos) << out.str();
  // Only EXPECT is used before this, so a failed comparison still gets here and the copy is
  // removed.
  fs::remove_all(dir);

  std::ostringstream missing;
  // A folder that does not exist must end in the same return code as bad data, with a message, and
  // not in an exception.
  EXPECT_EQ(RunDataValidator((dir / "nowhere").string(), missing), 1);
  EXPECT_NE(missing.str().find("no bundle folder settings/"), std::string::npos);
}

// --validate-data looks the sprites and templates the data names up in the packed bundles when it is
// given them, not in the folders' descriptions: a bundle packed without a template fails although
// its folder names it, and a damaged packed file is reported.
TEST(DataValidator, TheFrontEndsAssetsAreLookedUpInThePackedBundles) {
  namespace fs = std::filesystem;
  // The harness comes first because it supplies the folder under which everything here is written.
  engine::testing::Harness harness;
  const fs::path root = harness.persistentPath();
  const fs::path trimmed = root / "trimmed" / "animations";
  fs::create_directories(trimmed);
  {
    std::ifstream in(fs::path(kShipped) / "animations" / "bundle.json");
    // The description is read from the shipped folder but written to the trimmed one, so the
    // source stays as it is.
    nlohmann::ordered_json description = nlohmann::ordered_json::parse(in);
    auto& templates = description["templates"];
    // The result of find goes straight into erase, so fe_flyer_ninja must still be listed in the
    // shipped description; if that template is renamed, this line has to follow.
    templates.erase(std::find(templates.begin(), templates.end(), "fe_flyer_ninja"));
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is packed.
    std::ofstream(trimmed / "bundle.json") << description.dump(2);
  }
  // Packs shared and animations side by side into one folder under root. Only the source of
  // animations varies; shared always comes from the shipped data. A failed ASSERT in here leaves
  // the lambda, not the test.
  auto pack = [&](const std::string& dir, const fs::path& animations) {
    fs::create_directories(root / dir);
    std::string error;
    ASSERT_TRUE(engine::BundleFile::Pack(kShipped + "/shared", "shared", (root / dir / "shared").string(), nullptr, &error))
        << error;
    ASSERT_TRUE(engine::BundleFile::Pack(animations.string(), "animations", (root / dir / "animations").string(), nullptr,
                                         &error))
        << error;
  };
  pack("shipped", fs::path(kShipped) / "animations");
  // Needs a folder name other than "trimmed": there, "animations" is already the directory with
  // the description, and the packed file of the same name could not be written.
  pack("trimmed-pack", trimmed);
  pack("damaged", fs::path(kShipped) / "animations");
  // Done after packing, and with trunc, so that nothing of the valid bundle is left. The packed
  // animations file beside it stays intact.
  std::ofstream(root / "damaged" / "shared", std::ios::binary | std::ios::trunc) << "not a bundle";

  // The expected code is 0 where all assets are found and 1 where something is missing or
  // unreadable. The texts in says must all occur in the output, in any order.
  const struct {
    const char* what;
    std::string packed;
    int code;
    std::vector<std::string> says;
  } cases[] = {
      {"the folders' descriptions", "", 0, {"the bundle folders' descriptions", ": OK"}},
      {"packed as shipped", (root / "shipped").string(), 0, {"the packed bundles of " + (root / "shipped").string(), ": OK"}},
      {"packed without a template", (root / "trimmed-pack").string(), 1,
       {"characterData.ninja.fe_flyer [fe_flyer_ninja]", "missing from bundle animations", "1 failure"}},
      {"a damaged packed file", (root / "damaged").string(), 1,
       {"the packed bundle " + (root / "damaged" / "shared").string() + " cannot be read"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out;
    // The data folder is the same in each row, so a different outcome can come only from where the
    // assets are looked up. In the trimmed row the shipped description still names fe_flyer_ninja,
    // and the failure shows that the packed bundle was asked.
    EXPECT_EQ(RunDataValidator(kShipped, out, c.packed), c.code);
    for (const std::string& text : c.says) EXPECT_NE(out.str().find(text), std::string::npos) << text << "\n" << out.str();
  }
}

// What the build packed is what the game reads: the same data set passes from the bundles.
TEST(DataValidator, ThePackedBundlesPass) {
  engine::testing::Harness harness;
  Core::BundleManager::RegisterLocalBundles();
  // Without a packed settings bundle there is nothing to compare, so the test is skipped instead
  // of failed.
  if (!Core::BundleManager::GetBundle("settings")) GTEST_SKIP() << "the build packed no settings bundle";
  DataSet data;
  // A missing asset gives an empty optional, which is what the localisation and defaultSave
  // members can hold as they are.
  auto text = [](const std::string& bundle, const std::string& name) -> std::optional<std::string> {
    auto* asset = Core::BundleManager::LoadAsset<engine::TextAsset>(bundle, name);
    return asset ? std::optional<std::string>(asset->text()) : std::nullopt;
  };
  // The bundles are loaded before the lambda above is first called on them.
  for (const char* bundle : {"settings", "localisation", "shared"}) ASSERT_TRUE(Core::BundleManager::LoadBundle(bundle));
  for (const auto& name : Core::BundleManager::GetAllAssetNames("settings")) {
    // The listed name is stored unchanged, while loading uses the cut form. The optional is
    // dereferenced without a check, which relies on each name the bundle lists being loadable as
    // text.
    data.settings.emplace_back(name, *text("settings", GameDatabase::CutAssetName(name)));
  }
  data.localisation = text("localisation", "localisation");
  data.defaultSave = text("shared", "default_save");
  // Creates the empty map first, since the loop writes through the optional.
  data.bundles.emplace();
  for (const char* bundle : {"shared", "animations"}) {
    // Shared was loaded above already, so LoadBundle must also report success for a bundle that is
    // loaded.
    ASSERT_TRUE(Core::BundleManager::LoadBundle(bundle)) << bundle;
    BundleAssets& assets = (*data.bundles)[bundle];
    for (auto* made : Core::BundleManager::LoadAssets<engine::Template>(bundle)) assets.templates.insert(made->name());
    for (auto* atlas : Core::BundleManager::LoadAssets<engine::SpriteAtlas>(bundle)) {
      // The entry is made before its sprites are added, so an atlas without sprites is still
      // recorded as present.
      auto& sprites = assets.atlases[atlas->name()];
      for (auto* sprite : atlas->packedSprites()) sprites.insert(sprite->name());
    }
  }
  // Guards against a bundle packed with fewer files than the game has. Adding or removing a
  // settings model means changing this number.
  EXPECT_EQ(data.settings.size(), 16u);
  auto failures = ValidateDataSet(data);
  EXPECT_TRUE(failures.empty()) << Joined(Lines(failures));
}
