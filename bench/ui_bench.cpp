// The canvas update of a 2,000-object user-interface tree with every graphic dirty, run as whole
// engine frames (the update is in the drawing step), alone and with 100 taps a frame routed
// through the event system to buttons on the tree's image rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/layout_group.h"
#include "platform/text.h"
#include "platform/ui_control.h"
#include "platform/ui_effects.h"

namespace {

struct UiTree {
  engine::SceneObject* root = nullptr;
  std::vector<engine::Graphic*> graphics;
  int objects = 0;
};

// A scaled overlay canvas of screens, each with panels laid out by vertical layout groups under
// canvas groups, each panel a column of rows: an image (every third filled, with a shadow) or a
// wrapped, auto-sized text.
UiTree BuildUiTree(int objects) {
  constexpr int kScreens = 10, kPanelsPerScreen = 4;
  UiTree tree;
  tree.root = engine::SceneObject::Create("ui");
  auto* scaler = tree.root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  tree.root->AddComponent<engine::Canvas>();
  tree.objects = 1;
  // The rows that do not divide evenly go to the first panels.
  const int rows = objects - 1 - kScreens * (1 + kPanelsPerScreen);
  const int panels = kScreens * kPanelsPerScreen;
  for (int s = 0; s < kScreens; ++s) {
    auto* screen = engine::SceneObject::Create("screen" + std::to_string(s), tree.root);
    screen->transform().SetAnchors({0, 0}, {1, 1});
    screen->transform().SetSizeDelta({0, 0});
    screen->AddComponent<engine::CanvasGroup>();
    ++tree.objects;
    for (int p = 0; p < kPanelsPerScreen; ++p) {
      auto* panel = engine::SceneObject::Create("panel" + std::to_string(p), screen);
      panel->transform().SetSizeDelta({1000, 4000});
      auto* column = panel->AddComponent<engine::VerticalLayoutGroup>();
      column->spacing = 4;
      column->childControlWidth = true;
      panel->AddComponent<engine::CanvasGroup>();
      ++tree.objects;
      const int panelIndex = s * kPanelsPerScreen + p;
      const int rowsHere = rows / panels + (panelIndex < rows % panels ? 1 : 0);
      for (int r = 0; r < rowsHere; ++r) {
        auto* row = engine::SceneObject::Create("row" + std::to_string(r), panel);
        row->transform().SetSizeDelta({900, 60});
        if (r % 2 == 0) {
          auto* image = row->AddComponent<engine::Image>();
          if (r % 3 == 0) {
            image->SetType(engine::Image::Type::Filled);
            image->SetFillMethod(engine::Image::FillMethod::Horizontal);
            image->SetFillAmount(0.6f);
            row->AddComponent<engine::Shadow>();
          }
          tree.graphics.push_back(image);
        } else {
          auto* text = row->AddComponent<engine::SdfText>();
          text->SetText("<b>Row " + std::to_string(r) + "</b> of a panel, long enough to wrap once");
          text->SetAutoSize(true, 12, 40);
          tree.graphics.push_back(text);
        }
        ++tree.objects;
      }
    }
  }
  return tree;
}

// Sums the meshes, printed beside the figure so that a speed-up that changes the output shows.
double MeshHash(const UiTree& tree) {
  double hash = 0;
  for (engine::Graphic* g : tree.graphics)
    for (const engine::Rect& q : g->mesh().quads) hash += q.x * 3 + q.y * 5 + q.width * 7 + q.height * 11;
  return hash;
}

void BM_CanvasUpdateAllDirty(benchmark::State& state) {
  engine::Engine::Reset();
  UiTree tree = BuildUiTree(static_cast<int>(state.range(0)));
  engine::Engine::Frame();
  for (auto _ : state) {
    for (engine::Graphic* g : tree.graphics) g->SetAllDirty();
    engine::Engine::Frame();
  }
  state.counters["objects"] = tree.objects;
  state.counters["mesh_hash"] = MeshHash(tree);
  engine::Engine::Reset();
}
BENCHMARK(BM_CanvasUpdateAllDirty)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same frames with a button on every image row and taps in each frame (the second argument:
// 0 shows what the buttons alone cost): every frame that many fingers lift over the buttons they
// went down on the frame before, and as many others go down, so each frame routes that many taps.
void BM_CanvasUpdateWithRoutedTaps(benchmark::State& state) {
  const size_t kTaps = static_cast<size_t>(state.range(1));
  engine::Engine::Reset();
  UiTree tree = BuildUiTree(static_cast<int>(state.range(0)));
  long clicks = 0;
  for (engine::Graphic* g : tree.graphics)
    if (dynamic_cast<engine::Image*>(g)) g->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  engine::Engine::Frame();
  // The centres of the first buttons that a touch reaches, so every tap is a click.
  std::vector<engine::Vector2> points;
  for (engine::Button* b : engine::Engine::FindObjectsOfType<engine::Button>()) {
    const engine::Vector2 centre = engine::EventSystem::ScreenRect(b->transform()).center();
    if (!engine::EventSystem::IsOnScreen(centre)) continue;
    engine::Graphic* top = engine::EventSystem::RaycastTop(centre);
    if (top && top->gameObject() == b->gameObject()) points.push_back(centre);
    if (points.size() >= kTaps) break;
  }
  // Fewer buttons in reach than taps: fingers share them.
  for (size_t i = 0; !points.empty() && points.size() < kTaps; ++i) points.push_back(points[i]);
  points.resize(std::min(points.size(), kTaps));
  auto touch = [](int finger, engine::TouchPhase phase, engine::Vector2 at) {
    engine::Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = at;
    engine::Input::InjectTouch(t);
  };
  int frame = 0;
  for (auto _ : state) {
    const int down = (frame % 2) * static_cast<int>(kTaps), up = static_cast<int>(kTaps) - down;
    for (size_t i = 0; i < points.size(); ++i) {
      if (frame > 0) touch(up + static_cast<int>(i), engine::TouchPhase::Ended, points[i]);
      touch(down + static_cast<int>(i), engine::TouchPhase::Began, points[i]);
    }
    ++frame;
    for (engine::Graphic* g : tree.graphics) g->SetAllDirty();
    engine::Engine::Frame();
  }
  state.counters["taps_per_frame"] = static_cast<double>(points.size());
  state.counters["clicks"] = static_cast<double>(clicks);
  state.counters["mesh_hash"] = MeshHash(tree);
  engine::Engine::Reset();
}
BENCHMARK(BM_CanvasUpdateWithRoutedTaps)->Args({2000, 0})->Args({2000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
