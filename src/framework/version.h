#pragma once
// A version of one to four dot-separated numbers, as the bundle manifests carry it.
#include <array>
#include <compare>
#include <optional>
#include <string>

namespace Pelleron::Core {

class Version {
 public:
  Version();  // 0.0.0.0

  // Each part a whole number from 0 to 2147483647; anything else gives nothing.
  static std::optional<Version> Parse(const std::string& text);

  // Part by part; a missing part ranks below any present one (1.0 < 1.0.0).
  std::strong_ordering operator<=>(const Version& other) const { return m_parts <=> other.m_parts; }
  bool operator==(const Version& other) const = default;

  std::string ToString() const;

 private:
  std::array<long long, 4> m_parts;  // -1 for a missing part
};

}  // namespace Pelleron::Core
