#pragma once
// A tween set up on a scene object by its template: what it animates, its end value, timing and
// id, whether it plays by itself, and a completion event. Its tween is made when the component
// wakes (or at its first use), on its own object, and kept for replays.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene_object.h"
#include "platform/tween.h"

namespace engine {

enum class TweenKind { Move, LocalMove, AnchorPos, Rotate, Scale, Color, Fade, PunchScale, PunchPosition, PunchRotation };

class TweenAnimation : public ComponentBase<TweenAnimation> {
 public:
  TweenAnimation() = default;
  // A copy has the settings and the completion listeners, not the running tween.
  TweenAnimation(const TweenAnimation& other);

  TweenKind kind = TweenKind::Move;
  Vector3 endValue;          // position, euler angles, scale or punch
  Color endColor = Color::white();
  float endAlpha = 1;
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::string id;
  bool autoPlay = true;
  bool autoKill = false;
  bool realTime = false;
  int vibrato = 10;
  float elasticity = 1;

  // The completion event; a listener whose owner has been destroyed is skipped.
  void AddOnComplete(std::function<void()> listener, const Object* owner = nullptr);

  // The tween, made when first asked for; none when the object has nothing the kind animates.
  Tween* tween();

  void Play();
  void Pause();
  void PlayForward();
  void PlayBackwards();
  void Restart();
  void Rewind();
  void SmoothRewind();
  void Complete();
  void Kill();

  // Over the tween components of a tree (inactive objects included) whose id matches; an id
  // none of them has logs one warning per id.
  static int PlayForwardById(SceneObject& root, const std::string& id);
  static int RestartById(SceneObject& root, const std::string& id);
  static int RewindById(SceneObject& root, const std::string& id);

  void Awake() override;
  void OnDestroy() override;

 private:
  Tween* Make();
  void Completed();

  struct Listener {
    std::function<void()> call;
    std::shared_ptr<ObjectLife> ownerLife;
  };
  std::vector<Listener> m_listeners;
  Ref<Tween> m_tween;
  bool m_made = false;
};

}  // namespace engine
