#pragma once
// Plays one looping music track at a time, streamed from bundle "music", with the stored volume
// ("game.volume") and the stored track ("game.music"); plays only while the flag "MusicState" is
// set.
#include <functional>

#include "data/game_enums.h"
#include "framework/singleton.h"
#include "platform/audio.h"
#include "platform/control_event.h"

namespace engine {
class AudioClip;
}

namespace Pelleron {

class MusicManager : public Core::Singleton<MusicManager> {
 public:
  static constexpr const char* kMusicBundle = "music";
  static constexpr const char* kVolumeKey = "game.volume";
  static constexpr const char* kMusicKey = "game.music";
  static constexpr float kDefaultVolume = 0.7f;

  using LoadingCompleted = std::function<void(engine::AudioClip*)>;

  // The track stored under "game.music"; a stored text that names no track gives `none`, with a
  // warning, and is overwritten so the next start reads cleanly.
  static MusicFile StoredMusic(MusicFile defaultValue = MusicFile::none);

  bool IsPlaying() const;
  float Volume() const;
  // Clamped to 0..1 and applied to the output; storing "game.volume" is the caller's task.
  void SetVolume(float volume);

  void PlayMusic(MusicFile file, LoadingCompleted onLoadingCompleted = nullptr);
  // Stores the track without playing it.
  void SetMusic(MusicFile file);
  // Silences the track now, also one still loading; the chosen track stays, so PlayMusic of it
  // starts it again.
  void StopMusic();

  void Awake() override;
  void OnDestroy() override;

  // The one music output (set on the scene object; made on the manager's own object otherwise).
  engine::Ref<engine::AudioSource> m_AudioSourceMusic;
  MusicFile CurrentMusic = MusicFile::none;
  MusicFile MusicPlaying = MusicFile::none;
  // Told each track that starts; one listener per music entry, removed when the entry goes.
  engine::ControlEvent<MusicFile> OnMusicChanged{"MusicManager.OnMusicChanged"};

 private:
  engine::Routine LoadTrack(MusicFile file, LoadingCompleted onLoadingCompleted);
  engine::AudioSource* Output();
};

}  // namespace Pelleron
