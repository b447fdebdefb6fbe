/*
 * Drives Button and Slider on a screen-sized canvas and checks state changes, tint, clicks and
 * values. The button tests mostly read a log of transitions that a Button subclass fills. They
 * compare it with the groups above the button, both after frames have run and straight after a
 * reparent. The harness supplies frames, frame time and the log in which errors and listener
 * exceptions turn up. Many checks depend on what ran before, so the lists are cleared between
 * steps and the order of the steps matters.
 */
#include "platform/ui_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas_group.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "ui_fixture.h"

using namespace engine;
using ui_fixture::Box;
using ui_fixture::MakeCanvas;

namespace {

// A button that records every transition it is given.
class RecordingButton : public Button {
 public:
  std::vector<std::string> transitions;

 protected:
  // The base runs first, so the button still changes its look as any other would and the recording
  // only adds to it. An entry is the state's name, with " instant" added when the change is to
  // skip the fade.
  void DoStateTransition(SelectionState state, bool instant) override {
    Button::DoStateTransition(state, instant);
    transitions.push_back(std::string(ToString(state)) + (instant ? " instant" : ""));
  }
};

class UIControlTest : public ::testing::Test {
 protected:
  // Must stay declared above canvas: members are initialised in declaration order, and the
  // initialiser of canvas already creates a scene object, which needs the harness to be up.
  engine::testing::Harness harness;
  SceneObject* canvas = MakeCanvas("Canvas");
};

}  // namespace

// One button sits two levels below the group and one directly below it, so the flag has to reach
// any depth, while the button outside the panel must hear nothing.
TEST_F(UIControlTest, AGroupsInteractableFlipGivesEachButtonBelowDisabledThenNormal) {
  SceneObject* panel = Box("panel", canvas, {0, 0, 720, 1280});
  CanvasGroup* group = panel->AddComponent<CanvasGroup>();
  SceneObject* row = Box("row", panel, {0, 0, 720, 200});
  auto* first = Box("first", row, {0, 0, 100, 100})->AddComponent<RecordingButton>();
  auto* second = Box("second", panel, {200, 0, 100, 100})->AddComponent<RecordingButton>();
  auto* outside = Box("outside", canvas, {400, 0, 100, 100})->AddComponent<RecordingButton>();
  harness.Step();
  for (RecordingButton* b : {first, second, outside}) {
    EXPECT_EQ(b->transitions, (std::vector<std::string>{"Normal instant"})) << "enabling shows the state at once";
    b->transitions.clear();
  }

  group->SetInteractable(false);
  // Three frames rather than one, so a control that repeated its transition on every frame would
  // leave extra entries and fail the exact comparison below.
  harness.Step(3);
  group->SetInteractable(true);
  harness.Step(3);
  for (RecordingButton* b : {first, second}) {
    EXPECT_EQ(b->transitions, (std::vector<std::string>{"Disabled", "Normal"})) << b->name();
  }
  EXPECT_TRUE(outside->transitions.empty());

  // A group that ignores its parents shields the buttons below it.
  row->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  // Drops the Disabled and Normal entries of the flip above, so the empty check further down
  // speaks only of the group's next change.
  first->transitions.clear();
  group->SetInteractable(false);
  harness.Step();
  EXPECT_TRUE(first->transitions.empty());
  EXPECT_TRUE(first->IsInteractable());
  EXPECT_FALSE(second->IsInteractable());
  EXPECT_TRUE(second->interactable()) << "the own flag is not the groups'";
}

TEST_F(UIControlTest, AControlMovedUnderOtherGroupsTakesTheirInteractableAtOnce) {
  auto panel = [&](const std::string& name, SceneObject* parent, bool interactable, bool ignoreParents) {
    SceneObject* o = Box(name, parent, {0, 0, 720, 1280});
    auto* group = o->AddComponent<CanvasGroup>();
    group->SetInteractable(interactable);
    group->SetIgnoreParentGroups(ignoreParents);
    return o;
  };
  SceneObject* open = panel("open", canvas, true, false);
  SceneObject* otherOpen = panel("otherOpen", canvas, true, false);
  SceneObject* locked = panel("locked", canvas, false, false);
  // The shield is interactable itself and ignores its parents, so the false of the locked group
  // around it does not reach what lies below.
  SceneObject* shield = panel("shield", locked, true, true);
  SceneObject* row = Box("row", open, {0, 0, 720, 200});
  auto* button = Box("button", row, {0, 0, 100, 100})->AddComponent<RecordingButton>();
  harness.Step();
  button->transitions.clear();

  // The rows build on one another: each move starts where the last one left the tree. The second
  // puts the button back under row, so the later moves of row carry it along. An empty transitions
  // list means the effective state stayed the same, although the groups above are different ones.
  struct Move {
    const char* what;
    SceneObject* object;
    SceneObject* to;
    std::vector<std::string> transitions;
    bool interactable;
  };
  const Move moves[] = {
      {"the button under a locked group", button->gameObject(), locked, {"Disabled"}, false},
      {"back under an open one", button->gameObject(), row, {"Normal"}, true},
      {"its parent under the locked group", row, locked, {"Disabled"}, false},
      {"its parent under a group that ignores the locked one", row, shield, {"Normal"}, true},
      {"between two open groups", row, otherOpen, {}, true},
      {"to no group at all", row, canvas, {}, true},
  };
  for (const Move& m : moves) {
    button->transitions.clear();
    // No frame is stepped between the move and the checks, so the new state has to arrive inside
    // SetParent itself. An update put off to the next frame would fail here.
    m.object->SetParent(m.to, false);
    EXPECT_EQ(button->transitions, m.transitions) << m.what;
    EXPECT_EQ(button->IsInteractable(), m.interactable) << m.what;
    EXPECT_EQ(button->currentSelectionState(), m.interactable ? SelectionState::Normal : SelectionState::Disabled)
        << m.what;
  }

  // An inactive control is told nothing at the move and shows its state when it is enabled.
  button->gameObject()->SetActive(false);
  // Whatever the deactivation recorded is dropped, so the next check covers the move alone.
  button->transitions.clear();
  row->SetParent(locked, false);
  EXPECT_TRUE(button->transitions.empty());
  button->gameObject()->SetActive(true);
  // The change missed while inactive comes with the enabling, and at once: the control appears
  // already disabled instead of fading from its old Normal look.
  EXPECT_EQ(button->transitions, (std::vector<std::string>{"Disabled instant"}));
}

TEST_F(UIControlTest, TheTintFadesToTheStateColourOnRealTime) {
  SceneObject* o = Box("button", canvas, {0, 0, 100, 100});
  o->AddComponent<Image>();
  auto* button = o->AddComponent<Button>();
  button->colors.fadeDuration = 0.5f;
  harness.Step();
  EXPECT_EQ(button->tintColor(), button->colors.normalColor);
  // With the game's time stopped, only a fade that counts real time can progress. Two frames of
  // 0.125 s make 0.25 s, half of the 0.5 s fade, and two more complete it.
  Time::SetTimeScale(0);
  harness.SetFrameTime(0.125f);
  button->SetInteractable(false);
  harness.Step(2);  // halfway
  const Color half = button->tintColor(), to = button->colors.disabledColor;
  // Halfway is the mean of the two ends. The start counts as 1 because the normal colour has full
  // red and alpha.
  EXPECT_NEAR(half.r, (1 + to.r) / 2, 1e-4);
  EXPECT_NEAR(half.a, (1 + to.a) / 2, 1e-4);
  harness.Step(2);
  EXPECT_EQ(button->tintColor(), to);
  EXPECT_EQ(o->GetComponent<Image>()->color(), Color::white()) << "the graphic's own colour is left as the game set it";
}

TEST_F(UIControlTest, ClickListenersRunOverASnapshotAndAThrowingOneDoesNotStopTheRest) {
  auto* button = Box("button", canvas, {0, 0, 100, 100})->AddComponent<Button>();
  harness.Step();
  std::vector<std::string> ran;
  // Declared ahead of the listeners because the first one captures it by reference. The real id is
  // stored only after the third listener is added, which is still before the first press.
  ControlEvent<>::ListenerId late = 0;
  button->onClick.AddListener([&] {
    ran.push_back("first");
    // Runs on every press, so each press adds one more listener. The one added by a press has to
    // wait for the next, and the removed one still runs in the press that removed it.
    button->onClick.AddListener([&] { ran.push_back("added during the click"); });
    button->onClick.RemoveListener(late);
  });
  button->onClick.AddListener([&] {
    ran.push_back("thrower");
    throw std::runtime_error("broken listener");
  });
  late = button->onClick.AddListener([&] { ran.push_back("removed during the click"); });
  button->Press();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "thrower", "removed during the click"}));
  // The exception ends up in the log and does not leave Press, which is why the third listener
  // still had its turn.
  EXPECT_TRUE(harness.log().Contains(LogLevel::Exception, "broken listener"));
  ran.clear();
  button->Press();
  // The second press finds the listener added by the first. It adds another of its own, which is
  // not in this snapshot, so the text appears once. Removing the same id again does no harm.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "thrower", "added during the click"}));

  ran.clear();
  button->SetInteractable(false);
  button->Press();
  // Made interactable again before it is deactivated, so the second press is held back by the
  // inactive object alone.
  button->SetInteractable(true);
  button->gameObject()->SetActive(false);
  button->Press();
  EXPECT_TRUE(ran.empty()) << "a disabled or inactive button does not click";
}

TEST_F(UIControlTest, SliderValuesAreClampedRoundedAndRaisedOnlyOnAChange) {
  auto* slider = Box("slider", canvas, {0, 0, 200, 20})->AddComponent<Slider>();
  std::vector<float> raised;
  slider->onValueChanged.AddListener([&](float v) { raised.push_back(v); });
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Step {
    const char* what;
    float set;
    float value;
    bool raises;
  };
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  // Each row starts from the value the row before left. 12 is clamped to 10 and raises; 30 is
  // clamped to 10 as well, which is no change, so it stays silent. NaN and infinity are refused
  // rather than clamped: the value stays at the 0 reached by -1, and one error is logged.
  const Step steps[] = {
      {"inside the range", 4.5f, 4.5f, true},
      {"the same value again", 4.5f, 4.5f, false},
      {"above the maximum", 12, 10, true},
      {"above the maximum again", 30, 10, false},
      {"below the minimum", -1, 0, true},
      {"not a number", nan, 0, false},
      {"infinite", inf, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    raised.clear();
    harness.log().Clear();
    slider->SetValue(s.set);
    EXPECT_EQ(slider->value(), s.value);
    EXPECT_EQ(raised.size(), s.raises ? 1u : 0u);
    EXPECT_EQ(harness.log().Count(LogLevel::Error), std::isfinite(s.set) ? 0u : 1u);
  }

  raised.clear();
  // From here the raises add up to one list: 6.5 as set, 6 when whole numbers round it, 8 from
  // 7.5, and 5 when the maximum drops below the value. Changing a setting raises the event too if
  // it moves the value.
  slider->SetValue(6.5f);
  slider->SetWholeNumbers(true);
  EXPECT_EQ(slider->value(), 6) << "halves go to the even neighbour";
  slider->SetValue(7.5f);
  EXPECT_EQ(slider->value(), 8);
  slider->SetMaxValue(5);
  EXPECT_EQ(slider->value(), 5) << "a smaller range takes the value along";
  EXPECT_EQ(raised, (std::vector<float>{6.5f, 6, 8, 5}));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);

  raised.clear();
  slider->SetValueWithoutNotify(2);
  EXPECT_EQ(slider->value(), 2);
  // 0.4 of the range 0 to 5 is 2, the value already held, so nothing is raised.
  slider->SetNormalizedValue(0.4f);
  EXPECT_EQ(slider->value(), 2);
  EXPECT_TRUE(raised.empty()) << "a set without notice and a set to the same value raise nothing";
}
