/*
 * Plays a particle system and ties the effect's life to it. Awake records the parts and the
 * light's full brightness, LateUpdate follows and fades while particles play, and the stop
 * callback hands the effect back for reuse.
 */
#include "ingame/particle_vfx.h"

#include <algorithm>

#include "platform/time.h"

namespace Pelleron {

void ParticleVFX::Awake() {
  m_ps = GetComponent<engine::ParticleSystem>();
  if (engine::Light* light = GetComponent<engine::Light>()) {
    m_light = light;
    m_lightIntensity = light->intensity;
  }
}

void ParticleVFX::OnEnable() {
  if (m_light) m_light->intensity = m_lightIntensity;
}

void ParticleVFX::Start() {
  if (m_ps) m_ps->Play(true);
}

void ParticleVFX::Stop() {
  if (m_ps) m_ps->Stop(true);
}

void ParticleVFX::SetTarget(engine::SceneObject* target) {
  m_target = target;
  if (target) transform().SetPosition(target->transform().position());
}

void ParticleVFX::LateUpdate() {
  if (!m_ps || !m_ps->isPlaying()) return;
  if (engine::SceneObject* target = m_target.get()) transform().SetPosition(target->transform().position());
  if (m_usingLights && m_light) {
    // Faded out, the light stays dark rather than going below zero.
    float fade = m_lightLifeTime > 0 ? engine::Time::deltaTime() / m_lightLifeTime : 1.0f;
    // Each frame takes a share of the full intensity, so the fade is linear: 2 over 0.2 s loses
    // 0.2 per 0.02 s frame.
    m_light->intensity = std::max(0.0f, m_light->intensity - m_lightIntensity * fade);
  }
}

void ParticleVFX::OnParticleSystemStopped() {
  // Cleared before the effect is freed, so its next use doesn't follow the old target.
  m_target.reset();
  FreeObject();
}

void ColoredParticleVFX::SetSpecialVisuals(const VisualData* data) {
  if (data && m_PrimaryParticle) m_PrimaryParticle->main.startColor = data->color;
}

}  // namespace Pelleron
