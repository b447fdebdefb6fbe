#pragma once
// Scroll views and canvas layout passes.
#include "platform/engine.h"

namespace engine {

class Canvas {
 public:
  // Brings pending layout up to date; headless layout is always current.
  static void ForceUpdateCanvases() {}
};

class ScrollRect : public ComponentBase<ScrollRect> {
 public:
  Ref<SceneObject> viewport;
  Ref<SceneObject> content;
  Vector2 normalizedPosition;
};

}  // namespace engine
