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
// The record: user "u1" with 500 gold and 200 pearls, c1 at level 1 with every skill at 0 and
// skin s1, and the items sword, axe (level 1) and ring.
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

inline const char* kRecord = R"({
  "UID": "u1", "originalVersion": "1.0.0", "currentVersion": "1.0.0",
  "bank": {"gold": 500, "pearls": 200, "extraLives": 0},
  "characters": {"c1": {"level": 1, "points": 0, "skin": "s1",
                        "skills": {"w1": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0},
                        "slots": {}}},
  "skins": {"s1": 0},
  "items": {"sword": {"level": 0}, "axe": {"level": 1}, "ring": {"level": 0}},
  "player": {"character": "c1"},
  "stats": {"numOfSessions": 0}
})";

inline GameDatabase FixtureDatabase() {
  GameDatabase db;
  engine::LogCapture log;
  const std::pair<const char*, const char*> files[] = {{"CharacterDataModel", kCharacters},
                                                       {"SkinsDataModel", kSkins},
                                                       {"WeaponsDataModel", kWeapons},
                                                       {"SkillUpgradeDataModel", kSkillUpgrades},
                                                       {"ItemsDataModel", kItems}};
  for (const auto& [name, text] : files) EXPECT_TRUE(db.Load(name, text)) << name;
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
    EXPECT_EQ(RewardsJson(outcome.rewardItems), Json::parse(c.rewards)) << RewardsJson(outcome.rewardItems).dump();
  }
}

// The record as the merge of the outcome's patch leaves it.
inline UserDataModel Merged(const RuleOutcome& outcome) {
  return JsonTokenUpdate(outcome.patch).MergeInto(*outcome.record);
}

}  // namespace request_test
