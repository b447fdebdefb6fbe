/*
 * Checks the character requests unlock, change and buy skin against tables of cases. A row holds a
 * label, an optional edit of the fixture record, the arguments and either the refusal text or the
 * expected JSON patch; a closing false takes the record away. RunRuleTable feeds the rows to a
 * CharacterRules function, and RunServerTable sends the same rows through the CharacterServer
 * handler. The last test uses the client entries, which change the record at once but answer
 * through a delayed callback.
 */
#include <functional>

#include "request_server_fixture.h"
#include "server/character_rules.h"
#include "server/gasha_server.h"

namespace request_test {
namespace {

// Each table runs twice: through the rules, which name the check that refused, and through the
// server half, which must leave "data.dat" as it was on every refusal.
class CharacterRequestsTest : public RequestServerTest {};

// The rows fix the price: c2 costs 150 pearls and the fixture holds 200, so an unedited record
// keeps 50, a bank of 150 ends at 0 and one of 149 is refused.
TEST_F(CharacterRequestsTest, UnlockChecksInOrderAndPatchesTheNewCharacterAndThePearls) {
  // The returned edit carries its own copy of n, because the table runs it after this helper has
  // returned.
  auto pearls = [](int n) { return [n](UserDataModel& u) { u.bank.at("pearls") = n; }; };
  const std::vector<RuleCase> cases = {
      {"a character the data lacks", nullptr, {"nobody", ""}, "no such character"},
      {"a character not enabled", nullptr, {"off", ""}, "the character is not enabled"},
      {"a character without a weapon", nullptr, {"bare", ""}, "the character has no weapon"},
      {"no record", nullptr, {"c2", ""}, "no user record", "[]", false},
      {"owned already", nullptr, {"c1", ""}, "the character is owned already"},
      {"a price of 0", nullptr, {"free", ""}, "the price cannot be paid"},
      {"one pearl short", pearls(149), {"c2", ""}, "the price cannot be paid"},
      {"a bank without pearls",
       [](UserDataModel& u) { u.bank.Remove("pearls"); },
       {"c2", ""},
       "the price cannot be paid"},
      {"more than the price",
       nullptr,
       {"c2", ""},
       R"({"characters": {"c2": {"level": 0, "points": 0,
               "skills": {"w2": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0}, "slots": {}}},
               "bank": {"pearls": 50}})"},
      {"exactly the price leaves 0",
       pearls(150),
       {"c2", ""},
       R"({"characters": {"c2": {"level": 0, "points": 0,
               "skills": {"w2": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0}, "slots": {}}},
               "bank": {"pearls": 0}})"},
  };
  // The rule is handed a lookup, not a record, so it decides itself when to ask for the user and
  // must cope with finding none.
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return CharacterRules::Unlock(Model<CharacterDataModel>(), find, a[0]);
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        CharacterServer::instance()->Internal_Unlock(RequestPayload::CharacterUnlock(kUser, a[0]), reply);
      },
      false);
}

// Collects the keys as they are iterated, so a changed order fails even when the set of keys is
// right. The first key differs by character, w2 for c2 and w1 in c1's entry in the Change table;
// the other four are the same in both.
TEST_F(CharacterRequestsTest, NewCharacterSkillsComeInTheirFixedOrder) {
  CharacterInfo info = CharacterRules::NewCharacter(*Model<CharacterDataModel>().characterData.at("c2"));
  std::vector<std::string> keys;
  for (const auto& [key, level] : info.skills) {
    keys.push_back(key);
    EXPECT_EQ(level, 0);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"w2", "doubleUp", "dualShot", "hyper", "magnetUp"}));
  EXPECT_FALSE(info.skin.has_value());
  EXPECT_TRUE(info.slots.empty());
}

TEST_F(CharacterRequestsTest, ChangeChecksInOrderAndPatchesThePlayerAndTheCharacter) {
  // The c2 added here is a default CharacterInfo with level 0 and no skills. That is why the last
  // patch shows "skills": {} while the fixture's c1 lists five.
  auto ownsC2AndS2 = [](UserDataModel& u) {
    u.characters.Set("c2", CharacterInfo());
    u.skins.Set("s2", 0);
  };
  const std::vector<RuleCase> cases = {
      {"a character the data lacks", nullptr, {"nobody", ""}, "no such character"},
      {"a skin the data lacks", nullptr, {"c1", "nope"}, "no such skin"},
      {"no record", nullptr, {"c1", ""}, "no user record", "[]", false},
      {"a character not owned", nullptr, {"c2", ""}, "the character is not owned"},
      {"a skin not owned", nullptr, {"c1", "s2"}, "the skin is not owned"},
      {"no skin clears it",
       nullptr,
       {"c1", ""},
       R"({"player": {"character": "c1"}, "characters": {"c1": {"level": 1, "points": 0, "skin": "",
               "skills": {"w1": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0}, "slots": {}}}})"},
      {"an owned skin of another character",
       ownsC2AndS2,
       {"c1", "s2"},
       R"({"player": {"character": "c1"}, "characters": {"c1": {"level": 1, "points": 0, "skin": "s2",
               "skills": {"w1": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0}, "slots": {}}}})"},
      {"another owned character",
       ownsC2AndS2,
       {"c2", "s2"},
       R"({"player": {"character": "c2"}, "characters": {"c2": {"level": 0, "points": 0, "skin": "s2",
               "skills": {}, "slots": {}}}})"},
  };
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    // Change asks only that the skin is owned: c1 may wear s2, although BuySkin refuses to sell s2
    // for c1 because it belongs to another character.
    return CharacterRules::Change(Model<CharacterDataModel>(), Model<SkinsDataModel>(), find, a[0], a[1]);
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        CharacterServer::instance()->Internal_Change(RequestPayload::CharacterChange(kUser, a[0], a[1]), reply);
      },
      false);
}

TEST_F(CharacterRequestsTest, BuySkinChecksInOrderAndPatchesThePearlsAndTheSkin) {
  // The fixture does not own c2. Without this edit the ownership check would refuse first and the
  // later checks would not be reached.
  auto ownsC2 = [](UserDataModel& u) { u.characters.Set("c2", CharacterInfo()); };
  const std::vector<RuleCase> cases = {
      {"a character the data lacks", nullptr, {"nobody", "s1"}, "no such character"},
      {"no skin id", nullptr, {"c1", ""}, "no such skin"},
      {"a skin the data lacks", nullptr, {"c1", "nope"}, "no such skin"},
      {"no record", nullptr, {"c1", "s0"}, "no user record", "[]", false},
      {"a character not owned", nullptr, {"c2", "s2"}, "the character is not owned"},
      {"a skin owned already", nullptr, {"c1", "s1"}, "the skin is owned already"},
      {"a skin of another character", ownsC2, {"c1", "s2"}, "the skin belongs to another character"},
      {"a price of 0", nullptr, {"c1", "s0"}, "the price cannot be paid"},
      {"one pearl short",
       [](UserDataModel& u) {
         u.characters.Set("c2", CharacterInfo());
         u.bank.at("pearls") = 29;
       },
       {"c2", "s2"},
       "the price cannot be paid"},
      {"bought, not worn", ownsC2, {"c2", "s2"}, R"({"bank": {"pearls": 170}, "skins": {"s2": 0}})"},
  };
  // s2 costs 30 pearls: 200 become 170, and 29 are refused. The successful patch has no
  // "characters" entry, so buying does not put the skin on. The "no record" row uses s0, which a
  // later row refuses for its price, so the record is checked before the price.
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return CharacterRules::BuySkin(Model<CharacterDataModel>(), Model<SkinsDataModel>(), find, a[0], a[1]);
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        CharacterServer::instance()->Internal_BuySkin(RequestPayload::CharacterBuySkin(kUser, a[0], a[1]), reply);
      },
      false);
}

TEST_F(CharacterRequestsTest, TheClientEntriesMergeAtOnceAndCallBackOneSecondLater) {
  Save(FixtureRecord());
  std::vector<std::string> calls;
  CharacterServer::Unlock("c2", [&](bool ok) { calls.push_back(ok ? "unlocked" : "refused"); });
  EXPECT_EQ(userDataUpdates, 1);  // merged before the entry returned
  EXPECT_TRUE(app->UserData->characters.ContainsKey("c2"));
  CharacterServer::Change("c2", "", [&](bool ok) { calls.push_back(ok ? "changed" : "refused"); });
  // Refused because s2 belongs to another character, so it takes no pearls: the 50 saved at the
  // end are the fixture's 200 less 150 for c2.
  CharacterServer::BuySkin("c1", "s2", [&](bool ok) { calls.push_back(ok ? "bought" : "refused"); });
  EXPECT_EQ(userDataUpdates, 2);  // the refused purchase raised nothing
  EXPECT_EQ(app->UserData->player.character, "c2");
  EXPECT_TRUE(calls.empty());
  // Four frames make up the second of waiting. The three callbacks fall due together and run
  // newest first, so the last request is heard first.
  Frames(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"refused", "changed", "unlocked"}));
  EXPECT_EQ(Saved().player.character, "c2");
  EXPECT_EQ(Saved().bank.at("pearls"), 50);
}

}  // namespace
}  // namespace request_test
