#include "platform/canvas_group.h"

#include <vector>

namespace engine {
namespace {

// Calls `visit` on each enabled group from the object up, stopping after one that ignores its
// parents or when `visit` returns false.
template <class Visit>
void ForEachGroupAbove(const SceneObject* object, Visit visit) {
  // Read in place: the controls ask this on every press and release.
  for (const SceneObject* o = object; o; o = o->parent())
    for (const auto& c : o->components()) {
      const CanvasGroup* g = ComponentCast<CanvasGroup>(c.get());
      if (!g || g->IsDestroyPending() || !g->enabled()) continue;
      if (!visit(*g) || g->ignoreParentGroups()) return;
    }
}

}  // namespace

void CanvasGroup::SetInteractable(bool interactable) {
  if (m_interactable == interactable) return;
  m_interactable = interactable;
  NotifyBelow();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
  if (m_ignoreParentGroups == ignore) return;
  m_ignoreParentGroups = ignore;
  NotifyBelow();
}

float CanvasGroup::EffectiveAlpha(const SceneObject* object) {
  float alpha = 1;
  ForEachGroupAbove(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return Clamp01(alpha);
}

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
  bool allows = true;
  ForEachGroupAbove(object, [&](const CanvasGroup& g) { return allows = g.interactable(); });
  return allows;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject* object) {
  bool blocks = true;
  ForEachGroupAbove(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
  return blocks;
}

void CanvasGroup::NotifyBelow() {
  if (!gameObject()) return;
  // A listener's reaction may change the tree; hold handles, not pointers.
  std::vector<Ref<SceneComponent>> listeners;
  for (SceneComponent* c : gameObject()->GetComponentsInChildren<SceneComponent>(true))
    if (ComponentCast<CanvasGroupListener>(c)) listeners.emplace_back(c);
  for (const Ref<SceneComponent>& c : listeners)
    if (c) ComponentCast<CanvasGroupListener>(c.get())->OnCanvasGroupChanged();
}

}  // namespace engine
