/*
 * Lays out children in rows, columns and grids and compares their centres and sizes with values
 * worked out by hand. The table tests build a container, set up the group, add the children and
 * force a rebuild, then destroy the container before the next case. The last two tests cover
 * timing: a changed child list is laid out by the next harness step, and a forced rebuild settles
 * a parent before the groups inside it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/layout_group.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

class LayoutGroupTest : public ::testing::Test {
 protected:
  SceneObject* Container(Vector2 size) {
    SceneObject* o = SceneObject::Create("container");
    o->transform().SetSizeDelta(size);
    return o;
  }
  static SceneObject* Child(SceneObject* parent, Vector2 size) {
    SceneObject* o = SceneObject::Create("child", parent);
    o->transform().SetSizeDelta(size);
    return o;
  }
  engine::testing::Harness harness;
};

// Anchored y is negative below the container's top edge. The tolerance of a thousandth absorbs
// float rounding in the layout sums.
void ExpectPlaced(SceneObject* child, Vector2 anchored, Vector2 size) {
  EXPECT_NEAR(child->transform().anchoredPosition().x, anchored.x, 1e-3f);
  EXPECT_NEAR(child->transform().anchoredPosition().y, anchored.y, 1e-3f);
  EXPECT_NEAR(child->transform().rect().width, size.x, 1e-3f);
  EXPECT_NEAR(child->transform().rect().height, size.y, 1e-3f);
}

// Worked by hand: positions are the children's centres from the container's top-left corner
// (x right, y up), as the top-left anchors the group gives them read.
struct LineCase {
  const char* name;
  bool vertical;
  Vector2 container;
  RectOffset padding;
  float spacing;
  bool control, expand;
  TextAnchor alignment;
  // Sizes before the rebuild, then centres and sizes after it. The three lists are read with one
  // index, so they must be equally long.
  std::vector<Vector2> sizes;
  std::vector<Vector2> anchored;
  std::vector<Vector2> placedSizes;
};

TEST_F(LayoutGroupTest, RowsAndColumnsAgainstWorkedValues) {
  // In the 200 x 300 column the padding leaves 180 x 280, and the children with their spacing take
  // 40 + 5 + 60 = 105, so 175 is spare. Centred, half of that goes on top: 20 + 87.5 + 20 = 127.5
  // for the first centre. Expanded, each slot gains 87.5, giving 127.5 and 147.5; children that
  // keep their own size sit at the top of their slot, so the second is at 20 + 127.5 + 5 + 30 =
  // 182.5.
  const LineCase cases[] = {
      {"column, own sizes, top left", true, {200, 300}, {10, 10, 20, 0}, 5, false, false, TextAnchor::UpperLeft,
       {{50, 40}, {80, 60}}, {{35, -40}, {50, -95}}, {{50, 40}, {80, 60}}},
      {"column, own sizes, centred", true, {200, 300}, {10, 10, 20, 0}, 5, false, false, TextAnchor::MiddleCenter,
       {{50, 40}, {80, 60}}, {{100, -127.5f}, {100, -182.5f}}, {{50, 40}, {80, 60}}},
      {"column, controlled and expanded", true, {200, 300}, {10, 10, 20, 0}, 5, true, true, TextAnchor::UpperLeft,
       {{50, 40}, {80, 60}}, {{100, -83.75f}, {100, -226.25f}}, {{180, 127.5f}, {180, 147.5f}}},
      {"column, expanded slots, own sizes", true, {200, 300}, {10, 10, 20, 0}, 5, false, true, TextAnchor::UpperLeft,
       {{50, 40}, {80, 60}}, {{35, -40}, {50, -182.5f}}, {{50, 40}, {80, 60}}},
      {"row, bottom right", false, {300, 100}, {}, 10, false, false, TextAnchor::LowerRight,
       {{50, 20}, {70, 40}}, {{195, -90}, {265, -80}}, {{50, 20}, {70, 40}}},
      {"row wider than the container starts at the padding", false, {100, 100}, {5, 0, 0, 0}, 10, false, false,
       TextAnchor::UpperRight, {{60, 20}, {60, 20}}, {{35, -10}, {105, -10}}, {{60, 20}, {60, 20}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* container = Container(c.container);
    HorizontalOrVerticalLayoutGroup* group = nullptr;
    if (c.vertical)
      group = container->AddComponent<VerticalLayoutGroup>();
    else
      group = container->AddComponent<HorizontalLayoutGroup>();
    group->padding = c.padding;
    group->spacing = c.spacing;
    group->childControlWidth = group->childControlHeight = c.control;
    group->childForceExpandWidth = group->childForceExpandHeight = c.expand;
    group->childAlignment = c.alignment;
    std::vector<SceneObject*> children;
    for (Vector2 size : c.sizes) children.push_back(Child(container, size));
    LayoutGroup::ForceRebuild(container->transform());
    for (size_t i = 0; i < children.size(); ++i) ExpectPlaced(children[i], c.anchored[i], c.placedSizes[i]);
    Engine::DestroyImmediate(container);
  }
}

struct GridCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  int count;
  TextAnchor alignment;
  // Flexible: 330 is free across, three cells need 310 and four would need 415, so three columns.
  // Two rows for five children also give three.
  int columns;
  // Expected centres of the third and fifth child. In three columns the fifth is in the second row
  // and column: 10 + 105 + 50 = 165 across and 10 + 58 + 25 = 93 down.
  Vector2 child2, child4;
};

TEST_F(LayoutGroupTest, GridAgainstWorkedValues) {
  // 350 x 400, padding 10 all round, cells 100 x 50, spacing 5 across and 8 down, five children.
  const GridCase cases[] = {
      {"as many columns as fit", GridLayoutGroup::Constraint::Flexible, 0, TextAnchor::UpperLeft, 3, {270, -35}, {165, -93}},
      {"centred", GridLayoutGroup::Constraint::Flexible, 0, TextAnchor::MiddleCenter, 3, {280, -171}, {175, -229}},
      {"two columns", GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperLeft, 2, {60, -93}, {60, -151}},
      {"two rows", GridLayoutGroup::Constraint::FixedRowCount, 2, TextAnchor::UpperLeft, 3, {270, -35}, {165, -93}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* container = Container({350, 400});
    auto* grid = container->AddComponent<GridLayoutGroup>();
    grid->padding = {10, 10, 10, 10};
    grid->cellSize = {100, 50};
    grid->spacing = {5, 8};
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->childAlignment = c.alignment;
    std::vector<SceneObject*> children;
    for (int i = 0; i < 5; ++i) children.push_back(Child(container, {1, 1}));
    LayoutGroup::ForceRebuild(container->transform());
    EXPECT_EQ(grid->columnCount(), c.columns);
    ExpectPlaced(children[2], c.child2, {100, 50});
    ExpectPlaced(children[4], c.child4, {100, 50});
    Engine::DestroyImmediate(container);
  }
}

TEST_F(LayoutGroupTest, ChangedChildrenAreLaidOutByTheNextFrame) {
  SceneObject* container = Container({200, 300});
  auto* group = container->AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  SceneObject* first = Child(container, {50, 40});
  harness.Step();
  SceneObject* hidden = Child(container, {50, 100});
  hidden->SetActive(false);
  SceneObject* added = Child(container, {50, 40});
  // Adding a child does not lay it out at once; it stays at its initial place until the step.
  EXPECT_EQ(added->transform().anchoredPosition(), Vector2(0, 0));
  harness.Step();
  ExpectPlaced(first, {25, -20}, {50, 40});
  ExpectPlaced(added, {25, -60}, {50, 40});  // the inactive child takes no room
}

TEST_F(LayoutGroupTest, ForcedRebuildLaysOutParentsBeforeChildren) {
  SceneObject* outer = Container({200, 300});
  auto* column = outer->AddComponent<VerticalLayoutGroup>();
  column->childControlWidth = column->childControlHeight = true;
  SceneObject* inner = Child(outer, {10, 10});
  auto* innerColumn = inner->AddComponent<VerticalLayoutGroup>();
  innerColumn->childForceExpandHeight = false;
  innerColumn->childAlignment = TextAnchor::LowerRight;
  SceneObject* leaf = Child(inner, {50, 40});
  // The column first stretches inner from 10 x 10 to 200 x 300. Only then does the lower right
  // corner put the leaf at 200 - 25 = 175 and 300 - 20 = 280; the other order would align it
  // within the old size.
  LayoutGroup::ForceRebuild(outer->transform());
  ExpectPlaced(inner, {100, -150}, {200, 300});
  ExpectPlaced(leaf, {175, -280}, {50, 40});
}

}  // namespace
