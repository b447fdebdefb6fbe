/*
 * Carries components through their life: Activate wakes and enables them, SetEnabled switches them
 * later, and the destructor stops their routines and takes them off the engine's lists. Start is
 * not called here but queued after OnEnable.
 */
#include "platform/scene_component.h"

#include <algorithm>

#include "platform/engine_state.h"

namespace engine {

// The copy belongs to no object yet and counts as neither awoken nor started, whatever its source
// was.
SceneComponent::SceneComponent(const SceneComponent& other)
    : Object(other), m_enabled(other.m_enabled), m_frameHooks(other.m_frameHooks) {}

namespace {

// Creation indexes grow along the engine's lists, so the entry is found by binary search.
bool ClearEntry(std::vector<SceneComponent*>& list, SceneComponent* c) {
  // Cleared entries have no index and count as smaller, which can lead the search astray; the
  // linear search below then finds the component.
  auto it = std::lower_bound(list.begin(), list.end(), c->creationIndex(), [](SceneComponent* e, uint64_t idx) {
    return e ? e->creationIndex() < idx : true;
  });
  if (it == list.end() || *it != c) it = std::find(list.begin(), list.end(), c);
  if (it == list.end()) return false;
  *it = nullptr;
  return true;
}

}  // namespace

SceneComponent::~SceneComponent() {
  EngineInternal::StopRoutinesOf(this);
  ++S().stateEpoch;
  if (ClearEntry(S().components, this)) {
    ++S().holes;
    for (size_t i = 0; i < S().hooked.size(); ++i)
      if (m_frameHooks & EngineState::kHookOf[i]) ClearEntry(S().hooked[i], this);
  }
}

Transform& SceneComponent::transform() const { return m_object->transform(); }

const std::string& SceneComponent::name() const { return m_object ? m_object->name() : Object::name(); }

void SceneComponent::SetName(const std::string& name) {
  if (m_object) m_object->SetName(name);
}

bool SceneComponent::isActiveAndEnabled() const { return m_enabled && m_object && m_object->activeInHierarchy(); }

void SceneComponent::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  ++S().stateEpoch;
  // The new setting is kept even when no hook may run yet; Activate reads it later.
  if (!m_object || !m_awoken || !m_object->activeInHierarchy() || m_destroyPending) return;
  if (enabled) {
    Guarded("OnEnable", name(), [&] { OnEnable(); });
    EngineInternal::QueueStart(this);
  } else {
    Guarded("OnDisable", name(), [&] { OnDisable(); });
  }
}

void EngineInternal::QueueStart(SceneComponent* c) {
  // The two flags keep a component that is switched on repeatedly from being queued for Start
  // twice.
  if (c->m_started || c->m_startQueued) return;
  c->m_startQueued = true;
  S().startQueue.emplace_back(c);
}

void EngineInternal::Activate(SceneComponent* c) {
  if (!c->m_awoken) {
    c->m_awoken = true;
    Guarded("Awake", c->name(), [&] { c->Awake(); });
  }
  // Everything is tested again because Awake may have destroyed, disabled or deactivated the
  // component. Awake itself runs once, even on a disabled component.
  if (c->IsAlive() && !c->m_destroyPending && c->m_enabled && c->m_object && c->m_object->activeInHierarchy()) {
    Guarded("OnEnable", c->name(), [&] { c->OnEnable(); });
    QueueStart(c);
  }
}

}  // namespace engine
