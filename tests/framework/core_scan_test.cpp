/*
 * Covers how the core finds modules through the type scan at boot and how modules are created
 * later by direct calls. A test fills TypeScan, installs the startup hooks and then boots a scene,
 * in that order, after which Core::instance can be used. Numbered modules report into g_events
 * when woken, adding how many modules had started by then, which makes the order of creation and
 * waking visible.
 */
#include <gtest/gtest.h>

#include "framework/core.h"
#include "framework/reflection.h"
#include "platform/testing/harness.h"

namespace scan_fixture {

// Global because the scan creates the modules itself, leaving a test no chance to hand them a
// vector; SetUp empties it.
std::vector<std::string> g_events;

template <int N>
struct Numbered : Pelleron::Core::Module {
  void OnAwake() override {
    // Every module created before this one is already awake and started.
    g_events.push_back("awake " + std::to_string(N) + " seen " +
                       std::to_string(Pelleron::Core::Core::instance ? CountStarted() : -1));
    awake = true;
  }
  void OnStart() override { started = true; }
  // Declared here and defined after the aliases, since its body names First to Third, which are
  // instances of this very template.
  static int CountStarted();
  bool awake = false;
  bool started = false;
};

using First = Numbered<1>;
using Second = Numbered<2>;
using Late = Numbered<3>;
using Third = Numbered<4>;

template <int N>
int Numbered<N>::CountStarted() {
  auto* core = Pelleron::Core::Core::instance;
  int n = 0;
  // A module that was never created gives null and counts as not started.
  if (auto* m = core->GetModule<First>(); m && m->started) ++n;
  if (auto* m = core->GetModule<Second>(); m && m->started) ++n;
  if (auto* m = core->GetModule<Late>(); m && m->started) ++n;
  if (auto* m = core->GetModule<Third>(); m && m->started) ++n;
  return n;
}

struct NotAModule {};
struct HandlerWithoutApply {};

}  // namespace scan_fixture

using namespace Pelleron::Core;
using namespace scan_fixture;

class CoreScanTest : public ::testing::Test {
 protected:
  // The scan list and the startup hooks are shared by the whole process, so leftovers from an
  // earlier test would otherwise take part in this boot.
  void SetUp() override {
    g_events.clear();
    TypeScan::Clear();
    engine::Engine::ClearStartupHooks();
    engine::Scenes::Register("empty", [](engine::Scene&) {});
  }
  engine::testing::Harness harness;
};

TEST_F(CoreScanTest, AutoStartModulesAreCreatedBySortValueThenScanOrderEachWokenBeforeTheNext) {
  TypeScan::AddFrameworkTypes();
  TypeScan::Add(ScanType::Of<Late>().AutoStart(100));
  TypeScan::Add(ScanType::Of<First>().AutoStart());
  TypeScan::Add(ScanType::Of<NotAModule>());
  TypeScan::Add(ScanType::Of<Second>().AutoStart(0));
  TypeScan::Add(ScanType::Of<Third>());  // a module without the mark
  Core::InstallStartupHooks();
  ASSERT_TRUE(harness.Boot("empty"));
  // Late was added first, but its sort value of 100 puts it last. First, with no value given, and
  // Second, with 0, keep the order they were added in. The seen counts 0, 1, 2 show that each
  // module had started before the next one woke.
  EXPECT_EQ(g_events, (std::vector<std::string>{"awake 1 seen 0", "awake 2 seen 1", "awake 3 seen 2"}));
  EXPECT_EQ(Core::instance->GetModule<Third>(), nullptr);
  ASSERT_NE(harness.Find("[Core]"), nullptr);
  EXPECT_TRUE(harness.Find("[Core]")->scene()->isPersistent());
}

TEST_F(CoreScanTest, NoAutoStartClassMeansNoModule) {
  TypeScan::AddFrameworkTypes();
  TypeScan::Add(ScanType::Of<Third>());
  Core::InstallStartupHooks();
  harness.Boot("empty");
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(Core::instance->GetModule<Third>(), nullptr);
}

TEST_F(CoreScanTest, HandlerWithoutApplyLogsAndTheScanGoesOn) {
  // The handler without Apply is added ahead of the framework types, so First can only appear if
  // the scan carries on past it.
  TypeScan::Add(ScanType::Of<HandlerWithoutApply>().Reflection({TypeNameOf<Module>()}));
  TypeScan::AddFrameworkTypes();
  TypeScan::Add(ScanType::Of<First>().AutoStart());
  Core::InstallStartupHooks();
  harness.Boot("empty");
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error,
                                     "[ReflectionHandler] Could not find Apply method in scan_fixture.HandlerWithoutApply"));
  EXPECT_NE(Core::instance->GetModule<First>(), nullptr);
}

TEST_F(CoreScanTest, CreateModuleReturnsTheRegisteredOneWhateverTheLoopAndRefusesNonModules) {
  TypeScan::AddFrameworkTypes();
  Core::InstallStartupHooks();
  harness.Boot("empty");
  Core* core = Core::instance;
  First* made = core->CreateModule<First>();
  ASSERT_NE(made, nullptr);
  EventLoop other;
  TypeScan::Add(ScanType::Of<First>());
  // The existing module is returned and keeps the core loop; the loop passed here has no effect on
  // it.
  EXPECT_EQ(core->CreateModule(*TypeScan::Find(TypeNameOf<First>()), &other), made);
  EXPECT_EQ(made->eventLoop, core->GetCoreLoop());
  TypeScan::Add(ScanType::Of<NotAModule>());
  EXPECT_EQ(core->CreateModule(*TypeScan::Find(TypeNameOf<NotAModule>())), nullptr);
  EXPECT_EQ(core->GetModule(TypeNameOf<NotAModule>()), nullptr);
  EXPECT_EQ(core->GetModule<Second>(), nullptr);
}

TEST_F(CoreScanTest, ModuleCreatedAtRunTimeWakesAtTheNextFrameAndTheLoopRunsWithTheEngine) {
  TypeScan::AddFrameworkTypes();
  Core::InstallStartupHooks();
  harness.Boot("empty");
  Core* core = Core::instance;
  int ran = 0;
  core->GetCoreLoop()->Post([&] { ++ran; }, 1.0f);
  harness.Step();  // the core's first update; posting nothing yet started the loop
  First* made = core->CreateModule<First>();
  EXPECT_TRUE(made->awake);  // loop not started yet: woken at once
  // An undelayed post lets the next step start the loop; from then on a new module has to wait for
  // a frame before it wakes.
  core->GetCoreLoop()->Post([] {});
  harness.Step();
  Second* late = core->CreateModule<Second>();
  EXPECT_FALSE(late->awake);
  harness.Step();
  EXPECT_TRUE(late->awake);
  harness.RunFor(1.0f);
  EXPECT_EQ(ran, 1);
}
