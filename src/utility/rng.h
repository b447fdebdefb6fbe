#pragma once
// The game's random draws: percent rolls and ranges. One replaceable source serves them all, so a
// seed (or a scripted source in tests) makes every draw repeatable.
#include <cstdint>
#include <iterator>
#include <memory>

namespace Pelleron {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A whole number from min up to max - 1 (min when max <= min).
  virtual int Range(int min, int maxExclusive) = 0;
  // A float from min to max, both included.
  virtual float Range(float min, float maxInclusive) = 0;
};

class Rng {
 public:
  // A random whole number from 0 to 99.
  static int Roll();
  // True when `chance` is at least Roll(): 0 wins once in 100, 99 and above always.
  static bool Chance(int chance);

  static int Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
  static float Range(float min, float maxInclusive) { return Source().Range(min, maxInclusive); }

  // A fresh generator with this seed (the default one is seeded from the device).
  static void Seed(uint32_t seed);
  // Replaces the source; none goes back to a generator seeded from the device.
  static void SetSource(std::shared_ptr<RandomSource> source);
  static RandomSource& Source();
};

// An element at a uniformly random position of a sequence (a dictionary gives an entry).
class EnumerableHelper {
 public:
  template <class Sequence>
  static auto Random(const Sequence& sequence) -> decltype(*std::begin(sequence)) {
    auto count = static_cast<int>(std::distance(std::begin(sequence), std::end(sequence)));
    auto it = std::begin(sequence);
    std::advance(it, Rng::Range(0, count));
    return *it;
  }
};

}  // namespace Pelleron
