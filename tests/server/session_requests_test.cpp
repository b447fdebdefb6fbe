/*
 * Plays the end of a run through the session rule and through SessionServer from one table of
 * cases, then through the client entries, and compares the patch, the reward list and the saved
 * record. A case edits the fixture's record, names the user and gives the run as text, which
 * reaches the rule as a GameSession and the server as BSON bytes. The later tests send requests in
 * sequence, since an answer depends on the record left by the steps before it.
 */
#include <functional>

#include "request_server_fixture.h"
#include "server/session_rules.h"

namespace request_test {
namespace {

class SessionRequestsTest : public RequestServerTest {
 protected:
  // A case's run record: JSON text, or anything else for a record that cannot be read.
  static std::optional<GameSession> SessionOf(const std::string& text) {
    // Text that is no JSON, such as "not a run", becomes nullopt, which is how the rule hears of
    // an unreadable record. "{}" parses and gives a run that earned nothing, so the two stay
    // different cases.
    if (!Json::accept(text)) return std::nullopt;
    return ReadJson<GameSession>(Json::parse(text));
  }
  static Bytes BsonOf(const std::string& text) {
    // Bad text goes on as raw bytes, so the refusal has to come from the server's own decoding and
    // not from this helper.
    if (!Json::accept(text)) return Bytes(text.begin(), text.end());
    return Json::to_bson(Json::parse(text));
  }
  void RunEndTable(const std::vector<RuleCase>& cases) {
    // a[0] is the user id and a[1] the run's text. The rule is called without a payload or a
    // reply, but its applier comes from the running SessionServer, so the table needs the servers
    // to be up.
    RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
      return SessionRules::EndSession(Model<CharacterDataModel>(), Model<LevelDataModel>(), find, a[0], SessionOf(a[1]),
                                      Rules::ApplierOf(*SessionServer::instance()));
    });
    // The same cases again as requests. A case that passes above and fails here points at the
    // payload, the saving or the reply and not at the rule.
    RunServerTable(
        cases,
        [](const std::vector<std::string>& a, const ReplyCallback& reply) {
          SessionServer::instance()->Internal_EndSession(RequestPayload::SessionEnd(a[0], BsonOf(a[1])), reply);
        },
        true);
  }
};

// Captures by value, because the returned function runs after C1At has returned.
std::function<void(UserDataModel&)> C1At(int level, int points) {
  return [=](UserDataModel& u) {
    u.characters.at("c1").level = level;
    u.characters.at("c1").points = points;
  };
}

TEST_F(SessionRequestsTest, RunEndChecksInOrderThenPaysGoldLevelsAndTheRunCount) {
  // With `owned` false the character is selected but not added to the record, which separates "not
  // owned" from "not in the data".
  auto selects = [](const char* character, bool owned) {
    return [=](UserDataModel& u) {
      if (owned) u.characters.Set(character, CharacterInfo());
      u.player.character = character;
    };
  };
  // The refusals stand in the order of the checks. The level-ups subtract row after row: 40 + 100
  // = 140 points, less 50 is 90 at level 1, less 60 is 30 at level 2, and 30 is short of the 100
  // for the next row. Reaching a row's need exactly is enough, as 100 against 100 leaves level 3
  // with 0 points. When no level or points change, the patch has no "characters" member at all.
  RunEndTable({
      {"no user id", nullptr, {"", R"({"killExp": 10})"}, "no user id"},
      {"a run record that cannot be read", nullptr, {kUser, "not a run"}, "the run record cannot be read"},
      {"negative gold", nullptr, {kUser, R"({"gold": -5, "killExp": 10})"}, "a negative gold or experience"},
      {"negative experience", nullptr, {kUser, R"({"gold": 5, "killExp": -1})"}, "a negative gold or experience"},
      {"no record", nullptr, {kUser, R"({"gold": 5})"}, "no user record", "[]", false},
      {"nothing earned: only the run count", nullptr, {kUser, "{}"}, R"({"stats": {"numOfSessions": 1}})"},
      {"40 points and 100 experience against rows of 50, 60 and 100",
       C1At(0, 40),
       {kUser, R"({"killExp": 100})"},
       R"({"bank": {"gold": 510, "pearls": 201}, "characters": {"c1": {"level": 2, "points": 30}},
           "stats": {"numOfSessions": 1}})",
       R"([{"first": "bank_gold", "second": 10}, {"first": "bank_pearls", "second": 1}])"},
      {"exactly enough for the last row",
       C1At(2, 0),
       {kUser, R"({"killExp": 100})"},
       R"({"bank": {"gold": 520}, "characters": {"c1": {"level": 3, "points": 0}}, "stats": {"numOfSessions": 1}})",
       R"([{"first": "bank_gold", "second": 20}])"},
      {"past the last row the experience is lost",
       C1At(3, 7),
       {kUser, R"({"gold": 5, "killExp": 50})"},
       R"({"bank": {"gold": 505}, "stats": {"numOfSessions": 1}})",
       R"([{"first": "bank_gold", "second": 5}])"},
      {"the run's gold and a level's gold in one pair",
       C1At(0, 0),
       {kUser, R"({"gold": 5, "killExp": 50})"},
       R"({"bank": {"gold": 515}, "characters": {"c1": {"level": 1, "points": 0}}, "stats": {"numOfSessions": 1}})",
       R"([{"first": "bank_gold", "second": 15}])"},
      {"a row needing 0 stops the level-ups; the points add up",
       selects("c2", true),
       {kUser, R"({"killExp": 30})"},
       R"({"characters": {"c2": {"level": 0, "points": 30}}, "stats": {"numOfSessions": 1}})"},
      {"a selected character the data lacks",
       selects("nobody", true),
       {kUser, R"({"gold": 1, "killExp": 500})"},
       R"({"bank": {"gold": 501}, "stats": {"numOfSessions": 1}})",
       R"([{"first": "bank_gold", "second": 1}])"},
      {"a selected character not owned",
       selects("c2", false),
       {kUser, R"({"killExp": 500})"},
       R"({"stats": {"numOfSessions": 1}})"},
  });
}

TEST_F(SessionRequestsTest, ALevelRewardThatCannotBePaidKeepsTheProgressBeforeItAndIsNeverPaidTwice) {
  // Row 1 names a reward that cannot be paid, between two rows that can, so a level-up past it
  // would show as level 2 or as more gold.
  UseData(FixtureFiles({{"LevelDataModel", R"({"expLevel": [
      {"common": 50, "reward": "bank_gold", "amount": 10},
      {"common": 60, "reward": "broken", "amount": 1},
      {"common": 100, "reward": "bank_gold", "amount": 20}]})"}}));
  UserDataModel record = FixtureRecord();
  C1At(0, 0)(record);
  Save(record);

  // Both replies are kept so that the second can be compared with the state the first one left.
  std::vector<Json> replies;
  auto end = [&](const char* run) {
    Answer answer;
    SessionServer::instance()->Internal_EndSession(RequestPayload::SessionEnd(kUser, BsonOf(run)), answer.Keep());
    ASSERT_TRUE(answer.ok);
    replies.push_back(Json::parse(answer.body.begin(), answer.body.end()));
  };
  // 120 points pay row 0 and leave 70, enough for the 60 of row 1, whose reward fails. The run's 3
  // gold and row 0's 10 stay paid: 500 + 13 = 513.
  end(R"({"gold": 3, "killExp": 120})");
  end(R"({"killExp": 5})");

  // The first run paid row 0 and stopped at row 1 with its points; the second tried row 1 again.
  EXPECT_EQ(replies[0]["userData"], Json::parse(R"({"bank": {"gold": 513},
      "characters": {"c1": {"level": 1, "points": 70}}, "stats": {"numOfSessions": 1}})"));
  EXPECT_EQ(replies[0]["rewardItems"], Json::parse(R"([{"first": "bank_gold", "second": 13}])"));
  // 70 + 5 = 75 points still cover row 1, which fails again. The patch has no "bank", so row 0 was
  // not paid a second time, while the run count still rises to 2.
  EXPECT_EQ(replies[1]["userData"],
            Json::parse(R"({"characters": {"c1": {"level": 1, "points": 75}}, "stats": {"numOfSessions": 2}})"));
  EXPECT_EQ(replies[1]["rewardItems"], Json::array());
  // The file has to agree with the replies, as the next run starts from it.
  UserDataModel saved = Saved();
  EXPECT_EQ(saved.bank.at("gold"), 513);
  EXPECT_EQ(saved.characters.at("c1").level, 1);
  EXPECT_EQ(saved.characters.at("c1").points, 75);
}

TEST_F(SessionRequestsTest, TheStartAnswersAnEmptyTextAndTheEndCallsBackWhetherTheRewardsWereSaved) {
  Answer start;
  SessionServer::instance()->Internal_StartSession({}, start.Keep());
  EXPECT_TRUE(start.ok);
  EXPECT_EQ(start.status, 200);
  // The body is two quote characters, a JSON text that is empty, and not a body of no bytes.
  EXPECT_EQ(std::string(start.body.begin(), start.body.end()), "\"\"");

  std::vector<std::string> calls;
  SessionServer::Start([&](bool ok) { calls.push_back(ok ? "start" : "start refused"); });
  Frames(4);
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  // A start brings no patch, so the user data is left alone.
  EXPECT_EQ(userDataUpdates, 0);

  // No record: the end is refused, and the caller hears it (the run's controller leaves anyway).
  GameSession run;
  run.gold = 7;
  SessionServer::End(run, [&](bool ok) { calls.push_back(ok ? "saved" : "not saved"); });
  Frames(4);
  Save(FixtureRecord());
  SessionServer::End(run, [&](bool ok) { calls.push_back(ok ? "saved" : "not saved"); });
  // Read before any frame has passed: the server half saves within the call, and what waits for
  // the frames is the callback.
  EXPECT_EQ(Saved().bank.at("gold"), 507);
  Frames(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "not saved", "saved"}));
  // One update for two ends, because the refused one has no patch to merge.
  EXPECT_EQ(userDataUpdates, 1);
  EXPECT_EQ(app->UserData->bank.at("gold"), 507);  // the patch carries the new balance
}

}  // namespace
}  // namespace request_test
