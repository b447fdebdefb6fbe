/*
 * Places root canvases from the screen size and drives the per-frame update of the user interface.
 * Enabling a canvas installs that update as a system in the drawing step and places the canvas at
 * once if it is a root. Each update gathers the active canvases, layouts and graphics, then
 * handles them in that order. Parent walks skip disabled canvases, so disabling one can turn a
 * nested canvas into a root.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/component_list.h"
#include "platform/event_system.h"
#include "platform/graphic.h"
#include "platform/layout_group.h"
#include "platform/screen.h"

namespace engine {

bool Canvas::isRootCanvas() const {
  if (!gameObject()) return true;
  SceneObject* parent = gameObject()->parent();
  return !parent || !Of(parent);
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Keeps overwriting the result while climbing, so the topmost enabled canvas wins, not the
  // nearest. With none above, the canvas is its own root.
  for (SceneObject* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

const Canvas* Canvas::sortingCanvas() const {
  // A canvas that is not a root has an object, a parent and an enabled canvas above it, so the
  // step up never yields null.
  const Canvas* c = this;
  while (!c->overrideSorting && !c->isRootCanvas()) c = Of(c->gameObject()->parent());
  return c;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->ComputeScaleFactor() : 1.0f;
}

Camera* Canvas::screenCamera() const {
  const Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera.get() : nullptr;
}

Canvas* Canvas::Of(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

std::vector<Canvas*> Canvas::InDrawingOrder() {
  std::vector<Canvas*> out;
  // Nested canvases without an override are left out, as they draw with the order of the canvas
  // above them.
  for (Canvas* c : Engine::FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->sortingCanvas() == c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationIndex() < b->creationIndex();
  });
  return out;
}

void Canvas::OnEnable() {
  Install();
  if (isRootCanvas()) PlaceRoot();
}

void Canvas::PlaceRoot() {
  if (!gameObject()) return;
  const float scale = scaleFactor();
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  Transform& t = transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0.5f, 0.5f});
  // The size is in canvas units and the local scale multiplies it back: a 1600x1200 screen at
  // scale 2 gives 800x600 units.
  t.SetSizeDelta(screen / scale);
  const Camera* camera = screenCamera();
  // The height check also guards the division by screen.y below.
  if (!camera || screen.y == 0) {
    t.SetLocalScale({scale, scale, 1});
    t.SetPosition({screen.x / 2, screen.y / 2, 0});
    return;
  }
  // World units per pixel make the canvas fill the camera's view.
  const float perPixel = 2 * camera->orthographicSize / screen.y;
  // With orthographicSize 5 and a screen 1000 pixels high, a pixel is 0.01 units, so the canvas
  // stands 10 units tall, the full height of the view.
  t.SetLocalScale({scale * perPixel, scale * perPixel, 1});
  const Vector3 eye = camera->transform().position();
  t.SetPosition({eye.x, eye.y, eye.z + planeDistance});
}

namespace {

// The drawing step looks only at graphics, layout groups and canvases.
enum DrawnKind { kNotDrawn, kGraphic, kLayout, kCanvas };

int DrawnKindOf(SceneComponent* c) {
  if (ComponentCast<Graphic>(c)) return kGraphic;
  if (ComponentCast<LayoutGroup>(c)) return kLayout;
  if (ComponentCast<Canvas>(c)) return kCanvas;
  return kNotDrawn;
}

}  // namespace

void Canvas::ForceUpdateCanvases() {
  // One pass sorts the components; each kind then runs in creation order.
  std::vector<Canvas*> canvases;
  std::vector<LayoutGroup*> layouts;
  std::vector<Graphic*> graphics;
  // Static, so one list serves every update instead of being built anew each frame.
  static ComponentList drawn(DrawnKindOf);
  for (const ComponentList::Entry& entry : drawn.Active()) {
    SceneComponent* c = entry.component;
    // The final else takes every remaining kind as a canvas; a new DrawnKind needs its own branch
    // here.
    if (entry.kind == kGraphic)
      graphics.push_back(ComponentCast<Graphic>(c));
    else if (entry.kind == kLayout)
      layouts.push_back(ComponentCast<LayoutGroup>(c));
    else
      canvases.push_back(ComponentCast<Canvas>(c));
  }
  // Roots take their size and scale before any layout or graphic is rebuilt, so a screen change
  // reaches both in the same update.
  for (Canvas* canvas : canvases)
    if (canvas->isRootCanvas()) canvas->PlaceRoot();
  for (LayoutGroup* layout : layouts) layout->Rebuild();
  for (Graphic* graphic : graphics) graphic->Rebuild();
}

void Canvas::Install() {
  EventSystem::EnsureInstalled();
  // The name check keeps further canvases from adding the update a second time.
  if (!Engine::HasSystem("canvas")) Engine::AddSystem(FrameStep::Draw, "canvas", ForceUpdateCanvases);
}

float CanvasScaler::ComputeScaleFactor() const {
  float factor = scaleFactor;
  if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
    // Matching on a log scale makes a screen twice as wide and half as tall scale by 1 at 0.5.
    const float logWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    const float match = Clamp01(matchWidthOrHeight);
    // For a 1600x600 screen against 800x600 the logs are 1 and 0; a match of 0.5 gives 2^0.5,
    // about 1.41.
    factor = std::exp2(logWidth + (logHeight - logWidth) * match);
  }
  // A screen side of 0 makes its log minus infinity, which ends as 0 or a non-finite factor;
  // returning 1 keeps PlaceRoot from dividing by it.
  return std::isfinite(factor) && factor > 0 ? factor : 1.0f;
}

}  // namespace engine
