/*
 * Drives a controller through engine frames and compares what its views and modules do with an
 * expected list of lines. Views and modules append to one shared trace, so the order across both
 * can be read from a single vector, which is cleared where earlier lines would get in the way.
 * Startup takes the views one by one and only then switches to the main view. Modules get Load and
 * OnAwake inside LoadModule, and their per-frame calls come ahead of those of the views.
 */
#include "framework/controller.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "view_fixture.h"

namespace ViewTests {
using Pelleron::Core::BaseModule;
using Pelleron::Core::ModuleState;

class TracedModule : public BaseModule<ModuleState> {
 public:
  // The trace is borrowed, so the vector must outlive the module.
  TracedModule(std::vector<std::string>* trace, std::string name) : m_trace(trace), m_name(std::move(name)) {}
  void Load(const std::vector<std::any>& args) override {
    m_trace->push_back(m_name + ".Load " + std::to_string(args.size()));
  }
  void OnAwake() override { m_trace->push_back(m_name + ".OnAwake"); }
  void OnUpdate(float) override { m_trace->push_back(m_name + ".OnUpdate"); }
  void OnLateUpdate(float) override { m_trace->push_back(m_name + ".OnLateUpdate"); }
  void OnComponentDestroy() override { m_trace->push_back(m_name + ".OnComponentDestroy"); }
  // Records the frame number before waiting, so a test can tell whether two modules' routines
  // overlap or follow each other.
  engine::Routine PostLoad() override {
    m_trace->push_back(m_name + ".PostLoad begin " + std::to_string(engine::Time::frameCount()));
    co_await engine::EndOfFrame{};
    m_trace->push_back(m_name + ".PostLoad end");
  }

 private:
  std::vector<std::string>* m_trace;
  std::string m_name;
};
// Modules are registered by class, so two that are loaded together need classes of their own; a
// second FirstModule would be refused.
class FirstModule : public TracedModule {
 public:
  using TracedModule::TracedModule;
};
class SecondModule : public TracedModule {
 public:
  using TracedModule::TracedModule;
};

using Lines = std::vector<std::string>;

class ControllerTest : public ::testing::Test, public SceneFixture {
 protected:
  // Removes lines that contain Update, which covers OnUpdate and OnLateUpdate. A view or module
  // with that word in its name would lose its other lines too.
  void DropFrameCalls() {
    std::erase_if(trace, [](const std::string& line) { return line.find("Update") != std::string::npos; });
  }
};

TEST_F(ControllerTest, StartRoutineSetsUpViewsAndSwitchesToTheMainView) {
  TracedView* menu = View("menu", nullptr, /*main*/ true);
  engine::SceneObject* panels = engine::SceneObject::Create("panels", root);
  TracedView* shop = View("shop", panels, false, /*showOnLoad*/ false, /*active*/ false);
  TracedView* hud = View("hud", panels, false, /*showOnLoad*/ true);

  harness.Step();  // the controller's start: steps up to the first view's start routine, whose
                   // end-of-frame wait ends this frame
  DropFrameCalls();
  // Show and Hide run over the three views before the first OnAwake, and the awakes finish before
  // any OnStart. The wait in hud's routine ends with the frame, after which shop's routine begins
  // and stops at its own wait.
  EXPECT_EQ(trace, (Lines{"hud.Show", "shop.Show", "menu.Show", "hud.Hide", "shop.Hide", "menu.Hide",
                          "hud.OnAwake", "shop.OnAwake", "menu.OnAwake", "hud.OnStart begin", "hud.OnStart end",
                          "shop.OnStart begin"}));
  EXPECT_EQ(controller->Views(), (std::vector<Pelleron::Core::UIView*>{hud, shop, menu}));
  for (auto* view : controller->Views()) {
    EXPECT_EQ(view->BaseController(), controller);
    EXPECT_TRUE(view->HasInit());
  }

  trace.clear();
  Start();
  DropFrameCalls();
  // One view's start after the other; then the switch, which only enters the already open view.
  EXPECT_EQ(trace, (Lines{"shop.OnStart end", "menu.OnStart begin", "menu.OnStart end", "menu.OnEnter"}));
  // hud is open as well, but only the main view entered the stack.
  EXPECT_EQ(controller->StackSize(), 1u);
  EXPECT_EQ(controller->TopView(), menu);
  EXPECT_TRUE(menu->IsOpen() && menu->IsShown() && menu->gameObject()->activeSelf());
  EXPECT_TRUE(hud->IsOpen() && hud->IsShown());
  EXPECT_FALSE(shop->IsOpen() || shop->IsShown() || shop->gameObject()->activeSelf());
}

TEST_F(ControllerTest, HasStartFinishedWaitsForTheEndOfTheFrameAfterTheSwitch) {
  View("menu", nullptr, true);
  // The one view's start routine ends at this frame's end; the switch follows at once.
  harness.Step();
  EXPECT_EQ(controller->StackSize(), 1u);
  EXPECT_FALSE(controller->HasStartFinished());
  // The switch has already happened, yet the finished flag needs one more frame.
  harness.Step();
  EXPECT_TRUE(controller->HasStartFinished());
}

TEST_F(ControllerTest, TwoMainViewsInOneParentSwitchToTheLaterOne) {
  View("first", nullptr, true);
  TracedView* second = View("second", nullptr, true);
  Start();
  EXPECT_EQ(controller->TopView(), second);
  EXPECT_EQ(controller->StackSize(), 1u);
}

TEST_F(ControllerTest, NoMainViewLeavesTheStackEmpty) {
  View("a");
  View("b", nullptr, false, true);
  Start();
  EXPECT_TRUE(controller->HasStartFinished());
  EXPECT_EQ(controller->StackSize(), 0u);
}

TEST_F(ControllerTest, ModulesUpdateInLoadOrderThenOnlyOpenViews) {
  TracedView* open = View("open", nullptr, false, true);
  TracedView* closed = View("closed");
  Start();
  // SecondModule goes in first, so the expected lines follow load order and not class name.
  controller->LoadModule(std::make_unique<SecondModule>(&trace, "second"), {1, std::string("x")});
  controller->LoadModule(std::make_unique<FirstModule>(&trace, "first"));
  closed->Show();  // shown but closed: still no per-frame calls
  ASSERT_TRUE(closed->IsShown() && !closed->IsOpen());
  ASSERT_TRUE(open->IsOpen());

  trace.clear();
  harness.Step();
  // The OnUpdate calls all come before the first OnLateUpdate, and within each pass modules go
  // before views.
  EXPECT_EQ(trace, (Lines{"second.OnUpdate", "first.OnUpdate", "open.OnUpdate", "second.OnLateUpdate",
                          "first.OnLateUpdate", "open.OnLateUpdate"}));
  EXPECT_NE(controller->GetModule<FirstModule>(), nullptr);
  EXPECT_EQ(controller->GetModule<TracedModule>(), nullptr);  // by class, not by base
}

TEST_F(ControllerTest, LoadingAModuleTwiceThrowsAfterItsLoadAndAwake) {
  auto* kept = controller->LoadModule(std::make_unique<FirstModule>(&trace, "one"), {42});
  EXPECT_EQ(trace, (Lines{"one.Load 1", "one.OnAwake"}));
  trace.clear();
  // Load and OnAwake have already run on the rejected module when the duplicate is noticed, so
  // their effects remain; the registered one stays in place.
  EXPECT_THROW(controller->LoadModule(std::make_unique<FirstModule>(&trace, "two")), std::invalid_argument);
  EXPECT_EQ(trace, (Lines{"two.Load 0", "two.OnAwake"}));
  EXPECT_EQ(controller->GetModule<FirstModule>(), kept);
}

TEST_F(ControllerTest, PostLoadRunsModulesOneAfterAnotherAndDestroyReachesEveryModule) {
  controller->LoadModule(std::make_unique<FirstModule>(&trace, "first"));
  controller->LoadModule(std::make_unique<SecondModule>(&trace, "second"));
  harness.Step();
  trace.clear();
  const auto frame = engine::Time::frameCount();
  controller->StartRoutine(controller->PostLoad());
  harness.Step(3);
  DropFrameCalls();
  // If the frame number is 7, the begin lines read 7 and 8: the second module starts only after
  // the first has come through its end-of-frame wait. Run side by side, both would read 7.
  EXPECT_EQ(trace, (Lines{"first.PostLoad begin " + std::to_string(frame), "first.PostLoad end",
                          "second.PostLoad begin " + std::to_string(frame + 1), "second.PostLoad end"}));

  trace.clear();
  engine::Engine::Destroy(root);
  harness.Step();
  DropFrameCalls();
  EXPECT_EQ(trace, (Lines{"first.OnComponentDestroy", "second.OnComponentDestroy"}));
}

TEST_F(ControllerTest, AThrowingModuleHookEndsThatPassForTheFrame) {
  class Throwing : public BaseModule<ModuleState> {
   public:
    void OnUpdate(float) override { throw std::runtime_error("boom"); }
  };
  controller->LoadModule(std::make_unique<Throwing>());
  controller->LoadModule(std::make_unique<FirstModule>(&trace, "after"));
  trace.clear();
  harness.Step();
  EXPECT_TRUE(harness.log().Contains("boom"));
  // The exception costs the later module its OnUpdate for this frame, but the late pass is
  // separate and still runs. DropFrameCalls is not used here, since it would remove the very line
  // under test.
  EXPECT_EQ(trace, (Lines{"after.OnLateUpdate"}));
}

}  // namespace ViewTests
