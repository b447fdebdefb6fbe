#pragma once
// A way for any thread (vendor SDK callbacks) to have a call run on the main thread after a delay
// of scaled time. Calls are queued under a lock, taken over by the main thread in the next frame's
// update, counted down after each frame's updates and run when due, in queue order.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/object.h"
#include "platform/scene_object.h"

namespace Pelleron::Core {

class NativeInstance : public engine::SceneComponent {
 public:
  struct EventHolder {
    float amount = 0;  // remaining delay, seconds
    std::function<void()> cb;
  };

  NativeInstance();

  // Any thread.
  static void ExecuteInUpdate(float delay, std::function<void()> callback);

  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  bool IsPaused() const { return m_isPaused; }
  size_t StagedCount() const { return m_stagedEvents.size(); }

  // Back to a fresh process: queued calls are forgotten.
  static void ResetQueue();

 private:
  static inline std::mutex s_PendingLock;
  static inline std::vector<EventHolder> s_PendingQueue;
  static inline std::atomic<bool> s_eventQueueEmpty{true};

  std::vector<EventHolder> m_stagedEvents;
  bool m_isPaused = false;
};

class NativeUtility {
 public:
  // The start-up hook: the persistent object "NativeInstance" with its queue.
  static void Init();

  static void ExecuteInUpdate(float delay, std::function<void()> callback);
  static void ExecuteInUpdate(std::function<void()> callback);  // 0.05 s
  static void ExecuteInNextUpdate(std::function<void()> callback);

  static NativeInstance* Instance() { return s_nativeInstance.get(); }

 private:
  static inline engine::Ref<NativeInstance> s_nativeInstance;
};

}  // namespace Pelleron::Core
