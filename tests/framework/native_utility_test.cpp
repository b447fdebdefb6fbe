/*
 * Checks the queue behind NativeUtility, which takes calls from any thread and runs them on the
 * main thread once their delay has passed. NativeUtility::Init runs as a startup hook after the
 * scene loads and makes the NativeInstance object that runs the calls, so calls queued before Boot
 * have to wait. The tests advance frames with harness.Step and record the frame number in which a
 * call ran. A FrameMarker records its own update in the same trace, which shows the order within a
 * frame.
 */
#include "framework/native_utility.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

using Pelleron::Core::NativeInstance;
using Pelleron::Core::NativeUtility;

namespace {

// AddComponent makes a FrameMarker without arguments, so it finds its trace here. Update does not
// check for null: set this before a marker's first frame and clear it only when no more frames
// will run.
std::vector<std::string>* g_trace = nullptr;

// Made after the queue's object, so its hooks run after the queue's in each step.
class FrameMarker : public engine::SceneComponent {
 public:
  void Update() override { g_trace->push_back("update " + std::to_string(engine::Time::frameCount())); }
};

class NativeUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace = &trace;
    engine::Scenes::Register("empty", [](engine::Scene&) {});
    // Boot loads the scene and runs the hooks, so both must be registered before it.
    engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, NativeUtility::Init);
    ASSERT_TRUE(harness.Boot("empty"));
    engine::SceneObject::Create("marker")->AddComponent<FrameMarker>();
    // Lets the marker and the queue go through one frame, whose entries are then dropped, so that
    // a test begins with an empty trace.
    harness.Step();
    trace.clear();
  }
  void TearDown() override {
    // Hooks outlive harness.Restart, which the test of early calls relies on, so they have to be
    // removed by hand.
    engine::Engine::ClearStartupHooks();
    g_trace = nullptr;
  }
  // The frame number is read when the call runs, not when Note is called, so the trace tells the
  // frame of execution.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { trace.push_back(what + " " + std::to_string(engine::Time::frameCount())); };
  }
  // Counted from the current frame: before a Step, Frame(1) names the frame that Step will run;
  // after Step(5), Frame(-4) names the first of the five.
  std::string Frame(int64_t offset = 0) const { return std::to_string(engine::Time::frameCount() + offset); }

  engine::testing::Harness harness;
  std::vector<std::string> trace;
};

TEST_F(NativeUtilityTest, TheQueueLivesOnAPersistentObject) {
  engine::SceneObject* object = harness.Find("NativeInstance");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetComponent<NativeInstance>(), NativeUtility::Instance());
  EXPECT_TRUE(object->scene()->isPersistent());
  // Calls may still be waiting when a scene changes, so the queue's object must outlive the scene
  // it was made in.
  engine::SceneManager::LoadScene("empty");
  harness.Step();
  EXPECT_NE(NativeUtility::Instance(), nullptr);
}

TEST_F(NativeUtilityTest, EqualDelaysRunInQueueOrderAfterTheUpdatesOfTheNextFrame) {
  // ExecuteInNextUpdate and a delay of 0 rank as equal, so mixing them shows that only the
  // queueing order counts.
  NativeUtility::ExecuteInNextUpdate(Note("first"));
  NativeUtility::ExecuteInUpdate(0.0f, Note("second"));
  NativeUtility::ExecuteInNextUpdate(Note("third"));
  const std::string frame = Frame(1);
  harness.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"update " + frame, "first " + frame, "second " + frame, "third " + frame}));
  trace.clear();
  harness.Step(3);
  EXPECT_EQ(trace.size(), 3u);  // updates only: each call ran once
}

TEST_F(NativeUtilityTest, DelaysCountScaledFrameTime) {
  harness.SetFrameTime(0.025f);
  NativeUtility::ExecuteInUpdate(Note("default"));  // 0.05 s: two frames, reaching exactly 0
  // After two frames of 0.025 s, 0.01 s of the 0.06 s is left, so this call needs a third frame.
  NativeUtility::ExecuteInUpdate(0.06f, Note("later"));
  const std::string second = Frame(2), third = Frame(3);
  harness.Step(3);
  std::erase_if(trace, [](const std::string& line) { return line.starts_with("update"); });
  EXPECT_EQ(trace, (std::vector<std::string>{"default " + second, "later " + third}));

  trace.clear();
  // At time scale 0 a frame takes nothing off a delay: the 0.01 s call waits through all five
  // frames, while the call without a delay runs in the first.
  engine::Time::SetTimeScale(0);
  NativeUtility::ExecuteInUpdate(0.01f, Note("waits"));
  NativeUtility::ExecuteInNextUpdate(Note("now"));
  harness.Step(5);
  std::erase_if(trace, [](const std::string& line) { return line.starts_with("update"); });
  EXPECT_EQ(trace, (std::vector<std::string>{"now " + Frame(-4)}));
  engine::Time::SetTimeScale(1);
  // One frame at normal scale is 0.025 s, more than the 0.01 s still to wait.
  harness.Step();
  EXPECT_EQ(trace.back(), "waits " + Frame());
}

TEST_F(NativeUtilityTest, NothingRunsWhileTheApplicationIsPausedOrTheQueueDisabled) {
  NativeUtility::ExecuteInNextUpdate(Note("before pause"));
  engine::Engine::SetApplicationPaused(true);
  NativeUtility::ExecuteInNextUpdate(Note("while paused"));
  harness.Step(3);
  EXPECT_EQ(trace.size(), 3u);  // updates only
  // During the pause the calls are not even taken over from the queue into the staged ones. They
  // keep their order and both run in the first frame afterwards.
  EXPECT_EQ(NativeUtility::Instance()->StagedCount(), 0u);
  engine::Engine::SetApplicationPaused(false);
  trace.clear();
  harness.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"update " + Frame(), "before pause " + Frame(), "while paused " + Frame()}));

  trace.clear();
  NativeUtility::Instance()->SetEnabled(false);
  NativeUtility::ExecuteInNextUpdate(Note("while disabled"));
  // Frames pass with the queue disabled. The call carries the number of the frame after
  // SetEnabled(true), which proves that it did not run in these two.
  harness.Step(2);
  NativeUtility::Instance()->SetEnabled(true);
  harness.Step();
  EXPECT_EQ(trace.back(), "while disabled " + Frame());
}

TEST_F(NativeUtilityTest, AFailingCallIsLoggedOnceAndTheOthersStillRun) {
  int failures = 0;
  NativeUtility::ExecuteInNextUpdate([&] {
    ++failures;
    throw std::runtime_error("sdk reply broken");
  });
  NativeUtility::ExecuteInNextUpdate(Note("behind it"));
  // The failure count of 1 after three frames shows that the call is not retried. The call behind
  // it runs in the first of them, Frame(-2), the same frame as the failure.
  harness.Step(3);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Exception), 1u);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Exception, "sdk reply broken"));
  EXPECT_NE(std::find(trace.begin(), trace.end(), "behind it " + Frame(-2)), trace.end());
}

TEST_F(NativeUtilityTest, CallsQueuedBeforeTheQueueExistsWaitForIt) {
  // Ends the launch made by SetUp, including its marker, so the trace below holds nothing but the
  // early call.
  harness.Restart();
  NativeUtility::ExecuteInNextUpdate(Note("early"));
  ASSERT_TRUE(harness.Boot("empty"));
  harness.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"early " + Frame()}));
}

// Several threads queue at once while the main thread runs frames: every call runs once, on the
// main thread, and each thread's calls (equal delays) in the order it queued them.
TEST(NativeUtilityThreads, CallsFromManyThreadsRunOnceOnTheMainThreadInQueueOrder) {
  // Sets itself up without the fixture, so the hooks are also cleared by hand at the end.
  engine::testing::Harness harness;
  engine::Scenes::Register("empty", [](engine::Scene&) {});
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, NativeUtility::Init);
  ASSERT_TRUE(harness.Boot("empty"));
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int kThreads = 8, kCalls = 500;
  // Needs no lock as long as calls run on the main thread, which the offMain count checks.
  std::vector<std::vector<int>> ran(kThreads);  // written on the main thread only
  std::atomic<int> offMain{0};
  std::atomic<int> ready{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Threads spin here until all eight are running, so that they queue at the same time instead
      // of one after another.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kCalls; ++i) {
        // t and i are copied because the call runs after the loop has moved on. The rest is held
        // by reference and must live until the last Step has run the remaining calls.
        NativeUtility::ExecuteInNextUpdate([&, t, i] {
          if (std::this_thread::get_id() != mainThread) offMain.fetch_add(1);
          ran[t].push_back(i);
        });
        // Ten pauses per thread, one for every 50 calls, spread the queueing over several frames.
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      finished.fetch_add(1);
    });
  }
  // Frames run while the threads queue, so staging meets queueing.
  int frames = 0;
  while (finished.load() < kThreads) {
    harness.Step();
    ++frames;
  }
  for (auto& thread : threads) thread.join();
  // A thread may queue its last calls after the loop's final frame has taken its share, so one
  // more frame runs them once all threads are joined.
  harness.Step();
  EXPECT_GT(frames, 1);

  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> expected(kCalls);
    for (int i = 0; i < kCalls; ++i) expected[i] = i;
    // Comparing with 0 to 499 finds a lost, repeated or misplaced call at once. The order between
    // different threads is left open.
    EXPECT_EQ(ran[t], expected) << "thread " << t;
  }
  engine::Engine::ClearStartupHooks();
}

TEST(NativeUtilityThreads, ADelayZeroCallFromAnotherThreadRunsInTheNextFramesLateUpdate) {
  engine::testing::Harness harness;
  engine::Scenes::Register("empty", [](engine::Scene&) {});
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, NativeUtility::Init);
  ASSERT_TRUE(harness.Boot("empty"));
  std::vector<std::string> trace;
  g_trace = &trace;
  engine::SceneObject::Create("marker")->AddComponent<FrameMarker>();
  harness.Step();
  trace.clear();
  // Joined before the Step, so the call is certain to be queued when the next frame begins.
  std::thread([&] {
    NativeUtility::ExecuteInNextUpdate([&] { trace.push_back("call " + std::to_string(engine::Time::frameCount())); });
  }).join();
  const std::string frame = std::to_string(engine::Time::frameCount() + 1);
  harness.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"update " + frame, "call " + frame}));
  // The trace is a local of this test, so the global must not keep pointing to it.
  g_trace = nullptr;
  engine::Engine::ClearStartupHooks();
}

}  // namespace
