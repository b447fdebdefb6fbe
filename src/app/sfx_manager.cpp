/*
 * Plays clips on a chosen output and passes named effects on to an installed player. The master
 * output also acts as the gate for the others: without it, or with its volume at 0, PlayOneShot is
 * silent on the sub outputs too.
 */
#include "app/sfx_manager.h"

#include <algorithm>

#include "app/settings_keys.h"
#include "framework/game_storage.h"

namespace Pelleron {

using Core::GameStorage;

void SFXManager::Awake() {
  for (auto* output : {&m_MasterSFX, &m_Sub_Alpha, &m_Sub_Beta, &m_WeaponLoop})
    if (!*output) *output = gameObject()->AddComponent<engine::AudioSource>();
  // With nothing stored this gives 0.7; a stored 1.4 becomes 1.0.
  m_MasterSFX->SetVolume(std::clamp(GameStorage::GetFloat(kVolumeKey, kDefaultVolume), 0.0f, 1.0f));
}

float SFXManager::Volume() const { return m_MasterSFX ? m_MasterSFX->volume() : 0.0f; }

void SFXManager::SetVolume(float volume) {
  if (m_MasterSFX) m_MasterSFX->SetVolume(std::clamp(volume, 0.0f, 1.0f));
}

engine::AudioSource* SFXManager::Output(Source source) const {
  switch (source) {
    case Source::Master: return m_MasterSFX.get();
    case Source::Sub_Alpha: return m_Sub_Alpha.get();
    case Source::Sub_Beta: return m_Sub_Beta.get();
  }
  // Reached only by a value outside the enum; PlayOneShot then plays nothing.
  return nullptr;
}

void SFXManager::PlayOneShot(engine::AudioClip* clip, Source source) {
  if (!GameStorage::GetBool(SettingsSaveKey::SoundState, true) || Volume() <= 0) return;
  if (engine::AudioSource* output = Output(source)) output->PlayOneShot(clip);
}

void SFXManager::Play(engine::AudioClip* clip, Source source) { PlayOneShot(clip, source); }

void SFXManager::PlaySFX(SFXFile file) {
  if (s_effectPlayer) s_effectPlayer(file);
}

// Replaces the former player; an empty function makes PlaySFX do nothing again.
void SFXManager::SetEffectPlayer(EffectPlayer player) { s_effectPlayer = std::move(player); }

}  // namespace Pelleron
