#pragma once
// The request tables through the real server halves: the fixture's data as the server side's
// database, the fixture's record as "data.dat", and a check of the reply and of the file.
#include <functional>
#include <string>
#include <vector>

#include "request_fixture.h"
#include "server/ad_server.h"
#include "server/character_server.h"
#include "server/iap_server.h"
#include "server/item_server.h"
#include "server/loot_server.h"
#include "server/on_chain_server.h"
#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/session_server.h"
#include "server/skill_server.h"
#include "server_fixture.h"

namespace request_test {

inline constexpr const char* kUser = "u1";

// Calls a server half with the payload made of a case's arguments.
using Invoke = std::function<void(const std::vector<std::string>& args, const ReplyCallback& reply)>;

struct Answer {
  int calls = 0;
  bool ok = false;
  int64_t status = 0;
  Bytes body;
  ReplyCallback Keep() {
    return [this](bool success, int64_t code, const Bytes& bytes) {
      ++calls;
      ok = success;
      status = code;
      body = bytes;
    };
  }
};

class RequestServerTest : public server_test::ServerFixture {
 protected:
  void AddServers() override {
    using Core::ScanType;
    using Core::TypeScan;
    TypeScan::Add(ScanType::Of<AdServer>().AutoStart());
    TypeScan::Add(ScanType::Of<CharacterServer>().AutoStart(100));
    TypeScan::Add(ScanType::Of<IAPServer>().AutoStart());
    TypeScan::Add(ScanType::Of<ItemServer>().AutoStart());
    TypeScan::Add(ScanType::Of<LootServer>().AutoStart());
    TypeScan::Add(ScanType::Of<OnChainServer>().AutoStart());
    TypeScan::Add(ScanType::Of<SessionServer>().AutoStart());
    TypeScan::Add(ScanType::Of<SkillServer>().AutoStart());
  }

  void SetUp() override {
    ServerFixture::SetUp();
    app->UserID = kUser;
    UseData(FixtureFiles());
  }

  template <class M>
  static const M& Model() {
    return *DataModels::GetModelData<M>();
  }

  // The record as "data.dat", written by the server's plain save: the bytes are the record's BSON,
  // and what the save keeps for the next read is what reading those bytes afresh gives (nothing
  // when that read finds the record damaged).
  static void Save(const UserDataModel& record) {
    ASSERT_TRUE(RequestServer::Save(record));
    ASSERT_EQ(SaveBytes(), ProjectUtility::WriteBson(record));
    const Bytes bytes = SaveBytes();
    const SavedRecord fresh =
        RequestServer::ReadSaveBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (fresh.state == SavedRecord::State::Found) {
      ExpectTheKeptSaveIsAFreshRead();
    } else {
      EXPECT_EQ(RequestServer::HeldCommittedSave(), nullptr);
    }
  }
  // "data.dat" read back as a record.
  static UserDataModel Saved() { return ReadJson<UserDataModel>(SavedDocument()); }

  // Every case through `invoke`, against the case's record saved as "data.dat" (no file when the
  // case has no record). A refusal answers (false, 410, nothing) and leaves the file as it was; a
  // success answers (true, 200) with the case's patch (and, with `rewards`, its reward list), and
  // the file holds the record with the patch merged in.
  void RunServerTable(const std::vector<RuleCase>& cases, const Invoke& invoke, bool rewards) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string("server half: ") + c.name);
      UserDataModel record = FixtureRecord();
      if (c.setup) c.setup(record);
      ProjectUtility::DeleteFile("data.dat");
      if (c.found) Save(record);
      const Bytes before = c.found ? SaveBytes() : Bytes{};
      // App's record as loading the file leaves it; the reply is merged into it at once.
      const UserDataModel appBefore = c.found ? Saved() : UserDataModel{};
      app->UserData = std::make_shared<UserDataModel>(appBefore);

      Answer answer;
      invoke(c.args, KeptAndMergedAtOnce(answer));
      ASSERT_EQ(answer.calls, 1);
      if (c.expect[0] != '{') {
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.status, 410);
        EXPECT_TRUE(answer.body.empty());
        EXPECT_EQ(Exists("data.dat"), c.found);
        if (c.found) {
          EXPECT_EQ(SaveBytes(), before) << "a refusal wrote the record";
        }
        continue;
      }
      ASSERT_TRUE(answer.ok);
      EXPECT_EQ(answer.status, 200);
      const Json reply = Json::parse(answer.body.begin(), answer.body.end());
      const Json patch = Json::parse(c.expect);
      EXPECT_EQ(reply.at("userData"), patch) << reply.dump();
      if (rewards) {
        EXPECT_EQ(reply.at("rewardItems"), Json::parse(c.rewards)) << reply.dump();
      } else {
        EXPECT_FALSE(reply.contains("rewardItems"));
      }
      // The bytes of the record with the patch merged in, written afresh.
      EXPECT_EQ(SaveBytes(), ProjectUtility::WriteBson(JsonTokenUpdate(patch).MergeInto(record)));
      ExpectTheKeptSaveIsAFreshRead();
      // App's record is what merging the patch into it by itself gives.
      const UserDataModel appExpected = JsonTokenUpdate(patch).MergeThroughDocument(appBefore);
      EXPECT_TRUE(*app->UserData == appExpected) << WriteJson(*app->UserData).dump();
      ExpectTheSameAgainWithAndWithoutTheKeptSave(c, invoke);
    }
  }

  // `answer` keeps the reply, and the completion of a request that merges at once takes it in.
  static ReplyCallback KeptAndMergedAtOnce(Answer& answer) {
    ReplyCallback merge = ServerBase<SkillServer>::instance()->MergedAtOnce(nullptr);
    return [keep = answer.Keep(), merge](bool success, int64_t status, const Bytes& body) {
      keep(success, status, body);
      merge(success, status, body);
    };
  }

  // What the commit kept is what reading the file's bytes afresh gives: the document with the same
  // kinds of values (a number is an integer or a float as the BSON read makes it), the record, and
  // the read's strictness check passed. A document kept as clean is what writing the record gives
  // and reads back as a stored document to the record, finding nothing that differs.
  static void ExpectTheKeptSaveIsAFreshRead() {
    const CommittedSave* kept = RequestServer::HeldCommittedSave();
    ASSERT_NE(kept, nullptr);
    const Bytes bytes = SaveBytes();
    EXPECT_EQ(kept->bytes, bytes);
    const SavedRecord fresh =
        RequestServer::ReadSaveBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(fresh.state, SavedRecord::State::Found) << fresh.error;
    server_test::ExpectSameKinds(kept->document, fresh.document);
    ASSERT_NE(kept->record, nullptr);
    EXPECT_EQ(WriteJson(*kept->record, true), WriteJson(fresh.record, true));
    if (!kept->clean) return;
    server_test::ExpectSameKinds(WriteJson(*kept->record, false), kept->document);
    StoredDocumentRead read;
    EXPECT_TRUE(ReadJson<UserDataModel>(kept->document) == *kept->record);
    EXPECT_FALSE(read.differs);
  }

  // The case's request once more on the file its first run committed: taking what that commit kept
  // (the file holds exactly its bytes), and again on the same file read afresh. The replies and the
  // bytes written agree; what the second commit kept is a fresh read of its bytes, and App's record,
  // the saved record as read, is what merging the answered patch into it by itself gives.
  static void ExpectTheSameAgainWithAndWithoutTheKeptSave(const RuleCase& c, const Invoke& invoke) {
    ASSERT_NE(RequestServer::HeldCommittedSave(), nullptr);
    const Bytes committed = SaveBytes();
    App* app = App::Instance();
    const UserDataModel appBefore = *RequestServer::HeldCommittedSave()->record;
    app->UserData = std::make_shared<UserDataModel>(appBefore);
    Answer kept;
    invoke(c.args, KeptAndMergedAtOnce(kept));
    const Bytes keptBytes = SaveBytes();
    if (kept.ok) {
      ExpectTheKeptSaveIsAFreshRead();
      const Json reply = Json::parse(kept.body.begin(), kept.body.end());
      const UserDataModel appExpected = JsonTokenUpdate(reply.at("userData")).MergeThroughDocument(appBefore);
      EXPECT_TRUE(*app->UserData == appExpected) << WriteJson(*app->UserData).dump();
    }

    WriteSaveBytes(committed);
    RequestServer::UseCommittedSave(false);
    Answer fresh;
    invoke(c.args, fresh.Keep());
    RequestServer::UseCommittedSave(true);

    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(fresh.calls, 1);
    EXPECT_EQ(kept.ok, fresh.ok);
    EXPECT_EQ(kept.status, fresh.status);
    EXPECT_EQ(kept.body, fresh.body);
    EXPECT_EQ(keptBytes, SaveBytes());
  }

  // A payload cut inside its first text is refused and writes nothing.
  void ExpectDamagedPayloadRefused(const std::function<void(const Bytes&, const ReplyCallback&)>& serverHalf) {
    Save(FixtureRecord());
    const Bytes before = SaveBytes();
    Answer answer;
    serverHalf(Bytes{'u', '1'}, answer.Keep());
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.status, 410);
    EXPECT_EQ(SaveBytes(), before);
  }
};

}  // namespace request_test
