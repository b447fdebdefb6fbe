#pragma once
// ASCII case folding for names compared without case (file names, bundle names, device names).
#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return out;
}

}  // namespace engine
