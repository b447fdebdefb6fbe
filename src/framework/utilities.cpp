/*
 * Sets layers over object trees and works out a scroll offset from local positions. The helpers
 * hold no state and accept null objects.
 */
#include "framework/utilities.h"

#include "platform/engine.h"
#include "platform/ui_scroll.h"

namespace Pelleron::Core {

void SceneObjectExtension::SetLayer(engine::SceneObject* object, int layer, bool includeChildren) {
  if (!object) return;
  object->SetLayerValue(layer);
  if (!includeChildren) return;
  // The flag stays true on the way down, so the whole subtree is reached.
  for (engine::SceneObject* child : object->children()) SetLayer(child, layer, true);
}

void TransformObjectExtension::SetLayer(engine::Transform* transform, int layer, bool includeChildren) {
  if (!transform) return;
  SceneObjectExtension::SetLayer(transform->gameObject(), layer, includeChildren);
}

engine::Vector2 ScrollRectExtension::GetSnapToPositionToBringChildIntoView(engine::ScrollRect* scrollView,
                                                                           engine::Transform* child,
                                                                           bool updateCanvas) {
  // Pending layout is applied first, so the positions read below are current.
  if (updateCanvas) engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 viewport = scrollView && scrollView->viewport ? scrollView->viewport->transform().localPosition()
                                                                : engine::Vector3{};
  engine::Vector3 childPos = child ? child->localPosition() : engine::Vector3{};
  // A viewport at (0, -10) and a child at (30, -200) give (-30, 210); a missing one counts as
  // zero.
  return {-(viewport.x + childPos.x), -(viewport.y + childPos.y)};
}

}  // namespace Pelleron::Core
