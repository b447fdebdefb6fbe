#pragma once
// Components of a few chosen kinds, kept in creation order as they are made, so a pass that needs
// only those looks at them rather than at every component. Each look takes in only the components
// made since the last one (the engine's list grows in creation order), asks their kind once, and
// drops the destroyed ones; while no component's state has changed, the last answer stands.
#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/scene_component.h"

namespace engine {

class ComponentList {
 public:
  // A component's kind, 0 when it is not kept. Asked once per component, so it must depend only
  // on the component's class.
  using Classify = int (*)(SceneComponent* component);
  struct Entry {
    SceneComponent* component = nullptr;
    int kind = 0;
  };

  explicit ComponentList(Classify classify) : m_classify(classify) {}

  // The kept components that are active and enabled and not about to be destroyed, in creation
  // order. Good until any component changes: read it at once.
  const std::vector<Entry>& Active();

 private:
  struct Kept {
    Ref<SceneComponent> component;
    int kind = 0;
  };
  void TakeInNew();

  Classify m_classify;
  std::vector<Kept> m_kept;
  uint64_t m_nextIndex = 0;  // creation index of the first component not yet looked at
  std::vector<Entry> m_active;
  uint64_t m_epoch = 0;  // the component state m_active was worked out in
};

}  // namespace engine
