/*
 * These tests check the rectangle layout against positions worked out by hand. MakeRect builds
 * small parent and child trees from anchors, pivot, size delta and anchored position, and the
 * tests compare the derived rect, local position, world corners and screen points. A rect is
 * measured from its own pivot, while a local position runs from the parent's pivot to the child's.
 * The later tests cover non-finite input, copying a tree and changing parents. The screen's
 * resolution is global, so the fixture sets it back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/rect_transform.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

// Wide enough for float rounding in positions of several hundred units, yet far below any
// difference that matters here.
constexpr float kTol = 1e-3f;

// Compares x and y only. A Vector3 passed here is checked without its z.
void ExpectNear(const Vector2& actual, const Vector2& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
}

void ExpectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.width, expected.width, kTol);
  EXPECT_NEAR(actual.height, expected.height, kTol);
}

// A null parent makes a root, which has no rectangle to anchor to, so its anchored position serves
// directly as its position.
SceneObject* MakeRect(const std::string& name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                      Vector2 pivot, Vector2 sizeDelta, Vector2 anchored) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().SetAnchors(anchorMin, anchorMax);
  o->transform().SetPivot(pivot);
  o->transform().SetSizeDelta(sizeDelta);
  o->transform().SetAnchoredPosition(anchored);
  return o;
}

class RectTransformTest : public ::testing::Test {
 protected:
  // Puts the resolution back to 720 x 1280 whatever a test set, so the order of tests does not
  // matter.
  void TearDown() override { Screen::SetResolution(720, 1280); }
  engine::testing::Harness harness;
};

// Expected values worked by hand against a 400 x 200 parent.
struct PlacementCase {
  const char* name;
  Vector2 parentPivot;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  // Bottom left corner and size, measured from the rectangle's own pivot: a centred 100 x 50
  // starts at -50, -25.
  Rect rect;
  // From the parent's pivot to this rectangle's pivot, so it changes with the parent's pivot too.
  Vector2 local;
};

TEST_F(RectTransformTest, AnchorsPivotAndStretchPlaceTheRectangleInItsParent) {
  // Size is the anchor span times the parent's size, plus the size delta: the inset is 400 - 20 by
  // 200 - 40, or 380 x 160. Position starts from the anchor point: the top right corner lies at
  // 200, 100 from the parent's centre, and -10, -20 gives 190, 80. For the parent with its pivot
  // at top left, the centre is at 200, -100.
  const PlacementCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20}},
      {"bottom left corner", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {-190, -80}},
      {"top right corner", {0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {-100, -50, 100, 50}, {190, 80}},
      {"stretched both ways, inset", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}, {0, 0}},
      {"top bar stretched across", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, -10}, {-200, -60, 400, 60}, {0, 90}},
      {"middle half, pivot bottom left", {0.5f, 0.5f}, {0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 200, 200}, {-100, -100}},
      {"centred under a top-left pivot", {0, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {200, -100}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, c.parentPivot, {400, 200}, {0, 0});
    SceneObject* child = MakeRect("child", parent, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
    ExpectNear(child->transform().rect(), c.rect);
    ExpectNear(child->transform().localPosition(), c.local);
    ExpectNear(child->transform().anchoredPosition(), c.anchored);
    // Setting the local position back gives the same anchored position.
    child->transform().SetLocalPosition(child->transform().localPosition());
    ExpectNear(child->transform().anchoredPosition(), c.anchored);
  }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionAndSizeDelta) {
  SceneObject* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0});
  SceneObject* inset = MakeRect("inset", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0});
  SceneObject* corner = MakeRect("corner", parent, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20});
  // The size delta and anchored position are what is stored, so the rest follows the parent. The
  // inset becomes 800 - 20 by 400 - 40, and the corner moves to 400 - 10, 200 - 20.
  parent->transform().SetSizeDelta({800, 400});
  ExpectNear(inset->transform().rect(), {-390, -180, 780, 360});
  ExpectNear(corner->transform().localPosition(), {390, 180});
  ExpectNear(corner->transform().anchoredPosition(), {-10, -20});
}

TEST_F(RectTransformTest, SizeAlongOneAxisKeepsTheAnchors) {
  SceneObject* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0});
  SceneObject* stretched = MakeRect("stretched", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The anchors already span the parent's 400, so a width of 300 needs a size delta of -100. The
  // height keeps its full 200.
  stretched->transform().SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, 300);
  EXPECT_EQ(stretched->transform().anchorMin(), Vector2(0, 0));
  EXPECT_EQ(stretched->transform().anchorMax(), Vector2(1, 1));
  ExpectNear(stretched->transform().sizeDelta(), {-100, 0});
  ExpectNear(stretched->transform().rect(), {-150, -100, 300, 200});

  SceneObject* centred = MakeRect("centred", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0});
  // With both anchors at one point the span is 0, so the size delta is the size itself.
  centred->transform().SetSizeWithCurrentAnchors(Transform::Axis::Vertical, 70);
  ExpectNear(centred->transform().sizeDelta(), {10, 70});
}

TEST_F(RectTransformTest, WorldCornersThroughNestedScale) {
  SceneObject* root = MakeRect("root", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {100, 200});
  root->transform().SetLocalScale({2, 2, 1});
  SceneObject* child = MakeRect("child", root, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20});
  child->transform().SetLocalScale({0.5f, 1, 1});
  SceneObject* grandchild = MakeRect("grandchild", child, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {0, 0});

  // The child's pivot is at -200 + 10, -100 + 20 in the root, so -190, -80. Doubled and moved by
  // 100, 200, that is -280, 40. Its scales multiply to 1 across and 2 up, so 100 x 50 covers 100 x
  // 100 in the world.
  auto corners = child->transform().GetWorldCorners();
  ExpectNear(corners[0], {-280, 40});   // bottom left
  ExpectNear(corners[1], {-280, 140});  // top left
  ExpectNear(corners[2], {-180, 140});  // top right
  ExpectNear(corners[3], {-180, 40});   // bottom right

  // The grandchild is 90 x 40 around the child's middle at 50, 25. Through the scales of 1 and 2
  // that is -280 + 50, 40 + 50, and its half size of 45, 20 reaches 45 across and 40 up.
  ExpectNear(grandchild->transform().position(), {-230, 90});
  corners = grandchild->transform().GetWorldCorners();
  ExpectNear(corners[0], {-275, 50});
  ExpectNear(corners[2], {-185, 130});
}

TEST_F(RectTransformTest, ScreenPointsOnAnOverlayAndThroughACamera) {
  Screen::SetResolution(720, 1280);
  struct Case {
    const char* name;
    bool throughCamera;
    float rootScale;
  };
  // Without a camera, world units are pixels, so a root scaled by half needs twice the units to
  // cover the screen. Through the camera, 12.8 world units span 1280 pixels, so a scale of 0.01
  // makes one canvas unit one pixel.
  const Case cases[] = {{"overlay", false, 1}, {"overlay scaled by half", false, 0.5f}, {"camera", true, 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* camera = nullptr;
    if (c.throughCamera) {
      SceneObject* eye = SceneObject::Create("eye");
      eye->transform().SetPosition({0, 0, -10});
      camera = eye->AddComponent<Camera>();  // half height 6.4, so 7.2 x 12.8 world units
    }
    // The root is the screen's size in canvas units, centred on the screen (overlay) or the camera.
    const Vector2 units = Vector2{720, 1280} / (c.throughCamera ? 1.0f : c.rootScale);
    const Vector2 centre = c.throughCamera ? Vector2{0, 0} : Vector2{360, 640};
    SceneObject* root = MakeRect("root", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, units, centre);
    root->transform().SetLocalScale({c.rootScale, c.rootScale, 1});
    // A 200 x 100 button 300 pixels below the screen's centre.
    const float down = c.throughCamera ? 300 : 300 / c.rootScale;
    const float scale = c.throughCamera ? 1 : 1 / c.rootScale;
    SceneObject* button = MakeRect("button", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, Vector2{200, 100} * scale, {0, -down});

    auto screen = RectTransformUtility::GetScreenCorners(button->transform(), camera);
    // All three cases must give the same pixels. The button's centre is at 360, 640 - 300 = 340,
    // so a 200 x 100 button runs from 260, 290 to 460, 390.
    ExpectNear(screen[0], {260, 290});
    ExpectNear(screen[2], {460, 390});

    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button->transform(), {410, 360}, camera, &local));
    // The point is 50, 20 pixels from the button's centre. Local units undo the root's scale, so
    // under the half-scaled overlay this is 100, 40.
    ExpectNear(local, Vector2{50, 20} * scale);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button->transform(), {410, 360}, camera));
    // One pixel inside the bottom left corner. The next two points lie 10 pixels right of the
    // button and 5 above it.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button->transform(), {261, 291}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button->transform(), {470, 340}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button->transform(), {360, 395}, camera));
    // Takes the whole tree down before the next case builds its own. The camera's object is not
    // part of that tree and goes separately.
    Engine::DestroyImmediate(root);
    if (camera) Engine::DestroyImmediate(camera->gameObject());
  }
}

TEST_F(RectTransformTest, NonFiniteInputReadsAsZeroOrIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  SceneObject* o = SceneObject::Create("o");
  o->transform().SetSizeDelta({nan, inf});
  // Exact comparison is meant here: NaN equals nothing, so a value that slipped through would
  // fail.
  EXPECT_EQ(o->transform().sizeDelta(), Vector2(0, 0));
  o->transform().SetAnchoredPosition({-inf, nan});
  EXPECT_EQ(o->transform().anchoredPosition(), Vector2(0, 0));
  o->transform().SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, nan);
  EXPECT_EQ(o->transform().rect().width, 0);

  // The 7s are a marker: a refused conversion must return false and leave the output as it was.
  Vector2 local{7, 7};
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(o->transform(), {nan, 1}, nullptr, &local));
  EXPECT_EQ(local, Vector2(7, 7));
}

TEST_F(RectTransformTest, ACopiedTreeKeepsItsAnchoredPlaces) {
  SceneObject* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {400, 200}, {0, 0});
  MakeRect("child", parent, {1, 0}, {1, 0}, {1, 0}, {50, 50}, {-5, 5});
  SceneObject* copy = Engine::Instantiate(*parent);
  SceneObject* child = copy->Find("child");
  ASSERT_NE(child, nullptr);
  ExpectNear(child->transform().anchoredPosition(), {-5, 5});
  // From the top left pivot the bottom right anchor is at 400, -200, and -5, 5 moves it to 395,
  // -195. The copy must carry the parent's size and pivot as well as the child's own values.
  ExpectNear(child->transform().localPosition(), {395, -195});
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPosition) {
  SceneObject* a = MakeRect("a", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}, {10, 10});
  SceneObject* b = MakeRect("b", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {300, 300}, {-50, 70});
  SceneObject* child = MakeRect("child", a, {1, 1}, {1, 1}, {0.5f, 0.5f}, {20, 20}, {0, 0});
  const Vector3 before = child->transform().position();
  ExpectNear(before, {410, 210});
  // The child sits at 10 + 400, 10 + 200 under a. To stay there under b, whose pivot is at -50,
  // 70, its anchored position must become 410 + 50, 210 - 70.
  child->SetParent(b);
  ExpectNear(child->transform().position(), before);
  // Under b the top-right anchor is b's pivot itself.
  ExpectNear(child->transform().anchoredPosition(), {460, 140});
}

}  // namespace
