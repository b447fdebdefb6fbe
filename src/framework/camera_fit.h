#pragma once
// Keeps a main area of a chosen width and height in a camera's view on screens of any shape: by
// fixing the visible height, fixing the visible width, or fitting the whole area and shifting the
// picture towards a chosen edge.
#include "platform/camera.h"
#include "platform/camera_projection.h"
#include "platform/engine.h"

namespace Pelleron::Core {

class CameraFit : public engine::ComponentBase<CameraFit> {
 public:
  enum class CameraType { Orthographic = 0, Perspective = 1 };
  enum class Mode { FixedHeight = 0, FixedWidth = 1, Dynamic = 2 };
  enum class VecticalSnapMode { Top = 0, Middle = 1, Bottom = 2 };
  enum class HorizontalSnapMode { Left = 0, Center = 1, Right = 2 };

  CameraFit() = default;
  CameraFit(const CameraFit& other);  // a copy finds the camera of its own object

  // Set in the scene.
  CameraType _ct = CameraType::Orthographic;
  Mode _adjustMode = Mode::FixedHeight;
  Mode _prevMode = Mode::FixedHeight;
  VecticalSnapMode _verticalSnapMode = VecticalSnapMode::Middle;
  HorizontalSnapMode _horizontalSnapMode = HorizontalSnapMode::Center;
  float _prevWidth = 1;
  float _mainAreaWidth = 1;
  float _prevHeight = 1;
  float _mainAreaHeight = 1;
  float _prevVFOV = 60;
  float _verticalFOV = 60;
  float _prevHFOV = 60;
  float _horizontalFOV = 60;
  float _prevVSize = 5;
  float _verticalSize = 5;
  float _prevHSize = 5;
  float _horizontalSize = 5;

  float mainAreaWidth() const { return _mainAreaWidth; }
  void SetMainAreaWidth(float width);
  float mainAreaHeight() const { return _mainAreaHeight; }
  void SetMainAreaHeight(float height);
  float mainAreaAspectRatio() const { return _mainAreaWidth / _mainAreaHeight; }
  void SetMainAreaAspectRatio(float ratio);
  float screenAspect() const;
  float verticalFOV() const { return _verticalFOV; }
  void SetVerticalFOV(float degrees);
  float horizontalFOV() const { return _horizontalFOV; }
  void SetHorizontalFOV(float degrees);
  float verticalSize() const { return _verticalSize; }
  void SetVerticalSize(float size);
  float horizontalSize() const { return _horizontalSize; }
  void SetHorizontalSize(float size);

  // 2 × atan(tan(angle / 2) × ratio), in degrees.
  static float AngleConversionByRatio(float angle, float ratio);
  void ChangeViewForCamera();
  void SetScissorRectForAllModes(float aspectDifference, float aspectDifferenceInverted, engine::Camera* camera);
  void SetScissorRect(const engine::Rect& rect, const engine::Matrix4x4& projection);

  void Awake() override;
  void Start() override;
  void Update() override;

  engine::Camera* camera() const { return _aspectCamera.get(); }

 private:
  void ChangeViewOrthographic();
  void ChangeViewPerspective();
  engine::CameraProjection* Projection();

  engine::Ref<engine::Camera> _aspectCamera;
  engine::Ref<engine::CameraProjection> _projection;
  float _cameraPrevSize = 0;
  float _cameraPrevFOV = 0;
  int _cameraPrevPixelWidth = 0;
  int _cameraPrevPixelHeight = 0;
};

}  // namespace Pelleron::Core
