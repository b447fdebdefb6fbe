#include "utility/calculator.h"

#include <climits>
#include <cmath>

#include "utility/rng.h"

namespace Pelleron {

int Calculator::BasicScaler(float baseValue, float fixedValue, float level, float factor) {
  double x = (static_cast<double>(fixedValue) +
              std::exp((static_cast<double>(level) + 1) / static_cast<double>(factor)) * static_cast<double>(baseValue)) /
             10;
  double tens = std::round(x);
  // A factor of 0 (or a huge level) gives no number a score can hold: no score.
  if (!std::isfinite(tens) || std::fabs(tens) > INT_MAX / 10) return 0;
  return 10 * static_cast<int>(tens);
}

int Calculator::LogLevelUp(int base, int level, float baseMultiplier, float resultMultiplier) {
  double value = (base + std::log10(static_cast<double>(level)) * level * baseMultiplier) * resultMultiplier;
  // Level 0 has no logarithm; nothing sensible comes of it.
  return std::isfinite(value) ? static_cast<int>(value) : 0;
}

float Calculator::LogLevelUpF(float base, float level, float baseMultiplier, float resultMultiplier) {
  return (base + std::log10(level) * level * baseMultiplier) * resultMultiplier;
}

bool Calculator::Chance(int chance) { return chance >= Rng::Range(0, 101); }

}  // namespace Pelleron
