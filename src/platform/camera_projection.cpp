/*
 * Builds the matrices for a camera's projection and picks which one applies. A matrix set by hand
 * wins until it is reset; otherwise the result is computed afresh on each call from the sibling
 * Camera and the clip planes, so no cached value can go stale.
 */
#include "platform/camera_projection.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r(i, i) = 1;
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  Matrix4x4 r = Identity();
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  r(3, 3) = 1;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 o = Identity();
  // Symmetric bounds -w and w give a scale of 1/w and an offset of 0. Depth maps z = -n to -1 and
  // z = -f to 1.
  o(0, 0) = 2 / (r - l);
  o(1, 1) = 2 / (t - b);
  o(2, 2) = -2 / (f - n);
  o(0, 3) = -(r + l) / (r - l);
  o(1, 3) = -(t + b) / (t - b);
  o(2, 3) = -(f + n) / (f - n);
  return o;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
  // Degrees times pi/360 is half the angle in radians: 90 degrees gives tan 45 = 1, so cot is 1.
  const float cot = 1.0f / std::tan(fov * 3.14159265358979f / 360.0f);
  Matrix4x4 p;
  p(0, 0) = cot / aspect;
  p(1, 1) = cot;
  p(2, 2) = (f + n) / (n - f);
  p(2, 3) = 2 * f * n / (n - f);
  // Puts -z into w, so the later divide by w shrinks distant points.
  p(3, 2) = -1;
  return p;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
      r(row, col) = sum;
    }
  return r;
}

Matrix4x4 CameraProjection::projectionMatrix() const {
  if (m_custom) return m_projection;
  const Camera* camera = GetComponent<Camera>();
  const float aspect = camera ? camera->aspect() : 1.0f;
  // Without a Camera beside it the projection is perspective with aspect 1.
  if (!camera || !camera->orthographic) return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
  const float h = camera->orthographicSize, w = h * aspect;
  return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
}

void CameraProjection::SetProjectionMatrix(const Matrix4x4& projection) {
  m_projection = projection;
  m_custom = true;
}

}  // namespace engine
