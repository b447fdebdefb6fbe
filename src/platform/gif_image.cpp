/*
 * Walks a GIF block by block to collect its size and each frame's place and delay, then steps a
 * component through those frames by the real-time clock. ReadGif drives a bounds-checked Reader
 * and hands out a GifInfo only once the trailer is reached with at least one frame found.
 * LoadFromBundles resets playback, fetches the bytes and calls Play when autoPlay is set. Update
 * then moves m_frame and m_frameStart together, and does nothing while paused or without frames.
 */
#include "platform/gif_image.h"

#include <cstdint>

#include "platform/asset_bundle.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {
namespace {

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;

// A cursor over the file that refuses to read past its end.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
  size_t offset() const { return m_pos; }
  bool Byte(uint8_t* out) {
    if (m_pos >= m_bytes.size()) return false;
    *out = static_cast<uint8_t>(m_bytes[m_pos++]);
    return true;
  }
  bool U16(int* out) {
    uint8_t lo = 0, hi = 0;
    if (!Byte(&lo) || !Byte(&hi)) return false;
    *out = lo | (hi << 8);
    return true;
  }
  bool Skip(size_t count) {
    // m_pos never passes the size, so this subtraction cannot wrap, while m_pos + count could for
    // a huge count.
    if (m_bytes.size() - m_pos < count) return false;
    m_pos += count;
    return true;
  }
  // Data sub-blocks up to the empty one; the first block's bytes are kept when asked.
  bool SubBlocks(std::string* first = nullptr) {
    bool isFirst = true;
    for (;;) {
      uint8_t size = 0;
      if (!Byte(&size)) return false;
      if (size == 0) return true;
      // substr clips at the end of the bytes, so a cut-off block is copied short here and then
      // rejected by Skip.
      if (isFirst && first) *first = m_bytes.substr(m_pos, size);
      isFirst = false;
      if (!Skip(size)) return false;
    }
  }

 private:
  const std::string& m_bytes;
  size_t m_pos = 0;
};

// The top bit says a table follows, and the low three bits give its length: 0xF7 means 2 << 7 =
// 256 entries of three bytes, 768 in all.
size_t ColorTableBytes(uint8_t packed) { return (packed & 0x80) ? 3u * (2u << (packed & 0x07)) : 0u; }

}  // namespace

float GifInfo::duration() const {
  float total = 0;
  for (const GifFrame& f : frames) total += f.delay;
  return total;
}

bool ReadGif(const std::string& bytes, GifInfo* info, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.size() < 6 || (bytes.compare(0, 6, "GIF87a") != 0 && bytes.compare(0, 6, "GIF89a") != 0))
    return fail("not a GIF file (no GIF87a or GIF89a signature)");
  Reader r(bytes);
  r.Skip(6);
  GifInfo out;
  uint8_t packed = 0;
  if (!r.U16(&out.width) || !r.U16(&out.height) || !r.Byte(&packed) || !r.Skip(2) || !r.Skip(ColorTableBytes(packed)))
    return fail("truncated in the header");
  // A delay waits here for the next image block, which uses it up, so a frame without its own
  // control block falls back to kZeroDelay.
  float pendingDelay = 0;
  for (;;) {
    const size_t at = r.offset();
    uint8_t block = 0;
    if (!r.Byte(&block)) return fail("truncated: no trailer after " + std::to_string(out.frames.size()) + " frames");
    if (block == kTrailer) break;
    if (block == kExtension) {
      uint8_t label = 0;
      std::string data;
      if (!r.Byte(&label) || !r.SubBlocks(&data)) return fail("truncated in the extension at byte " + std::to_string(at));
      if (label == kGraphicControl) {
        if (data.size() != 4) return fail("damaged graphic control block at byte " + std::to_string(at));
        // Low byte first, in hundredths: bytes 0x19 and 0x00 give 25, or 0.25 seconds. The casts
        // keep bytes above 0x7F from turning negative where char is signed.
        int centiseconds = static_cast<uint8_t>(data[1]) | (static_cast<uint8_t>(data[2]) << 8);
        pendingDelay = centiseconds / 100.0f;
      }
      continue;
    }
    if (block == kImage) {
      GifFrame f;
      uint8_t imagePacked = 0, codeSize = 0;
      if (!r.U16(&f.left) || !r.U16(&f.top) || !r.U16(&f.width) || !r.U16(&f.height) || !r.Byte(&imagePacked) ||
          !r.Skip(ColorTableBytes(imagePacked)) || !r.Byte(&codeSize) || !r.SubBlocks())
        return fail("truncated in frame " + std::to_string(out.frames.size() + 1) + " at byte " + std::to_string(at));
      // The picture's code size is 2 to 8 bits; anything else is a damaged frame.
      if (codeSize < 2 || codeSize > 8)
        return fail("damaged frame " + std::to_string(out.frames.size() + 1) + " at byte " + std::to_string(at));
      f.delay = pendingDelay > 0 ? pendingDelay : GifInfo::kZeroDelay;
      pendingDelay = 0;
      out.frames.push_back(f);
      continue;
    }
    return fail("damaged: unknown block at byte " + std::to_string(at));
  }
  if (out.frames.empty()) return fail("no frames");
  *info = std::move(out);
  return true;
}

// --- GifImage ------------------------------------------------------------------------------

void GifImage::LoadFromBundles(const std::string& fileName) {
  m_fileName = fileName;
  m_info = GifInfo();
  m_playing = false;
  m_frame = 0;
  const TextAsset* file = nullptr;
  for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles())
    if ((file = bundle->LoadAsset<TextAsset>(fileName))) break;
  if (!file) {
    m_state = GifLoadState::Failed;
    Log::Error("GIF " + fileName + ": not in any loaded bundle");
    return;
  }
  std::string error;
  if (!ReadGif(file->bytes(), &m_info, &error)) {
    m_info = GifInfo();
    m_state = GifLoadState::Failed;
    Log::Error("GIF " + fileName + ": " + error);
    return;
  }
  m_state = GifLoadState::Loaded;
  if (autoPlay) Play();
}

void GifImage::Play() {
  // A call while playing must not restart the frame's clock. After a pause the current frame gets
  // its full delay again.
  if (!isLoaded() || m_playing) return;
  m_playing = true;
  m_frameStart = Time::realtimeSinceStartup();
}

void GifImage::Pause() { m_playing = false; }

void GifImage::Stop() {
  m_playing = false;
  m_frame = 0;
}

void GifImage::Update() {
  if (!m_playing || m_info.frames.empty()) return;
  const double now = Time::realtimeSinceStartup();
  // A long frame of the game may pass several of the picture's frames.
  while (now - m_frameStart >= m_info.frames[static_cast<size_t>(m_frame)].delay - 1e-6) {
    // Adding the delay instead of jumping to now keeps the leftover time: 0.25 seconds into frames
    // of 0.1, two are passed and 0.05 remains. ReadGif gives no frame a zero delay, so the loop
    // ends.
    m_frameStart += m_info.frames[static_cast<size_t>(m_frame)].delay;
    m_frame = (m_frame + 1) % static_cast<int>(m_info.frames.size());
  }
}

}  // namespace engine
