#pragma once
// The run's borders and the container of spawned objects, set when the run's controller sizes the
// world from the camera; they keep their values until the next run sets them again. World units:
// the origin is the screen centre, y grows upwards.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_object.h"

namespace Pelleron {

class WorldInfo {
 public:
  static inline float top = 0;
  static inline float bottom = 0;
  static inline float left = 0;
  static inline float right = 0;
  static inline engine::Vector3 StartingPosition;
  static inline engine::Vector3 TopPosition;
  static inline engine::Vector3 BottomPosition;
  static inline engine::Vector3 LeftPosition;
  static inline engine::Vector3 RightPosition;
  // Weak: the container goes with the run's scene.
  static inline engine::Ref<engine::SceneObject> container;

  static void Init(engine::SceneObject* worldContainer, float width, float height);
};

}  // namespace Pelleron
