/*
 * Owns the scenes, objects, components and routines, and drives them through a fixed sequence of
 * steps each frame. One shared state holds the lists and queues; EngineInternal changes them, and
 * the public classes further down are mostly thin entries into it. A component is attached, awoken
 * and enabled, then started at a later frame's start step, and from then on gets the per-frame
 * hooks. While a build is open, waking is put off until the outermost build ends, so hooks see
 * finished trees. Destroy only marks and queues; the work is done at the end of the frame. Hooks
 * may change the tree under a running pass, which is why passes work on handles, copies or fixed
 * counts.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace engine {

// One started routine and whatever it awaits. The entry is held by pointer in the routine list, so
// its address stays good while the list grows, and promises point back to it.
struct RoutineRoot {
  uint64_t id = 0;
  SceneComponent* host = nullptr;
  std::shared_ptr<ObjectLife> hostLife;
  Routine::Handle top;
  // The innermost suspended frame, which may belong to a routine nested several levels below top.
  // Empty while the routine runs, until its next wait fills it in.
  std::coroutine_handle<Routine::promise_type> current;
  WaitState wait;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;  // frame destroyed; the entry waits to be removed

  // Destroys the frame but leaves the entry in the list, because a pass may be walking that list
  // by index. A second call does nothing.
  void Finish() {
    if (finished) return;
    finished = true;
    if (top) top.destroy();
    top = {};
    current = {};
  }
};

namespace {

// Lets a timed wait end when rounding leaves the clock a hair short: with a deadline of 1.5, a
// time of 1.4999995 counts as reached.
constexpr double kTimeEpsilon = 1e-6;

struct EngineState {
  std::vector<SceneComponent*> components;  // creation order; null where one was removed
  // Number of null entries in components; ProcessDestroys squeezes them out when it is above zero.
  size_t holes = 0;
  // Not put back by ResetAll, so indexes keep growing across resets and a reader that remembers
  // the last index it saw still recognises newer components.
  uint64_t nextCreationIndex = 1;

  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes in load order
  std::unique_ptr<Scene> persistent;
  Scene* active = nullptr;
  // The scene whose builder is running. New root objects go here in preference to the active
  // scene.
  Scene* building = nullptr;
  int buildDepth = 0;
  int nextSceneHandle = 1;
  // Components attached while a build is open, in the order they were attached, waiting for the
  // outermost build to end.
  std::vector<Ref<SceneComponent>> pendingActivation;

  std::vector<Ref<SceneComponent>> startQueue;
  std::vector<Ref<Object>> destroyQueue;

  std::vector<std::unique_ptr<RoutineRoot>> routines;
  uint64_t nextRoutineId = 1;
  std::vector<std::shared_ptr<AsyncOperation>> operations;

  std::map<FrameStep, std::vector<std::pair<std::string, std::function<void()>>>> systems;
  std::vector<std::function<void()>> beforeHooks, afterHooks, resetHooks;
  std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;
  std::map<std::string, SceneBuilder> sceneBuilders;
  std::map<std::string, TemplateBuilder> templateBuilders;

  // Moves on between the steps of a frame, so that a wait can be placed before or inside the
  // end-of-frame pass, which the frame number alone can't tell.
  uint64_t tick = 0;
};

// Never freed: components destroyed during static teardown still find it.
EngineState& S() {
  static EngineState* state = new EngineState;
  return *state;
}

// Runs caller code and logs what it throws, so one failing hook doesn't cut short the pass that
// called it.
template <class F>
void Guarded(const char* what, const std::string& name, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(std::string(what) + " of " + name + ": " + e.what());
  } catch (...) {
    Log::Exception(std::string(what) + " of " + name + ": unknown exception");
  }
}

// Parents come before their children, the order in which trees are awoken, enabled and disabled.
void CollectPreOrder(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (SceneObject* child : o->children()) CollectPreOrder(child, out);
}

// Children come before their parents, the order in which trees are destroyed.
void CollectPostOrder(SceneObject* o, std::vector<SceneObject*>& out) {
  for (SceneObject* child : o->children()) CollectPostOrder(child, out);
  out.push_back(o);
}

}  // namespace

// Everything the engine does to the objects it owns.
class EngineInternal {
 public:
  // The queued flag keeps a component that is disabled and enabled again before its Start from
  // being queued twice.
  static void QueueStart(SceneComponent* c) {
    if (c->m_started || c->m_startQueued) return;
    c->m_startQueued = true;
    S().startQueue.emplace_back(c);
  }

  // Awake at the first activation in the hierarchy, then enable.
  static void Activate(SceneComponent* c) {
    if (!c->m_awoken) {
      // Set before the call, so an activation set off from inside Awake doesn't run Awake again.
      c->m_awoken = true;
      Guarded("Awake", c->name(), [&] { c->Awake(); });
    }
    // Asked after Awake because Awake may have disabled the component, switched its object off or
    // marked it for destruction. A component that is disabled from the outset still gets Awake,
    // but neither OnEnable nor a place in the start queue.
    if (c->IsAlive() && !c->m_destroyPending && c->m_enabled && c->m_object && c->m_object->activeInHierarchy()) {
      Guarded("OnEnable", c->name(), [&] { c->OnEnable(); });
      QueueStart(c);
    }
  }

  // Handles to every component of a tree, in the given object order; hooks run over these may
  // destroy components or objects of the tree.
  static std::vector<Ref<SceneComponent>> ComponentsOf(const std::vector<SceneObject*>& order) {
    std::vector<Ref<SceneComponent>> comps;
    for (SceneObject* o : order)
      for (const auto& c : o->m_components) comps.emplace_back(c.get());
    return comps;
  }

  static std::vector<SceneObject*> PreOrder(SceneObject* root) {
    std::vector<SceneObject*> order;
    CollectPreOrder(root, order);
    return order;
  }

  static void ActivateTree(SceneObject* root) {
    for (auto& ref : ComponentsOf(PreOrder(root))) {
      SceneComponent* c = ref.get();
      // An earlier hook in this same pass may have destroyed the component or switched off part of
      // the tree. Children that are inactive themselves are passed over here as well.
      if (!c || c->m_destroyPending || !c->m_object->activeInHierarchy()) continue;
      if (!c->m_awoken && Engine::IsBuilding()) continue;  // woken when the build ends
      Activate(c);
    }
  }

  static void DeactivateTree(SceneObject* root) {
    for (auto& ref : ComponentsOf(PreOrder(root))) {
      SceneComponent* c = ref.get();
      if (!c) continue;
      if (c->m_awoken && c->m_enabled) Guarded("OnDisable", c->name(), [&] { c->OnDisable(); });
      // The handle is asked again because OnDisable may have destroyed the component. Routines end
      // when the object goes inactive, whereas SetEnabled(false) leaves them running.
      if (ref) StopRoutinesOf(c);
    }
  }

  // The list that owns the object: its parent's children, or its scene's roots. A root must have a
  // scene for this to work.
  static std::vector<std::unique_ptr<SceneObject>>& Siblings(SceneObject* o) {
    if (o->m_parent) return o->m_parent->m_children;
    return o->scene()->m_roots;
  }

  // Hands ownership to the caller without touching the parent or scene pointers. The caller must
  // put the object in another list and set those, or let the returned pointer destroy it. Null
  // when the object isn't in its list.
  static std::unique_ptr<SceneObject> Detach(SceneObject* o) {
    auto& list = Siblings(o);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == o) {
        auto owned = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        return owned;
      }
    return nullptr;
  }

  // Marks the whole tree at once, so lookups and clones pass over its members and a later Destroy
  // on one of them is ignored.
  static void MarkPending(SceneObject* o) {
    o->m_destroyPending = true;
    for (auto& c : o->m_components) c->m_destroyPending = true;
    for (auto& child : o->m_children) MarkPending(child.get());
  }

  // Disable hooks, then destroy hooks, children first; then the objects are gone.
  static void DestroyObjectNow(SceneObject* o) {
    if (!o || !o->IsAlive()) return;
    MarkPending(o);
    std::vector<SceneObject*> order;
    CollectPostOrder(o, order);
    std::vector<Ref<SceneComponent>> comps = ComponentsOf(order);
    for (auto& ref : comps) {
      SceneComponent* c = ref.get();
      // A component on an inactive object had its OnDisable when the object was switched off, so
      // it isn't sent again.
      if (c && c->m_awoken && c->m_enabled && c->m_object->activeInHierarchy())
        Guarded("OnDisable", c->name(), [&] { c->OnDisable(); });
    }
    // A second pass, so OnDestroy runs only after the tree's disable hooks are through. Inactive
    // components get it too, but not those that were never awoken.
    for (auto& ref : comps) {
      SceneComponent* c = ref.get();
      if (c && c->m_awoken) Guarded("OnDestroy", c->name(), [&] { c->OnDestroy(); });
    }
    // Done after the hooks, so that routines started from within OnDisable or OnDestroy are ended
    // as well.
    for (auto& ref : comps)
      if (SceneComponent* c = ref.get()) StopRoutinesOf(c);
    // The whole tree is marked dead before any of it is freed, so no part's destructor finds
    // another part still counted as alive.
    for (SceneObject* x : order) {
      x->m_life->alive = false;
      for (auto& c : x->m_components) c->m_life->alive = false;
    }
    // An object with neither parent nor scene is in no owning list, and looking for its siblings
    // would go through a null scene.
    if (!o->m_parent && !o->scene()) return;
    auto owned = Detach(o);  // destroyed here
  }

  static void DestroyComponentNow(SceneComponent* c) {
    if (!c || !c->IsAlive()) return;
    // With the mark set, a SetEnabled call made from the hooks below changes only the flag and
    // sends no further hooks.
    c->m_destroyPending = true;
    // Either hook may destroy the component itself; the handle tells whether it is still there
    // before it is touched again.
    Ref<SceneComponent> ref(c);
    if (c->m_awoken && c->m_enabled && c->m_object && c->m_object->activeInHierarchy())
      Guarded("OnDisable", c->name(), [&] { c->OnDisable(); });
    if (ref && c->m_awoken) Guarded("OnDestroy", c->name(), [&] { c->OnDestroy(); });
    if (!ref) return;
    StopRoutinesOf(c);
    c->m_life->alive = false;
    auto& list = c->m_object->m_components;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c) {
        // Moved out before the erase, so the destructor runs when the list is already closed up.
        auto owned = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        break;
      }
  }

  // Compares the host pointer without following it, so it can also be called from the component's
  // destructor.
  static void StopRoutinesOf(SceneComponent* host) {
    for (auto& r : S().routines)
      if (r->host == host && !r->finished) Stop(*r);
  }

  // A routine that stops itself, directly or by destroying its host, is still on the call stack,
  // and destroying a coroutine that isn't suspended is undefined. The request is noted, and Resume
  // finishes the routine once control is back.
  static void Stop(RoutineRoot& r) {
    if (r.running) {
      r.stopRequested = true;
      return;
    }
    r.Finish();
  }

  // Runs the routine up to its next wait. The old position and wait are cleared first because
  // SuspendOn writes the new ones during the resume; clearing afterwards would lose them and the
  // routine would not wake.
  static void Resume(RoutineRoot& r) {
    if (r.finished || !r.current) return;
    auto h = r.current;
    r.current = {};
    r.wait = {};
    r.running = true;
    h.resume();
    r.running = false;
    if (r.done || r.stopRequested) r.Finish();
  }

  static bool Due(const WaitState& w) {
    int64_t frame = Time::frameCount();
    // A wait lasts at least until the next frame, even one of zero seconds: made in frame 7, it is
    // due in frame 8 at the earliest.
    if (frame <= w.frame) return false;
    switch (w.kind) {
      case WaitKind::NextFrame: return true;
      case WaitKind::ScaledSeconds: return Time::time() + kTimeEpsilon >= w.until;
      case WaitKind::RealSeconds: return Time::realtimeSinceStartup() + kTimeEpsilon >= w.until;
      // Without a predicate this wait goes on until the routine is stopped, while the opposite
      // wait below ends on the next frame.
      case WaitKind::Until: return w.predicate && w.predicate();
      case WaitKind::While: return !w.predicate || !w.predicate();
      // End-of-frame waits land here and are not due; Frame picks them out by tick instead.
      default: return false;
    }
  }

  template <class Pred>
  static void ResumeRoutines(Pred due) {
    auto& list = S().routines;
    // The count is fixed first, so a routine started by another during the pass, which
    // StartRoutine has already run to its first wait, isn't looked at again until a later pass.
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
      RoutineRoot* r = list[i].get();
      if (r->finished || !r->current) continue;
      bool ready = false;
      // The predicate is caller code. One that throws a std::exception is logged and its routine
      // ended, not asked again each frame.
      try {
        ready = due(r->wait);
      } catch (const std::exception& e) {
        Log::Exception(std::string("Routine wait: ") + e.what());
        r->Finish();
        continue;
      }
      if (ready) Resume(*r);
    }
  }

  // Called at the end of Frame, outside the passes that walk the list by index and would be thrown
  // off by entries moving.
  static void RemoveFinishedRoutines() {
    auto& list = S().routines;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->finished; }), list.end());
  }

  template <class F>
  static void ForEachStarted(const char* what, F&& hook) {
    // Indexed through the vector on each turn because a hook that adds a component may reallocate
    // it. With the count fixed, added components wait for a later pass, and destroyed ones leave a
    // null behind, so the positions of the rest don't shift.
    auto& comps = S().components;
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
      SceneComponent* c = comps[i];
      // Pending destruction isn't tested: a component handed to Destroy keeps getting its hooks
      // until the end of the frame.
      if (!c || !c->m_started || !c->m_enabled || !c->m_object->activeInHierarchy()) continue;
      Guarded(what, c->name(), [&] { hook(c); });
    }
  }

  static void RunPendingStarts() {
    // Taken out first, so components activated by a Start go into a fresh queue and start in the
    // next frame.
    auto queue = std::move(S().startQueue);
    S().startQueue.clear();
    for (auto& ref : queue) {
      SceneComponent* c = ref.get();
      if (!c) continue;
      // Cleared before the checks, so a component skipped for being disabled or inactive can be
      // queued again when it is next enabled.
      c->m_startQueued = false;
      if (c->m_started || !c->m_enabled || !c->m_object->activeInHierarchy()) continue;
      c->m_started = true;
      Guarded("Start", c->name(), [&] { c->Start(); });
    }
  }

  // Turns the frame's time into whole fixed steps and carries the rest over: with a step of 0.02,
  // a frame of 0.05 runs two steps and leaves 0.01. The small tolerance counts a step that
  // rounding left just short. At most 1000 steps run in a frame, the remainder staying in the
  // accumulator, and a step length of zero or less runs none.
  static void RunFixedSteps() {
    Time::s_fixedAccumulator += Time::s_delta;
    int guard = 0;
    while (Time::s_fixedDelta > 0 && Time::s_fixedAccumulator + 1e-9 >= Time::s_fixedDelta && guard++ < 1000) {
      Time::s_fixedAccumulator -= Time::s_fixedDelta;
      Time::s_inFixed = true;
      ForEachStarted("FixedUpdate", [](SceneComponent* c) { c->FixedUpdate(); });
      RunSystems(FrameStep::Physics);
      Time::s_inFixed = false;
      // Moved on after the step, so FixedUpdate and the physics systems read the time at which
      // their step begins.
      Time::s_fixedTime += Time::s_fixedDelta;
    }
  }

  static void RunSystems(FrameStep step) {
    auto it = S().systems.find(step);
    if (it == S().systems.end()) return;
    auto systems = it->second;  // a system may add another
    for (auto& [name, run] : systems) Guarded("System", name, run);
  }

  static void ProcessDestroys() {
    int guard = 0;
    // Destroy hooks may queue more objects, so rounds go on until the queue is empty. After 100
    // rounds whatever is left waits for the next frame.
    while (!S().destroyQueue.empty() && guard++ < 100) {
      auto queue = std::move(S().destroyQueue);
      S().destroyQueue.clear();
      for (auto& ref : queue) {
        Object* o = ref.get();
        // The object may already have gone with its parent earlier in the queue, or through
        // DestroyImmediate.
        if (!o) continue;
        if (auto* obj = dynamic_cast<SceneObject*>(o))
          DestroyObjectNow(obj);
        else if (auto* c = dynamic_cast<SceneComponent*>(o))
          DestroyComponentNow(c);
      }
    }
    // Nulls are removed here and not in the component's destructor, which may run while
    // ForEachStarted is walking the list; shifting entries then would make it skip components.
    if (S().holes > 0) {
      auto& comps = S().components;
      comps.erase(std::remove(comps.begin(), comps.end(), nullptr), comps.end());
      S().holes = 0;
    }
  }

  // Wakes what a build attached, once the whole tree stands, so an Awake can find objects built
  // after its own. Components on inactive objects are dropped from the queue and get their Awake
  // from ActivateTree when they are switched on.
  static void EndBuildActivation() {
    auto pending = std::move(S().pendingActivation);
    S().pendingActivation.clear();
    for (auto& ref : pending) {
      SceneComponent* c = ref.get();
      if (!c || c->m_destroyPending || !c->m_object->activeInHierarchy()) continue;
      Activate(c);
    }
  }

  static Scene* NewScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_handle = S().nextSceneHandle++;
    scene->m_loaded = true;
    Scene* raw = scene.get();
    S().scenes.push_back(std::move(scene));
    return raw;
  }

  // Roots go last to first. If this was the active scene, the earliest loaded of the remaining
  // scenes takes over; with none left, the next root object created outside a build gets a new
  // scene.
  static void DestroyScene(Scene* scene) {
    auto roots = scene->GetRootGameObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectNow(*it);
    scene->m_loaded = false;
    auto& list = S().scenes;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == scene) {
        auto owned = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        break;
      }
    if (S().active == scene) S().active = S().scenes.empty() ? nullptr : S().scenes.front().get();
  }

  static bool BuildScene(const std::string& name, LoadSceneMode mode) {
    // Looked up before anything is unloaded, so an unknown name leaves the loaded scenes as they
    // were.
    auto it = S().sceneBuilders.find(name);
    if (it == S().sceneBuilders.end()) {
      Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
      return false;
    }
    // The persistent scene isn't in this list, which is how its objects live through a Single
    // load.
    if (mode == LoadSceneMode::Single) {
      while (!S().scenes.empty()) DestroyScene(S().scenes.back().get());
    }
    Scene* scene = NewScene(name);
    // An additive load takes over as the active scene only when there was none.
    if (mode == LoadSceneMode::Single || !S().active) S().active = scene;
    // Kept because a scene builder may itself load another scene; the outer builder's later roots
    // must go back into its own scene.
    Scene* previous = S().building;
    S().building = scene;
    Engine::BeginBuild();
    Guarded("Scene builder", name, [&] { it->second(*scene); });
    // Put back before EndBuild, because that may run Awake hooks: root objects they create go to
    // the active scene, not to the one just built.
    S().building = previous;
    Engine::EndBuild();
    // Copied, since a listener may add another. When this is the outermost build, Awake and
    // OnEnable have already run by now.
    auto listeners = S().sceneLoaded;
    for (auto& l : listeners) Guarded("Scene loaded listener", name, [&] { l(*scene, mode); });
    return true;
  }

  // An operation refused at once: done, failed, and the reason in the log.
  static std::shared_ptr<AsyncOperation> Fail(std::shared_ptr<AsyncOperation> op, const std::string& why) {
    Log::Error(why);
    op->m_failed = true;
    op->m_done = true;
    op->m_progress = 1;
    return op;
  }

  static void AdvanceOperations() {
    // A copy, because building a scene runs hooks that may request further loads and grow the
    // list.
    auto ops = S().operations;
    for (auto& op : ops) {
      // Nothing moves in the frame of the request. A load asked for in frame 10 reaches 0.9 in
      // frame 11 and is built in frame 12 at the earliest.
      if (op->m_done || Time::frameCount() <= op->m_startFrame) continue;
      if (op->m_unload) {
        // Looked up again by name, as the scene may have been unloaded since the request; the
        // operation then still counts as done.
        if (Scene* scene = SceneManager::GetSceneByName(op->m_scene)) DestroyScene(scene);
        op->m_progress = 1;
        op->m_done = true;
        continue;
      }
      if (op->m_progress < 0.9f) {
        op->m_progress = 0.9f;
        continue;
      }
      // Stays at 0.9 for as long as the caller withholds activation.
      if (!op->allowSceneActivation) continue;
      if (!BuildScene(op->m_scene, op->m_mode)) op->m_failed = true;
      op->m_progress = 1;
      op->m_done = true;
    }
    auto& list = S().operations;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& o) { return o->m_done; }), list.end());
  }

  // Takes down objects, scenes, routines and queues but keeps what was registered: systems,
  // start-up and reset hooks, scene and template builders. Persistent objects go first, then the
  // scenes from the last loaded to the first.
  static void ResetAll() {
    S().operations.clear();
    for (auto& r : S().routines) r->Finish();
    S().routines.clear();
    if (S().persistent) {
      auto roots = S().persistent->GetRootGameObjects();
      for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectNow(*it);
    }
    while (!S().scenes.empty()) DestroyScene(S().scenes.back().get());
    S().persistent.reset();
    S().active = nullptr;
    S().building = nullptr;
    S().buildDepth = 0;
    // Cleared after the objects are gone, because their disable and destroy hooks may have queued
    // more work or started more routines.
    S().pendingActivation.clear();
    S().startQueue.clear();
    S().destroyQueue.clear();
    S().routines.clear();
    S().components.clear();
    S().holes = 0;
    S().sceneLoaded.clear();
    S().tick = 0;
    Time::Reset();
    Tweens::ResetSettings();
  }
};

// ---------------------------------------------------------------------------------------------
// Routines

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A nested routine passes control straight to the one that awaited it, within the same resume.
  // The outermost has no continuation: it marks the root done and control returns to Resume, which
  // destroys the frame.
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.root) p.root->done = true;
  return std::noop_coroutine();
}

// Rethrows the exception in flight to read its message. It ends at the log: the routine then
// reaches its final suspend as if it had returned, so a parent awaiting it is resumed.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine: ") + e.what());
  } catch (...) {
    Log::Exception("Routine: unknown exception");
  }
}

// Awaiting a routine runs it at once, without waiting for a frame. It takes on its parent's root,
// so a wait made at any depth is recorded where Resume will look for it.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  auto& child = m_handle.promise();
  child.root = parent.promise().root;
  child.continuation = parent;
  return m_handle;
}

void detail::SuspendOn(std::coroutine_handle<Routine::promise_type> h, WaitState wait) {
  RoutineRoot* root = h.promise().root;
  // Without a root there is nowhere to record the wait, so nothing would wake this frame again.
  if (!root) {
    Log::Error("A routine waited without being started on a host");
    return;
  }
  // Stamped here, in place of the zeros the awaiters pass: Due compares the frame, and the
  // end-of-frame pass compares the tick.
  wait.frame = Time::frameCount();
  wait.tick = S().tick;
  root->current = h;
  root->wait = std::move(wait);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::NextFrame, 0, {}, 0, 0});
}
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::EndOfFrame, 0, {}, 0, 0});
}
// The deadline is fixed when the wait begins: 2 seconds asked for at scaled time 3.5 ends at 5.5,
// so a change of time scale alters how long that takes in real time.
void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::ScaledSeconds, Time::time() + seconds, {}, 0, 0});
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds, {}, 0, 0});
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::Until, 0, predicate, 0, 0});
}
void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::While, 0, predicate, 0, 0});
}

// Runs the routine up to its first wait before returning. The host's object must be active, but
// the component itself may be disabled. An empty handle means nothing was started.
RoutineHandle SceneComponent::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  if (!m_object || !m_object->activeInHierarchy() || !IsAlive()) {
    Log::Error("Routine couldn't be started because the object '" + name() + "' is inactive");
    return {};
  }
  auto root = std::make_unique<RoutineRoot>();
  root->id = S().nextRoutineId++;
  root->host = this;
  root->hostLife = life();
  root->top = routine.release();
  root->top.promise().root = root.get();
  root->current = root->top;
  RoutineRoot* raw = root.get();
  // Listed before it first runs, so that a stop called from inside the routine finds it.
  S().routines.push_back(std::move(root));
  EngineInternal::Resume(*raw);
  return RoutineHandle{raw->id};
}

void SceneComponent::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  // Only this component's own routines match; a handle from another host, or of a routine already
  // finished, is ignored.
  for (auto& r : S().routines)
    if (r->id == handle.id && r->host == this && !r->finished) EngineInternal::Stop(*r);
}

void SceneComponent::StopAllRoutines() { EngineInternal::StopRoutinesOf(this); }

// ---------------------------------------------------------------------------------------------
// Transform

Transform* Transform::parent() const {
  // Read from the owning object, so reparenting has no second link to keep in step.
  return (m_owner && m_owner->parent()) ? &m_owner->parent()->transform() : nullptr;
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(const Vector3& world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

// Multiplied axis by axis up the chain, leaving rotation out: 2 under 3 under 0.5 gives 3.
Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return m_localScale;
  Vector3 ps = p->lossyScale();
  return {m_localScale.x * ps.x, m_localScale.y * ps.y, m_localScale.z * ps.z};
}

// Angles are added axis by axis up the chain and not wrapped: 30 under a parent at 45 reads 75,
// and 300 under 100 reads 400. SetEulerAngles is the matching subtraction.
Vector3 Transform::eulerAngles() const {
  const Transform* p = parent();
  return p ? p->eulerAngles() + m_localEuler : m_localEuler;
}

void Transform::SetEulerAngles(const Vector3& world) {
  const Transform* p = parent();
  m_localEuler = p ? world - p->eulerAngles() : world;
}

// ---------------------------------------------------------------------------------------------
// Components

SceneComponent::SceneComponent(const SceneComponent& other) : Object(other), m_enabled(other.m_enabled) {}

SceneComponent::~SceneComponent() {
  EngineInternal::StopRoutinesOf(this);
  auto& comps = S().components;
  // Creation indexes grow along the list, so the entry is found by binary search.
  auto it = std::lower_bound(comps.begin(), comps.end(), m_creationIndex, [](SceneComponent* c, uint64_t idx) {
    return c ? c->creationIndex() < idx : true;
  });
  // A null counts as smaller, which can send the binary search past the entry: looking for index 1
  // in 1, null, 3 it may meet the null first and go right. The plain search covers that case.
  if (it == comps.end() || *it != this) it = std::find(comps.begin(), comps.end(), this);
  // A component that was never attached isn't in the list. An attached one leaves a null rather
  // than being erased, since a pass may be walking the list.
  if (it != comps.end()) {
    *it = nullptr;
    ++S().holes;
  }
}

Transform& SceneComponent::transform() const { return m_object->transform(); }

const std::string& SceneComponent::name() const { return m_object ? m_object->name() : Object::name(); }

void SceneComponent::SetName(const std::string& name) {
  if (m_object) m_object->SetName(name);
}

bool SceneComponent::isActiveAndEnabled() const { return m_enabled && m_object && m_object->activeInHierarchy(); }

void SceneComponent::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Before Awake, or on an inactive object, only the flag changes; Activate reads it when the
  // object comes on.
  if (!m_object || !m_awoken || !m_object->activeInHierarchy() || m_destroyPending) return;
  if (enabled) {
    Guarded("OnEnable", name(), [&] { OnEnable(); });
    EngineInternal::QueueStart(this);
  } else {
    Guarded("OnDisable", name(), [&] { OnDisable(); });
  }
}

// ---------------------------------------------------------------------------------------------
// Scene objects

SceneObject::SceneObject() { m_transform.m_owner = this; }

SceneObject::~SceneObject() {
  // Children and components go first, while this object is still whole.
  while (!m_children.empty()) m_children.pop_back();
  while (!m_components.empty()) m_components.pop_back();
}

SceneObject* SceneObject::Create(const std::string& name, SceneObject* parent) {
  std::unique_ptr<SceneObject> owned(new SceneObject());
  SceneObject* obj = owned.get();
  obj->m_name = name;
  if (parent) {
    obj->m_parent = parent;
    parent->m_children.push_back(std::move(owned));
    return obj;
  }
  // A root made while a scene builder runs belongs to that scene, even if another is active. With
  // neither, a scene is made on the spot.
  Scene* scene = S().building ? S().building : S().active;
  if (!scene) {
    scene = EngineInternal::NewScene("Untitled");
    S().active = scene;
  }
  // Only roots carry a scene pointer. Children find theirs by climbing to the root, so moving a
  // whole tree between scenes changes one pointer.
  obj->m_scene = scene;
  scene->m_roots.push_back(std::move(owned));
  return obj;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->m_parent)
    if (!o->m_activeSelf) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  // Hooks depend on the state in the hierarchy, not on this flag: switching an object under an
  // inactive parent runs none. The flag is already changed when they run, so OnDisable sees the
  // object as inactive.
  bool before = activeInHierarchy();
  m_activeSelf = active;
  bool after = activeInHierarchy();
  if (before == after) return;
  if (after)
    EngineInternal::ActivateTree(this);
  else
    EngineInternal::DeactivateTree(this);
}

// A fresh list of non-owning pointers, so a caller can go on looping while the children are added
// to or reordered.
std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(m_children.size());
  for (const auto& c : m_children) out.push_back(c.get());
  return out;
}

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->m_parent) o = o->m_parent;
  return o->m_scene;
}

size_t SceneObject::GetSiblingIndex() const {
  auto& list = EngineInternal::Siblings(const_cast<SceneObject*>(this));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
  auto& list = EngineInternal::Siblings(this);
  size_t from = GetSiblingIndex();
  // An index past the end means last place.
  if (index >= list.size()) index = list.size() - 1;
  if (from == index) return;
  auto owned = std::move(list[from]);
  list.erase(list.begin() + static_cast<long>(from));
  // The index is the place in the finished list, counted with the object taken out: moving A to 2
  // in A, B, C gives B, C, A.
  list.insert(list.begin() + static_cast<long>(index), std::move(owned));
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(EngineInternal::Siblings(this).size() - 1); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  // Also catches the object being given as its own parent. Such a loop would leave the tree owning
  // itself and the climbs to the root without an end.
  for (SceneObject* p = parent; p; p = p->m_parent)
    if (p == this) {
      Log::Error("Cannot make " + m_name + " a child of its own descendant " + parent->m_name);
      return;
    }
  // Position, angles, active state and scene all depend on the old parent, so they are read before
  // the object is detached.
  Vector3 worldPos = m_transform.position();
  Vector3 worldEuler = m_transform.eulerAngles();
  bool before = activeInHierarchy();
  Scene* oldScene = scene();
  std::unique_ptr<SceneObject> owned = EngineInternal::Detach(this);
  if (parent) {
    m_parent = parent;
    m_scene = nullptr;
    parent->m_children.push_back(std::move(owned));
  } else {
    m_parent = nullptr;
    // An object taken out of its parent becomes a root of the scene it was already in.
    m_scene = oldScene;
    oldScene->m_roots.push_back(std::move(owned));
  }
  // Position and angles are restored in world terms; the local scale is left as it is, so the
  // world scale follows the new parent.
  if (worldPositionStays) {
    m_transform.SetPosition(worldPos);
    m_transform.SetEulerAngles(worldEuler);
  }
  bool after = activeInHierarchy();
  if (before != after) {
    if (after)
      EngineInternal::ActivateTree(this);
    else
      EngineInternal::DeactivateTree(this);
  }
}

// Walks a path of child names below this object, inactive children included. Empty parts are
// skipped, so an empty path gives the object itself and a//b is the same as a/b. At each level the
// first child of that name is taken, without going back to try a namesake if the rest of the path
// fails.
SceneObject* SceneObject::Find(const std::string& path) const {
  const SceneObject* current = this;
  size_t start = 0;
  while (current) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const SceneObject* next = nullptr;
      for (const auto& c : current->m_children)
        if (c->m_name == part && !c->IsDestroyPending()) {
          next = c.get();
          break;
        }
      current = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::path() const { return m_parent ? m_parent->path() + "/" + m_name : m_name; }

void SceneObject::Attach(std::unique_ptr<SceneComponent> component) {
  SceneComponent* c = component.get();
  c->m_object = this;
  // Indexes are given out in the order of the push below, which keeps the component list sorted
  // for the destructor's binary search and for readers that look only at its tail.
  c->m_creationIndex = S().nextCreationIndex++;
  m_components.push_back(std::move(component));
  S().components.push_back(c);
  if (Engine::IsBuilding()) {
    S().pendingActivation.emplace_back(c);
    return;
  }
  // On an inactive object nothing runs yet; ActivateTree wakes the component later.
  if (activeInHierarchy()) EngineInternal::Activate(c);
}

// ---------------------------------------------------------------------------------------------
// Scenes, templates, the scene manager

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& r : m_roots) out.push_back(r.get());
  return out;
}

void Scenes::Register(const std::string& name, SceneBuilder builder) { S().sceneBuilders[name] = std::move(builder); }
bool Scenes::Has(const std::string& name) { return S().sceneBuilders.count(name) > 0; }
// Entries of a std::map don't move, so the pointer stays good as other names are registered;
// registering the same name again changes the builder it points to.
const SceneBuilder* Scenes::Find(const std::string& name) {
  auto it = S().sceneBuilders.find(name);
  return it == S().sceneBuilders.end() ? nullptr : &it->second;
}

void Templates::Register(const std::string& name, TemplateBuilder builder) {
  S().templateBuilders[name] = std::move(builder);
}
bool Templates::Has(const std::string& name) { return S().templateBuilders.count(name) > 0; }

SceneObject* Templates::Instantiate(const std::string& name, SceneObject* parent) {
  auto it = S().templateBuilders.find(name);
  if (it == S().templateBuilders.end()) {
    Log::Error("Template '" + name + "' is not registered");
    return nullptr;
  }
  // Held open until the tree is complete and renamed, so the components' Awake sees the final
  // name. A builder that throws is logged, and the part it had built is still woken and returned.
  Engine::BeginBuild();
  SceneObject* root = SceneObject::Create(name, parent);
  Guarded("Template builder", name, [&] { it->second(*root); });
  root->SetName(name + "(Clone)");
  Engine::EndBuild();
  return root;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  return EngineInternal::BuildScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->m_scene = name;
  op->m_mode = mode;
  op->m_startFrame = Time::frameCount();
  // A refused request gives back a finished, failed operation and not null, so the caller can poll
  // it like any other.
  if (!Scenes::Has(name)) return EngineInternal::Fail(op, "Scene '" + name + "' couldn't be loaded because it has not been registered");
  S().operations.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->m_scene = name;
  op->m_unload = true;
  op->m_startFrame = Time::frameCount();
  if (!GetSceneByName(name)) return EngineInternal::Fail(op, "Scene '" + name + "' cannot be unloaded: it is not loaded");
  S().operations.push_back(op);
  return op;
}

Scene* SceneManager::GetActiveScene() { return S().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
  // The persistent scene is refused, as new root objects would then outlive scene loads by
  // default.
  if (!scene || !scene->m_loaded || scene->m_persistent) return false;
  S().active = scene;
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : S().scenes)
    if (s->m_name == name && s->m_loaded) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return S().scenes[static_cast<size_t>(index)].get();
}

// Made on first use and kept apart from the loaded scenes, so it is neither counted nor found by
// name or index.
Scene* SceneManager::persistentScene() {
  if (!S().persistent) {
    S().persistent = std::make_unique<Scene>();
    S().persistent->m_name = "DontDestroyOnLoad";
    S().persistent->m_handle = S().nextSceneHandle++;
    S().persistent->m_loaded = true;
    S().persistent->m_persistent = true;
  }
  return S().persistent.get();
}

void SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
  S().sceneLoaded.push_back(std::move(listener));
}

// ---------------------------------------------------------------------------------------------
// The engine

bool Engine::Boot(const std::string& firstScene) {
  // The load in between runs Awake and OnEnable, while Start waits for the first Frame. The later
  // hooks run even if the scene failed to load. Both lists are copied, since a hook may add
  // another.
  auto before = S().beforeHooks;
  for (auto& h : before) Guarded("Start-up hook", firstScene, h);
  bool ok = SceneManager::LoadScene(firstScene, LoadSceneMode::Single);
  auto after = S().afterHooks;
  for (auto& h : after) Guarded("Start-up hook", firstScene, h);
  return ok;
}

void Engine::AddStartupHook(StartupPhase phase, std::function<void()> hook) {
  (phase == StartupPhase::BeforeSceneLoad ? S().beforeHooks : S().afterHooks).push_back(std::move(hook));
}

void Engine::ClearStartupHooks() {
  S().beforeHooks.clear();
  S().afterHooks.clear();
}

void Engine::Frame() {
  Time::BeginFrame();
  ++S().tick;
  EngineInternal::RunSystems(FrameStep::Input);  // 1
  ++S().tick;
  EngineInternal::RunFixedSteps();  // 2
  ++S().tick;
  EngineInternal::RunPendingStarts();  // 3
  ++S().tick;
  EngineInternal::ForEachStarted("Update", [](SceneComponent* c) { c->Update(); });  // 4
  ++S().tick;
  // Before the routines, so one waiting for a load to finish sees it in the same frame.
  EngineInternal::AdvanceOperations();  // 5
  EngineInternal::ResumeRoutines([](const WaitState& w) {
    return w.kind != WaitKind::EndOfFrame && EngineInternal::Due(w);
  });
  ++S().tick;
  EngineInternal::RunSystems(FrameStep::Animation);  // 6
  ++S().tick;
  EngineInternal::ForEachStarted("LateUpdate", [](SceneComponent* c) { c->LateUpdate(); });  // 7
  ++S().tick;
  EngineInternal::RunSystems(FrameStep::Draw);  // 8
  ++S().tick;
  // A wait made in an earlier step of this frame ends here, while one made during this pass holds
  // until the next frame's. If the frame begins at tick 20, a wait made in Update carries 24 and
  // this pass is 29, but a wait made in the pass carries 29 too.
  uint64_t endOfFrameTick = S().tick;
  EngineInternal::ResumeRoutines([endOfFrameTick](const WaitState& w) {  // 9
    return w.kind == WaitKind::EndOfFrame && w.tick < endOfFrameTick;
  });
  ++S().tick;
  // Last, so an object handed to Destroy stays whole for the rest of its frame. Finished routines
  // are removed after it because destroying their hosts finishes more of them.
  EngineInternal::ProcessDestroys();  // 10
  EngineInternal::RemoveFinishedRoutines();
}

void Engine::AddSystem(FrameStep step, const std::string& name, std::function<void()> run) {
  S().systems[step].emplace_back(name, std::move(run));
}

bool Engine::HasSystem(const std::string& name) {
  for (auto& [step, list] : S().systems)
    for (auto& [n, run] : list)
      if (n == name) return true;
  return false;
}

// Queues the object for the end of the frame. A repeated call, or one on a member of a tree
// already marked, is ignored.
void Engine::Destroy(Object* object) {
  if (!object || !object->IsAlive() || object->m_destroyPending) return;
  if (auto* obj = dynamic_cast<SceneObject*>(object))
    EngineInternal::MarkPending(obj);
  else
    object->m_destroyPending = true;
  S().destroyQueue.emplace_back(object);
}

// Pending objects are accepted too; the handle left in the destroy queue then reads as empty and
// is skipped.
void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* obj = dynamic_cast<SceneObject*>(object))
    EngineInternal::DestroyObjectNow(obj);
  else if (auto* c = dynamic_cast<SceneComponent*>(object))
    EngineInternal::DestroyComponentNow(c);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  // Trees are kept whole: given a child, its entire root tree moves. Only the owning list and the
  // scene pointer change, and no hooks run.
  SceneObject* root = object;
  while (root->m_parent) root = root->m_parent;
  if (root != object) Log::Warning("DontDestroyOnLoad only works for root objects; the root of " + object->name() + " is kept");
  Scene* target = SceneManager::persistentScene();
  if (root->m_scene == target) return;
  auto owned = EngineInternal::Detach(root);
  root->m_scene = target;
  target->m_roots.push_back(std::move(owned));
}

namespace {
// Must run inside a build, so that the copies wake only when the whole tree is there. Members
// marked for destruction are left out.
void CloneInto(const SceneObject& from, SceneObject* to) {
  to->SetTag(from.tag());
  to->SetLayerValue(from.layer());
  to->transform().SetLocalScale(from.transform().localScale());
  to->transform().SetLocalEulerAngles(from.transform().localEulerAngles());
  to->transform().SetSizeDelta(from.transform().sizeDelta());
  to->transform().SetPivot(from.transform().pivot());
  to->transform().SetAnchors(from.transform().anchorMin(), from.transform().anchorMax());
  to->transform().SetAnchoredPosition3D(from.transform().anchoredPosition3D());
  for (const auto& c : from.components()) {
    if (c->IsDestroyPending()) continue;
    // A component whose Clone gives nothing is left out of the copy.
    if (auto copy = c->Clone()) to->AddComponentInstance(std::move(copy));
  }
  for (SceneObject* child : from.children()) {
    if (child->IsDestroyPending()) continue;
    SceneObject* copy = SceneObject::Create(child->name(), to);
    CloneInto(*child, copy);
  }
  // Done while the build is still open, so the components of an inactive copy aren't awoken when
  // it ends.
  if (!from.activeSelf()) to->SetActive(false);
}
}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  BeginBuild();
  // Only the root gets the suffix; children keep their names, so relative paths work in the copy
  // as in the original.
  SceneObject* root = SceneObject::Create(original.name() + "(Clone)", parent);
  CloneInto(original, root);
  EndBuild();
  return root;
}

// The first part names a root and the rest is looked up below it: ui/menu/play searches the roots
// called ui for menu/play. Roots with the same name are tried in turn, scenes in load order, then
// the persistent scene.
SceneObject* Engine::Find(const std::string& path) {
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
  auto search = [&](Scene* scene) -> SceneObject* {
    if (!scene) return nullptr;
    for (auto& r : scene->m_roots)
      if (r->name() == first && !r->IsDestroyPending()) {
        SceneObject* found = rest.empty() ? r.get() : r->Find(rest);
        if (found) return found;
      }
    return nullptr;
  };
  for (auto& s : S().scenes)
    if (SceneObject* o = search(s.get())) return o;
  return search(S().persistent.get());
}

void Engine::SetApplicationPaused(bool paused) {
  Application::SetPaused(paused);
  // Components that are disabled, inactive or not yet awoken are told as well. Handles are used
  // because a hook may destroy components further down the list.
  auto comps = S().components;
  std::vector<Ref<SceneComponent>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (SceneComponent* c = r.get()) Guarded("OnApplicationPause", c->name(), [&] { c->OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  Application::SetFocused(focused);
  auto comps = S().components;
  std::vector<Ref<SceneComponent>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (SceneComponent* c = r.get()) Guarded("OnApplicationFocus", c->name(), [&] { c->OnApplicationFocus(focused); });
}

void Engine::Quit() {
  auto comps = S().components;
  std::vector<Ref<SceneComponent>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (SceneComponent* c = r.get()) Guarded("OnApplicationQuit", c->name(), [&] { c->OnApplicationQuit(); });
  // Set after the hooks, so during OnApplicationQuit this call has not yet marked the application
  // as quitting.
  Application::SetQuitting(true);
}

void Engine::Reset() {
  EngineInternal::ResetAll();
  // Run last, on the emptied engine. The hooks stay registered and run again at the next reset.
  auto hooks = S().resetHooks;
  for (auto& h : hooks) Guarded("Reset hook", "engine", h);
}

void Engine::AddResetHook(std::function<void()> hook) { S().resetHooks.push_back(std::move(hook)); }

bool Engine::IsBuilding() { return S().buildDepth > 0; }
void Engine::BeginBuild() { ++S().buildDepth; }
// Only the outermost end wakes components. The depth is already zero by then, so components added
// by those hooks wake at once. A call without a matching begin does nothing.
void Engine::EndBuild() {
  if (S().buildDepth > 0 && --S().buildDepth == 0) EngineInternal::EndBuildActivation();
}

// The live list, not a copy: entries may be null, and adding a component may move its storage.
const std::vector<SceneComponent*>& Engine::AllComponents() { return S().components; }
uint64_t Engine::stepTick() { return S().tick; }

}  // namespace engine
