/*
 * Checks how a controller's stack of views opens and closes them. Push covers the top view, pop
 * uncovers the one below and switch replaces the top. In each case the old view exits and hides
 * before the new one enters and shows. The views write their hooks to a shared trace, which tests
 * clear before the step they look at. Views can also be opened and closed directly, without the
 * stack knowing.
 */
#include "framework/ui_view.h"

#include <gtest/gtest.h>

#include "framework/controller.h"
#include "platform/log.h"
#include "view_fixture.h"

namespace ViewTests {
using Lines = std::vector<std::string>;

// Views "a", "b" and "c", all closed after the start routine; their open callbacks write to the
// trace too.
class ViewStackTest : public ::testing::Test, public SceneFixture {
 protected:
  // The views are made before the start routine runs, and the trace is cleared last so that tests
  // begin without its lines.
  void SetUp() override {
    a = View("a");
    b = View("b");
    c = View("c");
    Start();
    for (TracedView* view : {a, b, c}) Watch(view);
    trace.clear();
  }
  void Watch(TracedView* view) {
    // The pointer is captured by value because the parameter is gone by the time the callback
    // runs.
    view->OnOpen = [view] { view->Note("OnOpen"); };
  }
  TracedView *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(ViewStackTest, PushCoversTheTopAndPopReopensIt) {
  controller->PushUI(a);
  EXPECT_EQ(trace, (Lines{"a.OnEnter", "a.Show", "a.OnOpen"}));
  trace.clear();
  controller->PushUI(b);
  EXPECT_EQ(trace, (Lines{"a.OnExit", "a.Hide", "b.OnEnter", "b.Show", "b.OnOpen"}));
  EXPECT_EQ(controller->StackSize(), 2u);
  // A covered view is closed and hidden but keeps its place on the stack, which is why the size is
  // still 2.
  EXPECT_FALSE(a->IsOpen() || a->IsShown());
  EXPECT_TRUE(b->IsOpen() && b->gameObject()->activeSelf());

  trace.clear();
  controller->PopUI();
  EXPECT_EQ(trace, (Lines{"b.OnExit", "b.Hide", "a.OnEnter", "a.Show", "a.OnOpen"}));
  EXPECT_EQ(controller->TopView(), a);
}

TEST_F(ViewStackTest, SwitchReplacesTheTop) {
  controller->PushUI(a);
  controller->PushUI(b);
  trace.clear();
  controller->SwitchUI(c);
  // The view below is not reopened in between: a has no line here, although it lies under both b
  // and c.
  EXPECT_EQ(trace, (Lines{"b.OnExit", "b.Hide", "c.OnEnter", "c.Show", "c.OnOpen"}));
  EXPECT_EQ(controller->StackSize(), 2u);
  controller->PopUI();
  EXPECT_EQ(controller->TopView(), a);
  EXPECT_TRUE(a->IsOpen());
}

TEST_F(ViewStackTest, AViewMayStandOnTheStackTwice) {
  controller->PushUI(a);
  controller->PushUI(b);
  // Only the current top is refused, so a may return once b covers it. The pop then removes just
  // the upper entry and uncovers b.
  controller->PushUI(a);
  trace.clear();
  controller->PopUI();
  EXPECT_EQ(trace, (Lines{"a.OnExit", "a.Hide", "b.OnEnter", "b.Show", "b.OnOpen"}));
  EXPECT_EQ(controller->TopView(), b);
  EXPECT_EQ(controller->StackSize(), 2u);
}

TEST_F(ViewStackTest, PushingOrSwitchingToTheTopThrowsAndChangesNothing) {
  controller->PushUI(a);
  trace.clear();
  try {
    controller->PushUI(a);
    // Records a failure without throwing, so the handler below sees only errors from PushUI. The
    // try block is there because the message is checked too.
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "PushUI [a] - Already top of the stack, ignoring...");
  }
  EXPECT_THROW(controller->SwitchUI(a), std::logic_error);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(controller->StackSize(), 1u);
  EXPECT_TRUE(a->IsOpen());
}

TEST_F(ViewStackTest, PushingNoViewWarnsAndChangesNothing) {
  controller->PushUI(a);
  trace.clear();
  // The cast picks the view overload, since PushUI also takes a name. A null view is a warning,
  // whereas pushing the current top throws.
  controller->PushUI(static_cast<Pelleron::Core::UIView*>(nullptr));
  controller->SwitchUI(nullptr);
  EXPECT_EQ(harness.log().Messages(engine::LogLevel::Warning), (Lines{"Pushing NULL popup", "Pushing NULL popup"}));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(controller->TopView(), a);
}

TEST_F(ViewStackTest, PoppingTheLastViewClosesItThenFailsOnTheEmptyStack) {
  // With nothing on the stack the error comes before any hook runs.
  EXPECT_THROW(controller->PopUI(), std::out_of_range);
  EXPECT_TRUE(trace.empty());
  controller->PushUI(a);
  trace.clear();
  // The only view is exited, hidden and removed first, and the throw comes when there is no view
  // left to uncover. The stack is empty afterwards, so a caller that catches this must not pop
  // again.
  EXPECT_THROW(controller->PopUI(), std::out_of_range);
  EXPECT_EQ(trace, (Lines{"a.OnExit", "a.Hide"}));
  EXPECT_EQ(controller->StackSize(), 0u);
}

TEST_F(ViewStackTest, PushingAnOpenViewNotOnTheStackOnlyEntersIt) {
  a->Open();
  trace.clear();
  // The view is already open, so the push skips Show and OnOpen and only records and enters it.
  controller->PushUI(a);
  EXPECT_EQ(trace, (Lines{"a.OnEnter"}));
  EXPECT_EQ(controller->TopView(), a);
}

TEST_F(ViewStackTest, ACloseCallbackServesTheOneOpeningAfterWhichItWasSet) {
  int early = 0, served = 0;
  // Replaces the callback set by the fixture, so the trace below has no OnOpen lines. Opening
  // clears OnClose after this callback has run, hence early stays 0.
  a->OnOpen = [&] { a->OnClose = [&] { ++early; }; };  // set during the opening: cleared by it
  a->Close();  // closed already: nothing
  EXPECT_TRUE(trace.empty());
  a->Open();
  // A second Open on an open view does nothing, which is why the trace holds a single Show here.
  a->Open();
  a->OnClose = [&] { ++served; };
  a->Close();
  a->Close();
  // This opening drops the callback that has already been served, so the last Close hides the view
  // but leaves served at 1.
  a->Open();
  a->Close();
  EXPECT_EQ(early, 0);
  EXPECT_EQ(served, 1);
  EXPECT_EQ(trace, (Lines{"a.Show", "a.Hide", "a.Show", "a.Hide"}));
}

TEST_F(ViewStackTest, RequestsGoThroughTheStack) {
  a->RequestOpen();
  b->RequestOpen();
  b->RequestOpen();  // open: nothing
  EXPECT_EQ(controller->StackSize(), 2u);
  c->Open();  // open beside the stack
  trace.clear();
  c->RequestClose();  // pops the top, not c
  EXPECT_EQ(trace, (Lines{"b.OnExit", "b.Hide", "a.OnEnter", "a.Show", "a.OnOpen"}));
  EXPECT_TRUE(c->IsOpen());
  b->RequestClose();  // closed: nothing
  EXPECT_EQ(controller->StackSize(), 1u);
}

TEST_F(ViewStackTest, ViewsByName) {
  EXPECT_EQ(controller->GetView("b"), b);
  EXPECT_EQ(a->Find("c"), c);
  EXPECT_EQ(controller->GetView("missing"), nullptr);
  controller->PushUI(std::string("b"));
  EXPECT_EQ(controller->TopView(), b);
  // An unknown name logs an error and leaves the stack as it was, with no exception.
  controller->PushUI("missing");
  EXPECT_EQ(harness.log().Messages(engine::LogLevel::Error), (Lines{"Could not Find UI missing"}));
  EXPECT_EQ(controller->StackSize(), 1u);
}

TEST_F(ViewStackTest, TheControllerAsItsOwnClass) {
  EXPECT_EQ(a->Controller<Pelleron::Core::MainController>(), controller);
  EXPECT_EQ(a->Controller<Pelleron::Core::Controller>(), controller);
  // A controller of another class throws, but with no controller set the same request returns
  // null.
  EXPECT_THROW(a->Controller<Pelleron::Core::AddativeController>(), std::bad_cast);
  a->SetController(nullptr);
  EXPECT_EQ(a->Controller<Pelleron::Core::AddativeController>(), nullptr);
}

// A derived controller's push applies to pushes by name too.
class CountingController : public Pelleron::Core::MainController {
 public:
  using Controller::PushUI;
  // The push by name ends in this virtual overload, so it is counted as well. Without the using
  // declaration above, this override would hide the overload that takes a name.
  void PushUI(Pelleron::Core::UIView* view) override {
    ++pushes;
    Controller::PushUI(view);
  }
  int pushes = 0;
};

TEST(ViewByName, TwoViewsOfOneNamePushTheLaterInHierarchyOrder) {
  engine::testing::Harness harness;
  std::vector<std::string> trace;
  engine::SceneObject* root = engine::SceneObject::Create("Scene");
  auto* controller = root->AddComponent<CountingController>();
  engine::SceneObject* first = engine::SceneObject::Create("popup", root);
  auto* earlier = first->AddComponent<TracedView>(&trace);
  engine::SceneObject* second = engine::SceneObject::Create("popup", root);
  auto* later = second->AddComponent<TracedView>(&trace);
  // Both views start closed, so one found open later can only have been opened by the push.
  earlier->m_ShowOnLoad = later->m_ShowOnLoad = false;
  // The start routine may take several frames. The limit of five keeps a routine that never
  // finishes from hanging the test.
  for (int i = 0; i < 5 && !controller->HasStartFinished(); ++i) harness.Step();
  controller->PushUI("popup");
  EXPECT_EQ(controller->TopView(), later);
  EXPECT_FALSE(earlier->IsOpen());
  EXPECT_EQ(controller->pushes, 1);
}

}  // namespace ViewTests
