/*
 * Finds interface objects by path, decides whether a player could tap them, and plays gestures by
 * injecting touches and running a frame after each. Tap, Drag and DragSlider first pass CanTap,
 * which adds a raycast at the object's centre to the shared reachability checks; Click leaves the
 * raycast out and calls the handlers directly. The other queries only read what the objects show.
 * The driver keeps no state between calls, so paths are looked up afresh.
 */
#include "platform/testing/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/canvas.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/graphic.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/pointer_events.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "platform/ui_control.h"

namespace engine::testing {
namespace {

// The finger the driver uses; far from the ones tests use by hand.
constexpr int kDriverFinger = 9;

TapResult Refused(std::string reason) { return {false, std::move(reason)}; }

// An object counts as under itself.
bool IsUnder(const SceneObject* object, const SceneObject* ancestor) {
  for (const SceneObject* o = object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

Vector2 CentreOf(const SceneObject& object) { return EventSystem::ScreenRect(object.transform()).center(); }

void Inject(TouchPhase phase, Vector2 at) {
  Touch t;
  t.fingerId = kDriverFinger;
  t.phase = phase;
  t.position = at;
  Input::InjectTouch(t);
}

// Every checks of a tap but the cover.
TapResult CheckReachable(SceneObject* object, const std::string& path) {
  // The null check must come first because the later ones use the object. When several reasons
  // apply, the earliest in this order is the one reported.
  if (!object) return Refused("no object at " + path);
  if (!object->activeInHierarchy()) return Refused("inactive");
  if (!CanvasGroup::BlocksRaycasts(object)) return Refused("under a group without raycasts");
  // Looks at a control on the object itself; an object without one passes.
  if (UIControl* control = object->GetComponent<UIControl>(); control && !control->IsInteractable())
    return Refused("not interactable");
  // Only the centre counts: an object partly in view is refused when its centre lies outside.
  if (!EventSystem::IsOnScreen(CentreOf(*object))) return Refused("off the screen");
  return {true, {}};
}

// Null both when the object is missing and when it lacks the component.
template <class T>
T* Find(const std::string& path) {
  SceneObject* o = Engine::Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}

std::string TextOf(const SceneObject* o) {
  const TextGraphic* t = o ? o->GetComponent<TextGraphic>() : nullptr;
  return t ? t->text() : std::string();
}

std::string PlainTextOf(const SceneObject* o) {
  const TextGraphic* t = o ? o->GetComponent<TextGraphic>() : nullptr;
  return t ? t->plainText() : std::string();
}

// The alpha tested is that of the canvas groups; the graphic's own colour is not looked at.
bool IsVisible(const Graphic& g) {
  const SceneObject* o = g.gameObject();
  if (!o || !g.isActiveAndEnabled() || !Canvas::Of(o)) return false;
  // Negating the comparison makes a NaN alpha count as invisible too.
  if (!(CanvasGroup::EffectiveAlpha(o) > 0)) return false;
  const Rect r = EventSystem::ScreenRect(o->transform());
  // Any overlap with the screen is enough, but touching an edge is not: a rectangle 100 wide is
  // seen at x = -99 and not at x = -100.
  return r.xMax() > 0 && r.yMax() > 0 && r.x < static_cast<float>(Screen::width()) &&
         r.y < static_cast<float>(Screen::height()) && r.width > 0 && r.height > 0;
}

// Writes the object, then its children two spaces deeper. Inactive objects are included and
// marked, since a failing test often needs to see them.
void DumpTree(const SceneObject* o, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << o->path();
  if (!o->activeSelf()) out << " [inactive]";
  const Rect r = EventSystem::ScreenRect(o->transform());
  out << " screen(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
  float alpha = CanvasGroup::EffectiveAlpha(o);
  if (alpha < 1) out << " alpha " << alpha;
  if (!CanvasGroup::BlocksRaycasts(o)) out << " no-raycasts";
  for (const auto& c : o->components()) {
    if (c->IsDestroyPending()) continue;
    // The first match wins, so a component gets one label; the plain graphic label is the fallback
    // after control and image.
    if (auto* b = dynamic_cast<UIControl*>(c.get()))
      out << " control(" << ToString(b->currentSelectionState()) << ")";
    else if (auto* i = dynamic_cast<Image*>(c.get()))
      out << " image(" << (i->sprite() ? i->sprite()->name() : "none") << ")";
    else if (dynamic_cast<Graphic*>(c.get()))
      out << " graphic";
  }
  const std::string text = TextOf(o);
  if (!text.empty()) out << " \"" << text << "\"";
  out << '\n';
  for (const SceneObject* child : o->children()) DumpTree(child, depth + 1, out);
}

std::vector<Scene*> LoadedScenes() {
  // The persistent scene goes first and may be null, which Dump checks for.
  std::vector<Scene*> scenes{SceneManager::persistentScene()};
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
  return scenes;
}

}  // namespace

TapResult UiDriver::CanTap(const std::string& path) {
  SceneObject* object = Engine::Find(path);
  TapResult r = CheckReachable(object, path);
  if (!r) return r;
  Graphic* top = EventSystem::RaycastTop(CentreOf(*object));
  if (!top) return Refused("nothing to tap at its centre");
  SceneObject* hit = top->gameObject();
  // The tap reaches the object when the top graphic is its own or one of its children's, or
  // when the object is the handler a hit above it hands the tap to.
  if (IsUnder(hit, object) || EventSystem::HandlerOf<IPointerClickHandler>(hit) == object ||
      EventSystem::HandlerOf<IPointerDownHandler>(hit) == object)
    return {true, {}};
  return Refused("covered by " + hit->path());
}

TapResult UiDriver::CanTap(SceneObject* object) { return object ? CanTap(object->path()) : Refused("no object"); }

TapResult UiDriver::Tap(const std::string& path) {
  TapResult r = CanTap(path);
  if (!r) return r;
  // Taken once, before any frame runs, so the release lands on the same point even if the press
  // moves or destroys the object.
  const Vector2 at = CentreOf(*Engine::Find(path));
  Inject(TouchPhase::Began, at);
  Engine::Frame();
  Inject(TouchPhase::Ended, at);
  Engine::Frame();
  // Success means the tap could reach the object, not that something reacted to it.
  return r;
}

TapResult UiDriver::Click(const std::string& path) { return Click(Engine::Find(path)); }

TapResult UiDriver::Click(SceneObject* object) {
  TapResult r = CheckReachable(object, object ? object->path() : std::string("(none)"));
  if (!r) return r;
  // The handler may be another object than the one named; the click data keeps both, as
  // raycastTarget and pointerPress.
  SceneObject* handler = EventSystem::HandlerOf<IPointerClickHandler>(object);
  if (!handler) return Refused("nothing on it takes a click");
  PointerEventData data;
  data.pointerId = kDriverFinger;
  data.position = data.pressPosition = CentreOf(*object);
  data.raycastTarget = object;
  data.pointerPress = handler;
  data.eligibleForClick = true;
  // Collected before any call, because a click may add or destroy components and upset a loop over
  // the live list. A Ref whose component has gone tests false and is skipped below.
  std::vector<Ref<SceneComponent>> takers;
  for (const auto& c : handler->components())
    if (!c->IsDestroyPending() && c->isActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(c.get()))
      takers.emplace_back(c.get());
  for (const Ref<SceneComponent>& c : takers)
    if (c) dynamic_cast<IPointerClickHandler*>(c.get())->OnPointerClick(data);
  return r;
}

TapResult UiDriver::DragSlider(const std::string& path, float normalized) {
  auto* slider = Find<Slider>(path);
  if (!slider) return Refused("no slider at " + path);
  TapResult r = CanTap(path);
  if (!r) return r;
  const Rect screen = EventSystem::ScreenRect(slider->transform());
  // Maps 0 to 1 across the slider's screen rectangle at mid height, clamping outside values: with
  // x = 100 and width 200, 0.25 gives 150 and 1.5 gives 300.
  auto at = [&](float n) { return Vector2{screen.x + screen.width * Clamp01(n), screen.center().y}; };
  // Press, move and release each get a frame of their own, three in all.
  Inject(TouchPhase::Began, at(slider->normalizedValue()));
  Engine::Frame();
  Inject(TouchPhase::Moved, at(normalized));
  Engine::Frame();
  Inject(TouchPhase::Ended, at(normalized));
  Engine::Frame();
  return r;
}

TapResult UiDriver::Drag(const std::string& path, Vector2 delta, int steps) {
  TapResult r = CanTap(path);
  if (!r) return r;
  // Zero or negative steps become one, which avoids a division by zero and leaves at least one
  // move.
  steps = std::max(steps, 1);
  const Vector2 from = CentreOf(*Engine::Find(path));
  Inject(TouchPhase::Began, from);
  Engine::Frame();
  for (int i = 1; i <= steps; ++i) {
    // Each point is worked out from the start, not from the previous point, so rounding does not
    // build up. A delta of 100 over 5 steps moves to 20, 40, 60, 80 and 100, and the release
    // repeats the last point. Such a drag runs 7 frames.
    Inject(TouchPhase::Moved, from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
    Engine::Frame();
  }
  Inject(TouchPhase::Ended, from + delta);
  Engine::Frame();
  return r;
}

std::string UiDriver::RawText(const std::string& path) { return TextOf(Engine::Find(path)); }
std::string UiDriver::PlainText(const std::string& path) { return PlainTextOf(Engine::Find(path)); }

std::string UiDriver::SpriteName(const std::string& path) {
  auto* image = Find<Image>(path);
  return image && image->sprite() ? image->sprite()->name() : std::string();
}

Color UiDriver::ColorOf(const std::string& path) {
  auto* graphic = Find<Graphic>(path);
  return graphic ? graphic->color() : Color::clear();
}

float UiDriver::Fill(const std::string& path) {
  auto* image = Find<Image>(path);
  return image ? image->fillAmount() : 0.0f;
}

bool UiDriver::Interactable(const std::string& path) {
  auto* control = Find<UIControl>(path);
  return control && control->IsInteractable();
}

std::vector<std::string> UiDriver::Visible() {
  std::vector<std::string> out;
  std::vector<Graphic*> order;
  // A search below one canvas can also reach graphics of canvases nested in it. Keeping a graphic
  // only under its own sorting canvas places it once, at that canvas's turn in the drawing order.
  for (Canvas* canvas : Canvas::InDrawingOrder())
    for (Graphic* g : canvas->gameObject()->GetComponentsInChildren<Graphic>())
      if (Canvas::Of(g->gameObject())->sortingCanvas() == canvas) order.push_back(g);
  for (Graphic* g : order)
    if (IsVisible(*g)) {
      std::string path = g->gameObject()->path();
      // An object with several visible graphics is listed once, at the place of the first.
      if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    }
  return out;
}

std::vector<std::string> UiDriver::Tappable() {
  std::vector<std::string> out;
  for (SceneComponent* c : Engine::FindObjectsOfType<SceneComponent>()) {
    if (!dynamic_cast<IPointerClickHandler*>(c)) continue;
    const std::string path = c->gameObject()->path();
    // The duplicate test comes first, which spares a raycast for a path already listed.
    if (std::find(out.begin(), out.end(), path) == out.end() && CanTap(path)) out.push_back(path);
  }
  return out;
}

std::string UiDriver::Dump() {
  std::ostringstream out;
  for (Scene* scene : LoadedScenes()) {
    if (!scene) continue;
    for (SceneObject* root : scene->GetRootGameObjects()) DumpTree(root, 0, out);
  }
  return out.str();
}

// Harness::Click therefore behaves like Click here: it ignores cover and runs no frame. Text reads
// give the plain text, without rich-text tags.
void UiDriver::RegisterHarnessHooks() {
  Harness::SetClickHandler([](SceneObject* object) { return static_cast<bool>(Click(object)); });
  Harness::SetTextReader([](SceneObject* object) { return PlainTextOf(object); });
}

}  // namespace engine::testing
