#pragma once
// The draws of the data models: gasha entries and their amounts, the level of a run, the meteors
// of a round. One generator for the process, seeded from the clock at first use; a test seeds it to
// get the same draws every time.
#include <cstdint>

namespace Pelleron {

class DataRandom {
 public:
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range holds no number.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  static void Seed(uint32_t seed);
};

}  // namespace Pelleron
