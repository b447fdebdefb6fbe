/*
 * Drives modules through waking, starting, updating and quitting, and runs posted calls at the end
 * of the late update. Until a first posted call has been drained, AddModule wakes and starts a
 * module on the spot; after that it queues the module for the next OnUpdate. Module hooks and
 * posted calls run with no lock held, so they may call back into the loop.
 */
#include "framework/event_loop.h"

namespace Pelleron::Core {

void EventLoop::Init(Core* core) {
  IsCoreLoop = core != nullptr;
  ThreadId = std::this_thread::get_id();
}

void EventLoop::AddModule(Module* module) {
  if (!m_isStarted) {
    module->OnAwake();
    module->OnStart();
    std::lock_guard<std::mutex> lock(m_modulesMutex);
    m_unorderedModules.push_back(module);
    return;
  }
  std::lock_guard<std::mutex> lock(m_newMutex);
  m_newModules.push_back(module);
}

void EventLoop::DestroyModule(Module* module) {
  std::lock_guard<std::mutex> lock(m_destroyMutex);
  m_destroyModules.push_back(module);
}

void EventLoop::Post(PostFnc call) {
  std::lock_guard<std::mutex> lock(m_postMutex);
  m_postList.push_back(std::move(call));
}

void EventLoop::Post(PostFnc call, float delay) { m_pendingPost.emplace_back(delay, std::move(call)); }

std::vector<Module*> EventLoop::SnapshotModules() {
  std::lock_guard<std::mutex> lock(m_modulesMutex);
  // Callers walk a copy, so a hook that adds a module cannot upset the iteration.
  return std::vector<Module*>(m_unorderedModules.rbegin(), m_unorderedModules.rend());
}

void EventLoop::OnUpdate(float delta) {
  std::vector<Module*> fresh;
  {
    std::lock_guard<std::mutex> lock(m_newMutex);
    fresh.assign(m_newModules.begin(), m_newModules.end());
    m_newModules.clear();
  }
  for (Module* m : fresh) {
    m->OnAwake();
    m_isStarted = true;
  }
  // A second pass, so every module of the batch is awake before one of them starts.
  for (Module* m : fresh) m->OnStart();
  {
    std::lock_guard<std::mutex> lock(m_modulesMutex);
    for (Module* m : fresh) m_unorderedModules.push_back(m);
  }
  for (Module* m : SnapshotModules()) m->OnUpdate(delta);
}

void EventLoop::OnLateUpdate(float delta) {
  for (Module* m : SnapshotModules()) m->OnLateUpdate(delta);

  // Walking backwards keeps the unvisited indices valid across the erase. A delay of 0.5 with
  // updates of 0.2 leaves 0.3, 0.1, then -0.1, so the call runs in the third.
  for (size_t i = m_pendingPost.size(); i-- > 0;) {
    auto& entry = m_pendingPost[i];
    entry.first = entry.first - delta;
    if (entry.first <= 0) {
      PostFnc call = std::move(entry.second);
      m_pendingPost.erase(m_pendingPost.begin() + static_cast<long>(i));
      Post(std::move(call));
    }
  }

  for (;;) {
    PostFnc call;
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      if (m_postList.empty()) break;
      call = std::move(m_postList.front());
      m_postList.pop_front();
    }
    if (call) call();
    m_isStarted = true;
  }
}

void EventLoop::OnQuit() {
  for (Module* m : SnapshotModules()) m->OnDestroy();
}

}  // namespace Pelleron::Core
