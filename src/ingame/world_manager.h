#pragma once
// Shows the run's level background and changes it behind the clouds after each boss. Consecutive
// levels draw on the sorting orders -10 and -9 in turn, so the new one can cover the old.
#include <map>
#include <string>
#include <vector>

#include "ingame/game_director.h"
#include "ingame/level_background.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/tween_animation.h"

namespace Pelleron {

class WorldManager : public engine::ComponentBase<WorldManager> {
 public:
  static inline engine::Ref<WorldManager> Instance;

  // A level is shown.
  bool IsReady = false;
  // The shown level: a template of bundle "shared".
  std::string CurrentLevel;

  // Set by the scene: the parent of the level backgrounds.
  engine::Ref<engine::SceneObject> m_Container;
  // Set by the scene: the clouds that cover a level change.
  std::vector<engine::Ref<engine::TweenAnimation>> m_CloudAnimations;

  // Shows the level (made from its template on first use), on the other sorting order than the
  // level shown before; a level no bundle holds logs an error and leaves the shown one.
  void Setup(const std::string& level, float height, float baseSpeed, float scaleX, float scaleY);
  // Clouds in after 4 s, the new level at 5.5 s, clouds out; in real time.
  void Transition(const std::string& level, float height, float baseSpeed, float scaleX, float scaleY, float duration);
  // The shown background eases to the speed.
  void SetSpeed(float speed, float duration);
  // Every cloud animation rewound smoothly, then played forwards (in) or backwards (out).
  void AnimateIn();
  void AnimateOut();
  // Takes the container's position as every background's start.
  void Allocate();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  LevelBackground* Shown() const;
  LevelBackground* Background(const std::string& level) const;
  bool paused() const { return m_Paused; }
  engine::Vector3 startPosition() const { return m_startPosition; }

 private:
  engine::Routine TransitionRoutine(std::string level, float height, float baseSpeed, float scaleX, float scaleY,
                                    float duration);

  engine::Vector3 m_startPosition;
  bool m_Paused = false;
  std::map<std::string, engine::Ref<LevelBackground>> m_Levels;
  int m_previousLayer = -10;
  HubListener m_onPaused;
  HubListener m_onResumed;
};

}  // namespace Pelleron
