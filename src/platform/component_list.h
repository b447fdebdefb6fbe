#pragma once
// Components of a few chosen kinds, kept in creation order as they are made, so a pass that needs
// only those looks at them rather than at every component. Each refresh takes in only the
// components made since the last one (the engine's list grows in creation order), asks their
// kind once, and drops the destroyed ones.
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
    Ref<SceneComponent> component;
    int kind = 0;
  };

  explicit ComponentList(Classify classify) : m_classify(classify) {}

  // The kept components still alive, in creation order, the newest taken in. Entries may still
  // be pending destruction or inactive: the caller filters as it needs.
  const std::vector<Entry>& Refresh();

 private:
  Classify m_classify;
  std::vector<Entry> m_entries;
  uint64_t m_nextIndex = 0;  // creation index of the first component not yet looked at
};

}  // namespace engine
