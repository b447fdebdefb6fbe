/*
 * Builds one tween from a component's settings and passes playback calls on to it. Awake and the
 * playback methods reach it through tween(), which calls Make the first time; Kill and OnDestroy
 * read the stored handle instead. On completion the tween calls Completed, which runs the
 * listeners.
 */
#include "platform/tween_animation.h"

#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/warn_once.h"

namespace engine {

namespace {

// Counts the components matched, whether or not they still have a tween. The warning is keyed by
// the id alone, so the same id missing under a second root logs nothing more.
template <class F>
int ForEachWithId(SceneObject& root, const std::string& id, F&& f) {
  int count = 0;
  for (TweenAnimation* a : root.GetComponentsInChildren<TweenAnimation>(true))
    if (a->id == id) {
      f(a);
      ++count;
    }
  if (count == 0) WarnOnce("tween id:" + id, "No tween with id \"" + id + "\" under " + root.name());
  return count;
}

}  // namespace

// m_tween and m_made keep their defaults, so the copy builds a tween for its own object; a copied
// m_made would leave it without one for good.
TweenAnimation::TweenAnimation(const TweenAnimation& other)
    : ComponentBase<TweenAnimation>(other),
      kind(other.kind),
      endValue(other.endValue),
      endColor(other.endColor),
      endAlpha(other.endAlpha),
      duration(other.duration),
      delay(other.delay),
      ease(other.ease),
      loops(other.loops),
      loopType(other.loopType),
      id(other.id),
      autoPlay(other.autoPlay),
      autoKill(other.autoKill),
      realTime(other.realTime),
      vibrato(other.vibrato),
      elasticity(other.elasticity),
      m_listeners(other.m_listeners) {}

void TweenAnimation::AddOnComplete(std::function<void()> listener, const Object* owner) {
  if (!listener) return;
  m_listeners.push_back({std::move(listener), owner ? owner->life() : nullptr});
}

Tween* TweenAnimation::Make() {
  // Set before anything can fail: an object with nothing to animate is tried and warned about
  // once, not at every call.
  m_made = true;
  Transform& t = transform();
  Tween* made = nullptr;
  switch (kind) {
    case TweenKind::Move: made = Tweens::Move(t, endValue, duration); break;
    case TweenKind::LocalMove: made = Tweens::LocalMove(t, endValue, duration); break;
    case TweenKind::AnchorPos: made = Tweens::AnchorPos(t, endValue, duration); break;
    case TweenKind::Rotate: made = Tweens::Rotate(t, endValue, duration); break;
    case TweenKind::Scale: made = Tweens::Scale(t, endValue, duration); break;
    case TweenKind::PunchScale: made = Tweens::PunchScale(t, endValue, duration, vibrato, elasticity); break;
    case TweenKind::PunchPosition: made = Tweens::PunchPosition(t, endValue, duration, vibrato, elasticity); break;
    case TweenKind::PunchRotation: made = Tweens::PunchRotation(t, endValue, duration, vibrato, elasticity); break;
    // A Graphic goes before a sprite; a canvas group comes last and for Fade only, so Color on an
    // object with just a group makes no tween.
    case TweenKind::Color:
    case TweenKind::Fade: {
      bool fade = kind == TweenKind::Fade;
      if (auto* g = GetComponent<Graphic>())
        made = fade ? Tweens::Fade(*g, endAlpha, duration) : Tweens::ColorOf(*g, endColor, duration);
      else if (auto* s = GetComponent<SpriteRenderer>())
        made = fade ? Tweens::Fade(*s, endAlpha, duration) : Tweens::ColorOf(*s, endColor, duration);
      else if (auto* c = GetComponent<CanvasGroup>(); c && fade)
        made = Tweens::Fade(*c, endAlpha, duration);
      break;
    }
  }
  if (!made) {
    Log::Warning("Tween animation of " + name() + " has nothing to animate");
    return nullptr;
  }
  // Punches keep the ease Tweens gave them; the ease field has no effect there.
  if (kind != TweenKind::PunchScale && kind != TweenKind::PunchPosition && kind != TweenKind::PunchRotation)
    made->SetEase(ease);
  made->SetDelay(delay)->SetLoops(loops, loopType)->SetId(id)->SetAutoKill(autoKill)->SetRealTime(realTime);
  made->OnComplete([this] { Completed(); }, this);
  made->Pause();
  m_tween = made;
  return made;
}

// Tests m_made rather than the handle, so a killed tween is not built again: it reads as none and
// later calls do nothing.
Tween* TweenAnimation::tween() {
  if (!m_made && gameObject()) Make();
  return m_tween.get();
}

void TweenAnimation::Completed() {
  auto listeners = m_listeners;  // a listener may add another
  // A listener may destroy this component; the remaining ones are then dropped.
  Ref<TweenAnimation> self(this);
  for (auto& l : listeners) {
    if (!self) return;
    // Read just before the call, so an owner destroyed by an earlier listener is skipped too.
    if (l.ownerLife && !l.ownerLife->alive) continue;
    l.call();
  }
}

void TweenAnimation::Awake() {
  Tween* t = tween();
  if (t && autoPlay) t->Play();
}

// Reads the handle directly, as tween() could build a tween only to kill it.
void TweenAnimation::OnDestroy() {
  if (Tween* t = m_tween.get()) t->Kill();
}

void TweenAnimation::Play() {
  if (Tween* t = tween()) t->Play();
}
void TweenAnimation::Pause() {
  if (Tween* t = tween()) t->Pause();
}
void TweenAnimation::PlayForward() {
  if (Tween* t = tween()) t->PlayForward();
}
void TweenAnimation::PlayBackwards() {
  if (Tween* t = tween()) t->PlayBackwards();
}
void TweenAnimation::Restart() {
  if (Tween* t = tween()) t->Restart();
}
void TweenAnimation::Rewind() {
  if (Tween* t = tween()) t->Rewind();
}
void TweenAnimation::SmoothRewind() {
  if (Tween* t = tween()) t->SmoothRewind();
}
void TweenAnimation::Complete() {
  if (Tween* t = tween()) t->Complete();
}
// Before the first use this does nothing and leaves m_made false, so a later Play still builds the
// tween.
void TweenAnimation::Kill() {
  if (Tween* t = m_tween.get()) t->Kill();
}

int TweenAnimation::PlayForwardById(SceneObject& root, const std::string& id) {
  return ForEachWithId(root, id, [](TweenAnimation* a) { a->PlayForward(); });
}
int TweenAnimation::RestartById(SceneObject& root, const std::string& id) {
  return ForEachWithId(root, id, [](TweenAnimation* a) { a->Restart(); });
}
int TweenAnimation::RewindById(SceneObject& root, const std::string& id) {
  return ForEachWithId(root, id, [](TweenAnimation* a) { a->Rewind(); });
}

}  // namespace engine
