#pragma once
// The pooled effects: the base `VFX`, which returns its instance to the effects manager's pool of
// its location once per activation, and `SFX`, a pooled sound that stays out of its pool for its
// clip's length in scaled time.
#include <cstdint>
#include <string>

#include "app/sfx_manager.h"
#include "platform/assets.h"
#include "platform/scene_object.h"

namespace Pelleron {

enum class SpaceLocation { UI = 0, World = 1, SFX = 2 };

class VFX : public engine::ComponentBase<VFX> {
 public:
  // The pool it returns to.
  SpaceLocation m_Location = SpaceLocation::World;
  // A persistent effect is not freed by the end of its animation, only by its owner.
  bool m_IsPersistent = false;

  virtual void Activate();
  // The effect's end (set up on the template): frees it unless it is persistent.
  virtual void OnComplete();
  // Inactive, and back into its pool unless it went back since its last activation.
  virtual void FreeObject();
  void Return() { FreeObject(); }

  const std::string& TemplateName() const { return m_TemplateName; }
  // Also keys the effect's pool: the CRC-32 of the name.
  void SetTemplateName(const std::string& name);
  uint32_t crc() const { return m_Crc; }
  bool returned() const { return m_returned; }

 protected:
  std::string m_TemplateName;
  bool m_returned = false;
  uint32_t m_Crc = 0;
};

class SFX : public engine::ComponentBase<SFX, VFX> {
 public:
  enum class Type { OneShot = 0, Paced = 1 };

  engine::Ref<engine::AudioClip> m_Clip;
  Type m_SFXType = Type::OneShot;
  SFXManager::Source m_Source = SFXManager::Source::Master;

  void Awake() override;
  void Update() override;
  // Restarts the timer and plays the clip on its output.
  void Activate() override;
  // Only while active.
  void FreeObject() override;

  float duration() const { return m_Duration; }
  bool active() const { return m_Active; }

 private:
  float m_Duration = 0;
  float m_Timer = 0;
  bool m_Active = false;
};

}  // namespace Pelleron
