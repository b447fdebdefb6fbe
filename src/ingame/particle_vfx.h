#pragma once
// Particle effects: freed when their particles have stopped, optionally following a target and
// fading a light out over their first moments.
#include "data/visual_data_model.h"
#include "ingame/vfx.h"
#include "platform/renderer.h"

namespace Pelleron {

class ParticleVFX : public engine::ComponentBase<ParticleVFX, VFX> {
 public:
  // Set by the template: how long the light takes to fade out, and whether it fades.
  float m_lightLifeTime = 0.2f;
  bool m_usingLights = false;

  // Takes the particle system and the light (with its intensity) of its object.
  void Awake() override;
  // A reused effect lights up again.
  void OnEnable() override;
  // Plays the particle system with its children; also when the effect first starts.
  void Start() override;
  void Stop();
  // Follows the target from now on, placed at its position at once.
  void SetTarget(engine::SceneObject* target);
  // While the particles play: at the target, and the light fading in scaled time.
  void LateUpdate() override;
  // The particles are gone: back to the pool.
  void OnParticleSystemStopped() override;
  virtual void SetSpecialVisuals(const VisualData* /*data*/) {}

  engine::ParticleSystem* particles() const { return m_ps.get(); }
  engine::Light* light() const { return m_light.get(); }

 protected:
  engine::Ref<engine::Light> m_light;
  float m_lightIntensity = 0;
  engine::Ref<engine::SceneObject> m_target;
  engine::Ref<engine::ParticleSystem> m_ps;
};

class ColoredParticleVFX : public engine::ComponentBase<ColoredParticleVFX, ParticleVFX> {
 public:
  engine::Ref<engine::ParticleSystem> m_PrimaryParticle;
  // The primary particles start in the visual's colour.
  void SetSpecialVisuals(const VisualData* data) override;
};

}  // namespace Pelleron
