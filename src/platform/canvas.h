#pragma once
// Canvases: the roots that place a user-interface tree on the screen. A root canvas drives its own
// rectangle: the screen's size in canvas units (pixels over the scale factor), centred on the
// screen when drawn over it, or in front of its camera when drawn by one. The canvas update
// (before drawing each frame, or ForceUpdateCanvases) places the root canvases, runs the layouts,
// then the pending graphic rebuilds.
#include <vector>

#include "platform/engine.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public ComponentBase<Canvas> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera of a camera canvas; without one the canvas is drawn over the screen.
  Ref<Camera> worldCamera;
  // How far in front of its camera a camera canvas stands, in world units.
  float planeDistance = 100;
  int sortingOrder = 0;
  // A nested canvas sorts with its own order only when it overrides its parent's.
  bool overrideSorting = false;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose sorting order this one draws with: itself when root or overriding.
  const Canvas* sortingCanvas() const;
  int effectiveSortingOrder() const { return sortingCanvas()->sortingOrder; }
  // From a scaler on the root canvas's object, else 1.
  float scaleFactor() const;
  // The camera that turns this canvas's world space into screen pixels: none when it is drawn
  // over the screen (its world space is then the screen's pixels).
  Camera* screenCamera() const;

  // The nearest enabled canvas at or above the object.
  static Canvas* Of(const SceneObject* object);
  // The canvases that sort on their own (roots and overriding ones), active and enabled, in
  // drawing order: by sorting order, then creation order; later ones draw on top.
  static std::vector<Canvas*> InDrawingOrder();

  void OnEnable() override;

  static void ForceUpdateCanvases();
  // Puts the canvas update in the drawing step of the frame; idempotent.
  static void Install();

 private:
  // Sets a root canvas's rectangle, scale and place from the screen.
  void PlaceRoot();
};

// Scales a root canvas with the screen.
class CanvasScaler : public ComponentBase<CanvasScaler> {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  // ConstantPixelSize: the factor used as it is.
  float scaleFactor = 1;
  // ScaleWithScreenSize: the screen against the reference resolution, width (0) to height (1).
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // The factor for the current screen; never 0 nor a non-finite number (1 then).
  float ComputeScaleFactor() const;
};

}  // namespace engine
