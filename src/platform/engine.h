#pragma once
// The headless engine: scenes, templates, the frame loop, destruction and start-up hooks.
//
// One frame, always in this order (Engine::Frame):
//   1. input events of the frame            (systems of FrameStep::Input)
//   2. fixed steps due: fixed updates, then (systems of FrameStep::Physics: step, contacts)
//   3. pending starts
//   4. update
//   5. scene operations, then routines waiting on frames, seconds or predicates
//   6. tweens and animation                 (systems of FrameStep::Animation)
//   7. late update
//   8. drawing                              (systems of FrameStep::Draw)
//   9. end-of-frame routines
//  10. deferred destroys
// Within one step components run in creation order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace engine {

enum class FrameStep { Input, Physics, Animation, Draw };
enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return m_name; }
  bool isLoaded() const { return m_loaded; }
  int handle() const { return m_handle; }
  std::vector<SceneObject*> GetRootGameObjects() const;
  bool isPersistent() const { return m_persistent; }

 private:
  friend class Engine;
  friend class EngineInternal;
  friend class SceneObject;
  friend class SceneManager;
  std::string m_name;
  int m_handle = 0;
  bool m_loaded = false;
  bool m_persistent = false;
  std::vector<std::unique_ptr<SceneObject>> m_roots;
};

// The progress of an asynchronous scene load or unload. Loads stop at 0.9 while activation is
// not allowed; every operation takes at least one frame.
class AsyncOperation {
 public:
  float progress() const { return m_progress; }
  bool isDone() const { return m_done; }
  bool allowSceneActivation = true;
  int priority = 0;
  bool failed() const { return m_failed; }

 private:
  friend class Engine;
  friend class EngineInternal;
  friend class SceneManager;
  float m_progress = 0;
  bool m_done = false;
  bool m_failed = false;
  bool m_unload = false;
  std::string m_scene;
  LoadSceneMode m_mode = LoadSceneMode::Single;
  int64_t m_startFrame = 0;
};

using SceneBuilder = std::function<void(Scene& scene)>;
using TemplateBuilder = std::function<void(SceneObject& root)>;

// Scene builders by scene name: what the original set up in its editor, built in code.
class Scenes {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool Has(const std::string& name);
  static const SceneBuilder* Find(const std::string& name);
};

// Object templates by name; Instantiate builds a fresh tree named "<name>(Clone)".
class Templates {
 public:
  static void Register(const std::string& name, TemplateBuilder builder);
  static bool Has(const std::string& name);
  static SceneObject* Instantiate(const std::string& name, SceneObject* parent = nullptr);
};

class SceneManager {
 public:
  // Loads at once; false (and an error line) for an unknown scene.
  static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& name);
  static int sceneCount();  // loaded scenes, the persistent one left out
  static Scene* GetSceneAt(int index);
  static Scene* persistentScene();
  // Called after each scene load with the scene and its mode.
  static void AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
};

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

class Engine {
 public:
  // Runs the start-up hooks around the first scene load: before-hooks, load, after-hooks.
  static bool Boot(const std::string& firstScene);
  static void AddStartupHook(StartupPhase phase, std::function<void()> hook);
  static void ClearStartupHooks();

  static void Frame();
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // Platform pieces (input, physics, tweens, drawing) hook into their step of the frame.
  static void AddSystem(FrameStep step, const std::string& name, std::function<void()> run);
  static bool HasSystem(const std::string& name);

  static void Destroy(Object* object);
  static void DestroyImmediate(Object* object);
  static void DontDestroyOnLoad(SceneObject* object);
  // A copy of an existing tree, components cloned, named "<name>(Clone)".
  static SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

  // Every live component of type T in creation order (active ones only unless asked).
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (SceneComponent* c : AllComponents())
      if (c && !c->IsDestroyPending() && (includeInactive || c->isActiveAndEnabled()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // An object by path "root/child/..." over the loaded scenes (persistent one included).
  static SceneObject* Find(const std::string& path);

  // Application events the host reports.
  static void SetApplicationPaused(bool paused);
  static void SetApplicationFocus(bool focused);
  // Runs the quit hooks of every component, then marks the application as quitting.
  static void Quit();

  // Back to a fresh process: every object destroyed, every scene gone, clocks at zero; then the
  // reset hooks of the layers above (their process-wide state).
  static void Reset();
  static void AddResetHook(std::function<void()> hook);

  // Whether objects being created now belong to a tree under construction (hooks wait).
  static bool IsBuilding();
  static void BeginBuild();
  static void EndBuild();

  static const std::vector<SceneComponent*>& AllComponents();
  static uint64_t stepTick();

 private:
  friend class EngineInternal;
};

}  // namespace engine
