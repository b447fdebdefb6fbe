/*
 * Pins down the time, scaling, chance and interval helpers by feeding them inputs the tests
 * control. Clock, random source and interval hooks are process-wide state reached through static
 * calls, so a test that replaces one has to put it back. The fixture does that on teardown, and
 * the tests without it reset the random source on their last line. Tests move time by changing the
 * fixture's field and steer rolls by scripting the draws, which lets them check exact boundaries.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/intervalator.h"
#include "data/game_database.h"
#include "data/user_data_model.h"
#include "platform/testing/harness.h"
#include "utility/calculator.h"
#include "utility/epoch.h"
#include "utility/ordered_dictionary.h"
#include "utility/rng.h"

using namespace Pelleron;

namespace {

// Answers the draws it is given, in order.
class ScriptedSource : public RandomSource {
 public:
  explicit ScriptedSource(std::vector<int> ints) : m_ints(std::move(ints)) {}
  // Keeps the bounds of the latest call so a test can check which interval was asked for. The
  // scripted value is returned as it is, even outside those bounds, and at() throws
  // std::out_of_range once the script is used up.
  int Range(int min, int maxExclusive) override {
    lastMin = min;
    lastMax = maxExclusive;
    return m_ints.at(m_next++);
  }
  // Float draws answer the lower bound and use up no scripted value.
  float Range(float min, float) override { return min; }
  int lastMin = 0, lastMax = 0;

 private:
  std::vector<int> m_ints;
  size_t m_next = 0;
};

// A label that records what it was told.
struct Label {
  std::string key;
  std::vector<Core::FormatArg> args;
  void SetKey(const std::string& k, std::vector<Core::FormatArg> a) {
    key = k;
    args = std::move(a);
  }
};

struct ClockFixture : ::testing::Test {
  // The lambda reads the field at every call, so adding to now moves the time for all helpers at
  // once. It captures the fixture, so TearDown must remove it before the fixture is destroyed.
  void SetUp() override { Epoch::SetClock([this] { return now; }); }
  void TearDown() override {
    Epoch::SetClock(nullptr);
    Rng::SetSource(nullptr);
    Intervalator::HasPurchasedIAP = nullptr;
    Intervalator::GeneralSetting = nullptr;
  }
  int64_t now = 1700000000;
};

}  // namespace

TEST(TimeUtil, DurationKeysAndArguments) {
  // The two largest units that fit pick the suffix, and smaller remainders are dropped: 90061 is 1
  // day, 1 hour, 1 minute and 1 second, and gives _DH with {1, 1}. 3599 stays just below an hour
  // and gives _MS with {59, 59}.
  struct Case {
    int duration;
    const char* suffix;
    std::vector<int> args;
  } cases[] = {{86400, "_DH", {1, 0}},      {90061, "_DH", {1, 1}}, {3600, "_HM", {1, 0}}, {7320, "_HM", {2, 2}},
               {60, "_MS", {1, 0}},         {3599, "_MS", {59, 59}}, {59, "_S", {59}},     {0, "_S", {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    auto text = TimeUtil::TimeText(c.duration);
    EXPECT_EQ(text.key, std::string("STR_UI_TIMETEXT") + c.suffix);
    EXPECT_EQ(text.args, c.args);
    EXPECT_EQ(TimeUtil::TimeRemainingText(c.duration).key, std::string("STR_UI_TIMEREMAININGTEXT") + c.suffix);
  }
  Label label;
  TimeUtil::TimeString(label, 86400);
  EXPECT_EQ(label.key, "STR_UI_TIMETEXT_DH");
  EXPECT_EQ(label.args, (std::vector<Core::FormatArg>{1, 0}));
  TimeUtil::TimeRemainingString(label, 59);
  EXPECT_EQ(label.key, "STR_UI_TIMEREMAININGTEXT_S");
  EXPECT_EQ(label.args, (std::vector<Core::FormatArg>{59}));
}

TEST_F(ClockFixture, ClocksFollowTheReplacedClock) {
  EXPECT_EQ(Epoch::Now(), 1700000000);
  EXPECT_EQ(TimeUtil::Now(), 1700000000);
  EXPECT_EQ(Epoch::SecondsElapsed(1700000100), 100);
  EXPECT_EQ(TimeUtil::SecondsElapsed(1699999900), 100);
  EXPECT_EQ(TimeUtil::SecondsRemaining(1700000100), 100);
  EXPECT_EQ(TimeUtil::SecondsRemaining(1699999990), -10);
  // With two arguments TimeUtil takes the later time first, 10 - 4 = 6, and the remaining time is
  // the same difference negated.
  EXPECT_EQ(TimeUtil::SecondsElapsed(10, 4), 6);
  EXPECT_EQ(TimeUtil::SecondsRemaining(10, 4), -6);
  // Epoch takes the two times the other way round: start first, then end, so (4, 10) is 6.
  EXPECT_EQ(Epoch::SecondsElapsed(4, 10), 6);
  now += 5;
  EXPECT_EQ(Epoch::Now(), 1700000005);
  // A null clock brings back the system's own time, which is already past the fixed start value.
  Epoch::SetClock(nullptr);
  EXPECT_GT(Epoch::Now(), 1700000000);
}

TEST(Calculator, BasicScaler) {
  EXPECT_EQ(Calculator::BasicScaler(1, 0, 0, 1), 0);
  EXPECT_EQ(Calculator::BasicScaler(10, 5, 1, 1), 80);
  // x = 0.5 exactly rounds away from zero: 10 * 1.
  EXPECT_EQ(Calculator::BasicScaler(0, 5, 0, 1), 10);
  // Rounding away from zero applies below zero too: x = -0.5 becomes -1, which gives -10. Rounding
  // half up would give 0.
  EXPECT_EQ(Calculator::BasicScaler(0, -5, 0, 1), -10);
  // x = 1.5 becomes 2, and 10 * 2 = 20.
  EXPECT_EQ(Calculator::BasicScaler(0, 15, 0, 1), 20);
  // No score a whole number can hold: a factor of 0, or a curve past 32 bits.
  EXPECT_EQ(Calculator::BasicScaler(10, 40, 3, 0), 0);
  EXPECT_EQ(Calculator::BasicScaler(10, 40, -1, 0), 0);
  EXPECT_EQ(Calculator::BasicScaler(10, 40, 99, 1), 0);
  EXPECT_EQ(Calculator::LevelUpA(3, 4), 12);
  // The second term is integer division: 9 / 2 is 4, so the result is 16.
  EXPECT_EQ(Calculator::LevelUpB(3, 4), 12 + 3 * 3 / 2);
  EXPECT_EQ(Calculator::LevelUpB(3, 0), 0);
  // The float form gives 37.5 for the same input, and the whole-number form cuts the fraction off.
  EXPECT_EQ(Calculator::LogLevelUp(5, 10, 2.0f, 1.5f), 37);
  EXPECT_EQ(Calculator::LogLevelUp(5, 0, 2.0f, 1.5f), 0);
  EXPECT_FLOAT_EQ(Calculator::LogLevelUpF(5, 10, 2, 1.5f), 37.5f);
}

TEST_F(ClockFixture, ChanceEdges) {
  // One value for each draw below, in the order of the calls. Adding or moving a call shifts every
  // later roll.
  auto source = std::make_shared<ScriptedSource>(std::vector<int>{0, 1, 99, 99, 42, 100});
  Rng::SetSource(source);
  // A chance passes when the roll is not above it, so even a chance of 0 succeeds on a roll of 0.
  EXPECT_TRUE(Rng::Chance(0));    // roll 0
  EXPECT_FALSE(Rng::Chance(0));   // roll 1
  EXPECT_TRUE(Rng::Chance(99));   // roll 99: always
  EXPECT_FALSE(Rng::Chance(98));  // roll 99
  EXPECT_EQ(Rng::Roll(), 42);
  EXPECT_EQ(source->lastMin, 0);
  EXPECT_EQ(source->lastMax, 100);
  // The last scripted value, 100, is above 99, so a chance of 99 can fail here although it can't
  // with Rng::Chance.
  EXPECT_FALSE(Calculator::Chance(99));  // Calculator draws 0..100
  EXPECT_EQ(source->lastMax, 101);
}

TEST(Rng, ASeedRepeatsAndRangesHoldTheirBounds) {
  Rng::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Rng::Roll());
  Rng::Seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Rng::Roll(), first[static_cast<size_t>(i)]);
  std::map<int, int> seen;
  for (int i = 0; i < 2000; ++i) {
    int r = Rng::Roll();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 99);
    ++seen[r];
  }
  // 2000 rolls over 100 values average 20 for each, so a value that never turns up points to a
  // wrong range, not to bad luck.
  EXPECT_EQ(seen.size(), 100u);
  for (int i = 0; i < 1000; ++i) {
    float f = Rng::Range(0.0f, 99.99f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 99.99f);
  }
  // Equal bounds leave nothing to draw from, and the answer is the bound itself.
  EXPECT_EQ(Rng::Range(3, 3), 3);
  Rng::SetSource(nullptr);
}

TEST(EnumerableHelper, PicksEveryPositionOfASequenceOrDictionary) {
  Rng::Seed(11);
  std::vector<std::string> items{"a", "b", "c"};
  std::map<std::string, int> counts;
  for (int i = 0; i < 300; ++i) ++counts[EnumerableHelper::Random(items)];
  EXPECT_EQ(counts.size(), 3u);
  // An even pick gives about 100 each out of 300, so a floor of 60 leaves room for chance but
  // catches a skipped or favoured position.
  for (const auto& [item, n] : counts) EXPECT_GT(n, 60) << item;

  OrderedDictionary<int> dict{{"x", 1}, {"y", 2}};
  std::map<std::string, int> entries;
  for (int i = 0; i < 100; ++i) ++entries[EnumerableHelper::Random(dict).first];
  EXPECT_EQ(entries.size(), 2u);
  Rng::SetSource(nullptr);
}

TEST_F(ClockFixture, IntervalGate) {
  engine::testing::Harness harness;
  Intervalator::GeneralSetting = [](const std::string& name) { return name == "resultsInterval" ? 300 : 0; };
  EXPECT_TRUE(Intervalator::WouldLike("resultsInterval"));
  Intervalator::Set("resultsInterval");
  EXPECT_FALSE(Intervalator::WouldLike("resultsInterval"));
  // The wait must be exceeded, not just reached: at 300 seconds the gate is still closed, and at
  // 301 it opens.
  now += 300;
  EXPECT_FALSE(Intervalator::WouldLike("resultsInterval"));
  now += 1;
  EXPECT_TRUE(Intervalator::WouldLike("resultsInterval"));
  // A buyer is never asked.
  Intervalator::HasPurchasedIAP = [] { return true; };
  // The wait is already over, as the check before the hook shows, so this refusal comes from the
  // purchase alone.
  EXPECT_FALSE(Intervalator::WouldLike("resultsInterval"));
  EXPECT_FALSE(Intervalator::Must("resultsInterval", 0));
}

// Without replacements the gate asks the application: its general data and its record.
TEST_F(ClockFixture, IntervalGateAsksTheApplication) {
  engine::testing::Harness harness;
  auto db = std::make_shared<GameDatabase>();
  ASSERT_TRUE(db->Load("GeneralDataModel",
                       R"({"settings": {"minNumPurchases": {"value": 1}, "resultsInterval": {"value": 300}}})"));
  App* app = App::Instance();
  ASSERT_NE(app, nullptr);
  app->GameDB = db;
  app->UserData = std::make_shared<UserDataModel>();

  EXPECT_TRUE(Intervalator::WouldLike("resultsInterval"));
  Intervalator::Set("resultsInterval");
  now += 300;
  EXPECT_FALSE(Intervalator::WouldLike("resultsInterval"));
  now += 1;
  EXPECT_TRUE(Intervalator::WouldLike("resultsInterval"));
  // Reaches the minNumPurchases of 1 set in the data above. The interval has already run out, so
  // nothing else can close the gate.
  app->UserData->stats.numIAPPurchases = 1;  // a buyer is never asked
  EXPECT_FALSE(Intervalator::WouldLike("resultsInterval"));

  // A setting the data lacks is an error line, and no wait.
  app->UserData->stats.numIAPPurchases = 0;
  EXPECT_TRUE(Intervalator::WouldLike("missingInterval"));
  Intervalator::Set("missingInterval");
  // One second is past a wait of 0, just as 301 is past 300.
  now += 1;
  EXPECT_TRUE(Intervalator::WouldLike("missingInterval"));
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "missingInterval"));
}
