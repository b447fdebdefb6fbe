/*
 * Checks how GameDatabase turns named JSON texts into its data models and links the references
 * between them. Most tests take the same path: Load or LoadAll parses the texts into the model
 * members, Resolve swaps id-only references for the records they name, and the test then reads
 * those members, errors() and the captured log. Resolve has to come after the loading, because a
 * reference may name a record from a file later in the list. Each test builds its own database, so
 * no loaded data passes from one to the next.
 */
#include <gtest/gtest.h>

#include "support/deep_input.h"

#include <string>
#include <utility>
#include <vector>

#include "data/game_database.h"
#include "platform/log.h"

using namespace Pelleron;

namespace {

using Assets = std::vector<std::pair<std::string, std::string>>;

// A small "settings" bundle: every reference of the six files and of the rewards links.
Assets Fixture() {
  // The names mix folders, bare names, a .txt ending and different case, so loading this list also
  // relies on the cutting and matching of names. The order matters too: the characters come before
  // the weapons and rewards they name, so those references cannot be linked while the characters
  // are being read. The last entry is not JSON and matches no model, and LoadAll must still return
  // true.
  return {
      {"Assets/Settings/characterdatamodel.txt", R"({
        "characterData": {
          "hero": {"gameID": 0, "colorProfile": "Pink", "enabled": true, "rarity": "rare",
                   "weaponAtlas": 5, "unlockCost": 0, "locTitle": "STR_HERO", "musicFile": "fate",
                   "skin": "skin.hero_gold", "weapon": "blaster", "characterSkill": "Revival",
                   "unknownMember": [1, 2]},
          "pilot": {"gameID": 1, "enabled": false, "rarity": "legendary", "unlockCost": 250,
                    "skin": "pilot_skin", "weapon": "laser", "characterSkill": 9}
        }})"},
      {"Assets/Settings/SkinsDataModel.txt", R"({
        "skinData": {
          "hero_gold": {"character": "hero", "icon": "icon_gold", "unlockCost": 40, "enabled": true},
          "pilot_red": {"character": "pilot", "unlockCost": 60}
        }})"},
      {"WeaponsDataModel", R"({
        "weaponData": {"blaster": {"maxLevel": 10}, "laser": {"maxLevel": 5}},
        "weaponLevel": [{"cost": 10, "speed": 1.5, "damage": 3, "critChance": 0.05},
                        {"cost": 20, "speed": 1.75, "damage": 4, "critChance": 0.1}]})"},
      {"settings/skillupgradedatamodel.txt", R"({
        "skillUpgradeData": {
          "doubleUp": {"ID": "doubleUp", "costs": [100, 200], "maxLevel": 2, "locDesc": "STR_D",
                       "stats": "up.double"}
        }})"},
      {"StatsUpgradeDataModel.txt", R"({
        "statsUpgrade": {
          "double": {"values": [5, 10], "group": "double", "type": "percentage"},
          "flat": {"values": [1, 2, 3], "group": "hp", "type": "Percentage"}
        }})"},
      {"LevelDataModel", R"({
        "expLevel": [{"common": 10, "rare": 20, "superRare": 30, "legendary": 40, "reward": "bank_gold", "amount": 5},
                     {"common": 11, "rare": 21, "superRare": 31, "legendary": 41, "reward": "bank_pearls", "amount": 1}]})"},
      {"RewardDataModel", R"({
        "rewards": {
          "bank_gold": {"type": "bank", "key": "gold"},
          "bank_pearls": {"type": "bank", "key": "pearls"},
          "hero_gold": {"type": "skin", "key": "hero_gold"},
          "pilot_skin": {"type": "skin", "key": "pilot_red"}
        }})"},
      {"Assets/Settings/readme.txt", "this is not a data file"},
  };
}

// Compares the whole name with its case and ending, unlike the database's own matching. The first
// match wins, and an unknown name gives an empty text instead of failing here.
std::string Get(const Assets& assets, const std::string& name) {
  for (const auto& [n, text] : assets) {
    if (n == name) return text;
  }
  return "";
}

}  // namespace

TEST(GameDatabase, LoadsAndLinksTheFixture) {
  // The capture must exist before the loading starts, or errors logged by LoadAll would be missing
  // from the count below.
  engine::LogCapture log;
  GameDatabase db;
  ASSERT_TRUE(db.LoadAll(Fixture()));
  // Until this call a reference is a separate record that knows its id but not the data of its
  // source. Afterwards the hero's "blaster" is the very entry in weaponData, which is why maxLevel
  // 10 can be read through it.
  db.Resolve();
  EXPECT_FALSE(db.loadFailed());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].message);

  auto hero = db.GetCharacterData("hero");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->ID, "hero");
  EXPECT_EQ(hero->colorProfile, ColorStyle::Pink);
  EXPECT_EQ(hero->rarity, Rarity::Rare);
  // Enum members are read from a number as well as from a name: the fixture gives weaponAtlas as 5
  // and the pilot's characterSkill as 9, but colorProfile and musicFile as text.
  EXPECT_EQ(hero->weaponAtlas, AtlasName::bullet_angel_atlas);
  EXPECT_EQ(hero->musicFile, MusicFile::fate);
  EXPECT_EQ(hero->characterSkill, CharacterSkill::Revival);
  EXPECT_EQ(db.GetCharacterData("pilot")->characterSkill, CharacterSkill::FinancialWisdom);
  EXPECT_EQ(db.GetCharacterData("nobody"), nullptr);

  // Each reference is now the record of its source, not a copy.
  EXPECT_EQ(hero->weapon, db.weaponData->weaponData.at("blaster"));
  EXPECT_EQ(hero->weapon->maxLevel, 10);
  // "skin.hero_gold" is matched by its id part.
  EXPECT_EQ(hero->skin, db.rewardData->rewards.at("hero_gold"));
  // A character's skin names a reward, not a skin, and the reward's key then names the skin. The
  // two ids may differ: the pilot's "pilot_skin" is a reward whose key is "pilot_red".
  EXPECT_EQ(hero->skin->key, "hero_gold");
  EXPECT_EQ(db.skinData->skinData.at("pilot_red")->character, db.GetCharacterData("pilot"));
  // References inside the rows of a list are linked like those in a dictionary: row 1 names
  // "bank_pearls", and the key "pearls" comes from that reward.
  EXPECT_EQ(db.levelData->expLevel[1].reward->key, "pearls");
  auto skill = db.skillUpgradeData->skillUpgradeData.at("doubleUp");
  // The file says "up.double"; the part before the dot becomes the category, and "double" is what
  // gets looked up.
  EXPECT_EQ(skill->stats, db.statsUpgradeDataModel->statsUpgrade.at("double"));
  EXPECT_EQ(skill->costs, (std::vector<int>{100, 200}));

  // Records of a data source take their key as id; others keep their own.
  EXPECT_EQ(db.weaponData->weaponData.at("laser")->ID, "laser");
  EXPECT_EQ(skill->ID, "doubleUp");
  EXPECT_EQ(db.weaponData->weaponLevel.size(), 2u);
  EXPECT_FLOAT_EQ(db.weaponData->weaponLevel[1].speed, 1.75f);

  // Files nobody provided stay null.
  EXPECT_EQ(db.gameplayData, nullptr);
  // The lookup still gives an answer when no visual data was loaded: it returns EmptyImage, even
  // for a known character.
  EXPECT_EQ(db.GetVisualData_Visual("hero"), db.EmptyImage);
}

TEST(GameDatabase, StatUpgradesDeriveTheirValues) {
  GameDatabase db;
  // One file and no Resolve are enough here, because the derived values are ready as soon as Load
  // returns.
  ASSERT_TRUE(db.Load("StatsUpgradeDataModel", Get(Fixture(), "StatsUpgradeDataModel.txt")));
  auto percent = db.statsUpgradeDataModel->statsUpgrade.at("double");
  // The type "percentage" divides each value by 100, so 5 becomes 0.05 and 10 becomes 0.1, while
  // RawValues keeps the numbers of the file. Comparing vectors is exact, so the division must give
  // the same floats as these literals.
  EXPECT_EQ(percent->Values, (std::vector<float>{0.05f, 0.1f}));
  EXPECT_EQ(percent->RawValues, (std::vector<float>{5, 10}));
  // The index operator reads the divided values: entry 1 is 0.1, not 10. It also checks its range,
  // so index 2 of two values throws, where a plain vector index would be undefined behaviour.
  EXPECT_FLOAT_EQ((*percent)[1], 0.1f);
  EXPECT_THROW((*percent)[2], std::out_of_range);
  // Only the exact text "percentage" divides.
  EXPECT_EQ(db.statsUpgradeDataModel->statsUpgrade.at("flat")->Values, (std::vector<float>{1, 2, 3}));
}

TEST(GameDatabase, ExpByRarityValue) {
  LevelDataModel::ExpData row;
  row.common = 1;
  row.rare = 2;
  row.superRare = 3;
  row.legendary = 4;
  EXPECT_EQ(row.Exp(Rarity::FromInt(0)), 1);
  EXPECT_EQ(row.Exp(Rarity()), 1);
  EXPECT_EQ(row.Exp(Rarity::Rare), 2);
  EXPECT_EQ(row.Exp(Rarity::SuperRare), 3);
  EXPECT_EQ(row.Exp(Rarity::Legendary), 4);
  // The choice goes by the rarity's value. A value that has no column, such as 15, gives -1, so a
  // caller must not add the result up unchecked.
  EXPECT_EQ(row.Exp(Rarity("odd", 15)), -1);
}

TEST(GameDatabase, AssetNamesAreCutAndMatchedWithoutCase) {
  // Cutting drops folders and endings but keeps the case, so ignoring case is left to Load. A
  // slash at the very start stays, and a doubled ".txt" goes completely.
  struct Case {
    const char* asset;
    const char* cut;
  } cases[] = {{"Assets/Settings/lootdatamodel.txt", "lootdatamodel"},
               {"LootDataModel", "LootDataModel"},
               {"/LootDataModel.txt", "/LootDataModel"},
               {"a/b/x.txt.txt", "x"}};
  for (const auto& c : cases) EXPECT_EQ(GameDatabase::CutAssetName(c.asset), c.cut) << c.asset;

  GameDatabase db;
  // An empty object is enough to create the model, so a non-null member says that a file was read,
  // not that it held entries.
  EXPECT_TRUE(db.Load("lootdatamodel", "{}"));
  EXPECT_NE(db.lootData, nullptr);
  // This text could not be parsed, so the result true shows that the name decides first. That is
  // what lets a bundle carry other files, such as the fixture's readme.
  EXPECT_TRUE(db.Load("NotAModel", "not even json"));  // ignored

  // A copy fills itself, not the database it was copied from.
  GameDatabase copy = db;
  // If the copy's loaders still pointed at the source, this call would fill db.generalData and
  // leave the copy's member null.
  ASSERT_TRUE(copy.Load("GeneralDataModel", "{}"));
  EXPECT_NE(copy.generalData, nullptr);
  EXPECT_EQ(db.generalData, nullptr);

  // A later asset of the same model replaces the earlier one.
  ASSERT_TRUE(db.Load("weaponsdatamodel", R"({"weaponData":{"a":{"maxLevel":1}}})"));
  // The second text replaces the model as a whole and is not merged into it, so "a" is gone
  // afterwards.
  ASSERT_TRUE(db.Load("WEAPONSDATAMODEL", R"({"weaponData":{"b":{"maxLevel":2}}})"));
  EXPECT_FALSE(db.weaponData->weaponData.ContainsKey("a"));
  EXPECT_TRUE(db.weaponData->weaponData.ContainsKey("b"));
}

TEST(GameDatabase, AMissingReferenceIsOneErrorNamingModelMemberAndId) {
  Assets assets = Fixture();
  for (auto& [name, text] : assets) {
    if (name == "Assets/Settings/SkinsDataModel.txt") {
      // This also removes the skins that two rewards carry as their key. No error follows from
      // that, because a reward's key is plain text that Resolve does not look up.
      text = R"({"skinData": {"ok": {"character": "hero"}, "lost": {"character": "c9"}}})";
    }
  }
  engine::LogCapture log;
  GameDatabase db;
  ASSERT_TRUE(db.LoadAll(assets));
  db.Resolve();
  // Comparing the whole list proves that nothing else was logged. The path in the message reads as
  // dictionary, entry key, member.
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            std::vector<std::string>{
                "[GameDatabase] SkinsDataModel: skinData.lost.character names the missing id \"c9\""});
  // The record stays id-only.
  auto lost = db.skinData->skinData.at("lost")->character;
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->ID, "c9");
  EXPECT_EQ(lost->gameID, 0);
  EXPECT_EQ(db.errors().size(), 1u);
}

TEST(GameDatabase, ANullReferenceStaysAnEmptyRecordAndIsReported) {
  engine::LogCapture log;
  GameDatabase db;
  // A JSON null does not become a null pointer, so code may follow the reference without a check,
  // but it then finds an empty ID.
  ASSERT_TRUE(db.Load("SkinsDataModel", R"({"skinData": {"s": {"character": null}}})"));
  db.Resolve();
  auto character = db.skinData->skinData.at("s")->character;
  ASSERT_TRUE(character);
  EXPECT_EQ(character->ID, "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skinData.s.character names no id"));
}

TEST(GameDatabase, ARefusedFileIsOneErrorNamingFileAndMember) {
  // Nested far deeper than the reader's bound: refused before it can exhaust the stack.
  const std::string kDeepArrays = R"({"expLevel": )" + test_support::DeepArrays(100000) + "}";
  // The cases hold raw pointers, so kDeepArrays has to outlive the loop. A path points to where
  // reading stopped: the trailing comma after the first row is reported at expLevel[1], where a
  // second row would begin. An array at the top level has no member to name, so that message gives
  // only the file.
  struct Case {
    const char* file;
    const char* json;
    const char* error;
  } cases[] = {
      {"CharacterDataModel", R"({"characterData": {"hero": {"gameID": "zero"}}})",
       "[GameDatabase] Could not load \"CharacterDataModel\": member \"characterData.hero.gameID\": expected integer, "
       "found string"},
      {"WeaponsDataModel", R"({"weaponLevel": [{"cost": 1}, {"cost": 2.5}]})",
       "[GameDatabase] Could not load \"WeaponsDataModel\": member \"weaponLevel[1].cost\": expected integer, found "
       "float 2.5"},
      {"LevelDataModel", R"({"expLevel": [ {"common": 1}, ]})",
       "[GameDatabase] Could not load \"LevelDataModel\": member \"expLevel[1]\": not valid JSON"},
      {"WeaponsDataModel", R"({"weaponLevel": [{"cost": 1e400}]})",
       "[GameDatabase] Could not load \"WeaponsDataModel\": member \"weaponLevel[0].cost\": not valid JSON: number "
       "overflow parsing '1e400'"},
      {"LevelDataModel", kDeepArrays.c_str(),
       "[GameDatabase] Could not load \"LevelDataModel\": member \"expLevel[0][0]"},
      {"CharacterDataModel", R"({"characterData": {"hero": {"rarity": "epic"}}})",
       "[GameDatabase] Could not load \"CharacterDataModel\": member \"characterData.hero.rarity\": [RARITY] could not "
       "convert rarity - [epic]"},
      {"CharacterDataModel", R"({"characterData": {"hero": {"colorProfile": "Purple"}}})",
       "[GameDatabase] Could not load \"CharacterDataModel\": member \"characterData.hero.colorProfile\": no such value: "
       "Purple"},
      {"StatsUpgradeDataModel", R"({"statsUpgrade": {"atk": {"group": "attack"}}})",
       "[GameDatabase] Could not load \"StatsUpgradeDataModel\": member \"statsUpgrade.atk.values\": a stat upgrade "
       "needs its \"values\""},
      {"SkinsDataModel", R"([1, 2])", "[GameDatabase] Could not load \"SkinsDataModel\": expected object, found array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case needs a fresh capture and database, because loadFailed and the logged errors would
    // otherwise carry over from the case before.
    engine::LogCapture log;
    GameDatabase db;
    EXPECT_FALSE(db.Load(c.file, c.json));
    EXPECT_TRUE(db.loadFailed());
    auto errors = log.Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the message is compared. For the deeply nested case the expected text ends
    // inside the path, which goes on with more indexes.
    EXPECT_EQ(errors[0].substr(0, std::string(c.error).size()), c.error);
  }
}

TEST(GameDatabase, ARefusedFileLeavesTheOthersLoaded) {
  Assets assets = Fixture();
  // Once cut, this name is the same as that of the fixture's weapons file, so it is a second text
  // for a model already loaded. It is refused because true is not an integer, and the model in
  // place must not be touched before the new text has been read completely.
  assets.emplace_back("WeaponsDataModel.txt", R"({"weaponData": {"x": {"maxLevel": true}}})");
  engine::LogCapture log;
  GameDatabase db;
  EXPECT_FALSE(db.LoadAll(assets));
  db.Resolve();
  // The earlier weapons file stays in place and every reference still links.
  EXPECT_TRUE(db.weaponData->weaponData.ContainsKey("blaster"));
  // The one error is the refused file; Resolve adds none.
  EXPECT_EQ(db.errors().size(), 1u);
  EXPECT_EQ(db.GetCharacterData("hero")->weapon->maxLevel, 10);
}

TEST(GameDatabase, AReferenceToAKeyWithACategoryIsNotFound) {
  engine::LogCapture log;
  GameDatabase db;
  // The record's ID becomes "gold" with the category "bank", but its dictionary key stays
  // "bank.gold". The reference "gold" is compared with that key and not with the ID, so it finds
  // nothing.
  ASSERT_TRUE(db.Load("RewardDataModel", R"({"rewards": {"bank.gold": {"type": "bank", "key": "gold"}}})"));
  ASSERT_TRUE(db.Load("LevelDataModel", R"({"expLevel": [{"reward": "gold"}]})"));
  db.Resolve();
  auto reward = db.rewardData->rewards.at("bank.gold");
  EXPECT_EQ(reward->Category, "bank");
  EXPECT_EQ(reward->ID, "gold");
  // The key is compared whole.
  EXPECT_NE(db.levelData->expLevel[0].reward, reward);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}
