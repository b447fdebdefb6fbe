#pragma once
// Process-wide services on scene objects: found among the loaded scenes' active objects or made on
// "(singleton) <full type name>" and kept across scene loads. Once its object is destroyed or the
// application quits, the type hands out no instance for the rest of the process.
//
// A derived class that overrides OnDestroy or OnApplicationQuit calls the Singleton's version.
#include <mutex>

#include "framework/type_name.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Pelleron::Core {

template <class T>
class Singleton : public engine::SceneComponent {
 public:
  static T* Instance() {
    if (s_applicationIsQuitting) return nullptr;
    std::lock_guard<std::mutex> lock(s_lock);
    InstallReset();
    if (!s_instance) {
      auto found = engine::Engine::FindObjectsOfType<T>();
      if (found.size() > 1)
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
            "the scene might fix it.");
      if (!found.empty()) {
        s_instance = found.front();
      } else {
        auto* object = engine::SceneObject::Create("(singleton) " + TypeNameOf<T>());
        s_instance = object->template AddComponent<T>();
        engine::Engine::DontDestroyOnLoad(object);
      }
    }
    return s_instance.get();
  }

  // The current instance without lookup or creation.
  static T* getInstance() {
    if (s_applicationIsQuitting) return nullptr;
    return s_instance.get();
  }

  static bool applicationIsQuitting() { return s_applicationIsQuitting; }

  // The flags set here must be cleared by an engine reset even when the type was never asked for.
  void OnDestroy() override {
    InstallReset();
    s_applicationIsQuitting = true;
    s_instance.reset();
  }
  void OnApplicationQuit() override {
    InstallReset();
    s_applicationIsQuitting = true;
  }
  virtual void Init() {}

 private:
  static void InstallReset() {
    if (s_resetInstalled) return;
    s_resetInstalled = true;
    engine::Engine::AddResetHook(engine::ResetStep::Framework, [] {
      s_instance.reset();
      s_applicationIsQuitting = false;
    });
  }
  static inline engine::Ref<T> s_instance;
  static inline std::mutex s_lock;
  static inline bool s_applicationIsQuitting = false;
  static inline bool s_resetInstalled = false;
};

}  // namespace Pelleron::Core
