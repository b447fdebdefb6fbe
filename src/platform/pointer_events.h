#pragma once
// What the event system hands a component under a finger. A component takes the events it
// implements the interface for; the event system gives each event to the nearest component
// among the hit object and its parents that takes that kind (so a button inside a scroll view
// gets the click, the scroll view the drag).
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class SceneObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 pressPosition;  // where the finger went down
  Vector2 delta;          // since the last event of this finger
  Ref<SceneObject> pointerPress;    // the object the press went to (none once a drag took it)
  Ref<SceneObject> pointerDrag;     // the object taking the drag, if any
  Ref<SceneObject> raycastTarget;   // the topmost graphic's object under the finger now
  bool dragging = false;
  bool eligibleForClick = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};

}  // namespace engine
