#pragma once
// Scroll views; the canvas layout passes they may ask for are graphic.h's Canvas.
#include "platform/engine.h"
#include "platform/graphic.h"

namespace engine {

class ScrollRect : public ComponentBase<ScrollRect> {
 public:
  Ref<SceneObject> viewport;
  Ref<SceneObject> content;
  Vector2 normalizedPosition;
};

}  // namespace engine
