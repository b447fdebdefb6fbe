#pragma once
// The projection side of a camera: field of view for perspective cameras and the projection
// matrix, computed from the camera until one is set. It sits beside the Camera on its object.
#include <array>

#include "platform/camera.h"

namespace engine {

// Column-major 4x4 matrix, as graphics APIs take it: m[column * 4 + row].
struct Matrix4x4 {
  std::array<float, 16> m{};

  static Matrix4x4 Identity();
  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Scale(const Vector3& s);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Perspective(float verticalFovDegrees, float aspect, float zNear, float zFar);

  float operator()(int row, int column) const { return m[column * 4 + row]; }
  float& operator()(int row, int column) { return m[column * 4 + row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  bool operator==(const Matrix4x4& o) const = default;
};

class CameraProjection : public ComponentBase<CameraProjection> {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The camera's projection: the one set, else the one its kind, size or field of view and
  // aspect give.
  Matrix4x4 projectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& projection);
  void ResetProjectionMatrix() { m_custom = false; }
  bool hasCustomProjection() const { return m_custom; }

 private:
  Matrix4x4 m_projection = Matrix4x4::Identity();
  bool m_custom = false;
};

}  // namespace engine
