/*
 * Checks that a loot tile shows the chest skin that goes with its loot table, and that opening the
 * chest plays its animations in order. The fixture builds a fresh tile from the content template
 * and reads the animation name from track 0 of the chest's skeleton. The tests give the tile its
 * table first, step the game, and only then open the chest or read what it plays.
 */
#include <string>
#include <vector>

#include "content/results_views.h"
#include "frontend/loot_tiles.h"
#include "frontend_fixture.h"
#include "platform/skeleton.h"

namespace frontend_test {
namespace {

class LootTileTest : public FrontendTest {
 protected:
  UILoot* Tile() { return Make<UILoot>(Content::kLootTileTemplate); }
  static engine::SkeletonGraphic& Chest(UILoot* tile) { return *tile->m_ChestReward->m_Chest; }
  // An idle track has no entry; the empty name then fails the comparison instead of dereferencing
  // null.
  static std::string Playing(UILoot* tile) {
    engine::TrackEntry* entry = Chest(tile).AnimationState().GetCurrent(0);
    return entry ? entry->animationName : "";
  }
};

TEST_F(LootTileTest, ATileShowsTheChestOfItsTablesRarity) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"chest_common", "common"}, {"chest_rare", "rare"}, {"chest_superRare", "superRare"},
      {"chest_legendary", "legendary"}, {"starter_loot", "rare"}};
  for (const auto& [table, skin] : cases) {
    SCOPED_TRACE(table);
    UILoot* tile = Tile();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->m_BackgroundSlot->activeSelf()) << "an empty slot until it is given a table";
    EXPECT_FALSE(tile->m_ChestReward->gameObject()->activeSelf());
    tile->SetLoot(table);
    EXPECT_FALSE(tile->m_BackgroundSlot->activeSelf());
    EXPECT_TRUE(tile->m_ChestReward->gameObject()->activeSelf());
    EXPECT_EQ(Chest(tile).skeleton().skinName(), skin);
    h.Step();
    EXPECT_EQ(Playing(tile), ChestReward::kClosed);
  }
}

TEST_F(LootTileTest, AnOpenedChestLoopsOpenAndCallsItsActionAndSoundOnce) {
  UILoot* tile = Tile();
  tile->SetLoot("chest_rare");
  h.Step();
  int finished = 0;
  tile->m_ChestReward->Open([&] { ++finished; });
  EXPECT_EQ(Playing(tile), ChestReward::kAnimate);
  // Three seconds outlast the one-shot animation, so the loop has taken over by then.
  h.RunFor(3);
  EXPECT_EQ(Playing(tile), ChestReward::kOpen);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"treasure_chest_01"}));
  tile->m_ChestReward->Reset();
  EXPECT_EQ(Playing(tile), ChestReward::kClosed);
}

}  // namespace
}  // namespace frontend_test
