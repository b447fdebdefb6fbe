// Ten minutes of seeded autoplay from an empty folder, twice in one process with a restart
// between: the same state at the end, and the scenes' objects do not pile up over the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/pilot.h"
#include "content/run_log.h"
#include "content/run_seed.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/testing/harness.h"

namespace Pelleron {
namespace {

size_t ObjectsUnder(const engine::SceneObject& object) {
  size_t count = 1;
  for (size_t i = 0; i < object.childCount(); ++i)
    if (const engine::SceneObject* child = object.GetChild(i)) count += ObjectsUnder(*child);
  return count;
}

// Every object of the loaded scenes and of the kept one.
size_t SceneObjectCount() {
  size_t count = 0;
  auto add = [&count](const engine::Scene* scene) {
    if (!scene) return;
    for (const engine::SceneObject* root : scene->GetRootGameObjects())
      if (root) count += ObjectsUnder(*root);
  };
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) add(engine::SceneManager::GetSceneAt(i));
  add(engine::SceneManager::persistentScene());
  return count;
}

struct Played {
  uint64_t hash = 0;
  std::vector<size_t> peakPerMinute;
  int runs = 0;
  size_t errors = 0;
};

// Ten minutes of game time from boot, the pilot's touches before each frame.
Played PlayTenMinutes(engine::testing::Harness& h) {
  Played played;
  Content::RunLog::Install();
  Content::SeedRun(29);
  EXPECT_TRUE(h.Boot("bootloader"));
  Content::Pilot pilot;
  for (int minute = 0; minute < 10; ++minute) {
    size_t peak = 0;
    for (int frame = 0; frame < 3600; ++frame) {
      pilot.BeforeFrame();
      h.Step(1);
      if (frame % 30 == 0) peak = std::max(peak, SceneObjectCount());
    }
    played.peakPerMinute.push_back(peak);
  }
  played.hash = Content::RunStateHash();
  for (const std::string& line : h.log().Messages(engine::LogLevel::Info))
    if (line.rfind("Run: results:", 0) == 0) ++played.runs;
  played.errors = h.log().Count(engine::LogLevel::Error);
  Content::UnseedRun();
  return played;
}

TEST(SeededAutoplay, TenMinutesTwiceInOneProcessEndInOneHashWithBoundedObjects) {
  Content::RegisterAll();
  engine::testing::Harness h;
  const Played first = PlayTenMinutes(h);
  // A new process on an empty folder.
  h.Restart();
  for (const auto& entry : std::filesystem::directory_iterator(h.persistentPath())) std::filesystem::remove_all(entry.path());
  h.log().Clear();
  const Played second = PlayTenMinutes(h);

  EXPECT_EQ(second.hash, first.hash);
  EXPECT_EQ(second.peakPerMinute, first.peakPerMinute);
  EXPECT_EQ(first.errors, 0u);
  EXPECT_GE(first.runs, 1);
  // Pools fill while the run grows harder; in the second half the count stays within a tenth of
  // where it stood, where objects left behind would keep adding up.
  const size_t half = first.peakPerMinute[5];
  const size_t late = *std::max_element(first.peakPerMinute.begin() + 5, first.peakPerMinute.end());
  EXPECT_LE(late, half + half / 10) << "peak at minute 6: " << half;
}

}  // namespace
}  // namespace Pelleron
