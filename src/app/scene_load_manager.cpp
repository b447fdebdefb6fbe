/*
 * Carries out a scene change as a chain of coroutines. SwitchScene stores the request in members
 * and starts the chain; the first request goes through PrepareLoadingScene, which loads the
 * overlay scene and then awaits Switch, while later ones start at Switch. Switch unloads, loads
 * through LoadScene, runs the extra tasks and hands the values to the new main controller.
 * SwitchScene lowers IsAvailable and EndSwitch raises it again, so a path that leaves Switch must
 * pass through EndSwitch or later requests are dropped.
 */
#include "app/scene_load_manager.h"

#include <utility>

#include "app/app.h"
#include "app/app_events.h"
#include "app/loading_controller.h"
#include "framework/bundle_manager.h"
#include "framework/device_monitor.h"
#include "platform/application.h"
#include "platform/log.h"

namespace Pelleron {
namespace {

// Activation is held back until the load reports 0.9, checked at the end of each frame.
engine::Routine ActivateWhenReady(std::shared_ptr<engine::AsyncOperation> op) {
  // Callers clear allowSceneActivation before they await this. The second loop waits for the
  // finished operation, because the callers look the scene up by name straight afterwards.
  do {
    co_await engine::EndOfFrame{};
  } while (op->progress() < 0.9f);
  op->allowSceneActivation = true;
  while (!op->isDone()) co_await engine::EndOfFrame{};
}

}  // namespace

void SceneLoadManager::SwitchScene(std::vector<SceneInfo> loadScenes, std::vector<SceneInfo> unloadScenes,
                                   std::vector<std::any> data, engine::Routine tasks) {
  // Tested before anything is stored, so a dropped call cannot disturb the lists, values or tasks
  // of the running switch.
  if (!IsAvailable) return;
  IsAvailable = false;
  for (SceneInfo& entry : loadScenes) m_loadScenes.push_back(std::move(entry));
  for (SceneInfo& entry : unloadScenes) m_unloadScenes.push_back(std::move(entry));
  m_data = std::move(data);
  m_PendingTasks = std::move(tasks);
  StartRoutine(m_HasLoadedLoaderScene ? Switch() : PrepareLoadingScene());
}

void SceneLoadManager::SwitchScene(const SceneInfo& loadScene, const SceneInfo& unloadScene,
                                   std::vector<std::any> data, engine::Routine tasks) {
  SwitchScene(std::vector<SceneInfo>{loadScene}, std::vector<SceneInfo>{unloadScene}, std::move(data),
              std::move(tasks));
}

bool SceneLoadManager::isScene_CurrentlyLoaded(const std::string& name) {
  return engine::SceneManager::GetSceneByName(name) != nullptr;
}

engine::Routine SceneLoadManager::PrepareLoadingScene() {
  Core::DeviceMonitor::Instance()->StartRecord("LoadingSceneReadyUp");
  auto op = Core::BundleManager::LoadSceneAsync(LoadingScene, true);
  op->allowSceneActivation = false;
  co_await ActivateWhenReady(op);
  for (int i = 0; i < 3; ++i) co_await engine::EndOfFrame{};
  m_LoadingScene = FindComponentInRoot<LoadingController>(engine::SceneManager::GetSceneByName(LoadingScene));
  if (!m_LoadingScene)
    engine::Log::Error(std::string("Scene \"") + LoadingScene + "\" has no LoadingController: switching without a loading screen");
  // Set even when no LoadingController was found, so the overlay scene is not loaded again;
  // m_LoadingScene then stays empty and Switch skips its loading screen steps.
  m_HasLoadedLoaderScene = true;
  Core::DeviceMonitor::Instance()->StopRecord("LoadingSceneReadyUp");
  co_await Switch();
}

engine::Routine SceneLoadManager::Switch() {
  Core::DeviceMonitor::Instance()->StartRecord("UpdateTasks");
  // Holds for the length of the switch; EndSwitch puts it back to Normal.
  engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::High);
  co_await engine::EndOfFrame{};

  // The reference is tested before each step, since other code runs during the awaits.
  if (m_LoadingScene) co_await m_LoadingScene->Refresh();
  if (m_LoadingScene) co_await m_LoadingScene->AnimateIn();
  if (m_LoadingScene) co_await m_LoadingScene->Load();

  // The loop walks a copy that lives in the coroutine across the awaits, so a change to the member
  // list cannot invalidate the iteration.
  for (const SceneInfo& entry : std::vector<SceneInfo>(m_unloadScenes)) {
    if (entry.SceneName.empty()) continue;
    auto op = engine::SceneManager::UnloadSceneAsync(entry.SceneName);
    do {
      co_await engine::EndOfFrame{};
    } while (op->progress() < 1.0f);
    // Takes one more reference on the scene's bundle rather than giving one back: the bundle
    // stays loaded for whatever the scene left behind.
    if (!entry.Bundle.empty() && Core::BundleManager::IsBundleLoaded(entry.Bundle))
      co_await Core::BundleManager::LoadBundleAsync(entry.Bundle);
  }
  co_await engine::EndOfFrame{};

  std::vector<engine::Ref<Core::Controller>> additive;
  engine::Ref<Core::Controller> next;
  // Runs only after each unload has reported full progress, so a scene named in both lists is
  // loaded afresh instead of being found still open.
  for (const SceneInfo& entry : std::vector<SceneInfo>(m_loadScenes)) {
    if (entry.SceneName.empty()) continue;
    co_await LoadScene(entry, &additive, &next);
  }

  co_await engine::EndOfFrame{};
  // Only the number of additive controllers matters here: two of them mean two frames on top of
  // the one above.
  for (size_t i = 0; i < additive.size(); ++i) co_await engine::EndOfFrame{};

  // A default-constructed routine is not valid and is skipped. The tasks run after the new scenes
  // are loaded and before the main controller gets its values.
  if (m_PendingTasks.valid()) co_await std::move(m_PendingTasks);
  co_await engine::EndOfFrame{};

  while (next && !next->HasStartFinished()) co_await engine::EndOfFrame{};
  // The wait above also ends when the reference becomes empty, so this covers a controller lost
  // while waiting as well as one that was not found.
  if (!next) {
    // Without a controller to hand the values to the switch cannot finish; ending it keeps the
    // game able to switch again.
    engine::Log::Error("Scene switch: no loaded scene marked active has a controller; the switch ends without one");
    if (m_LoadingScene) co_await m_LoadingScene->AnimateOut();
    co_await engine::EndOfFrame{};
    EndSwitch(false);
    co_return;
  }
  // EndSwitch leaves m_data alone, so data() keeps returning these values until the next accepted
  // switch replaces them.
  co_await next->OnSceneLoad(m_data);

  if (m_LoadingScene) co_await m_LoadingScene->AnimateOut();
  co_await engine::EndOfFrame{};
  EndSwitch(true);
}

// The entry is taken by value so that it outlives the suspensions; the two pointers lead to locals
// of Switch, which stay alive because Switch awaits this routine. A scene that is already open
// skips the loading but still has its controller looked up.
engine::Routine SceneLoadManager::LoadScene(SceneInfo entry, std::vector<engine::Ref<Core::Controller>>* additive,
                                            engine::Ref<Core::Controller>* next) {
  if (!isScene_CurrentlyLoaded(entry.SceneName)) {
    if (!entry.Bundle.empty() && !Core::BundleManager::IsBundleLoaded(entry.Bundle))
      co_await Core::BundleManager::LoadBundleAsync(entry.Bundle);
    co_await engine::EndOfFrame{};
    auto op = Core::BundleManager::LoadSceneAsync(entry.Bundle, entry.SceneName, entry.Additive);
    // When the bundle variant returns no operation, the scene is loaded by its name alone.
    if (!op) op = Core::BundleManager::LoadSceneAsync(entry.SceneName, entry.Additive);
    op->allowSceneActivation = false;
    co_await ActivateWhenReady(op);
    co_await engine::EndOfFrame{};
  }

  engine::Scene* scene = engine::SceneManager::GetSceneByName(entry.SceneName);
  Core::Controller* controller = FindComponentInRoot<Core::Controller>(scene);
  // A scene that was not found ends here too, because FindComponentInRoot gives null for a null
  // scene; the lines below rely on that and use the scene unchecked.
  if (!controller) co_return;
  // If several entries have SetActive, the last one with a controller wins both as active scene
  // and as main controller.
  if (entry.SetActive) {
    engine::SceneManager::SetActiveScene(scene);
    *next = controller;
  } else if (dynamic_cast<Core::AddativeController*>(controller)) {
    additive->emplace_back(controller);
  }
  if (entry.ChangeVisibility)
    for (engine::SceneObject* root : scene->GetRootGameObjects()) root->SetActive(true);
}

void SceneLoadManager::EndSwitch(bool completed) {
  m_loadScenes.clear();
  m_unloadScenes.clear();
  m_PendingTasks = engine::Routine();
  Core::DeviceMonitor::Instance()->StopRecord("UpdateTasks");
  engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::Normal);
  // A switch that ended without a main controller raises no Complete event, so listeners cannot
  // count on one for each request.
  if (completed) {
    if (const engine::Scene* active = engine::SceneManager::GetActiveScene())
      engine::Log::Info("Scene shown: " + active->name());
    if (App* app = App::Instance()) app->DispatchEvent(SceneLoadingState::Complete, {});
  }
  // Raised last, so a SwitchScene called while the Complete event is being dispatched is still
  // dropped.
  IsAvailable = true;
}

}  // namespace Pelleron
