/*
 * Checks screen scaling, canvas layout and sorting, and the way group settings pass down a tree of
 * objects. The tests build small object trees, set the fields of the components on them and
 * compare the resulting rectangles, orders or flags with values worked out by hand. The screen
 * size is shared state: the layout tests start from 720 x 1280, and a change of size reaches a
 * canvas only when canvases update, through a harness step or a forced update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/canvas_group.h"
#include "platform/rect_transform.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

// Wide enough for float error on pixel coordinates in the thousands, yet far below the gaps
// between the expected scale factors.
constexpr float kTol = 1e-3f;

class CanvasTest : public ::testing::Test {
 protected:
  // Some tests change the resolution, while the overlay and camera tests rely on 720 x 1280
  // without setting it, so it is put back after each test.
  void TearDown() override { Screen::SetResolution(720, 1280); }
  engine::testing::Harness harness;
};

// Anchors at opposite corners of the parent with a zero size delta make the child's rectangle
// equal to its parent's, so its corners show where the canvas itself lies.
SceneObject* FullChild(SceneObject* parent) {
  SceneObject* o = SceneObject::Create("full", parent);
  o->transform().SetAnchors({0, 0}, {1, 1});
  o->transform().SetSizeDelta({0, 0});
  return o;
}

TEST_F(CanvasTest, ScalerMatchesWidthOrHeightOnALogScale) {
  struct Case {
    const char* name;
    CanvasScaler::ScaleMode mode;
    Vector2 reference;
    // 0 takes the width ratio and 1 the height ratio. Between them the ratios blend as powers: at
    // 0.5, 1^0.5 * 0.75^0.5 = 0.8660254, where a plain average would give 0.875.
    float match;
    float expected;
  };
  // Screen 1080 x 1440 against 1080 x 1920: width alone 1, height alone 0.75.
  const Case cases[] = {
      {"constant pixel size", CanvasScaler::ScaleMode::ConstantPixelSize, {1080, 1920}, 0, 2},
      {"match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0, 1},
      {"match height", CanvasScaler::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 1, 0.75f},
      {"halfway", CanvasScaler::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0.5f, 0.8660254f},
      {"zero reference falls back to 1", CanvasScaler::ScaleMode::ScaleWithScreenSize, {0, 0}, 0.5f, 1},
  };
  Screen::SetResolution(1080, 1440);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    // Set in every case, though only the constant pixel size case expects it back; the others show
    // that scaling with the screen ignores it.
    scaler.scaleFactor = 2;
    scaler.referenceResolution = c.reference;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(), c.expected, kTol);
  }
}

TEST_F(CanvasTest, OverlayRootCoversTheScreenInCanvasUnits) {
  SceneObject* root = SceneObject::Create("ui");
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // 720 / 1440 and 1280 / 2560 are both 0.5, so the scale is 0.5 whatever the match value is. The
  // root then measures 1440 x 2560 units, which cover 720 x 1280 pixels.
  scaler->referenceResolution = {1440, 2560};
  root->AddComponent<Canvas>();
  SceneObject* full = FullChild(root);

  EXPECT_NEAR(root->transform().rect().width, 1440, kTol);
  EXPECT_NEAR(root->transform().rect().height, 2560, kTol);
  auto corners = RectTransformUtility::GetScreenCorners(full->transform(), nullptr);
  EXPECT_NEAR(corners[0].x, 0, kTol);
  EXPECT_NEAR(corners[0].y, 0, kTol);
  EXPECT_NEAR(corners[2].x, 720, kTol);
  EXPECT_NEAR(corners[2].y, 1280, kTol);

  // A new screen size reaches the canvas at the next canvas update.
  Screen::SetResolution(1440, 2560);
  harness.Step();
  // The scale is now 1440 / 1440 = 1, so the right edge moves from 720 to 1440.
  EXPECT_NEAR(full->transform().GetWorldCorners()[2].x, 1440, kTol);
}

TEST_F(CanvasTest, CameraCanvasFillsTheCamerasView) {
  SceneObject* eye = SceneObject::Create("eye");
  eye->transform().SetPosition({1, 2, -10});
  auto* camera = eye->AddComponent<Camera>();
  SceneObject* root = SceneObject::Create("ui");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera;
  canvas->planeDistance = 10;
  // The fields above were set after the canvas was added; this applies them without running a
  // frame.
  Canvas::ForceUpdateCanvases();
  SceneObject* full = FullChild(root);

  EXPECT_EQ(canvas->screenCamera(), camera);
  auto world = full->transform().GetWorldCorners();
  // The view reaches 6.4 units above and below the camera, and 6.4 * 720 / 1280 = 3.6 to each
  // side. The plane lies 10 in front of z = -10, hence z = 0.
  EXPECT_NEAR(world[0].x, 1 - 3.6f, kTol);
  EXPECT_NEAR(world[0].y, 2 - 6.4f, kTol);
  EXPECT_NEAR(world[2].x, 1 + 3.6f, kTol);
  EXPECT_NEAR(world[2].z, 0, kTol);
  auto screen = RectTransformUtility::GetScreenCorners(full->transform(), canvas->screenCamera());
  EXPECT_NEAR(screen[0].x, 0, kTol);
  EXPECT_NEAR(screen[2].y, 1280, kTol);
}

TEST_F(CanvasTest, NestedCanvasSortsWithItsRootUnlessItOverrides) {
  auto* a = SceneObject::Create("a")->AddComponent<Canvas>();
  a->sortingOrder = 5;
  auto* b = SceneObject::Create("b")->AddComponent<Canvas>();
  b->sortingOrder = 1;
  auto* inB = SceneObject::Create("inB", b->gameObject())->AddComponent<Canvas>();
  inB->overrideSorting = true;
  inB->sortingOrder = 9;
  auto* inA = SceneObject::Create("inA", a->gameObject())->AddComponent<Canvas>();
  inA->sortingOrder = 100;  // not overriding: ignored

  // Lowest order first: b at 1, a at 5, inB at 9. inA has no entry of its own because it sorts
  // with a.
  EXPECT_EQ(Canvas::InDrawingOrder(), (std::vector<Canvas*>{b, a, inB}));
  EXPECT_EQ(inA->effectiveSortingOrder(), 5);
  EXPECT_EQ(inA->rootCanvas(), a);
  EXPECT_FALSE(inB->isRootCanvas());
  // The nearest canvas above the leaf answers, not the root b.
  EXPECT_EQ(Canvas::Of(SceneObject::Create("leaf", inB->gameObject())), inB);
}

struct GroupRecorder : ComponentBase<GroupRecorder>, CanvasGroupListener {
  int changes = 0;
  void OnCanvasGroupChanged() override { ++changes; }
};

TEST_F(CanvasTest, GroupValuesCombineUpToOneThatIgnoresItsParents) {
  struct Case {
    const char* name;
    bool innerIgnores;
    bool outerEnabled;
    float alpha;
    bool interactable;
    bool blocks;
  };
  const Case cases[] = {
      {"both count", false, true, 0.25f, false, false},
      {"inner ignores the outer", true, true, 0.5f, true, true},
      {"outer disabled", false, false, 0.5f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* outer = SceneObject::Create("outer");
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    // With the inner 0.5 the alphas multiply to 0.25 when both groups count. The flags combine so
    // that one false group is enough to make the result false.
    outerGroup->SetAlpha(0.5f);
    outerGroup->SetInteractable(false);
    outerGroup->blocksRaycasts = false;
    outerGroup->SetEnabled(c.outerEnabled);
    SceneObject* inner = SceneObject::Create("inner", outer);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    innerGroup->SetIgnoreParentGroups(c.innerIgnores);
    SceneObject* leaf = SceneObject::Create("leaf", inner);
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(leaf), c.alpha, kTol);
    EXPECT_EQ(CanvasGroup::AllowsInteraction(leaf), c.interactable);
    EXPECT_EQ(CanvasGroup::BlocksRaycasts(leaf), c.blocks);
    // Takes inner and leaf along, so each case starts with a tree of its own.
    Engine::DestroyImmediate(outer);
  }
  EXPECT_EQ(CanvasGroup::EffectiveAlpha(nullptr), 1);
}

TEST_F(CanvasTest, AnInteractableChangeReachesTheListenersBelow) {
  SceneObject* outer = SceneObject::Create("outer");
  auto* group = outer->AddComponent<CanvasGroup>();
  SceneObject* hidden = SceneObject::Create("hidden", SceneObject::Create("mid", outer));
  // Being inactive must not keep a listener from its notice, or it would hold a stale state when
  // shown again.
  hidden->SetActive(false);
  auto* below = hidden->AddComponent<GroupRecorder>();
  auto* beside = SceneObject::Create("beside")->AddComponent<GroupRecorder>();

  group->SetInteractable(false);
  group->SetInteractable(false);  // no change, no notice
  EXPECT_EQ(below->changes, 1);
  // The notice comes although outer has no parent group whose values could be ignored.
  group->SetIgnoreParentGroups(true);
  EXPECT_EQ(below->changes, 2);
  group->SetEnabled(false);
  EXPECT_EQ(below->changes, 3);
  EXPECT_EQ(beside->changes, 0);
}

}  // namespace
