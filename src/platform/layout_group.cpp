/*
 * Turns a list of active children into positions and sizes, one axis at a time. The horizontal
 * input pass fills m_rectChildren with raw pointers, and both PlaceAlongAxis methods read that
 * list, so it must run before placement and again after the children change. They work out offsets
 * from the container's rectangle, padding, spacing and alignment, then pass each child to
 * SetChildAlongAxis, which writes anchors, size and position. ForceRebuild runs the whole sequence
 * for each enabled group it finds in a tree.
 */
#include "platform/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/graphic.h"

namespace engine {

void LayoutGroup::OnEnable() { Canvas::Install(); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Cleared before the early return, so a group without a scene object ends up with an empty list
  // and the placement passes do nothing.
  m_rectChildren.clear();
  if (!gameObject()) return;
  // Inactive children take up no slot, and their rectangles are left as they were.
  for (SceneObject* child : gameObject()->children())
    if (child->activeInHierarchy()) m_rectChildren.push_back(&child->transform());
}

// Widths are set before heights are measured, so an element whose height depends on its width
// answers for the new width.
void LayoutGroup::Rebuild() {
  CalculateLayoutInputHorizontal();
  CalculateLayoutInputVertical();
  SetLayoutHorizontal();
  SetLayoutVertical();
}

void LayoutGroup::SetChildAlongAxis(Transform& child, int axis, float pos, float size) {
  // Size and position are read only after the anchors are set, so the axis not being placed is
  // written back as it stands under these anchors.
  child.SetAnchors({0, 1}, {0, 1});
  Vector2 sizeDelta = child.sizeDelta();
  Vector2 anchored = child.anchoredPosition();
  if (axis == 0) {
    sizeDelta.x = size;
    // The anchored position is that of the pivot, not the left edge: pos 10, size 100 and pivot
    // 0.5 give 60.
    anchored.x = pos + size * child.pivot().x;
  } else {
    sizeDelta.y = size;
    // y grows upwards while pos counts down from the top, hence the signs: pos 10, size 40 and
    // pivot 0.25 give -10 - 30 = -40.
    anchored.y = -pos - size * (1 - child.pivot().y);
  }
  child.SetSizeDelta(sizeDelta);
  child.SetAnchoredPosition(anchored);
}

void LayoutGroup::ForceRebuild(Transform& rect) {
  SceneObject* root = rect.gameObject();
  if (!root || !root->activeInHierarchy()) return;
  // Depth first, parent before children: a child's rectangle follows its parent's.
  for (LayoutGroup* layout : root->GetComponentsInChildren<LayoutGroup>())
    if (layout->enabled()) layout->Rebuild();
}

void LayoutGroup::SetChildAlongAxis(Transform& child, int axis, float pos) {
  const Rect r = child.rect();
  SetChildAlongAxis(child, axis, pos, axis == 0 ? r.width : r.height);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // Relies on TextAnchor listing three horizontal choices per vertical one: MiddleRight is 5, so 5
  // % 3 = 2 gives 1 across and 5 / 3 = 1 gives 0.5 down. Reordering the enum breaks this.
  const int index = static_cast<int>(childAlignment);
  // Horizontal: left, centre, right; vertical (from the top): upper, middle, lower.
  return (axis == 0 ? index % 3 : index / 3) * 0.5f;
}

// The first usable ILayoutElement in component order decides, and later ones are not asked.
// Without one, the current rectangle counts.
float LayoutGroup::PreferredSize(const Transform& child, int axis) {
  if (child.gameObject())
    for (const auto& c : child.gameObject()->components()) {
      // A component waiting to be destroyed still exists until the end of the frame, but must no
      // longer affect the layout.
      if (!c->enabled() || c->IsDestroyPending()) continue;
      if (auto* element = ComponentCast<const ILayoutElement>(c.get()))
        return axis == 0 ? element->preferredWidth() : element->preferredHeight();
    }
  const Rect r = child.rect();
  return axis == 0 ? r.width : r.height;
}

// Runs for both axes: along m_mainAxis the children follow one another, while across it each is
// placed independently of the rest.
void HorizontalOrVerticalLayoutGroup::PlaceAlongAxis(int axis) {
  const auto& children = rectChildren();
  if (children.empty()) return;
  const Rect own = transform().rect();
  const float available = axis == 0 ? own.width : own.height;
  const float before = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float after = static_cast<float>(axis == 0 ? padding.right : padding.bottom);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);

  if (axis != m_mainAxis) {
    // Across: each child within the inner size, aligned in what it leaves.
    const float inner = available - before - after;
    for (Transform* child : children) {
      // A child stretched to the inner size is not measured.
      const float size = control && expand ? inner : control ? std::min(PreferredSize(*child, axis), inner) : PreferredSize(*child, axis);
      // A child whose size is not controlled may exceed the inner size, which makes the offset
      // negative: inner 100, size 140 and alignment 0.5 shift it by -20, so it overhangs equally
      // on both sides.
      SetChildAlongAxis(*child, axis, before + (inner - size) * alignment, size);
    }
    return;
  }

  const float n = static_cast<float>(children.size());
  float total = before + after + spacing * (n - 1);
  std::vector<float> wanted;
  wanted.reserve(children.size());
  // Every child is measured before the first one is placed, and the placement loop reuses these
  // sizes.
  for (Transform* child : children) total += wanted.emplace_back(PreferredSize(*child, axis));
  // Space left over widens each child's slot when expanding, else moves the row by the alignment.
  const float extra = std::max(0.0f, available - total);
  // With 400 available, padding 10 on both sides, spacing 10 and three children of 100, total is
  // 340 and extra 60. Expanding gives slots of 120 starting at 10, 140 and 270; otherwise a
  // centred row starts at 10 + 30 = 40. Children that do not fit leave extra at 0, so the row
  // starts at the padding and runs over the far end.
  const float slotExtra = expand ? extra / n : 0;
  float pos = before + (expand ? 0 : extra * alignment);
  for (size_t i = 0; i < children.size(); ++i) {
    const float slot = wanted[i] + slotExtra;
    // A controlled child fills its slot, so the alignment term below is zero. Otherwise it keeps
    // its size and is aligned within the slot.
    const float size = control ? slot : wanted[i];
    SetChildAlongAxis(*children[i], axis, pos + (slot - size) * alignment, size);
    pos += slot + spacing;
  }
}

int GridLayoutGroup::columnCount() const {
  const int n = static_cast<int>(rectChildren().size());
  int columns = 1;
  if (constraint == Constraint::FixedColumnCount) {
    columns = constraintCount;
  } else if (constraint == Constraint::FixedRowCount) {
    const int rows = std::max(1, constraintCount);
    // Rounded up so the children fit in the given rows: 7 children in 3 rows need (7 + 2) / 3 = 3
    // columns.
    columns = (n + rows - 1) / rows;
  } else {
    const float width = transform().rect().width - static_cast<float>(padding.left + padding.right);
    // The last column has no gap after it, so one spacing is added to the width: 320 wide with
    // cells of 100 and gaps of 10 gives 330 / 110 = 3. A step of zero or less keeps one column.
    const float step = cellSize.x + spacing.x;
    // The small allowance lets cells that fit exactly count despite float error.
    if (step > 0) columns = static_cast<int>(std::floor((width + spacing.x + 0.001f) / step));
  }
  // At least one column lets callers divide by the result. The inner max keeps the upper bound
  // from falling below the lower one when there are no children.
  return std::clamp(columns, 1, std::max(1, n));
}

void GridLayoutGroup::PlaceAlongAxis(int axis) {
  const auto& children = rectChildren();
  if (children.empty()) return;
  const int n = static_cast<int>(children.size());
  const int columns = columnCount();
  const int rows = (n + columns - 1) / columns;
  const Rect own = transform().rect();
  const int count = axis == 0 ? columns : rows;
  const float cell = axis == 0 ? cellSize.x : cellSize.y;
  const float gap = axis == 0 ? spacing.x : spacing.y;
  const float before = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float after = static_cast<float>(axis == 0 ? padding.right : padding.bottom);
  const float needed = cell * count + gap * (count - 1) + before + after;
  const float available = axis == 0 ? own.width : own.height;
  // Not limited to zero: a grid larger than its container starts before the padding unless the
  // alignment is 0. Needing 320 of 200 at 0.5 moves it back by 60.
  const float start = before + (available - needed) * AlignmentOnAxis(axis);
  for (int i = 0; i < n; ++i) {
    // With 3 columns, child 4 lands in column 1 and row 1, counting from 0.
    const int index = axis == 0 ? i % columns : i / columns;
    SetChildAlongAxis(*children[i], axis, start + (cell + gap) * index, cell);
  }
}

}  // namespace engine
