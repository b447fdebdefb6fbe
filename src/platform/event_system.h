#pragma once
// The user interface's focus and its pointer events. In the input step of each frame the event
// system turns the frame's touches into pointer down, up, click and drag events: each goes to the
// topmost raycast-target graphic under the finger (by canvas order, later siblings on top), or
// rather to the nearest component among that graphic's object and its parents that takes the
// event. A top graphic without such a component swallows the touch. Graphics under a canvas
// group that blocks no raycasts, and objects pending destroy, are never hit; touches that begin
// off the screen do nothing.
//
// The selected control lasts from the press to the release; while a control is selected,
// touches belong to the user interface.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_object.h"

namespace engine {

class Graphic;

class EventSystem {
 public:
  // None once the selected object is destroyed.
  static SceneObject* currentSelectedGameObject() { return s_selected.get(); }
  // The controls of the object losing and of the one taking the selection show it at once.
  static void SetSelectedGameObject(SceneObject* object);

  // Hooks the pointer pass into the input step (after the touches are read); idempotent.
  static void EnsureInstalled();

  // The graphic a touch at this screen point would hit, or none (off the screen included).
  static Graphic* RaycastTop(const Vector2& screen);
  // Every graphic under the point, topmost first.
  static std::vector<Graphic*> RaycastAll(const Vector2& screen);
  // Every graphic that can take touches, bottom first: the order touches see them in.
  static std::vector<Graphic*> RaycastOrder();
  // Whether a graphic could be hit at all: active and enabled, a raycast target, not pending
  // destroy and under no canvas group that blocks no raycasts.
  static bool IsRaycastable(const Graphic& graphic);
  // The object among `object` and its parents whose component would take an event of kind T.
  template <class T>
  static SceneObject* HandlerOf(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent())
      for (const auto& c : o->components())
        if (ComponentCast<T>(c.get()) && !c->IsDestroyPending() && c->isActiveAndEnabled()) return o;
    return nullptr;
  }

  // A screen point in the rectangle space of `transform` (its pivot at the origin).
  static bool ScreenPointToLocal(const Transform& transform, const Vector2& screen, Vector2* local);
  // The object's rectangle on the screen (bounds of its corners).
  static Rect ScreenRect(const Transform& transform);
  static bool IsOnScreen(const Vector2& screen);

  // Pixels a finger moves before a press becomes a drag.
  static constexpr float kDragThreshold = 10.0f;

 private:
  static inline Ref<SceneObject> s_selected;
};

}  // namespace engine
