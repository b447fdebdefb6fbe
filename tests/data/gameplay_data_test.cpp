/*
 * Checks what GameplayDataModel works out from its parsed data: a random level, a wave's duration
 * and meteor count, and drop tables found by name. Each test parses its own small JSON text
 * without a database. Tests that depend on the spread of random draws seed Rng first, so their
 * results repeat.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/gameplay_data_model.h"
#include "platform/log.h"
#include "utility/rng.h"

using namespace Pelleron;

TEST(GameplayData, RandomLevelDrawsOnlyEnabledLevelsEvenly) {
  auto model = ParseJson<GameplayDataModel>(R"({"levels": [
      {"scene": "A", "enabled": true}, {"scene": "B", "enabled": false}, {"scene": "C", "enabled": true}]})");
  Rng::Seed(11);
  std::map<std::string, int> seen;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) ++seen[model.RandomLevel()];
  ASSERT_EQ(seen.size(), 2u);
  // Two enabled levels share 4000 draws, so each should get about 2000, give or take 4000 * 0.04 =
  // 160. The size check above already rules out the disabled "B".
  EXPECT_NEAR(seen["A"], draws / 2, draws * 0.04);
  EXPECT_NEAR(seen["C"], draws / 2, draws * 0.04);
}

TEST(GameplayData, RandomLevelWithNoEnabledLevelIsAnErrorNotACrash) {
  auto model = ParseJson<GameplayDataModel>(R"({"levels": [{"scene": "A", "enabled": false}]})");
  engine::LogCapture log;
  EXPECT_EQ(model.RandomLevel(), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no level is enabled"));
  // The starter level is a fixed name and is not used as a fallback, so a caller of RandomLevel
  // has to handle the empty result itself.
  EXPECT_EQ(GameplayDataModel::StarterLevel, "level_volcano");
}

TEST(GameplayData, WaveSetPeriodAndMeteorCount) {
  auto model = ParseJson<GameplayDataModel>(R"({"waveSet": [
      {"baseDuration": 10, "baseMultiplier": 0.9, "minMeteor": 2, "maxMeteor": 4, "difficulty": "Hard"},
      {"difficulty": 4}]})");
  ASSERT_EQ(model.waveSet.size(), 2u);
  // The duration is the base times its multiplier: 10 * 0.9 = 9.
  EXPECT_FLOAT_EQ(model.waveSet[0].duration(), 9.0f);
  EXPECT_EQ(model.waveSet[0].difficulty, MeteorDifficulty::Hard);
  EXPECT_EQ(model.waveSet[1].difficulty, MeteorDifficulty::VeryHard);
  Rng::Seed(3);
  std::set<int> counts;
  // Both ends of the range can be drawn, so 2 and 4 must turn up as well as 3; 300 draws make a
  // missing value practically impossible.
  for (int i = 0; i < 300; ++i) counts.insert(model.waveSet[0].randomMeteors());
  EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
}

TEST(GameplayData, DropTablesByNameAreShared) {
  auto model = ParseJson<GameplayDataModel>(R"({"loot": {
      "goldLoot1": {"drops": [{"bounty": "gold", "chance": 45.5, "minValue": 1, "maxValue": 3}]}},
      "bossEntity": [{"health": 200, "dmgDebuff": 0.25, "attackPattern": "Simple"}]})");
  auto* table = model.loot.Find("goldLoot1");
  // Find gives a pointer to the stored entry, or null for an unknown name, so both the entry and
  // the table it holds are checked.
  ASSERT_TRUE(table && *table);
  ASSERT_EQ((*table)->drops.size(), 1u);
  EXPECT_EQ((*table)->drops[0].bounty, "gold");
  EXPECT_FLOAT_EQ((*table)->drops[0].chance, 45.5f);
  EXPECT_EQ((*table)->drops[0].maxValue, 3);
  EXPECT_EQ(model.loot.Find("bossLoot"), nullptr);
  EXPECT_FLOAT_EQ(model.bossEntity[0].dmgDebuff, 0.25f);
}
