/*
 * Plays one looping track through a single audio source and stores the choice for the next start.
 * CurrentMusic is the track chosen, MusicPlaying the one last handed to LoadTrack; PlayMusic
 * compares against the second to drop repeated requests. LoadTrack waits for the clip and only
 * then replaces the old one.
 */
#include "app/music_manager.h"

#include <algorithm>

#include "app/settings_keys.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "framework/utilities.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace Pelleron {

using Core::GameStorage;

MusicFile MusicManager::StoredMusic(MusicFile defaultValue) {
  std::string text = GameStorage::GetString(kMusicKey, "");
  if (text.empty()) return defaultValue;
  if (auto file = Core::EnumFromName<MusicFile>(text)) return *file;
  engine::Log::Warning("Stored music track '" + text + "' is not a track; playing none");
  // Overwrites the unreadable name, so the warning is not repeated at the next start.
  GameStorage::PutEnum(kMusicKey, MusicFile::none);
  return MusicFile::none;
}

// Creates the source on first use, so the callers need not rely on Awake having run.
engine::AudioSource* MusicManager::Output() {
  if (!m_AudioSourceMusic) m_AudioSourceMusic = gameObject()->AddComponent<engine::AudioSource>();
  return m_AudioSourceMusic.get();
}

void MusicManager::Awake() {
  Output()->SetVolume(std::clamp(GameStorage::GetFloat(kVolumeKey, kDefaultVolume), 0.0f, 1.0f));
}

bool MusicManager::IsPlaying() const { return m_AudioSourceMusic && m_AudioSourceMusic->isPlaying(); }

float MusicManager::Volume() const { return m_AudioSourceMusic ? m_AudioSourceMusic->volume() : 0.0f; }

void MusicManager::SetVolume(float volume) { Output()->SetVolume(std::clamp(volume, 0.0f, 1.0f)); }

void MusicManager::PlayMusic(MusicFile file, LoadingCompleted onLoadingCompleted) {
  if (file == MusicFile::none) {
    Output()->Stop();
    Core::SafeInvoke(onLoadingCompleted, nullptr);
    return;
  }
  if (file == MusicPlaying) return;
  CurrentMusic = file;
  GameStorage::PutEnum(kMusicKey, file);
  // With music switched off the choice is stored but MusicPlaying stays as it was, so asking for
  // the same track after switching it on can still start it.
  if (GameStorage::GetBool(SettingsSaveKey::MusicState, true)) StartRoutine(LoadTrack(file, std::move(onLoadingCompleted)));
}

void MusicManager::SetMusic(MusicFile file) {
  CurrentMusic = file;
  GameStorage::PutEnum(kMusicKey, file);
}

void MusicManager::StopMusic() {
  // Ends a LoadTrack that is still waiting for its clip; otherwise it would start its track after
  // the stop.
  StopAllRoutines();
  MusicPlaying = MusicFile::none;
  if (m_AudioSourceMusic) m_AudioSourceMusic->Stop();
}

engine::Routine MusicManager::LoadTrack(MusicFile file, LoadingCompleted onLoadingCompleted) {
  // Set before the wait, so a second request for the same track during loading is dropped.
  MusicPlaying = file;
  if (Output()->volume() <= 0) {
    Core::SafeInvoke(onLoadingCompleted, nullptr);
    co_return;
  }
  std::string name = Core::EnumName(file);
  engine::AudioClip* clip = nullptr;
  auto request = Core::BundleManager::LoadAssetAsync<engine::AudioClip>(kMusicBundle, name);
  if (request) {
    while (!request->isDone()) co_await engine::NextFrame{};
    clip = request->As<engine::AudioClip>();
  } else {
    // The clip stays null here, so the swap below still silences the previous track.
    engine::Log::Warning("Music track " + name + " cannot load: bundle \"music\" is not loaded");
  }
  engine::AudioSource* output = Output();
  output->Stop();
  // The old clip's data is released only after Stop, while the source no longer plays from it;
  // OnDestroy keeps the same order.
  if (engine::AudioClip* old = output->clip()) engine::UnloadAudioData(old);
  output->SetLoop(true);
  output->SetClip(clip);
  output->Play();
  OnMusicChanged.Invoke(file);
  co_await engine::EndOfFrame{};
  Core::SafeInvoke(onLoadingCompleted, Output()->clip());
}

void MusicManager::OnDestroy() {
  Core::Singleton<MusicManager>::OnDestroy();
  if (engine::AudioSource* output = m_AudioSourceMusic.get()) {
    output->Stop();
    if (engine::AudioClip* clip = output->clip()) engine::UnloadAudioData(clip);
  }
}

}  // namespace Pelleron
