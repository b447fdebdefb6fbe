#include "utility/calculator.h"

#include <cmath>

#include "utility/rng.h"

namespace Pelleron {

int Calculator::BasicScaler(float baseValue, float fixedValue, float level, float factor) {
  double x = (static_cast<double>(fixedValue) +
              std::exp((static_cast<double>(level) + 1) / static_cast<double>(factor)) * static_cast<double>(baseValue)) /
             10;
  return 10 * static_cast<int>(std::round(x));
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
