/*
 * Checks the claims that grant rewards, for adverts, on-chain achievements and store packs. Each
 * table runs through a rule function, which gets the data models, a user lookup and an applier for
 * the rewards, and then through the server handler with an encoded payload. Successful rows expect
 * a JSON patch and the list of granted rewards as pairs. The advert tests replace the Epoch clock
 * with a member they move by hand, and further tests cover repeated claims, the delayed client
 * callbacks and malformed payloads.
 */
#include "request_server_fixture.h"
#include "server/reward_rules.h"
#include "utility/epoch.h"

namespace request_test {
namespace {

constexpr int kNow = 1'000'000;

class AdRequestTest : public RequestServerTest {
 protected:
  void SetUp() override {
    RequestServerTest::SetUp();
    // The clock reads the member on each call, so setting now is enough to move time. It holds
    // this fixture's address, which is why TearDown has to take it out again.
    Epoch::SetClock([this] { return now; });
  }
  void TearDown() override {
    Epoch::SetClock(nullptr);
    RequestServerTest::TearDown();
  }
  // One claim of "watch" through the server half at `now`.
  Answer Claim() {
    // The answer is returned without stepping a frame, so the handler must have replied by then.
    Answer answer;
    AdServer::instance()->Interal_ClaimReward(RequestPayload::AdClaimReward(kUser, "watch"), answer.Keep());
    return answer;
  }
  int64_t now = kNow;
};

TEST_F(AdRequestTest, AClaimChecksInOrderGrantsTheRewardAndOpensTheWindow) {
  // Three claims are the daily maximum and this window still has 1000 s before its reset, so one
  // more claim is refused.
  auto full = [](UserDataModel& u) { u.ads.Set("watch", UserDataModel::Ads{kNow + 1000, 3}); };
  const std::vector<RuleCase> cases = {
      {"a key the advert rules lack", nullptr, {"nope"}, "no such advert key"},
      {"a feature \"none\"", nullptr, {"shown"}, "the advert's reward is not claimable"},
      {"no feature", nullptr, {"blank"}, "the advert's reward is not claimable"},
      {"a reward the data lacks", nullptr, {"ghost"}, "no such reward"},
      {"no record", nullptr, {"watch"}, "no user record", "[]", false},
      {"a full window", full, {"watch"}, "the window is full"},
      {"a reward that cannot be granted", nullptr, {"refused"}, "the reward cannot be granted"},
      {"the first claim opens a window now",
       nullptr,
       {"watch"},
       R"({"bank": {"gold": 525}, "ads": {"watch": {"resetTime": 1086400, "count": 1}}})",
       R"([{"first": "bank_gold", "second": 25}])"},
  };
  // In the granted row, 500 gold plus 25 is 525, and the reset time is 1,000,000 + 86,400 =
  // 1,086,400, one day after kNow.
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return AdRules::ClaimReward(Model<AdsDataModel>(), Model<RewardDataModel>(), find, a[0], Epoch::Now(),
                                Rules::ApplierOf(*AdServer::instance()));
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        AdServer::instance()->Interal_ClaimReward(RequestPayload::AdClaimReward(kUser, a[0]), reply);
      },
      true);
}

// The window ends 5 seconds before its reset time; in its last second it is still limited, so no
// second lets a claim past the daily maximum.
TEST_F(AdRequestTest, TheWindowAllowsDailyMaxClaimsAndEndsFiveSecondsBeforeItsReset) {
  Save(FixtureRecord());
  const int reset = kNow + 86400;
  struct Step {
    int at;
    bool granted;
    int count, resetTime;
  };
  // A claim at reset - 5 still falls into the old window; the first one outside is at reset - 4 =
  // 1,086,396. The new window is measured from that claim and not from the old reset, so its reset
  // time is 1,172,796.
  const int next = reset - 4 + 86400;
  const Step steps[] = {
      {kNow, true, 1, reset},       {kNow + 10, true, 2, reset},
      {kNow + 20, true, 3, reset},  {kNow + 30, false, 3, reset},  // the fourth inside the window
      {reset - 5, false, 3, reset},                                // the window's last second is still limited
      {reset - 4, true, 1, next},                                  // a new window
      {next - 5, true, 2, next},                                   // the last second still counts into its window
  };
  int gold = 500;
  // The steps share one save and must stay in this order, as each starts from the count and gold
  // the step before left. Five of the seven are granted, so gold ends at 500 + 5 * 25 = 625.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at - kNow);
    now = step.at;
    const Bytes before = SaveBytes();
    Answer answer = Claim();
    EXPECT_EQ(answer.ok, step.granted);
    if (step.granted) {
      gold += 25;
    } else {
      EXPECT_EQ(SaveBytes(), before);
    }
    const UserDataModel saved = Saved();
    EXPECT_EQ(saved.ads.at("watch").count, step.count);
    EXPECT_EQ(saved.ads.at("watch").resetTime, step.resetTime);
    EXPECT_EQ(saved.bank.at("gold"), gold);
  }
}

TEST_F(AdRequestTest, AnEmptyKeyOrUserIdAsksNothingAndHearsFalseOneSecondLater) {
  Save(FixtureRecord());
  std::vector<std::string> calls;
  // A list with entries also counts as granted, so a false answer that still carries rewards would
  // fail the test.
  AdServer::ClaimReward("", kUser, [&](bool ok, const PairIntList& list) {
    calls.push_back(ok || !list.empty() ? "granted" : "no key");
  });
  AdServer::ClaimReward("watch", "", [&](bool ok, const PairIntList&) { calls.push_back(ok ? "granted" : "no user"); });
  // Three frames fall short of the one-second wait and the fourth completes it, which pins the
  // callbacks to that frame.
  Frames(3);
  EXPECT_TRUE(calls.empty());
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"no user", "no key"}));  // due together: newest first
  EXPECT_FALSE(Saved().ads.ContainsKey("watch"));
}

class OnChainRequestTest : public RequestServerTest {};

TEST_F(OnChainRequestTest, ACollectChecksInOrderAndGrantsAllOrNothingFromTheLastKeyToTheFirst) {
  auto claimed = [](const char* key) { return [=](UserDataModel& u) { u.achievements.Set(key, 0); }; };
  const std::vector<RuleCase> cases = {
      {"only keys the data lacks", nullptr, {kUser, "zz"}, "no achievement to collect"},
      {"no keys", nullptr, {kUser}, "no achievement to collect"},
      {"no user id", nullptr, {"", "a"}, "no achievement to collect"},
      {"no record", nullptr, {kUser, "a"}, "no user record", "[]", false},
      {"one key claimed before", claimed("b"), {kUser, "a", "b"}, "an achievement is claimed already"},
      {"one reward that cannot be granted", nullptr, {kUser, "a", "c"}, "an achievement's reward cannot be granted"},
      {"two keys, granted last first",
       nullptr,
       {kUser, "a", "b"},
       R"({"bank": {"pearls": 202, "gold": 505}, "achievements": {"a": 0, "b": 0}})",
       R"([{"first": "bank_pearls", "second": 2}, {"first": "bank_gold", "second": 5}])"},
      {"a repeated key counts once; unknown keys drop out",
       nullptr,
       {kUser, "a", "zz", "a"},
       R"({"bank": {"gold": 505}, "achievements": {"a": 0}})",
       R"([{"first": "bank_gold", "second": 5}])"},
  };
  // The arguments hold the user id first and the keys after it, hence begin() + 1; with the id
  // alone the key list is empty. Keys are granted from the back, so for a and b the 2 pearls of b
  // come before the 5 gold of a. A repeated a gives 5 gold, not 10.
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return OnChainRules::Collect(Model<OnChainDataModel>(), find, a[0], {a.begin() + 1, a.end()},
                                 Rules::ApplierOf(*OnChainServer::instance()));
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        OnChainServer::instance()->Interal_Collect(RequestPayload::OnChainCollect(a[0], {a.begin() + 1, a.end()}),
                                                   reply);
      },
      true);
}

class IAPRequestTest : public RequestServerTest {};

TEST_F(IAPRequestTest, AClaimChecksInOrderGrantsThePackAndCountsThePurchase) {
  const std::vector<RuleCase> cases = {
      {"a product the store packs lack", nullptr, {"nope"}, "no such store pack"},
      {"a reward the data lacks", nullptr, {"ghost"}, "no such reward"},
      {"no record", nullptr, {"pack1"}, "no user record", "[]", false},
      {"a reward that cannot be granted", nullptr, {"pack_axe"}, "the pack's reward cannot be granted"},
      {"a pack",
       nullptr,
       {"pack1"},
       R"({"bank": {"pearls": 280}, "stats": {"numIAPPurchases": 1}})",
       R"([{"first": "bank_pearls", "second": 80}])"},
  };
  // Two lookups precede the grant: the product in the store packs, then that pack's reward, which
  // is where "ghost" fails. A granted pack1 takes the pearls from 200 to 280 and counts the
  // purchase in the same patch.
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return IAPRules::ClaimPack(Model<VaultDataModel>(), Model<RewardDataModel>(), find, a[0],
                               Rules::ApplierOf(*IAPServer::instance()));
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        IAPServer::instance()->Internal_ClaimPack(RequestPayload::IAPClaimPack(kUser, a[0]), reply);
      },
      true);
}

TEST_F(IAPRequestTest, TwoPacksCountTwoPurchasesAndAPayloadWithoutAProductIsRefused) {
  Save(FixtureRecord());
  std::vector<bool> calls;
  for (int i = 0; i < 2; ++i) {
    IAPServer::ClaimPack("pack1", kUser, [&](bool ok, const PairIntList&) { calls.push_back(ok); });
    // Four frames let each callback run before the next claim. Two packs of 80 bring the pearls
    // from 200 to 360.
    Frames(4);
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
  EXPECT_EQ(Saved().stats.numIAPPurchases, 2);
  EXPECT_EQ(Saved().bank.at("pearls"), 360);
  EXPECT_EQ(app->UserData->stats.numIAPPurchases, 2);

  const Bytes before = SaveBytes();
  engine::LogCapture log;
  // Three bad endings after the user id: a well-formed document that names pack1 under "product"
  // and is still refused, three bytes that cannot even hold BSON's 4-byte length, and nothing at
  // all.
  for (const Bytes& raw : {RequestPayload::TextsThenRaw({kUser}, Json::to_bson(Json{{"product", "pack1"}})),
                           RequestPayload::TextsThenRaw({kUser}, Bytes{1, 2, 3}), RequestPayload::Texts({kUser})}) {
    Answer answer;
    IAPServer::instance()->Internal_ClaimPack(raw, answer.Keep());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.status, 410);
  }
  // Compared once after the loop, which is enough to show that none of the three refusals counted
  // a purchase or granted pearls.
  EXPECT_EQ(SaveBytes(), before);
}

}  // namespace
}  // namespace request_test
