/*
 * Checks the driver that lets tests use a screen by object path, as a player would. The fixture
 * builds two overlapping canvases with one button for each way a tap can fail, and every button
 * adds its name to a shared list when clicked. The tests compare what the driver lists, refuses or
 * reports with that layout, then use the list to see which clicks really arrived. Later tests add
 * a slider, a scroll view and a pager to the same menu and drag them.
 */
#include "platform/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/canvas_group.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "platform/ui_scroll.h"
#include "ui_fixture.h"

using namespace engine;
using engine::testing::UiDriver;
using ui_fixture::Box;
using ui_fixture::MakeButton;
using ui_fixture::MakeCanvas;

namespace {

using Paths = std::vector<std::string>;

// A menu screen with a popup over its top half:
//   Menu: Play (covered by the popup), Shop (not interactable), Hidden (alpha 0 group),
//         Away (off the screen), Off (inactive), Settings (free)
//   Popup (sorting 1): Panel (image) with Close (button, label)
class UiDriverTest : public ::testing::Test {
 protected:
  // The layout decides the results. The panel covers y 640 to 1280, so Play at 900 to 1000 lies
  // under it, while Settings at 300 to 400 stays free. Away starts at x 800, beyond the 720 wide
  // screen. Moving a box can change the lists, the refusal reasons and the dump text expected
  // below.
  UiDriverTest() {
    SceneObject* menu = MakeCanvas("Menu");
    Click(MakeButton("Play", menu, {260, 900, 200, 100}));
    Click(MakeButton("Shop", menu, {260, 300, 200, 100}))->SetInteractable(false);
    SceneObject* faded = Box("Faded", menu, {0, 0, 720, 200});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0);
    Click(MakeButton("Hidden", faded, {0, 0, 100, 100}));
    Click(MakeButton("Away", menu, {800, 100, 100, 100}));
    Click(MakeButton("Off", menu, {260, 500, 200, 100}))->gameObject()->SetActive(false);
    Click(MakeButton("Settings", menu, {500, 300, 200, 100}));
    SceneObject* popup = MakeCanvas("Popup", 1);
    Box("Panel", popup, {0, 640, 720, 640})->AddComponent<Image>();
    Button* close = Click(MakeButton("Close", Engine::Find("Popup/Panel"), {600, 1160, 100, 100}));
    Box("Label", close->gameObject(), {600, 1160, 100, 100})->AddComponent<LegacyText>()->SetText("<b>X</b>");
    harness.Step();
  }
  // Returns the button it was given, so the constructor can wrap a MakeButton call and go on
  // configuring the result. The name is read when the click happens.
  Button* Click(Button* b) {
    b->onClick.AddListener([this, b] { clicks.push_back(b->name()); });
    return b;
  }

  engine::testing::Harness harness;
  Paths clicks;
};

}  // namespace

TEST_F(UiDriverTest, VisibleAndTappableListWhatAPlayerSeesAndCanReach) {
  // Visible does not ask whether something is covered or can be used: Play and Shop are both
  // listed. Paths come canvas by canvas, the lower sorting order first.
  EXPECT_EQ(UiDriver::Visible(), (Paths{"Menu/Play", "Menu/Shop", "Menu/Settings", "Popup/Panel", "Popup/Panel/Close",
                                        "Popup/Panel/Close/Label"}))
      << UiDriver::Dump();
  // A faded group still takes taps, as a see-through "tap anywhere" area does.
  EXPECT_EQ(UiDriver::Tappable(), (Paths{"Menu/Faded/Hidden", "Menu/Settings", "Popup/Panel/Close"})) << UiDriver::Dump();
}

TEST_F(UiDriverTest, ATapIsRefusedWithTheReasonAPlayerCouldNotMakeIt) {
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"Menu/Play", "covered by Popup/Panel"},
      {"Menu/Shop", "not interactable"},
      {"Menu/Off", "inactive"},
      {"Menu/Away", "off the screen"},
      {"Menu/Nothing", "no object at Menu/Nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = UiDriver::Tap(c.path);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, c.reason);
  }
  // Hidden was tappable until now, its zero alpha notwithstanding. Clearing this flag is what
  // makes the group refuse taps, and it counts at once, with no frame between.
  Engine::Find("Menu/Faded")->GetComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(UiDriver::Tap("Menu/Faded/Hidden").reason, "under a group without raycasts");
  // A refused tap must also run no listener, so a failing result and an empty list are checked
  // together.
  EXPECT_TRUE(clicks.empty());

  EXPECT_TRUE(UiDriver::Tap("Popup/Panel/Close"));
  EXPECT_TRUE(UiDriver::Tap("Menu/Settings"));
  EXPECT_EQ(clicks, (Paths{"Close", "Settings"}));
}

TEST_F(UiDriverTest, AClickIgnoresCoverButNotTheOtherReasons) {
  // Play is the button that Tap refuses as covered. Click skips that one check, but still turns
  // down what is inactive or not interactable.
  EXPECT_TRUE(UiDriver::Click("Menu/Play"));
  EXPECT_EQ(UiDriver::Click("Menu/Shop").reason, "not interactable");
  EXPECT_TRUE(harness.Click("Popup/Panel/Close/Label")) << "the label hands the click to its button";
  EXPECT_FALSE(harness.Click("Menu/Off"));
  EXPECT_EQ(clicks, (Paths{"Play", "Close"}));
  // ReadText and PlainText drop the rich text tags, while RawText gives the string as it was set.
  EXPECT_EQ(harness.ReadText("Popup/Panel/Close/Label"), "X");
  EXPECT_EQ(UiDriver::PlainText("Popup/Panel/Close/Label"), "X");
  EXPECT_EQ(UiDriver::RawText("Popup/Panel/Close/Label"), "<b>X</b>");
  Image* panel = Engine::Find("Popup/Panel")->GetComponent<Image>();
  panel->SetFillAmount(0.25f);
  panel->SetColor({1, 0, 0, 1});
  EXPECT_FLOAT_EQ(UiDriver::Fill("Popup/Panel"), 0.25f);
  EXPECT_EQ(UiDriver::ColorOf("Popup/Panel"), Color(1, 0, 0, 1));
  EXPECT_TRUE(UiDriver::Interactable("Menu/Settings"));
  EXPECT_FALSE(UiDriver::Interactable("Menu/Shop"));
}

TEST_F(UiDriverTest, TheDumpHasOneLinePerObject) {
  const std::string dump = UiDriver::Dump();
  EXPECT_NE(dump.find("Menu/Off [inactive]"), std::string::npos) << dump;
  // The rectangle is in screen pixels from the bottom left, the same numbers the fixture passed to
  // MakeButton. Shop shows image(none) because its Image was given no sprite, and Disabled because
  // it is not interactable.
  EXPECT_NE(dump.find("Menu/Shop screen(260,300 200x100) image(none) control(Disabled)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"<b>X</b>\""), std::string::npos) << dump;
  // Eight lines for Menu and what lies below it, Faded and Hidden included, and four for Popup,
  // Panel, Close and Label. Inactive and invisible objects count too.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 12);
}

TEST_F(UiDriverTest, ASliderIsDraggedToAValue) {
  SceneObject* menu = Engine::Find("Menu");
  SceneObject* o = Box("Volume", menu, {100, 50, 400, 40});
  o->AddComponent<Image>();
  auto* slider = o->AddComponent<Slider>();
  // Starts away from the target, since a slider raises nothing when its value does not change.
  slider->SetValueWithoutNotify(0.7f);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  ASSERT_TRUE(UiDriver::DragSlider("Menu/Volume", 0));
  // A single entry: the drag must not report values on its way from 0.7 to 0.
  EXPECT_EQ(values, (std::vector<float>{0}));
}

TEST_F(UiDriverTest, AScrollViewAndAPagerAreDraggedLikeByAFinger) {
  SceneObject* menu = Engine::Find("Menu");
  SceneObject* list = Box("List", menu, {0, 300, 360, 400});
  list->AddComponent<Image>();
  auto* scroll = list->AddComponent<ScrollRect>();
  SceneObject* rows = Box("Rows", list, {0, -500, 360, 1200});  // its top at the list's top
  rows->AddComponent<Image>();
  scroll->content = rows;
  ASSERT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  ASSERT_TRUE(UiDriver::Drag("Menu/List", {0, 200}));
  // The rows are 1200 high in a view of 400, which leaves 800 to scroll. Dragging up by 200 from
  // the top gives 1 - 200 / 800 = 0.75.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f) << "200 of the 800 hidden units";

  // The list overlaps the area of the pager built next, so it goes first and cannot take the drag
  // meant for the pager.
  Engine::Destroy(list);
  SceneObject* strip = Box("Pager", menu, {0, 0, 720, 600});
  auto* pager = strip->AddComponent<SwipePager>();
  for (const char* name : {"Page0", "Page1", "Page2"}) Box(name, strip, {0, 0, 720, 600})->AddComponent<Image>();
  std::vector<int> pages;
  pager->onPageChanged.AddListener([&](int page) { pages.push_back(page); });
  harness.Step();
  ASSERT_TRUE(UiDriver::Drag("Menu/Pager", {-500, 0}));
  // The page is reported only when the snap has settled, so the run lasts a little longer than the
  // snap.
  harness.RunFor(SwipePager::kSnapSeconds + 0.05f);
  EXPECT_EQ(pages, (std::vector<int>{1}));
}
