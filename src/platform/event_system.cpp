#include "platform/event_system.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <typeinfo>

#include "platform/canvas.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/input.h"
#include "platform/pointer_events.h"
#include "platform/rect_transform.h"
#include "platform/scene_manager.h"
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

const Camera* CameraOf(const Transform& transform) {
  const Canvas* canvas = Canvas::Of(transform.gameObject());
  return canvas ? canvas->screenCamera() : nullptr;
}

// One graphic a touch may hit. Its corners on the screen are measured the first time a touch
// reaches it in the list: a tap on the top screen measures only what lies above it.
struct Target {
  Ref<Graphic> graphic;
  const Camera* camera = nullptr;
  mutable bool measured = false;
  mutable std::array<Vector2, 4> corners{};
  mutable Rect bounds;  // of the corners, for a quick miss

  void Measure() const {
    measured = true;
    corners = RectTransformUtility::GetScreenCorners(graphic->transform(), camera);
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
    bounds = {x0, y0, x1 - x0, y1 - y0};
  }
};

// What a component is to the raycast walk, found once per component type (a dynamic cast is
// dear next to the walk itself).
struct Kind {
  const std::type_info* type;
  bool graphic, group, canvas;
};

const Kind& KindOf(const SceneComponent& c) {
  static std::vector<Kind> kinds;
  const std::type_info* type = &typeid(c);
  for (const Kind& k : kinds)
    if (k.type == type) return k;
  SceneComponent& any = const_cast<SceneComponent&>(c);
  kinds.push_back({type, dynamic_cast<Graphic*>(&any) != nullptr, dynamic_cast<CanvasGroup*>(&any) != nullptr,
                   dynamic_cast<Canvas*>(&any) != nullptr});
  return kinds.back();
}

// What the walk down a tree carries from the parents.
struct Inherited {
  bool blocksRaycasts = true;
  bool pendingDestroy = false;
};

// The graphics drawn with one sorting canvas (a root canvas or one that overrides its sorting).
struct Layer {
  const Canvas* canvas = nullptr;
  const Camera* camera = nullptr;  // the canvas's, looked up once
  std::vector<Target> targets;
};

// The layers of one raycast list, bottom first. Made again for every frame with touches, into
// the same storage.
class TargetList {
 public:
  Layer* NewLayer(const Canvas* canvas) {
    if (m_used == m_layers.size()) m_layers.push_back(std::make_unique<Layer>());
    Layer* layer = m_layers[m_used++].get();
    layer->canvas = canvas;
    layer->camera = canvas->screenCamera();
    layer->targets.clear();
    return layer;
  }
  void Clear() { m_used = 0; }
  // By the order Canvas::InDrawingOrder gives: sorting order, then creation.
  void Sort() {
    std::stable_sort(m_layers.begin(), m_layers.begin() + static_cast<std::ptrdiff_t>(m_used), [](const auto& a, const auto& b) {
      if (a->canvas->sortingOrder != b->canvas->sortingOrder) return a->canvas->sortingOrder < b->canvas->sortingOrder;
      return a->canvas->creationIndex() < b->canvas->creationIndex();
    });
  }
  size_t size() const { return m_used; }
  const Layer& operator[](size_t i) const { return *m_layers[i]; }

 private:
  std::vector<std::unique_ptr<Layer>> m_layers;
  size_t m_used = 0;
};

// Walks a tree in drawing order (parents, then children in sibling order), taking the groups'
// raycast blocking and the pending destroys down; each graphic goes to the layer of its sorting
// canvas, and graphics outside any canvas are not drawn nor hit.
void CollectTargets(SceneObject* object, Layer* layer, Inherited in, TargetList& layers) {
  if (!object->activeSelf()) return;
  in.pendingDestroy = in.pendingDestroy || object->IsDestroyPending();
  for (const auto& c : object->components()) {
    const Kind& kind = KindOf(*c);
    if (kind.group) {
      auto* group = static_cast<CanvasGroup*>(c.get());
      if (group->enabled()) in.blocksRaycasts = (group->ignoreParentGroups() || in.blocksRaycasts) && group->blocksRaycasts;
    } else if (kind.canvas) {
      auto* canvas = static_cast<Canvas*>(c.get());
      if (canvas->enabled() && canvas->sortingCanvas() == canvas) {
        layer = layers.NewLayer(canvas);
      }
    }
  }
  if (layer && in.blocksRaycasts && !in.pendingDestroy)
    for (const auto& c : object->components()) {
      if (!KindOf(*c).graphic) continue;
      auto* g = static_cast<Graphic*>(c.get());
      if (!g->raycastTarget || !g->enabled() || g->IsDestroyPending()) continue;
      Target& t = layer->targets.emplace_back();
      t.graphic = g;
      t.camera = layer->camera;
    }
  for (size_t i = 0; i < object->childCount(); ++i) CollectTargets(object->GetChild(i), layer, in, layers);
}

// Every graphic a touch may hit now, by layer, bottom first, each layer in its tree's drawing order.
void RaycastTargets(TargetList& layers) {
  layers.Clear();
  auto walk = [&layers](Scene* scene) {
    if (!scene) return;
    for (SceneObject* root : scene->GetRootGameObjects()) CollectTargets(root, nullptr, Inherited{}, layers);
  };
  walk(SceneManager::persistentScene());
  for (int i = 0; i < SceneManager::sceneCount(); ++i) walk(SceneManager::GetSceneAt(i));
  layers.Sort();
}

TargetList RaycastTargets() {
  TargetList layers;
  RaycastTargets(layers);
  return layers;
}

// Inside the quadrilateral of the corners (in GetWorldCorners order), edges included.
bool Contains(const std::array<Vector2, 4>& q, const Vector2& p) {
  bool anyPositive = false, anyNegative = false;
  for (size_t i = 0; i < 4; ++i) {
    const Vector2 a = q[i], b = q[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    anyPositive = anyPositive || cross > 0;
    anyNegative = anyNegative || cross < 0;
  }
  return !(anyPositive && anyNegative);
}

std::vector<Graphic*> Hits(const TargetList& layers, const Vector2& screen, bool topOnly) {
  std::vector<Graphic*> hits;
  if (!EventSystem::IsOnScreen(screen)) return hits;
  for (size_t l = layers.size(); l-- > 0;)
    for (auto it = layers[l].targets.rbegin(); it != layers[l].targets.rend(); ++it) {
      // Corners measured for an earlier touch rule a graphic out before its handle is read.
      if (it->measured && !it->bounds.Contains(screen)) continue;
      // A list made earlier in the frame: what a handler has since turned off or destroyed is skipped.
      Graphic* g = it->graphic.get();
      if (!g) continue;
      if (!it->measured) it->Measure();
      if (!it->bounds.Contains(screen) || !Contains(it->corners, screen) || !EventSystem::IsRaycastable(*g)) continue;
      hits.push_back(g);
      if (topOnly) return hits;
    }
  return hits;
}

// The targets of the current pointer pass, made at its first touch.
struct PassTargets {
  bool made = false;
  const TargetList& Get() {
    // Kept from pass to pass, so the lists' storage is made once.
    static TargetList* storage = new TargetList;
    if (!made) {
      RaycastTargets(*storage);
      made = true;
    }
    return *storage;
  }
};
PassTargets* g_pass = nullptr;

// Runs `call` on every enabled component of the object that takes events of kind T.
template <class T, class Call>
void Execute(SceneObject* object, Call call) {
  if (!object) return;
  std::vector<Ref<SceneComponent>> handlers;
  for (const auto& c : object->components())
    if (ComponentCast<T>(c.get()) && !c->IsDestroyPending() && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
  for (const Ref<SceneComponent>& h : handlers)
    if (h && h->isActiveAndEnabled()) call(*ComponentCast<T>(h.get()));
}

SceneObject* HitObject(const Vector2& screen) {
  std::vector<Graphic*> top = g_pass ? Hits(g_pass->Get(), screen, true) : Hits(RaycastTargets(), screen, true);
  return top.empty() ? nullptr : top.front()->gameObject();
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
  // The selection ends with the press, so the control goes straight back to its normal state.
  if (SceneObject* selected = EventSystem::currentSelectedGameObject(); selected && selected == f.selected.get())
    EventSystem::SetSelectedGameObject(nullptr);
  SceneObject* press = d.pointerPress.get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  SceneObject* click = EventSystem::HandlerOf<IPointerClickHandler>(hit);
  if (!canceled && d.eligibleForClick && click && f.clickTarget == click)
    Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

void PointerPass() {
  if (Input::touches().empty()) return;
  // Every touch of the frame is routed against the layout as it stood when the pass began.
  PassTargets pass;
  g_pass = &pass;
  struct EndPass {
    ~EndPass() { g_pass = nullptr; }
  } end;
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& touch : touches) {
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

void EventSystem::SetSelectedGameObject(SceneObject* object) {
  Ref<SceneObject> before = s_selected;
  if (before.get() == object) return;
  s_selected = object;
  for (SceneObject* o : {before.get(), object})
    if (o)
      for (UIControl* c : o->GetComponents<UIControl>()) c->RefreshState();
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
  const TargetList layers = RaycastTargets();
  for (size_t l = 0; l < layers.size(); ++l)
    for (const Target& t : layers[l].targets) out.push_back(t.graphic.get());
  return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& screen) { return Hits(RaycastTargets(), screen, false); }

Graphic* EventSystem::RaycastTop(const Vector2& screen) {
  std::vector<Graphic*> hits = Hits(RaycastTargets(), screen, true);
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
