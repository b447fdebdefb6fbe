/*
 * Drives scene switches and the loading screen through a test harness, using scenes built from
 * plain controllers. A switch is requested from the manager, the harness steps frames until the
 * manager is available again, and the tests then look at loaded scenes, controllers, bundle
 * references and the log. A listener on the completion event samples the state at that very
 * moment, since it differs from the state after the switch. A second fixture loads the loading
 * scene by itself and measures its fades and progress pips against time.
 */
#include "app/scene_load_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/loading_controller.h"
#include "content/content.h"
#include "content/stand_in_scenes.h"
#include "framework/bundle_manager.h"
#include "framework/localisation_db.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/text.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

using Content::StandInMainController;
using engine::testing::Harness;

// A main controller whose own start takes two seconds, so the switch has to wait for it.
class SlowStartController : public Content::StandInMainController {
 protected:
  // The base start runs only after the wait, so a switch that handed over too early would find
  // `startFinishedAtLoad` still false.
  engine::Routine RunStart() override {
    co_await engine::WaitSeconds(2.0f);
    co_await StandInMainController::RunStart();
  }
};

// Both fixtures call this after `Content::RegisterAll` and before booting into `switch_start`.
// Controllers are put on root objects because `InRoot` looks for them there.
void RegisterTestScenes() {
  // The switch is tested over plain controllers: the real front end and run need the game's data.
  engine::Scenes::Register("frontend_scene", [](engine::Scene&) {
    engine::SceneObject::Create("FrontendController")->AddComponent<StandInMainController>();
  });
  engine::Scenes::Register("mode_original", [](engine::Scene&) {
    engine::SceneObject::Create("InGameController")->AddComponent<StandInMainController>();
  });
  engine::Scenes::Register("ingame_hud", [](engine::Scene&) {
    engine::SceneObject::Create("HUDController")->AddComponent<Content::StandInAddativeController>();
  });
  engine::Scenes::Register("switch_start", [](engine::Scene&) {
    engine::SceneObject::Create("StartController")->AddComponent<StandInMainController>();
  });
  engine::Scenes::Register("slow_start", [](engine::Scene&) {
    engine::SceneObject::Create("SlowController")->AddComponent<SlowStartController>();
  });
  // Has a root object but no controller, for the switch that must end with an error.
  engine::Scenes::Register("no_controller", [](engine::Scene&) { engine::SceneObject::Create("Nothing"); });
  // A controller beside a root object that starts switched off.
  engine::Scenes::Register("hidden_main", [](engine::Scene&) {
    engine::SceneObject::Create("MainController")->AddComponent<StandInMainController>();
    engine::SceneObject::Create("Hidden")->SetActive(false);
  });
  engine::Scenes::Register("hidden_overlay", [](engine::Scene&) {
    engine::SceneObject::Create("OverlayController")->AddComponent<Content::StandInAddativeController>();
    engine::SceneObject::Create("Hidden")->SetActive(false);
  });
  engine::Scenes::Register("fixture_level", [](engine::Scene&) {
    engine::SceneObject::Create("LevelController")->AddComponent<StandInMainController>();
  });
}

// The one text the loading screen shows.
void LoadLanguage() {
  // The `{0}` is filled with the application version, so version 1.0.0 would show as "Version
  // 1.0.0".
  Core::LocalisationDB::LoadLanguage(nlohmann::ordered_json::parse(R"({"UI_VERSION": {"English": "Version {0}"}})"));
  Core::LocalisationDB::SetLanguage("English");
}

// Marks the scene as the one to become active; the switch takes its main controller from a scene
// marked this way.
LoadInfo Active(const std::string& bundle, const std::string& scene) {
  LoadInfo info(bundle, scene);
  info.SetActive = true;
  return info;
}

// The component belongs to its scene, so look it up again after a switch that unloads that scene.
template <class T>
T* InRoot(const std::string& scene) {
  return SceneLoadManager::FindComponentInRoot<T>(engine::SceneManager::GetSceneByName(scene));
}

class SceneSwitch : public ::testing::Test {
 protected:
  // Takes harness options so that a derived fixture can run the same setup with test bundles.
  explicit SceneSwitch(engine::testing::HarnessOptions options = {}) : h(std::move(options)) {}

  void SetUp() override {
    Content::RegisterAll();
    RegisterTestScenes();
    LoadLanguage();
    ASSERT_TRUE(h.Boot("switch_start"));
    // These values have to be taken inside the event: the manager is still busy here and becomes
    // available only afterwards.
    App::Instance()->AddEventListener(SceneLoadingState::Complete, [this](const Core::EventArgs& args) {
      ++completes;
      completeArgs = args.size();
      const LoadingController* loading = manager().loadingController();
      // Hidden means a fully transparent canvas and a switched-off camera together. Without a
      // loading controller the result is false, so the test fails instead of passing by accident.
      screenHiddenAtComplete = loading && loading->m_CanvasGroup->alpha() <= 0 && !loading->m_Camera->activeSelf();
      availableAtComplete = manager().IsAvailable;
      // Runs after the samples are stored, so a test's own action cannot disturb them.
      if (onComplete) onComplete();
    });
  }

  static SceneLoadManager& manager() { return *SceneLoadManager::Instance(); }
  // True once the manager accepts switches again. That also happens after a failed switch, so
  // success has to be checked through `completes`.
  bool RunUntilIdle(float limit = 30) {
    return h.RunUntil([] { return manager().IsAvailable; }, limit);
  }
  static bool Loaded(const std::string& scene) { return SceneLoadManager::isScene_CurrentlyLoaded(scene); }

  Harness h;
  int completes = 0;
  // The starting values are the opposite of what the switch test expects (99 against 0, false
  // against true, true against false), so an event that never arrives cannot look like a pass.
  size_t completeArgs = 99;
  bool screenHiddenAtComplete = false;
  bool availableAtComplete = true;
  std::function<void()> onComplete;
};

TEST_F(SceneSwitch, SwitchesBehindTheLoadingSceneAndRaisesCompleteOnceTheScreenIsHidden) {
  manager().SwitchScene(Active("", "frontend_scene"), UnloadInfo("", "switch_start"));
  EXPECT_FALSE(manager().IsAvailable);
  // The raised priority lasts only while the switch runs, so it is caught here on the way and must
  // be back to normal at the end.
  EXPECT_TRUE(h.RunUntil([] { return engine::Application::backgroundLoadingPriority() == engine::ThreadPriority::High; }));
  ASSERT_TRUE(RunUntilIdle());

  EXPECT_EQ(completes, 1);
  EXPECT_EQ(completeArgs, 0u);
  EXPECT_TRUE(screenHiddenAtComplete);
  EXPECT_FALSE(availableAtComplete);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "frontend_scene");
  EXPECT_FALSE(Loaded("switch_start"));
  EXPECT_TRUE(Loaded("loading"));
  ASSERT_NE(manager().loadingController(), nullptr);
  EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::Normal);

  auto* frontend = InRoot<StandInMainController>("frontend_scene");
  ASSERT_NE(frontend, nullptr);
  EXPECT_EQ(frontend->sceneLoads, 1);
  EXPECT_TRUE(frontend->received.empty());

  // The loading scene stays, and the next switch uses the same screen.
  LoadingController* screen = manager().loadingController();
  manager().SwitchScene(Active("", "mode_original"), UnloadInfo("", "frontend_scene"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(manager().loadingController(), screen);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "mode_original");
  // Exactly one controller shows that the second switch did not load another copy of the loading
  // scene.
  EXPECT_EQ(engine::Engine::FindObjectsOfType<LoadingController>().size(), 1u);
}

TEST_F(SceneSwitch, ASwitchAskedForDuringASwitchIsDropped) {
  manager().SwitchScene(Active("", "frontend_scene"), UnloadInfo("", "switch_start"));
  // Advances into the running switch, so that the next request arrives in the middle of it.
  h.Step(30);
  manager().SwitchScene(Active("", "mode_original"), UnloadInfo("", "frontend_scene"), {std::string("dropped")});
  // A listener of the completion still sees the switch as running: its switch is dropped too.
  onComplete = [] { manager().SwitchScene(Active("", "ingame_hud"), UnloadInfo("", "frontend_scene")); };
  ASSERT_TRUE(RunUntilIdle());
  onComplete = nullptr;
  // Leaves plenty of frames after completion: a request that had been queued rather than dropped
  // would start now and load its scene.
  h.Step(300);

  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(Loaded("frontend_scene"));
  EXPECT_FALSE(Loaded("mode_original"));
  EXPECT_FALSE(Loaded("ingame_hud"));
  // The data of the dropped request must not reach the controller of the switch that was already
  // running.
  EXPECT_TRUE(InRoot<StandInMainController>("frontend_scene")->received.empty());
  EXPECT_TRUE(manager().IsAvailable);
}

TEST_F(SceneSwitch, TheDataReachesTheNewMainControllerOnceAfterItsOwnStart) {
  const std::vector<std::any> data{std::string("level_volcano"), engine::Vector3(), true};
  // The overlay comes first in the list but is not marked active. The second scene therefore
  // receives the data, showing that the mark decides and not the position.
  manager().SwitchScene({LoadInfo("", "ingame_hud"), Active("", "slow_start")}, {UnloadInfo("", "switch_start")},
                        data);
  ASSERT_TRUE(RunUntilIdle());

  auto* slow = InRoot<SlowStartController>("slow_start");
  ASSERT_NE(slow, nullptr);
  EXPECT_EQ(slow->sceneLoads, 1);
  // Recorded by the controller when it was handed the data, so it proves that the switch waited
  // out the two second start.
  EXPECT_TRUE(slow->startFinishedAtLoad);
  ASSERT_EQ(slow->received.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(slow->received[0]), "level_volcano");
  EXPECT_EQ(std::any_cast<engine::Vector3>(slow->received[1]), engine::Vector3());
  EXPECT_TRUE(std::any_cast<bool>(slow->received[2]));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "slow_start");
  // The overlay's controller is not the main one and is handed nothing.
  EXPECT_EQ(InRoot<Content::StandInAddativeController>("ingame_hud")->sceneLoads, 0);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "slow_start received [\"level_volcano\", (0, 0, 0), true]"));
}

TEST_F(SceneSwitch, ASceneAlreadyLoadedIsNotLoadedAgainButStillBecomesTheMainOne) {
  manager().SwitchScene({LoadInfo("", "frontend_scene"), Active("", "mode_original")},
                        {UnloadInfo("", "switch_start")});
  ASSERT_TRUE(RunUntilIdle());
  auto* frontend = InRoot<StandInMainController>("frontend_scene");
  // Loaded beside the main scene, this controller has not been called yet. The count of 1 further
  // down can therefore come only from the second switch.
  EXPECT_EQ(frontend->sceneLoads, 0);

  manager().SwitchScene(Active("", "frontend_scene"), UnloadInfo("", "mode_original"), {42});
  ASSERT_TRUE(RunUntilIdle());
  // The same pointer as before shows that the scene was kept, not unloaded and loaded again, while
  // the value 42 still arrived.
  EXPECT_EQ(InRoot<StandInMainController>("frontend_scene"), frontend);
  EXPECT_EQ(frontend->sceneLoads, 1);
  EXPECT_EQ(std::any_cast<int>(frontend->received.at(0)), 42);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "frontend_scene");
  EXPECT_EQ(completes, 2);
}

TEST_F(SceneSwitch, ASwitchWithoutAMainControllerEndsWithAnErrorAndLaterSwitchesRun) {
  manager().SwitchScene(Active("", "no_controller"), UnloadInfo("", ""));
  ASSERT_TRUE(RunUntilIdle());
  // A failed switch raises no completion, yet it must still free the manager, restore the loading
  // priority and hide the screen. The switch that follows proves that the manager is usable again.
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no loaded scene marked active has a controller"));
  EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::Normal);
  EXPECT_LE(manager().loadingController()->m_CanvasGroup->alpha(), 0.0f);

  manager().SwitchScene(Active("", "frontend_scene"), UnloadInfo("", "no_controller"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(InRoot<StandInMainController>("frontend_scene")->sceneLoads, 1);
}

TEST_F(SceneSwitch, PendingTasksRunBehindTheScreenBeforeTheHandOver) {
  auto* marker = engine::SceneObject::Create("TaskMarker");
  // The object is passed as a parameter because parameters are copied into the coroutine's frame
  // and so last across the wait. A capture would live in the lambda object instead.
  auto tasks = [](engine::SceneObject* object) -> engine::Routine {
    co_await engine::WaitSeconds(1.0f);
    object->SetName("TaskDone");
  };
  manager().SwitchScene(Active("", "frontend_scene"), UnloadInfo("", ""), {}, tasks(marker));
  ASSERT_TRUE(RunUntilIdle());
  // The marker lived in the start scene, which this switch keeps.
  EXPECT_EQ(marker->name(), "TaskDone");
  EXPECT_EQ(completes, 1);
}

TEST_F(SceneSwitch, ChangeVisibilityActivatesEveryRootObjectOfItsScene) {
  LoadInfo shown = Active("", "hidden_main");
  shown.ChangeVisibility = true;
  // Both scenes contain a switched-off root object, but only the main one asks for the visibility
  // change, so the overlay serves as the control.
  manager().SwitchScene({LoadInfo("", "hidden_overlay"), shown}, {UnloadInfo("", "switch_start")});
  ASSERT_TRUE(RunUntilIdle());
  auto hidden = [](const std::string& scene) {
    for (engine::SceneObject* root : engine::SceneManager::GetSceneByName(scene)->GetRootGameObjects())
      if (root->name() == "Hidden") return root->activeSelf();
    // Without this failure a missing object would return false, and the check on the overlay would
    // pass for the wrong reason.
    ADD_FAILURE() << "no root object \"Hidden\" in " << scene;
    return false;
  };
  EXPECT_TRUE(hidden("hidden_main"));
  EXPECT_FALSE(hidden("hidden_overlay"));
}

class SceneSwitchBundles : public SceneSwitch {
 protected:
  SceneSwitchBundles() : SceneSwitch(engine::testing::WithTestBundles()) {}
};

TEST_F(SceneSwitchBundles, AnUnloadFromALoadedBundleTakesOneMoreReference) {
  Core::BundleManager::RegisterLocalBundles();
  manager().SwitchScene(Active("levels", "fixture_level"), UnloadInfo("", "switch_start"));
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_TRUE(Core::BundleManager::IsBundleLoaded("levels"));
  // Loading the level takes the first reference. Unloading its scene through the same bundle name
  // raises the count from 1 to 2, and does not lower it, while the scene itself goes away.
  EXPECT_EQ(Core::BundleManager::GetBundle("levels")->refCount, 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "fixture_level");

  manager().SwitchScene(Active("", "frontend_scene"), UnloadInfo("levels", "fixture_level"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(Loaded("fixture_level"));
  EXPECT_EQ(Core::BundleManager::GetBundle("levels")->refCount, 2);

  // A bundle that is not registered (or none) only unloads the scene.
  manager().SwitchScene(Active("", "mode_original"), UnloadInfo("unregistered", "frontend_scene"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(Loaded("frontend_scene"));
  EXPECT_FALSE(Core::BundleManager::IsBundleLoaded("unregistered"));
  EXPECT_EQ(completes, 3);
}

TEST_F(SceneSwitchBundles, ASceneOfABundleThatIsNotRegisteredIsLoadedByName) {
  // The bundle name is unknown here, so the switch has to fall back to the scene name and still
  // hand over to the controller.
  manager().SwitchScene(Active("mode_original", "mode_original"), UnloadInfo("", "switch_start"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "mode_original");
  EXPECT_EQ(InRoot<StandInMainController>("mode_original")->sceneLoads, 1);
}

// The loading screen on its own, its routines hosted by its controller.
class LoadingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    RegisterTestScenes();
    LoadLanguage();
    ASSERT_TRUE(h.Boot("switch_start"));
    // Loaded directly beside the start scene, not through the manager, so no switch animates the
    // screen and each test starts its routines itself.
    ASSERT_TRUE(engine::SceneManager::LoadScene("loading", engine::LoadSceneMode::Additive));
    h.Step();
    screen = InRoot<LoadingController>("loading");
    ASSERT_NE(screen, nullptr);
  }
  float alpha() const { return screen->m_CanvasGroup->alpha(); }
  bool cameraOn() const { return screen->m_Camera->activeSelf(); }
  int FilledPips() const {
    int n = 0;
    // The comparison adds 0 or 1 for each pip, so the sum is the number showing the progress
    // colour.
    for (const auto& pip : screen->m_Pips) n += pip->color() == screen->m_ProgressColor;
    return n;
  }

  Harness h;
  LoadingController* screen = nullptr;
};

TEST_F(LoadingScreen, StartsHiddenWithTheVersionLabelAndEmptyPips) {
  EXPECT_FALSE(cameraOn());
  EXPECT_FALSE(screen->m_CanvasGroup->blocksRaycasts);
  EXPECT_EQ(screen->m_VersionLbl->key(), "UI_VERSION");
  ASSERT_EQ(screen->m_VersionLbl->args().size(), 1u);
  // The argument and the final text are checked separately, so a failure tells whether the value
  // or the formatting is off.
  EXPECT_EQ(screen->m_VersionLbl->args()[0], Core::FormatArg(App::version().ToString()));
  EXPECT_EQ(screen->m_VersionLbl->GetComponent<engine::SdfText>()->text(), "Version " + App::version().ToString());
  EXPECT_EQ(FilledPips(), 0);
}

TEST_F(LoadingScreen, TheLogoFollowsThePlayersLanguageWithEnglishAsTheFallback) {
  engine::Sprite english("logo_english", 256, 128);
  engine::Sprite french("logo_french", 256, 128);
  screen->m_LanguageImages = {{GameLanguage::English, &english}, {GameLanguage::French, &french}};
  App::Instance()->Language = GameLanguage::French;
  screen->RefreshLogo();
  EXPECT_EQ(screen->m_Logo->sprite(), &french);
  // German has no picture in the map, so the logo goes back to the English one.
  App::Instance()->Language = GameLanguage::German;
  screen->RefreshLogo();
  EXPECT_EQ(screen->m_Logo->sprite(), &english);
  // Showing the screen looks again.
  App::Instance()->Language = GameLanguage::French;
  screen->StartRoutine(screen->AnimateIn());
  h.Step();
  EXPECT_EQ(screen->m_Logo->sprite(), &french);
  // The sprites are locals of this test while the screen belongs to the fixture and outlives them.
  // The map and the logo must let go of the pointers before the function returns.
  screen->m_LanguageImages.clear();
  screen->m_Logo->SetSprite(nullptr);
}

TEST_F(LoadingScreen, FadesCountRealTimeWhateverTheTimeScale) {
  // With scaled time standing still, a fade that counted it would never advance, so the
  // measurements use unscaled time.
  engine::Time::SetTimeScale(0);
  const double start = engine::Time::unscaledTime();
  screen->StartRoutine(screen->AnimateIn());
  // -1 means "not seen yet". If the wait runs out first, the value stays negative and the
  // comparison below fails.
  double cameraAt = -1, opaqueAt = -1;
  h.RunUntil([&] {
    if (cameraAt < 0 && cameraOn()) {
      cameraAt = engine::Time::unscaledTime() - start;
      // When the camera comes on the canvas must still be almost transparent, so the camera
      // precedes the fade: it is on at 0.5 s and the canvas is opaque at 1.0 s.
      EXPECT_LE(alpha(), 0.05f);
    }
    if (alpha() >= 1) opaqueAt = engine::Time::unscaledTime() - start;
    return opaqueAt >= 0;
  });
  EXPECT_TRUE(screen->m_CanvasGroup->blocksRaycasts);
  EXPECT_NEAR(cameraAt, 0.5, 0.02);
  EXPECT_NEAR(opaqueAt, 1.0, 0.02);

  const double outStart = engine::Time::unscaledTime();
  screen->StartRoutine(screen->AnimateOut());
  double fadeBegan = -1, hiddenAt = -1;
  // Hiding runs the other way round: the canvas stays opaque for a second, fades for half a
  // second, and the camera goes off at about 1.5 s.
  h.RunUntil([&] {
    const double t = engine::Time::unscaledTime() - outStart;
    if (fadeBegan < 0 && alpha() < 1) fadeBegan = t;
    if (!cameraOn()) hiddenAt = t;
    return hiddenAt >= 0;
  });
  EXPECT_NEAR(fadeBegan, 1.0, 0.04);
  EXPECT_NEAR(hiddenAt, 1.5, 0.04);
  EXPECT_LE(alpha(), 0.0f);
  EXPECT_FALSE(screen->m_CanvasGroup->blocksRaycasts);
  // Hiding the screen must also end the progress animation, or the pips would go on changing
  // unseen.
  EXPECT_FALSE(screen->updatingProgress());
}

TEST_F(LoadingScreen, PipsFillOnePerSecondThenEmptyInTheSameOrderForAsLongAsTheScreenShows) {
  screen->StartRoutine(screen->AnimateIn());
  const size_t pips = screen->m_Pips.size();
  // The expected counts below depend on five pips: five seconds of filling and five of emptying
  // make a cycle of ten.
  ASSERT_EQ(pips, 5u);
  // Looked at half-way through each second.
  h.RunFor(0.5f);
  EXPECT_EQ(FilledPips(), 0);
  h.RunFor(1.0f);
  EXPECT_EQ(FilledPips(), 1);
  EXPECT_EQ(screen->m_Pips[0]->color(), screen->m_ProgressColor);
  h.RunFor(4.0f);
  EXPECT_EQ(FilledPips(), 5);
  h.RunFor(2.0f);  // seven seconds: the first two emptied again
  EXPECT_EQ(FilledPips(), 3);
  // Pip 0 is empty while pip 2 is still filled, which shows that emptying starts from the first
  // pip and not from the last.
  EXPECT_EQ(screen->m_Pips[0]->color(), screen->m_EmptyColor);
  EXPECT_EQ(screen->m_Pips[2]->color(), screen->m_ProgressColor);
  h.RunFor(3.0f);  // ten: all empty, then filling anew
  EXPECT_EQ(FilledPips(), 0);
  h.RunFor(1.0f);
  EXPECT_EQ(FilledPips(), 1);
}

}  // namespace
}  // namespace Pelleron
