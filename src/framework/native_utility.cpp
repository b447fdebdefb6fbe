#include "framework/native_utility.h"

#include <exception>
#include <string>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Pelleron::Core {

NativeInstance::NativeInstance() = default;

void NativeInstance::ExecuteInUpdate(float delay, std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(s_PendingLock);
  s_PendingQueue.push_back(EventHolder{delay, std::move(callback)});
  s_eventQueueEmpty.store(false, std::memory_order_release);
}

void NativeInstance::Update() {
  if (m_isPaused) return;
  // Frames in which nothing was queued skip the lock.
  if (s_eventQueueEmpty.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(s_PendingLock);
  for (EventHolder& entry : s_PendingQueue) m_stagedEvents.push_back(std::move(entry));
  s_PendingQueue.clear();
  s_eventQueueEmpty.store(true, std::memory_order_release);
}

void NativeInstance::LateUpdate() {
  if (m_isPaused) return;
  const float delta = engine::Time::deltaTime();
  // Indices, not iterators: a call may not touch this list, but it may queue more (which go to
  // the pending list and wait for the next update).
  for (size_t i = 0; i < m_stagedEvents.size(); ++i) {
    EventHolder& entry = m_stagedEvents[i];
    entry.amount -= delta;
    if (entry.amount > 0) continue;
    std::function<void()> cb = std::move(entry.cb);
    entry.cb = nullptr;
    if (!cb) continue;
    // A failing call is reported and dropped like any call that ran; the calls behind it still
    // run in this pass.
    try {
      cb();
    } catch (const std::exception& e) {
      engine::Log::Exception(std::string("NativeInstance: a queued call failed: ") + e.what());
    } catch (...) {
      engine::Log::Exception("NativeInstance: a queued call failed");
    }
  }
  std::erase_if(m_stagedEvents, [](const EventHolder& entry) { return entry.amount <= 0; });
}

void NativeInstance::OnEnable() { m_isPaused = engine::Application::isPaused(); }
void NativeInstance::OnDisable() { m_isPaused = true; }
void NativeInstance::OnApplicationPause(bool paused) { m_isPaused = paused; }

void NativeInstance::ResetQueue() {
  std::lock_guard<std::mutex> lock(s_PendingLock);
  s_PendingQueue.clear();
  s_eventQueueEmpty.store(true, std::memory_order_release);
}

void NativeUtility::Init() {
  static bool resetHookInstalled = false;
  if (!resetHookInstalled) {
    resetHookInstalled = true;
    engine::Engine::AddResetHook(engine::ResetStep::Framework, [] { NativeInstance::ResetQueue(); });
  }
  engine::SceneObject* object = engine::SceneObject::Create("NativeInstance");
  s_nativeInstance = object->AddComponent<NativeInstance>();
  engine::Engine::DontDestroyOnLoad(object);
}

void NativeUtility::ExecuteInUpdate(float delay, std::function<void()> callback) {
  NativeInstance::ExecuteInUpdate(delay, std::move(callback));
}
void NativeUtility::ExecuteInUpdate(std::function<void()> callback) { ExecuteInUpdate(0.05f, std::move(callback)); }
void NativeUtility::ExecuteInNextUpdate(std::function<void()> callback) { ExecuteInUpdate(0.0f, std::move(callback)); }

}  // namespace Pelleron::Core
