#pragma once
// The persistent core object "[Core]": owns the core loop and the module registry.
#include <map>
#include <memory>
#include <string>

#include "framework/event_loop.h"
#include "framework/module.h"
#include "framework/type_name.h"
#include "platform/engine.h"

namespace Pelleron::Core {

struct ScanType;

class Core : public engine::SceneComponent {
 public:
  static inline Core* instance = nullptr;

  // Start-up hook: creates "[Core]" with the core loop and keeps it across scenes.
  static void InitCore();
  // The start-up hooks of the framework, in their order: the core, the type scan, then the
  // main-thread call queue.
  static void InstallStartupHooks();

  // The registered module of that class, created, registered and added to the loop if needed.
  Module* CreateModule(const ScanType& type);
  Module* CreateModule(const ScanType& type, EventLoop* loop);
  template <class T>
  T* CreateModule();

  Module* GetModule(const std::string& fullName) const;
  template <class T>
  T* GetModule() const {
    return dynamic_cast<T*>(GetModule(TypeNameOf<T>()));
  }

  EventLoop* GetCoreLoop() const { return m_coreLoop.get(); }
  EventLoop* GetCurrentEventLoop() const { return m_coreLoop.get(); }

  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  Module* Register(const std::string& fullName, std::unique_ptr<Module> module, EventLoop* loop);
  std::unique_ptr<EventLoop> m_coreLoop;
  std::map<std::string, std::unique_ptr<Module>> m_modules;
};

template <class T>
T* Core::CreateModule() {
  if (Module* existing = GetModule(TypeNameOf<T>())) return dynamic_cast<T*>(existing);
  if constexpr (std::is_base_of_v<Module, T> && std::is_default_constructible_v<T>) {
    return dynamic_cast<T*>(Register(TypeNameOf<T>(), std::make_unique<T>(), m_coreLoop.get()));
  } else {
    return nullptr;
  }
}

}  // namespace Pelleron::Core
