#pragma once
// Inputs nested far past any reader's bound, written out flat (a writer would recurse as deep).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// {"a": {"a": ... {}}}: `depth` documents inside the top one.
inline std::vector<uint8_t> DeepBson(size_t depth) {
  std::vector<uint8_t> bytes;
  for (size_t level = 0; level < depth; ++level) {
    const uint32_t size = static_cast<uint32_t>(5 + 8 * (depth - level));
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(size >> shift));
    bytes.insert(bytes.end(), {0x03, 'a', 0x00});
  }
  bytes.insert(bytes.end(), {0x05, 0x00, 0x00, 0x00, 0x00});
  bytes.insert(bytes.end(), depth, 0x00);
  return bytes;
}

// [[[...]]] `depth` arrays deep.
inline std::string DeepArrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace test_support
