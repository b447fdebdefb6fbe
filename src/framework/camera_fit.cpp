/*
 * Sets a camera's orthographic size or field of view so that the wanted width, height or main area
 * fits screens of other shapes. Awake finds the components, Start makes the first fit, and Update
 * refits when the pixel size or the kind of projection changes. The setters store the wanted sizes
 * or angles and refit at once. Each fit remembers the value it gave the camera, so that Update can
 * tell a change made elsewhere and take it over as the vertical setting.
 */
#include "framework/camera_fit.h"

#include <algorithm>
#include <cmath>

namespace Pelleron::Core {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// The limits of 1 and 179 degrees as half-angle tangents; the setters use them when a derived
// angle passes a limit.
constexpr float kTanHalfMinFov = 0.0087268678f;  // tan 0.5°
constexpr float kTanHalfMaxFov = 114.58831f;     // tan 89.5°

// The angle whose half has the given tangent, scaled by `ratio`.
float AngleFromHalfTangent(float tangent, float ratio) { return 2.0f * std::atan(tangent * ratio) / kDegToRad; }
}  // namespace

// The component pointers and the remembered camera values are left out, so a copy finds its own
// camera in Awake.
CameraFit::CameraFit(const CameraFit& other)
    : ComponentBase(other),
      _ct(other._ct),
      _adjustMode(other._adjustMode),
      _prevMode(other._prevMode),
      _verticalSnapMode(other._verticalSnapMode),
      _horizontalSnapMode(other._horizontalSnapMode),
      _prevWidth(other._prevWidth),
      _mainAreaWidth(other._mainAreaWidth),
      _prevHeight(other._prevHeight),
      _mainAreaHeight(other._mainAreaHeight),
      _prevVFOV(other._prevVFOV),
      _verticalFOV(other._verticalFOV),
      _prevHFOV(other._prevHFOV),
      _horizontalFOV(other._horizontalFOV),
      _prevVSize(other._prevVSize),
      _verticalSize(other._verticalSize),
      _prevHSize(other._prevHSize),
      _horizontalSize(other._horizontalSize) {}

// Angles scale through the tangent of their half: 90 degrees at ratio 0.5 gives tan 45 = 1, then
// atan 0.5 = 26.57, so about 53.13 degrees and not 45.
float CameraFit::AngleConversionByRatio(float angle, float ratio) {
  return AngleFromHalfTangent(std::tan(angle / 2.0f * kDegToRad), ratio);
}

float CameraFit::screenAspect() const {
  const engine::Camera* c = _aspectCamera.get();
  if (!c || c->pixelHeight() == 0) return 1.0f;
  return static_cast<float>(c->pixelWidth()) / static_cast<float>(c->pixelHeight());
}

engine::CameraProjection* CameraFit::Projection() {
  if (!_projection && gameObject()) {
    _projection = GetComponent<engine::CameraProjection>();
    if (!_projection) _projection = gameObject()->AddComponent<engine::CameraProjection>();
  }
  return _projection.get();
}

void CameraFit::Awake() {
  _aspectCamera = GetComponent<engine::Camera>();
  Projection();
  if (_aspectCamera) _ct = _aspectCamera->orthographic ? CameraType::Orthographic : CameraType::Perspective;
  _prevMode = _adjustMode;
  _prevWidth = _mainAreaWidth;
  _prevHeight = _mainAreaHeight;
  _prevVFOV = _verticalFOV;
  _prevHFOV = _horizontalFOV;
  _prevVSize = _verticalSize;
  _prevHSize = _horizontalSize;
  if (_aspectCamera) {
    _cameraPrevPixelWidth = _aspectCamera->pixelWidth();
    _cameraPrevPixelHeight = _aspectCamera->pixelHeight();
  }
}

void CameraFit::Start() { ChangeViewForCamera(); }

void CameraFit::ChangeViewForCamera() {
  if (!_aspectCamera) return;
  if (_aspectCamera->orthographic) {
    ChangeViewOrthographic();
  } else {
    ChangeViewPerspective();
  }
}

void CameraFit::ChangeViewOrthographic() {
  engine::Camera* camera = _aspectCamera.get();
  if (!camera) return;
  const float s = screenAspect();
  float size = _verticalSize;
  if (_adjustMode == Mode::FixedWidth) {
    size = _horizontalSize / s;
  } else if (_adjustMode == Mode::Dynamic) {
    // Take m = 2 with sizes 5 and 10. A screen of s = 1 is too narrow, so the size is max(5, 10 /
    // 1) = 10 and d = 0.5; one of s = 2.5 gives max(5, 4) = 5 and e = 0.8. The main area fills the
    // share d of the height and e of the width.
    const float m = mainAreaAspectRatio();
    const float d = std::min(s / m, 1.0f);
    const float e = std::min(m / s, 1.0f);
    size = std::max(_verticalSize, _horizontalSize / s);
    // Set before the snapping, which resets and reads the projection matrix.
    camera->orthographicSize = size;
    SetScissorRectForAllModes(d, e, camera);
  }
  camera->orthographicSize = size;
  _cameraPrevSize = camera->orthographicSize;
}

void CameraFit::ChangeViewPerspective() {
  engine::CameraProjection* projection = Projection();
  if (!_aspectCamera || !projection) return;
  const float s = screenAspect();
  float fov = _verticalFOV;
  if (_adjustMode == Mode::FixedWidth) {
    fov = AngleConversionByRatio(_horizontalFOV, 1.0f / s);
  } else if (_adjustMode == Mode::Dynamic) {
    const float m = mainAreaAspectRatio();
    const float d = std::min(s / m, 1.0f);
    const float e = std::min(m / s, 1.0f);
    // Widens the angle only on a screen narrower than the main area: 90 degrees at d = 0.5 becomes
    // 2 * atan 2, about 126.87. Otherwise d is 1 and the angle stays.
    fov = AngleConversionByRatio(_verticalFOV, 1.0f / d);
    projection->fieldOfView = fov;
    SetScissorRectForAllModes(d, e, _aspectCamera.get());
  }
  projection->fieldOfView = fov;
  _cameraPrevFOV = projection->fieldOfView;
}

void CameraFit::SetScissorRectForAllModes(float d, float e, engine::Camera* camera) {
  engine::CameraProjection* projection =
      camera ? camera->GetComponent<engine::CameraProjection>() : nullptr;
  if (!projection) projection = Projection();
  if (!projection) return;
  auto shift = [&](const engine::Rect& rect) {
    // The reset keeps a shift from adding to the one of an earlier fit.
    projection->ResetProjectionMatrix();
    SetScissorRect(rect, projection->projectionMatrix());
  };
  // At most one of d and e is below 1, since s / m and m / s cannot both be.
  if (d < 1) {
    switch (_verticalSnapMode) {
      // With d = 0.5 the main area spans -0.5 to 0.5 in clip space. y becomes -0.25, which
      // SetScissorRect turns into a move of +0.5, so the area ends at the top edge.
      case VecticalSnapMode::Top: shift({0, (d - 1) / 2, 1, 1}); break;
      case VecticalSnapMode::Middle: projection->ResetProjectionMatrix(); break;
      case VecticalSnapMode::Bottom: shift({0, (1 - d) / 2, 1, 1}); break;
    }
  }
  if (e < 1) {
    switch (_horizontalSnapMode) {
      case HorizontalSnapMode::Left: shift({(e - 1) / 2, 0, 1, 1}); break;
      case HorizontalSnapMode::Center: projection->ResetProjectionMatrix(); break;
      case HorizontalSnapMode::Right: shift({(1 - e) / 2, 0, 1, 1}); break;
    }
  }
}

void CameraFit::SetScissorRect(const engine::Rect& r, const engine::Matrix4x4& projection) {
  using engine::Matrix4x4;
  // For a width and height of 1, as passed above, this is the identity and only t2 acts.
  const Matrix4x4 t1 = Matrix4x4::Translate({1 / r.width - 1, 1 / r.height - 1, 0}) *
                       Matrix4x4::Scale({1 / r.width, 1 / r.height, 1});
  const Matrix4x4 t2 = Matrix4x4::Translate({-2 * r.x / r.width, -2 * r.y / r.height, 0});
  if (engine::CameraProjection* p = Projection()) p->SetProjectionMatrix(t2 * t1 * projection);
}

void CameraFit::Update() {
  engine::Camera* camera = _aspectCamera.get();
  engine::CameraProjection* projection = Projection();
  if (!camera || !projection) return;
  if (camera->pixelWidth() != _cameraPrevPixelWidth || camera->pixelHeight() != _cameraPrevPixelHeight) {
    _cameraPrevPixelWidth = camera->pixelWidth();
    _cameraPrevPixelHeight = camera->pixelHeight();
    ChangeViewForCamera();
  }
  const CameraType kind = camera->orthographic ? CameraType::Orthographic : CameraType::Perspective;
  if (kind != _ct) {
    _ct = kind;
    ChangeViewForCamera();
  }
  const float s = screenAspect();
  const float m = mainAreaAspectRatio();
  if (camera->orthographic) {
    if (camera->orthographicSize != _cameraPrevSize) {
      // If the last fit used _verticalSize as it is, the new value is the vertical size. Otherwise
      // the fit had enlarged it by m / s, which is undone here: at m = 2 and s = 1, a change from
      // 10 to 12 means a vertical size of 6.
      const float size = _cameraPrevSize == _verticalSize ? camera->orthographicSize : camera->orthographicSize * s / m;
      if (size != 0) SetVerticalSize(size);
    }
  } else if (projection->fieldOfView != _cameraPrevFOV) {
    SetVerticalFOV(_cameraPrevFOV == _verticalFOV ? projection->fieldOfView
                                                   : AngleConversionByRatio(projection->fieldOfView, s / m));
  }
}

void CameraFit::SetVerticalSize(float size) {
  if (size == 0) return;
  _verticalSize = size;
  if (_adjustMode == Mode::Dynamic) _horizontalSize = _verticalSize * mainAreaAspectRatio();
  ChangeViewOrthographic();
}

void CameraFit::SetHorizontalSize(float size) {
  if (size == 0) return;
  _horizontalSize = size;
  if (_adjustMode == Mode::Dynamic) _verticalSize = _horizontalSize / mainAreaAspectRatio();
  ChangeViewOrthographic();
}

void CameraFit::SetVerticalFOV(float degrees) {
  _verticalFOV = std::clamp(degrees, 1.0f, 179.0f);
  if (_adjustMode == Mode::Dynamic) {
    const float m = mainAreaAspectRatio();
    _horizontalFOV = AngleConversionByRatio(_verticalFOV, m);
    // A derived angle past its limit is pinned there and the given one is recomputed to match: 1
    // degree at m = 0.5 would give 0.5, so the horizontal angle becomes 1 and the vertical about
    // 2.
    if (_horizontalFOV < 1) {
      _horizontalFOV = 1;
      _verticalFOV = AngleFromHalfTangent(kTanHalfMinFov, 1.0f / m);
    } else if (_horizontalFOV > 179) {
      _horizontalFOV = 179;
      _verticalFOV = AngleFromHalfTangent(kTanHalfMaxFov, 1.0f / m);
    }
  }
  ChangeViewPerspective();
}

void CameraFit::SetHorizontalFOV(float degrees) {
  _horizontalFOV = std::clamp(degrees, 1.0f, 179.0f);
  if (_adjustMode == Mode::Dynamic) {
    const float m = mainAreaAspectRatio();
    _verticalFOV = AngleConversionByRatio(_horizontalFOV, 1.0f / m);
    if (_verticalFOV < 1) {
      _verticalFOV = 1;
      _horizontalFOV = AngleFromHalfTangent(kTanHalfMinFov, m);
    } else if (_verticalFOV > 179) {
      _verticalFOV = 179;
      _horizontalFOV = AngleFromHalfTangent(kTanHalfMaxFov, m);
    }
  }
  ChangeViewPerspective();
}

void CameraFit::SetMainAreaWidth(float width) {
  _mainAreaWidth = std::max(width, 1.0f);
  if (_adjustMode == Mode::Dynamic) _horizontalSize = _verticalSize * mainAreaAspectRatio();
  ChangeViewOrthographic();
  // Passing the stored angle again derives the horizontal one from the new ratio and refits.
  SetVerticalFOV(_verticalFOV);
}

void CameraFit::SetMainAreaHeight(float height) {
  _mainAreaHeight = std::max(height, 1.0f);
  // A new height keeps the horizontal size and changes the vertical one; a new width does the
  // reverse.
  if (_adjustMode == Mode::Dynamic) _verticalSize = _horizontalSize / mainAreaAspectRatio();
  ChangeViewOrthographic();
  SetHorizontalFOV(_horizontalFOV);
}

void CameraFit::SetMainAreaAspectRatio(float ratio) {
  // The larger side carries the ratio because both setters raise values below 1 to 1: a ratio of
  // 0.5 becomes 1 by 2. The ratio must be positive.
  if (ratio > 1) {
    SetMainAreaWidth(ratio);
    SetMainAreaHeight(1);
  } else {
    SetMainAreaWidth(1);
    SetMainAreaHeight(1 / ratio);
  }
}

}  // namespace Pelleron::Core
