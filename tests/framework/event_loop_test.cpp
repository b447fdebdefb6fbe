/*
 * Runs an EventLoop by hand and checks the order in which posted calls and module hooks happen.
 * Posted calls and modules append to a vector or bump a counter, which is compared after direct
 * calls to OnUpdate, OnLateUpdate and OnQuit. Frame time is passed in as an argument, so delays
 * are exact and need no real clock. Posted calls run in OnLateUpdate, and running one also starts
 * the loop, which changes when AddModule wakes a module.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/event_loop.h"

using Pelleron::Core::EventLoop;
using Pelleron::Core::Module;

namespace {

struct TraceModule : Module {
  TraceModule(std::vector<std::string>* t, std::string n) : trace(t), name(std::move(n)) {}
  void OnAwake() override { trace->push_back(name + ".awake"); }
  void OnStart() override { trace->push_back(name + ".start"); }
  void OnUpdate(float) override { trace->push_back(name + ".update"); }
  void OnLateUpdate(float) override { trace->push_back(name + ".late"); }
  void OnDestroy() override { trace->push_back(name + ".destroy"); }
  // Borrowed from the test; modules share one vector so that their order relative to each other
  // shows.
  std::vector<std::string>* trace;
  std::string name;
};

}  // namespace

TEST(EventLoop, DelayedCallsOfEqualDelayRunNewestFirstAfterTheUndelayedOnes) {
  EventLoop loop;
  std::vector<int> order;
  loop.Post([&] { order.push_back(1); }, 1.0f);
  loop.Post([&] { order.push_back(2); }, 1.0f);
  loop.Post([&] { order.push_back(3); });
  loop.OnLateUpdate(0.5f);
  EXPECT_EQ(order, std::vector<int>{3});
  // 0.5 + 0.5 reaches the delay of 1.0 exactly, so both calls fall due in this update.
  loop.OnLateUpdate(0.5f);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

TEST(EventLoop, UndelayedPostInsideADrainRunsInTheSameDrainDelayZeroOneLateUpdateLater) {
  EventLoop loop;
  std::vector<std::string> order;
  loop.Post([&] {
    order.push_back("outer");
    loop.Post([&] { order.push_back("same drain"); });
    // An explicit delay of 0 is not the same as leaving the delay out: it waits for the next late
    // update.
    loop.Post([&] { order.push_back("next late update"); }, 0.0f);
  });
  loop.OnLateUpdate(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "same drain"}));
  loop.OnLateUpdate(0.016f);
  EXPECT_EQ(order.back(), "next late update");
}

TEST(EventLoop, AtTimeScaleZeroOnlyUndelayedAndZeroDelayCallsRun) {
  EventLoop loop;
  int delayed = 0, zero = 0, now = 0;
  loop.Post([&] { ++delayed; }, 0.1f);
  loop.Post([&] { ++zero; }, 0.0f);
  loop.Post([&] { ++now; });
  // A frame time of 0 takes nothing off the 0.1 delay, so that call is still pending after 100
  // updates.
  for (int i = 0; i < 100; ++i) loop.OnLateUpdate(0.0f);
  EXPECT_EQ(delayed, 0);
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(now, 1);
  EXPECT_EQ(loop.PendingDelayedCount(), 1u);
}

TEST(EventLoop, ModulesWakeAtOnceBeforeTheLoopStartsAndAtTheNextUpdateAfter) {
  std::vector<std::string> trace;
  EventLoop loop;
  TraceModule a(&trace, "a"), b(&trace, "b"), c(&trace, "c");
  loop.AddModule(&a);
  loop.AddModule(&b);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.awake", "a.start", "b.awake", "b.start"}));
  EXPECT_FALSE(loop.IsStarted());
  loop.Post([] {});
  loop.OnLateUpdate(0.016f);  // the first posted call starts the loop
  EXPECT_TRUE(loop.IsStarted());
  trace.clear();
  // With the loop running, AddModule only holds the module; its hooks wait for OnUpdate.
  loop.AddModule(&c);
  EXPECT_TRUE(trace.empty());
  loop.OnUpdate(0.016f);
  // Woken and started first, then updated with the others, the newest first.
  EXPECT_EQ(trace, (std::vector<std::string>{"c.awake", "c.start", "c.update", "b.update", "a.update"}));
  trace.clear();
  loop.OnQuit();
  EXPECT_EQ(trace, (std::vector<std::string>{"c.destroy", "b.destroy", "a.destroy"}));
}

TEST(EventLoop, AFailingCallIsNotRunAgainAndTheRestRunAtTheNextLateUpdate) {
  EventLoop loop;
  int fails = 0, after = 0;
  loop.Post([&] {
    ++fails;
    throw std::runtime_error("bad call");
  });
  loop.Post([&] { ++after; });
  // The exception leaves OnLateUpdate and ends the drain, so the second call stays queued.
  EXPECT_THROW(loop.OnLateUpdate(0.016f), std::runtime_error);
  EXPECT_EQ(after, 0);
  loop.OnLateUpdate(0.016f);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(after, 1);
}
