#pragma once
// One level's scrolling background: layers that slide downwards at their own share of the scroll
// speed and jump back every wrap length. Positions follow the scaled time since the game started,
// so a pause or a speed change moves the layers at once to where the current time puts them.
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace Pelleron {

class LevelBackground : public engine::ComponentBase<LevelBackground> {
 public:
  struct ParallaxGroup {
    engine::Ref<engine::SceneObject> Parent;
    float SpeedFactor = 1;
  };

  // Sorting order of its sprites.
  int CurrentLayer = -10;

  // Set by the level's template.
  engine::Ref<engine::Sprite> m_Sprite;
  std::vector<ParallaxGroup> m_Groups;

  // Base and target speed, wrap length, start position and sorting order of every sprite below.
  void Setup(float speed, float height, const engine::Vector3& start, int layer);
  // Eases from the current base speed to `speed` over `duration` seconds.
  void SetSpeed(float speed, float duration);
  // Advances the speed change by `delta` and places the layers; the world manager calls it.
  void OnUpdate(float delta);

  engine::Sprite* Sprite() const { return m_Sprite.get(); }
  float baseSpeed() const { return m_baseSpeed; }
  bool speedChanging() const { return m_speedChanged; }

 private:
  float m_baseSpeed = 0;
  float m_newSpeed = 0;
  float m_height = 0;
  engine::Vector3 m_startingPosition;
  bool m_speedChanged = false;
  float m_speedElapsed = 0;
  float m_speedDuration = 1;
};

}  // namespace Pelleron
