#pragma once
// Orthographic cameras and the screen/world conversion.
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace engine {

class RenderTexture;

class Camera : public ComponentBase<Camera> {
 public:
  float orthographicSize = 6.4f;  // half the view's height in world units
  bool orthographic = true;
  float depth = 0;
  int cullingMask = ~0;
  Color backgroundColor = Color::black();
  Ref<RenderTexture> targetTexture;  // none: the screen

  // The aspect follows the screen unless one was set.
  float aspect() const;
  void SetAspect(float aspect) {
    m_aspect = aspect;
    m_aspectSet = true;
  }
  void ResetAspect() { m_aspectSet = false; }
  int pixelWidth() const;
  int pixelHeight() const;

  // Screen pixels (origin bottom left) to world and back; z of the result is the camera's plane
  // plus the given z.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;

  // The first enabled camera tagged "MainCamera".
  static Camera* main();
  static std::vector<Camera*> allCameras();

 private:
  float m_aspect = 1;
  bool m_aspectSet = false;
};

}  // namespace engine
