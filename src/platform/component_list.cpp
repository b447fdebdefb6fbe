/*
 * Answers from the last result while the component state epoch stands still; otherwise it
 * classifies new components, drops dead ones and rebuilds the active list.
 */
#include "platform/component_list.h"

#include "platform/engine.h"

namespace engine {

void ComponentList::TakeInNew() {
  const std::vector<SceneComponent*>& all = Engine::AllComponents();
  // Steps back over unseen entries and nulls, which carry no index: with m_nextIndex 5 and indexes
  // 3, 4, 6, null it stops after 4 and scans from 6.
  size_t from = all.size();
  while (from > 0 && (!all[from - 1] || all[from - 1]->creationIndex() >= m_nextIndex)) --from;
  for (size_t i = from; i < all.size(); ++i) {
    SceneComponent* c = all[i];
    if (!c) continue;
    m_nextIndex = c->creationIndex() + 1;
    if (const int kind = m_classify(c)) m_kept.push_back({c, kind});
  }
  size_t live = 0;
  for (size_t i = 0; i < m_kept.size(); ++i)
    if (m_kept[i].component.get()) {
      if (live != i) m_kept[live] = m_kept[i];
      ++live;
    }
  m_kept.resize(live);
}

const std::vector<ComponentList::Entry>& ComponentList::Active() {
  // A new or destroyed component moves the epoch on too.
  const uint64_t epoch = Engine::componentStateEpoch();
  if (epoch == m_epoch) return m_active;
  TakeInNew();
  m_active.clear();
  for (const Kept& kept : m_kept) {
    SceneComponent* c = kept.component.get();
    if (c && !c->IsDestroyPending() && c->isActiveAndEnabled()) m_active.push_back({c, kept.kind});
  }
  m_epoch = epoch;
  return m_active;
}

}  // namespace engine
