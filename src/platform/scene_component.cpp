#include "platform/scene_component.h"

#include <algorithm>

#include "platform/engine_state.h"

namespace engine {

SceneComponent::SceneComponent(const SceneComponent& other) : Object(other), m_enabled(other.m_enabled) {}

SceneComponent::~SceneComponent() {
  EngineInternal::StopRoutinesOf(this);
  auto& comps = S().components;
  // Creation indexes grow along the list, so the entry is found by binary search.
  auto it = std::lower_bound(comps.begin(), comps.end(), m_creationIndex, [](SceneComponent* c, uint64_t idx) {
    return c ? c->creationIndex() < idx : true;
  });
  if (it == comps.end() || *it != this) it = std::find(comps.begin(), comps.end(), this);
  if (it != comps.end()) {
    *it = nullptr;
    ++S().holes;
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
  if (!m_object || !m_awoken || !m_object->activeInHierarchy() || m_destroyPending) return;
  if (enabled) {
    Guarded("OnEnable", name(), [&] { OnEnable(); });
    EngineInternal::QueueStart(this);
  } else {
    Guarded("OnDisable", name(), [&] { OnDisable(); });
  }
}

void EngineInternal::QueueStart(SceneComponent* c) {
  if (c->m_started || c->m_startQueued) return;
  c->m_startQueued = true;
  S().startQueue.emplace_back(c);
}

void EngineInternal::Activate(SceneComponent* c) {
  if (!c->m_awoken) {
    c->m_awoken = true;
    Guarded("Awake", c->name(), [&] { c->Awake(); });
  }
  if (c->IsAlive() && !c->m_destroyPending && c->m_enabled && c->m_object && c->m_object->activeInHierarchy()) {
    Guarded("OnEnable", c->name(), [&] { c->OnEnable(); });
    QueueStart(c);
  }
}

}  // namespace engine
