#pragma once
// The opacity and input blocking of a whole user-interface tree. A group's values combine with
// those of the enabled groups above it, up to and including the first that ignores its parents.
#include "platform/scene_object.h"

namespace engine {

// Components below a canvas group that care whether they may be interacted with (the controls)
// implement this; it is called whenever the groups' combined interactable may have changed.
class CanvasGroupListener {
 public:
  virtual ~CanvasGroupListener() = default;
  virtual void OnCanvasGroupChanged() = 0;
};

class CanvasGroup : public ComponentBase<CanvasGroup> {
 public:
  float alpha() const { return m_alpha; }
  // Kept as given: a fade may overshoot 1 by a frame.
  void SetAlpha(float alpha) { m_alpha = alpha; }
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  bool ignoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore);

  bool blocksRaycasts = true;

  // The combined values for an object, through the enabled groups at and above it. Alpha is
  // clamped to 0..1 once combined.
  static float EffectiveAlpha(const SceneObject* object);
  static bool AllowsInteraction(const SceneObject* object);
  static bool BlocksRaycasts(const SceneObject* object);

  void OnEnable() override { NotifyBelow(); }
  void OnDisable() override { NotifyBelow(); }

 private:
  // Tells every listener in the group's tree, inactive ones included.
  void NotifyBelow();

  float m_alpha = 1;
  bool m_interactable = true;
  bool m_ignoreParentGroups = false;
};

}  // namespace engine
