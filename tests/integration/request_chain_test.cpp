// The requests of the front end and the run, one after another on the real start-up and the game's
// own data: after each completion the record on disk and the one in App are the same.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "content/content.h"
#include "data/game_session.h"
#include "data/value_types.h"
#include "platform/testing/harness.h"
#include "server/character_server.h"
#include "server/gasha_server.h"
#include "server/iap_server.h"
#include "server/item_server.h"
#include "server/loot_server.h"
#include "server/session_server.h"
#include "server/skill_server.h"
#include "support/bus_recorder.h"
#include "utility/project_utility.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

// Boots the real game for each test and waits until it has a user; Request then plays one server
// call to its end and compares the two copies of the record.
class RequestChain : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    Rng::Seed(11);
    ASSERT_TRUE(h.Boot("bootloader"));
    testing::BusRecorder bus(SceneLoadingState::Complete);
    // Boot returns before loading is over, so frames are played, for up to 60 s, until the bus
    // reports it complete.
    ASSERT_TRUE(h.RunUntil([&] { return bus.Count(SceneLoadingState::Complete) > 0; }, 60));
    ASSERT_FALSE(App::Instance()->UserID.empty());
  }

  // Makes one request through `send` (which starts it and hands it the completion flag to set),
  // plays until it completes, and checks that it succeeded and that App and "data.dat" agree.
  template <class Send>
  void Request(const char* name, Send send) {
    SCOPED_TRACE(name);
    // Empty means not answered yet, which keeps a request that never completes apart from one that
    // answers false.
    std::optional<bool> done;
    send(done);
    ASSERT_TRUE(h.RunUntil([&] { return done.has_value(); }, 5)) << "no completion";
    EXPECT_TRUE(*done);
    // Read without playing another frame, so the save must already be written when the completion
    // is called.
    auto saved = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(saved.has_value());
    // Comparing the JSON text covers every field that is written out, with no list of fields to
    // keep up here.
    EXPECT_EQ(WriteJson(*App::Instance()->UserData, false), WriteJson(*saved, false));
  }

  static GameSession Run(const std::string& character, int gold, int killExp) {
    GameSession run;
    run.characterId = character;
    run.gold = gold;
    run.killExp = killExp;
    return run;
  }

  // Looked up anew on each call, so a check made after a request reads the record App holds at
  // that moment.
  static const UserDataModel& User() { return *App::Instance()->UserData; }

  engine::testing::Harness h;
};

// The steps build on each other and cannot be reordered freely: the chest gives the coin equipped
// later, the first run brings gold before the upgrade spends some, and ninja is unlocked before
// being played, upgraded and equipped.
TEST_F(RequestChain, TheRecordOnDiskAndInAppAgreeAfterEveryCompletion) {
  const std::string uid = App::Instance()->UserID;
  ASSERT_EQ(User().bank.at("pearls"), 20);  // a fresh record
  ASSERT_TRUE(User().loot.ContainsKey("starter_loot"));

  Request("open the starter chest",
          [](auto& done) { LootServer::Collect("starter_loot", [&done](bool ok, const PairIntList&) { done = ok; }); });
  EXPECT_TRUE(User().loot.empty());
  EXPECT_TRUE(User().HasItem("lucky_coin"));

  Request("end the tutorial run",
          [](auto& done) { SessionServer::End(Run("angel", 300, 110), [&done](bool ok) { done = ok; }); });
  EXPECT_EQ(User().characters.at("angel").level, 2);
  EXPECT_EQ(User().stats.numOfSessions, 1);

  Request("claim a pearl pack", [&uid](auto& done) {
    IAPServer::ClaimPack("pearls_pack_1", uid, [&done](bool ok, const PairIntList&) { done = ok; });
  });
  Request("unlock ninja", [](auto& done) { CharacterServer::Unlock("ninja", [&done](bool ok) { done = ok; }); });
  EXPECT_TRUE(User().characters.ContainsKey("ninja"));
  Request("play ninja", [](auto& done) { CharacterServer::Change("ninja", "", [&done](bool ok) { done = ok; }); });
  EXPECT_EQ(User().player.character, "ninja");

  // Kept as a copy of the number, since the upgrade changes the bank; only a drop is checked, not
  // the price.
  const int gold = User().bank.at("gold");
  Request("upgrade ninja's weapon",
          [](auto& done) { SkillServer::UpgradeSkill("ninja", "weapon_ninja", [&done](bool ok) { done = ok; }); });
  EXPECT_EQ(User().characters.at("ninja").SkillLevel("weapon_ninja"), 1);
  EXPECT_LT(User().bank.at("gold"), gold);

  Request("equip the lucky coin",
          [](auto& done) { ItemServer::Equip("lucky_coin", "ninja", [&done](bool ok) { done = ok; }); });
  EXPECT_EQ(User().characters.at("ninja").GetSlot("accessory", ""), "lucky_coin");

  Request("roll the standard gasha", [](auto& done) {
    // Folding the rewards into the flag makes Request fail on a roll that succeeds but gives
    // nothing.
    GashaServer::Roll(GashaType::Standard,
                      [&done](bool ok, const PairIntList& rewards) { done = ok && !rewards.empty(); });
  });
  Request("end ninja's run",
          [](auto& done) { SessionServer::End(Run("ninja", 40, 55), [&done](bool ok) { done = ok; }); });
  // 110 experience took angel to level 2, while 55 leaves ninja at 1, so angel's experience did
  // not count for ninja. The session count, in contrast, is shared by both characters and goes
  // from 1 to 2.
  EXPECT_EQ(User().characters.at("ninja").level, 1);
  EXPECT_EQ(User().stats.numOfSessions, 2);
}

}  // namespace
}  // namespace Pelleron
