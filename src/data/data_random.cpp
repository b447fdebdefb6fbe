/*
 * Draws numbers from one generator that all callers share, so each draw moves the sequence for the
 * next one.
 */
#include "data/data_random.h"

#include <chrono>
#include <random>

namespace Pelleron {

namespace {

std::mt19937& Generator() {
  static std::mt19937 generator(
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

}  // namespace

int DataRandom::Range(int minInclusive, int maxExclusive) {
  // Returns before drawing, so an empty range leaves the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int64_t> draw(minInclusive, static_cast<int64_t>(maxExclusive) - 1);
  return static_cast<int>(draw(Generator()));
}

float DataRandom::Range(float minInclusive, float maxInclusive) {
  // A whole number of steps over the range, so that both ends can come out.
  constexpr uint32_t kSteps = 1u << 24;
  // Both limits can be drawn: 0 gives t = 0, kSteps gives t = 1.
  std::uniform_int_distribution<uint32_t> draw(0, kSteps);
  double t = static_cast<double>(draw(Generator())) / kSteps;
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

void DataRandom::Seed(uint32_t seed) { Generator().seed(seed); }

}  // namespace Pelleron
