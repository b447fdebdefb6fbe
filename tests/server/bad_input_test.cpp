/*
 * Sends requests straight to the servers' Internal_ handlers with damaged saves, damaged payloads
 * or a "data.dat" that cannot be written, and checks how they are refused. Keep stores the reply
 * in an Answer, and ExpectRefused demands one reply, not ok, with status 410 and an empty body;
 * byte comparisons then show that the save is untouched. No frame is stepped between request and
 * check, so a handler has to reply before it returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "server_fixture.h"
#include "support/deep_input.h"
#include "server_test_util.h"
#include "test_server.h"

using namespace server_test;

namespace {

class BadInputTest : public ServerFixture {
 protected:
  void AddServers() override {
    Pelleron::Core::TypeScan::Add(Pelleron::Core::ScanType::Of<GoldServer>().AutoStart());
  }
  // ok starts out true and calls at 0, so a reply that never comes cannot pass for a refusal.
  struct Answer {
    int calls = 0;
    bool ok = true;
    int64_t status = 0;
    Bytes body;
  };
  // The callback holds a reference, so the Answer must outlive the request. Counting the calls
  // exposes a second reply.
  static Pelleron::ReplyCallback Keep(Answer& a) {
    return [&a](bool ok, int64_t status, const Bytes& body) {
      ++a.calls;
      a.ok = ok;
      a.status = status;
      a.body = body;
    };
  }
  static void ExpectRefused(const Answer& a, const std::string& what) {
    EXPECT_EQ(a.calls, 1) << what;
    EXPECT_FALSE(a.ok) << what;
    EXPECT_EQ(a.status, 410) << what;
    EXPECT_TRUE(a.body.empty()) << what;
  }
};

Bytes Bson(const char* json) { return Json::to_bson(Json::parse(json)); }


TEST_F(BadInputTest, ADamagedSaveFileIsRefusedByEveryRequestAndLeftAsItWas) {
  Bytes valid = Bson(R"({"UID": "u", "currentVersion": "1.0.1", "bank": {"gold": 50}})");
  Bytes random(64);
  std::mt19937 gen(3);
  for (auto& b : random) b = static_cast<uint8_t>(gen());
  // A BSON document starts with a 4-byte little-endian length. {0x10, 0x00} ends inside it, and
  // {0xff, 0xff, 0, 0, 0} claims 65,535 bytes in a file of 5. The balance 8589934592 is 2^33,
  // which cut to 32 bits would turn into a plausible 0.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"shorter than a length", {0x10, 0x00}},
      {"truncated", Bytes(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
      {"random bytes", random},
      {"a length beyond the file", {0xff, 0xff, 0x00, 0x00, 0x00}},
      {"wrong shape: a text for the bank", Bson(R"({"UID": "u", "bank": "lots"})")},
      {"wrong shape: a number for the id", Bson(R"({"UID": 5})")},
      {"wrong shape: an array of characters", Bson(R"({"UID": "u", "characters": [1, 2]})")},
      {"wrong shape: a balance beyond 32 bits", Bson(R"({"UID": "u", "bank": {"gold": 8589934592}})")},
      {"nested 100,000 documents deep", test_support::DeepBson(100000)},
      {"a chest without a rarity", Bson(R"({"UID": "u", "bank": {"gold": 50}, "loot": {"c": {"table": "t"}}})")},
  };
  for (const auto& c : cases) {
    WriteSaveBytes(c.bytes);
    Answer change, fetch;
    GoldServer::instance()->Internal_SetGold(GoldServer::Payload(1), Keep(change));
    Pelleron::UserServer::instance()->Internal_GetUser("u", Keep(fetch));
    ExpectRefused(change, c.what);
    ExpectRefused(fetch, c.what);
    EXPECT_EQ(SaveBytes(), c.bytes) << c.what;
    EXPECT_FALSE(Exists("data.dat.bad")) << c.what;
  }
  // Searches the log of the whole loop, so it proves at least one such error, not one per row.
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "\"data.dat\" cannot be read"));
}

TEST_F(BadInputTest, APatchThatTheRecordCannotTakeIsRefusedWithNothingWritten) {
  // A chest without a rarity: no merge could write it back, so it is refused before any merge.
  WriteSave(Json::parse(R"({"UID": "u", "bank": {"gold": 50}, "loot": {"c": {"table": "t"}}})"));
  const Bytes before = SaveBytes();
  Answer a;
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(1), Keep(a));
  ExpectRefused(a, "merge");
  EXPECT_EQ(SaveBytes(), before);
}

TEST_F(BadInputTest, ASaveThatCannotBeWrittenIsARefusalAndTheOldFileStays) {
  // The atomic write's temporary name is taken by a folder, so no write of "data.dat" can land.
  std::filesystem::create_directories(Pelleron::ProjectUtility::PathOf("data.dat.tmp"));
  struct Case {
    const char* what;
    // The second row needs a record of version 1.0.0: its upgrade gives a fetch something to
    // write, and so a write that can fail.
    Json record;
    std::function<void(const Pelleron::ReplyCallback&)> request;
  } cases[] = {
      {"a change", Record(),
       [](const auto& reply) { GoldServer::instance()->Internal_SetGold(GoldServer::Payload(7), reply); }},
      {"an upgrade of an older record", Record("1.0.0"),
       [](const auto& reply) { Pelleron::UserServer::instance()->Internal_GetUser("u", reply); }},
  };
  for (const auto& c : cases) {
    WriteSave(c.record);
    const Bytes before = SaveBytes();
    Answer a;
    c.request(Keep(a));
    ExpectRefused(a, c.what);
    EXPECT_EQ(SaveBytes(), before) << c.what;
  }
  EXPECT_EQ(userDataUpdates, 0);
}

TEST_F(BadInputTest, DamagedPayloadsAreRefusedWithNothingWritten) {
  WriteSave(Record());
  const Bytes before = SaveBytes();
  struct Case {
    const char* what;
    // A valid payload is the user id, a zero byte, the amount as text and a closing zero byte. The
    // last row passes the length 13 (u, the zero byte, eleven nines) because a plain C string
    // would end at the first zero; 99999999999 is above the 32-bit limit of 2147483647.
    Bytes payload;
  } cases[] = {
      {"empty", {}},
      {"short: the user id only", {'u', 0}},
      {"no terminator", {'u', 0, '1', '2'}},
      {"an empty amount", {'u', 0, 0}},
      {"an empty user id", {0, '1', 0}},
      {"no number", {'u', 0, 'x', 0}},
      {"a number beyond 32 bits", BytesOf(std::string("u\0" "99999999999", 13) + '\0')},
  };
  for (const auto& c : cases) {
    Answer a;
    GoldServer::instance()->Internal_SetGold(c.payload, Keep(a));
    ExpectRefused(a, c.what);
    EXPECT_EQ(SaveBytes(), before) << c.what;
  }
}

TEST_F(BadInputTest, StaleBytesAfterTheDocumentAreIgnored) {
  Bytes bytes = Json::to_bson(Record());
  // The length at the head of the first document marks where it ends. The appended document is
  // complete and holds 99999 gold, so reading on into it would show; the result must have the
  // requested 7 gold and the record's own 10 pearls.
  const Bytes stale = Json::to_bson(Json::parse(R"({"UID": "old", "bank": {"gold": 99999}, "padding": "xxxxxxxx"})"));
  bytes.insert(bytes.end(), stale.begin(), stale.end());
  WriteSaveBytes(bytes);
  Answer a;
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(7), Keep(a));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 7);
  EXPECT_EQ(SavedDocument()["bank"]["pearls"], 10);
}

TEST_F(BadInputTest, NoSaveFileOrNoIdIsNotFound) {
  Answer missing;
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(1), Keep(missing));
  ExpectRefused(missing, "no file");
  EXPECT_FALSE(Exists("data.dat"));
  WriteSave(Json::parse(R"({"UID": "", "bank": {"gold": 50}})"));
  app->UserID = "";
  Answer noId;
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(1), Keep(noId));
  ExpectRefused(noId, "no id");
  // A folder of that name holds no record: refused as none, not reported as a damaged file.
  Pelleron::ProjectUtility::DeleteFile("data.dat");
  std::filesystem::create_directories(SavePath());
  // The id is put back first, so the refusal below is due to the folder and not to the id.
  app->UserID = "u";
  Answer folder;
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(1), Keep(folder));
  ExpectRefused(folder, "a folder");
  EXPECT_FALSE(harness.log().Contains(engine::LogLevel::Error, "cannot be read"));
}

}  // namespace
