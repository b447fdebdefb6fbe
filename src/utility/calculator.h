#pragma once
// Level-scaling formulas and a percent roll.
namespace Pelleron {

class Calculator {
 public:
  // 10 * round((fixedValue + e^((level + 1) / factor) * baseValue) / 10), halves away from zero:
  // always ends in 0. A result beyond a 32-bit score (a factor of 0) is 0.
  static int BasicScaler(float baseValue, float fixedValue, float level, float factor);
  // (base + log10(level) * level * baseMultiplier) * resultMultiplier, truncated.
  static int LogLevelUp(int base, int level, float baseMultiplier, float resultMultiplier);
  static float LogLevelUpF(float base, float level, float baseMultiplier, float resultMultiplier);
  static float LogLevelUp(float base, float level, float baseMultiplier, float resultMultiplier) {
    return LogLevelUpF(base, level, baseMultiplier, resultMultiplier);
  }
  static int LevelUpA(int base, int level) { return base * level; }
  static int LevelUpB(int base, int level) { return base * level + (level - 1 > 0 ? level - 1 : 0) * base / 2; }
  // True when `chance` is at least a random whole number from 0 to 100.
  static bool Chance(int chance);
};

// A null check whose failures have no effect.
class Assertion {
 public:
  template <class T, class M>
  static void ExceptionIfNull(const T&, const M&) {}
};

}  // namespace Pelleron
