/*
 * Drives GoldServer through its client entries and its server half, and checks when a request
 * writes the save, merges its patch into the client's data and calls back. The save is written
 * within the call, while the callback waits for game time that Frames steps forward. The posted
 * entry merges just before the callback; the merged-at-once entry merges before it returns. The
 * outcome is read from calls, userDataUpdates, lastPatch and SavedDocument, so a test must step
 * enough frames before it looks for a callback.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/time.h"
#include "server_fixture.h"
#include "server_test_util.h"
#include "test_server.h"

using namespace server_test;
using Pelleron::PairIntList;

namespace {

class CompletionTest : public ServerFixture {
 protected:
  void AddServers() override {
    Pelleron::Core::TypeScan::Add(Pelleron::Core::ScanType::Of<GoldServer>().AutoStart());
  }
  void SetUp() override {
    ServerFixture::SetUp();
    // The save has to exist before the first request, since a request changes the file; its gold
    // is 50, the figure the refusal tests expect to find again.
    WriteSave(Record());
  }
  // Outcomes in the order the callbacks ran. As a fixture member it outlives the frames that run
  // the lambdas referring to it.
  std::vector<std::string> calls;
};

TEST_F(CompletionTest, APostedRefusalCallsBackFalseAtTheFirstLateUpdateAfterOneSecond) {
  GoldServer::SetGold(-1, [&](bool ok) { calls.push_back(ok ? "true" : "false"); });
  Frames(3);  // 0.75 s
  EXPECT_TRUE(calls.empty());
  // A frame is 0.25 s, so the fourth is the first to reach the one-second delay; another frame
  // length would shift the Frames counts of the other tests too.
  Frames(1);  // 1.0 s
  EXPECT_EQ(calls, std::vector<std::string>{"false"});
  EXPECT_EQ(userDataUpdates, 0);
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 50);
}

TEST_F(CompletionTest, APostedSuccessMergesThePatchThenCallsBack) {
  GoldServer::SetGold(75, [&](bool ok) {
    calls.push_back(ok ? "true" : "false");
    EXPECT_EQ(userDataUpdates, 1);  // merged before the callback
  });
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 75);  // written within the call
  EXPECT_EQ(userDataUpdates, 0);
  Frames(4);
  EXPECT_EQ(calls, std::vector<std::string>{"true"});
  EXPECT_EQ(lastPatch.dump(), R"({"bank":{"gold":75}})");
}

TEST_F(CompletionTest, AMergedAtOnceSuccessRaisesTheUpdateBeforeTheEntryReturns) {
  GoldServer::SetGoldMergedAtOnce(60, [&](bool ok) { calls.push_back(ok ? "true" : "false"); });
  EXPECT_EQ(userDataUpdates, 1);
  EXPECT_TRUE(calls.empty());
  Frames(3);
  EXPECT_TRUE(calls.empty());
  Frames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"true"});
  // Still 1: completing the request does not merge the patch a second time.
  EXPECT_EQ(userDataUpdates, 1);
}

TEST_F(CompletionTest, AMergedAtOnceRefusalRaisesNothingAndCallsBackFalseLater) {
  GoldServer::SetGoldMergedAtOnce(-5, [&](bool ok) { calls.push_back(ok ? "true" : "false"); });
  EXPECT_EQ(userDataUpdates, 0);
  Frames(4);
  EXPECT_EQ(calls, std::vector<std::string>{"false"});
  EXPECT_EQ(userDataUpdates, 0);
}

TEST_F(CompletionTest, TwoPostedRequestsOfOneFrameCompleteNewestFirst) {
  GoldServer::SetGold(1, [&](bool) { calls.push_back("first"); });
  GoldServer::SetGold(2, [&](bool) { calls.push_back("second"); });
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 2);  // each against the file as the previous left it
  Frames(4);
  // Both come due in the same late update and complete in reverse order, although the file took
  // them in sending order, 1 and then 2. Code that sends two requests in one frame cannot rely on
  // the first callback running first.
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(CompletionTest, AtTimeScaleZeroNothingCompletes) {
  engine::Time::SetTimeScale(0);
  GoldServer::SetGold(1, [&](bool) { calls.push_back("posted"); });
  GoldServer::SetGoldMergedAtOnce(2, [&](bool) { calls.push_back("merged"); });
  // At scale 1 this would be 25 s; the delay counts scaled time, so it does not advance. The
  // waiting requests are kept, and one second after the scale is restored completes both.
  Frames(100);
  EXPECT_TRUE(calls.empty());
  engine::Time::SetTimeScale(1);
  Frames(4);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CompletionTest, ARewardRequestHandsTheListToTheCallerAfterTheMerge) {
  PairIntList got;
  bool called = false;
  GoldServer::SetGoldWithRewards(80, [&](bool ok, const PairIntList& list) {
    called = ok;
    got = list;
  });
  Frames(4);
  ASSERT_TRUE(called);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "bank_gold");
  // The list carries the new total, 80, not the gain of 30 over the saved 50.
  EXPECT_EQ(got[0].second, 80);
}

TEST_F(CompletionTest, ARefusedRewardRequestHandsAnEmptyList) {
  PairIntList got{{"stale", 1}};
  // Neither 0 nor 1, so a callback that never ran is told apart from one given false; the stale
  // pair in got does the same for the empty list.
  int calledWith = -1;
  GoldServer::SetGoldWithRewards(-1, [&](bool ok, const PairIntList& list) {
    calledWith = ok;
    got = list;
  });
  Frames(4);
  EXPECT_EQ(calledWith, 0);
  EXPECT_TRUE(got.empty());
}

// The program shows every request a client entry sends and, once the caller is told, its answer.
TEST_F(CompletionTest, AClientEntryPrintsItsRequestWhenSentAndItsAnswerWhenTheCallerIsTold) {
  using Entry = GoldServer::Entry;
  const struct {
    const char* name;
    Entry entry;
    int gold;
    const char* answer;
  } cases[] = {
      {"posted, done", Entry::Posted, 75, "Request GoldServer.SetGold answered: success"},
      {"posted, refused", Entry::Posted, -1, "Request GoldServer.SetGold answered: failure"},
      {"merged at once, done", Entry::MergedAtOnce, 60, "Request GoldServer.SetGold answered: success"},
      {"merged at once, refused", Entry::MergedAtOnce, -5, "Request GoldServer.SetGold answered: failure"},
      {"with rewards, done", Entry::WithRewards, 80, "Request GoldServer.SetGold answered: success"},
      {"with rewards, refused", Entry::WithRewards, -2, "Request GoldServer.SetGold answered: failure"},
  };
  auto requestLines = [this] {
    std::vector<std::string> lines;
    for (const std::string& line : harness.log().Messages(engine::LogLevel::Info))
      if (line.rfind("Request ", 0) == 0) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> sent{"Request GoldServer.SetGold sent"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness.log().Clear();
    std::vector<std::string> whenTold;
    // Takes a snapshot inside the callback, which shows that the answer is printed before the
    // caller is told. The lambda writes to a local of this loop pass, so the frames that complete
    // the request must run within the same pass.
    GoldServer::Request(c.entry, c.gold, [&](bool, const PairIntList&) { whenTold = requestLines(); });
    EXPECT_EQ(requestLines(), sent);
    Frames(3);
    EXPECT_EQ(requestLines(), sent);  // the answer is not shown before the caller has it
    Frames(1);
    const std::vector<std::string> both{sent[0], c.answer};
    EXPECT_EQ(whenTold, both);
    Frames(8);
    EXPECT_EQ(requestLines(), both);
  }
  // A completion made without a client entry's name (a server half called directly) prints nothing,
  // nor does it take the name of the entry before it.
  harness.log().Clear();
  GoldServer::SetGold(5, [](bool) {});
  Frames(4);
  EXPECT_TRUE(requestLines().empty());
}

TEST_F(CompletionTest, ReplyBodiesAreCompactJsonWithThePatchAndTheRewardList) {
  std::vector<std::string> bodies;
  auto keep = [&](bool, int64_t status, const Bytes& body) {
    bodies.push_back(std::to_string(status) + " " + std::string(body.begin(), body.end()));
  };
  GoldServer::instance()->withRewards = true;
  // The server half replies within the call, so no frames are needed before the bodies are
  // compared. A refusal has status 410 and an empty body, hence the expected text that ends after
  // the space.
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(7), keep);
  GoldServer::instance()->Internal_SetGold(GoldServer::Payload(-7), keep);
  EXPECT_EQ(bodies, (std::vector<std::string>{
                        R"(200 {"userData":{"bank":{"gold":7}},"rewardItems":[{"first":"bank_gold","second":7}]})",
                        "410 "}));
}

// The client merges what the reply's body says, also where its text cannot hold a value of the
// patch (a text that is not UTF-8 is replaced, a number that is not finite is written as null).
TEST_F(CompletionTest, TheClientMergesThePatchAsTheReplyBodyHoldsIt) {
  const struct {
    const char* name;
    Json extra;
    const char* character;  // App's selected character afterwards
  } cases[] = {
      {"values a text keeps", {{"player", {{"character", "hero"}}}}, "hero"},
      {"a text that is not UTF-8", {{"player", {{"character", "x\xff"}}}}, "x\xef\xbf\xbd"},
      {"a number that is not finite", {{"player", {{"character", "nan"}}}, {"unknown", std::nan("")}}, "nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoldServer* server = GoldServer::instance();
    server->extra = c.extra;
    Bytes body;
    bool told = false;
    auto posted = server->Posted([&](bool ok) { told = ok; });
    server->Internal_SetGold(GoldServer::Payload(9), [&](bool ok, int64_t status, const Bytes& bytes) {
      body = bytes;
      posted(ok, status, bytes);
    });
    Frames(4);
    ASSERT_TRUE(told);
    // Compared with the parsed body and not with c.extra, which differs in two rows: the byte that
    // is not UTF-8 arrives as U+FFFD, and the number that is not finite arrives as null.
    EXPECT_EQ(lastPatch, Json::parse(body.begin(), body.end())["userData"]);
    EXPECT_EQ(app->UserData->player.character, c.character);
  }
}

TEST_F(CompletionTest, WhatAServerHalfThrowsIsAnsweredAsARefusalWithNothingWritten) {
  std::vector<int64_t> statuses;
  // The second text stands where the amount is expected, so reading it as a number fails inside
  // the server half.
  const Bytes notANumber = Pelleron::RequestPayload::Texts({"u", "lots"});
  GoldServer::instance()->Internal_SetGold(notANumber, [&](bool ok, int64_t status, const Bytes& body) {
    EXPECT_FALSE(ok);
    EXPECT_TRUE(body.empty());
    statuses.push_back(status);
  });
  EXPECT_EQ(statuses, std::vector<int64_t>{410});
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "[GoldServer.SetGold] refused"));
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 50);
}

TEST_F(CompletionTest, ARequestForAnotherUserIsRefused) {
  // Changed after SetUp wrote the save, so the request names a user the save does not belong to.
  app->UserID = "someone else";
  GoldServer::SetGold(99, [&](bool ok) { calls.push_back(ok ? "true" : "false"); });
  Frames(4);
  EXPECT_EQ(calls, std::vector<std::string>{"false"});
  EXPECT_EQ(SavedDocument()["bank"]["gold"], 50);
}

}  // namespace
