/*
 * Checks two components that fit content to a given space, against sizes worked out by hand.
 * CameraFit turns a wanted width or height into the camera's orthographic size or field of view
 * for the screen's aspect, and in Dynamic mode can also shift the picture towards an edge.
 * FlexibleGridLayout splits its object's size into rows and columns and places the children in the
 * cells. Both act during a frame, so the tests set fields first, then call harness.Step, or
 * ChangeViewForCamera for a camera, and read the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/camera_fit.h"
#include "framework/flexible_grid_layout.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"

namespace et = engine::testing;
using Pelleron::Core::CameraFit;
using Pelleron::Core::FlexibleGridLayout;

namespace {

class CameraFitTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Screen::SetResolution(720, 1280); }  // aspect 0.5625
  // The resolution is shared by the whole program and one test changes it, so it is put back here.
  void TearDown() override { engine::Screen::SetResolution(720, 1280); }

  // Makes a new camera object on every call and points camera and projection at it, so checks
  // after a second Make no longer see the first camera.
  CameraFit* Make(CameraFit::Mode mode, float width, float height, bool orthographic = true) {
    auto* object = engine::SceneObject::Create("camera");
    camera = object->AddComponent<engine::Camera>();
    camera->orthographic = orthographic;
    // Inactive while CameraFit is added and filled in, so that it starts with the values below and
    // not with its defaults.
    object->SetActive(false);
    auto* fit = object->AddComponent<CameraFit>();
    fit->_adjustMode = mode;
    fit->_mainAreaWidth = width;
    fit->_mainAreaHeight = height;
    // 3.6 / 6.4 = 0.5625 is the aspect of the screen, so on it both sizes describe the same view.
    fit->_verticalSize = 6.4f;
    fit->_horizontalSize = 3.6f;
    object->SetActive(true);
    harness.Step();  // start applies the view
    projection = object->GetComponent<engine::CameraProjection>();
    return fit;
  }

  et::Harness harness;
  engine::Camera* camera = nullptr;
  engine::CameraProjection* projection = nullptr;
};

TEST_F(CameraFitTest, FixedModesSetTheOrthographicSizeFromTheHeightOrTheWidth) {
  Make(CameraFit::Mode::FixedHeight, 7.2f, 12.8f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.4f);
  Make(CameraFit::Mode::FixedWidth, 7.2f, 12.8f);
  // Width divided by aspect gives height: 3.6 / 0.5625 = 6.4, the same size as in the height mode.
  EXPECT_FLOAT_EQ(camera->orthographicSize, 3.6f / 0.5625f);
}

TEST_F(CameraFitTest, DynamicModeShiftsThePictureTowardsTheSnapEdgeOnlyWhenTheAspectsDiffer) {
  // Main area as wide as the screen: nothing to shift.
  CameraFit* same = Make(CameraFit::Mode::Dynamic, 9, 16);
  EXPECT_FALSE(projection->hasCustomProjection());
  EXPECT_FLOAT_EQ(camera->orthographicSize, std::max(same->_verticalSize, same->_horizontalSize / 0.5625f));

  // A main area wider than the screen (m 0.72 > s 0.5625): d = 0.78125, shifted by 1 - d.
  struct Case {
    CameraFit::VecticalSnapMode snap;
    bool shifted;
    float offset;
  };
  // d is 0.5625 / 0.72. Top and Bottom shift by the same amount with opposite signs, and Middle
  // needs no custom projection at all.
  const Case cases[] = {{CameraFit::VecticalSnapMode::Top, true, 0.21875f},
                        {CameraFit::VecticalSnapMode::Middle, false, 0},
                        {CameraFit::VecticalSnapMode::Bottom, true, -0.21875f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.snap));
    CameraFit* fit = Make(CameraFit::Mode::Dynamic, 7.2f, 10);
    // Make has already applied the view with the default snap mode, so the new one takes effect
    // only through the call below.
    fit->_verticalSnapMode = c.snap;
    fit->ChangeViewForCamera();
    EXPECT_EQ(projection->hasCustomProjection(), c.shifted);
    // Copied before the reset, because the shift is measured as the difference from the plain
    // matrix. Column 3 holds the translation: row 1 is vertical, row 0 horizontal.
    const engine::Matrix4x4 shown = projection->projectionMatrix();
    projection->ResetProjectionMatrix();
    const engine::Matrix4x4 plain = projection->projectionMatrix();
    EXPECT_NEAR(shown(1, 3) - plain(1, 3), c.offset, 1e-5f);
    EXPECT_NEAR(shown(0, 3) - plain(0, 3), 0, 1e-6f);
  }
}

TEST_F(CameraFitTest, ANarrowerMainAreaShiftsSideways) {
  CameraFit* fit = Make(CameraFit::Mode::Dynamic, 4, 10);  // m 0.4 < s 0.5625: e = 0.71111
  fit->_horizontalSnapMode = CameraFit::HorizontalSnapMode::Right;
  fit->ChangeViewForCamera();
  const engine::Matrix4x4 shifted = projection->projectionMatrix();
  projection->ResetProjectionMatrix();
  // e is 0.4 / 0.5625, so snapping to the right moves the picture by about -0.28889.
  EXPECT_NEAR(shifted(0, 3) - projection->projectionMatrix()(0, 3), -(1 - 0.4f / 0.5625f), 1e-5f);
}

TEST_F(CameraFitTest, FieldOfViewIsClampedAndDynamicModeKeepsBothAnglesInRange) {
  CameraFit* fit = Make(CameraFit::Mode::FixedHeight, 1, 1, false);
  // Angles are kept between 1 and 179 degrees: 200 falls to 179, and 0.2 further down rises to 1.
  fit->SetVerticalFOV(200);
  EXPECT_FLOAT_EQ(fit->verticalFOV(), 179);
  EXPECT_FLOAT_EQ(projection->fieldOfView, 179);
  fit->SetHorizontalFOV(0.2f);
  EXPECT_FLOAT_EQ(fit->horizontalFOV(), 1);

  CameraFit* wide = Make(CameraFit::Mode::Dynamic, 2, 1, false);
  // The main area is 2 : 1, so the horizontal half-angle has twice the tangent of the vertical
  // one. The horizontal angle stops at 179, and the vertical one is worked back from it: half of
  // 114.588 is the tangent of about 89 degrees, which gives about 178.
  wide->SetVerticalFOV(179);  // the horizontal angle would pass 179
  EXPECT_FLOAT_EQ(wide->horizontalFOV(), 179);
  EXPECT_NEAR(wide->verticalFOV(), 2 * std::atan(114.58831 / 2) * 180 / M_PI, 1e-3);

  CameraFit* fixedWidth = Make(CameraFit::Mode::FixedWidth, 1, 1, false);
  fixedWidth->SetHorizontalFOV(90);
  // The field of view is vertical, so a horizontal angle is converted with height over width, 1 /
  // 0.5625. A ratio of 1 leaves the angle as it is.
  EXPECT_NEAR(projection->fieldOfView, CameraFit::AngleConversionByRatio(90, 1 / 0.5625f), 1e-4);
  EXPECT_NEAR(CameraFit::AngleConversionByRatio(90, 1), 90, 1e-4);
}

TEST_F(CameraFitTest, FollowsTheScreenAndSizeChangesMadeFromOutside) {
  Make(CameraFit::Mode::FixedWidth, 7.2f, 12.8f);
  // The aspect is now 0.75, so the size becomes 3.6 / 0.75 = 4.8 in the next frame without a call
  // to the component.
  engine::Screen::SetResolution(1080, 1440);
  harness.Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 3.6f / 0.75f);

  CameraFit* height = Make(CameraFit::Mode::FixedHeight, 7.2f, 12.8f);
  // A size written straight to the camera is adopted as the new vertical size, not overwritten
  // with the old one.
  camera->orthographicSize = 8;
  harness.Step();
  EXPECT_FLOAT_EQ(height->verticalSize(), 8);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 8);
}

TEST_F(CameraFitTest, MainAreaSettersKeepTheirFloorAndTheRatio) {
  CameraFit* fit = Make(CameraFit::Mode::Dynamic, 7.2f, 12.8f);
  fit->SetMainAreaWidth(0.5f);
  EXPECT_FLOAT_EQ(fit->mainAreaWidth(), 1);
  // The shorter side becomes 1 and the longer one follows from the ratio: 2 gives 2 x 1, and 0.5
  // gives 1 x 2.
  fit->SetMainAreaAspectRatio(2);
  EXPECT_FLOAT_EQ(fit->mainAreaWidth(), 2);
  EXPECT_FLOAT_EQ(fit->mainAreaHeight(), 1);
  fit->SetMainAreaAspectRatio(0.5f);
  EXPECT_FLOAT_EQ(fit->mainAreaWidth(), 1);
  EXPECT_FLOAT_EQ(fit->mainAreaHeight(), 2);
  // The ratio is 0.5 by now, so a height of 4 gives a width of 2.
  fit->SetVerticalSize(4);
  EXPECT_FLOAT_EQ(fit->horizontalSize(), 2);  // Dynamic: through the ratio
  // Zero is ignored and the old size stays, unlike a main area width below 1, which is raised to
  // 1.
  fit->SetVerticalSize(0);
  EXPECT_FLOAT_EQ(fit->verticalSize(), 4);
}

class FlexibleGridTest : public ::testing::Test {
 protected:
  FlexibleGridLayout* Make(int children, engine::Vector2 size) {
    auto* object = engine::SceneObject::Create("grid");
    object->transform().SetSizeDelta(size);
    for (int i = 0; i < children; ++i) {
      auto* child = engine::SceneObject::Create("cell" + std::to_string(i), object);
      // 1 x 1 marks a child that the layout has not touched, which later tests look for.
      child->transform().SetSizeDelta({1, 1});
    }
    return object->AddComponent<FlexibleGridLayout>();
  }
  // Counts by place in the hierarchy, inactive children included, unlike rectChildren.
  engine::Transform& Child(FlexibleGridLayout* grid, size_t i) { return grid->gameObject()->GetChild(i)->transform(); }

  et::Harness harness;
};

TEST_F(FlexibleGridTest, FiveChildrenInHeightModeMakeThreeRowsOfTwo) {
  FlexibleGridLayout* grid = Make(5, {200, 300});
  // Three rows need two columns for five children and leave one cell empty; 200 / 2 and 300 / 3
  // make the cells 100 x 100.
  grid->m_fitType = FlexibleGridLayout::FitType::Height;
  harness.Step();  // the canvas update lays it out
  EXPECT_EQ(grid->rows(), 3);
  EXPECT_EQ(grid->cols(), 2);
  EXPECT_EQ(grid->m_cellSize, engine::Vector2(100, 100));
  // Child 4: row 2, column 0, anchored to the top-left corner.
  EXPECT_EQ(Child(grid, 4).sizeDelta(), engine::Vector2(100, 100));
  // Positions are cell centres with y running downwards: x = 0 * 100 + 50 and y = -(2 * 100 + 50).
  EXPECT_EQ(Child(grid, 4).anchoredPosition(), engine::Vector2(50, -250));
  EXPECT_EQ(Child(grid, 1).anchoredPosition(), engine::Vector2(150, -50));
}

TEST_F(FlexibleGridTest, CellsLoseTwiceTheSpacingAndTheWholeNumberPaddingShares) {
  FlexibleGridLayout* grid = Make(9, {300, 300});
  grid->m_spacing = {6, 3};
  grid->padding = {10, 10, 5, 7};
  harness.Step();
  // 300/3 - 12/3 - 10/3 (3) - 10/3 (3) = 90; 300/3 - 6/3 - 5/3 (1) - 7/3 (2) = 95.
  EXPECT_EQ(grid->m_cellSize, engine::Vector2(90, 95));
  // Child 5: row 1, column 2.
  const float x = 90 * 2 + 6 * 2 + 10, y = 95 * 1 + 3 * 1 + 5;
  // The first cell starts after the full left and top padding, 10 and 5. With x = 202 and y = 103,
  // adding half a cell gives a centre at (247, -150.5).
  EXPECT_EQ(Child(grid, 5).anchoredPosition(), engine::Vector2(x + 45, -y - 47.5f));
}

TEST_F(FlexibleGridTest, InactiveChildrenCountForTheGridButAreNotPlaced) {
  FlexibleGridLayout* grid = Make(4, {100, 100});
  grid->gameObject()->GetChild(0)->SetActive(false);
  harness.Step();
  EXPECT_EQ(grid->rows(), 2);
  // All four children make a 2 x 2 grid of 50 x 50 cells, but only the three active ones are
  // placed. Child 1 moves up into the first cell, and child 0 keeps its old size.
  EXPECT_EQ(grid->rectChildren().size(), 3u);
  EXPECT_EQ(Child(grid, 0).sizeDelta(), engine::Vector2(1, 1));
  EXPECT_EQ(Child(grid, 1).anchoredPosition(), engine::Vector2(25, -25));  // first laid-out cell
}

TEST_F(FlexibleGridTest, FixedCountsAndASingleRow) {
  FlexibleGridLayout* grid = Make(5, {400, 100});
  grid->m_fitType = FlexibleGridLayout::FitType::FixedCols;
  grid->SetCols(4);
  grid->m_cellSize = {30, 20};
  // Five children in 4 columns need 2 rows.
  harness.Step();
  EXPECT_EQ(grid->rows(), 2);
  EXPECT_EQ(grid->m_cellSize, engine::Vector2(30, 20));  // not fitted: as set
  // A single row overrides the row count that the 4 columns would give.
  grid->m_singleRow = true;
  harness.Step();
  EXPECT_EQ(grid->rows(), 1);
}

// A zero row or column count sizes nothing instead of dividing by zero.
TEST_F(FlexibleGridTest, AZeroCountSizesNothing) {
  struct Case {
    FlexibleGridLayout::FitType type;
    int rows, cols, children;
  };
  // A fixed count of 0 comes from the setters; in the last two cases there are no children, so a
  // count worked out from them is 0 too.
  const Case cases[] = {{FlexibleGridLayout::FitType::FixedRows, 0, 3, 4},
                        {FlexibleGridLayout::FitType::FixedCols, 2, 0, 4},
                        {FlexibleGridLayout::FitType::FixedGrid, 2, 0, 4},
                        {FlexibleGridLayout::FitType::UniForm, 0, 0, 0},
                        {FlexibleGridLayout::FitType::Width, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    FlexibleGridLayout* grid = Make(c.children, {100, 100});
    grid->m_fitType = c.type;
    // Fitting is switched on both ways so that the layout has a reason to divide by the counts.
    grid->m_fitToX = grid->m_fitToY = true;
    grid->SetRows(c.rows);
    grid->SetCols(c.cols);
    // A size that no division here would produce, so finding it unchanged shows that no cell was
    // computed.
    grid->m_cellSize = {7, 7};
    harness.Step();
    EXPECT_EQ(grid->m_cellSize, engine::Vector2(7, 7));
    for (int i = 0; i < c.children; ++i) EXPECT_EQ(Child(grid, i).sizeDelta(), engine::Vector2(1, 1));
    // Removed so that the next case's frame lays out only its own grid.
    engine::Engine::DestroyImmediate(grid->gameObject());
  }
}

}  // namespace
