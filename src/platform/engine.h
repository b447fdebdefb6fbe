#pragma once
// The headless engine: the frame loop, destruction, start-up hooks and the engine reset.
//
// Engine::Frame runs the steps of one frame in the order of the table kFrameOrder in
// frame_loop.cpp, the one place that order is written; platform systems (input, physics, tweens,
// drawing) run inside the step of their FrameStep. Within one step components run in creation
// order.
//
// Engine's members are defined beside what they work on: the frame, its systems, destroys and the
// application events in frame_loop.cpp; Instantiate and the build flags in templates.cpp;
// DontDestroyOnLoad and Find in scene_manager.cpp; the reset in engine_state.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_manager.h"
#include "platform/scene_object.h"
#include "platform/templates.h"

namespace engine {

// The frame steps a platform system can run in.
enum class FrameStep {
  Input,      // first, before anything else of the frame
  Physics,    // inside each fixed step, after the fixed updates
  Animation,  // after the routines, before the late updates
  Draw,       // after the late updates
};

// What Engine::Reset clears after the engine's own objects, scenes, routines and clocks, in the
// order of this list (the hooks of one step in the order they were added). Layers above clear
// first, while the platform modules they may still call are whole.
//
// A new platform module whose state must start fresh at a reset: add its step below, after every
// module that may still call into it while clearing, and add its hook once, where its state is
// first made: Engine::AddResetHook(ResetStep::YourModule, [] { ... });
enum class ResetStep {
  Game,             // the layers above the framework (services, app, run, front end)
  Framework,        // singletons, the core, the language table, the native event queue
  Audio,            // sources, plays, listener pause and volume
  Tweens,           // every tween killed, the capacity warnings armed again
  Animation,        // animators and skeletons; bad names already warned about
  Input,            // touches and keys of the frame
  UserInterface,    // fingers held on controls, the selected object, the enabled controls
  Physics2D,        // the world, its settings and the contacts waiting for dispatch
  AdsSdk,           // stops the advertising threads before anything they report to goes
  AnalyticsSdk,
  OnlineServices,
  StoreReview,
  WebView,          // the page table, delay and report of the simulated web view
  VendorCallbacks,  // vendor answers still waiting for their frame
  Assets,           // assets of bundles unloaded without their objects
  Preferences,      // unloaded: the next use reads the file of the persistent folder set by then
};

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

class Engine {
 public:
  // Runs the start-up hooks around the first scene load: before-hooks, load, after-hooks.
  static bool Boot(const std::string& firstScene);
  static void AddStartupHook(StartupPhase phase, std::function<void()> hook);
  static void ClearStartupHooks();

  static void Frame();
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // Platform pieces (input, physics, tweens, drawing) hook into their step of the frame.
  static void AddSystem(FrameStep step, const std::string& name, std::function<void()> run);
  static bool HasSystem(const std::string& name);

  static void Destroy(Object* object);
  static void DestroyImmediate(Object* object);
  static void DontDestroyOnLoad(SceneObject* object);
  // A copy of an existing tree, components cloned, named "<name>(Clone)".
  static SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

  // Every live component of type T in creation order (active ones only unless asked; never those
  // of a template's own tree, which is in no scene).
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (SceneComponent* c : AllComponents())
      if (c && !c->IsDestroyPending() && (includeInactive ? c->gameObject()->scene() != nullptr : c->isActiveAndEnabled()))
        if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // An object by path "root/child/..." over the loaded scenes (persistent one included).
  static SceneObject* Find(const std::string& path);

  // Application events the host reports.
  static void SetApplicationPaused(bool paused);
  static void SetApplicationFocus(bool focused);
  // Runs the quit hooks of every component, then marks the application as quitting.
  static void Quit();

  // Back to a fresh process: every object destroyed, every scene gone, clocks at zero; then the
  // reset hooks of every module in the order of ResetStep.
  static void Reset();
  static void AddResetHook(ResetStep step, std::function<void()> hook);

  // Whether objects being created now belong to a tree under construction (hooks wait).
  static bool IsBuilding();
  static void BeginBuild();
  static void EndBuild();

  static const std::vector<SceneComponent*>& AllComponents();
  // Moves on with every change that can make a component start or stop being active and enabled,
  // started or about to be destroyed (a flag, a parent, a start, a new or destroyed component), so
  // a pass may keep what it filtered while this holds.
  static uint64_t componentStateEpoch();
  static uint64_t stepTick();

 private:
  friend class EngineInternal;
};

}  // namespace engine
