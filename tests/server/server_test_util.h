#pragma once
// Small helpers of the request layer's tests.
#include <cstdio>
#include <string>
#include <vector>

namespace server_test {

// "75 00 63 31" for the bytes 0x75 0x00 0x63 0x31.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char two[4];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    if (!out.empty()) out += ' ';
    out += two;
  }
  return out;
}

inline std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace server_test
