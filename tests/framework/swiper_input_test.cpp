/*
 * Feeds touches to the input module frame by frame and checks which callbacks it fires. Frame
 * queues one touch and steps the harness, the controller updates the module, and the callbacks
 * append lines to the trace. A new press reports its position first and down second, while a
 * release reports only up. Apart from the one-shot onboarding callback, nothing is reported until
 * EnableInput has been called. The last tests also call the module's methods directly.
 */
#include "framework/swiper_input.h"

#include <gtest/gtest.h>

#include "framework/controller.h"
#include "platform/camera.h"
#include "platform/debug_gui.h"
#include "platform/event_system.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"
#include "platform/ui_fixture.h"

using engine::TouchPhase;
using engine::Vector2;
using Pelleron::Core::SwiperInput;

namespace {

using Lines = std::vector<std::string>;

// A run's scene: a controller with the input module on a 720 x 1280 screen, under a camera at
// (0, 3, -10) that shows 7.2 x 12.8 world units.
class SwiperInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetResolution(720, 1280);
    engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
    cameraObject->transform().SetPosition({0, 3, -10});
    camera = cameraObject->AddComponent<engine::Camera>();
    // The orthographic size is half the visible height: 12.8 units over 1280 pixels make 100
    // pixels per unit. The screen centre (360, 640) therefore maps to the camera's own x and y,
    // (0, 3).
    camera->orthographicSize = 6.4f;
    auto* controller = engine::SceneObject::Create("Scene")->AddComponent<Pelleron::Core::MainController>();
    // The controller takes ownership of the module, and the fixture keeps the plain pointer it
    // returns.
    input = controller->LoadModule(std::make_unique<SwiperInput>(), {camera});
    input->OnInputChanged = [this](Vector2 screen, engine::Vector3 world) {
      trace.push_back("changed " + Text(screen.x) + "," + Text(screen.y) + " " + Text(world.x) + "," + Text(world.y) +
                      "," + Text(world.z));
    };
    input->OnTouchDown = [this] { trace.push_back("down"); };
    input->OnTouchUp = [this] { trace.push_back("up"); };
    harness.Step();
  }
  static std::string Text(float v) {
    char buffer[32];
    // Six significant digits without trailing zeros hide float noise, so a world position of 1.8f
    // reads 1.8 in the expected lines.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }
  // One frame with the first finger in the given phase (or no finger at all).
  void Frame(TouchPhase phase, Vector2 position = {360, 640}) {
    harness.Touch(0, phase, position);
    harness.Step();
  }
  // A touch lasts for one step only, so a frame in which none is queued is a frame without a
  // finger.
  void FrameWithoutFinger() { harness.Step(); }

  engine::testing::Harness harness;
  engine::Camera* camera = nullptr;
  SwiperInput* input = nullptr;
  Lines trace;
};

TEST_F(SwiperInputTest, TheFirstFingerIsReportedInScreenAndWorldPositions) {
  input->EnableInput();
  Frame(TouchPhase::Began, {360, 640});
  Frame(TouchPhase::Stationary, {360, 640});  // held still: nothing
  Frame(TouchPhase::Moved, {540, 960});
  Frame(TouchPhase::Ended, {600, 960});  // up: the position is no longer reported
  // For (540, 960), x is (540 - 360) / 100 = 1.8 and y is 3 + (960 - 640) / 100 = 6.2. The depth
  // is the camera's.
  EXPECT_EQ(trace, (Lines{"changed 360,640 0,3,-10", "down", "changed 540,960 1.8,6.2,-10", "up"}));
  EXPECT_EQ(input->ScreenPosition(), (Vector2{540, 960}));
}

TEST_F(SwiperInputTest, AFingerLiftedWithoutAnEndedPhaseStaysDownUntilATouchEnds) {
  input->EnableInput();
  Frame(TouchPhase::Began);
  FrameWithoutFinger();  // still down, and no position to report
  FrameWithoutFinger();
  // The position is reported because it is new, but down is not repeated: the module never saw the
  // first touch end.
  Frame(TouchPhase::Began, {100, 100});  // a new finger: already down
  Frame(TouchPhase::Canceled, {100, 100});
  EXPECT_EQ(trace, (Lines{"changed 360,640 0,3,-10", "down", "changed 100,100 -2.6,-2.4,-10", "up"}));
}

TEST_F(SwiperInputTest, ASelectedControlTakesTheTouches) {
  input->EnableInput();
  Frame(TouchPhase::Began);
  engine::SceneObject* button = engine::SceneObject::Create("button");
  // With a control selected the module counts as released. The next frame gives up although the
  // finger is still down, and the move to 400 is not reported.
  engine::EventSystem::SetSelectedGameObject(button);
  Frame(TouchPhase::Moved, {400, 640});
  Frame(TouchPhase::Stationary, {400, 640});
  engine::EventSystem::SetSelectedGameObject(nullptr);
  // A stationary finger normally reports nothing. Here it starts a new press, so its position and
  // down are both sent, with x at (400 - 360) / 100 = 0.4.
  Frame(TouchPhase::Stationary, {400, 640});
  EXPECT_EQ(trace, (Lines{"changed 360,640 0,3,-10", "down", "up", "changed 400,640 0.4,3,-10", "down"}));
}

TEST_F(SwiperInputTest, ATappedButtonHoldsTheTouchOnlyUntilItsRelease) {
  engine::SceneObject* hud = ui_fixture::MakeCanvas("HUD");
  int pauses = 0;
  // The button's rectangle is centred on the first touch at (360, 640), and the later touch at
  // (100, 100) lies outside it.
  ui_fixture::MakeButton("pause", hud, {300, 600, 120, 80})->onClick.AddListener([&] { ++pauses; });
  input->EnableInput();
  Frame(TouchPhase::Began, {360, 640});
  // The release frame still belongs to the button, so neither down nor up is traced. The test
  // clears no selection itself; the next touch steers only because the tap does not leave the
  // button holding the input.
  Frame(TouchPhase::Ended, {360, 640});
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(trace.empty()) << "the button's touch does not steer";
  Frame(TouchPhase::Began, {100, 100});
  EXPECT_EQ(trace, (Lines{"changed 100,100 -2.6,-2.4,-10", "down"})) << "the next touch steers again";
}

TEST_F(SwiperInputTest, DisablingWhileDownReportsUpAtOnceAndEnablingReportsDownNextFrame) {
  input->EnableInput();
  Frame(TouchPhase::Began);
  trace.clear();
  // The up comes from inside this call, with no frame in between, so a listener never waits for a
  // release that would not be seen.
  input->DisableInput();
  EXPECT_EQ(trace, (Lines{"up"}));
  Frame(TouchPhase::Moved, {500, 500});  // off: nothing
  input->DisableInput();                 // not down any more: no second up
  EXPECT_EQ(trace, (Lines{"up"}));
  input->EnableInput();
  // No new Began phase is needed: a finger already on the screen counts as a press once input is
  // on.
  Frame(TouchPhase::Stationary, {500, 500});
  EXPECT_EQ(trace, (Lines{"up", "changed 500,500 1.4,1.6,-10", "down"}));
}

TEST_F(SwiperInputTest, TheOnboardingTouchIsOneShotAndNeedsNoEnabling) {
  int hints = 0;
  input->OnboardingTouch = [&] { ++hints; };
  FrameWithoutFinger();
  EXPECT_EQ(hints, 0);
  Frame(TouchPhase::Began);
  EXPECT_EQ(hints, 1);
  // The callback is emptied after its one call and has to be set again for another.
  EXPECT_FALSE(input->OnboardingTouch);
  Frame(TouchPhase::Ended);
  input->EnableInput();
  input->OnboardingTouch = [&] { ++hints; };
  Frame(TouchPhase::Began);  // while it is set, nothing else is reported
  EXPECT_EQ(hints, 2);
  EXPECT_TRUE(trace.empty());
  // The hint used up the Began frame without marking the finger as down, so the same finger is
  // reported as a new press one frame later.
  Frame(TouchPhase::Stationary);
  EXPECT_EQ(trace, (Lines{"changed 360,640 0,3,-10", "down"}));
}

TEST_F(SwiperInputTest, TheCameraComesFromTheFirstLoadArgument) {
  // Belongs to no controller, so the test has to load and update it by hand.
  SwiperInput other;
  EXPECT_THROW(other.Load({std::string("camera")}), std::bad_any_cast);
  other.Load({engine::Ref<engine::Camera>(camera)});
  other.EnableInput();
  harness.Touch(0, TouchPhase::Began, {72, 128});
  // The step makes the queued touch current before OnUpdate reads it.
  harness.Step();
  other.OnUpdate(0);
  // The pixel (72, 128) gives (72 - 360) / 100 = -2.88 and 3 + (128 - 640) / 100 = -2.12.
  EXPECT_NEAR(other.WorldPosition().x, -2.88f, 1e-5);
  EXPECT_NEAR(other.WorldPosition().y, -2.12f, 1e-5);

  // Loading without arguments drops the earlier camera but leaves input enabled, and that
  // combination throws on update.
  other.Load({});
  EXPECT_THROW(other.OnUpdate(0), std::logic_error);  // enabled without a camera
}

TEST_F(SwiperInputTest, DebugTextOnlyWhenAsked) {
  input->OnGUI();
  EXPECT_TRUE(engine::DebugGui::Take().empty());
  input->UseOnGUI = true;
  input->EnableInput();
  Frame(TouchPhase::Began, {360, 640});
  input->OnGUI();
  auto labels = engine::DebugGui::Take();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "Screen Pos: (360.00, 640.00)");
  EXPECT_EQ(labels[1].text, "World Pos: (0.00, 3.00, -10.00)");
  EXPECT_EQ(labels[1].rect.y, 30);
  EXPECT_EQ(labels[0].fontSize, 24);
}

}  // namespace
