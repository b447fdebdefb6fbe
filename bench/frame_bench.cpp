// One frame of the engine with 1,000 active components (update and late hooks) and 1,000
// routines waiting on later frames.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/time.h"

namespace {

class Busy : public engine::SceneComponent {
 public:
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  long updates = 0, lates = 0;
};

engine::Routine Waiter() {
  for (;;) co_await engine::WaitSeconds{3600.0f};
}

void BM_FrameWithThousandComponentsAndRoutines(benchmark::State& state) {
  engine::Engine::Reset();
  auto* root = engine::SceneObject::Create("root");
  for (int i = 0; i < 1000; ++i) {
    auto* o = engine::SceneObject::Create("c" + std::to_string(i), root);
    auto* b = o->AddComponent<Busy>();
    b->StartRoutine(Waiter());
  }
  engine::Engine::Frame();
  for (auto _ : state) engine::Engine::Frame();
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithThousandComponentsAndRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
