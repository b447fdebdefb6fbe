#include "app/sfx_manager.h"

#include <algorithm>

#include "app/settings_keys.h"
#include "framework/game_storage.h"

namespace Pelleron {

using Core::GameStorage;

void SFXManager::Awake() {
  for (auto* output : {&m_MasterSFX, &m_Sub_Alpha, &m_Sub_Beta, &m_WeaponLoop})
    if (!*output) *output = gameObject()->AddComponent<engine::AudioSource>();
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
  return nullptr;
}

void SFXManager::PlayOneShot(engine::AudioClip* clip, Source source) {
  if (!GameStorage::GetBool(SettingsSaveKey::SoundState, true) || Volume() <= 0) return;
  if (engine::AudioSource* output = Output(source)) output->PlayOneShot(clip);
}

void SFXManager::Play(engine::AudioClip* clip, Source source) { PlayOneShot(clip, source); }

void SFXManager::PlaySFX(SFXFile file) {
  // Only a player that already exists: asking for an effect never creates one.
  if (!SoundPlayer::getInstance() && !engine::Engine::FindObjectOfType<SoundPlayer>()) return;
  if (SoundPlayer* player = SoundPlayer::Instance()) player->PlaySFX(Core::EnumName(file));
}

void SoundPlayer::SetSound(const std::string& name, engine::AudioClip* clip, SFXManager::Source source, Type type) {
  for (auto& entry : m_SFX)
    if (entry.name == name) {
      entry = {name, clip, source, type};
      return;
    }
  m_SFX.push_back({name, clip, source, type});
}

bool SoundPlayer::PlaySFX(const std::string& name) {
  for (const auto& entry : m_SFX) {
    if (entry.name != name) continue;
    SFXManager* sfx = SFXManager::Instance();
    if (!sfx) return false;
    if (entry.type == Type::OneShot)
      sfx->PlayOneShot(entry.clip.get(), entry.source);
    else
      sfx->Play(entry.clip.get(), entry.source);
    return true;
  }
  return false;
}

}  // namespace Pelleron
