/*
 * Checks which members GameSession's Reset clears, and how a session is written to BSON and read
 * back. Both tests start from PlayedRun, whose counters are all nonzero, so a cleared counter can
 * be told from one that was never touched.
 */
#include "data/game_session.h"

#include <gtest/gtest.h>

#include "utility/project_utility.h"

namespace Pelleron {
namespace {

GameSession PlayedRun() {
  GameSession s;
  s.characterId = "c1";
  s.characterLevel = 3;
  s.characterPoints = 40;
  s.kills = 12;
  s.bossKills = 1;
  s.killScore = 900;
  s.killExp = 100;
  s.gold = 55;
  // Both distances can be held exactly as binary fractions, so the test may compare them with
  // plain equality after the round trip.
  s.distance = 123.5f;
  s.distanceScore = 12.25f;
  s.totalScore = 900;
  s.tutorialMode = true;
  // Starts as false so that the test can see Reset turn it on.
  s.dirty = false;
  s.droppedLoot = {"chest_a"};
  return s;
}

TEST(GameSession, ResetZeroesTheCountersAndKeepsTheCharacterTutorialAndLoot) {
  GameSession s = PlayedRun();
  s.Reset();
  EXPECT_EQ(s.characterId, "c1");
  EXPECT_EQ(s.characterLevel, 3);
  EXPECT_EQ(s.characterPoints, 40);
  EXPECT_TRUE(s.tutorialMode);
  // Reset does not give a fresh object: loot from the earlier run stays in the list until
  // something else removes it.
  EXPECT_EQ(s.droppedLoot, std::vector<std::string>{"chest_a"});
  EXPECT_TRUE(s.dirty);
  EXPECT_EQ(s.kills, 0);
  EXPECT_EQ(s.bossKills, 0);
  EXPECT_EQ(s.killScore, 0);
  EXPECT_EQ(s.killExp, 0);
  EXPECT_EQ(s.gold, 0);
  EXPECT_EQ(s.distance, 0.0f);
  EXPECT_EQ(s.distanceScore, 0.0f);
  EXPECT_EQ(s.totalScore, 0);
}

TEST(GameSession, TravelsAsBsonUnderItsMemberNamesInOrder) {
  GameSession s = PlayedRun();
  std::vector<uint8_t> bson = ProjectUtility::WriteBson(s);
  // Read as a plain document first, because reading straight into a GameSession would not show the
  // stored names and their order.
  Json doc = ProjectUtility::ReadBsonDocument(bson.data(), bson.size());
  std::vector<std::string> keys;
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"characterId", "characterLevel", "characterPoints", "kills", "bossKills",
                                            "killScore", "killExp", "gold", "distance", "distanceScore", "totalScore",
                                            "tutorialMode", "dirty", "droppedLoot"}));

  GameSession back = *ProjectUtility::ReadBson<GameSession>(bson);
  EXPECT_EQ(back.characterId, "c1");
  EXPECT_EQ(back.killExp, 100);
  EXPECT_EQ(back.gold, 55);
  EXPECT_EQ(back.distance, 123.5f);
  EXPECT_EQ(back.distanceScore, 12.25f);
  EXPECT_TRUE(back.tutorialMode);
  EXPECT_EQ(back.droppedLoot, std::vector<std::string>{"chest_a"});
}

}  // namespace
}  // namespace Pelleron
