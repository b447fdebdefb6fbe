/*
 * Derives a rectangle's size and position from its anchors, pivot and size delta against its
 * parent, and carries points between local, world and screen space. Sizes are worked out on each
 * call, climbing to the parent as long as the anchors are stretched. The screen helpers at the end
 * build on GetWorldCorners and InverseTransformPoint, so they share the same pivot-based local
 * space as rect().
 */
#include "platform/scene_object.h"

namespace engine {

Vector2 Transform::parentSize() const {
  const Transform* p = parent();
  if (!p) return {};
  const Rect r = p->rect();
  return {r.width, r.height};
}

// For example, with anchors 0 to 1 and pivot 0.5 under a parent of width 200 whose pivot is 0, fx
// is 0.5 and the reference lies at x = 100.
Vector2 Transform::anchorReference() const {
  const Transform* p = parent();
  if (!p) return {};
  // The reference is lerp(anchorMin, anchorMax, pivot) of the parent's rectangle, measured from the
  // parent's pivot; centred anchors under a centred pivot need no parent size at all.
  const float fx = m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x - p->m_pivot.x;
  const float fy = m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y - p->m_pivot.y;
  if (fx == 0 && fy == 0) return {};
  const Vector2 size = parentSize();
  return {fx * size.x, fy * size.y};
}

Vector3 Transform::localPosition() const {
  const Vector2 ref = anchorReference();
  return {m_anchored.x + ref.x, m_anchored.y + ref.y, m_anchored.z};
}

// Stores the offset from the anchor reference, the inverse of localPosition, so the object follows
// its anchors when the parent is resized.
void Transform::SetLocalPosition(const Vector3& p) {
  const Vector2 ref = anchorReference();
  SetAnchoredPosition3D({p.x - ref.x, p.y - ref.y, p.z});
}

// The origin is the pivot. With size delta -20, anchors 0 to 1, pivot 0.5 and a parent width of
// 200, the width is 180 and x is -90.
Rect Transform::rect() const {
  Vector2 size = m_sizeDelta;
  const Vector2 span = m_anchorMax - m_anchorMin;
  if (span.x != 0 || span.y != 0) {
    const Vector2 parent = parentSize();
    size += Vector2{span.x * parent.x, span.y * parent.y};
  }
  return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

// Solves rect() for the size delta on one axis: a size of 180 across a full stretch of 200 stores
// -20. The other axis keeps its delta.
void Transform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 parent = parentSize();
  const Vector2 span = m_anchorMax - m_anchorMin;
  Vector2 delta = m_sizeDelta;
  if (axis == Axis::Horizontal)
    delta.x = Finite(size) - span.x * parent.x;
  else
    delta.y = Finite(size) - span.y * parent.y;
  SetSizeDelta(delta);
}

// The order is scale, rotate about z, then translate; InverseTransformPoint undoes these steps in
// reverse, so the two must change together.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  const World w = world();
  const Vector3 scaled{local.x * w.scale.x, local.y * w.scale.y, local.z * w.scale.z};
  return w.position + RotateZ(scaled, w.euler.z);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  const World w = world();
  const Vector3 rel = RotateZ(point - w.position, -w.euler.z);
  const Vector3& scale = w.scale;
  // An axis scaled to zero has no inverse, so its coordinate becomes 0 rather than infinity or
  // NaN.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(rel.x, scale.x), div(rel.y, scale.y), div(rel.z, scale.z)};
}

std::array<Vector3, 4> Transform::GetWorldCorners() const {
  const Rect r = rect();
  // The world placement is read once for all four corners (each read walks the parents).
  const World w = world();
  const Vector3 scale = w.scale, origin = w.position;
  const float angle = w.euler.z;
  auto corner = [&](float x, float y) { return origin + RotateZ(Vector3{x * scale.x, y * scale.y, 0}, angle); };
  // For positive sizes and no rotation the order is bottom left, top left, top right, bottom
  // right.
  return {corner(r.x, r.y), corner(r.x, r.yMax()), corner(r.xMax(), r.yMax()), corner(r.xMax(), r.y)};
}

}  // namespace engine

#include "platform/rect_transform.h"

namespace engine {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  if (!camera) return {world.x, world.y};
  const Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

std::array<Vector2, 4> RectTransformUtility::GetScreenCorners(const Transform& rect, const Camera* camera) {
  const std::array<Vector3, 4> world = rect.GetWorldCorners();
  return {WorldToScreenPoint(camera, world[0]), WorldToScreenPoint(camera, world[1]),
          WorldToScreenPoint(camera, world[2]), WorldToScreenPoint(camera, world[3])};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform& rect, const Vector2& screen,
                                                              const Camera* camera, Vector2* local) {
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
  // Orthographic views only: every screen point meets the rectangle's plane.
  Vector3 world{screen.x, screen.y, 0};
  if (camera) world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  const Vector3 point = rect.InverseTransformPoint(world);
  if (local) *local = {point.x, point.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Transform& rect, const Vector2& screen,
                                                        const Camera* camera) {
  Vector2 local;
  // The conversion must come first, since it fills `local`. It also undoes rotation and scale, so
  // a plain test against rect() works for a turned rectangle.
  return ScreenPointToLocalPointInRectangle(rect, screen, camera, &local) && rect.rect().Contains(local);
}

}  // namespace engine
