/*
 * Takes an effect from Activate to FreeObject, which hides the object and hands it to the manager
 * under its name's CRC and its location. SFX needs no outside signal to end: Update adds up frame
 * time and frees it once the clip's length is reached.
 */
#include "ingame/vfx.h"

#include "framework/crc32.h"
#include "ingame/vfx_manager.h"
#include "platform/time.h"

namespace Pelleron {

void VFX::Activate() {
  gameObject()->SetActive(true);
  m_returned = false;
}

void VFX::OnComplete() {
  if (!m_IsPersistent) FreeObject();
}

void VFX::FreeObject() {
  gameObject()->SetActive(false);
  // A second free in the same activation would hand the pool one instance twice.
  if (m_returned) return;
  m_returned = true;
  // Freeing never makes a manager: an effect outlived by its manager just stays inactive.
  if (VFXManager* manager = VFXManager::getInstance()) manager->ReturnFromPool(m_Crc, m_Location, gameObject());
}

void VFX::SetTemplateName(const std::string& name) {
  m_TemplateName = name;
  m_Crc = Core::Crc32::Crc(name);
}

// Without a clip the duration is 0, so the first Update after activation frees the effect.
void SFX::Awake() { m_Duration = m_Clip ? m_Clip->length() : 0.0f; }

void SFX::Activate() {
  gameObject()->SetActive(true);
  m_returned = false;
  m_Timer = 0;
  if (m_Clip) {
    if (SFXManager* sfx = SFXManager::Instance()) {
      if (m_SFXType == Type::OneShot)
        sfx->PlayOneShot(m_Clip.get(), m_Source);
      else
        sfx->Play(m_Clip.get(), m_Source);
    }
  }
  m_Active = true;
}

void SFX::Update() {
  if (!m_Active) return;
  m_Timer += engine::Time::deltaTime();
  if (m_Timer >= m_Duration) FreeObject();
}

void SFX::FreeObject() {
  if (!m_Active) return;
  VFX::FreeObject();
  // Stops Update from counting until the next Activate.
  m_Active = false;
}

}  // namespace Pelleron
