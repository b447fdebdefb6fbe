/*
 * Runs coroutines across frames. StartRoutine gives a routine a root in the engine's list and runs
 * it at once up to its first wait; each wait stores the suspended coroutine and its condition in
 * that root through SuspendOn. The two resume passes walk the list and continue the roots whose
 * condition holds. Finished roots stay in the list until RemoveFinishedRoutines erases them, so
 * stopping a routine doesn't shift the entries a pass is walking.
 */
#include "platform/routine.h"

#include <algorithm>

#include "platform/engine_state.h"
#include "platform/time.h"

namespace engine {
namespace {

// Waits on seconds meet their clock value despite float steps that land a hair short.
constexpr double kTimeEpsilon = 1e-6;

// A wait is not over in the frame it began, even for zero seconds or a condition that already
// holds. An empty predicate means WaitUntil doesn't end and WaitWhile ends on the next frame.
bool Due(const WaitState& w) {
  int64_t frame = Time::frameCount();
  if (frame <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::ScaledSeconds: return Time::time() + kTimeEpsilon >= w.until;
    case WaitKind::RealSeconds: return Time::realtimeSinceStartup() + kTimeEpsilon >= w.until;
    case WaitKind::Until: return w.predicate && w.predicate();
    case WaitKind::While: return !w.predicate || !w.predicate();
    default: return false;
  }
}

// Resumes the routines started before this pass whose wait `due` says is over; routines started
// during the pass wait for the next one.
template <class Pred>
void ResumeRoutines(Pred due) {
  auto& list = S().routines;
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    // The list may grow during Resume, but the root itself stays at its address because the list
    // holds pointers.
    RoutineRoot* r = list[i].get();
    if (r->finished || !r->current) continue;
    bool ready = false;
    // A predicate is the caller's code and may throw; that ends its own routine and the pass goes
    // on with the rest.
    try {
      ready = due(r->wait);
    } catch (const std::exception& e) {
      Log::Exception(std::string("Routine wait: ") + e.what());
      r->Finish();
      continue;
    }
    if (ready) EngineInternal::Resume(*r);
  }
}

}  // namespace

// A child hands control straight to its waiting parent. The continuation is tested first because a
// child shares the parent's root, which must not be marked done while the parent still has work.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.root) p.root->done = true;
  return std::noop_coroutine();
}

// The exception goes no further than the log. The coroutine then reaches its final suspend, so a
// parent awaiting it resumes as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine: ") + e.what());
  } catch (...) {
    Log::Exception("Routine: unknown exception");
  }
}

// The child takes over the root so that its own waits are recorded there; returning its handle
// starts it immediately.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  auto& child = m_handle.promise();
  child.root = parent.promise().root;
  child.continuation = parent;
  return m_handle;
}

void detail::SuspendOn(std::coroutine_handle<Routine::promise_type> h, WaitState wait) {
  RoutineRoot* root = h.promise().root;
  if (!root) {
    Log::Error("A routine waited without being started on a host");
    return;
  }
  // Frame and tick are stamped here for all waits, so the zeros the callers pass don't matter.
  wait.frame = Time::frameCount();
  wait.tick = S().tick;
  // This is the innermost coroutine, so a resume continues the child that waits and not the top
  // routine.
  root->current = h;
  root->wait = std::move(wait);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::NextFrame, 0, {}, 0, 0});
}
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  detail::SuspendOn(h, WaitState{WaitKind::EndOfFrame, 0, {}, 0, 0});
}
// The deadline is fixed when the wait begins: 0.5 seconds awaited at time 10 ends at 10.5.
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

// ---------------------------------------------------------------------------------------------
// Routines hosted by a component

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
  // The root takes over the coroutine frame; otherwise the parameter's destructor would destroy it
  // on return.
  root->top = routine.release();
  // Must be set before the first resume, since the first wait looks for its root here.
  root->top.promise().root = root.get();
  root->current = root->top;
  RoutineRoot* raw = root.get();
  // Listed before it runs, so the routine can already be found and stopped during its first
  // stretch.
  S().routines.push_back(std::move(root));
  EngineInternal::Resume(*raw);
  return RoutineHandle{raw->id};
}

void SceneComponent::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& r : S().routines)
    if (r->id == handle.id && r->host == this && !r->finished) EngineInternal::Stop(*r);
}

void SceneComponent::StopAllRoutines() { EngineInternal::StopRoutinesOf(this); }

// ---------------------------------------------------------------------------------------------
// The engine's side

void EngineInternal::StopRoutinesOf(SceneComponent* host) {
  for (auto& r : S().routines)
    if (r->host == host && !r->finished) Stop(*r);
}

void EngineInternal::Stop(RoutineRoot& r) {
  // A routine that stops itself, directly or through its host, is still executing. It is only
  // flagged, and Resume finishes it once it has suspended.
  if (r.running) {
    r.stopRequested = true;
    return;
  }
  r.Finish();
}

void EngineInternal::Resume(RoutineRoot& r) {
  if (r.finished || !r.current) return;
  auto h = r.current;
  // The old wait is cleared before resuming, because the coroutine writes its next one into the
  // same fields while it runs.
  r.current = {};
  r.wait = {};
  r.running = true;
  h.resume();
  r.running = false;
  if (r.done || r.stopRequested) r.Finish();
}

void EngineInternal::ResumeDueRoutines() {
  ResumeRoutines([](const WaitState& w) { return w.kind != WaitKind::EndOfFrame && Due(w); });
}

// The comparison is strict: a wait begun at tick 7 is resumed by a pass given 8, not by one given
// 7.
void EngineInternal::ResumeEndOfFrameRoutines(uint64_t endOfFrameTick) {
  ResumeRoutines([endOfFrameTick](const WaitState& w) {
    return w.kind == WaitKind::EndOfFrame && w.tick < endOfFrameTick;
  });
}

// Call this between passes; erasing during one would move entries under its index.
void EngineInternal::RemoveFinishedRoutines() {
  auto& list = S().routines;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->finished; }), list.end());
}

}  // namespace engine
