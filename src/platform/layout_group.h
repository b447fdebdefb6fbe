#pragma once
// Layout groups place their children's rectangles. The canvas update runs the four passes of
// every active layout group before drawing: horizontal input, vertical input, horizontal
// placement, vertical placement.
#include <vector>

#include "platform/engine.h"

namespace engine {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

class LayoutGroup : public SceneComponent {
 public:
  RectOffset padding;

  // Collects the children to lay out: the active ones, in sibling order.
  virtual void CalculateLayoutInputHorizontal();
  virtual void CalculateLayoutInputVertical() {}
  virtual void SetLayoutHorizontal() {}
  virtual void SetLayoutVertical() {}

  // The four passes, now.
  void Rebuild();
  const std::vector<Transform*>& rectChildren() const { return m_rectChildren; }

  void OnEnable() override;

 protected:
  // Places a child along one axis (0 horizontal, 1 vertical) at `pos` from the container's
  // top-left corner, with `size`; the child is anchored to that corner.
  void SetChildAlongAxis(Transform& child, int axis, float pos, float size);

 private:
  std::vector<Transform*> m_rectChildren;
};

}  // namespace engine
