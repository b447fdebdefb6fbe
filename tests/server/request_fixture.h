#pragma once
// The small game data and user record the request tests run against.
//
// Characters: "c1" (common, 100 pearls, weapon "w1" with maxLevel 3), "c2" (rare, weapon "w2"),
// "free" (costs 0), "off" (not enabled), "bare" (no weapon). Skins: "s1" of c1 (50 pearls), "s2" of
// c2 (30 pearls), "s0" of c1 (costs 0). Weapon level rows cost 10, 20, 30, 40, 0. Power skills:
// "doubleUp" maxLevel 2 costs [5, 7]; "dualShot" maxLevel 3 costs [1] (too short); "hyper" and
// "magnetUp" maxLevel 1 costs [3]. Items: "sword" and "axe" (weapon), "shield" (armour), "ring"
// (accessory, not enabled).
//
// Rewards: the three currencies, "item_sword", "item_axe", "item_shield", "gasha_standard", and
// "broken" (a type no handler grants). Level rows (common, rare): 50/0, 60/5, 100/5, paying 10 gold,
// 1 pearl and 20 gold. Chests: "chest_a" (the sword, 50 gold, 10 pearls), "maxed" (5 axe levels, the
// ring: neither can be granted), "empty" (no entries). Gasha: standard costs 5 pearls for 2 draws of
// 3 pearls, premium costs 0. Adverts: "watch" (3 claims a day of 25 gold), "shown" (feature "none"),
// "blank" (no feature), "ghost" (a reward the data lacks), "refused" (the broken reward).
// Achievements: "a" (5 gold), "b" (2 pearls), "c" (broken). Store packs: "pack1" (80 pearls),
// "pack_axe" (5 axe levels), "ghost" (a reward the data lacks).
//
// The record: user "u1" with 500 gold and 200 pearls, c1 at level 1 with every skill at 0 and
// skin s1, the items sword, axe (level 1) and ring, and the chests "k1" (chest_a), "k2" (maxed),
// "k3" (empty) and "k4" (a table the data lacks).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/game_database.h"
#include "data/json_token_update.h"
#include "data/user_data_model.h"
#include "platform/log.h"
#include "server/request_rules.h"

namespace request_test {

using namespace Pelleron;

inline const char* kCharacters = R"({"characterData": {
  "c1": {"enabled": true, "rarity": "common", "unlockCost": 100, "weapon": "w1"},
  "c2": {"enabled": true, "rarity": "rare", "unlockCost": 150, "weapon": "w2"},
  "free": {"enabled": true, "rarity": "common", "unlockCost": 0, "weapon": "w1"},
  "off": {"enabled": false, "rarity": "common", "unlockCost": 10, "weapon": "w1"},
  "bare": {"enabled": true, "rarity": "common", "unlockCost": 10}
}})";

inline const char* kSkins = R"({"skinData": {
  "s1": {"character": "c1", "unlockCost": 50},
  "s2": {"character": "c2", "unlockCost": 30},
  "s0": {"character": "c1", "unlockCost": 0}
}})";

inline const char* kWeapons = R"({
  "weaponData": {"w1": {"maxLevel": 3}, "w2": {"maxLevel": 9}},
  "weaponLevel": [{"cost": 10}, {"cost": 20}, {"cost": 30}, {"cost": 40}, {"cost": 0}]
})";

inline const char* kSkillUpgrades = R"({"skillUpgradeData": {
  "doubleUp": {"ID": "doubleUp", "costs": [5, 7], "maxLevel": 2},
  "dualShot": {"ID": "dualShot", "costs": [1], "maxLevel": 3},
  "hyper": {"ID": "hyper", "costs": [3], "maxLevel": 1},
  "magnetUp": {"ID": "magnetUp", "costs": [3], "maxLevel": 1}
}})";

inline const char* kItems = R"({"itemData": {
  "sword": {"rarity": "rare", "type": "weapon", "numLevels": 3, "enabled": true},
  "axe": {"rarity": "common", "type": "weapon", "numLevels": 3, "enabled": true},
  "shield": {"rarity": "rare", "type": "armour", "numLevels": 2, "enabled": true},
  "ring": {"rarity": "common", "type": "accessory", "numLevels": 1, "enabled": false}
}})";

inline const char* kRewards = R"({"rewards": {
  "bank_gold": {"type": "bank", "key": "gold"},
  "bank_pearls": {"type": "bank", "key": "pearls"},
  "bank_extraLives": {"type": "bank", "key": "extraLives"},
  "item_sword": {"type": "item", "key": "sword"},
  "item_axe": {"type": "item", "key": "axe"},
  "item_shield": {"type": "item", "key": "shield"},
  "item_ring": {"type": "item", "key": "ring"},
  "gasha_standard": {"type": "gasha", "key": "standard"},
  "broken": {"type": "skin", "key": "s1"}
}})";

inline const char* kLevels = R"({"expLevel": [
  {"common": 50, "rare": 0, "reward": "bank_gold", "amount": 10},
  {"common": 60, "rare": 5, "reward": "bank_pearls", "amount": 1},
  {"common": 100, "rare": 5, "reward": "bank_gold", "amount": 20}
]})";

inline const char* kLoot = R"({"lootTable": {
  "chest_a": {"rarity": "rare", "loot": [{"item": "item_sword", "quantity": 1}, {"item": "bank_gold", "quantity": 50},
                                         {"item": "bank_pearls", "quantity": 10}]},
  "maxed": {"rarity": "common", "loot": [{"item": "item_axe", "quantity": 5}, {"item": "item_ring", "quantity": 1}]},
  "empty": {"rarity": "common", "loot": []}
}})";

inline const char* kGasha = R"({
  "gashaType": {"standard": {"costType": "gold", "cost": 5, "numRolls": 2},
                "premium": {"costType": "pearls", "cost": 0, "numRolls": 1}},
  "standardRolls": [{"reward": "bank_pearls", "minAmount": 3, "maxAmount": 3, "replacement": "bank_gold",
                     "replacementMinAmount": 1, "replacementMaxAmount": 1, "chance": 100}],
  "premiumRolls": [{"reward": "bank_pearls", "minAmount": 3, "maxAmount": 3, "replacement": "bank_gold",
                    "replacementMinAmount": 1, "replacementMaxAmount": 1, "chance": 100}]
})";

inline const char* kAds = R"({"rewardData": {
  "watch": {"dailyMax": 3, "amount": 25, "resetTime": 86400, "rewardType": "bank_gold", "feature": "claimable",
            "enabled": true},
  "shown": {"dailyMax": 3, "amount": 25, "resetTime": 86400, "rewardType": "bank_gold", "feature": "none",
            "enabled": true},
  "blank": {"dailyMax": 3, "amount": 25, "resetTime": 86400, "rewardType": "bank_gold", "enabled": true},
  "ghost": {"dailyMax": 3, "amount": 25, "resetTime": 86400, "rewardType": "nothing", "feature": "claimable"},
  "refused": {"dailyMax": 3, "amount": 25, "resetTime": 86400, "rewardType": "broken", "feature": "claimable"}
}})";

inline const char* kOnChain = R"({"achievements": {
  "a": {"reward": "bank_gold", "amount": 5},
  "b": {"reward": "bank_pearls", "amount": 2},
  "c": {"reward": "broken", "amount": 1}
}})";

inline const char* kVault = R"({"iaps": {
  "pack1": {"reward": "bank_pearls", "amount": 80, "enabled": true},
  "pack_axe": {"reward": "item_axe", "amount": 5, "enabled": true},
  "ghost": {"reward": "nothing", "amount": 1, "enabled": true}
}})";

inline const char* kRecord = R"({
  "UID": "u1", "originalVersion": "1.0.0", "currentVersion": "1.0.0",
  "bank": {"gold": 500, "pearls": 200, "extraLives": 0},
  "characters": {"c1": {"level": 1, "points": 0, "skin": "s1",
                        "skills": {"w1": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0},
                        "slots": {}}},
  "skins": {"s1": 0},
  "items": {"sword": {"level": 0}, "axe": {"level": 1}, "ring": {"level": 0}},
  "loot": {"k1": {"rarity": "rare", "table": "chest_a"}, "k2": {"rarity": "common", "table": "maxed"},
           "k3": {"rarity": "common", "table": "empty"}, "k4": {"rarity": "common", "table": "missing"}},
  "player": {"character": "c1"},
  "stats": {"numOfSessions": 0}
})";

using DataFiles = std::vector<std::pair<std::string, std::string>>;

// The fixture's data files; `changed` replaces files of the same name (or adds them).
inline DataFiles FixtureFiles(const DataFiles& changed = {}) {
  DataFiles files = {{"CharacterDataModel", kCharacters}, {"SkinsDataModel", kSkins},
                     {"WeaponsDataModel", kWeapons},      {"SkillUpgradeDataModel", kSkillUpgrades},
                     {"ItemsDataModel", kItems},          {"RewardDataModel", kRewards},
                     {"LevelDataModel", kLevels},         {"LootDataModel", kLoot},
                     {"GashaDataModel", kGasha},          {"AdsDataModel", kAds},
                     {"OnChainDataModel", kOnChain},      {"VaultDataModel", kVault}};
  for (const auto& change : changed) {
    bool replaced = false;
    for (auto& file : files) {
      if (file.first == change.first) {
        file.second = change.second;
        replaced = true;
      }
    }
    if (!replaced) files.push_back(change);
  }
  return files;
}

inline GameDatabase FixtureDatabase() {
  GameDatabase db;
  engine::LogCapture log;
  for (const auto& [name, text] : FixtureFiles()) EXPECT_TRUE(db.Load(name, text)) << name;
  db.Resolve();
  return db;
}

inline UserDataModel FixtureRecord() { return ParseJson<UserDataModel>(kRecord); }

// A lookup that finds this record, or none.
inline UserLookup Finds(const UserDataModel& record) {
  return [record] { return std::optional<UserDataModel>(record); };
}
inline UserLookup FindsNothing() {
  return [] { return std::optional<UserDataModel>(); };
}

// One case of a request's table: a change to the fixture record, the request's arguments, and the
// expected outcome: the patch of a success (a JSON object) or the reason of the refusal; for the
// requests that grant rewards, the reward list as JSON.
struct RuleCase {
  const char* name;
  std::function<void(UserDataModel&)> setup;
  std::vector<std::string> args;
  const char* expect;
  const char* rewards = "[]";
  bool found = true;  // false: there is no record
};

inline Json RewardsJson(const Core::PairIntList& list) {
  Json out = Json::array();
  for (const auto& pair : list) out.push_back(pair);
  return out;
}

// The record as the merge of the outcome's patch leaves it.
inline UserDataModel Merged(const RuleOutcome& outcome) {
  return JsonTokenUpdate(outcome.patch).MergeInto(*outcome.record);
}

// Runs every case through `run(lookup, args)` and checks its outcome.
template <class Run>
void RunRuleTable(const std::vector<RuleCase>& cases, Run run) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserDataModel record = FixtureRecord();
    if (c.setup) c.setup(record);
    RuleOutcome outcome = run(c.found ? Finds(record) : FindsNothing(), c.args);
    if (c.expect[0] != '{') {
      EXPECT_EQ(outcome.refusal, c.expect);
      continue;
    }
    ASSERT_TRUE(outcome.done()) << outcome.refusal;
    EXPECT_EQ(outcome.patch, Json::parse(c.expect)) << outcome.patch.dump();
    // The patch carries every change the rules made: merged into the stored document of the record
    // as it was found, it writes the bytes of the changed record with the patch merged in.
    Json document = WriteJson(record, false);
    JsonTokenUpdate(outcome.patch).MergeIntoDocument<UserDataModel>(document);
    EXPECT_EQ(Json::to_bson(document), Json::to_bson(WriteJson(Merged(outcome), false)));
    EXPECT_EQ(RewardsJson(outcome.rewardItems), Json::parse(c.rewards)) << RewardsJson(outcome.rewardItems).dump();
  }
}

}  // namespace request_test
