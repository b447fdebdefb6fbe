#pragma once
// The meteor warning: a flashing line that follows its target's x, then drops a meteor from above
// the screen at its last x. The meteor kills what it touches and returns to its pool below the
// world.
#include <array>

#include "data/gameplay_data_model.h"
#include "ingame/obsticle.h"
#include "platform/physics2d.h"

namespace Pelleron {

class FallingComit : public engine::ComponentBase<FallingComit, FallingObsticle> {
 public:
  struct Settings {
    float TTL;
    float MinPower;
    float MaxPower;
  };
  // By MeteorDifficulty value.
  static constexpr std::array<Settings, 5> s_settings{{
      {5, 15, 20},
      {4, 50, 100},
      {3, 100, 250},
      {2, 250, 350},
      {1, 350, 500},
  }};
  static constexpr int kSoundedAlerts = 3;
  static constexpr float kStillBeforeDrop = 1;  // seconds before the drop that it stops following

  static const Settings& SettingsFor(MeteorDifficulty difficulty);

  // Shows the line as its state says.
  void Awake() override;
  // A fresh warning of that difficulty at (xAxis, current y and z) following the target.
  void Setup(float xAxis, MeteorDifficulty difficulty, engine::SceneObject* target);
  using FallingObsticle::Spawn;
  void Spawn(const engine::Vector3& position, engine::SceneObject* target) override;
  void OnUpdate(float delta) override;
  // Toggles the line; its first three showings sound an alert.
  void Flick();
  // Drops the meteor and goes back to its pool.
  void Despawn();
  void ResetFlicker();

  float TTL() const { return m_TTL; }
  float Power() const { return m_Power; }
  bool LineShown() const { return m_State; }
  bool Running() const { return m_UseFlicker; }
  bool Following() const { return m_movable; }
  MeteorDifficulty difficulty() const { return m_difficulty; }

  // Set by the template.
  engine::Ref<engine::SceneObject> m_MeteorTemplate;
  engine::Ref<engine::SceneObject> m_WarningLine;
  float m_FlickerInterval = 0.35f;

 private:
  void ShowLine(bool shown);

  int m_FlickerSFX = 0;
  float m_FlickerTotal = 0;
  float m_FlickerTimer = 0;
  float m_TTL = 5;
  float m_Power = 15;
  bool m_State = false;
  bool m_UseFlicker = false;
  MeteorDifficulty m_difficulty = MeteorDifficulty::VeryEasy;
};

class Meteor : public engine::ComponentBase<Meteor, FallingObsticle>, public ISpriteHelper {
 public:
  static constexpr float kBelowWorldMargin = 1.5f;

  // Alive at the position, its body at rest.
  void Spawn(const engine::Vector3& position) override;
  // Back to its pool once it has fallen below the world by its height and the margin.
  void OnUpdate(float delta) override;
  engine::Vector2 GetWorldSize() const override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  // Set by the template.
  engine::Ref<engine::BoxCollider2D> m_Collider;
};

}  // namespace Pelleron
