#include "ingame/level_background.h"

#include <cmath>

#include "platform/image.h"
#include "platform/time.h"

namespace Pelleron {

void LevelBackground::Setup(float speed, float height, const engine::Vector3& start, int layer) {
  m_baseSpeed = speed;
  m_newSpeed = speed;
  m_height = height;
  m_startingPosition = start;
  CurrentLayer = layer;
  for (engine::SpriteRenderer* sprite : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    sprite->sortingOrder = layer;
}

void LevelBackground::SetSpeed(float speed, float duration) {
  m_newSpeed = speed;
  m_speedElapsed = 0;
  m_speedDuration = duration;
  m_speedChanged = true;
}

void LevelBackground::OnUpdate(float delta) {
  float speed = m_baseSpeed;
  if (m_speedChanged) {
    if (m_speedElapsed > m_speedDuration) {
      // The frame that ends the change already runs at the new speed (the old one would throw
      // the layers back for a frame).
      m_speedChanged = false;
      m_baseSpeed = m_newSpeed;
      speed = m_baseSpeed;
    } else {
      // A change of no duration is at its target at once.
      float t = m_speedDuration > 0 ? engine::Clamp01(m_speedElapsed / m_speedDuration) : 1.0f;
      speed = m_baseSpeed + (m_newSpeed - m_baseSpeed) * t;
      m_speedElapsed += delta;
    }
  }
  const double time = engine::Time::time();
  for (const ParallaxGroup& group : m_Groups) {
    engine::SceneObject* layer = group.Parent.get();
    if (!layer) continue;
    float wrapped = 0;
    // No wrap length: the layers stay at their start.
    if (m_height > 0) {
      const double offset = static_cast<double>(group.SpeedFactor) * speed * time;
      wrapped = engine::Clamp(static_cast<float>(offset - m_height * std::floor(offset / m_height)), 0.0f, m_height);
    }
    layer->transform().SetPosition(m_startingPosition + engine::Vector3(0, -wrapped, 0));
  }
}

}  // namespace Pelleron
