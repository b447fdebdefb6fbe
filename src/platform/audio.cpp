/*
 * Plays sounds by counting time. Starting a sound registers the source with one process-wide mixer
 * and logs it in both the source's own list and the mixer's; the mixer's frame step then advances
 * the watched sources. A paused listener skips that advance, which holds sounds where they are.
 * Resetting the engine clears the mixer's lists and listener settings.
 */
#include "platform/audio.h"

#include <algorithm>
#include <mutex>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

struct AudioMixer {
  bool paused = false;
  float volume = 1;
  bool installed = false;
  std::vector<Ref<AudioSource>> sources;
  std::vector<AudioPlay> plays;
  // Clips whose data was released, by their life (a destroyed clip drops out).
  std::vector<std::pair<std::weak_ptr<ObjectLife>, const AudioClip*>> unloaded;

  static AudioMixer& Get() {
    static AudioMixer* m = new AudioMixer;
    // The reset hook leaves this flag set, so the step and the hook are registered once per
    // process, at the first use of the mixer.
    if (!m->installed) {
      m->installed = true;
      Engine::AddSystem(FrameStep::Animation, "audio", [] { Get().Step(); });
      Engine::AddResetHook(ResetStep::Audio, [] {
        AudioMixer& mixer = Get();
        mixer.paused = false;
        mixer.volume = 1;
        mixer.sources.clear();
        mixer.plays.clear();
        mixer.unloaded.clear();
      });
    }
    return *m;
  }

  void Step() {
    float real = Time::unscaledDeltaTime();
    float scaled = Time::deltaTime();
    int64_t frame = Time::frameCount();
    // Runs before the pause test, so destroyed sources are dropped from the list even while the
    // listener is paused.
    sources.erase(std::remove_if(sources.begin(), sources.end(), [](const Ref<AudioSource>& s) { return !s; }),
                  sources.end());
    if (paused) return;
    // Sources watched meanwhile wait for the next step; by index, as they may grow the list.
    const size_t count = sources.size();
    for (size_t i = 0; i < count && i < sources.size(); ++i)
      if (AudioSource* source = sources[i].get()) source->Advance(real, scaled, frame);
  }

  void Watch(AudioSource* source) {
    // A source listed twice would be advanced twice a frame and finish its sounds early. It stays
    // listed after it stops, until it is destroyed or the engine resets.
    for (auto& s : sources)
      if (s.get() == source) return;
    sources.emplace_back(source);
  }

  void MarkLoaded(const AudioClip* clip) {
    unloaded.erase(std::remove_if(unloaded.begin(), unloaded.end(),
                                  [clip](const auto& e) { return e.first.expired() || e.second == clip; }),
                   unloaded.end());
  }
};

bool AudioListener::pause() { return AudioMixer::Get().paused; }
void AudioListener::SetPause(bool paused) { AudioMixer::Get().paused = paused; }
float AudioListener::volume() { return AudioMixer::Get().volume; }
void AudioListener::SetVolume(float volume) { AudioMixer::Get().volume = std::clamp(volume, 0.0f, 1.0f); }

void UnloadAudioData(AudioClip* clip) {
  if (!clip || !IsAudioDataLoaded(clip)) return;
  AudioMixer::Get().unloaded.emplace_back(clip->life(), clip);
}

bool IsAudioDataLoaded(const AudioClip* clip) {
  if (!clip) return false;
  // The life is checked along with the address, so a new clip created where a destroyed one lay is
  // not taken for released.
  for (const auto& [life, c] : AudioMixer::Get().unloaded)
    if (c == clip && !life.expired()) return false;
  return true;
}

AudioSource::AudioSource(const AudioSource& other)
    : ComponentBase<AudioSource>(other),
      m_clip(other.m_clip),
      m_loop(other.m_loop),
      m_volume(other.m_volume),
      m_scaledTime(other.m_scaledTime) {}

AudioClip* AudioSource::clip() const { return m_clip.get(); }

void AudioSource::SetClip(AudioClip* clip) {
  // A new clip ends the old one's playback, as on the engine's sources.
  if (clip != m_clip.get()) Stop();
  m_clip = clip;
}

void AudioSource::SetVolume(float volume) { m_volume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  AudioClip* clip = m_clip.get();
  // Without a clip this returns with no warning and logs no play.
  if (!clip) return;
  AudioMixer::Get().Watch(this);
  AudioMixer::Get().MarkLoaded(clip);
  m_playing = true;
  m_time = 0;
  m_startFrame = Time::frameCount();
  Record(clip, false, m_volume);
}

void AudioSource::Stop() {
  m_playing = false;
  m_time = 0;
  m_oneShots.clear();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  AudioMixer::Get().Watch(this);
  AudioMixer::Get().MarkLoaded(clip);
  // Keeps the length rather than the clip, so the one-shot runs its full time even if the clip is
  // destroyed meanwhile.
  m_oneShots.push_back({clip->length(), Time::frameCount()});
  // The scale has no upper limit: a source at 0.5 with a scale of 3 is logged at 1.5.
  Record(clip, true, m_volume * std::max(0.0f, volumeScale));
}

const std::vector<AudioPlay>& AudioSource::AllPlays() { return AudioMixer::Get().plays; }

void AudioSource::Record(AudioClip* clip, bool oneShot, float volume) {
  AudioPlay play;
  play.clip = clip->name();
  play.oneShot = oneShot;
  play.volume = volume;
  play.listenerVolume = AudioListener::volume();
  play.listenerPaused = AudioListener::pause();
  play.realTime = Time::realtimeSinceStartup();
  play.source = this;
  m_plays.push_back(play);
  AudioMixer::Get().plays.push_back(play);
}

void AudioSource::Advance(float realDelta, float scaledDelta, int64_t frame) {
  float delta = m_scaledTime ? scaledDelta : realDelta;
  // A sound started during this frame begins to count at the next.
  for (auto& voice : m_oneShots)
    if (voice.startFrame != frame) voice.remaining -= delta;
  // The start frame is not looked at here, so a one-shot of length 0 goes at the very next step.
  m_oneShots.erase(
      std::remove_if(m_oneShots.begin(), m_oneShots.end(), [](const Voice& v) { return v.remaining <= 0; }),
      m_oneShots.end());
  if (!m_playing || m_startFrame == frame) return;
  AudioClip* clip = m_clip.get();
  if (!clip) {
    m_playing = false;
    return;
  }
  m_time += delta;
  float length = clip->length();
  if (m_time < length) return;
  // Keeps the overshoot so that loops do not drift: at 1.9 s of a 2 s clip, a step of 0.3 gives
  // 2.2 and then 0.2. A long step may take off several lengths. A length of 0 would never end the
  // loop, so such a clip stops instead.
  if (m_loop && length > 0) {
    while (m_time >= length) m_time -= length;
  } else {
    m_playing = false;
    m_time = 0;
  }
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
