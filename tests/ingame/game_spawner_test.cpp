/*
 * Tests a spawner that drops a falling-meteor warning in from the top of the world at the
 * character's x, and a picker of praise keys. A test registers the warning template and then loads
 * bundle "shared"; after that the spawner takes its warnings from the world handler's pool of that
 * template. The failure test builds a harness of its own for each row and reads the error log,
 * since a spawn that fails returns null and reports its cause there. The scripted random source is
 * set globally, so whoever installs it has to take it out again.
 */
#include "ingame/game_spawner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ingame/constant_text.h"
#include "ingame/ig_world_handler.h"
#include "ingame/meteor.h"
#include "ingame/player_character.h"
#include "ingame/run_fixture.h"
#include "ingame/scripted_random.h"
#include "ingame/world_info.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;

// The warning template of bundle "shared", made the way the game's is (or without its component).
void RegisterWarning(bool withComit) {
  // Both branches register the same name, so a later call decides what the template holds. The
  // empty builder gives an object that exists but carries no FallingComit, which is a different
  // failure from a template that cannot be found.
  if (withComit) engine::Templates::Register(GameSpawner::kMeteorTemplate, testing::BuildMeteorWarning);
  else engine::Templates::Register(GameSpawner::kMeteorTemplate, [](SceneObject&) {});
}

// The world 7.2 x 12.8 and a bare character at (1.5, -5).
IG_PlayableCharacter* SetUpWorld() {
  WorldInfo::Init(SceneObject::Create("World"), 7.2f, 12.8f);
  SceneObject* body = SceneObject::Create("Character");
  // The x of 1.5 is off centre, so a warning left at 0 would fail the test; the y of -5 lies in
  // the lower half, well away from where warnings appear.
  body->transform().SetPosition({1.5f, -5, 0});
  return body->AddComponent<IG_PlayableCharacter>();
}

class GameSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random = ScriptedRandom::Install();
    character = SetUpWorld();
  }
  void TearDown() override { Rng::SetSource(nullptr); }

  // Members are destroyed in reverse order, so the harness declared first outlives the handler
  // that works on its scene objects.
  et::Harness harness{et::WithTestBundles()};
  std::shared_ptr<ScriptedRandom> random;
  IG_WorldHandler world;
  IG_PlayableCharacter* character = nullptr;
};

TEST_F(GameSpawnerTest, AWarningComesAtTheTopFollowingTheCharacterFromItsX) {
  RegisterWarning(true);
  ASSERT_TRUE(testing::LoadSharedBundle());
  GameSpawner spawner(&world);
  spawner.SetPlayer(character);
  for (MeteorDifficulty difficulty : {MeteorDifficulty::VeryEasy, MeteorDifficulty::Hard}) {
    FallingComit* warning = spawner.Meteor(difficulty);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->difficulty(), difficulty);
    // The warning lives one longer than the TTL in its difficulty's settings, so the expectation
    // is computed from the settings and follows them when they change.
    EXPECT_FLOAT_EQ(warning->TTL(), FallingComit::SettingsFor(difficulty).TTL + 1);
    EXPECT_FLOAT_EQ(warning->transform().position().x, 1.5f);
    EXPECT_GT(warning->transform().position().y, 0) << "at the top";
    EXPECT_TRUE(warning->Following());
  }
  // Both came from the world's pool of the template.
  ASSERT_EQ(world.pools().count(GameSpawner::kMeteorTemplate), 1u);
  // It follows the character's current x.
  character->transform().SetPosition({-2, -5, 0});
  EXPECT_FLOAT_EQ(spawner.Meteor(MeteorDifficulty::Easy)->transform().position().x, -2);
}

// Each cause is named once however often a meteor is asked for, and nothing is spawned.
TEST(GameSpawnerFailureTest, AMeteorThatCannotComeIsNamedOnceAndSkipped) {
  struct Case {
    const char* name;
    bool loadShared;  // without bundle "shared" the template is found nowhere, whatever is registered
    bool withComit;
    bool withPlayer;
    const char* error;
  };
  const Case cases[] = {
      {"template found nowhere", false, false, true, "GameSpawner: no template meteor_spawner in bundle shared"},
      {"template without a warning", true, false, true, "meteor_spawner has no Pelleron.FallingComit"},
      {"no character", true, true, false, "GameSpawner: no character to aim a meteor at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each row has its own log, so a line from one cause cannot be counted for
    // the next.
    et::Harness local{et::WithTestBundles()};
    IG_PlayableCharacter* character = SetUpWorld();
    RegisterWarning(c.withComit);
    if (c.loadShared) ASSERT_TRUE(testing::LoadSharedBundle());
    else Core::BundleManager::RegisterLocalBundles();
    IG_WorldHandler handler;
    GameSpawner spawner(&handler);
    if (c.withPlayer) spawner.SetPlayer(character);
    EXPECT_EQ(spawner.Meteor(MeteorDifficulty::Easy), nullptr);
    // The second call goes to the same spawner. Reporting on each call would leave two matching
    // lines in the log and fail the count of one below.
    EXPECT_EQ(spawner.Meteor(MeteorDifficulty::Easy), nullptr);
    size_t lines = 0;
    for (const std::string& line : local.log().Messages(engine::LogLevel::Error))
      if (line.find(c.error) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(engine::Engine::FindObjectsOfType<FallingComit>(false).empty());
  }
}

TEST(ConstantTextTest, EveryPraiseKeyIsDrawnByItsPlace) {
  auto random = ScriptedRandom::Install();
  // Each draw takes the next scripted number as a place in the list: 0 gives "great" and 3 gives
  // "smooth". The request is (0, 4), so the upper bound is exclusive.
  random->ints = {0, 1, 2, 3};
  for (const char* key : {"great", "well_done", "good_job", "smooth"}) EXPECT_EQ(ConstantText::RandomPositiveQuip(), key);
  EXPECT_EQ(random->intRequests.back(), std::make_pair(0, 4)) << "uniform over all four";
  Rng::SetSource(nullptr);
}

}  // namespace
}  // namespace Pelleron
