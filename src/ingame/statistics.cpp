/*
 * Sums amounts under string keys; the enemy overloads go through the type's name, so
 * AddStat("Boss", 1) and AddStat(EnemyType::Boss, 1) share one total.
 */
#include "ingame/statistics.h"

namespace Pelleron {

Statistics Statistics::STAT;

void Statistics::AddStat(const std::string& key, double amount) { m_stats[key] += amount; }
void Statistics::AddStat(EnemyType type, double amount) { AddStat(Core::EnumName(type), amount); }

double Statistics::GetStat(const std::string& key) const {
  // Looks up with find, since operator[] would insert the key on a read.
  auto it = m_stats.find(key);
  return it == m_stats.end() ? 0.0 : it->second;
}
double Statistics::GetStat(EnemyType type) const { return GetStat(Core::EnumName(type)); }

}  // namespace Pelleron
