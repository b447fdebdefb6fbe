#pragma once
// The opacity and input blocking of a whole user-interface tree.

#include "platform/scene_object.h"

namespace engine {

class CanvasGroup : public ComponentBase<CanvasGroup> {
 public:
  float alpha() const { return m_alpha; }
  // Kept as given: a fade may overshoot 1 by a frame.
  void SetAlpha(float alpha) { m_alpha = alpha; }

  bool interactable = true;
  bool blocksRaycasts = true;

 private:
  float m_alpha = 1;
};

}  // namespace engine
