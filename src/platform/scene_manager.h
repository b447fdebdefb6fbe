#pragma once
// Scenes: the registered scene builders, the loaded scenes and the scene manager that loads and
// unloads them, at once or over frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace engine {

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

// Scene builders by scene name: each scene's objects and components are built in code.
class Scenes {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool Has(const std::string& name);
  static const SceneBuilder* Find(const std::string& name);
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

}  // namespace engine
