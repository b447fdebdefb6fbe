/*
 * Converts points between viewport, screen and world space for an orthographic view centred on the
 * camera object's position. The screen conversions only scale by the pixel size and leave the rest
 * to the viewport conversions, so the view's geometry is held in one matching pair of methods.
 */
#include "platform/camera.h"

#include "platform/screen.h"

namespace engine {

float Camera::aspect() const { return m_aspectSet ? m_aspect : Screen::aspect(); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  Vector3 center = gameObject() ? transform().position() : Vector3{};
  float halfH = orthographicSize;
  float halfW = orthographicSize * aspect();
  // Viewport 0..1 becomes -1..1 around the centre. With orthographicSize 6.4 and aspect 0.5, halfW
  // is 3.2, so x 0.75 lands 1.6 right of centre.
  return {center.x + (v.x * 2 - 1) * halfW, center.y + (v.y * 2 - 1) * halfH, center.z + v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& w) const {
  Vector3 center = gameObject() ? transform().position() : Vector3{};
  float halfH = orthographicSize;
  float halfW = orthographicSize * aspect();
  // A view with no extent has no inverse; the middle, 0.5, stands in for the division by zero.
  float vx = halfW == 0 ? 0.5f : ((w.x - center.x) / halfW + 1) * 0.5f;
  float vy = halfH == 0 ? 0.5f : ((w.y - center.y) / halfH + 1) * 0.5f;
  return {vx, vy, w.z - center.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return ViewportToWorldPoint({w == 0 ? 0 : s.x / w, h == 0 ? 0 : s.y / h, s.z});
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Camera* Camera::main() {
  for (Camera* c : Engine::FindObjectsOfType<Camera>())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  // Callers must handle null when no camera found carries the tag.
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return Engine::FindObjectsOfType<Camera>(); }

}  // namespace engine
