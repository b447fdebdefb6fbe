/*
 * Computes table-driven CRC-32 values of texts, byte blocks and files. UTF-8 text is first turned
 * into UTF-16 units and hashed one step per unit, while files are read in blocks whose values are
 * chained through Bytes. All of them share one table, built on first use.
 */
#include "framework/crc32.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Pelleron::Core {
namespace {
// Entry i is the result of eight single-bit steps on i. For 128, seven shifts bring it down to 1,
// and the eighth step gives 0xEDB88320.
const std::array<uint32_t, 256>& Table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  size_t i = 0;
  // Whether the `count` bytes after the lead byte are all there and all continuation bytes; when
  // not, the lead byte alone becomes U+FFFD and the next byte is read afresh.
  auto continued = [&](size_t count) {
    if (i + count >= s.size()) return false;
    for (size_t k = 1; k <= count; ++k)
      if ((byte(i + k) & 0xC0) != 0x80) return false;
    return true;
  };
  while (i < s.size()) {
    unsigned char c = byte(i);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && continued(1)) {
      cp = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      len = 2;
    } else if ((c >> 4) == 0xE && continued(2)) {
      cp = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      len = 3;
    } else if ((c >> 3) == 0x1E && continued(3)) {
      cp = ((c & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
      len = 4;
    }
    // Code points above 0xFFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
    i += len;
  }
  return out;
}

// The mask drops each unit's high byte, so U+0141 hashes like "A" (0x41). For ASCII text the
// result equals the standard CRC-32 of its bytes.
uint32_t Crc32::Crc(std::u16string_view text) {
  const auto& t = Table();
  uint32_t value = 0xFFFFFFFFu;
  for (char16_t u : text) value = t[(value ^ static_cast<uint32_t>(u)) & 0xFF] ^ (value >> 8);
  return ~value;
}

// Hashing the UTF-8 bytes directly would change the keys of non-ASCII names: U+00E9 is one unit
// here but two bytes in UTF-8.
uint32_t Crc32::Crc(std::string_view utf8) { return Crc(std::u16string_view(Utf8ToUtf16(utf8))); }

uint32_t Crc32::Bytes(const void* data, size_t size, uint32_t previous) {
  const auto& t = Table();
  const auto* p = static_cast<const unsigned char*>(data);
  // Inverting undoes the final inversion of the previous call, so blocks chain as if they were
  // one; a previous value of 0 gives the usual start of 0xFFFFFFFF.
  uint32_t value = ~previous;
  for (size_t i = 0; i < size; ++i) value = t[(value ^ p[i]) & 0xFF] ^ (value >> 8);
  return ~value;
}

uint32_t Crc32::FileCrc(const std::string& filename) {
  std::error_code ec;
  auto size = std::filesystem::file_size(filename, ec);
  if (ec) throw std::runtime_error("Cannot read " + filename);
  if (size == 0) return 0;
  std::ifstream in(filename, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + filename);
  char block[4096];
  uint32_t crc = 0;
  // The last read usually comes up short and ends the loop, but its bytes still count: 5000 bytes
  // are taken as 4096 and then 904.
  while (in) {
    in.read(block, sizeof(block));
    std::streamsize got = in.gcount();
    if (got > 0) crc = Bytes(block, static_cast<size_t>(got), crc);
  }
  return crc;
}

}  // namespace Pelleron::Core
