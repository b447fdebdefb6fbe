/*
 * Wraps a generic pool of handles so that scene objects are reused instead of created each time.
 * Allocation goes through Take, which falls back to InstantiateOne when no living free instance is
 * left, and FreeObject brings instances back. Destroy drops the inner pool, and its absence is
 * what the other methods test to turn into no-ops.
 */
#include "ingame/scene_object_pool.h"

#include "platform/engine.h"
#include "utility/rng.h"

namespace Pelleron {

using engine::SceneObject;

SceneObjectPool::SceneObjectPool(uint32_t crc, SceneObject* templateObject, Instantiate instantiate, DestroyOne destroy)
    : m_crc(crc), m_template(templateObject), m_instantiate(std::move(instantiate)), m_destroy(std::move(destroy)) {
  // Both callbacks capture this, so the pool must stay at one address while the inner pool lives.
  m_pool = std::make_unique<ObjectPool<engine::Ref<SceneObject>>>(
      [this] { return engine::Ref<SceneObject>(InstantiateOne()); },
      [this](engine::Ref<SceneObject> obj) {
        if (SceneObject* o = obj.get()) DestroyObject(o);
      });
}

SceneObject* SceneObjectPool::InstantiateOne() {
  SceneObject* instance = nullptr;
  if (m_instantiate)
    instance = m_instantiate(m_template.get());
  else if (m_template)
    instance = engine::Engine::Instantiate(*m_template);
  // TemplateNameOf relies on this suffix to find the way back to the template's name.
  if (instance) instance->SetName(instance->name() + "_" + std::to_string(m_crc));
  return instance;
}

void SceneObjectPool::DestroyObject(SceneObject* obj) {
  if (m_destroy)
    m_destroy(obj);
  else if (obj)
    engine::Engine::Destroy(obj);
}

SceneObject* SceneObjectPool::Take() {
  if (!m_pool) return nullptr;
  // Free instances destroyed from outside are skipped; only an empty stack creates.
  while (m_pool->Count() > 0)
    if (SceneObject* obj = m_pool->Allocate().get()) return obj;
  return m_pool->Allocate().get();
}

SceneObject* SceneObjectPool::AllocateObject() {
  SceneObject* obj = Take();
  if (obj) obj->SetActive(true);
  return obj;
}

SceneObject* SceneObjectPool::AllocateObject(bool active) {
  SceneObject* obj = AllocateObject();
  // The instance has already been activated by the call above, so one asked for inactive is active
  // for a moment first.
  if (obj) obj->SetActive(active);
  return obj;
}

void SceneObjectPool::FreeObject(SceneObject* obj) {
  if (!m_pool || !obj) return;
  obj->SetActive(false);
  m_pool->Free(engine::Ref<SceneObject>(obj));
}

void SceneObjectPool::FreeObject(const std::any& obj) {
  // The pointer form of any_cast gives null on a mismatch. The type must be exactly SceneObject*;
  // a null pointer of that type passes and is then ignored.
  SceneObject* const* item = std::any_cast<SceneObject*>(&obj);
  if (!item) throw std::invalid_argument("SceneObjectPool.FreeObject: the item is not a scene object");
  FreeObject(*item);
}

void SceneObjectPool::Destroy() {
  if (!m_pool) return;
  m_pool->Destroy();
  m_pool.reset();
}

int SceneObjectPool::Count() const { return m_pool ? m_pool->Count() : 0; }

bool SceneObjectPool::Contains(SceneObject* obj) const {
  return m_pool && obj && m_pool->Contains(engine::Ref<SceneObject>(obj));
}

std::string SceneObjectPool::RandomString(int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>('A' + Rng::Range(0, 26)));
  return out;
}

std::string SceneObjectPool::TemplateNameOf(const std::string& instanceName) {
  static const std::string kClone = "(Clone)";
  std::string name = instanceName;
  // The search resumes where it erased, so adjacent marks all go. "Big_Coin(Clone)_123" becomes
  // "Big_Coin_123", then "Big_Coin"; a name without the pool's suffix would lose its own last
  // part.
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at)) name.erase(at, kClone.size());
  size_t cut = name.rfind('_');
  return cut == std::string::npos ? name : name.substr(0, cut);
}

}  // namespace Pelleron
