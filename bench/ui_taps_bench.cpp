// 100 taps routed in one frame over a 2,000-object canvas tree.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/ui_control.h"

namespace {

using namespace engine;

// With the canvas itself this makes 1 + 20 * (1 + 99) = 2,001 objects.
constexpr int kPanels = 20;
constexpr int kPerPanel = 99;
constexpr int kTaps = 100;
long g_clicks = 0;

// Panels stack 64 units apart and buttons sit 7.2 apart; the tap positions below use the same two
// steps, so change them together.
void Build() {
  SceneObject* root = SceneObject::Create("Canvas");
  root->AddComponent<Canvas>();
  for (int p = 0; p < kPanels; ++p) {
    SceneObject* panel = SceneObject::Create("panel" + std::to_string(p), root);
    panel->transform().SetSizeDelta({720, 64});
    panel->transform().SetAnchoredPosition({0, -608.0f + 64.0f * static_cast<float>(p)});
    panel->AddComponent<Image>();
    for (int i = 0; i < kPerPanel; ++i) {
      SceneObject* o = SceneObject::Create("b" + std::to_string(i), panel);
      o->transform().SetSizeDelta({7, 60});
      o->transform().SetAnchoredPosition({-353.0f + 7.2f * static_cast<float>(i), 0});
      o->AddComponent<Image>();
      o->AddComponent<Button>()->onClick.AddListener([] { ++g_clicks; });
    }
  }
}

void BM_RoutedTaps(benchmark::State& state) {
  Engine::Reset();
  Build();
  Engine::Frame();
  int frame = 0;
  for (auto _ : state) {
    // A tap takes two frames: even frames press, odd ones release with the same finger ids and
    // positions.
    const TouchPhase phase = frame++ % 2 == 0 ? TouchPhase::Began : TouchPhase::Ended;
    for (int i = 0; i < kTaps; ++i) {
      Touch t;
      t.fingerId = i;
      t.phase = phase;
      // Tap i aims at column i % 99 of row i % 20: tap 21 at column 21 of row 1, tap 99 back at
      // column 0, in row 19. No two taps share a point.
      t.position = {3.6f + 7.2f * static_cast<float>(i % 99), 8 + 64.0f * static_cast<float>(i % kPanels) + 16};
      Input::InjectTouch(t);
    }
    Engine::Frame();
  }
  state.counters["clicks"] = static_cast<double>(g_clicks);
  Engine::Reset();
}
BENCHMARK(BM_RoutedTaps)->Unit(benchmark::kMicrosecond);

// The same tree without touches: the baseline to subtract from the figure above.
void BM_FrameWithoutTaps(benchmark::State& state) {
  Engine::Reset();
  Build();
  Engine::Frame();
  for (auto _ : state) Engine::Frame();
  Engine::Reset();
}
BENCHMARK(BM_FrameWithoutTaps)->Unit(benchmark::kMicrosecond);

}  // namespace
