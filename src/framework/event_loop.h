#pragma once
// The loop that wakes, starts and updates modules and runs posted and delayed calls.
//
// One late update runs: the calls posted without delay since the last drain, in posting order;
// then the delayed calls that fell due, the most recently posted first; then whatever those post
// without delay, in the same drain. A call posted with a delay (even 0) during the drain waits for
// the next late update. A failing hook or call is not caught here: it ends that pass for the frame.
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/module.h"
#include "framework/pair.h"

namespace Pelleron::Core {

class Core;

class EventLoop {
 public:
  using PostFnc = std::function<void()>;

  void Init(Core* core);
  void AddModule(Module* module);
  void DestroyModule(Module* module);
  // Any thread.
  void Post(PostFnc call);
  // Main thread; seconds of scaled frame time.
  void Post(PostFnc call, float delay);

  void OnUpdate(float delta);
  void OnLateUpdate(float delta);
  void OnQuit();

  bool IsStarted() const { return m_isStarted; }
  bool IsCoreLoop = false;
  std::thread::id ThreadId = std::this_thread::get_id();

  size_t PendingDelayedCount() const { return m_pendingPost.size(); }

 private:
  std::vector<Module*> SnapshotModules();

  bool m_isStarted = false;
  std::vector<Pair<float, PostFnc>> m_pendingPost;
  std::mutex m_postMutex;
  std::deque<PostFnc> m_postList;
  std::mutex m_newMutex;
  std::deque<Module*> m_newModules;
  std::mutex m_destroyMutex;
  std::vector<Module*> m_destroyModules;
  std::mutex m_modulesMutex;
  std::vector<Module*> m_unorderedModules;  // enumerated newest first
};

}  // namespace Pelleron::Core
