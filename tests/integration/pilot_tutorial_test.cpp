// From an empty data folder the pilot plays the game as it boots: the tutorial run to its results,
// the loot prompt home, the front end; what the run earned is in the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "content/content.h"
#include "content/frontend_scene.h"
#include "content/pilot.h"
#include "data/user_data_model.h"
#include "framework/game_storage.h"
#include "frontend/frontend_controller.h"
#include "frontend/results_screen.h"
#include "app/app.h"
#include "framework/swiper_input.h"
#include "ingame/in_game_controller.h"
#include "ingame/player_character.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/testing/harness.h"
#include "platform/testing/ui_driver.h"
#include "utility/project_utility.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

TEST(PilotTutorial, FromAnEmptyFolderTheTutorialIsPlayedToResultsHomeAndTheFrontEnd) {
  Content::RegisterAll();
  engine::testing::Harness harness;
  Rng::Seed(29);
  std::vector<std::string> scenes;
  engine::SceneManager::AddSceneLoadedListener(
      [&scenes](engine::Scene& scene, engine::LoadSceneMode) { scenes.push_back(scene.name()); });
  ASSERT_TRUE(harness.Boot("bootloader"));
  Content::Pilot pilot;
  int gold = -1;
  bool resultsShown = false;
  // Until the front end is up after the run (ten minutes of play at the most).
  const bool home = harness.RunUntil(
      [&] {
        for (UIResultsScreen* results : engine::Engine::FindObjectsOfType<UIResultsScreen>(false))
          if (results->IsShown()) {
            resultsShown = true;
            gold = results->session().gold;
          }
        const FrontendController* frontend = FrontendController::Instance();
        if (resultsShown && frontend && frontend->HasStartFinished()) return true;
        pilot.BeforeFrame();
        return false;
      },
      600);
  ASSERT_TRUE(home) << "scenes: " << ::testing::PrintToString(scenes);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Info, "Autoplay: tapped the loot prompt"));
  EXPECT_GT(pilot.counters().dodges + pilot.counters().dropsChased, 0) << "it played the run";
  EXPECT_NE(std::find(scenes.begin(), scenes.end(), "ingame_hud"), scenes.end());
  const std::vector<std::string> order = {"bootloader", "mode_original", Content::kFrontendScene};
  size_t at = 0;
  for (const std::string& s : scenes)
    if (at < order.size() && s == order[at]) ++at;
  EXPECT_EQ(at, order.size()) << ::testing::PrintToString(scenes);

  EXPECT_TRUE(Core::GameStorage::GetBool(SettingsSaveKey::TutorialComplete, false));
  const auto saved = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->stats.numOfSessions, 1);
  // A new record starts without gold; the run's gold is paid, with the level-ups' rewards.
  ASSERT_GT(gold, 0) << "the run collected gold";
  const int* bank = saved->bank.Find("gold");
  ASSERT_NE(bank, nullptr);
  EXPECT_GE(*bank, gold);
  // The front end shows the saved record, not the one it had before the run.
  std::string shown = engine::testing::UiDriver::PlainText("FrontendController/Canvas/UIFrontEndMain/Counters/gold");
  shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
  EXPECT_EQ(shown, std::to_string(*bank));
  EXPECT_EQ(harness.log().Messages(engine::LogLevel::Error), std::vector<std::string>{});
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Exception), 0u);
}


// A run started from the front end switches its input on after its character is on screen: the
// pilot's finger must go down again then, or the run never sees it and the character stays put.
TEST(PilotTutorial, ARunStartedFromTheFrontEndIsSteered) {
  Content::RegisterAll();
  engine::testing::Harness harness;
  Rng::Seed(29);
  Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
  ASSERT_TRUE(harness.Boot("bootloader"));
  Content::Pilot pilot;
  auto character = []() -> IG_PlayableCharacter* {
    for (IG_PlayableCharacter* c : engine::Engine::FindObjectsOfType<IG_PlayableCharacter>())
      if (c->IsAlive()) return c;
    return nullptr;
  };
  auto inputOn = [] {
    App* app = App::getInstance();
    const auto* run = app ? dynamic_cast<const InGameController*>(app->GetController()) : nullptr;
    return run && run->Input() && run->Input()->IsEnabled();
  };
  ASSERT_TRUE(harness.RunUntil(
      [&] {
        pilot.BeforeFrame();
        return character() && inputOn();
      },
      60));
  const float startX = character()->transform().position().x;
  float farthest = 0;
  harness.RunUntil(
      [&] {
        pilot.BeforeFrame();
        if (IG_PlayableCharacter* c = character()) farthest = std::max(farthest, std::abs(c->transform().position().x - startX));
        return farthest > 0.2f;
      },
      20);
  EXPECT_GT(farthest, 0.2f) << "the character followed the pilot's finger";
}

}  // namespace
}  // namespace Pelleron
