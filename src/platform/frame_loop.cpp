#include <algorithm>

#include "platform/application.h"
#include "platform/engine_state.h"
#include "platform/time.h"

namespace engine {
namespace {

// One step of a frame, named for error lines and tests.
struct FramePhase {
  const char* name;
  void (*run)();
};

// One frame, always in this order. The engine's step counter advances before each step, so a
// routine that began waiting in a step knows which end of frame is its own.
constexpr FramePhase kFrameOrder[] = {
    {"input", [] { EngineInternal::RunSystems(FrameStep::Input); }},
    {"fixed steps", [] { EngineInternal::RunFixedSteps(); }},  // fixed updates, then physics
    {"pending starts", [] { EngineInternal::RunPendingStarts(); }},
    {"update", [] { EngineInternal::RunUpdates(); }},
    {"routines", [] {  // scene operations first, then routines waiting on frames, seconds, predicates
       EngineInternal::AdvanceOperations();
       EngineInternal::ResumeDueRoutines();
     }},
    {"animation", [] { EngineInternal::RunSystems(FrameStep::Animation); }},  // tweens, animation
    {"late update", [] { EngineInternal::RunLateUpdates(); }},
    {"drawing", [] { EngineInternal::RunSystems(FrameStep::Draw); }},
    {"end of frame", [] { EngineInternal::ResumeEndOfFrameRoutines(S().tick); }},
    {"destroys", [] {
       EngineInternal::ProcessDestroys();
       EngineInternal::RemoveFinishedRoutines();
     }},
};

// Runs `hook` on every started, enabled component of an active object whose class has it, in
// creation order; components added meanwhile wait for the next frame. While no component's state
// has changed since the last look at every entry, only those that passed it can pass; once a hook
// changes anything, every later entry is looked at again.
template <class F>
void ForEachStarted(EngineState::HookList which, const char* what, F&& hook) {
  auto& comps = S().hooked[which];
  const size_t n = comps.size();
  auto ready = [](const SceneComponent* c) {
    return c && c->hasStarted() && c->enabled() && c->gameObject()->activeInHierarchy();
  };
  EngineState::PassingEntries& passing = S().passing[which];
  const uint64_t epoch = S().stateEpoch;
  size_t from = 0;
  if (passing.epoch == epoch) {
    for (size_t k = 0; k < passing.at.size(); ++k) {
      const size_t at = passing.at[k];
      SceneComponent* c = comps[at];
      Guarded(what, c, [&] { hook(c); });
      if (S().stateEpoch != epoch) {
        from = at + 1;
        break;
      }
    }
    if (S().stateEpoch == epoch) return;
    passing.epoch = 0;
  } else {
    passing.at.clear();
  }
  const bool noting = from == 0;
  for (size_t i = from; i < n; ++i) {
    SceneComponent* c = comps[i];
    if (!ready(c)) continue;
    if (noting && S().stateEpoch == epoch) passing.at.push_back(i);
    Guarded(what, c, [&] { hook(c); });
  }
  passing.epoch = noting && S().stateEpoch == epoch ? epoch : 0;
}

// Hooks on every live component, safe against components a hook destroys.
template <class F>
void ForEveryComponent(const char* what, F&& hook) {
  auto comps = S().components;
  std::vector<Ref<SceneComponent>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (SceneComponent* c = r.get()) Guarded(what, c->name(), [&] { hook(c); });
}

}  // namespace

void Engine::Frame() {
  Time::BeginFrame();
  for (const FramePhase& phase : kFrameOrder) {
    ++S().tick;
    phase.run();
  }
}

bool Engine::Boot(const std::string& firstScene) {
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

void Engine::AddSystem(FrameStep step, const std::string& name, std::function<void()> run) {
  S().systems[step].emplace_back(name, std::move(run));
}

bool Engine::HasSystem(const std::string& name) {
  for (auto& [step, list] : S().systems)
    for (auto& [n, run] : list)
      if (n == name) return true;
  return false;
}

void Engine::Destroy(Object* object) {
  if (!object || !object->IsAlive() || object->m_destroyPending) return;
  if (auto* obj = dynamic_cast<SceneObject*>(object))
    EngineInternal::MarkPending(obj);
  else
    object->m_destroyPending = true;
  ++S().stateEpoch;
  S().destroyQueue.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* obj = dynamic_cast<SceneObject*>(object))
    EngineInternal::DestroyObjectNow(obj);
  else if (auto* c = dynamic_cast<SceneComponent*>(object))
    EngineInternal::DestroyComponentNow(c);
}

void Engine::SetApplicationPaused(bool paused) {
  Application::SetPaused(paused);
  ForEveryComponent("OnApplicationPause", [paused](SceneComponent* c) { c->OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  Application::SetFocused(focused);
  ForEveryComponent("OnApplicationFocus", [focused](SceneComponent* c) { c->OnApplicationFocus(focused); });
}

void Engine::Quit() {
  ForEveryComponent("OnApplicationQuit", [](SceneComponent* c) { c->OnApplicationQuit(); });
  Application::SetQuitting(true);
}

// ---------------------------------------------------------------------------------------------
// The steps

void EngineInternal::RunSystems(FrameStep step) {
  auto it = S().systems.find(step);
  if (it == S().systems.end()) return;
  auto systems = it->second;  // a system may add another
  for (auto& [name, run] : systems) Guarded("System", name, run);
}

void EngineInternal::RunFixedSteps() {
  Time::s_fixedAccumulator += Time::s_delta;
  int guard = 0;
  while (Time::s_fixedDelta > 0 && Time::s_fixedAccumulator + 1e-9 >= Time::s_fixedDelta && guard++ < 1000) {
    Time::s_fixedAccumulator -= Time::s_fixedDelta;
    Time::s_inFixed = true;
    ForEachStarted(EngineState::kFixedUpdates, "FixedUpdate", [](SceneComponent* c) { c->FixedUpdate(); });
    RunSystems(FrameStep::Physics);
    Time::s_inFixed = false;
    Time::s_fixedTime += Time::s_fixedDelta;
  }
}

void EngineInternal::RunPendingStarts() {
  auto queue = std::move(S().startQueue);
  S().startQueue.clear();
  for (auto& ref : queue) {
    SceneComponent* c = ref.get();
    if (!c) continue;
    c->m_startQueued = false;
    if (c->m_started || !c->m_enabled || !c->m_object->activeInHierarchy()) continue;
    c->m_started = true;
    ++S().stateEpoch;
    Guarded("Start", c->name(), [&] { c->Start(); });
  }
}

void EngineInternal::RunUpdates() {
  ForEachStarted(EngineState::kUpdates, "Update", [](SceneComponent* c) { c->Update(); });
}

void EngineInternal::RunLateUpdates() {
  ForEachStarted(EngineState::kLateUpdates, "LateUpdate", [](SceneComponent* c) { c->LateUpdate(); });
}

void EngineInternal::ProcessDestroys() {
  int guard = 0;
  while (!S().destroyQueue.empty() && guard++ < 100) {
    auto queue = std::move(S().destroyQueue);
    S().destroyQueue.clear();
    for (auto& ref : queue) {
      Object* o = ref.get();
      if (!o) continue;
      if (auto* obj = dynamic_cast<SceneObject*>(o))
        DestroyObjectNow(obj);
      else if (auto* c = dynamic_cast<SceneComponent*>(o))
        DestroyComponentNow(c);
    }
  }
  if (S().holes > 0) {
    auto& comps = S().components;
    comps.erase(std::remove(comps.begin(), comps.end(), nullptr), comps.end());
    for (auto& list : S().hooked) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    S().holes = 0;
    ++S().stateEpoch;  // positions in the lists moved
  }
}

}  // namespace engine
