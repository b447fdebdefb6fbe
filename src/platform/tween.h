#pragma once
// Tweens: a value of a target eased from where it is when the tween starts to an end over a
// duration. Tweens advance in the animation step of the frame, whether their target is active or
// not; one whose target or completion owner is destroyed is killed without calling back.
// Game code keeps a tween as Ref<Tween>: a killed tween reads as none.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class Transform;
class SpriteRenderer;
class Graphic;
class CanvasGroup;
class Material;

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The eased fraction of t in [0, 1]: exactly 0 at 0 and 1 at 1; back and elastic overshoot between.
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class Sequence;

class Tween : public Object {
 public:
  // How a kind of tween reads its start value and writes an eased fraction of the way to its end;
  // the target's life tells whether it still exists.
  struct Property {
    std::shared_ptr<ObjectLife> targetLife;
    Object* target = nullptr;
    std::function<void()> capture;
    std::function<void(float eased)> apply;
  };

  Tween(Property property, float duration);

  // Settings, chained: Tweens::Scale(t, ...)->SetDelay(0.2f)->SetEase(Ease::InSine).
  Tween* SetDelay(float seconds);
  Tween* SetEase(Ease ease);
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
  Tween* SetId(const std::string& id);
  Tween* SetTarget(Object* target);
  // Kept after its completion (it can be rewound and played again) instead of killed.
  Tween* SetAutoKill(bool autoKill);
  // Counts real time: it runs at time scale 0.
  Tween* SetRealTime(bool realTime);
  // Called once at the completion; never when `owner` (when given) has been destroyed.
  Tween* OnComplete(std::function<void()> callback, const Object* owner = nullptr);

  // Control.
  Tween* Pause();
  Tween* Play();  // on in its current direction
  void PlayForward();
  void PlayBackwards();
  // Back to its start value, paused; with its delay the next play waits for the delay again.
  void Rewind(bool includeDelay = true);
  // Plays backwards from where it is to its start, the delay left out.
  void SmoothRewind();
  void Restart(bool includeDelay = true);
  // To its end at once, with its completion.
  void Complete();
  void Kill(bool complete = false);

  bool isPlaying() const { return m_playing && !m_killed; }
  bool isComplete() const { return m_complete; }
  bool isBackwards() const { return m_backwards; }
  bool isKilled() const { return m_killed; }
  const std::string& id() const { return m_id; }
  Object* target() const;
  float duration() const { return m_duration; }
  float delay() const { return m_delay; }
  int loops() const { return m_loops; }
  Ease ease() const { return m_ease; }
  bool autoKill() const { return m_autoKill; }
  bool realTime() const { return m_realTime; }
  // Seconds played past the delay, loops included.
  float elapsed() const { return m_elapsed; }
  int completedLoops() const;
  // Delay, then every loop; a tween that loops forever counts one loop.
  float fullDuration() const;

  virtual bool isSequence() const { return false; }

 protected:
  friend class Sequence;
  friend class TweenManager;
  // One frame of dt seconds (real or scaled, as the tween asks).
  virtual void Advance(float dt);
  // Writes the tween's value at `elapsed` seconds past its delay.
  virtual void ApplyAt(float elapsed);
  // Where `elapsed` falls in its loop, 0 to 1, a yoyo's odd loops reversed.
  float LoopFraction(float elapsed) const;
  virtual void CaptureStart();
  virtual void KillChildren() {}
  bool TargetGone() const;
  void Finish();  // completion: end value written, callback, auto-kill
  // Placed by a sequence at `time` seconds of its own (delay included); true when it crossed its
  // end going forward.
  bool GotoFromParent(float time);

  Property m_property;
  float m_duration = 0;
  float m_delay = 0;
  float m_delayElapsed = 0;
  float m_elapsed = 0;
  int m_loops = 1;
  LoopType m_loopType = LoopType::Restart;
  Ease m_ease = Ease::OutQuad;
  std::string m_id;
  bool m_autoKill = true;
  bool m_realTime = false;
  bool m_playing = true;
  bool m_backwards = false;
  bool m_started = false;
  bool m_complete = false;
  bool m_killed = false;
  Sequence* m_parent = nullptr;
  std::function<void()> m_onComplete;
  std::shared_ptr<ObjectLife> m_ownerLife;
  bool m_hasOwner = false;
};

// Tweens placed on one time line and played as one.
class Sequence : public Tween {
 public:
  Sequence();
  // At the end of the time line; Join at the start of the last one appended; Insert at a time.
  Sequence* Append(Tween* tween);
  Sequence* Join(Tween* tween);
  Sequence* Insert(float time, Tween* tween);
  Sequence* AppendInterval(float seconds);

  bool isSequence() const override { return true; }
  size_t childCount() const { return m_children.size(); }

 protected:
  void ApplyAt(float elapsed) override;
  void CaptureStart() override { m_started = true; }
  void KillChildren() override;

 private:
  struct Child {
    Ref<Tween> tween;
    float start = 0;
  };
  void Place(float time, Tween* tween);
  std::vector<Child> m_children;
  float m_lastStart = 0;
  float m_lastTime = -1;  // the time line's position at the last apply
};

// The tween library: its settings, the kinds of tween, and what is running.
class Tweens {
 public:
  // How many tweens and sequences are kept ready; past it one warning is logged and it grows.
  static void SetCapacity(int tweens, int sequences) {
    s_tweenCapacity = tweens < 0 ? 0 : tweens;
    s_sequenceCapacity = sequences < 0 ? 0 : sequences;
  }
  static int tweenCapacity() { return s_tweenCapacity; }
  static int sequenceCapacity() { return s_sequenceCapacity; }
  static void ResetSettings() { SetCapacity(kDefaultTweens, kDefaultSequences); }

  static constexpr int kDefaultTweens = 200;
  static constexpr int kDefaultSequences = 50;

  // Kinds of tween. Each starts from the target's value at its start (after its delay).
  static Tween* Move(Transform& transform, const Vector3& end, float duration);
  static Tween* LocalMove(Transform& transform, const Vector3& end, float duration);
  static Tween* AnchorPos(Transform& rect, const Vector2& end, float duration);
  static Tween* Rotate(Transform& transform, const Vector3& endEuler, float duration);
  static Tween* Scale(Transform& transform, const Vector3& end, float duration);
  static Tween* ColorOf(SpriteRenderer& sprite, const Color& end, float duration);
  static Tween* ColorOf(Graphic& graphic, const Color& end, float duration);
  static Tween* Fade(SpriteRenderer& sprite, float endAlpha, float duration);
  static Tween* Fade(Graphic& graphic, float endAlpha, float duration);
  static Tween* Fade(CanvasGroup& group, float endAlpha, float duration);
  static Tween* Float(Material& material, const std::string& property, float end, float duration);
  // Any float through a getter and a setter (no target unless SetTarget names one).
  static Tween* To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  // Swings `vibrato` times about the start by up to `punch`, fading out, and ends exactly at the
  // start; elasticity 0 never swings back past the start, 1 swings back as far.
  static Tween* PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                           float elasticity = 1);
  static Tween* PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                              float elasticity = 1);
  static Tween* PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                              float elasticity = 1);
  static Sequence* NewSequence();

  // Every tween not killed, in creation order, and those of an id.
  static std::vector<Tween*> Active();
  static std::vector<Tween*> WithId(const std::string& id);
  static size_t ActiveCount();

 private:
  static inline int s_tweenCapacity = kDefaultTweens;
  static inline int s_sequenceCapacity = kDefaultSequences;
};

}  // namespace engine
