/*
 * Creates the persistent core object and passes the engine's frame and quit hooks on to its event
 * loop. InitCore must run before a module is created, since modules join the loop it builds. The
 * registry owns the modules under their full class names, while the loop is given plain pointers
 * to them.
 */
#include "framework/core.h"

#include "framework/native_utility.h"
#include "framework/reflection.h"
#include "platform/time.h"

namespace Pelleron::Core {

void Core::InitCore() {
  static bool resetInstalled = false;
  // The flag lasts as long as the process, so the reset hook is added once however often InitCore
  // runs.
  if (!resetInstalled) {
    resetInstalled = true;
    engine::Engine::AddResetHook(engine::ResetStep::Framework, [] { Core::instance = nullptr; });
  }
  auto* object = engine::SceneObject::Create("[Core]");
  auto* core = object->AddComponent<Core>();
  instance = core;
  core->m_coreLoop = std::make_unique<EventLoop>();
  core->m_coreLoop->Init(core);
  engine::Engine::DontDestroyOnLoad(object);
}

void Core::InstallStartupHooks() {
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, &Core::InitCore);
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, &ReflectionHandler::OnInitialize);
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, &NativeUtility::Init);
}

Module* Core::CreateModule(const ScanType& type) { return CreateModule(type, m_coreLoop.get()); }

// A class already registered is returned as it is, and the loop argument is then ignored. A type
// without a factory gives null.
Module* Core::CreateModule(const ScanType& type, EventLoop* loop) {
  if (Module* existing = GetModule(type.fullName)) return existing;
  if (!type.create) return nullptr;
  return Register(type.fullName, type.create(), loop);
}

Module* Core::Register(const std::string& fullName, std::unique_ptr<Module> module, EventLoop* loop) {
  Module* raw = module.get();
  raw->eventLoop = loop;
  m_modules[fullName] = std::move(module);
  loop->AddModule(raw);
  return raw;
}

Module* Core::GetModule(const std::string& fullName) const {
  auto it = m_modules.find(fullName);
  return it == m_modules.end() ? nullptr : it->second.get();
}

void Core::Update() {
  if (m_coreLoop) m_coreLoop->OnUpdate(engine::Time::deltaTime());
}

void Core::LateUpdate() {
  if (m_coreLoop) m_coreLoop->OnLateUpdate(engine::Time::deltaTime());
}

void Core::OnApplicationQuit() {
  if (m_coreLoop) m_coreLoop->OnQuit();
}

void Core::OnDestroy() {
  // A core destroyed after a newer one has taken over must not clear the newer one's pointer.
  if (instance == this) instance = nullptr;
}

}  // namespace Pelleron::Core
