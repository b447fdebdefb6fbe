#pragma once
// Spawns the run's world objects from pools by template name and places them at a border of the
// world. One per run, owned by the run's controller.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/type_name.h"
#include "ingame/scene_object_pool.h"
#include "ingame/world_info.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace Pelleron {

class IG_WorldHandler;

// A pooled object that learns its handler and pool name when spawned.
class IWorldObject {
 public:
  virtual ~IWorldObject() = default;
  virtual void SetWorld(IG_WorldHandler* handler, const std::string& templateName) = 0;
};

// A component that knows its size in world units.
class ISpriteHelper {
 public:
  virtual ~ISpriteHelper() = default;
  virtual engine::Vector2 GetWorldSize() const = 0;
};

enum class UILocation { Top = 0, TopLeft = 1, TopRight = 2, Left = 3, Right = 4, Bottom = 5, BottomLeft = 6, BottomRight = 7, Center = 8 };

// Where a spawned object sits against its border: just inside the screen or just outside it.
enum class ScreenSide { OffScreen, OnScreen };

class IG_WorldHandler {
 public:
  // One activated instance from the pool named after the template, made on first use.
  engine::SceneObject* Spawn(engine::SceneObject* templateObject);

  // An instance placed at `location`; its component T. An instance without a T goes back to its
  // pool before the failure (std::runtime_error).
  template <class T>
  T* Spawn(engine::SceneObject* templateObject, ScreenSide side, UILocation location) {
    engine::SceneObject* instance = Spawn(templateObject);
    if (!instance) return nullptr;
    T* component = instance->GetComponent<T>();
    if (!component) {
      ReturnFromPool(templateObject->name(), instance);
      throw std::runtime_error("Spawn: " + templateObject->name() + " has no " + Core::TypeNameOf<T>());
    }
    Place(instance, dynamic_cast<const ISpriteHelper*>(component), side, location);
    if (auto* worldObject = dynamic_cast<IWorldObject*>(component)) worldObject->SetWorld(this, templateObject->name());
    return component;
  }

  // Frees the object into the pool of that name, when there is one.
  void ReturnFromPool(const std::string& name, engine::SceneObject* obj);

  // A new instance at the origin, unrotated, under the world's container.
  static engine::SceneObject* Instantiate(engine::SceneObject* templateObject);
  static engine::SceneObject* Container() { return WorldInfo::container.get(); }

  // x limited to the borders less half the anchor's width; the left limit wins when both apply.
  static engine::Vector3 ClampWithinX(engine::Vector3 pos, engine::Vector2 anchorSize);

  const std::map<std::string, std::unique_ptr<SceneObjectPool>>& pools() const { return m_Pools; }

 private:
  static void Place(engine::SceneObject* instance, const ISpriteHelper* size, ScreenSide side, UILocation location);

  std::map<std::string, std::unique_ptr<SceneObjectPool>> m_Pools;
};

}  // namespace Pelleron
