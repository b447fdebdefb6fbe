#pragma once
// Layout groups place their children's rectangles. The canvas update runs the four passes of
// every active layout group before drawing, so a change of children is laid out by the next
// drawing: horizontal input, vertical input, horizontal placement, vertical placement.
// ForceRebuild lays a tree out at once.
#include <vector>

#include "platform/engine.h"

namespace engine {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// Where children sit in space left over: the first word vertical, the second horizontal.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// A child component with a size of its own to ask for (texts); other children ask for their
// current rectangle.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float preferredWidth() const = 0;
  virtual float preferredHeight() const = 0;
};

class LayoutGroup : public SceneComponent {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Collects the children to lay out: the active ones, in sibling order.
  virtual void CalculateLayoutInputHorizontal();
  virtual void CalculateLayoutInputVertical() {}
  virtual void SetLayoutHorizontal() {}
  virtual void SetLayoutVertical() {}

  // The four passes, now.
  void Rebuild();
  // Lays out every active layout group at and below `rect` now, parents first.
  static void ForceRebuild(Transform& rect);
  // What a child asks for along an axis (0 horizontal, 1 vertical).
  static float PreferredSize(const Transform& child, int axis);
  const std::vector<Transform*>& rectChildren() const { return m_rectChildren; }

  void OnEnable() override;

 protected:
  // Places a child along one axis (0 horizontal, 1 vertical) at `pos` from the container's
  // top-left corner, with `size`; the child is anchored to that corner.
  void SetChildAlongAxis(Transform& child, int axis, float pos, float size);
  // Like it, keeping the child's own size along the axis.
  void SetChildAlongAxis(Transform& child, int axis, float pos);
  // The share of the left-over space that goes before the children along an axis.
  float AlignmentOnAxis(int axis) const;

 private:
  std::vector<Transform*> m_rectChildren;
};

// Children in one row (horizontal) or one column (vertical), spaced, from the top-left corner.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  // Whether the group sets the children's sizes (to what they ask for) along each axis.
  bool childControlWidth = false;
  bool childControlHeight = false;
  // Whether the space left over is shared out among the children along each axis.
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void SetLayoutHorizontal() override { PlaceAlongAxis(0); }
  void SetLayoutVertical() override { PlaceAlongAxis(1); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : m_mainAxis(mainAxis) {}

 private:
  void PlaceAlongAxis(int axis);
  int m_mainAxis;
};

class HorizontalLayoutGroup : public ComponentBase<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  HorizontalLayoutGroup() : ComponentBase(0) {}
};

class VerticalLayoutGroup : public ComponentBase<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  VerticalLayoutGroup() : ComponentBase(1) {}
};

// Children in cells of one size, row by row from the top-left corner.
class GridLayoutGroup : public ComponentBase<GridLayoutGroup, LayoutGroup> {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayoutHorizontal() override { PlaceAlongAxis(0); }
  void SetLayoutVertical() override { PlaceAlongAxis(1); }
  // Columns for the current children: as many as fit (Flexible), or from the constraint; never
  // more than the children, never fewer than 1.
  int columnCount() const;

 private:
  void PlaceAlongAxis(int axis);
};

}  // namespace engine
