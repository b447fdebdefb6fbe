#pragma once
// Every change of scene: the scenes to unload and to load (each with the bundle it comes from), the
// one that becomes active, and the values its controller is handed. A switch runs behind the
// loading screen of the overlay scene "loading", loaded on the first switch and kept for good;
// it ends once the new main controller has finished its own start and taken its values, the
// loading screen is hidden and SceneLoadingState.Complete is raised. One switch at a time: a
// switch asked for while one runs is dropped.
#include <any>
#include <string>
#include <vector>

#include "framework/controller.h"
#include "framework/singleton.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace Pelleron {

class LoadingController;

struct SceneInfo {
  std::string SceneName;  // an entry without a name is skipped
  std::string Bundle;     // "" for a scene loaded by name without a bundle
  bool SetActive = false;         // loads: becomes the active scene, its controller the next main one
  bool Additive = false;          // loads: loaded on top of the open scenes
  bool ChangeVisibility = false;  // loads: every root object is activated after loading
};

struct LoadInfo : SceneInfo {
  LoadInfo(std::string bundle, std::string scene) {
    Bundle = std::move(bundle);
    SceneName = std::move(scene);
    Additive = true;
  }
};

struct UnloadInfo : SceneInfo {
  UnloadInfo(std::string bundle, std::string scene, bool changeVisibility = false) {
    Bundle = std::move(bundle);
    SceneName = std::move(scene);
    ChangeVisibility = changeVisibility;
  }
};

class SceneLoadManager : public Core::Singleton<SceneLoadManager> {
 public:
  static constexpr const char* LoadingScene = "loading";

  // True while no switch runs.
  bool IsAvailable = true;

  // Dropped while a switch runs. `tasks` is extra work run behind the loading screen.
  void SwitchScene(std::vector<SceneInfo> loadScenes, std::vector<SceneInfo> unloadScenes,
                   std::vector<std::any> data = {}, engine::Routine tasks = {});
  void SwitchScene(const SceneInfo& loadScene, const SceneInfo& unloadScene, std::vector<std::any> data = {},
                   engine::Routine tasks = {});

  static bool isScene_CurrentlyLoaded(const std::string& name);
  // The component on the first root object of the scene that has one, in root order.
  template <class T>
  static T* FindComponentInRoot(const engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::SceneObject* root : scene->GetRootGameObjects())
      if (T* found = root->template GetComponent<T>()) return found;
    return nullptr;
  }

  LoadingController* loadingController() const { return m_LoadingScene.get(); }
  const std::vector<std::any>& data() const { return m_data; }

 private:
  engine::Routine PrepareLoadingScene();
  engine::Routine Switch();
  engine::Routine LoadScene(SceneInfo entry, std::vector<engine::Ref<Core::Controller>>* additive,
                            engine::Ref<Core::Controller>* next);
  void EndSwitch(bool completed);

  engine::Routine m_PendingTasks;
  std::vector<SceneInfo> m_loadScenes;
  std::vector<SceneInfo> m_unloadScenes;
  std::vector<std::any> m_data;
  bool m_HasLoadedLoaderScene = false;
  engine::Ref<LoadingController> m_LoadingScene;
};

}  // namespace Pelleron
