#pragma once
// CRC-32 of a text over the low byte of each UTF-16 unit: it keys the language tables and the
// effects by name, so every key in the shipped data is this value of its name and must stay so.
#include <cstdint>
#include <string>
#include <string_view>

namespace Pelleron::Core {

class Crc32 {
 public:
  static uint32_t Crc(std::u16string_view text);
  // UTF-8 text, taken as its UTF-16 units.
  static uint32_t Crc(std::string_view utf8);
  static uint32_t Crc(const char* utf8) { return Crc(std::string_view(utf8)); }
  static uint32_t Crc(const std::string& utf8) { return Crc(std::string_view(utf8)); }
  // The standard CRC-32 of a file's bytes; throws when the file cannot be read.
  static uint32_t FileCrc(const std::string& filename);
  // The standard CRC-32 of bytes, continuing from a previous value (0 to start).
  static uint32_t Bytes(const void* data, size_t size, uint32_t previous = 0);
};

// UTF-8 to UTF-16 units. A lead byte without all its continuation bytes becomes U+FFFD and the
// bytes after it are read afresh, so "\xC3A" is U+FFFD then "A".
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace Pelleron::Core
