#pragma once
// Animated GIF pictures. The file is read for its structure only (size, frames, each frame's
// delay and place); pixels are never decoded headless. A GifImage component loads "<name>.gif"
// from a live bundle and plays its frames in a loop on real time.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace engine {

struct GifFrame {
  // Seconds the frame stays; a delay of 0 in the file shows for kZeroDelay.
  float delay = 0;
  int left = 0, top = 0, width = 0, height = 0;
};

struct GifInfo {
  int width = 0;
  int height = 0;
  std::vector<GifFrame> frames;
  float duration() const;

  // A zero delay would make a loop spin without end; such frames show for a tenth of a second.
  static constexpr float kZeroDelay = 0.1f;
};

// Reads a GIF file's structure; false with `error` set for anything that is not a whole GIF
// (wrong signature, truncated block, unknown block, no frame, no trailer).
bool ReadGif(const std::string& bytes, GifInfo* info, std::string* error);

enum class GifLoadState { None, Loading, Loaded, Failed };

class GifImage : public ComponentBase<GifImage> {
 public:
  // Loads `fileName` (e.g. "badge.gif") from the first live bundle holding it. Every load
  // completes at once: loaded (and playing when `autoPlay` is set), or failed with one error
  // line for a missing, damaged or truncated file, so a routine waiting on it always goes on.
  void LoadFromBundles(const std::string& fileName);
  GifLoadState state() const { return m_state; }
  // Loaded or failed: waiting routines can go on.
  bool isDone() const { return m_state == GifLoadState::Loaded || m_state == GifLoadState::Failed; }
  bool isLoaded() const { return m_state == GifLoadState::Loaded; }
  const std::string& fileName() const { return m_fileName; }
  const GifInfo& info() const { return m_info; }

  bool autoPlay = true;
  void Play();
  void Stop();  // back to the first frame
  void Pause();
  bool isPlaying() const { return m_playing; }
  int currentFrame() const { return m_frame; }

  void Update() override;

 private:
  GifLoadState m_state = GifLoadState::None;
  std::string m_fileName;
  GifInfo m_info;
  bool m_playing = false;
  int m_frame = 0;
  double m_frameStart = 0;
};

}  // namespace engine
