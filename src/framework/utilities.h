#pragma once
// Small shared pieces: waits for routines, null-safe callbacks, layers over object trees and the
// scroll-view snap.
#include <utility>

#include "platform/math.h"
#include "platform/routine.h"

namespace engine {
class SceneObject;
class Transform;
class ScrollRect;
}  // namespace engine

namespace Pelleron::Core {

// Shared waits; the timed ones count real time, not scaled time.
struct WaitFor {
  static inline const engine::EndOfFrame EndOfFrame{};
  static inline const engine::WaitRealSeconds HalfSecond{0.5f};
  static inline const engine::WaitRealSeconds OneSecond{1.0f};
  static inline const engine::WaitRealSeconds TwoSeconds{2.0f};
};

// Calls the callback with the arguments when it is set.
template <class F, class... Args>
void SafeInvoke(const F& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

struct SceneObjectExtension {
  // The object's render layer, and with includeChildren every descendant's, inactive ones too.
  static void SetLayer(engine::SceneObject* object, int layer, bool includeChildren);
};

struct TransformObjectExtension {
  static void SetLayer(engine::Transform* transform, int layer, bool includeChildren);
};

struct ScrollRectExtension {
  static engine::Vector2 GetSnapToPositionToBringChildIntoView(engine::ScrollRect* scrollView,
                                                               engine::Transform* child, bool updateCanvas);
};

}  // namespace Pelleron::Core
