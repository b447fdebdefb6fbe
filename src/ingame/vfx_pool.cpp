/*
 * Hands out and takes back effect instances through one pool per template, each stored under the
 * CRC-32 of its template's name. Allocating by template makes a pool that is still absent and then
 * goes through the lookup by CRC, and Free needs that same CRC to find the way back.
 */
#include "ingame/vfx_pool.h"

#include "framework/crc32.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Pelleron {

using engine::SceneObject;

SceneObject* VFXPool::Allocate(SceneObject* templateObject) {
  if (!templateObject) return nullptr;
  uint32_t crc = Core::Crc32::Crc(templateObject->name());
  if (!m_Pool.count(crc)) AddTemplatePool(templateObject);
  return Allocate(crc);
}

SceneObject* VFXPool::Allocate(uint32_t crc) {
  auto it = m_Pool.find(crc);
  if (it == m_Pool.end()) return nullptr;
  SceneObject* obj = it->second->AllocateObject(true);
  if (!obj) return nullptr;
  // A reused instance may have been moved to another parent or scaled by its last user, so both
  // are set again on every allocation.
  obj->SetParent(m_container.get());
  obj->transform().SetLocalScale(s_One);
  return obj;
}

void VFXPool::AddTemplatePool(SceneObject* templateObject) {
  uint32_t crc = Core::Crc32::Crc(templateObject->name());
  // Assigning replaces a pool already held under this CRC. The callback captures this, so a pool
  // must not outlive the object that made it.
  m_Pool[crc] = std::make_unique<SceneObjectPool>(crc, templateObject,
                                                  [this](SceneObject* t) { return Instantiate(t); });
}

void VFXPool::Free(uint32_t crc, SceneObject* obj, bool /*destroy*/) {
  auto it = m_Pool.find(crc);
  if (it == m_Pool.end() || !obj) return;
  obj->SetParent(m_container.get());
  it->second->FreeObject(obj);
}

void VFXPool::Unload() {
  for (auto& [crc, pool] : m_Pool) pool->Destroy();
  m_Pool.clear();
}

SceneObject* VFXPool::Instantiate(SceneObject* templateObject) {
  if (!templateObject) return nullptr;
  if (!templateObject->GetComponent<VFX>()) {
    engine::Log::Error("VFXPool: the effect template " + templateObject->name() + " has no VFX component");
    return nullptr;
  }
  SceneObject* obj = engine::Engine::Instantiate(*templateObject, m_container.get());
  obj->GetComponent<VFX>()->SetTemplateName(templateObject->name());
  return obj;
}

const SceneObjectPool* VFXPool::PoolOf(uint32_t crc) const {
  auto it = m_Pool.find(crc);
  return it == m_Pool.end() ? nullptr : it->second.get();
}

}  // namespace Pelleron
