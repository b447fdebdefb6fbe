#pragma once
// A random source that answers from scripts: whole numbers and floats each from their own list,
// clamped into the range asked for; once a list is spent, the bottom of the range (so every
// Rng.Chance passes). A whole-number range of one value takes nothing from its list. Every request
// is recorded, so a test can tell which draws were made.
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "utility/rng.h"

namespace Pelleron {

class ScriptedRandom : public RandomSource {
 public:
  int Range(int min, int maxExclusive) override {
    intRequests.emplace_back(min, maxExclusive);
    // A range of one value draws nothing from the script.
    if (maxExclusive - min <= 1) return min;
    if (ints.empty()) return min;
    int v = ints.front();
    ints.pop_front();
    return std::clamp(v, min, maxExclusive - 1);
  }
  float Range(float min, float maxInclusive) override {
    floatRequests.emplace_back(min, maxInclusive);
    if (floats.empty()) return min;
    float v = floats.front();
    floats.pop_front();
    return maxInclusive < min ? min : std::clamp(v, min, maxInclusive);
  }

  // Installs a fresh source for the draws of Rng.
  static std::shared_ptr<ScriptedRandom> Install() {
    auto source = std::make_shared<ScriptedRandom>();
    Rng::SetSource(source);
    return source;
  }

  std::deque<int> ints;
  std::deque<float> floats;
  std::vector<std::pair<int, int>> intRequests;
  std::vector<std::pair<float, float>> floatRequests;
};

}  // namespace Pelleron
