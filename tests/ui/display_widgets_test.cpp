/*
 * Tests the interface widgets by building small scene trees, stepping a simulated engine and
 * reading back transforms, sprites, materials and the log. The groups run from layout and
 * full-screen fitting through state pictures to blur, flip book and animator callbacks. The
 * fixtures own the harness and the resources, and a Building scope delays the wake of new objects
 * until their fields are set. The blur and flip-book tests fix the frame time at 0.125 s, so a
 * number of steps stands for an exact time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/bundle_manager.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/physics2d.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "platform/ui_control.h"
#include "platform/ui_effects.h"
#include "ui/animation_widgets.h"
#include "ui/display_widgets.h"

using namespace Pelleron;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Objects made inside wake only at its end, with the fields a template would have set.
struct Building {
  Building() { engine::Engine::BeginBuild(); }
  ~Building() { engine::Engine::EndBuild(); }
};

class WidgetTest : public ::testing::Test {
 protected:
  // The resolution is static and outlasts a test, so one that changes it would alter the next.
  void TearDown() override { engine::Screen::SetResolution(720, 1280); }

  engine::Sprite* MakeSprite(const std::string& name, float w = 10, float h = 10, float ppu = 100) {
    // Each sprite has its own allocation, so the pointers handed out stay valid when the vector
    // grows.
    sprites.push_back(std::make_unique<engine::Sprite>(name, w, h, ppu));
    return sprites.back().get();
  }

  engine::testing::Harness h;
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
};

// ---------------------------------------------------------------------------------------------
// Layout

struct FitterCase {
  const char* name;
  // True measures against the screen, false against the row's own size; the next flag picks the
  // width or the height of that.
  bool useScreen;
  bool width;
  int children;
  Vector2 ownSize;
  std::vector<float> widths;
  std::vector<float> xs;
};

TEST_F(WidgetTest, FitterSharesTheReferenceSizeAmongTheChildren) {
  // Only the screen-width case takes margins off: 1080 - 320 = 760, and a third of it is 253.33.
  // The others divide the full size: 1920 / 2 = 960, 500 / 4 = 125, 400 / 2 = 200. In all four the
  // children start at x = 80 and stand 80 apart, so the 125-wide ones are at 80, 285, 490 and 695.
  const float third = (1080.0f - 160 - 160) / 3;
  const std::vector<FitterCase> cases = {
      {"screen width, three children", true, true, 3, {500, 400}, {third, third, third},
       {80, 80 + third + 80, 80 + 2 * third + 160}},
      {"screen height", true, false, 2, {500, 400}, {960, 960}, {80, 80 + 960 + 80}},
      {"own width", false, true, 4, {500, 400}, {125, 125, 125, 125}, {80, 285, 490, 695}},
      {"own height", false, false, 2, {500, 400}, {200, 200}, {80, 360}},
  };
  engine::Screen::SetResolution(1080, 1920);
  for (const FitterCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    SceneObject* row = SceneObject::Create("Row", canvas);
    row->transform().SetSizeDelta(c.ownSize);
    std::vector<SceneObject*> children;
    for (int i = 0; i < c.children; ++i) {
      children.push_back(SceneObject::Create("Child" + std::to_string(i), row));
      // The height 55 and the y of -12 match no result of the division, so the checks below notice
      // if either was touched.
      children.back()->transform().SetSizeDelta({30, 55});
      children.back()->transform().SetAnchoredPosition({7, -12});
    }
    auto* fitter = row->AddComponent<UIFitter>();
    // The fit happens in the step below, so flags set after AddComponent still count.
    fitter->m_useScreen = c.useScreen;
    fitter->m_Width = c.width;
    h.Step();
    for (int i = 0; i < c.children; ++i) {
      const engine::Transform& t = children[static_cast<size_t>(i)]->transform();
      EXPECT_NEAR(t.rect().width, c.widths[static_cast<size_t>(i)], 0.01f) << i;
      EXPECT_NEAR(t.anchoredPosition().x, c.xs[static_cast<size_t>(i)], 0.01f) << i;
      EXPECT_EQ(t.rect().height, 55) << "height kept";
      EXPECT_EQ(t.anchoredPosition().y, -12) << "vertical position kept";
    }
    engine::Engine::Destroy(canvas);
    h.Step();
  }
}

// Two separate cases: a fitter with no children has nothing to share out, and one with no canvas
// warns and leaves its child at 30 x 55.
TEST_F(WidgetTest, FitterWithoutChildrenOrCanvasChangesNothing) {
  SceneObject* empty = SceneObject::Create("Empty");
  empty->AddComponent<UIFitter>();
  SceneObject* lone = SceneObject::Create("NoCanvas");
  SceneObject* child = SceneObject::Create("Child", lone);
  child->transform().SetSizeDelta({30, 55});
  lone->AddComponent<UIFitter>()->m_Width = true;
  h.Step();
  EXPECT_EQ(child->transform().sizeDelta(), Vector2(30, 55));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "UIFitter on NoCanvas has no canvas"));
}

TEST_F(WidgetTest, FollowRectTakesTheTargetsXAndZAndKeepsItsOwnY) {
  SceneObject* target = SceneObject::Create("Target");
  target->transform().SetPosition({3, 9, -2});
  SceneObject* follower = SceneObject::Create("Follower");
  follower->transform().SetPosition({0, 4, 0});
  auto* follow = follower->AddComponent<UIFollowRect>();
  h.Step();
  EXPECT_EQ(follower->transform().position(), Vector3(0, 4, 0)) << "no target yet";
  follow->Follow(target, true);
  h.Step();
  // Mixes the target's x and z with the follower's own y of 4; the target's y of 9 must not come
  // through.
  EXPECT_EQ(follower->transform().position(), Vector3(3, 4, -2));
  target->transform().SetPosition({-1, 0, 5});
  h.Step();
  EXPECT_EQ(follower->transform().position(), Vector3(-1, 4, 5));
  engine::Engine::Destroy(target);
  h.Step(2);
  EXPECT_EQ(follower->transform().position(), Vector3(-1, 4, 5)) << "a destroyed target is let go";
}

TEST_F(WidgetTest, ColliderMatchSizesWhicheverCollidersItsObjectHas) {
  struct Case {
    const char* name;
    bool with3D;
    bool with2D;
  };
  for (const Case& c : {Case{"both", true, true}, Case{"3D only", true, false}, Case{"2D only", false, true},
                        Case{"neither", false, false}}) {
    SCOPED_TRACE(c.name);
    SceneObject* object = SceneObject::Create(c.name);
    object->transform().SetSizeDelta({40, 20});
    auto* box = c.with3D ? object->AddComponent<engine::BoxCollider>() : nullptr;
    auto* box2D = c.with2D ? object->AddComponent<engine::BoxCollider2D>() : nullptr;
    auto* match = object->AddComponent<UIColliderMatch>();
    h.Step();
    EXPECT_EQ(match->size(), Vector2(40, 20));
    if (box) {
      EXPECT_EQ(box->size(), Vector3(40, 20, 1));
    }
    if (box2D) {
      EXPECT_EQ(box2D->size(), Vector2(40, 20));
    }
    // Only the height changes, so a widget that compared widths alone would miss it.
    object->transform().SetSizeDelta({40, 75});
    h.Step();
    EXPECT_EQ(match->size(), Vector2(40, 75));
    if (box) {
      EXPECT_EQ(box->size(), Vector3(40, 75, 1));
    }
    if (box2D) {
      EXPECT_EQ(box2D->size(), Vector2(40, 75));
    }
    engine::Engine::Destroy(object);
    h.Step();
  }
}

TEST_F(WidgetTest, BoxColliderRefusesASizeThatIsNotANumber) {
  auto* box = SceneObject::Create("Box")->AddComponent<engine::BoxCollider>();
  box->SetSize({2, 3, 4});
  // One bad component refuses the whole size: the y and z of 1 are not taken over either.
  box->SetSize({NAN, 1, 1});
  EXPECT_EQ(box->size(), Vector3(2, 3, 4));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "not a finite number"));
}

struct FullScreenFixture {
  SceneObject* object;
  FullScreen* fit;
};

class FullScreenTest : public WidgetTest {
 protected:
  engine::Camera* MainCamera(float size) {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    // orthographicSize is half the height of the view, so 6.4 shows 12.8 world units.
    camera->orthographicSize = size;
    return camera;
  }
  FullScreenFixture Picture(engine::Sprite* sprite, bool spriteResize) {
    // The scope ends as this function returns, so the objects wake with their fields set and a
    // caller can see the first fit without a step.
    Building building;
    SceneObject* object = SceneObject::Create("Background");
    // A scale that no fit in these tests produces, which marks an untouched picture.
    object->transform().SetLocalScale({5, 5, 5});
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(sprite);
    auto* fit = object->AddComponent<FullScreen>();
    fit->m_UseSpriteResize = spriteResize;
    fit->m_Renderer = renderer;
    return {object, fit};
  }
};

TEST_F(FullScreenTest, TheSpriteCoversTheCamerasViewAndFollowsAScreenChange) {
  MainCamera(6.4f);
  engine::Sprite* sprite = MakeSprite("bg", 360, 640, 100);  // 3.6 x 6.4 world units
  for (bool spriteResize : {true, false}) {
    SCOPED_TRACE(spriteResize ? "sprite resize" : "plain");
    // Set again for each pass, as the first one leaves the wider screen behind.
    engine::Screen::SetResolution(720, 1280);
    FullScreenFixture p = Picture(sprite, spriteResize);
    // Sprite-resize mode flattens z to 0, the plain mode sets it to 1.
    const float z = spriteResize ? 0.0f : 1.0f;
    // World height 12.8, width 12.8 / 1280 * 720 = 7.2.
    EXPECT_EQ(p.object->transform().localScale(), Vector3(2, 2, z)) << "fitted at creation";
    engine::Screen::SetResolution(1440, 1280);
    h.Step();
    // The view is now 12.8 / 1280 * 1440 = 14.4 wide, and 14.4 / 3.6 = 4; the height still gives
    // 12.8 / 6.4 = 2.
    EXPECT_EQ(p.object->transform().localScale(), Vector3(4, 2, z));
    engine::Engine::Destroy(p.object);
    h.Step();
  }
}

TEST_F(FullScreenTest, NoCameraOrAnEmptySpriteIsLoggedOnceAndLeavesTheScale) {
  FullScreenFixture noCamera = Picture(MakeSprite("bg", 360, 640), true);
  h.Step(3);
  EXPECT_EQ(noCamera.object->transform().localScale(), Vector3(5, 5, 5));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(h.log().Contains("there is no main camera"));

  MainCamera(6.4f);
  h.Step();
  EXPECT_EQ(noCamera.object->transform().localScale(), Vector3(2, 2, 0)) << "fitted once a camera exists";

  h.log().Clear();
  // A sprite width of 0 gives nothing to divide the view by, so the picture keeps its scale.
  FullScreenFixture empty = Picture(MakeSprite("empty", 0, 640), false);
  h.Step(3);
  EXPECT_EQ(empty.object->transform().localScale(), Vector3(5, 5, 5));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(h.log().Contains("its sprite has no size"));
}

// ---------------------------------------------------------------------------------------------
// State pictures

TEST_F(WidgetTest, SliderProgressShowsTheFillTheLevelAndItsNumber) {
  struct Case {
    float progress;
    int level;
    bool hideOnZero;
    bool fillShown;
    bool levelShown;
  };
  // m_HideOnZero concerns the fill alone: at progress 0 it decides whether the fill is shown. The
  // level part follows its own number, hidden at 0 and shown at 3 and 7, whatever the progress;
  // the last row hides one and shows the other.
  const std::vector<Case> cases = {
      {0, 0, true, false, false}, {0, 0, false, true, false}, {0.5f, 3, true, true, true},
      {0.25f, 0, true, true, false}, {0, 7, true, false, true},
  };
  SceneObject* object = SceneObject::Create("Progress");
  auto* slider = object->AddComponent<engine::Slider>();
  SceneObject* fill = SceneObject::Create("Fill", object);
  SceneObject* level = SceneObject::Create("Level", object);
  auto* label = SceneObject::Create("Label", level)->AddComponent<engine::SdfText>();
  auto* progress = object->AddComponent<UISliderProgress>();
  progress->m_Fill = fill;
  progress->m_Level = level;
  progress->m_LevelLbl = label;
  h.Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.progress) + " level " + std::to_string(c.level));
    progress->m_HideOnZero = c.hideOnZero;
    progress->Progress(c.progress, c.level);
    EXPECT_EQ(fill->activeSelf(), c.fillShown);
    EXPECT_EQ(level->activeSelf(), c.levelShown);
    EXPECT_FLOAT_EQ(slider->value(), c.progress);
    // The label is written even when its level part is hidden, so it reads 0 there.
    EXPECT_EQ(label->text(), std::to_string(c.level));
  }
}

TEST_F(WidgetTest, SwapAndToggleImagesShowTheSpriteOfTheirState) {
  engine::Sprite* on = MakeSprite("on");
  engine::Sprite* off = MakeSprite("off");
  auto* swapImage = SceneObject::Create("Swap")->AddComponent<engine::Image>();
  auto* swap = swapImage->gameObject()->AddComponent<UISwapActiveImage>();
  swap->m_Active = on;
  swap->m_DeActive = off;
  auto* toggleImage = SceneObject::Create("Toggle")->AddComponent<engine::Image>();
  auto* toggle = toggleImage->gameObject()->AddComponent<UIToggleImage>();
  toggle->m_ImageOn = on;
  toggle->m_ImageOff = off;
  h.Step();
  for (bool state : {true, false, true}) {
    swap->SetActive(state);
    toggle->OnValueChanged(state);
    EXPECT_EQ(swapImage->sprite(), state ? on : off);
    EXPECT_EQ(toggleImage->sprite(), state ? on : off);
  }
  // Without an image on their object they do nothing.
  auto* bare = SceneObject::Create("Bare")->AddComponent<UISwapActiveImage>();
  h.Step();
  bare->SetActive(true);
}

TEST_F(WidgetTest, LevelInfoColoursThePipsBelowTheLevel) {
  const engine::Color8 enabled{255, 200, 0, 255};
  const engine::Color8 disabled{60, 60, 60, 128};
  // Held by pointer so that the build can be ended part-way through the test, once the colours and
  // pips are in place.
  auto building = std::make_unique<Building>();
  SceneObject* object = SceneObject::Create("Levels");
  SceneObject* info = SceneObject::Create("Info", object);
  auto* levels = object->AddComponent<UILevelInfo>();
  levels->m_EnabledCol = enabled;
  levels->m_DisabledCol = disabled;
  levels->m_Info = info;
  for (int i = 0; i < 4; ++i) {
    SceneObject* pip = SceneObject::Create("Pip" + std::to_string(i), object);
    pip->AddComponent<engine::Image>();
    levels->m_Levels.emplace_back(pip->AddComponent<engine::ColorEffect>());
  }
  building.reset();
  h.Step();
  EXPECT_FALSE(info->activeSelf()) << "hidden at creation";
  // Pips with an index below the level are lit: level 3 lights 0, 1 and 2. Level 9 is past the
  // four pips and lights them all.
  for (int level : {0, 1, 3, 4, 9}) {
    SCOPED_TRACE(level);
    // Hidden before each call, so Setup itself has to show the object.
    object->SetActive(false);
    levels->Setup(level);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(info->activeSelf());
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(engine::Color8(levels->m_Levels[static_cast<size_t>(i)]->effectColor()), i < level ? enabled : disabled)
          << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Animation

class BlurTest : public WidgetTest {
 protected:
  void SetUp() override {
    // With the duration of 0.5 s set below, a whole fade takes exactly four steps.
    h.SetFrameTime(0.125f);
    Building building;
    object = SceneObject::Create("Blur");
    auto* image = object->AddComponent<engine::Image>();
    image->SetMaterial(&material);
    blur = object->AddComponent<BlurAnimation>();
    blur->m_renderer = image;
    blur->m_Blur = "_Size";
    blur->m_From = 2;
    blur->m_To = 10;
    blur->m_Duration = 0.5f;
  }
  float Value() const { return material.GetFloat("_Size"); }

  engine::Material material{"blur"};
  SceneObject* object = nullptr;
  BlurAnimation* blur = nullptr;
};

TEST_F(BlurTest, InAndOutEaseTheMaterialBetweenItsEnds) {
  object->SetActive(false);
  blur->BlurIn();
  EXPECT_TRUE(object->activeSelf());
  EXPECT_EQ(Value(), 2) << "set to the start at once";
  h.Step(2);  // half way
  // OutQuart at one half is 1 - 0.5^4 = 0.9375, so the value is 2 + 8 * 0.9375 = 9.5, far past the
  // middle.
  EXPECT_NEAR(Value(), 2 + 8 * engine::Evaluate(engine::Ease::OutQuart, 0.5f), 1e-4f);
  h.Step(2);
  EXPECT_EQ(Value(), 10);
  EXPECT_TRUE(object->activeSelf());

  blur->BlurOut();
  EXPECT_EQ(Value(), 10);
  // Three steps are 0.375 of the 0.5 s; the fourth completes the fade, and that completion hides
  // the object.
  h.Step(3);
  EXPECT_TRUE(object->activeSelf()) << "hidden only at the completion";
  h.Step();
  EXPECT_EQ(Value(), 2);
  EXPECT_FALSE(object->activeSelf());
}

TEST_F(BlurTest, AFadeInDuringAFadeOutIsNotHiddenByIt) {
  blur->BlurOut();
  h.Step(2);
  blur->BlurIn();
  // The fade-out was half done, and its completion would hide the object, so starting the fade-in
  // has to cancel it. Eight steps run for 1 s, beyond the end of both.
  h.Step(8);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_EQ(Value(), 10);
}

TEST_F(WidgetTest, BlurWithoutARendererFailsAtCreationWithItsMessage) {
  // Added outside a Building scope, so the component wakes with m_renderer still unset; the
  // failure arrives as a log line and does not end the test.
  SceneObject::Create("Blur")->AddComponent<BlurAnimation>();
  h.Step();
  EXPECT_TRUE(h.log().Contains(BlurAnimation::kMissingRenderer));
}

class FlipBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.SetFrameTime(0.125f);
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    // Messages from loading the bundle are dropped, so the tests see only those that come later.
    h.log().Clear();
  }
  PNGImage* Flip(int frames, int fps, const std::string& bundle = "shared") {
    Building building;
    SceneObject* object = SceneObject::Create("Flip");
    auto* image = object->AddComponent<engine::Image>();
    auto* flip = object->AddComponent<PNGImage>();
    flip->m_BundleName = bundle;
    flip->m_FileName = "logo_";
    // The format pads the frame number to two digits, so frame 1 is the sprite logo_01.
    flip->m_Format = "00";
    flip->m_NumOfFrames = frames;
    flip->m_FPS = fps;
    flip->m_Destination = image;
    return flip;
  }
  static std::string Shown(const PNGImage* flip) {
    const engine::Image* shown = flip->m_Destination.get();
    // An empty string stands for no picture yet.
    return shown && shown->sprite() ? shown->sprite()->name() : "";
  }

  engine::testing::Harness h{engine::testing::WithTestBundles()};
};

TEST_F(FlipBookTest, FramesZeroThroughTheQuantityAreLoadedAndAMissingOneIsNamed) {
  // The first argument is the last index, not the number of sprites: 2 asks for frames 0, 1 and 2,
  // and two of these exist.
  PNGImage* flip = Flip(2, 4);
  h.Step();
  ASSERT_TRUE(flip->loaded());
  EXPECT_EQ(flip->maxFrames(), 2) << "logo_00 and logo_01; logo_02 is missing";
  EXPECT_EQ(flip->frames()[0]->name(), "logo_00");
  EXPECT_EQ(flip->frames()[1]->name(), "logo_01");
  EXPECT_TRUE(flip->playing());
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "no sprite \"logo_02\" in bundle shared"));
}

TEST_F(FlipBookTest, OneFrameAdvancesPerEngineFrameAtTheFrameRate) {
  // 4 frames a second and 8 engine frames a second: a step every other engine frame.
  PNGImage* flip = Flip(1, 4);
  // The first change comes at the second step, 0.25 s in, and shows logo_01 because the index
  // moves on before a sprite is set. Further changes follow at steps 4, 6 and 8, wrapping between
  // the two frames.
  std::vector<std::string> shown;
  for (int i = 0; i < 8; ++i) {
    h.Step();
    shown.push_back(Shown(flip));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "logo_01", "logo_01", "logo_00", "logo_00", "logo_01", "logo_01",
                                             "logo_00"}));
  // 16 frames a second: still one step per engine frame, the rest carried over.
  PNGImage* fast = Flip(1, 16);
  h.Step();
  // Two frames fall due per step at this rate. With two pictures a double advance would land on
  // the same index again, so the check tells one advance from two.
  const int before = fast->currentIndex();
  h.Step();
  EXPECT_EQ(fast->currentIndex(), (before + 1) % 2);
  flip->Pause();
  const std::string paused = Shown(flip);
  h.Step(4);
  EXPECT_EQ(Shown(flip), paused);
  flip->Play();
  // Two steps are 0.25 s, enough for one change.
  h.Step(2);
  EXPECT_NE(Shown(flip), paused);
}

TEST_F(FlipBookTest, NoBundleOrNoFrameRateLoadsNothing) {
  struct Case {
    const char* name;
    int fps;
    const char* bundle;
    bool logged;
  };
  // A bundle that is not loaded is passed over without the frame-rate error; a rate of 0 or below
  // is logged as one.
  for (const Case& c : {Case{"bundle not loaded", 25, "levels", false}, Case{"frame rate 0", 0, "shared", true},
                        Case{"negative frame rate", -5, "shared", true}}) {
    SCOPED_TRACE(c.name);
    h.log().Clear();
    PNGImage* flip = Flip(1, c.fps, c.bundle);
    h.Step(3);
    EXPECT_FALSE(flip->loaded());
    EXPECT_EQ(flip->maxFrames(), 0);
    EXPECT_EQ(Shown(flip), "");
    EXPECT_EQ(h.log().Contains(engine::LogLevel::Error, "is not above 0"), c.logged);
  }
}

TEST_F(WidgetTest, AnimationCallbackReportsLeavingARegisteredState) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->states = {{"Intro", 1, false, 1, {}, {}}, {"Loop", 1, true, 1, {}, {}}, {"Outro", 1, false, 1, {}, {}}};
  auto* animator = SceneObject::Create("Animated")->AddComponent<engine::Animator>();
  animator->SetController(controller);
  animator->AddBehaviour(std::make_unique<AnimationCallback>());
  auto* callback = animator->GetBehaviour<AnimationCallback>();
  ASSERT_NE(callback, nullptr);
  h.Step();
  animator->Play("Loop");  // leaving Intro before anything is registered or set: nothing
  callback->AddExit("Loop");
  // A second registration of the same state must not double the report: leaving Loop still counts
  // once.
  callback->AddExit("Loop");
  callback->AddExit("Outro");
  std::vector<std::string> exits;
  callback->OnExit([&](const std::string& name) { exits.push_back(name); });
  animator->Play("Outro");
  animator->Play("Intro");
  // Leaves Intro, which was not registered, so nothing is added.
  animator->Play("Loop");
  EXPECT_EQ(exits, (std::vector<std::string>{"Loop", "Outro"}));
}

}  // namespace
