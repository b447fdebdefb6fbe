/*
 * Checks the upgrade of a character's skill, both as a bare rule and as a request to SkillServer,
 * with one table of cases. A case edits the fixture's record, then names a character and a skill;
 * the outcome is either the refusal's text or the whole patch. Weapons and power skills take their
 * prices from different data, so the limits of both are tried separately.
 */
#include <functional>

#include "request_server_fixture.h"
#include "server/skill_rules.h"

namespace request_test {
namespace {

// Puts one skill of c1 at a level and sets the gold, so a case can sit exactly on a price or one
// below it. The values are captured by copy, since the function is called later.
std::function<void(UserDataModel&)> Level(const char* skill, int level, int gold = 500) {
  return [=](UserDataModel& u) {
    u.characters.at("c1").skills.at(skill) = level;
    u.bank.at("gold") = gold;
  };
}

// c1 with every skill at 0 but `skill` at `level`.
std::string C1With(const char* skill, int level) {
  // The patch carries the whole character and not just the changed skill, so the expected text has
  // to list the other skills at 0 as well.
  Json skills = {{"w1", 0}, {"doubleUp", 0}, {"dualShot", 0}, {"hyper", 0}, {"magnetUp", 0}};
  skills[skill] = level;
  return Json{{"level", 1}, {"points", 0}, {"skin", "s1"}, {"skills", skills}, {"slots", Json::object()}}.dump();
}

class SkillRequestTest : public RequestServerTest {};

TEST_F(SkillRequestTest, UpgradeChecksInOrderPaysThePriceShownAndPatchesTheCharacterAndTheGold) {
  SkillRules::Models models{Model<WeaponsDataModel>(), Model<SkillUpgradeModel>()};
  auto funcs = SkillRules::SetupFuncs();
  // The cases take these texts by c_str(), so the strings are named and outlive both table runs.
  // The prices show in the gold: 500 - 10 = 490 for w1 at level 0, and 500 - 5 = 495 for doubleUp
  // at level 0.
  const std::string weaponUp = R"({"characters": {"c1": )" + C1With("w1", 1) + R"(}, "bank": {"gold": 490}})";
  const std::string weaponToMax = R"({"characters": {"c1": )" + C1With("w1", 3) + R"(}, "bank": {"gold": 0}})";
  const std::string doubleUp = R"({"characters": {"c1": )" + C1With("doubleUp", 1) + R"(}, "bank": {"gold": 495}})";
  const std::string doubleUpToMax = R"({"characters": {"c1": )" + C1With("doubleUp", 2) + R"(}, "bank": {"gold": 0}})";
  // The order of the refusals is part of the test: "nobody" is not owned either, yet the answer is
  // that no such character exists. A price is looked up by the current level, before the upgrade,
  // so w1 at level 2 pays row 2, which is 30, and reaches its maximum of 3. A row that costs 0 is
  // refused and not given away free, and a missing row or price is a refusal of its own.
  const std::vector<RuleCase> cases = {
      {"a character the data lacks", nullptr, {"nobody", "w1"}, "no such character"},
      {"no record", nullptr, {"c1", "w1"}, "no user record", "[]", false},
      {"a character not owned", nullptr, {"c2", "w2"}, "the character is not owned"},
      {"an empty skill id", nullptr, {"c1", ""}, "the character lacks the skill"},
      {"a skill the character lacks", nullptr, {"c1", "w2"}, "the character lacks the skill"},
      {"a power skill the character lacks",
       [](UserDataModel& u) { u.characters.at("c1").skills.Remove("hyper"); },
       {"c1", "hyper"},
       "the character lacks the skill"},
      // The weapon rule. Row 3 has a price, but level 3 is w1's maxLevel: maxed, as the popup shows it.
      {"a weapon at its maxLevel", Level("w1", 3), {"c1", "w1"}, "the weapon is maxed"},
      {"a weapon row that costs 0",
       [](UserDataModel& u) { u.characters.Set("c2", CharacterInfo().AddSkill("w2", 4)); },
       {"c2", "w2"},
       "the price cannot be paid"},
      {"a weapon past the level table",
       [](UserDataModel& u) { u.characters.Set("c2", CharacterInfo().AddSkill("w2", 5)); },
       {"c2", "w2"},
       "no weapon level row"},
      {"one gold short for the weapon", Level("w1", 0, 9), {"c1", "w1"}, "the price cannot be paid"},
      {"the weapon pays row[level]", nullptr, {"c1", "w1"}, weaponUp.c_str()},
      {"the weapon up to its maxLevel with exactly the price", Level("w1", 2, 30), {"c1", "w1"}, weaponToMax.c_str()},
      // The power-skill rule.
      {"a power skill at its maxLevel", Level("doubleUp", 2), {"c1", "doubleUp"}, "the skill is maxed"},
      {"a price list shorter than maxLevel", Level("dualShot", 1), {"c1", "dualShot"}, "no price for the level"},
      {"one gold short for a power skill", Level("doubleUp", 0, 4), {"c1", "doubleUp"}, "the price cannot be paid"},
      {"a power skill pays costs[level]", nullptr, {"c1", "doubleUp"}, doubleUp.c_str()},
      {"maxLevel - 1 with exactly costs[maxLevel - 1]",
       Level("doubleUp", 1, 7),
       {"c1", "doubleUp"},
       doubleUpToMax.c_str()},
  };
  // No user id is passed here; the rule reaches the record through `find` alone.
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return SkillRules::UpgradeSkill(Model<CharacterDataModel>(), models, funcs, find, a[0], a[1]);
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        // The request adds kUser in front of the same two arguments, so the server finds the
        // record by id.
        SkillServer::instance()->Internal_UpgradeSkill(RequestPayload::SkillUpgrade(kUser, a[0], a[1]), reply);
      },
      false);
}

}  // namespace
}  // namespace request_test
