#include "platform/layout_group.h"

#include "platform/graphic.h"

namespace engine {

void LayoutGroup::OnEnable() { Canvas::Install(); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
  m_rectChildren.clear();
  if (!gameObject()) return;
  for (SceneObject* child : gameObject()->children())
    if (child->activeInHierarchy()) m_rectChildren.push_back(&child->transform());
}

void LayoutGroup::Rebuild() {
  CalculateLayoutInputHorizontal();
  CalculateLayoutInputVertical();
  SetLayoutHorizontal();
  SetLayoutVertical();
}

void LayoutGroup::SetChildAlongAxis(Transform& child, int axis, float pos, float size) {
  child.SetAnchors({0, 1}, {0, 1});
  Vector2 sizeDelta = child.sizeDelta();
  Vector2 anchored = child.anchoredPosition();
  if (axis == 0) {
    sizeDelta.x = size;
    anchored.x = pos + size * child.pivot().x;
  } else {
    sizeDelta.y = size;
    anchored.y = -pos - size * (1 - child.pivot().y);
  }
  child.SetSizeDelta(sizeDelta);
  child.SetAnchoredPosition(anchored);
}

}  // namespace engine
