#include "platform/event_system.h"

#include <algorithm>
#include <map>

#include "platform/canvas.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/input.h"
#include "platform/pointer_events.h"
#include "platform/rect_transform.h"
#include "platform/screen.h"
#include "platform/ui_control.h"

namespace engine {
namespace {

struct Finger {
  PointerEventData data;
  Ref<SceneObject> clickTarget;  // the click handler under the finger at the press
  Ref<SceneObject> selected;     // the control the press selected
};

struct PointerState {
  std::map<int, Finger> fingers;
  bool installed = false;
};

PointerState& P() {
  static PointerState* s = new PointerState;
  return *s;
}

bool PendingDestroy(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->parent())
    if (o->IsDestroyPending()) return true;
  return false;
}

// The graphics of one sorting canvas's tree in drawing order (parents, then children in sibling
// order); a nested canvas that sorts on its own is left to its own turn.
void CollectPreOrder(SceneObject* object, const Canvas* sorting, std::vector<Graphic*>& out) {
  if (!object->activeInHierarchy()) return;
  if (Canvas* own = object->GetComponent<Canvas>(); own && own != sorting && own->enabled() && own->sortingCanvas() == own)
    return;
  for (Graphic* g : object->GetComponents<Graphic>())
    if (EventSystem::IsRaycastable(*g)) out.push_back(g);
  for (SceneObject* child : object->children()) CollectPreOrder(child, sorting, out);
}

const Camera* CameraOf(const Transform& transform) {
  const Canvas* canvas = Canvas::Of(transform.gameObject());
  return canvas ? canvas->screenCamera() : nullptr;
}

// Runs `call` on every enabled component of the object that takes events of kind T.
template <class T, class Call>
void Execute(SceneObject* object, Call call) {
  if (!object) return;
  std::vector<Ref<SceneComponent>> handlers;
  for (const auto& c : object->components())
    if (!c->IsDestroyPending() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) handlers.emplace_back(c.get());
  for (const Ref<SceneComponent>& h : handlers)
    if (h && h->isActiveAndEnabled()) call(*dynamic_cast<T*>(h.get()));
}

SceneObject* HitObject(const Vector2& screen) {
  Graphic* top = EventSystem::RaycastTop(screen);
  return top ? top->gameObject() : nullptr;
}

void Press(int id, const Touch& touch) {
  Finger f;
  PointerEventData& d = f.data;
  d.pointerId = id;
  d.position = d.pressPosition = touch.position;
  SceneObject* hit = HitObject(touch.position);
  d.raycastTarget = hit;
  d.eligibleForClick = true;
  SceneObject* down = EventSystem::HandlerOf<IPointerDownHandler>(hit);
  SceneObject* click = EventSystem::HandlerOf<IPointerClickHandler>(hit);
  d.pointerPress = down ? down : click;
  f.clickTarget = click;
  d.pointerDrag = EventSystem::HandlerOf<IDragHandler>(hit);
  // The pressed control is selected; a press anywhere else selects nothing.
  f.selected = EventSystem::HandlerOf<UIControl>(hit);
  EventSystem::SetSelectedGameObject(f.selected.get());
  P().fingers[id] = f;
  Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(P().fingers[id].data); });
}

void Move(Finger& f, const Touch& touch) {
  PointerEventData& d = f.data;
  d.delta = touch.position - d.position;
  d.position = touch.position;
  if (!d.pointerDrag || d.delta == Vector2{}) return;
  if (!d.dragging) {
    if (Vector2::Distance(d.position, d.pressPosition) < EventSystem::kDragThreshold) return;
    d.dragging = true;
    // A drag taken by another object ends the press: a button inside a scroll view is not clicked.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
      Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      if (EventSystem::currentSelectedGameObject() == f.selected.get()) EventSystem::SetSelectedGameObject(nullptr);
      d.pointerPress.reset();
      d.eligibleForClick = false;
    }
    Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(Finger& f, const Touch& touch, bool canceled) {
  PointerEventData& d = f.data;
  d.delta = touch.position - d.position;
  d.position = touch.position;
  SceneObject* hit = HitObject(touch.position);
  d.raycastTarget = hit;
  SceneObject* press = d.pointerPress.get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  SceneObject* click = EventSystem::HandlerOf<IPointerClickHandler>(hit);
  if (!canceled && d.eligibleForClick && click && f.clickTarget == click)
    Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  if (SceneObject* selected = EventSystem::currentSelectedGameObject(); selected && selected == f.selected.get())
    EventSystem::SetSelectedGameObject(nullptr);
}

void PointerPass() {
  for (const Touch& touch : Input::touches()) {
    auto it = P().fingers.find(touch.fingerId);
    switch (touch.phase) {
      case TouchPhase::Began:
        if (it != P().fingers.end()) {  // a finger that never ended: its old press is dropped
          Release(it->second, touch, /*canceled=*/true);
          P().fingers.erase(touch.fingerId);
        }
        if (EventSystem::IsOnScreen(touch.position)) Press(touch.fingerId, touch);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (it != P().fingers.end()) Move(it->second, touch);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (it == P().fingers.end()) break;
        {
          Finger f = it->second;
          P().fingers.erase(it);
          Release(f, touch, touch.phase == TouchPhase::Canceled);
        }
        break;
    }
  }
}

}  // namespace

void EventSystem::EnsureInstalled() {
  if (P().installed) return;
  P().installed = true;
  Input::EnsureInstalled();  // the touches are read first
  Engine::AddSystem(FrameStep::Input, "ui-pointer-events", PointerPass);
  Engine::AddResetHook(ResetStep::UserInterface, [] {
    P().fingers.clear();
    s_selected.reset();
  });
}

bool EventSystem::IsOnScreen(const Vector2& screen) {
  return screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(Screen::width()) &&
         screen.y < static_cast<float>(Screen::height());
}

bool EventSystem::IsRaycastable(const Graphic& graphic) {
  const SceneObject* o = graphic.gameObject();
  return o && graphic.raycastTarget && !graphic.IsDestroyPending() && graphic.isActiveAndEnabled() && !PendingDestroy(o) &&
         CanvasGroup::BlocksRaycasts(o) && Canvas::Of(o);
}

std::vector<Graphic*> EventSystem::RaycastOrder() {
  std::vector<Graphic*> out;
  for (Canvas* canvas : Canvas::InDrawingOrder())
    if (!PendingDestroy(canvas->gameObject())) CollectPreOrder(canvas->gameObject(), canvas, out);
  return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& screen) {
  std::vector<Graphic*> hits;
  if (!IsOnScreen(screen)) return hits;
  std::vector<Graphic*> order = RaycastOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Transform& t = (*it)->transform();
    if (RectTransformUtility::RectangleContainsScreenPoint(t, screen, CameraOf(t))) hits.push_back(*it);
  }
  return hits;
}

Graphic* EventSystem::RaycastTop(const Vector2& screen) {
  std::vector<Graphic*> hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::ScreenPointToLocal(const Transform& transform, const Vector2& screen, Vector2* local) {
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(transform, screen, CameraOf(transform), local);
}

Rect EventSystem::ScreenRect(const Transform& transform) {
  const auto corners = RectTransformUtility::GetScreenCorners(transform, CameraOf(transform));
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Vector2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
