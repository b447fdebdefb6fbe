// The scene "ingame_hud" as a run loads it: the first run boots into the tutorial with the HUD
// over the run, its containers reach the run, its buttons and views are reached by taps, and the
// results screen takes the run's record.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "app/scene_load_manager.h"
#include "content/content.h"
#include "content/ingame_hud_scene.h"
#include "content/mode_original_scene.h"
#include "content/run_layers.h"
#include "content/stand_in_scenes.h"
#include "data/game_session.h"
#include "framework/game_storage.h"
#include "framework/text_format.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "frontend/results_screen.h"
#include "ingame/hud_controller.h"
#include "ingame/hud_screens.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/testing/harness.h"
#include "platform/testing/ui_driver.h"
#include "platform/text.h"
#include "platform/tween_animation.h"
#include "support/bus_recorder.h"

namespace Pelleron {
namespace {

using engine::testing::UiDriver;

// Object path of the HUD's screen in the scene. Path() puts it in front of the shorter names the
// taps and text lookups use.
constexpr const char* kHudView = "HUDController/Canvas/HUDScreen";

class HudScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the registration below: the later builder for a name replaces the earlier
    // one, and this call would otherwise put the real run back.
    Content::RegisterAll();
    // The HUD is tested over a plain run scene: the real run plays on its own and needs its templates.
    engine::Scenes::Register("mode_original", [](engine::Scene&) {
      engine::SceneObject::Create("InGameController")->AddComponent<Content::StandInMainController>();
    });
    ASSERT_TRUE(h.Boot("bootloader"));
    // The recorder must be listening before the steps that finish loading, or the wait would miss
    // the event and run into its 60-second limit.
    testing::BusRecorder loaded(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
    ASSERT_TRUE(SceneLoadManager::isScene_CurrentlyLoaded(Content::kIngameHudScene));
    Find();
  }

  // Fills both pointers again from the scene that is loaded now. A failed assertion in here leaves
  // only this helper, so the caller carries on with whatever the pointers hold.
  void Find() {
    controller = SceneLoadManager::FindComponentInRoot<HUDController>(
        engine::SceneManager::GetSceneByName(Content::kIngameHudScene));
    ASSERT_NE(controller, nullptr);
    // The controller's start has to be over before its parts are looked at, since the tests read
    // what it set up.
    ASSERT_TRUE(h.RunUntil([this] { return controller->HasStartFinished(); }, 5));
    screen = controller->gameObject()->GetComponentInChildren<UIHUDScreen>(true);
    ASSERT_NE(screen, nullptr);
  }

  // The HUD made again for a player who has played `sessions` runs.
  void ReloadFor(int sessions) {
    // Written before the reload so that the new HUD is built with this count. With 2 sessions the
    // pause button is there, while a fresh record hides it.
    App::Instance()->UserData->stats.numOfSessions = sessions;
    auto unload = engine::SceneManager::UnloadSceneAsync(Content::kIngameHudScene);
    // Unloading takes some steps. Loading before the old scene is gone could let the lookup by
    // name find the old HUD.
    ASSERT_TRUE(h.RunUntil([] { return !SceneLoadManager::isScene_CurrentlyLoaded(Content::kIngameHudScene); }, 5));
    ASSERT_TRUE(engine::SceneManager::LoadScene(Content::kIngameHudScene, engine::LoadSceneMode::Additive));
    h.Step();
    Find();
    h.Step();
  }

  static std::string Path(const std::string& tail) { return std::string(kHudView) + "/" + tail; }

  engine::testing::Harness h;
  HUDController* controller = nullptr;
  UIHUDScreen* screen = nullptr;
};

TEST_F(HudScene, TheTutorialRunHasTheHudOverItWithEveryPartSetAndNoPauseButton) {
  const engine::Scene* scene = engine::SceneManager::GetSceneByName(Content::kIngameHudScene);
  int tagged = 0;
  // Each comparison adds 1 or 0, so the sum is the number of root objects with the tag. More than
  // one would make a search by tag ambiguous.
  for (engine::SceneObject* root : scene->GetRootGameObjects()) tagged += root->tag() == Content::kHudTag;
  EXPECT_EQ(tagged, 1);
  EXPECT_EQ(controller->gameObject()->tag(), Content::kHudTag);

  ASSERT_NE(controller->GetCanvas(), nullptr);
  EXPECT_NE(controller->GetCanvas()->GetComponent<engine::Canvas>(), nullptr);
  for (engine::SceneObject* part : {controller->GetVFXContainer(), controller->GetComboPosition()}) {
    ASSERT_NE(part, nullptr);
    // Both must sit directly under the canvas, not merely somewhere below it.
    EXPECT_EQ(part->parent(), controller->GetCanvas()) << part->name();
  }
  ASSERT_NE(controller->GetSFXContainer(), nullptr);
  EXPECT_NE(controller->m_DangerContainer.get(), nullptr);
  EXPECT_FALSE(controller->m_OnboardingTapToStart->activeSelf());
  EXPECT_FALSE(controller->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_FALSE(controller->m_BossWarningOff->gameObject()->activeSelf());

  EXPECT_TRUE(screen->IsOpen());
  EXPECT_TRUE(screen->m_PauseScreen);
  EXPECT_TRUE(screen->m_ResultsScreen);
  EXPECT_TRUE(screen->m_ContinueScreen);
  // Controller and screen must refer to the same button object, so that hiding it through one is
  // seen through the other.
  EXPECT_EQ(controller->m_PauseBtn.get(), screen->m_PauseBtn.get());
  EXPECT_FALSE(screen->m_PauseBtn->activeSelf()) << "the first run";
  EXPECT_FALSE(UiDriver::CanTap(Path("Pause")));
  EXPECT_TRUE(screen->m_ScoreHUD->activeSelf());
  for (const char* text : {"ScorePanel/Score", "Gold", "Distance"}) EXPECT_EQ(UiDriver::RawText(Path(text)), "0") << text;
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

TEST_F(HudScene, PauseResumeAndQuitAreReachedByTapsAndQuitSendsOneRequest) {
  // The first run has no pause button, so the HUD is rebuilt for a player with earlier runs.
  ReloadFor(2);
  ASSERT_TRUE(UiDriver::Tap(Path("Pause")));
  EXPECT_TRUE(screen->m_PauseScreen->IsShown());
  EXPECT_TRUE(screen->m_Overlay->activeSelf());
  EXPECT_FALSE(screen->m_PauseBtn->activeSelf());

  // The recorder goes in after the pause and before the taps, so it counts just what the quit
  // button sends.
  testing::BusRecorder bus(AppEvent::RequestQuit);
  const std::string quit = Path(std::string(UIHUDScreen::kPauseView) + "/Quit");
  ASSERT_TRUE(UiDriver::Tap(quit));
  // The second tap must land as well, so the single request counted below comes from the handler
  // ignoring repeats and not from a button that can't be reached.
  ASSERT_TRUE(UiDriver::Tap(quit));
  EXPECT_EQ(bus.Count(AppEvent::RequestQuit), 1u);

  ASSERT_TRUE(UiDriver::Tap(Path("Resume")));
  EXPECT_FALSE(screen->m_PauseScreen->IsShown());
  EXPECT_FALSE(screen->m_Overlay->activeSelf());
  EXPECT_TRUE(UiDriver::CanTap(Path("Pause")));
}

TEST_F(HudScene, TheResultsPopupShowsTheResultsScreenWithTheRecordOverTheOverlay) {
  ReloadFor(2);
  // Shows the button can be tapped beforehand, so the refusal further down is due to the results
  // screen.
  ASSERT_TRUE(UiDriver::CanTap(Path("Pause")));
  GameSession session;
  session.characterId = App::Instance()->UserData->player.character.value_or("");
  session.gold = 75;
  session.distance = 3.5f;
  // The popup carries the view's name and the address of the record, so the local session must
  // stay alive while the event is handled.
  App::Instance()->DispatchEvent(AppEvent::Popup, {std::string(UIResultsScreen::kViewName), &session});
  auto* results = dynamic_cast<UIResultsScreen*>(screen->m_ResultsScreen.get());
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->IsShown());
  EXPECT_EQ(results->session().gold, 75);
  EXPECT_TRUE(screen->m_Overlay->activeSelf());
  const std::string distance = Path(std::string(UIResultsScreen::kViewName) + "/Distance/Value");
  // The label shows the distance times a hundred: 3.5 reads "350". The text may need some time to
  // get there, hence the wait.
  ASSERT_TRUE(h.RunUntil([&] { return UiDriver::RawText(distance) == "350"; }, 5));
  // The HUD under the results takes no tap.
  const engine::testing::TapResult pause = UiDriver::CanTap(Path("Pause"));
  EXPECT_FALSE(pause);
  // The reason is checked too, because an inactive or missing button would also refuse the tap.
  EXPECT_NE(pause.reason.find("covered by"), std::string::npos) << pause.reason;
  // The button's own active flag is tested first, so the tap check runs only once the button is
  // switched on.
  ASSERT_TRUE(h.RunUntil([&] { return results->m_HomeButton->activeSelf() && UiDriver::CanTap(results->m_HomeButton.get()); }, 15));
}

TEST_F(HudScene, TheTutorialsResultsLeaveHomeByTheLootPrompt) {
  GameSession session;
  session.characterId = App::Instance()->UserData->player.character.value_or("");
  // This flag is what makes the results offer the loot prompt that the path below leads to.
  session.tutorialMode = true;
  // Listens for both ways out of the results. Comparing the full list of names then proves that
  // home was requested once and a retry not at all.
  testing::BusRecorder bus(AppEvent::RequestHome, AppEvent::RequestRetry);
  App::Instance()->DispatchEvent(AppEvent::Popup, {std::string(UIResultsScreen::kViewName), &session});
  const std::string loot = Path(std::string(UIResultsScreen::kViewName) + "/LootOnboarding/Loot");
  ASSERT_TRUE(h.RunUntil([&] { return UiDriver::CanTap(loot).ok; }, 15)) << UiDriver::CanTap(loot).reason;
  ASSERT_TRUE(UiDriver::Tap(loot));
  ASSERT_TRUE(h.RunUntil([&] { return !bus.entries().empty(); }, 2));
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.RequestHome"}));
}

TEST_F(HudScene, TheBossWarningAppearsThenLeaves) {
  // The argument is the length of the warning in seconds. It is wrapped as a float because
  // std::any keeps the exact type, and a double would not match a float cast.
  App::Instance()->DispatchEvent(GameEvent::BossIntro, {std::any(3.0f)});
  EXPECT_TRUE(controller->m_BossWarningOn->gameObject()->activeInHierarchy());
  // Just past the 3 seconds, so the warning has ended and its leaving part has taken over.
  h.RunFor(3.1f);
  EXPECT_FALSE(controller->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_TRUE(controller->m_BossWarningOff->gameObject()->activeInHierarchy());
}

TEST_F(HudScene, NothingOfTheHudListensOnceItsSceneIsGone) {
  // Without this check the test would pass even if the HUD had never listened.
  ASSERT_TRUE(App::Instance()->HasEvent(GameEvent::BossIntro));
  auto unload = engine::SceneManager::UnloadSceneAsync(Content::kIngameHudScene);
  ASSERT_TRUE(h.RunUntil([] { return !SceneLoadManager::isScene_CurrentlyLoaded(Content::kIngameHudScene); }, 5));
  h.Step();
  // The question goes to the app and not to the HUD, so a listener left by any other object would
  // fail it too.
  for (const Core::EnumEventKey event :
       {Core::EnumEventKey(GameEvent::BossIntro), Core::EnumEventKey(GameEvent::GameModuleAdded),
        Core::EnumEventKey(GameEvent::SessionUpdated)})
    EXPECT_FALSE(App::Instance()->HasEvent(event));
  GameSession session;
  // A handler left behind would now run against destroyed objects. The popup and the state change
  // are sent to bring that out as a logged exception.
  App::Instance()->DispatchEvent(AppEvent::Popup, {std::string(UIResultsScreen::kViewName), &session});
  App::Instance()->DispatchEvent(GameStateChanged::Onboarding, {std::any(0), std::any(1)});
  h.Step();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

// The HUD over the real run: the tutorial's first run from an empty folder.
class HudOverTheRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    Content::RegisterRunScene();  // in place of a plain run scene an earlier test registered
    ASSERT_TRUE(h.Boot("bootloader"));
    // Waits for the prompt instead of a loading event, since the tests start from the moment the
    // run asks for a touch. The HUD is looked up and null-checked on each step because its scene
    // does not exist at first.
    ASSERT_TRUE(h.RunUntil([&] { return Hud() && Hud()->m_OnboardingTapToStart->activeSelf(); }, 60));
    screen = Hud()->gameObject()->GetComponentInChildren<UIHUDScreen>(true);
    ASSERT_NE(screen, nullptr);
  }
  // Looks the controller up afresh on each call and gives null while the scene is not loaded, so
  // callers never hold an old pointer.
  static HUDController* Hud() {
    const engine::Scene* scene = engine::SceneManager::GetSceneByName(Content::kIngameHudScene);
    return scene ? SceneLoadManager::FindComponentInRoot<HUDController>(scene) : nullptr;
  }
  // The first touch of the tutorial.
  void TouchToStart() {
    const engine::Vector2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    // Press and release fall in separate steps, so the game sees the finger down for a frame
    // before it lifts.
    h.Touch(0, engine::TouchPhase::Began, centre);
    h.Step();
    h.Touch(0, engine::TouchPhase::Ended, centre);
    h.Step();
  }

  engine::testing::Harness h;
  UIHUDScreen* screen = nullptr;
};

TEST_F(HudOverTheRun, TheTutorialsPromptStoresTheFirstAttackAndTheTextsFollowTheRun) {
  // Already stored when the prompt shows, before any touch. The default passed is false, so true
  // can only come from storage.
  EXPECT_TRUE(Core::GameStorage::GetBool(OnboardingKey::FirstAttack, false));
  ASSERT_NE(screen->Module(), nullptr) << "the run's module reached the HUD";
  EXPECT_FALSE(screen->m_PauseBtn->activeSelf()) << "the first run";
  TouchToStart();
  EXPECT_FALSE(Hud()->m_OnboardingTapToStart->activeSelf());
  ASSERT_TRUE(h.RunUntil([&] { return screen->m_TotalDistance->text() != "0"; }, 10));
  // Text and module are compared with no step between them, so the distance can't move on in the
  // meantime. "N0" gives whole numbers with group separators.
  EXPECT_EQ(screen->m_TotalDistance->text(), Core::FormatValue(screen->Module()->TotalDistanceCalc(), "N0"));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(HudOverTheRun, TheRunsDeathOpensTheResultsWithItsRecordOverTheCoveredHud) {
  TouchToStart();
  h.RunFor(2);
  GameModule* module = screen->Module();
  ASSERT_NE(module, nullptr);
  // Raises the fatal hit directly, so the test does not depend on an enemy reaching the player.
  // The results open some time after it, hence the long wait.
  GameDirector::GameFatalAttack.Raise(DeathReason::Punch);
  auto* results = dynamic_cast<UIResultsScreen*>(screen->m_ResultsScreen.get());
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return results->IsShown(); }, 30));
  EXPECT_TRUE(results->session().tutorialMode);
  EXPECT_EQ(results->session().characterId, module->Session().characterId);
  // The record shown must match the module's own session, which shows the results got this run's
  // data and not an empty record.
  EXPECT_FLOAT_EQ(results->session().distance, module->Session().distance);
  EXPECT_TRUE(screen->m_Overlay->activeSelf());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Pelleron
