#pragma once
// Rectangles against the screen. A canvas drawn over the screen has its world space in screen
// pixels (camera none); a canvas drawn by a camera is seen through that camera.
#include <array>

#include "platform/camera.h"
#include "platform/scene_object.h"

namespace engine {

class RectTransformUtility {
 public:
  // A world point in screen pixels (origin bottom left).
  static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
  // The rectangle's corners on the screen, in GetWorldCorners order.
  static std::array<Vector2, 4> GetScreenCorners(const Transform& rect, const Camera* camera);
  // The screen point in the rectangle's local space (the space of rect()); false, with `local`
  // untouched, when the point is not a finite number.
  static bool ScreenPointToLocalPointInRectangle(const Transform& rect, const Vector2& screen, const Camera* camera,
                                                 Vector2* local);
  // Whether the screen point falls within the rectangle, edges included.
  static bool RectangleContainsScreenPoint(const Transform& rect, const Vector2& screen, const Camera* camera);
};

}  // namespace engine
