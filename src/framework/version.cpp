/*
 * Reads and writes dotted versions, keeping -1 for parts the text lacks. Parse fills from the
 * left, so ToString can stop at the first -1.
 */
#include "framework/version.h"

namespace Pelleron::Core {

Version::Version() : m_parts{0, 0, 0, 0} {}

std::optional<Version> Version::Parse(const std::string& text) {
  Version v;
  v.m_parts = {-1, -1, -1, -1};
  size_t part = 0;
  size_t i = 0;
  for (;;) {
    if (part == 4) return std::nullopt;
    long long value = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
      // Checked after each digit, so an overlong number is refused before value can overflow.
      if (value > 2147483647LL) return std::nullopt;
      ++i;
      ++digits;
    }
    // Refuses empty text, "1..2" and a trailing dot as in "1.2.".
    if (digits == 0) return std::nullopt;
    v.m_parts[part++] = value;
    if (i == text.size()) return v;
    if (text[i] != '.') return std::nullopt;
    ++i;
  }
}

std::string Version::ToString() const {
  std::string out;
  for (long long p : m_parts) {
    if (p < 0) break;
    if (!out.empty()) out += '.';
    out += std::to_string(p);
  }
  return out;
}

}  // namespace Pelleron::Core
