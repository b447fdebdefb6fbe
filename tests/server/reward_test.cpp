/*
 * Tests GashaServer::ApplyReward, which grants one reward by its id. The calls of one request
 * share three things: the working record, the JSON patch of the reply, and the list of granted
 * rewards. A bank reward puts the new balance in the patch alone, while an item reward also
 * changes the record, so later calls must look in the right place for the current value. The
 * fixture's record starts with 50 gold and 10 pearls, from which the expected balances follow.
 */
#include <gtest/gtest.h>

#include <climits>

#include "server_fixture.h"
#include "utility/rng.h"

using namespace server_test;
using Pelleron::GashaServer;
using Pelleron::PairIntList;
using Pelleron::UserDataModel;

namespace {

// What "key" names depends on the type: a currency, an item or a gasha type, and with isCategory a
// rarity from which an item is picked. Several rows exist to be refused, such as the key "ghost",
// which kItems lacks.
const char* kRewards = R"({"rewards": {
  "bank_gold": {"type": "bank", "key": "gold"},
  "bank_pearls": {"type": "bank", "key": "pearls"},
  "item_sword": {"type": "item", "key": "sword"},
  "item_shield": {"type": "item", "key": "shield"},
  "item_ring": {"type": "item", "key": "ring"},
  "item_ghost": {"type": "item", "key": "ghost"},
  "rare_item": {"type": "item", "key": "rare", "isCategory": true},
  "legendary_item": {"type": "item", "key": "legendary", "isCategory": true},
  "gasha_standard": {"type": "gasha", "key": "standard"},
  "gasha_premium": {"type": "gasha", "key": "premium"},
  "vip_pass": {"type": "vip", "key": "gold"},
  "bank_diamonds": {"type": "bank", "key": "diamonds"}
}})";

// Levels count from 0, so numLevels 3 allows levels 0, 1 and 2.
const char* kItems = R"({"itemData": {
  "sword": {"rarity": "rare", "type": "weapon", "numLevels": 3, "enabled": true},
  "shield": {"rarity": "rare", "type": "armour", "numLevels": 2, "enabled": true},
  "ring": {"rarity": "common", "type": "accessory", "numLevels": 1, "enabled": true}
}})";

// Standard: two draws of 3 pearls. Premium: draws itself again, falling back to 7 gold.
const char* kGasha = R"({
  "gashaType": {"standard": {"costType": "pearls", "cost": 5, "numRolls": 2},
                "premium": {"costType": "pearls", "cost": 10, "numRolls": 1}},
  "premiumRolls": [{"reward": "gasha_premium", "minAmount": 1, "maxAmount": 1, "replacement": "bank_gold",
                    "replacementMinAmount": 7, "replacementMaxAmount": 7, "chance": 100}],
  "standardRolls": [{"reward": "bank_pearls", "minAmount": 3, "maxAmount": 3, "replacement": "bank_gold",
                     "replacementMinAmount": 1, "replacementMaxAmount": 1, "chance": 100}]
})";

// GoogleTest builds a new fixture object for each test, so record, patch and list start fresh
// there and carry over between the Apply calls within a test, as they do within one request.
class RewardTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    UseData({{"RewardDataModel", kRewards}, {"ItemsDataModel", kItems}, {"GashaDataModel", kGasha}});
    user = Pelleron::ReadJson<UserDataModel>(Record());
  }
  bool Apply(const std::string& id, int amount) {
    return GashaServer::instance()->ApplyReward(id, amount, user, patch, list);
  }
  void Own(const std::string& item, int level) { user.items.Set(item, Pelleron::ItemInfo(level)); }

  UserDataModel user;
  Json patch = Json::object();
  PairIntList list;
};

// The second grant starts from the patch, not the record: 50 + 100 = 150, then 150 + 100 = 250.
TEST_F(RewardTest, BankRewardsWriteTheNewBalanceAndAddUpInOnePair) {
  ASSERT_TRUE(Apply("bank_gold", 100));
  EXPECT_EQ(patch.dump(), R"({"bank":{"gold":150}})");
  ASSERT_TRUE(Apply("bank_gold", 100));
  EXPECT_EQ(patch.dump(), R"({"bank":{"gold":250}})");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "bank_gold");
  EXPECT_EQ(list[0].second, 200);
  EXPECT_EQ(user.bank.at("gold"), 50);  // the working record's balance is not raised
}

// The patch's 4 pearls take precedence over the record's 10, giving 4 + 3 = 7. Starting from the
// record would give 13 and lose the price. Gold is not in the patch yet, so it comes from the
// record: 50 + 1 = 51.
TEST_F(RewardTest, ABankRewardAddsToAPriceAlreadyInThePatch) {
  patch = {{"bank", {{"pearls", 4}}}};  // 10 pearls less a price of 6
  ASSERT_TRUE(Apply("bank_pearls", 3));
  ASSERT_TRUE(Apply("bank_gold", 1));
  EXPECT_EQ(patch.dump(), R"({"bank":{"pearls":7,"gold":51}})");
}

// An owned item rises only if level plus amount stays below numLevels: 0 + 2 = 2 passes, 2 + 1 = 3
// does not. In 32 bits, 1 + INT_MAX would wrap to a negative number and slip under that limit.
TEST_F(RewardTest, ItemsRiseByTheAmountButNeverToTheirLastLevel) {
  struct Case {
    const char* what;
    int ownedLevel;  // -1: not owned
    int amount;
    bool granted;
    int levelAfter;
  } cases[] = {
      {"new item, whatever the amount, starts at 0", -1, 5, true, 0},
      {"owned at 0 of 3, +2", 0, 2, true, 2},
      {"owned at 2 of 3, +1 would reach 3", 2, 1, false, 2},
      {"owned at 1 of 3, a huge amount does not wrap", 1, INT_MAX, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    user.items = {};
    patch = Json::object();
    list.clear();
    if (c.ownedLevel >= 0) Own("sword", c.ownedLevel);
    EXPECT_EQ(Apply("item_sword", c.amount), c.granted);
    if (c.ownedLevel >= 0 || c.granted) {
      EXPECT_EQ(user.items.at("sword").level, c.levelAfter);
    }
    if (c.granted) {
      EXPECT_EQ(patch["items"]["sword"]["level"], c.levelAfter);
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0].first, "item_sword");  // the reward's id, with the amount asked
      EXPECT_EQ(list[0].second, c.amount);
    } else {
      EXPECT_EQ(patch, Json::object());
      EXPECT_TRUE(list.empty());
    }
  }
}

// The first grant must put the sword into the record at level 0, or the second would take it for
// new again and leave it at 0.
TEST_F(RewardTest, ANewItemThenPlusOneInOneRequestEndsAtLevelOneInRecordAndPatch) {
  ASSERT_TRUE(Apply("item_sword", 1));
  ASSERT_TRUE(Apply("item_sword", 1));
  EXPECT_EQ(user.items.at("sword").level, 1);
  EXPECT_EQ(patch.dump(), R"({"items":{"sword":{"level":1}}})");
  EXPECT_EQ(list.size(), 2u);  // items do not add up in one pair
}

// Sword and shield are the rare items. Since the sword cannot rise, the shield is the only
// possible result whichever is drawn first; the seed makes the draws repeatable.
TEST_F(RewardTest, ACategoryRewardPicksAnItemOfItsRarityThatCanStillRise) {
  Pelleron::Rng::Seed(7);
  Own("sword", 2);  // 2 + 1 would reach its 3 levels: not a candidate in the end
  ASSERT_TRUE(Apply("rare_item", 1));
  EXPECT_EQ(patch.dump(), R"({"items":{"shield":{"level":0}}})");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "item_shield");  // the item's own reward record
  EXPECT_EQ(list[0].second, 1);
  EXPECT_EQ(user.items.at("sword").level, 2);
}

// The refusal comes although the sword could go from 0 to 1. The common ring is owned too, to
// bring the record's items up to the data's three.
TEST_F(RewardTest, ACategoryRewardIsRefusedWhenTheRecordOwnsAsManyItemsAsTheData) {
  Own("sword", 0);  // could still rise
  Own("shield", 0);
  Own("ring", 0);
  EXPECT_FALSE(Apply("rare_item", 1));
}

TEST_F(RewardTest, RefusedRewardsChangeNothing) {
  user.bank.Set("pearls", INT_MAX - 5);
  // The patch starts with an unrelated entry, so the comparison would show both a patch that was
  // cleared and an empty "bank" or "items" left behind.
  patch = {{"stats", {{"numOfSessions", 1}}}};
  const Json recordBefore = Pelleron::WriteJson(user);
  const Json patchBefore = patch;
  const char* refused[] = {
      "no_such_reward",  // not in the reward data
      "vip_pass",        // a type without a handler
      "bank_diamonds",   // not a currency
      "item_ghost",      // an item the data lacks
      "legendary_item",  // no item of that rarity
      "bank_pearls",     // the balance would pass 32 bits
  };
  for (const char* id : refused) {
    EXPECT_FALSE(Apply(id, 10)) << id;
    EXPECT_EQ(Pelleron::WriteJson(user), recordBefore) << id;
    EXPECT_EQ(patch, patchBefore) << id;
    EXPECT_TRUE(list.empty()) << id;
  }
}

TEST_F(RewardTest, TheListsSumDoesNotOverflowEither) {
  user.bank.Set("gold", 0);
  ASSERT_TRUE(Apply("bank_gold", INT_MAX));
  // With the old patch, the balance itself would overflow and cause the refusal. Now the balance
  // would be -10 + 20 = 10, and only the pair's INT_MAX + 20 is too large.
  patch = Json::object();  // the balance would fit again, the pair would not
  user.bank.Set("gold", -10);
  EXPECT_FALSE(Apply("bank_gold", 20));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].second, INT_MAX);
}

// Two rolls of 3 pearls make 10 + 6 = 16; the amount 3 does not multiply them. The gasha's cost of
// 5 pearls is not taken when it comes as a reward.
TEST_F(RewardTest, AGashaRewardDrawsItsTypeOnceWhateverTheAmount) {
  ASSERT_TRUE(Apply("gasha_standard", 3));
  // numRolls 2 of 3 pearls each.
  EXPECT_EQ(patch.dump(), R"({"bank":{"pearls":16}})");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "bank_pearls");
  EXPECT_EQ(list[0].second, 6);
}

// Each draw is a single roll of the same gasha, so only the innermost fallback pays: 50 + 7 = 57,
// with one pair in the list.
TEST_F(RewardTest, AGashaTableThatNamesItselfStopsAtTheNestingBound) {
  ASSERT_TRUE(Apply("gasha_premium", 1));
  // The deepest draw is refused and falls back to its replacement; the draws above it succeed.
  EXPECT_EQ(patch.dump(), R"({"bank":{"gold":57}})");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "bank_gold");
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "nest deeper"));
}

// The first draw fits, at INT_MAX - 4 + 3 = INT_MAX - 1, and the second does not. Its 3 pearls are
// already granted by then and must be taken back out of patch and list.
TEST_F(RewardTest, AGashaDrawThatFailsHalfwayLeavesNothingBehind) {
  // The second draw of the standard gasha would pass 32 bits, and so would its replacement.
  user.bank.Set("pearls", INT_MAX - 4);
  // Full gold blocks the replacement of 1 gold as well; otherwise the second draw would fall back
  // to it and the reward would succeed.
  user.bank.Set("gold", INT_MAX);
  EXPECT_FALSE(Apply("gasha_standard", 1));
  EXPECT_EQ(patch, Json::object());
  EXPECT_TRUE(list.empty());
}

}  // namespace
