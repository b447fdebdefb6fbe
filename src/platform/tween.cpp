/*
 * Animates values over time, alone or arranged in sequences. The Tweens functions wrap a getter
 * and a setter into a Tween and hand it to TweenManager, which owns it and advances it once per
 * animation step. Advance moves the tween's clock, and ApplyAt turns that clock into an eased
 * fraction and passes it to the setter. A tween placed in a Sequence is skipped by the manager and
 * positioned by its parent through GotoFromParent. Kill only marks a tween, and the memory is
 * released at the end of the step, so a tween may be killed from its own callback.
 */
#include "platform/tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

// Maps progress through one loop to the eased fraction by running the chosen curve from 0 to 1.
// Between the ends, the back and elastic curves can leave that range.
float Evaluate(Ease ease, float t) {
  // The curves' own ends are not exact (the exponential ones stop 2^-10 short), so both ends are.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

// Every tween, owned here; killed ones leave at the end of the next step.
class TweenManager {
 public:
  // Created on first use and not destroyed at exit. The flag is set before the registrations,
  // whose lambdas come back through Get().
  static TweenManager& Get() {
    static TweenManager* m = new TweenManager;
    if (!m->m_installed) {
      m->m_installed = true;
      Engine::AddSystem(FrameStep::Animation, "tweens", [] { Get().Step(); });
      Engine::AddResetHook(ResetStep::Tweens, [] { Get().Clear(); });
    }
    return *m;
  }

  template <class T>
  T* Add(std::unique_ptr<T> tween) {
    T* raw = tween.get();
    bool sequence = raw->isSequence();
    // The count already includes the new tween when Grow compares it with the capacity. Killed
    // tweens stay counted until RemoveKilled.
    size_t live = sequence ? ++m_liveSequences : ++m_liveTweens;
    Grow(sequence, live);
    m_tweens.push_back(std::move(tween));
    return raw;
  }

  void Step() {
    float scaled = Time::deltaTime();
    float real = Time::unscaledDeltaTime();
    // The count is taken before the loop, so tweens added by callbacks first move in the next
    // step. Access is by index because such an addition may reallocate the vector.
    size_t n = m_tweens.size();
    for (size_t i = 0; i < n && i < m_tweens.size(); ++i) {
      Tween* t = m_tweens[i].get();
      // A tween with a parent gets its time from its sequence; advancing it here as well would
      // move it twice.
      if (t->m_killed || t->m_parent) continue;
      t->Advance(t->m_realTime ? real : scaled);
    }
    RemoveKilled();
  }

  // Lowers the live counts inside the predicate, which works because remove_if tests each element
  // exactly once.
  void RemoveKilled() {
    auto killed = [this](const std::unique_ptr<Tween>& t) {
      if (!t->m_killed) return false;
      --(t->isSequence() ? m_liveSequences : m_liveTweens);
      return true;
    };
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), killed), m_tweens.end());
  }

  // Paused tweens, finished ones that are not auto-killed, and the children of sequences are
  // included.
  std::vector<Tween*> Active() const {
    std::vector<Tween*> out;
    for (const auto& t : m_tweens)
      if (!t->m_killed) out.push_back(t.get());
    return out;
  }

  // Drops all tweens without running completion callbacks. The life flags are cleared first
  // because they are shared with holders outside, who can then tell that the tween is gone.
  void Clear() {
    for (auto& t : m_tweens) {
      t->m_killed = true;
      t->m_life->alive = false;
    }
    m_tweens.clear();
    m_liveTweens = m_liveSequences = 0;
    m_warnedTweens = m_warnedSequences = false;
  }

 private:
  // Past the setting the pool grows (one warning per kind); the setting shows the new size.
  void Grow(bool sequence, size_t live) {
    int capacity = sequence ? Tweens::sequenceCapacity() : Tweens::tweenCapacity();
    if (live <= static_cast<size_t>(capacity)) return;
    // At least doubles: with a capacity of 200, the 201st tween raises it to 400. Taking the
    // maximum with `live` covers a capacity of 0, which doubling would leave at 0.
    int grown = std::max(static_cast<int>(live), capacity * 2);
    bool& warned = sequence ? m_warnedSequences : m_warnedTweens;
    if (!warned) {
      warned = true;
      Log::Warning(std::string("Tween capacity reached: ") + (sequence ? "sequences" : "tweens") + " raised from " +
                   std::to_string(capacity) + " to " + std::to_string(grown));
    }
    if (sequence)
      Tweens::SetCapacity(Tweens::tweenCapacity(), grown);
    else
      Tweens::SetCapacity(grown, Tweens::sequenceCapacity());
    // Both kinds share one vector, so room is made for the sum.
    m_tweens.reserve(static_cast<size_t>(Tweens::tweenCapacity() + Tweens::sequenceCapacity()));
  }

  bool m_installed = false;
  std::vector<std::unique_ptr<Tween>> m_tweens;
  size_t m_liveTweens = 0;
  size_t m_liveSequences = 0;
  bool m_warnedTweens = false;
  bool m_warnedSequences = false;
};

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(Property property, float duration)
    : m_property(std::move(property)), m_duration(duration > 0 ? duration : 0) {}

Tween* Tween::SetDelay(float seconds) {
  m_delay = seconds > 0 ? seconds : 0;
  return this;
}
Tween* Tween::SetEase(Ease ease) {
  m_ease = ease;
  return this;
}
// Any negative count becomes -1, meaning forever, and 0 becomes 1, so the rest of the code sees
// either -1 or at least one loop.
Tween* Tween::SetLoops(int loops, LoopType type) {
  m_loops = loops < 0 ? -1 : std::max(loops, 1);
  m_loopType = type;
  return this;
}
Tween* Tween::SetId(const std::string& id) {
  m_id = id;
  return this;
}
// Changes whose life is watched and what target() returns. The getter and setter keep acting on
// the object they were made with.
Tween* Tween::SetTarget(Object* target) {
  m_property.target = target;
  m_property.targetLife = target ? target->life() : nullptr;
  return this;
}
Tween* Tween::SetAutoKill(bool autoKill) {
  m_autoKill = autoKill;
  return this;
}
Tween* Tween::SetRealTime(bool realTime) {
  m_realTime = realTime;
  return this;
}
// Holds one callback; a second call replaces the first. When an owner is given, its death ends the
// tween just as the target's does, so the callback does not run on a dead owner.
Tween* Tween::OnComplete(std::function<void()> callback, const Object* owner) {
  m_onComplete = std::move(callback);
  m_hasOwner = owner != nullptr;
  m_ownerLife = owner ? owner->life() : nullptr;
  return this;
}

Object* Tween::target() const { return TargetGone() ? nullptr : m_property.target; }

// Without a target or an owner there is nothing to watch, and the answer stays false.
bool Tween::TargetGone() const {
  return (m_property.targetLife && !m_property.targetLife->alive) || (m_hasOwner && !m_ownerLife->alive);
}

int Tween::completedLoops() const {
  // A tween without duration has no loops to divide out, so it reports none until it completes and
  // then all of them.
  if (m_duration <= 0) return m_complete ? std::max(m_loops, 1) : 0;
  int loops = static_cast<int>(std::floor(m_elapsed / m_duration));
  return m_loops < 0 ? loops : std::min(loops, m_loops);
}

// An endless tween counts as one loop, which gives a sequence a finite length to reserve. A delay
// of 0.5 with 3 loops of 2 seconds gives 6.5.
float Tween::fullDuration() const { return m_delay + m_duration * static_cast<float>(std::max(m_loops, 1)); }

Tween* Tween::Pause() {
  m_playing = false;
  return this;
}

Tween* Tween::Play() {
  // A completed tween can only move backwards; playing it again from the start takes Restart.
  if (m_killed || (m_complete && !m_backwards)) return this;
  m_playing = true;
  return this;
}

void Tween::PlayForward() {
  if (m_killed) return;
  m_backwards = false;
  if (!m_complete) m_playing = true;
}

// Before the start, or at position 0, there is nothing to run back, so only the direction is
// noted.
void Tween::PlayBackwards() {
  if (m_killed) return;
  m_backwards = true;
  if (!m_started || m_elapsed <= 0) return;
  m_complete = false;
  m_playing = true;
}

void Tween::Rewind(bool includeDelay) {
  if (m_killed) return;
  m_backwards = false;
  m_playing = false;
  m_complete = false;
  // A tween that has not started has no captured value and has not touched its target, so nothing
  // is applied. m_started stays set, so a replay uses the value captured the first time.
  if (m_started) {
    m_elapsed = 0;
    ApplyAt(0);
  }
  // Without the delay, the wait is marked as already served and the next play moves at once.
  m_delayElapsed = includeDelay ? 0 : m_delay;
}

void Tween::SmoothRewind() {
  if (m_killed) return;
  m_delayElapsed = m_delay;
  if (!m_started || m_elapsed <= 0) {
    Rewind(false);
    return;
  }
  // Still complete until it has moved: a play forward at once leaves it at its end.
  m_backwards = true;
  m_playing = true;
}

// Rewind also clears m_complete, without which Advance would stop the tween again straight away.
void Tween::Restart(bool includeDelay) {
  if (m_killed) return;
  Rewind(includeDelay);
  m_playing = true;
}

void Tween::Complete() {
  // An endless tween has no end to jump to, so the call does nothing.
  if (m_killed || m_complete || m_loops < 0) return;
  // The end is computed from the captured start, so a tween that is still waiting must read it
  // first.
  if (!m_started) CaptureStart();
  m_delayElapsed = m_delay;
  m_backwards = false;
  m_elapsed = m_duration * static_cast<float>(m_loops);
  Finish();
}

// Clears the shared life flag so that holders see the tween as gone, and takes a sequence's
// children along. The object itself stays in the manager until RemoveKilled, so calls still on the
// stack can return through it.
void Tween::Kill(bool complete) {
  if (m_killed) return;
  if (complete) Complete();
  if (m_killed) return;  // its completion may have killed it
  m_killed = true;
  m_playing = false;
  m_life->alive = false;
  KillChildren();
}

// Reads the start value when the tween first runs, not when it is made, so changes to the target
// before then or during the delay are taken into account.
void Tween::CaptureStart() {
  m_started = true;
  if (m_property.capture) m_property.capture();
}

void Tween::ApplyAt(float elapsed) {
  // Must come before the setter, which works through a raw pointer to the target.
  if (TargetGone()) {
    Kill();
    return;
  }
  if (m_property.apply) m_property.apply(Evaluate(m_ease, LoopFraction(elapsed)));
}

// Turns the clock into a fraction of the current loop. For a yoyo with a duration of 2, an elapsed
// time of 2.5 is 0.5 into loop 1, so t is 0.25; odd loops run in reverse, giving 0.75.
float Tween::LoopFraction(float elapsed) const {
  // Without a duration only the final state counts: a yoyo with an even number of loops ends where
  // it began, anything else at its end value.
  if (m_duration <= 0) return (m_loopType == LoopType::Yoyo && m_loops >= 0 && m_loops % 2 == 0) ? 0.0f : 1.0f;
  float loop = std::floor(elapsed / m_duration);
  float local = elapsed - loop * m_duration;
  // At the exact end the division points at a loop past the last one with nothing elapsed.
  // Stepping back to the full last loop keeps the tween at its end: with 3 loops of 2 seconds, 6
  // becomes loop 2 with local 2.
  if (m_loops >= 0 && loop >= static_cast<float>(m_loops)) {
    loop = static_cast<float>(m_loops - 1);
    local = m_duration;
  }
  float t = local / m_duration;
  return (m_loopType == LoopType::Yoyo && static_cast<long>(loop) % 2 == 1) ? 1 - t : t;
}

void Tween::Finish() {
  ApplyAt(m_elapsed);
  if (m_killed) return;
  // Set before the callback, so that a Restart made inside it clears the flag and the test below
  // leaves the tween alive.
  m_complete = true;
  m_playing = false;
  if (m_onComplete) {
    auto callback = m_onComplete;  // it may set another, or kill this tween
    callback();
  }
  if (m_autoKill && m_complete) Kill();
}

void Tween::Advance(float dt) {
  if (m_killed) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  if (!m_playing) return;
  // Running back ends at 0 with a plain stop: no callback, no auto-kill, and the delay is not
  // waited out again.
  if (m_backwards) {
    if (!m_started) {
      m_playing = false;
      return;
    }
    m_complete = false;
    m_elapsed -= dt;
    if (m_elapsed <= 0) {
      m_elapsed = 0;
      m_playing = false;
    }
    ApplyAt(m_elapsed);
    return;
  }
  // Happens when a smooth rewind is turned forward again before it has moved: the tween is still
  // at its end, so it just stops.
  if (m_complete) {
    m_playing = false;
    return;
  }
  float left = dt;
  if (m_delayElapsed < m_delay) {
    float need = m_delay - m_delayElapsed;
    if (left < need) {
      m_delayElapsed += left;
      return;
    }
    m_delayElapsed = m_delay;
    // What the delay does not use goes to the tween in the same step. With 0.02 of the delay left
    // and a step of 0.05, the tween moves by 0.03.
    left -= need;
  }
  if (!m_started) CaptureStart();
  m_elapsed += left;
  if (m_loops >= 0) {
    float total = m_duration * static_cast<float>(m_loops);
    if (m_elapsed >= total) {
      // Cut to the exact total so that the last value does not depend on the frame length. With no
      // duration the total is 0, and the tween finishes in the first step after its delay.
      m_elapsed = total;
      Finish();
      return;
    }
  } else if (m_duration > 0 && m_elapsed >= 1000 * m_duration) {
    // Forever: keep the clock small (an even number of loops keeps a yoyo's direction).
    m_elapsed = std::fmod(m_elapsed, 2 * m_duration);
  }
  ApplyAt(m_elapsed);
}

// Puts the tween at a time measured from its start in the sequence, negative when that lies ahead.
// Returns true only when this call brings it to its end. Auto-kill is not applied, so the child is
// still there when the sequence loops or runs back.
bool Tween::GotoFromParent(float time) {
  if (m_killed) return false;
  bool wasComplete = m_complete;
  if (time < m_delay) {
    // Before its delay is over, a started child goes back to its beginning. One that has not
    // started is left alone, so it does not write over the values of earlier children.
    if (m_started) {
      m_elapsed = 0;
      ApplyAt(0);
    }
    m_complete = false;
    return false;
  }
  // Capturing on arrival lets a child begin from where the previous one left the same property.
  if (!m_started) CaptureStart();
  float total = m_duration * static_cast<float>(std::max(m_loops, 1));
  float e = time - m_delay;
  if (e < total) {
    m_elapsed = e;
    // Leaving the end clears the flag, so reaching it again runs the callback again.
    m_complete = false;
    ApplyAt(e);
    return false;
  }
  m_elapsed = total;
  ApplyAt(total);
  m_complete = true;
  // Later positions past the end still apply the end value but do not repeat the callback.
  if (wasComplete || m_killed) return false;
  if (m_onComplete) {
    auto callback = m_onComplete;
    callback();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence::Sequence() : Tween(Property{}, 0) { m_ease = Ease::Linear; }

// Takes over a tween: with m_parent set the manager no longer advances it. Its full duration is
// read here, so a delay or loops set on it afterwards do not lengthen the sequence.
void Sequence::Place(float time, Tween* tween) {
  if (!tween || tween->m_killed || tween->m_parent || tween == this) {
    Log::Error("A killed tween, or one already in a sequence, cannot be added to a sequence");
    return;
  }
  tween->m_parent = this;
  tween->m_playing = false;
  m_children.push_back({Ref<Tween>(tween), time});
  m_lastStart = time;
  // Grows only when the child ends later than the rest. A tween of 1 second appended first and one
  // of 2 joined to it both start at 0, and the next Append starts at 2.
  m_duration = std::max(m_duration, time + tween->fullDuration());
}

Sequence* Sequence::Append(Tween* tween) {
  Place(m_duration, tween);
  return this;
}
// Starts together with the tween placed last, whether that came from Append, Join or Insert.
Sequence* Sequence::Join(Tween* tween) {
  Place(m_lastStart, tween);
  return this;
}
Sequence* Sequence::Insert(float time, Tween* tween) {
  Place(time > 0 ? time : 0, tween);
  return this;
}
Sequence* Sequence::AppendInterval(float seconds) {
  // Moves only the end, which is where Append places its tween. Join still lines up with the last
  // tween, not with the gap.
  if (seconds > 0) m_duration += seconds;
  return this;
}

void Sequence::ApplyAt(float elapsed) {
  if (TargetGone()) {
    Kill();
    return;
  }
  float time = Evaluate(m_ease, LoopFraction(elapsed)) * m_duration;
  // Forward, earlier tweens write first; backward, later ones do, so the earliest value wins.
  bool forward = time >= m_lastTime;
  // Kept for the next call's comparison. When the sequence starts a new loop the time drops, which
  // counts as backward and returns the children to their beginnings in reverse order.
  m_lastTime = time;
  // A copy, because a child's callback may add to the sequence while this loop runs.
  auto children = m_children;
  if (!forward) std::reverse(children.begin(), children.end());
  for (auto& child : children)
    if (Tween* tween = child.tween.get()) tween->GotoFromParent(time - child.start);
}

void Sequence::KillChildren() {
  for (auto& child : m_children)
    if (Tween* tween = child.tween.get()) tween->Kill();
}

// ---------------------------------------------------------------------------------------------
// Kinds of tween

namespace {

// The fraction is not limited, so curves that overshoot can carry the value past its end and back.
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Color LerpUnclamped(const Color& a, const Color& b, float t) {
  return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
          LerpUnclamped(a.a, b.a, t)};
}

// Builds a tween from a getter and a setter. `start` is shared between the two closures: capture
// fills it and apply reads it, so CaptureStart has to run before the first ApplyAt. The target's
// life flag is stored beside them because the closures may hold raw pointers into it.
template <class V, class Get, class Set>
Tween* ValueTween(Object* target, Get get, Set set, V end, float duration) {
  auto start = std::make_shared<V>();
  Tween::Property p;
  p.target = target;
  p.targetLife = target ? target->life() : nullptr;
  p.capture = [start, get] { *start = get(); };
  p.apply = [start, set, end](float e) { set(LerpUnclamped(*start, end, e)); };
  return TweenManager::Get().Add(std::make_unique<Tween>(std::move(p), duration));
}

// The swing of a punch at fraction t: zero at both ends, `vibrato` half-waves fading linearly.
float PunchOffset(float t, int vibrato, float elasticity) {
  if (t <= 0 || t >= 1) return 0;
  float swing = std::sin(static_cast<float>(M_PI) * static_cast<float>(std::max(vibrato, 1)) * t);
  // Elasticity scales only the swings against the punch; at 0 the value does not go past its start
  // on that side. With vibrato 2 and elasticity 0.5, t = 0.25 gives 0.75 and t = 0.75 gives -0.5 *
  // 0.25 = -0.125.
  if (swing < 0) swing *= Clamp01(elasticity);
  return swing * (1 - t);
}

// Like ValueTween, but it adds an offset to the captured start instead of heading for an end, and
// so comes back to where it began. The ease is linear because PunchOffset shapes the motion
// itself.
template <class Get, class Set>
Tween* PunchTween(Object* target, Get get, Set set, const Vector3& punch, float duration, int vibrato,
                  float elasticity) {
  auto start = std::make_shared<Vector3>();
  Tween::Property p;
  p.target = target;
  p.targetLife = target ? target->life() : nullptr;
  p.capture = [start, get] { *start = get(); };
  p.apply = [start, set, punch, vibrato, elasticity](float e) {
    set(*start + punch * PunchOffset(e, vibrato, elasticity));
  };
  return TweenManager::Get().Add(std::make_unique<Tween>(std::move(p), duration))->SetEase(Ease::Linear);
}

}  // namespace

// Watches the game object's life, which ApplyAt checks before the closures use the transform
// pointer. The other transform tweens are built the same way.
Tween* Tweens::Move(Transform& tr, const Vector3& end, float duration) {
  Transform* t = &tr;
  return ValueTween(t->gameObject(), [t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); },
                    end, duration);
}

Tween* Tweens::LocalMove(Transform& tr, const Vector3& end, float duration) {
  Transform* t = &tr;
  return ValueTween(t->gameObject(), [t] { return t->localPosition(); },
                    [t](const Vector3& v) { t->SetLocalPosition(v); }, end, duration);
}

Tween* Tweens::AnchorPos(Transform& rect, const Vector2& end, float duration) {
  Transform* t = &rect;
  return ValueTween(t->gameObject(), [t] { return t->anchoredPosition(); },
                    [t](const Vector2& v) { t->SetAnchoredPosition(v); }, end, duration);
}

// Blends the three angles as plain numbers, not along the shortest turn: from 350 to 10 it passes
// 180, while an end of 370 goes on through 360.
Tween* Tweens::Rotate(Transform& tr, const Vector3& endEuler, float duration) {
  Transform* t = &tr;
  return ValueTween(t->gameObject(), [t] { return t->eulerAngles(); },
                    [t](const Vector3& v) { t->SetEulerAngles(v); }, endEuler, duration);
}

Tween* Tweens::Scale(Transform& tr, const Vector3& end, float duration) {
  Transform* t = &tr;
  return ValueTween(t->gameObject(), [t] { return t->localScale(); },
                    [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration);
}

Tween* Tweens::ColorOf(SpriteRenderer& sprite, const Color& end, float duration) {
  SpriteRenderer* s = &sprite;
  return ValueTween(s, [s] { return s->color; }, [s](const Color& c) { s->color = c; }, end, duration);
}

Tween* Tweens::ColorOf(Graphic& graphic, const Color& end, float duration) {
  Graphic* g = &graphic;
  return ValueTween(g, [g] { return g->color(); }, [g](const Color& c) { g->SetColor(c); }, end, duration);
}

// Touches alpha alone, so the other channels may be changed by other code while the fade runs.
Tween* Tweens::Fade(SpriteRenderer& sprite, float endAlpha, float duration) {
  SpriteRenderer* s = &sprite;
  return ValueTween(s, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, endAlpha, duration);
}

Tween* Tweens::Fade(Graphic& graphic, float endAlpha, float duration) {
  Graphic* g = &graphic;
  return ValueTween(
      g, [g] { return g->color().a; },
      [g](float a) {
        // The colour is read afresh for each write, which keeps changes made to the other channels
        // since the fade began.
        Color c = g->color();
        c.a = a;
        g->SetColor(c);
      },
      endAlpha, duration);
}

Tween* Tweens::Fade(CanvasGroup& group, float endAlpha, float duration) {
  CanvasGroup* g = &group;
  return ValueTween(g, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, endAlpha, duration);
}

// The closures copy the property name, as the caller's string may be gone by the time they run.
Tween* Tweens::Float(Material& material, const std::string& property, float end, float duration) {
  Material* m = &material;
  return ValueTween(m, [m, property] { return m->GetFloat(property); },
                    [m, property](float v) { m->SetFloat(property, v); }, end, duration);
}

// Has no target, so nothing ends it early unless SetTarget or an owner in OnComplete supplies a
// life to watch. An empty getter starts it at 0 and an empty setter makes it a plain timer.
Tween* Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return ValueTween(nullptr, [getter] { return getter ? getter() : 0.0f; },
                    [setter](float v) {
                      if (setter) setter(v);
                    },
                    end, duration);
}

// The punch is an offset on the current scale, not a new scale: from 1 with a punch of 0.2 and
// vibrato 1, the halfway value is 1 + 0.2 * 0.5 = 1.1.
Tween* Tweens::PunchScale(Transform& tr, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = &tr;
  return PunchTween(t->gameObject(), [t] { return t->localScale(); },
                    [t](const Vector3& v) { t->SetLocalScale(v); }, punch, duration, vibrato, elasticity);
}

Tween* Tweens::PunchPosition(Transform& tr, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = &tr;
  return PunchTween(t->gameObject(), [t] { return t->localPosition(); },
                    [t](const Vector3& v) { t->SetLocalPosition(v); }, punch, duration, vibrato, elasticity);
}

Tween* Tweens::PunchRotation(Transform& tr, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = &tr;
  return PunchTween(t->gameObject(), [t] { return t->localEulerAngles(); },
                    [t](const Vector3& v) { t->SetLocalEulerAngles(v); }, punch, duration, vibrato, elasticity);
}

// Starts with no length; it grows as tweens and intervals are added.
Sequence* Tweens::NewSequence() { return TweenManager::Get().Add(std::make_unique<Sequence>()); }

std::vector<Tween*> Tweens::Active() { return TweenManager::Get().Active(); }

// Matches the id exactly. The pointers returned are not owning, and a tween killed later is freed
// at the end of a step, so they should not be kept across frames.
std::vector<Tween*> Tweens::WithId(const std::string& id) {
  std::vector<Tween*> out;
  for (Tween* t : Active())
    if (t->id() == id) out.push_back(t);
  return out;
}

// Leaves out killed tweens still waiting for removal, which the manager's own live counts include.
size_t Tweens::ActiveCount() { return Active().size(); }

}  // namespace engine
