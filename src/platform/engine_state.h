#pragma once
// The engine's own state, in one place, and the internal operations on the objects it owns. Only
// the engine's files include this: routine.cpp, scene_component.cpp, scene_object.cpp,
// scene_manager.cpp, templates.cpp, frame_loop.cpp and engine_state.cpp (which also runs the reset).
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

// A started routine: the coroutine at the top of its stack, the one waiting now, and its wait.
struct RoutineRoot {
  uint64_t id = 0;
  SceneComponent* host = nullptr;
  std::shared_ptr<ObjectLife> hostLife;
  Routine::Handle top;
  std::coroutine_handle<Routine::promise_type> current;
  WaitState wait;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;  // frame destroyed; the entry waits to be removed

  void Finish() {
    if (finished) return;
    finished = true;
    if (top) top.destroy();
    top = {};
    current = {};
  }
};

struct EngineState {
  std::vector<SceneComponent*> components;  // creation order; null where one was removed
  size_t holes = 0;
  // The components whose class has each frame hook, in creation order; null where one was removed.
  enum HookList { kUpdates, kLateUpdates, kFixedUpdates };
  static constexpr std::array<uint8_t, 3> kHookOf{SceneComponent::kUpdateHook, SceneComponent::kLateUpdateHook,
                                                  SceneComponent::kFixedUpdateHook};
  std::array<std::vector<SceneComponent*>, 3> hooked;
  // Moves on with every change a pass filters by (Engine::componentStateEpoch).
  uint64_t stateEpoch = 1;
  // The positions in each hook list that passed the pass's filter when it last looked at every
  // entry, while the state epoch it did so in holds (0: none).
  struct PassingEntries {
    uint64_t epoch = 0;
    std::vector<size_t> at;
  };
  std::array<PassingEntries, 3> passing;
  uint64_t nextCreationIndex = 1;

  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes in load order
  std::unique_ptr<Scene> persistent;
  Scene* active = nullptr;
  Scene* building = nullptr;
  int buildDepth = 0;
  int nextSceneHandle = 1;
  std::vector<Ref<SceneComponent>> pendingActivation;

  std::vector<Ref<SceneComponent>> startQueue;
  std::vector<Ref<Object>> destroyQueue;

  std::vector<std::unique_ptr<RoutineRoot>> routines;
  uint64_t nextRoutineId = 1;
  std::vector<std::shared_ptr<AsyncOperation>> operations;

  std::map<FrameStep, std::vector<std::pair<std::string, std::function<void()>>>> systems;
  std::vector<std::function<void()>> beforeHooks, afterHooks;
  std::map<ResetStep, std::vector<std::function<void()>>> resetHooks;
  std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;
  std::map<std::string, SceneBuilder> sceneBuilders;
  std::map<std::string, TemplateBuilder> templateBuilders;

  uint64_t tick = 0;
};

// Never freed: components destroyed during static teardown still find it.
EngineState& S();

// Runs one hook; an exception is logged with what ran and for whom, and the caller goes on.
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

// The same for a component's hook: its name is looked up only when there is something to log.
template <class F>
void Guarded(const char* what, SceneComponent* c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(std::string(what) + " of " + c->name() + ": " + e.what());
  } catch (...) {
    Log::Exception(std::string(what) + " of " + c->name() + ": unknown exception");
  }
}

// Everything the engine does to the objects it owns. Each group is defined in the file named
// beside it.
class EngineInternal {
 public:
  // scene_component.cpp: awake at the first activation in the hierarchy, then enable and start.
  static void QueueStart(SceneComponent* c);
  static void Activate(SceneComponent* c);

  // scene_object.cpp: trees, activation and destruction.
  static std::vector<SceneObject*> PreOrder(SceneObject* root);
  static std::vector<SceneObject*> PostOrder(SceneObject* root);
  // Handles to every component of a tree, in the given object order; hooks run over these may
  // destroy components or objects of the tree.
  static std::vector<Ref<SceneComponent>> ComponentsOf(const std::vector<SceneObject*>& order);
  static void ActivateTree(SceneObject* root);
  static void DeactivateTree(SceneObject* root);
  static std::vector<std::unique_ptr<SceneObject>>& Siblings(SceneObject* o);
  static std::unique_ptr<SceneObject> Detach(SceneObject* o);
  static void MarkPending(SceneObject* o);
  static void DestroyObjectNow(SceneObject* o);
  static void DestroyComponentNow(SceneComponent* c);
  static void EndBuildActivation();
  // templates.cpp: a root object owned by its caller, in no scene (a template's holder).
  static std::unique_ptr<SceneObject> NewObjectInNoScene(const std::string& name);

  // routine.cpp
  static void StopRoutinesOf(SceneComponent* host);
  static void Stop(RoutineRoot& r);
  static void Resume(RoutineRoot& r);
  // Routines waiting on frames, seconds or predicates whose wait is over.
  static void ResumeDueRoutines();
  // Routines waiting for the end of a frame that began before `endOfFrameTick`.
  static void ResumeEndOfFrameRoutines(uint64_t endOfFrameTick);
  static void RemoveFinishedRoutines();

  // scene_manager.cpp
  static Scene* NewScene(const std::string& name);
  static void DestroyScene(Scene* scene);
  static bool BuildScene(const std::string& name, LoadSceneMode mode);
  static std::shared_ptr<AsyncOperation> Fail(std::shared_ptr<AsyncOperation> op, const std::string& why);
  static void AdvanceOperations();

  // frame_loop.cpp
  static void RunSystems(FrameStep step);
  static void RunFixedSteps();
  static void RunPendingStarts();
  static void RunUpdates();
  static void RunLateUpdates();
  static void ProcessDestroys();

  // engine_state.cpp: every object, scene and routine gone, the clocks at zero.
  static void ResetObjects();
};

}  // namespace engine
