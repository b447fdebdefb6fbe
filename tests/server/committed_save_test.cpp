// The record a commit keeps for the next read of "data.dat": taken only while the file holds
// exactly the bytes that commit wrote.
#include <gtest/gtest.h>

#include <any>
#include <cerrno>
#include <functional>
#include <vector>

#include "platform/atomic_file.h"
#include "server_fixture.h"
#include "server_test_util.h"
#include "test_server.h"

using namespace server_test;

namespace {

class CommittedSaveTest : public ServerFixture {
 protected:
  void AddServers() override {
    Pelleron::Core::TypeScan::Add(Pelleron::Core::ScanType::Of<GoldServer>().AutoStart());
  }
  // The gold request's answer: whether it succeeded.
  static bool SetGold(int gold) {
    bool ok = false;
    int calls = 0;
    GoldServer::instance()->Internal_SetGold(GoldServer::Payload(gold), [&](bool success, int64_t, const Bytes&) {
      ok = success;
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return ok;
  }
  // The server's plain save of a record.
  static bool SaveRecord(const Json& record) {
    return Pelleron::RequestServer::Save(Pelleron::ReadJson<Pelleron::UserDataModel>(record));
  }
};

TEST_F(CommittedSaveTest, AFileWrittenByAnythingElseIsReadAfresh) {
  const Json other = Json::parse(R"({"UID": "v", "bank": {"gold": 3, "pearls": 6}})");
  Json fewerPearls = Record();
  fewerPearls["bank"]["pearls"] = 4;
  struct Case {
    const char* what;
    std::function<void(const Bytes& committed)> change;
    bool ok;     // the next request's answer
    int pearls;  // what "data.dat" holds then: the gold request leaves the pearls as the file had them
  } cases[] = {
      {"nothing changed", [](const Bytes&) {}, true, 10},
      {"the same bytes written again", [](const Bytes& committed) { WriteSaveBytes(committed); }, true, 10},
      {"the record with fewer pearls", [&](const Bytes&) { WriteSave(fewerPearls); }, true, 4},
      {"another user's record", [&](const Bytes&) { WriteSave(other); }, false, 6},
      {"a damaged file", [](const Bytes& committed) { WriteSaveBytes(Bytes(committed.begin(), committed.begin() + 9)); },
       false, -1},
  };
  // The file last written by a request's commit or by a plain save of the record.
  const std::pair<const char*, std::function<bool()>> writers[] = {
      {"a commit", [] { return SetGold(7); }},
      {"a plain save", [] { return SaveRecord(Record()); }},
  };
  for (const auto& [writer, write] : writers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " after " + writer);
      WriteSave(Record());
      ASSERT_TRUE(write());
      ASSERT_NE(Pelleron::RequestServer::HeldCommittedSave(), nullptr);
      c.change(SaveBytes());
      const Bytes before = SaveBytes();
      EXPECT_EQ(SetGold(9), c.ok);
      if (!c.ok) {
        EXPECT_EQ(SaveBytes(), before);
      }
      if (c.pearls < 0) continue;
      EXPECT_EQ(SavedDocument()["bank"]["gold"], c.ok ? 9 : 3);
      EXPECT_EQ(SavedDocument()["bank"]["pearls"], c.pearls);
    }
  }
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "the saved record belongs to \"v\""));
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "\"data.dat\" cannot be read"));
}

TEST_F(CommittedSaveTest, AFailedWriteKeepsNothingAndTheNextRequestReadsTheFile) {
  WriteSave(Record());
  ASSERT_TRUE(SetGold(7));
  // The folder flush fails after the rename: the new bytes are in place, the save failed.
  engine::testing::SetFolderFlushFailure(EIO);
  EXPECT_FALSE(SetGold(8));
  engine::testing::SetFolderFlushFailure(0);
  EXPECT_EQ(Pelleron::RequestServer::HeldCommittedSave(), nullptr);
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 8);
  ASSERT_TRUE(SetGold(9));
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 9);
  EXPECT_EQ(SavedDocument()["bank"]["pearls"], 10);
}

TEST_F(CommittedSaveTest, AFailedPlainSaveKeepsNothing) {
  WriteSave(Record());
  ASSERT_TRUE(SetGold(7));
  Json richer = Record();
  richer["bank"]["pearls"] = 12;
  engine::testing::SetFolderFlushFailure(EIO);
  EXPECT_FALSE(SaveRecord(richer));
  engine::testing::SetFolderFlushFailure(0);
  EXPECT_EQ(Pelleron::RequestServer::HeldCommittedSave(), nullptr);
  ASSERT_TRUE(SetGold(9));
  EXPECT_EQ(SavedDocument()["bank"]["pearls"], 12);
}

// App's record after each answered request is what merging the answered patch into the record it
// held gives, whether or not the request layer hands it what its own merge gave: requests answered
// in turn, two answered in one frame (newest first), and a refusal, an answer whose text replaced a
// value, a failed write, a read afresh or a plain save between them.
TEST_F(CommittedSaveTest, AppsRecordIsWhatMergingEachAnsweredPatchIntoItGives) {
  using Step = std::function<void()>;
  const Step answered = [this] { Frames(4); };
  auto post = [](int gold) -> Step { return [gold] { GoldServer::SetGold(gold, nullptr); }; };
  const Step replacedText = [] {
    GoldServer::instance()->extra = {{"player", {{"character", "c\xC3"}}}};
    GoldServer::SetGold(11, nullptr);
    GoldServer::instance()->extra = Json::object();
  };
  const Step failedWrite = [] {
    engine::testing::SetFolderFlushFailure(EIO);
    GoldServer::SetGold(12, nullptr);
    engine::testing::SetFolderFlushFailure(0);
  };
  const Step afresh = [] {
    Pelleron::RequestServer::UseCommittedSave(false);
    GoldServer::SetGold(13, nullptr);
    Pelleron::RequestServer::UseCommittedSave(true);
  };
  const Step plainSave = [this] { ASSERT_TRUE(Pelleron::RequestServer::Save(*app->UserData)); };
  const std::vector<Step> warmUp = {post(1), answered, post(2), answered};
  const std::pair<const char*, std::vector<Step>> cases[] = {
      {"answered in turn", {post(3), answered, post(4), answered, post(5), answered}},
      {"two in one frame", {post(3), post(4), answered, post(5), answered, post(6), answered}},
      {"three before the first answer", {post(3), post(4), post(5), answered, post(6), answered}},
      {"a refusal between", {post(3), post(-1), answered, post(4), answered, post(5), answered}},
      {"a text replaced in the answer", {post(3), answered, replacedText, answered, post(4), answered}},
      {"a failed write between", {post(3), answered, failedWrite, answered, post(4), answered, post(5), answered}},
      {"a read afresh between", {post(3), afresh, answered, post(4), answered, post(5), answered}},
      {"a plain save between", {post(3), answered, plainSave, post(4), answered, post(5), answered}},
  };
  Pelleron::UserDataModel expected;
  app->AddEventListener(Pelleron::SystemEvent::UserDataUpdated,
                        Pelleron::Core::EventListener([&](const Pelleron::Core::EventArgs& args) {
                          const auto& patch = std::any_cast<const Pelleron::JsonTokenUpdate&>(args.at(0));
                          expected = Pelleron::JsonTokenUpdate(patch.token).MergeThroughDocument(expected);
                        }));
  for (const auto& [what, steps] : cases) {
    SCOPED_TRACE(what);
    WriteSave(Record());
    Pelleron::RequestServer::UseCommittedSave(true);
    expected = Pelleron::ReadJson<Pelleron::UserDataModel>(Record());
    app->UserData = std::make_shared<Pelleron::UserDataModel>(expected);
    for (const auto& step : warmUp) step();
    for (const auto& step : steps) step();
    EXPECT_TRUE(*app->UserData == expected) << Pelleron::WriteJson(*app->UserData).dump() << "\n"
                                            << Pelleron::WriteJson(expected).dump();
  }
}

TEST_F(CommittedSaveTest, OneReadIsCommittedOnce) {
  WriteSave(Record());
  Pelleron::SavedUser user;
  ASSERT_TRUE(user.Find("u"));
  std::vector<bool> answers;
  auto keep = [&](bool ok, int64_t, const Bytes&) { answers.push_back(ok); };
  Pelleron::RequestServer::CommitAndReply(Json::parse(R"({"bank": {"gold": 5}})"), user, keep);
  const Bytes committed = SaveBytes();
  // A second commit of the same read would merge into a document already handed over.
  Pelleron::RequestServer::CommitAndReply(Json::parse(R"({"bank": {"pearls": 1}})"), user, keep);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(SaveBytes(), committed);
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 5);
  EXPECT_EQ(SavedDocument()["bank"]["pearls"], 10);
}

}  // namespace
