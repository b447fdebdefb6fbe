#pragma once
// The pool of instances of one scene-object template: it names what it creates
// "<copy name>_<crc in decimal>", activates what it hands out and deactivates what comes back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ingame/object_pool.h"
#include "platform/scene_object.h"

namespace Pelleron {

class SceneObjectPool : public BasePool<engine::SceneObject*> {
 public:
  using Instantiate = std::function<engine::SceneObject*(engine::SceneObject* templateObject)>;
  using DestroyOne = std::function<void(engine::SceneObject* obj)>;

  // `crc` is the CRC-32 of the template's name, given by the pool's owner. Without a creation
  // function a new instance is a plain copy of the template; without a destroy function a free
  // instance is destroyed.
  SceneObjectPool(uint32_t crc, engine::SceneObject* templateObject, Instantiate instantiate = nullptr,
                  DestroyOne destroy = nullptr);

  // An activated instance; none when the pool has nothing and cannot make one, or is destroyed.
  engine::SceneObject* AllocateObject() override;
  // The same, then set active or inactive as asked.
  engine::SceneObject* AllocateObject(bool active) override;
  // Deactivated and pushed back; a destroyed pool takes nothing.
  void FreeObject(engine::SceneObject* obj);
  // Takes a scene object passed as any object (std::invalid_argument for anything else).
  void FreeObject(const std::any& obj) override;
  // Every free instance goes through the destroy function; the pool is unusable afterwards.
  // Instances in use stay with their holders.
  void Destroy() override;

  int Count() const override;
  bool Contains(engine::SceneObject* obj) const;

  uint32_t crc() const { return m_crc; }
  engine::SceneObject* templateObject() const { return m_template.get(); }

  // `size` letters 'A' to 'Z', each drawn uniformly.
  static std::string RandomString(int size);
  // The template name an instance of a pool was made from: every "(Clone)" removed, then cut at
  // the last "_" (the pool appends "_" and its CRC-32), so a name holding "_" maps back whole.
  static std::string TemplateNameOf(const std::string& instanceName);

 private:
  engine::SceneObject* InstantiateOne();
  void DestroyObject(engine::SceneObject* obj);
  engine::SceneObject* Take();

  uint32_t m_crc;
  engine::Ref<engine::SceneObject> m_template;
  // Handles, so a free instance destroyed outside the pool (its container went with a scene)
  // reads as none and is dropped instead of handed out.
  std::unique_ptr<ObjectPool<engine::Ref<engine::SceneObject>>> m_pool;
  Instantiate m_instantiate;
  DestroyOne m_destroy;
};

}  // namespace Pelleron
