#pragma once
// A table of named running totals with one shared instance.
#include <array>
#include <map>
#include <string>

#include "framework/enum_name.h"

namespace Pelleron {

enum class EnemyType { Normal = 0, Elite = 1, Boss = 2 };

constexpr auto EnumEntries(EnemyType) {
  using E = EnemyType;
  return std::to_array<Core::EnumEntry<E>>({{E::Normal, "Normal"}, {E::Elite, "Elite"}, {E::Boss, "Boss"}});
}

class Statistics {
 public:
  static Statistics STAT;

  // Adds to the value under the key; a new key starts at the amount.
  void AddStat(const std::string& key, double amount);
  // Keyed by the type's name.
  void AddStat(EnemyType type, double amount);
  // The value, or 0 for a key never added to.
  double GetStat(const std::string& key) const;
  double GetStat(EnemyType type) const;

 private:
  std::map<std::string, double> m_stats;
};

}  // namespace Pelleron
