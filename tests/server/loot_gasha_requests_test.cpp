/*
 * Runs chest opening and gasha rolls as tables, first against the rules and then through the
 * server's internal call, and sends one chest through the client entry with a recorded random
 * source. Amounts in the expected patches are totals after the request, while the reward list
 * holds what was gained. The fixture's user starts with 500 gold and 200 pearls, from which the
 * totals follow: a chest with 50 gold and 10 pearls leaves 550 and 210.
 */
#include <climits>
#include <memory>
#include <random>

#include "request_server_fixture.h"
#include "server/gasha_server.h"
#include "server/item_rules.h"
#include "server/reward_rules.h"
#include "utility/rng.h"

namespace request_test {
namespace {

// Draws from a seeded generator and keeps every whole number it gave.
class RecordingRandom : public RandomSource {
 public:
  // The distribution includes both ends, hence maxExclusive - 1. An empty range gives min, which
  // keeps the distribution from being built with its upper bound below its lower, and still counts
  // as a draw.
  int Range(int min, int maxExclusive) override {
    int value = maxExclusive <= min ? min : std::uniform_int_distribution<int>(min, maxExclusive - 1)(m_generator);
    draws.push_back(value);
    return value;
  }
  float Range(float min, float maxInclusive) override {
    return std::uniform_real_distribution<float>(min, maxInclusive)(m_generator);
  }
  std::vector<int> draws;

 private:
  // The fixed seed repeats the same engine output in each run, but how a distribution maps it
  // depends on the standard library, so the chest test compares with draws and not with fixed
  // numbers.
  std::mt19937 m_generator{7};
};

class LootRequestsTest : public RequestServerTest {
 protected:
  void RunLootTable(const std::vector<RuleCase>& cases) {
    RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
      return LootRules::Collect(Model<LootDataModel>(), find, a[0], Rules::ApplierOf(*LootServer::instance()));
    });
    RunServerTable(
        cases,
        [](const std::vector<std::string>& a, const ReplyCallback& reply) {
          LootServer::instance()->Internal_CollectLoot(RequestPayload::LootCollect(kUser, a[0]), reply);
        },
        true);
  }
};

TEST_F(LootRequestsTest, ACollectChecksInOrderGrantsEveryEntryAndRemovesTheChest) {
  auto onlyK1 = [](UserDataModel& u) {
    for (const char* key : {"k2", "k3", "k4"}) u.loot.Remove(key);
  };
  const char* remaining = R"({"k2": {"rarity": "common", "table": "maxed"},
      "k3": {"rarity": "common", "table": "empty"}, "k4": {"rarity": "common", "table": "missing"}})";
  const std::string opened = std::string(R"({"items": {"sword": {"level": 1}}, "bank": {"gold": 550, "pearls": 210},
      "loot": )") + remaining +
                             "}";
  const char* rewards = R"([{"first": "item_sword", "second": 1}, {"first": "bank_gold", "second": 50},
      {"first": "bank_pearls", "second": 10}])";
  // With gold at INT_MAX, not even the 300 or more that replace a maxed entry can be added, so
  // opening k2 is refused.
  RunLootTable({
      {"no record", nullptr, {"k1"}, "no user record", "[]", false},
      {"a chest the record does not hold", nullptr, {"k9"}, "no such chest"},
      {"a chest whose table the data lacks", nullptr, {"k4"}, "no loot table for the chest"},
      {"a chest whose table is empty", nullptr, {"k3"}, "no loot table for the chest"},
      {"maxed entries whose gold cannot be granted either",
       [](UserDataModel& u) { u.bank.at("gold") = INT_MAX; },
       {"k2"},
       "neither an entry nor its gold can be granted"},
      {"every entry in order", nullptr, {"k1"}, opened.c_str(), rewards},
      {"the last chest leaves an empty loot",
       onlyK1,
       {"k1"},
       R"({"items": {"sword": {"level": 1}}, "bank": {"gold": 550, "pearls": 210}, "loot": {}})",
       rewards},
  });
}

TEST_F(LootRequestsTest, AnAllMaxedChestTurnsEachEntryIntoGoldFrom300To499InOnePair) {
  auto random = std::make_shared<RecordingRandom>();
  Rng::SetSource(random);
  Save(FixtureRecord());
  // Empty until the callback runs, which tells no answer from an answer without rewards.
  std::optional<PairIntList> rewards;
  LootServer::Collect("k2", [&](bool ok, const PairIntList& list) {
    EXPECT_TRUE(ok);
    rewards = list;
  });
  Frames(4);
  // Put back before the first ASSERT, which returns from the test at once on failure and would
  // skip a later reset.
  Rng::SetSource(nullptr);

  ASSERT_TRUE(rewards);
  ASSERT_EQ(random->draws.size(), 2u);
  for (int gold : random->draws) {
    EXPECT_GE(gold, 300);
    EXPECT_LE(gold, 499);
  }
  const int sum = random->draws[0] + random->draws[1];
  // Draws of, say, 310 and 450 give one pair of 760, not two pairs, and a saved total of 1260.
  EXPECT_EQ(*rewards, (PairIntList{{"bank_gold", sum}}));
  EXPECT_EQ(Saved().bank.at("gold"), 500 + sum);
  EXPECT_FALSE(Saved().loot.ContainsKey("k2"));
  EXPECT_EQ(app->UserData->bank.at("gold"), 500 + sum);
}

class GashaRequestTest : public RequestServerTest {
 protected:
  void RunRollTable(const std::vector<RuleCase>& cases) {
    RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
      GashaServer& server = *GashaServer::instance();
      // Hands the drawing back to the server's GashaRoll, which works on the user record, patch
      // and reward list that the rules pass in.
      auto draws = [&server](const GashaType& type, UserDataModel& user, Json& set, PairIntList& list) {
        return server.GashaRoll(type, user, set, list);
      };
      return GashaRules::Roll(Model<GashaDataModel>(), find, a[0], draws);
    });
    RunServerTable(
        cases,
        [](const std::vector<std::string>& a, const ReplyCallback& reply) {
          // The payload carries the type's text as it is, so a text of no type can be sent too.
          GashaServer::instance()->Internal_Roll(RequestPayload::Texts({kUser, a[0]}), reply);
        },
        true);
  }
  void UseGasha(const char* gasha) { UseData(FixtureFiles({{"GashaDataModel", gasha}})); }
};

std::function<void(UserDataModel&)> Pearls(int n) {
  return [n](UserDataModel& u) { u.bank.at("pearls") = n; };
}

TEST_F(GashaRequestTest, ARollChecksInOrderTakesThePearlsFirstAndGrantsEveryDraw) {
  // A standard roll costs 5 and draws 3 pearls twice: 5 - 5 + 6 = 6, and 200 - 5 + 6 = 201. With 4
  // pearls it is refused although the draws would have covered the price, because the price comes
  // first.
  RunRollTable({
      {"a text of no gasha type", nullptr, {"gold"}, "no such gasha type"},
      {"no record", nullptr, {"standard"}, "no user record", "[]", false},
      {"a price of 0", nullptr, {"premium"}, "the price cannot be paid"},
      {"one pearl short", Pearls(4), {"standard"}, "the price cannot be paid"},
      {"exactly the price: pearls drawn add to 0",
       Pearls(5),
       {"standard"},
       R"({"bank": {"pearls": 6}})",
       R"([{"first": "bank_pearls", "second": 6}])"},
      {"two draws of 3 pearls after the price of 5",
       nullptr,
       {"standard"},
       R"({"bank": {"pearls": 201}})",
       R"([{"first": "bank_pearls", "second": 6}])"},
  });
}

TEST_F(GashaRequestTest, AMaxedDrawFallsBackToItsReplacementAndOneThatCannotRefusesTheWholeRoll) {
  UseGasha(R"({
    "gashaType": {"standard": {"cost": 5, "numRolls": 1}, "premium": {"cost": 5, "numRolls": 2}},
    "standardRolls": [{"reward": "item_axe", "minAmount": 5, "maxAmount": 5, "replacement": "bank_gold",
                       "replacementMinAmount": 7, "replacementMaxAmount": 7, "chance": 100}],
    "premiumRolls": [{"reward": "item_axe", "minAmount": 5, "maxAmount": 5, "replacement": "broken",
                      "replacementMinAmount": 1, "replacementMaxAmount": 1, "chance": 100}]})");
  // The axe is maxed, so the standard roll takes 5 pearls and grants 7 gold instead, and the list
  // names bank_gold alone. In the premium roll the replacement fails too, so the whole roll is
  // refused and there is no patch, not even for the price.
  RunRollTable({
      {"the replacement of a maxed item",
       nullptr,
       {"standard"},
       R"({"bank": {"pearls": 195, "gold": 507}})",
       R"([{"first": "bank_gold", "second": 7}])"},
      {"a replacement that cannot be granted either", nullptr, {"premium"}, "the draws cannot be granted"},
  });
}

TEST_F(GashaRequestTest, NoDrawsPayThePriceForNothingAndATableThatYieldsNothingRefuses) {
  UseGasha(R"({
    "gashaType": {"standard": {"cost": 5, "numRolls": 0}},
    "standardRolls": [{"reward": "bank_gold", "minAmount": 1, "maxAmount": 1, "chance": 0}]})");
  // The text premium is a known type, but this data has no entry for it, which is a refusal of its
  // own. With numRolls 0 the price is still taken, 200 - 5 = 195, and nothing is drawn.
  RunRollTable({
      {"a type the data lacks", nullptr, {"premium"}, "no gasha data for the type"},
      {"numRolls 0", nullptr, {"standard"}, R"({"bank": {"pearls": 195}})"},
  });
  // One roll now, from a table whose only row has chance 0, so the roll is refused instead of
  // costing pearls for nothing.
  UseGasha(R"({
    "gashaType": {"standard": {"cost": 5, "numRolls": 1}},
    "standardRolls": [{"reward": "bank_gold", "minAmount": 1, "maxAmount": 1, "chance": 0}]})");
  engine::LogCapture log;
  RunRollTable({{"a table that yields nothing", nullptr, {"standard"}, "the draws cannot be granted"}});
}

}  // namespace
}  // namespace request_test
