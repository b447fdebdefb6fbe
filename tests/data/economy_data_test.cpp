/*
 * Pins the behaviour of the economy data models: gacha-style roll tables, the daily limit on ad
 * rewards, reward lookup, rounding of settings values and the links between data files. The
 * earlier tests feed small JSON strings or plain structs to one model at a time, while the last
 * reads the shipped settings through GameDatabase, so edits to those files can change its result.
 * Random draws go through Rng, which is seeded statically, so tests that depend on chance seed it
 * before drawing. The clock set on Epoch is likewise not tied to an object and has to be put back
 * by the test that sets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_paths.h"
#include "data/game_database.h"
#include "platform/log.h"
#include "utility/epoch.h"
#include "utility/rng.h"

using namespace Pelleron;

namespace {

// A roll entry whose amounts and replacement amounts span [lo, hi).
std::string Entry(const std::string& reward, float chance, int lo = 1, int hi = 2) {
  // The reward text goes into the JSON unescaped, so a quote or backslash in it would break the
  // parse. std::to_string writes a float with six decimals, so 99.99f arrives as 99.989998.
  return R"({"reward": ")" + reward + R"(", "minAmount": )" + std::to_string(lo) + R"(, "maxAmount": )" +
         std::to_string(hi) + R"(, "replacement": "bank_gold", "replacementMinAmount": )" + std::to_string(lo) +
         R"(, "replacementMaxAmount": )" + std::to_string(hi) + R"(, "chance": )" + std::to_string(chance) + "}";
}

// Both arguments must be complete JSON arrays, brackets included. The costs of 30 and 150 are
// fixed here, and RollTablesByKind relies on them.
GashaDataModel Gasha(const std::string& standardRolls, const std::string& premiumRolls = "[]") {
  return ParseJson<GashaDataModel>(R"({"gashaType": {"standard": {"costType": "pearls", "cost": 30, "numRolls": 1},
      "premium": {"costType": "pearls", "cost": 150, "numRolls": 3}}, "standardRolls": )" +
                                   standardRolls + R"(, "premiumRolls": )" + premiumRolls + "}");
}

}  // namespace

TEST(GashaData, AmountsDrawFromMinUpToButNotIncludingMax) {
  struct Case {
    int lo, hi;
    std::set<int> expected;
  };
  // An empty range such as 1..1 still yields its minimum, while 5..6 holds only 5 because the
  // upper end is excluded.
  const Case cases[] = {{1, 1, {1}}, {1, 3, {1, 2}}, {5, 6, {5}}, {0, 4, {0, 1, 2, 3}}};
  Rng::Seed(5);
  for (const auto& c : cases) {
    auto gasha = Gasha("[" + Entry("bank_gold", 100, c.lo, c.hi) + "]");
    std::set<int> amounts, replacements;
    // Comparing whole sets needs every value to turn up. With at most four values, 400 even draws
    // make a missed one practically impossible.
    for (int i = 0; i < 400; ++i) {
      amounts.insert(gasha.standardRolls[0].amount());
      replacements.insert(gasha.standardRolls[0].replacementAmount());
    }
    EXPECT_EQ(amounts, c.expected) << c.lo << ".." << c.hi;
    EXPECT_EQ(replacements, c.expected) << c.lo << ".." << c.hi;
  }
}

TEST(GashaData, TablesAreTriedRarestFirstWithADrawEach) {
  // File order 50 then 10; the sorted table tries 10 first.
  auto gasha = Gasha("[" + Entry("common", 50) + "," + Entry("rare", 10) + "]");
  // standardRolls keeps the file order, while standardRollsSorted is ordered by rising chance.
  ASSERT_EQ(gasha.standardRolls[0].reward, "common");
  ASSERT_EQ(gasha.standardRollsSorted[0].reward, "rare");
  Rng::Seed(1234);
  int rare = 0, common = 0, none = 0;
  const int draws = 40000;
  for (int i = 0; i < draws; ++i) {
    const auto* roll = gasha.Roll("standard");
    if (!roll) {
      ++none;
    } else if (roll->reward == "rare") {
      ++rare;
    } else {
      ++common;
    }
  }
  // 10 %, then half of the other 90 %, and the rest draws nothing.
  EXPECT_NEAR(rare, draws * 0.10, draws * 0.01);
  // Separate draws give 0.9 * 0.5 = 45 %, or 18000 of 40000. A single draw shared by both entries
  // would give common its full 50 %, or 20000, well outside the tolerance of 600.
  EXPECT_NEAR(common, draws * 0.45, draws * 0.015);
  EXPECT_NEAR(none, draws * 0.45, draws * 0.015);
}

TEST(GashaData, DrawsRepeatUnderTheSameSeed) {
  auto gasha = Gasha("[" + Entry("a", 5) + "," + Entry("b", 30, 1, 10) + "," + Entry("c", 60) + "]");
  auto sequence = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < 200; ++i) {
      const auto* roll = gasha.Roll("standard");
      // amount() draws from Rng too, so the recorded text covers both the choice of entry and its
      // amount. A roll without a winner is recorded as a dash.
      out.push_back(roll ? roll->reward + std::to_string(roll->amount()) : "-");
    }
    return out;
  };
  Rng::Seed(99);
  auto first = sequence();
  Rng::Seed(99);
  EXPECT_EQ(sequence(), first);
}

TEST(GashaData, AnEntryOf9999OrMoreWinsWhenReached) {
  for (float chance : {99.99f, 100.0f}) {
    auto gasha = Gasha("[" + Entry("sure", chance) + "]");
    Rng::Seed(8);
    int won = 0;
    for (int i = 0; i < 2000; ++i) won += gasha.Roll("standard") != nullptr;
    EXPECT_EQ(won, 2000) << chance;
  }
}

TEST(GashaData, RollTablesByKind) {
  auto gasha = Gasha("[]", "[" + Entry("p", 100) + "]");
  EXPECT_EQ(gasha.Roll("standard"), nullptr);  // an empty table draws nothing
  ASSERT_NE(gasha.Roll("premium"), nullptr);
  EXPECT_EQ(gasha.Roll("premium")->reward, "p");
  // Caught by hand rather than with EXPECT_THROW so that the message can be compared as well.
  try {
    gasha.GetRolls("onboarding");
    FAIL() << "onboarding rolls are not a gasha kind";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Gasha Roll not handled");
  }
  EXPECT_EQ(gasha.GetCost(GashaType::Premium), 150);
  EXPECT_EQ(gasha.GetCost(GashaType::Standard), 30);
}

// Roll makes one pass over the table and may return null; Draw repeats until an entry wins. These
// cases check that it still ends when no win is possible or likely.
TEST(GashaData, ADrawThatCanNeverWinGivesUp) {
  engine::LogCapture log;
  auto never = Gasha("[" + Entry("nothing", -1) + "]");
  EXPECT_EQ(never.Draw("standard"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The standard roll table gave no entry: no entry can be drawn"));

  auto empty = Gasha("[]");
  EXPECT_EQ(empty.Draw("standard"), nullptr);

  // A chance of 0 wins only on a draw of exactly 0: the draws stop at their bound.
  auto almostNever = Gasha("[" + Entry("rarely", 0) + "]");
  Rng::Seed(2);
  // Drops the messages of the earlier draws, so the check below can only match the one logged by
  // this draw.
  log.Clear();
  EXPECT_EQ(almostNever.Draw("standard"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "gave no entry in " + std::to_string(GashaDataModel::kMaxDrawTries) + " draws"));

  // One pass over this table gives nothing in 0.95 * 0.80 = 76 % of cases, so a hundred results in
  // a row show that Draw tries again.
  auto usual = Gasha("[" + Entry("rare", 5) + "," + Entry("common", 20) + "]");
  Rng::Seed(4);
  for (int i = 0; i < 100; ++i) EXPECT_NE(usual.Draw("standard"), nullptr);
}

TEST(AdsData, ValidateVideoKeepsTheDailyWindow) {
  AdsDataModel::RewardData rule;
  rule.dailyMax = 3;
  rule.resetTime = 86400;
  // ValidateVideo works on this local type, so the caller's record needs no more than these two
  // fields. It updates them in place.
  struct Window {
    int resetTime = 0;
    int count = 0;
  } ads;
  const int64_t t = 1700000000;
  struct Step {
    int64_t at;
    bool accepted;
    int count;
    int64_t resetTime;
  };
  // The steps share one record and must run in this order. A refused video changes neither count
  // nor resetTime, and a new window runs from the video that opens it, not from the end of the old
  // one: t + 86396 gives t + 86396 + 86400.
  const Step steps[] = {
      {t, true, 1, t + 86400},
      {t + 10, true, 2, t + 86400},
      {t + 20, true, 3, t + 86400},
      {t + 30, false, 3, t + 86400},
      // The window's last second (its end minus 5) is still inside it and still full.
      {t + 86395, false, 3, t + 86400},
      {t + 86396, true, 1, t + 86396 + 86400},
      {t + 86396 + 1, true, 2, t + 86396 + 86400},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(AdsDataModel::ValidateVideo(rule, "free_gold", ads, s.at), s.accepted) << "at t+" << s.at - t;
    EXPECT_EQ(ads.count, s.count) << "at t+" << s.at - t;
    EXPECT_EQ(ads.resetTime, s.resetTime) << "at t+" << s.at - t;
  }
}

TEST(AdsData, AWindowNotYetOpenedAlwaysOpensANewOne) {
  AdsDataModel::RewardData rule;
  rule.dailyMax = 1;
  rule.resetTime = 600;
  struct {
    int resetTime = 0;
    // Already above dailyMax, so acceptance shows that a leftover count is ignored once the window
    // is over.
    int count = 9;
  } ads;
  EXPECT_TRUE(AdsDataModel::ValidateVideo(rule, "", ads, 1000));
  EXPECT_EQ(ads.count, 1);
  EXPECT_EQ(ads.resetTime, 1600);
  // The form without a time reads the game's clock.
  Epoch::SetClock([] { return int64_t{1700000000}; });
  // Brings back the member defaults, so count is 9 again rather than 0.
  ads = {};
  EXPECT_TRUE(AdsDataModel::ValidateVideo(rule, "", ads));
  EXPECT_EQ(ads.resetTime, 1700000600);
  // The first video used up the dailyMax of 1, and the fixed clock keeps the second one in the
  // same window.
  EXPECT_TRUE(AdsDataModel::ValidateVideo(rule, "", ads) == false);
  // Keeps the fixed time from leaking into tests that run later.
  Epoch::SetClock(nullptr);
}

TEST(RewardData, FindTakesTheFirstRecordOfTypeAndKey) {
  // Two records share the type item and the key rare, so the lookup has to choose between them.
  auto model = ParseJson<RewardDataModel>(R"({"rewards": {
      "item_rare": {"type": "item", "key": "rare", "isCategory": true},
      "rare": {"type": "item", "key": "rare"},
      "bank_gold": {"type": "bank", "key": "gold"}}})");
  struct Case {
    const char* type;
    const char* key;
    const char* found;  // the record's key in the file, or none
  };
  // Type and key must both match, including upper and lower case.
  const Case cases[] = {{"item", "rare", "item_rare"}, {"bank", "gold", "bank_gold"}, {"item", "gold", nullptr},
                        {"Item", "rare", nullptr},     {"bank", "Gold", nullptr}};
  for (const auto& c : cases) {
    auto record = model.Find(c.type, c.key);
    if (!c.found) {
      EXPECT_EQ(record, nullptr) << c.type << "/" << c.key;
    } else {
      EXPECT_EQ(record, model.rewards.at(c.found)) << c.type << "/" << c.key;
    }
  }
}

TEST(GeneralData, ValuesRoundHalvesToEven) {
  // Rounding halves away from zero would turn 2.5 into 3 and -2.5 into -3; here both go to the
  // even neighbour, 2 and -2.
  const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.6f, 3}, {-0.4f, 0}, {600, 600}};
  for (const auto& [value, expected] : cases) {
    GeneralDataModel::Value v;
    v.value = value;
    EXPECT_EQ(v.ToInt(), expected) << value;
    EXPECT_EQ(static_cast<int>(v), expected) << value;
  }
}

TEST(EconomyData, TheShippedFilesLinkChestsAchievementsAndVisuals) {
  std::string error;
  std::vector<std::pair<std::string, std::string>> assets;
  const std::string dir = std::string(PELLERON_SOURCE_DIR) + "/assets/bundles/settings/";
  for (const char* file : {"RewardDataModel.txt", "LootDataModel.txt", "OnChainDataModel.txt", "VisualDataModel.txt",
                           "ItemsDataModel.txt", "VaultDataModel.txt", "GeneralDataModel.txt"}) {
    std::FILE* f = std::fopen((dir + file).c_str(), "rb");
    // Fatal, because the reads below need an open file.
    ASSERT_NE(f, nullptr) << file;
    std::string text;
    char buffer[4096];
    // Appends by the byte count, since the buffer has no terminator; a read of zero bytes ends the
    // loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    assets.emplace_back(file, text);
  }
  GameDatabase db;
  ASSERT_TRUE(db.LoadAll(assets));
  // Links cross files, such as loot pointing at reward records, so this runs after all of them are
  // loaded.
  db.Resolve();
  EXPECT_TRUE(db.errors().empty());

  const auto& starter = db.lootData->lootTable.at("starter_loot");
  EXPECT_EQ(starter.rarity, Rarity::Rare);
  ASSERT_FALSE(starter.loot.empty());
  // Looks the reward up by the item's own ID, so the test checks that both are the same record
  // without fixing which reward comes first in the chest.
  EXPECT_EQ(starter.loot[0].item, db.rewardData->rewards.at(starter.loot[0].item->ID));

  const auto& achievement = db.onchainData->achievements.at("ach_first_flight");
  EXPECT_EQ(achievement.reward, db.rewardData->rewards.at("bank_pearls"));

  auto visual = db.GetVisualData_Visual("angel");
  EXPECT_NE(visual, db.EmptyImage);
  EXPECT_FLOAT_EQ(visual->color.a, 1.0f);
  // A character without a visual record gets the empty one: transparent black.
  auto none = db.GetVisualData_Visual("nobody");
  EXPECT_EQ(none, db.EmptyImage);
  EXPECT_EQ(none->color, engine::Color(0, 0, 0, 0));

  EXPECT_EQ(db.itemData->itemData.at("lucky_coin")->rarity, Rarity::Common);
  EXPECT_TRUE(db.vaultData->iaps.at("pearls_pack_1").enabled);
  EXPECT_EQ(db.generalData->settings.at("resultsInterval").ToInt(), 600);
}
