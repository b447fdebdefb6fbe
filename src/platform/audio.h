#pragma once
// Audio, headless: nothing is heard, everything is observable. A source plays one clip at a time
// (optionally looping) plus any number of overlapping one-shots; a sound lasts its clip's length
// and counts real time, as the engine's mixer does, unless the source is set to scaled time. The
// global listener pauses every source and scales every volume.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/scene_object.h"

namespace engine {


class AudioListener {
 public:
  static bool pause();
  static void SetPause(bool paused);
  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1
};

// Audio data of clips: a clip's data can be released and is loaded again when the clip next plays.
void UnloadAudioData(AudioClip* clip);
bool IsAudioDataLoaded(const AudioClip* clip);

class AudioSource;

// One sound started by a source.
struct AudioPlay {
  std::string clip;
  bool oneShot = false;
  float volume = 0;           // the source's volume times the one-shot's scale
  float listenerVolume = 0;   // the listener's volume at the start
  bool listenerPaused = false;
  double realTime = 0;        // real seconds since start-up
  const AudioSource* source = nullptr;
};

class AudioSource : public ComponentBase<AudioSource> {
 public:
  AudioSource() = default;
  // A copy has the settings, not the playback.
  AudioSource(const AudioSource& other);

  AudioClip* clip() const;
  void SetClip(AudioClip* clip);
  bool loop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  float volume() const { return m_volume; }
  void SetVolume(float volume);  // clamped to 0..1
  bool scaledTime() const { return m_scaledTime; }
  void SetScaledTime(bool scaled) { m_scaledTime = scaled; }

  // Starts the clip from its beginning; a source that is not active and enabled plays nothing.
  void Play();
  void Stop();
  // Plays the clip once over whatever else the source plays.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

  // The clip started by Play is sounding (a paused listener holds it, it still counts).
  bool isPlaying() const { return m_playing; }
  // Playback position of that clip in seconds.
  float time() const { return m_time; }
  int oneShotsPlaying() const { return static_cast<int>(m_oneShots.size()); }

  // Every sound this source started, in order.
  const std::vector<AudioPlay>& plays() const { return m_plays; }
  // Every sound any source started since the engine was reset, in order.
  static const std::vector<AudioPlay>& AllPlays();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct AudioMixer;
  void Advance(float realDelta, float scaledDelta, int64_t frame);
  void Record(AudioClip* clip, bool oneShot, float volume);

  struct Voice {
    float remaining = 0;
    int64_t startFrame = 0;
  };
  Ref<AudioClip> m_clip;
  bool m_loop = false;
  float m_volume = 1;
  bool m_scaledTime = false;
  bool m_playing = false;
  float m_time = 0;
  int64_t m_startFrame = 0;
  std::vector<Voice> m_oneShots;
  std::vector<AudioPlay> m_plays;
};

}  // namespace engine
