/*
 * Injects fingers into the UI and checks which object is hit, clicked, dragged or selected.
 * Buttons write their names into one shared list when clicked, and the tests compare the whole
 * list, so a missing, extra or misplaced click fails. An injected touch takes effect in the next
 * harness step, which is why each phase of a finger is followed by its own step. Other tests ask
 * the raycast directly, or read the selection between the steps of a press.
 */
#include "platform/event_system.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/canvas_group.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "ui_fixture.h"

using namespace engine;
using ui_fixture::Box;
using ui_fixture::MakeButton;
using ui_fixture::MakeCanvas;

namespace {

// Takes drags, as a scroll view does.
class DragArea : public SceneComponent, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  std::vector<std::string> events;
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  // The cast drops any fraction, so the expected entries are whole numbers; sideways movement is
  // not recorded.
  void OnDrag(PointerEventData& e) override { events.push_back("drag " + std::to_string(static_cast<int>(e.delta.y))); }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

class EventSystemTest : public ::testing::Test {
 protected:
  // The listener copies the name, since the parameter is gone by the time of the click, and writes
  // through the fixture, which must therefore outlive any tap.
  Button* Clickable(const std::string& name, SceneObject* parent, Rect screen) {
    Button* b = MakeButton(name, parent, screen);
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // A finger down this frame and up the next, at the same place.
  void Tap(Vector2 at) {
    harness.Touch(0, TouchPhase::Began, at);
    harness.Step();
    harness.Touch(0, TouchPhase::Ended, at);
    harness.Step();
  }

  // Must stay ahead of the canvas: members are built in the order of their declaration, so the
  // harness is running when the canvas is created.
  engine::testing::Harness harness;
  SceneObject* screen = MakeCanvas("Screen");
  std::vector<std::string> clicks;
};

}  // namespace

TEST_F(EventSystemTest, ATapGoesToTheTopmostGraphicByCanvasOrderAndSiblingOrder) {
  // This one spans x 100 to 300 and the next 200 to 400. So x 250 lies in both and goes to the
  // later one, while 150 and 350 each lie in one alone.
  Clickable("under", screen, {100, 100, 200, 200});
  Clickable("over", screen, {200, 200, 200, 200});  // the later sibling draws on top
  Tap({250, 250});
  Tap({150, 150});
  Tap({350, 350});
  EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under", "over"}));

  // A popup canvas of a higher sorting order covers the screen, even made earlier in a nested
  // canvas that overrides its sorting.
  clicks.clear();
  // The popup button covers both earlier buttons but ends at 400, so the taps at 600 are decided
  // among the screen's own children and the nested canvas.
  SceneObject* popup = MakeCanvas("Popup", 5);
  Clickable("popup button", popup, {0, 0, 400, 400});
  SceneObject* nested = Box("nested", screen, {500, 500, 200, 200});
  Canvas* nestedCanvas = nested->AddComponent<Canvas>();
  Clickable("nested button", nested, {500, 500, 200, 200});
  // Until it overrides its sorting, the nested canvas ranks as an ordinary child of the screen,
  // and this later sibling wins the first tap at 600. With the override and order 1 the same tap
  // reaches the nested button.
  Clickable("sibling after nested", screen, {500, 500, 200, 200});
  Tap({250, 250});
  Tap({600, 600});
  nestedCanvas->overrideSorting = true;
  nestedCanvas->sortingOrder = 1;
  Tap({600, 600});
  EXPECT_EQ(clicks, (std::vector<std::string>{"popup button", "sibling after nested", "nested button"}));
}

TEST_F(EventSystemTest, WhatCoversAButtonDecidesWhoGetsTheTap) {
  Button* button = Clickable("button", screen, {100, 100, 300, 100});
  // A label over the button: the nearest handler among its parents, the button, gets it.
  Box("label", button->gameObject(), {120, 120, 100, 60})->AddComponent<LegacyText>();
  Tap({150, 150});
  EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));

  // A bare image over the button swallows the tap.
  clicks.clear();
  // Spans x 300 to 400, the right end of the button, so a tap at 350 lies in both.
  SceneObject* cover = Box("cover", screen, {300, 100, 100, 100});
  cover->AddComponent<Image>();
  Tap({350, 150});
  EXPECT_TRUE(clicks.empty());
  // Unless it is no raycast target, or its group blocks no raycasts.
  cover->GetComponent<Image>()->raycastTarget = false;
  Tap({350, 150});
  EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
  // Switched back on so that the group alone can let the next tap through.
  cover->GetComponent<Image>()->raycastTarget = true;
  cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({350, 150});
  // The list was not cleared between the two taps, so the second entry proves the group's case by
  // itself.
  EXPECT_EQ(clicks, (std::vector<std::string>{"button", "button"}));

  // A button that is not interactable still takes the tap, and does nothing with it.
  clicks.clear();
  // Lies on top of the left part of the first button. Had it let the tap through, "button" would
  // be in the list.
  Clickable("dead", screen, {100, 100, 100, 100})->SetInteractable(false);
  Tap({150, 150});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, AnObjectPendingDestroyIsNotHit) {
  Clickable("button", screen, {100, 100, 200, 200});
  SceneObject* popup = Box("popup", screen, {0, 0, 720, 1280});
  popup->AddComponent<Image>();
  ASSERT_EQ(EventSystem::RaycastTop({150, 150})->gameObject(), popup);
  Engine::Destroy(popup);
  // No step has run since the destroy call, so the raycast itself must skip the popup while it
  // waits for removal.
  ASSERT_NE(EventSystem::RaycastTop({150, 150}), nullptr);
  EXPECT_EQ(EventSystem::RaycastTop({150, 150})->gameObject()->name(), "button") << "still there until the end of the frame";
  harness.Step();
  Tap({150, 150});
  EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

TEST_F(EventSystemTest, TouchesOffTheScreenDoNothing) {
  // Reaches past the left, right and lower limits of the screen. Points such as (-1, 50) and (720,
  // 50) are inside its rectangle, so it takes the screen's bounds to refuse them.
  Clickable("wide", screen, {-100, -100, 920, 300});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The bounds include 0 and exclude 720 and 1280. A NaN compares false with everything, so a test
  // for "too small or too large" alone would let it in.
  for (Vector2 at : {Vector2{-1, 50}, Vector2{720, 50}, Vector2{50, -1}, Vector2{50, 1280}, Vector2{nan, 50}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    Tap(at);
    EXPECT_EQ(EventSystem::RaycastTop(at), nullptr);
  }
  EXPECT_TRUE(clicks.empty());
  Tap({0, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"wide"}));
}

TEST_F(EventSystemTest, SelectionAndThePressedStateLastFromPressToRelease) {
  Button* button = Clickable("button", screen, {100, 100, 200, 200});
  harness.Touch(0, TouchPhase::Began, {150, 150});
  harness.Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), button->gameObject());
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  // A finger that rests sends this phase; neither the selection nor the press may lapse meanwhile.
  harness.Touch(0, TouchPhase::Stationary, {150, 150});
  harness.Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), button->gameObject());
  harness.Touch(0, TouchPhase::Ended, {150, 150});
  harness.Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr) << "a tapped button leaves steering free";
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);

  // Released off the button: no click, and the selection ends all the same.
  harness.Touch(0, TouchPhase::Began, {150, 150});
  harness.Step();
  harness.Touch(0, TouchPhase::Ended, {600, 900});
  harness.Step();
  // The single entry is from the first tap; the list is not cleared in between.
  EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, ADragGoesToTheNearestDragHandlerAndEndsTheButtonsPress) {
  SceneObject* list = Box("list", screen, {0, 0, 720, 1280});
  auto* area = list->AddComponent<DragArea>();
  list->AddComponent<Image>();
  // The press lands on the row, and the drag has to climb from there to the list, its parent.
  Clickable("row", list, {0, 500, 720, 100});
  harness.Touch(0, TouchPhase::Began, {360, 550});
  harness.Step();
  harness.Touch(0, TouchPhase::Moved, {360, 555});  // under the threshold: still a press
  harness.Step();
  EXPECT_TRUE(area->events.empty());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), Engine::Find("Screen/list/row"));
  harness.Touch(0, TouchPhase::Moved, {360, 600});
  harness.Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr) << "the list took the finger: steering is free again";
  harness.Touch(0, TouchPhase::Stationary, {360, 600});  // a finger held still drags nothing
  harness.Step();
  harness.Touch(0, TouchPhase::Moved, {360, 640});
  harness.Step();
  harness.Touch(0, TouchPhase::Ended, {360, 640});
  harness.Step();
  // Each delta counts from the finger's last position, not from the press: 600 - 555 = 45, then
  // 640 - 600 = 40. The resting frame adds no "drag 0".
  EXPECT_EQ(area->events, (std::vector<std::string>{"begin", "drag 45", "drag 40", "end"}));
  EXPECT_TRUE(clicks.empty()) << "a row of a dragged list is not clicked";
}

TEST_F(EventSystemTest, ASliderFollowsThePressAndTheDrag) {
  SceneObject* o = Box("slider", screen, {100, 100, 400, 40});
  o->AddComponent<Image>();
  auto* slider = o->AddComponent<Slider>();
  slider->SetMaxValue(100);
  SceneObject* fill = Box("fill", o, {100, 100, 400, 40});
  slider->fillRect = fill;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // The value follows the finger's share of the width: (200 - 100) / 400 gives 25 of 100, and x
  // 400 gives 75. At 900 the share would be 2, which is cut to 1.
  harness.Touch(0, TouchPhase::Began, {200, 120});
  harness.Step();
  harness.Touch(0, TouchPhase::Moved, {400, 130});
  harness.Step();
  harness.Touch(0, TouchPhase::Moved, {900, 130});  // beyond the end: clamped
  harness.Step();
  harness.Touch(0, TouchPhase::Ended, {900, 130});
  harness.Step();
  // Three entries for four steps: the release at the same place changes nothing and so is not
  // reported.
  EXPECT_EQ(values, (std::vector<float>{25, 75, 100}));
  EXPECT_FLOAT_EQ(fill->transform().anchorMax().x, 1);
  slider->SetInteractable(false);
  // This spot would set 25 on a live slider; the value must stay at 100.
  Tap({200, 120});
  EXPECT_EQ(slider->value(), 100);
}
