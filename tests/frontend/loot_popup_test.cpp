/*
 * Drives the loot popup through a booted game: chests are written into the saved record and the
 * application's copy, the popup is raised with an event, and the tests then read tile state, bus
 * events and sounds as simulated time advances. Chests and the first-time flag have to be set
 * before the popup opens. Without the flag the first chest starts collecting unasked; with it the
 * tiles wait for a press or a direct Collect call. A bus recorder is created ahead of the action
 * whose events it counts.
 */
#include <string>
#include <utility>
#include <vector>

#include "content/loot_views.h"
#include "frontend/loot_popup.h"
#include "menu_fixture.h"
#include "platform/skeleton.h"

namespace frontend_test {
namespace {

using Pelleron::testing::BusRecorder;

// `key` identifies the chest in the loot map, `rarity` is the rarity's name and `table` names its
// loot table. A rarity of "?" has a special meaning only in the `onlyShown` list of SetChests.
struct Chest {
  std::string key, rarity, table;
};

class LootPopupTest : public MenuTest {
 protected:
  // The chests waiting in the saved record; `onlyShown` waits in the application's copy alone, so
  // collecting it is refused.
  void SetChests(const std::vector<Chest>& chests, const std::vector<Chest>& onlyShown = {}) {
    // A failed ASSERT here leaves only this helper; the calling test carries on with whatever
    // chests were there before.
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    // Dropping the old loot matters because a new record already holds a starter chest, which
    // would otherwise add a tile.
    record->loot = {};
    for (const auto& c : chests) record->loot.Set(c.key, LootInfo(Rarity(c.rarity), c.table, false));
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    UserDataModel& shown = *App::Instance()->UserData;
    // The file is already written at this point, so the `onlyShown` chests added below cannot end
    // up in it.
    shown.loot = record->loot;
    for (const auto& c : onlyShown) {
      LootInfo info;
      info.table = c.table;
      // "?" stands for a rarity outside the known ones, built here from a made-up name and the
      // number 7.
      if (c.rarity != "?") info.rarity = Rarity(c.rarity);
      else info.rarity = Rarity("unknownRarity", 7);
      shown.loot.Set(c.key, info);
    }
  }
  // Raises the popup the way the game does, by event, and gives it one step to appear. The result
  // is null if no popup came up.
  LootPopup* Open() {
    App::Instance()->DispatchEvent(AppEvent::Popup, {std::string("loot")});
    h.Step();
    return engine::Engine::FindObjectOfType<LootPopup>();
  }
  // Name of the animation on track 0, or an empty string when that track has none.
  static std::string Playing(UITreasureReward* tile) {
    engine::TrackEntry* entry = tile->m_reward->m_Chest->AnimationState().GetCurrent(0);
    return entry ? entry->animationName : "";
  }
  static std::string Skin(UITreasureReward* tile) { return tile->m_reward->m_Chest->skeleton().skinName(); }
  static bool Pressable(UITreasureReward* tile) { return tile->m_button->interactable(); }
  void Back() {
    h.KeyDown(engine::KeyCode::Escape);
    h.Step(2);
  }
  static float RowWidth(LootPopup* popup) { return popup->m_SelectionContainer->transform().rect().width; }
  // Compares pointers without dereferencing `popup`, so it can still be asked after the popup has
  // been destroyed. A null `popup` would match the case of no popup at all, so check the result of
  // Open() first.
  static bool Open(LootPopup* popup) { return engine::Engine::FindObjectOfType<LootPopup>() == popup; }
  // Call it before Open() to get the later-opening behaviour, where no chest opens by itself.
  void FirstTimeDone() { Core::GameStorage::PutBool(OnboardingKey::FirstTimeLoot, true); }
};

const std::vector<Chest> kThree = {
    {"starter_loot", "rare", "starter_loot"}, {"c1", "common", "chest_common"}, {"c2", "legendary", "chest_legendary"}};

TEST_F(LootPopupTest, TilesFollowTheRecordsOrderAndRarities) {
  SetChests(kThree);
  FirstTimeDone();
  LootPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->rewards().size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"starter_loot", "rare"}, {"c1", "common"}, {"c2", "legendary"}};
  for (size_t i = 0; i < 3; ++i) {
    UITreasureReward* tile = popup->rewards()[i].get();
    EXPECT_EQ(tile->key(), expected[i].first);
    EXPECT_EQ(Skin(tile), expected[i].second);
    EXPECT_EQ(Playing(tile), ChestReward::kClosed);
    EXPECT_TRUE(Pressable(tile)) << "every chest is pressable on a later opening";
  }
  // Each tile counts 200 plus 20, the last one included: three tiles give 660.
  EXPECT_FLOAT_EQ(RowWidth(popup), (200 + 20) * 3);
}

TEST_F(LootPopupTest, FirstTimeTheFirstChestOpensByItselfAndHoldsThePopup) {
  SetChests(kThree);
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  LootPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  UITreasureReward* first = popup->rewards()[0].get();
  EXPECT_EQ(Playing(first), ChestReward::kAnimate);
  EXPECT_TRUE(popup->lootCollectionInProgress());
  EXPECT_FALSE(Pressable(first));
  EXPECT_FALSE(Pressable(popup->rewards()[1].get()));
  EXPECT_FALSE(Pressable(popup->rewards()[2].get()));
  Back();
  popup->Close();
  EXPECT_TRUE(Open(popup)) << "neither the back key nor Close ends it before the answer";
  EXPECT_TRUE(sounds.empty()) << "the chest sound waits for the opening animation";

  // One second covers the opening animation but not the answer to the request, so the checks below
  // see the collecting state; the further 1.5 seconds bring the answer.
  h.RunFor(1.0f);  // the opening animation ends, the collect request is sent
  EXPECT_EQ(Playing(first), ChestReward::kOpen);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_TRUE(bus.entries()[0].args.empty());
  Back();
  EXPECT_TRUE(Open(popup)) << "still collecting";

  h.RunFor(1.5f);
  // The order matters as well as the set: loading finishes before the reward is announced.
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish",
                                                   "AppEvent.ClaimReward"}));
  ASSERT_EQ(bus.entries()[2].args.size(), 2u);
  EXPECT_FALSE(popup->lootCollectionInProgress());
  EXPECT_FALSE(Pressable(first)) << "an opened chest stays disabled";
  EXPECT_TRUE(Pressable(popup->rewards()[1].get()));
  EXPECT_TRUE(Pressable(popup->rewards()[2].get()));
  EXPECT_FALSE(App::Instance()->UserData->loot.ContainsKey("starter_loot"));
  EXPECT_EQ(sounds, (std::vector<std::string>{"treasure_chest_01"}));

  // The reward popup is over it; it goes first, then the loot popup.
  for (int i = 0; i < 3 && Open(popup); ++i) Back();
  EXPECT_FALSE(Open(popup));
  EXPECT_TRUE(Core::GameStorage::GetBool(OnboardingKey::FirstTimeLoot, false)) << "closing completes the hint";
}

TEST_F(LootPopupTest, ZeroChestsOpenNothingAndTheFirstTimePopupCloses) {
  // The first-time flag is left unset on purpose: the popup wants to open a first chest and finds
  // none, and must not stay locked waiting for it.
  SetChests({});
  BusRecorder bus(AppEvent::LoadingAnimationStart);
  LootPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->rewards().empty());
  EXPECT_FLOAT_EQ(RowWidth(popup), 0);
  EXPECT_FALSE(popup->lootCollectionInProgress());
  EXPECT_TRUE(popup->CanBack());
  Back();
  EXPECT_FALSE(Open(popup));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 0u);
}

TEST_F(LootPopupTest, LaterAHandOpenedChestHoldsThePopupAndOpensOnce) {
  SetChests(kThree);
  FirstTimeDone();
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::ClaimReward);
  LootPopup* popup = Open();
  UITreasureReward* second = popup->rewards()[1].get();
  h.Step();
  const auto tap = UiDriver::Tap(PathOf(second->gameObject()));
  ASSERT_TRUE(tap.ok) << tap.reason;
  EXPECT_EQ(Playing(second), ChestReward::kAnimate);
  EXPECT_EQ(Playing(popup->rewards()[0].get()), ChestReward::kClosed);
  EXPECT_FALSE(UiDriver::Click(PathOf(second->gameObject())).ok) << "an opened chest cannot be pressed again";
  // Calls Collect directly, past the disabled button, while the chest is already opening. The
  // single LoadingAnimationStart counted below shows that the second call sends no second request.
  second->Collect();
  h.RunFor(1.0f);
  ASSERT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  Back();
  popup->Close();
  EXPECT_TRUE(Open(popup)) << "closing while a chest is collected is refused";
  h.RunFor(1.5f);
  EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 1u);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_FALSE(App::Instance()->UserData->loot.ContainsKey("c1"));
  EXPECT_EQ(sounds, (std::vector<std::string>{"treasure_chest_01"}));
  // Another chest opened by hand plays its own sound once.
  ASSERT_EQ(popup->rewards().size(), 3u);
  // The tiles outlive the collected loot: "c1" has left the record, yet there are still three
  // tiles and index 2 is still "c2".
  popup->rewards()[2]->Collect();
  h.RunFor(3.0f);
  EXPECT_EQ(sounds, (std::vector<std::string>{"treasure_chest_01", "treasure_chest_01"}));
  EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 2u);
  popup->Close();
  h.Step();
  EXPECT_FALSE(Open(popup));
}

TEST_F(LootPopupTest, ARefusedCollectOnlyEndsTheLoadingAndFreesTheOthers) {
  // "c1" is in both places and comes first; "ghost" exists only in the application's copy and
  // becomes tile 1.
  SetChests({{"c1", "common", "chest_common"}}, {{"ghost", "rare", "chest_rare"}});
  FirstTimeDone();
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  LootPopup* popup = Open();
  ASSERT_EQ(popup->rewards().size(), 2u);
  UITreasureReward* ghost = popup->rewards()[1].get();
  ghost->Collect();
  EXPECT_FALSE(popup->CanBack());
  h.RunFor(3.0f);
  // The exact list also proves that no ClaimReward followed the refusal.
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish"}));
  // A refusal does not close the chest again: it stays open and disabled, while the other tile is
  // released.
  EXPECT_EQ(Playing(ghost), ChestReward::kOpen);
  EXPECT_FALSE(Pressable(ghost));
  EXPECT_TRUE(Pressable(popup->rewards()[0].get()));
  EXPECT_TRUE(popup->CanBack());
  // The next chest is handled.
  popup->rewards()[0]->Collect();
  h.RunFor(3.0f);
  EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 1u);
}

TEST_F(LootPopupTest, AnAnswerAfterThePopupIsGoneStillEndsTheLoadingAndShowsTheRewards) {
  SetChests(kThree);
  BusRecorder bus(AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  LootPopup* popup = Open();
  h.RunFor(1.0f);  // the first chest's request is under way
  // Destroying the object skips Close, which would be refused while the request is pending.
  // `popup` must not be used from here on.
  engine::Engine::Destroy(popup->gameObject());
  h.RunFor(1.5f);
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationFinish", "AppEvent.ClaimReward"}));
  EXPECT_EQ(controller->loadingPopup(), nullptr);
}

TEST_F(LootPopupTest, ChestsTheDataCannotShowAreLoggedAndKeepTheDefaultLook) {
  // One fault per chest: the first has an unknown rarity with a valid table, the second a valid
  // rarity with an unknown table. That gives one error each, two in all.
  SetChests({}, {{"odd_rarity", "?", "chest_common"}, {"odd_table", "rare", "no_such_table"}});
  FirstTimeDone();
  LootPopup* popup = Open();
  ASSERT_EQ(popup->rewards().size(), 2u);
  // The unknown rarity falls back to the "common" skin, while a missing table leaves the skin of
  // the valid rarity alone.
  EXPECT_EQ(Skin(popup->rewards()[0].get()), "common");
  EXPECT_EQ(Skin(popup->rewards()[1].get()), "rare");
  const auto errors = h.log().Messages(engine::LogLevel::Error);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "unknown rarity \"unknownRarity\""));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "\"no_such_table\""));
}

TEST_F(LootPopupTest, TheLootButtonFollowsEveryUserDataUpdate) {
  auto* button = engine::Engine::FindObjectOfType<FE_LootButton>();
  ASSERT_NE(button, nullptr);
  // Exactly one of the two objects may be active, so both are checked each time.
  const auto check = [&](bool ready) {
    EXPECT_EQ(button->m_Ready->activeSelf(), ready);
    EXPECT_EQ(button->m_NotReady->activeSelf(), !ready);
  };
  check(true);  // a new record holds the starter chest
  SetChests({});
  // SetChests changes the data without raising an event, so the button is told by hand.
  App::Instance()->DispatchEvent(AppEvent::UserDataUpdated);
  check(false);
  SetChests({{"c1", "common", "chest_common"}});
  App::Instance()->DispatchEvent(AppEvent::UserDataUpdated);
  check(true);
  // Keeps the first chest from opening by itself, so the Collect call below is what starts it.
  FirstTimeDone();
  Open()->rewards()[0]->Collect();
  h.RunFor(3.0f);
  check(false);  // the collect's own update
}

}  // namespace
}  // namespace frontend_test
