// The seeded run's sources of chance and time, and the hash of the state a run ends in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/run_seed.h"
#include "platform/ads_sdk.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/testing/harness.h"
#include "utility/epoch.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

class SeededRun : public ::testing::Test {
 protected:
  void TearDown() override { Content::UnseedRun(); }
  engine::testing::Harness h;
};

TEST_F(SeededRun, TheClockStartsAtAFixedTimeAndTheDrawsAndAdvertsFollowTheSeed) {
  auto draws = [] {
    std::vector<int> out;
    for (int i = 0; i < 16; ++i) out.push_back(Rng::Range(0, 1000));
    return out;
  };
  Content::SeedRun(29);
  const std::vector<int> first = draws();
  EXPECT_EQ(Epoch::UnixSeconds(), Content::kSeededUnixStart);
  EXPECT_TRUE(engine::AdsSdk::inStepWithFrames());
  h.Step(90);  // a second and a half
  EXPECT_EQ(Epoch::UnixSeconds(), Content::kSeededUnixStart + 1);

  // A restart starts the clock again; seeding again repeats the draws.
  h.Restart();
  Content::SeedRun(29);
  EXPECT_EQ(Epoch::UnixSeconds(), Content::kSeededUnixStart);
  EXPECT_EQ(draws(), first);
  Content::SeedRun(30);
  EXPECT_NE(draws(), first);

  Content::UnseedRun();
  EXPECT_GT(Epoch::UnixSeconds(), Content::kSeededUnixStart + 1);  // the system clock, long after
  EXPECT_FALSE(engine::AdsSdk::inStepWithFrames());
}

// Each change a player could see, or one to the stored files, gives another hash; a move smaller
// than a hundredth of a unit does not.
TEST_F(SeededRun, TheHashFollowsTheObjectsAndTheStoredFiles) {
  auto write = [this](const std::string& file, const std::string& bytes) {
    std::ofstream(h.persistentPath() + "/" + file, std::ios::binary) << bytes;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool changesHash;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a move under a hundredth", [] { engine::Engine::Find("enemy")->transform().SetPosition({2.001f, 5, 0}); }, false},
      {"a move", [] { engine::Engine::Find("enemy")->transform().SetPosition({2.02f, 5, 0}); }, true},
      {"a child's parent moved", [] { engine::Engine::Find("ship")->transform().SetPosition({0, -1, 0}); }, true},
      {"deactivated", [] { engine::Engine::Find("ship/gun")->SetActive(false); }, true},
      {"renamed", [] { engine::Engine::Find("enemy")->SetName("enemy(Clone)"); }, true},
      {"a new object", [] { engine::SceneObject::Create("bullet"); }, true},
      {"a save file", [&write] { write("data.dat", "x"); }, true},
      {"the preferences", [&write] { write("playerprefs.json", "{}"); }, true},
      {"another file of the folder", [&write] { write("analytics_sdk.jsonl", "{}"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.Restart();
    std::filesystem::remove_all(h.persistentPath());
    std::filesystem::create_directories(h.persistentPath());
    engine::Scenes::Register("hash_probe", [](engine::Scene&) {
      engine::SceneObject* ship = engine::SceneObject::Create("ship");
      engine::SceneObject::Create("gun", ship)->transform().SetLocalPosition({0, 1, 0});
      engine::SceneObject::Create("enemy")->transform().SetPosition({2, 5, 0});
    });
    ASSERT_TRUE(engine::SceneManager::LoadScene("hash_probe"));
    const uint64_t before = Content::RunStateHash();
    c.change();
    EXPECT_EQ(Content::RunStateHash() != before, c.changesHash);
  }
  EXPECT_EQ(Content::RunHashLine().size(), std::string("run hash: ").size() + 16);
}

}  // namespace
}  // namespace Pelleron
