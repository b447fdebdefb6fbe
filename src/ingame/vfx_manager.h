#pragma once
// The one entry for pooled visual effects, sound effects and the button press tween. Effects are
// asked for by name from three tables of templates (UI, World, SFX); each location has its own
// pools. The manager is made once, from the template "VFX_Manager" of bundle "shared", the first
// time it is asked for, and kept across scenes.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/scene_dictionaries.h"
#include "framework/singleton.h"
#include "ingame/vfx.h"
#include "ingame/vfx_pool.h"
#include "platform/tween.h"

namespace Pelleron {

enum class TweenType { PunchClick = 0 };

class VFXManager : public Core::Singleton<VFXManager> {
 public:
  VFXManager();
  VFXManager(const VFXManager& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<VFXManager>(*this); }

  // The existing manager, else one made from "VFX_Manager" of bundle "shared" (an empty one,
  // with an error line, when the bundle has no such template).
  static VFXManager* Instance();

  // Checks the tables and becomes the player of named sound effects.
  void Awake() override;
  // The type hands out no manager any more, so no effect plays by name.
  void OnDestroy() override;

  // A world effect, activated; none when the World table has no such name.
  VFX* PlayVFX(const std::string& name);
  template <class T>
  T* PlayVFX(const std::string& name) {
    VFX* vfx = PlayVFX(name);
    return vfx ? vfx->GetComponent<T>() : nullptr;
  }
  // With a parent: moved to the parent's position and made its child.
  template <class T>
  T* PlayVFX(const std::string& name, engine::SceneObject* parent) {
    T* effect = PlayVFX<T>(name);
    if (effect && parent) {
      effect->transform().SetPosition(parent->transform().position());
      effect->gameObject()->SetParent(parent);
    }
    return effect;
  }

  // A UI effect (a missing name is a failure, see GetUIFx), its VFX activated.
  template <class T>
  T* PlayUIFX(const std::string& name) {
    engine::SceneObject* obj = Allocate(GetUIFx(name), SpaceLocation::UI);
    if (!obj) return nullptr;
    if (VFX* vfx = obj->GetComponent<VFX>()) vfx->Activate();
    return obj->GetComponent<T>();
  }
  template <class T>
  T* PlayUIFX(const std::string& name, const engine::Vector3& position) {
    T* effect = PlayUIFX<T>(name);
    if (effect) effect->transform().SetPosition(position);
    return effect;
  }

  // A sound effect, its SFX activated; none when the SFX table has no such name.
  SFX* PlaySFX(const std::string& name);

  // Throws "GetUIFx Could not find UIFX named <name>" for a name the UI table lacks.
  engine::SceneObject* GetUIFx(const std::string& name) const;
  template <class T>
  T* GetUIFx(const std::string& name) const {
    return GetUIFx(name)->GetComponent<T>();
  }
  engine::SceneObject* GetVFX(const std::string& name) const;
  engine::SceneObject* GetSFX(const std::string& name) const;

  engine::SceneObject* Allocate(engine::SceneObject* templateObject, SpaceLocation location);
  engine::SceneObject* Allocate(engine::SceneObject* templateObject, const engine::Vector3& position,
                                SpaceLocation location);
  template <class T>
  T* Allocate(engine::SceneObject* templateObject, const engine::Vector3& position, SpaceLocation location) {
    engine::SceneObject* obj = Allocate(templateObject, position, location);
    return obj ? obj->GetComponent<T>() : nullptr;
  }
  template <class T>
  T* Allocate(engine::SceneObject* templateObject, const engine::Transform& anchor, SpaceLocation location) {
    return Allocate<T>(templateObject, anchor.position(), location);
  }

  void ReturnFromPool(uint32_t crc, SpaceLocation location, engine::SceneObject* obj);
  void SetPoolContainer(SpaceLocation location, engine::SceneObject* container);
  // Every location's pools destroyed with their free instances; instances in use stay.
  void UnloadPools();
  void PoolAssert(SpaceLocation /*location*/) {}

  // PunchClick: a punch of the target's scale, created paused and kept after it completes, so a
  // button can replay it; any other type fails with "Unsupported Tween Type".
  engine::Tween* CreateTween(TweenType type, engine::Transform& target);

  VFXPool& Pool(SpaceLocation location) { return *m_Pools.at(location); }

  // Set by the template.
  DictionarySceneObject m_UIFX;
  DictionarySceneObject m_SFX;  // by the names of SFXFile values
  DictionarySceneObject m_WorldFX;

 private:
  void CheckTables() const;

  std::map<SpaceLocation, std::unique_ptr<VFXPool>> m_Pools;
};

}  // namespace Pelleron
