#include "platform/component_list.h"

#include "platform/engine.h"

namespace engine {

const std::vector<ComponentList::Entry>& ComponentList::Refresh() {
  const std::vector<SceneComponent*>& all = Engine::AllComponents();
  size_t from = all.size();
  while (from > 0 && (!all[from - 1] || all[from - 1]->creationIndex() >= m_nextIndex)) --from;
  for (size_t i = from; i < all.size(); ++i) {
    SceneComponent* c = all[i];
    if (!c) continue;
    m_nextIndex = c->creationIndex() + 1;
    if (const int kind = m_classify(c)) m_entries.push_back({c, kind});
  }
  size_t live = 0;
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].component.get()) {
      if (live != i) m_entries[live] = std::move(m_entries[i]);
      ++live;
    }
  m_entries.resize(live);
  return m_entries;
}

}  // namespace engine
