/*
 * Runs UserServer against a real "data.dat" and checks how a launch gets its user record: read,
 * upgraded version by version, created from the default save, or refused. Most tests write a save,
 * call the server half directly and compare the answer with the file afterwards. Two go through
 * the client entries and step frames, to show when the user data is merged and when the caller
 * hears of it. The default save comes from bundle "shared", which has to be loaded before a new
 * record can be made.
 */
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "server_test_util.h"

using namespace server_test;
using Pelleron::UserServer;

namespace {

// `called` tells a refusal from a callback that did not run, as both leave `ok` false.
struct Answer {
  bool ok = false;
  int64_t status = 0;
  std::string body;
  bool called = false;
};

class UserServerTest : public ServerFixture {
 protected:
  // The callback writes to the local `a` by reference, so this works because the server half
  // answers before it returns. An answer put off to a later frame would write to a variable that
  // is gone.
  Answer GetUser() {
    Answer a;
    UserServer::instance()->Internal_GetUser("u", [&](bool ok, int64_t status, const Bytes& body) {
      a = {ok, status, std::string(body.begin(), body.end()), true};
    });
    return a;
  }
  Answer CreateUser() {
    Answer a;
    UserServer::instance()->Internal_CreateUser([&](bool ok, int64_t status, const Bytes& body) {
      a = {ok, status, std::string(body.begin(), body.end()), true};
    });
    return a;
  }
  // Parsing throws on a body of no bytes, so this suits answers that carry JSON.
  static Json Body(const Answer& a) { return Json::parse(a.body); }
  // Every member of `expect`, at any depth, is in `actual` with the same value.
  static bool Holds(const Json& actual, const Json& expect) {
    // Anything but an object, arrays included, must be equal as a whole. An empty object in
    // `expect` holds for any object: {"loot": {}} would also match a loot full of chests.
    if (!expect.is_object()) return actual == expect;
    if (!actual.is_object()) return false;
    for (auto it = expect.begin(); it != expect.end(); ++it) {
      if (!actual.contains(it.key()) || !Holds(actual[it.key()], it.value())) return false;
    }
    return true;
  }
  // Registering the packed bundle is not enough; the default save can be read once "shared" is
  // loaded.
  void UseDefaultSave(const std::string& text) {
    UseBundles({{"shared", {{"default_save.txt", text}}}});
    ASSERT_TRUE(Pelleron::Core::BundleManager::LoadBundle("shared"));
  }
};

// The app's version is the end of the chain and the saved one its start. From 0.0.4 to 0.0.9 the
// 0.0.5 step adds a chest, a later step takes it away again and the last chest stays, so the loot
// ends with one entry.
TEST_F(UserServerTest, ASaveOfAnOlderVersionIsBroughtUpStepByStep) {
  struct Case {
    const char* what;
    const char* appVersion;
    const char* saved;  // members beside UID and currentVersion
    const char* savedVersion;
    const char* expect;  // the members that must come out
  } cases[] = {
      {"0.0.4 with an empty loot under 0.0.9: the 0.0.5 chest comes and goes", "0.0.9", R"("loot": {})", "0.0.4",
       R"({"currentVersion": "0.0.9", "loot": {"upgrade_0_0_9": {"rarity": "rare", "table": "upgrade_0_0_9"}}})"},
      {"0.0.2 without statistics gets them", "0.0.3", R"("bank": {"gold": 5})", "0.0.2",
       R"({"currentVersion": "0.0.3", "bank": {"gold": 5}, "stats": {"advertiseIndex": 0, "spender": "",
          "numIAPPurchases": 0, "numOfSessions": 0, "global": {}}})"},
      {"0.0.2 keeps its statistics", "0.0.3", R"("stats": {"numOfSessions": 7})", "0.0.2",
       R"({"currentVersion": "0.0.3", "stats": {"numOfSessions": 7}})"},
      {"0.0.5 loses the 0.0.5 chest", "0.0.6",
       R"("loot": {"a": {"rarity": "common", "table": "t"}, "upgrade_0_0_5": {"rarity": "rare", "table": "upgrade_0_0_5"}})",
       "0.0.5", R"({"currentVersion": "0.0.6", "loot": {"a": {"rarity": "common", "table": "t"}}})"},
      {"the whole chain", "1.0.1", R"("loot": {})", "0.0.1",
       R"({"currentVersion": "1.0.1", "loot": {"upgrade_0_0_9": {"rarity": "rare", "table": "upgrade_0_0_9"}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Application::SetVersion(c.appVersion);
    // Puts the pieces together as, for example, {"UID": "u", "currentVersion": "0.0.2", "bank":
    // {"gold": 5}}.
    WriteSave(Json::parse(std::string(R"({"UID": "u", "currentVersion": ")") + c.savedVersion + "\", " + c.saved + "}"));
    Answer a = GetUser();
    ASSERT_TRUE(a.called);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.status, 200);
    const Json expect = Json::parse(c.expect);
    // The upgrade must reach both the file and the reply, or the client would play on with a
    // record that differs from the saved one.
    EXPECT_TRUE(Holds(SavedDocument(), expect)) << SavedDocument().dump();
    EXPECT_TRUE(Holds(Body(a)["userData"], expect)) << a.body;
    // Holds lets extra members pass, so a 0.0.5 chest left behind would go unnoticed; the loot is
    // therefore compared exactly.
    if (expect.contains("loot")) {
      EXPECT_EQ(SavedDocument()["loot"], expect["loot"]);
    }
  }
}

// The cases fail in different places: at a step whose needs the record does not meet, or because
// its version gives the chain no place to start. The last two have a loot, so a missing loot
// cannot be what stops them.
TEST_F(UserServerTest, AChainThatCannotFinishAnswers510AndLeavesTheFile) {
  struct Case {
    const char* what;
    std::string record;
  } cases[] = {
      {"0.0.4 without loot stops at the 0.0.5 step", R"({"UID": "u", "currentVersion": "0.0.4"})"},
      {"0.0.4 whose loot holds the 0.0.5 chest already",
       R"({"UID": "u", "currentVersion": "0.0.4", "loot": {"upgrade_0_0_5": {"rarity": "rare", "table": "x"}}})"},
      {"a version newer than the chain", R"({"UID": "u", "currentVersion": "9.9.9"})"},
      {"a version the chain does not know", R"({"UID": "u", "currentVersion": "0.0.10", "loot": {}})"},
      {"no version at all", R"({"UID": "u", "loot": {}})"},
  };
  engine::Application::SetVersion("0.0.9");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSave(Json::parse(c.record));
    // Compared byte for byte afterwards, so a record upgraded halfway and then written would be
    // noticed.
    const Bytes before = SaveBytes();
    Answer a = GetUser();
    ASSERT_TRUE(a.called);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.status, 510);
    EXPECT_EQ(a.body, "\"Save Upgrade Failed\"");
    // 19 characters of text and the two quotes around them.
    EXPECT_EQ(a.body.size(), 21u);
    EXPECT_EQ(SaveBytes(), before);
  }
}

TEST_F(UserServerTest, ACurrentRecordIsAnsweredWholeAndNotWritten) {
  // Record() takes the app's own version, 1.0.1, so there is no step to run.
  WriteSave(Record());
  const Bytes before = SaveBytes();
  Answer a = GetUser();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(Body(a)["userData"]["UID"], "u");
  EXPECT_EQ(Body(a)["userData"]["bank"]["gold"], 50);
  EXPECT_EQ(SaveBytes(), before);
}

TEST_F(UserServerTest, NoSaveFileAnswers410WithAnEmptyJsonText) {
  Answer a = GetUser();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.status, 410);
  EXPECT_EQ(a.body, "\"\"");
  // Reading does not create the record; that is left to CreateUser.
  EXPECT_FALSE(Exists("data.dat"));
}

TEST_F(UserServerTest, GetUserMergesAtOnceAndCallsBackASecondLater) {
  WriteSave(Record());
  std::vector<bool> calls;
  UserServer::GetUser("u", [&](bool ok) { calls.push_back(ok); });
  // No frame has passed yet: the data is merged within the call, while the callback waits.
  EXPECT_EQ(userDataUpdates, 1);
  EXPECT_EQ(lastPatch["UID"], "u");
  EXPECT_TRUE(calls.empty());
  // Four frames of 0.25 s make the full second.
  Frames(4);
  EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(UserServerTest, CreateUserMakesARecordFromTheDefaultSaveWithANewId) {
  UseDefaultSave(R"({"UID": "", "currentVersion": "1.0.0", "bank": {"gold": 3, "pearls": 20, "extraLives": 1}})");
  std::vector<bool> calls;
  UserServer::CreateUser([&](bool ok) { calls.push_back(ok); });
  // Read before any frame: the record is in the file when the call returns, although the client's
  // merge is still to come.
  const Json saved = SavedDocument();
  // The default save has an empty UID, so an id of this length was made by the server.
  const std::string id = saved["UID"];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(saved["currentVersion"], "1.0.0");  // the default save's version, upgraded on a later launch
  EXPECT_EQ(saved["bank"]["pearls"], 20);
  EXPECT_EQ(userDataUpdates, 0);  // posted
  Frames(4);
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(userDataUpdates, 1);
  EXPECT_EQ(lastPatch["UID"], id);
}

TEST_F(UserServerTest, CreateUserTakesUpAReadableRecordInsteadOfOverwritingIt) {
  // The default save has 0 gold and the record 50, so the balance tells which of the two was used.
  UseDefaultSave(R"({"UID": "", "bank": {"gold": 0}})");
  WriteSave(Record());
  Answer a = CreateUser();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(Body(a)["userData"]["UID"], "u");
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 50);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "taken up instead of a new one"));

  // A record without an id gets one, in the file too, or no later request would find it.
  Json noId = Record();
  noId["UID"] = "";
  WriteSave(noId);
  a = CreateUser();
  EXPECT_TRUE(a.ok);
  const std::string id = Body(a)["userData"]["UID"];
  EXPECT_EQ(id.size(), 36u);
  // The id in the reply and in the file must be the same, since later requests look the record up
  // by it.
  EXPECT_EQ(SavedDocument()["UID"], id);
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 50);
}

TEST_F(UserServerTest, CreateUserKeepsEachDamagedRecordUnderANameOfItsOwnAndMakesANewOne) {
  UseDefaultSave(R"({"UID": "", "bank": {"gold": 0}})");
  // Reads a kept copy raw, as it cannot be parsed.
  auto read = [](const std::string& name) {
    std::ifstream in(Pelleron::ProjectUtility::PathOf(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Three damaged starts in a row: the first copy, which may hold the real progress, is kept.
  const Bytes torn[] = {{0x40, 0x00, 0x00, 0x00, 0x10, 'b'}, {0x01}, {0x02, 0x03}};
  const char* names[] = {"data.dat.bad", "data.dat.bad.1", "data.dat.bad.2"};
  // A round ends with a good new record in "data.dat", which the next round damages again. The
  // copies of the earlier rounds are still there, so the name has to move on from ".bad" to
  // ".bad.1" and ".bad.2".
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    WriteSaveBytes(torn[i]);
    Answer a = CreateUser();
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(SavedDocument()["UID"].get<std::string>().size(), 36u);
    // The closing quote belongs to the searched text; without it "data.dat.bad" would also match
    // the longer names.
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "kept as \"" + std::string(names[i]) + "\""));
  }
  // Checked after all three rounds, so a later copy written over an earlier one would show.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read(names[i]), torn[i]) << names[i];
}

TEST_F(UserServerTest, CreateUserWithoutTheDefaultSaveIsRefusedAndWritesNothing) {
  Answer a = CreateUser();  // bundle "shared" is not loaded
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.status, 410);
  // The body here has no bytes at all, unlike the quoted empty text that GetUser answers with the
  // same status 410.
  EXPECT_TRUE(a.body.empty());
  EXPECT_FALSE(Exists("data.dat"));
}

}  // namespace
