#pragma once
// The 128-bit content hash that names a bundle's version of its contents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
  uint64_t high = 0;
  uint64_t low = 0;

  // Exactly 32 hexadecimal digits (either case); any other text gives the zero hash.
  static Hash128 Parse(std::string_view hex);
  // 32 lower-case hexadecimal digits, high half first.
  std::string ToString() const;
  bool isValid() const { return high != 0 || low != 0; }
  bool operator==(const Hash128&) const = default;
};

// Incremental FNV-1a over 128 bits: cheap, stable across machines, and ample for telling one
// packing of a bundle from another (it is no defence against a deliberate collision).
class Hash128Builder {
 public:
  Hash128Builder();
  void Append(const void* data, size_t size);
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  // A length prefix keeps ("ab","c") and ("a","bc") apart.
  void AppendField(std::string_view text);
  Hash128 Result() const;

 private:
  unsigned __int128 m_state;
};

}  // namespace engine
