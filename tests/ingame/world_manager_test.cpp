/*
 * Checks how the world manager shows a level's layered background, slides its layers and swaps
 * levels behind clouds. The fixture registers two small level templates and wakes a manager over a
 * container, and each test then drives it through Setup, SetSpeed or Transition and steps the
 * harness. Layer positions are read back as the distance slid from the start, which follows from
 * speed, layer share and the engine clock. Pause and resume arrive through GameDirector's static
 * events, so these are reset after each test.
 */
#include "ingame/world_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/bundle_manager.h"
#include "ingame/game_director.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"
#include "ingame/frame_time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// Frames of a quarter second keep every clock exact.
constexpr float kWorldFrame = 0.25f;

// Holds a fresh harness, manager and build counter for each test. The Background-based helpers
// need a level that Setup has already shown, because a level not yet built has no background to
// look in.
class WorldManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder captures the fixture, so every test registers it anew and counts into its own
    // counter. The far layer moves at half the speed and the near one at full speed. The inactive
    // child under the near layer lets the tests see that switched-off renderers get the sorting
    // order too.
    for (const char* level : {"level_forest", "level_sea"})
      engine::Templates::Register(level, [this](SceneObject& root) {
        ++built;
        auto* background = root.AddComponent<LevelBackground>();
        SceneObject* far = SceneObject::Create("far", &root);
        SceneObject* near = SceneObject::Create("near", &root);
        far->AddComponent<engine::SpriteRenderer>();
        near->AddComponent<engine::SpriteRenderer>();
        SceneObject* hidden = SceneObject::Create("hidden", near);
        hidden->AddComponent<engine::SpriteRenderer>();
        hidden->SetActive(false);
        background->m_Groups = {{far, 0.5f}, {near, 1.0f}};
      });
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));

    // The run object stays inactive until the container is placed and assigned, so the manager
    // finds both when it wakes. Its start position is taken from the container, here y = 1.
    SceneObject* run = SceneObject::Create("Run");
    run->SetActive(false);
    container = SceneObject::Create("Backgrounds", run);
    container->transform().SetPosition({0, 1, 0});
    manager = run->AddComponent<WorldManager>();
    manager->m_Container = container;
    run->SetActive(true);
  }
  void TearDown() override { GameDirector::Reset(); }

  SceneObject* Layer(const std::string& level, const std::string& name) {
    return manager->Background(level)->gameObject()->Find(name);
  }
  // How far the layer has slid down from the start.
  float Slid(const std::string& level, const std::string& name) {
    return manager->startPosition().y - Layer(level, name)->transform().position().y;
  }
  // Passes true to include inactive children, so each test level yields three entries: far, near
  // and hidden.
  std::vector<int> Orders(const std::string& level) {
    std::vector<int> out;
    for (auto* s : manager->Background(level)->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
      out.push_back(s->sortingOrder);
    return out;
  }

  et::Harness harness{WithFrameTime(kWorldFrame, et::WithTestBundles())};
  int built = 0;
  SceneObject* container = nullptr;
  WorldManager* manager = nullptr;
};

TEST_F(WorldManagerTest, TakesTheContainersPositionAndBecomesTheInstance) {
  EXPECT_EQ(manager->startPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(WorldManager::Instance.get(), manager);
  EXPECT_FALSE(manager->IsReady);
  // Must be harmless before the first Setup, when there is no shown background to take the speed.
  manager->SetSpeed(3, 1);  // nothing shown: nothing to ease
  harness.Step();
}

TEST_F(WorldManagerTest, ConsecutiveLevelsAlternateSortingOrdersAndAShownLevelIsReused) {
  struct Step {
    const char* level;
    int order;
    int built;
  };
  // The order flips between -10 and -9 on every successful Setup, whichever level is asked for.
  // The fourth step asks for the level already on screen and still expects the flip, while the
  // build count stays at 2.
  const Step steps[] = {
      {"level_forest", -10, 1},
      {"level_sea", -9, 2},
      {"level_forest", -10, 2},  // reused, not built again
      {"level_forest", -9, 2},   // the shown level moves to the other order
      {"level_sea", -10, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.level) + " on " + std::to_string(s.order));
    manager->Setup(s.level, 12.8f, 1.1f, 2, 3);
    EXPECT_TRUE(manager->IsReady);
    EXPECT_EQ(manager->CurrentLevel, s.level);
    EXPECT_EQ(built, s.built);
    EXPECT_EQ(manager->Shown()->CurrentLayer, s.order);
    EXPECT_EQ(Orders(s.level), (std::vector<int>{s.order, s.order, s.order}));
    const std::string other = std::string(s.level) == "level_forest" ? "level_sea" : "level_forest";
    EXPECT_TRUE(manager->Background(s.level)->gameObject()->activeSelf());
    // Null on the first step, when the other level has not been set up yet.
    if (LevelBackground* hidden = manager->Background(other)) {
      EXPECT_FALSE(hidden->gameObject()->activeSelf());
    }
  }
  EXPECT_EQ(manager->Shown()->gameObject()->parent(), container);
  // Setup's last two arguments become the container's x and y scale, and z becomes 0.
  EXPECT_EQ(container->transform().localScale(), Vector3(2, 3, 0));
}

TEST_F(WorldManagerTest, ALevelNoBundleHoldsLogsAnErrorAndLeavesTheShownLevel) {
  manager->Setup("level_forest", 12.8f, 1.1f, 1, 1);
  // The failed call must change neither the current level nor its order, so the shown background
  // stays active on -10.
  manager->Setup("level_desert", 12.8f, 1.1f, 1, 1);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "level_desert"));
  EXPECT_EQ(manager->CurrentLevel, "level_forest");
  EXPECT_TRUE(manager->Shown()->gameObject()->activeSelf());
  EXPECT_EQ(manager->Shown()->CurrentLayer, -10);
}

TEST_F(WorldManagerTest, LayersSlideByTheirShareOfTheScaledClockAndWrapEveryHeight) {
  engine::Time::SetTimeScale(0.5f);
  manager->Setup("level_forest", 10, 4, 1, 1);
  // 0.125 scaled seconds a frame at speed 4: the near layer slides 0.5 and the far one 0.25 a frame.
  harness.Step(8);
  EXPECT_NEAR(engine::Time::time(), 1.0, 1e-9);
  EXPECT_NEAR(Slid("level_forest", "near"), 4.0f, 1e-4);
  EXPECT_NEAR(Slid("level_forest", "far"), 2.0f, 1e-4);
  harness.Step(16);  // 3 s: near at 12, wrapped to 2
  EXPECT_NEAR(Slid("level_forest", "near"), 2.0f, 1e-4);
  // The far layer has gone 3 s x 4 x 0.5 = 6, still below the height of 10, so it has not wrapped.
  // Each layer wraps on its own distance.
  EXPECT_NEAR(Slid("level_forest", "far"), 6.0f, 1e-4);
  EXPECT_EQ(Layer("level_forest", "near")->transform().position().x, 0.0f);
}

TEST_F(WorldManagerTest, AWrapLengthOfZeroOrLessLeavesTheLayersAtTheirStart) {
  // Both lengths run on the same level, so the second pass also shows that a Setup of the shown
  // level keeps the layers at the start.
  for (float height : {0.0f, -5.0f}) {
    manager->Setup("level_sea", height, 4, 1, 1);
    harness.Step(3);
    EXPECT_EQ(Layer("level_sea", "near")->transform().position(), Vector3(0, 1, 0)) << height;
  }
}

TEST_F(WorldManagerTest, ASpeedChangeEasesToItsTargetOverItsDuration) {
  // The huge wrap height keeps the layers from wrapping, so the slide divided by the clock gives
  // the speed directly.
  manager->Setup("level_forest", 1e6f, 2, 1, 1);
  harness.Step(4);  // one second at speed 2
  manager->SetSpeed(4, 1);
  // Each frame's speed, read back from the near layer's slide over the clock.
  const float want[] = {2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.0f, 4.0f};
  for (float speed : want) {
    harness.Step();
    EXPECT_NEAR(Slid("level_forest", "near") / engine::Time::time(), speed, 1e-4) << "at " << engine::Time::time();
  }
  EXPECT_FALSE(manager->Shown()->speedChanging());
  EXPECT_FLOAT_EQ(manager->Shown()->baseSpeed(), 4.0f);

  // The slide is the current speed times the whole clock, not a sum of frame steps. Dropping from
  // 4 to 1 therefore moves the layer from 11 at 2.75 s back to 3 at 3 s.
  manager->SetSpeed(1, 0);  // no duration: at the target at once
  harness.Step();
  EXPECT_NEAR(Slid("level_forest", "near") / engine::Time::time(), 1.0f, 1e-4);
}

TEST_F(WorldManagerTest, APauseHoldsTheLayersAndTheResumeJumpsToTheTimeBasedPlace) {
  manager->Setup("level_forest", 1e6f, 2, 1, 1);
  harness.Step(4);
  GameDirector::GamePaused.Raise();
  EXPECT_TRUE(manager->paused());
  const float held = Slid("level_forest", "near");
  // The engine clock runs on through the pause, from 1 s to 3 s, while the layer stays at 2. The
  // frame after the resume reaches 3.25 s, and the layer jumps to 6.5.
  harness.Step(8);
  EXPECT_FLOAT_EQ(Slid("level_forest", "near"), held);
  GameDirector::GameResumed.Raise();
  harness.Step();
  EXPECT_NEAR(Slid("level_forest", "near"), 2 * 3.25f, 1e-4) << "where 3.25 s at speed 2 puts it";
}

TEST_F(WorldManagerTest, TheTransitionCoversTheChangeWithCloudsOnARealTimeTimeline) {
  // A cloud that slides in from y = 10 to 0 over 1.5 real seconds.
  SceneObject* cloud = SceneObject::Create("cloud");
  cloud->SetActive(false);  // the tween is made when it wakes, with these settings
  cloud->transform().SetPosition({0, 10, 0});
  auto* slide = cloud->AddComponent<engine::TweenAnimation>();
  slide->kind = engine::TweenKind::Move;
  slide->endValue = {0, 0, 0};
  slide->duration = 1.5f;
  slide->ease = engine::Ease::Linear;
  slide->autoPlay = false;
  slide->realTime = true;
  manager->m_CloudAnimations = {slide};
  cloud->SetActive(true);
  auto cloudY = [cloud] { return cloud->transform().position().y; };

  // At this scale the 7.25 real seconds of the test are under 2 scaled ones, so a timeline on the
  // scaled clock would not even get past the 4 s wait.
  engine::Time::SetTimeScale(0.25f);  // the timeline counts real time
  manager->Setup("level_forest", 12.8f, 1.1f, 1, 1);
  manager->Transition("level_sea", 12.8f, 1.1f, 1, 1, 6);
  harness.RunFor(3.75f);
  EXPECT_FLOAT_EQ(cloudY(), 10.0f) << "the clouds wait 4 s";
  harness.RunFor(1.0f);
  EXPECT_LT(cloudY(), 10.0f);
  EXPECT_GT(cloudY(), 0.0f);
  harness.RunFor(0.5f);  // 5.25 s
  EXPECT_EQ(manager->CurrentLevel, "level_forest");
  // At 5.25 s the linear slide has run 1.25 of its 1.5 s, which leaves y at about 1.67, hence the
  // tolerance of 1.7.
  EXPECT_NEAR(cloudY(), 0.0f, 1.7f) << "covering the world";
  // The level changes when the clouds are fully in, 4 + 1.5 = 5.5 s, and not before.
  harness.RunFor(0.25f);  // 5.5 s
  EXPECT_EQ(manager->CurrentLevel, "level_sea");
  EXPECT_EQ(manager->Shown()->CurrentLayer, -9);
  harness.RunFor(1.75f);  // 7.25 s: cleared
  EXPECT_FLOAT_EQ(cloudY(), 10.0f);
}

TEST_F(WorldManagerTest, ALongerTransitionHoldsTheCloudsForTheRestOfItsDuration) {
  SceneObject* cloud = SceneObject::Create("cloud");
  cloud->SetActive(false);
  auto* slide = cloud->AddComponent<engine::TweenAnimation>();
  slide->kind = engine::TweenKind::Move;
  slide->endValue = {0, -10, 0};
  slide->duration = 1.5f;
  slide->autoPlay = false;
  slide->realTime = true;
  manager->m_CloudAnimations = {slide};
  cloud->SetActive(true);
  manager->Setup("level_forest", 12.8f, 1.1f, 1, 1);
  // The clouds need 4 s of waiting, 1.5 s in and 1.5 s out, 7 s in all. A duration of 10 holds
  // them from 5.5 s to 8.5 s, and they are back at their start at 10 s.
  manager->Transition("level_sea", 12.8f, 1.1f, 1, 1, 10);  // 3 s more than the clouds need
  harness.RunFor(8.25f);
  EXPECT_FLOAT_EQ(cloud->transform().position().y, -10.0f) << "still covering at 8.25 s (out at 8.5 s)";
  harness.RunFor(2.0f);
  EXPECT_FLOAT_EQ(cloud->transform().position().y, 0.0f) << "cleared by 10 s";
}

TEST_F(WorldManagerTest, DestroyedItIsNoLongerTheInstanceAndListensNoMore) {
  // Counted while the manager is still listening, so its removal must lower the count by exactly
  // one.
  const size_t paused = GameDirector::GamePaused.listenerCount();
  engine::Engine::Destroy(manager->gameObject());
  harness.Step();
  EXPECT_FALSE(WorldManager::Instance);
  EXPECT_EQ(GameDirector::GamePaused.listenerCount(), paused - 1);
  // Raised once more to show that no listener of the destroyed manager is still called.
  GameDirector::GamePaused.Raise();
}

}  // namespace
}  // namespace Pelleron
