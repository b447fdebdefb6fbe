#pragma once
// The praise shown when the player destroys a whole formation: localisation keys.
#include <array>
#include <string>

namespace Pelleron {

class ConstantText {
 public:
  static constexpr std::array<const char*, 4> PositiveQuips{"great", "well_done", "good_job", "smooth"};

  // One of the praise keys, drawn uniformly.
  static std::string RandomPositiveQuip();
};

}  // namespace Pelleron
