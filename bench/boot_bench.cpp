// The CPU time of a cold boot, from "bootloader" to the front end's controller having finished its
// start: bundle registration, data and language loading, the services, the loading scene, a new
// user record written to disk, the switch itself and the front end's scene with its previews. The start-up's fixed waits (analytics' start, the fades)
// pass in simulated time, so what is measured is the work, not the waiting.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/settings_keys.h"
#include "content/content.h"
#include "framework/game_storage.h"
#include "frontend/frontend_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

namespace {

void BM_ColdBootToFrontend(benchmark::State& state) {
  Pelleron::Content::RegisterAll();
  engine::Log::SetEchoToStderr(false);
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh persistent folder: no "general.dat", no save, the tutorial done.
    auto harness = std::make_unique<engine::testing::Harness>();
    Pelleron::Core::GameStorage::PutBool(Pelleron::SettingsSaveKey::TutorialComplete, true);
    state.ResumeTiming();

    harness->Boot("bootloader");
    const int64_t start = engine::Time::frameCount();
    bool shown = harness->RunUntil([] {
      const Pelleron::FrontendController* frontend = Pelleron::FrontendController::Instance();
      return frontend && frontend->HasStartFinished();
    }, 60);
    harness->Step();
    frames += engine::Time::frameCount() - start;
    if (!shown) state.SkipWithError("the front end was not reached");

    state.PauseTiming();
    harness.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColdBootToFrontend)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
