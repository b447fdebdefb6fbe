#pragma once
// The effect pools of one location (UI, World or SFX): one scene-object pool per template, keyed
// by the CRC-32 of the template's name, with the location's container as the parent of every
// instance.
#include <cstdint>
#include <map>
#include <memory>

#include "ingame/scene_object_pool.h"
#include "ingame/vfx.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace Pelleron {

class VFXPool {
 public:
  virtual ~VFXPool() = default;

  // The pool of the template's CRC, made on first use; then Allocate(crc).
  engine::SceneObject* Allocate(engine::SceneObject* templateObject);
  // An active instance under the container at scale one; none without a pool or an instance.
  engine::SceneObject* Allocate(uint32_t crc);
  void AddTemplatePool(engine::SceneObject* templateObject);
  // Back under the container and into the pool of that CRC; nothing when there is no such pool
  // (the effect then stays inactive where it is). `destroy` is not used.
  void Free(uint32_t crc, engine::SceneObject* obj, bool destroy = false);
  // Destroys every pool with its free instances and forgets them; instances in use stay.
  virtual void Unload();
  // A copy of the template whose VFX knows its template's name; none (and an error naming the
  // template) when the template has no VFX.
  virtual engine::SceneObject* Instantiate(engine::SceneObject* templateObject);

  void SetContainer(engine::SceneObject* container) { m_container = container; }
  engine::SceneObject* container() const { return m_container.get(); }
  const SceneObjectPool* PoolOf(uint32_t crc) const;

 private:
  engine::Ref<engine::SceneObject> m_container;
  static constexpr engine::Vector3 s_One{1, 1, 1};
  std::map<uint32_t, std::unique_ptr<SceneObjectPool>> m_Pool;
};

}  // namespace Pelleron
