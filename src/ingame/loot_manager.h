#pragma once
// The drops of killed enemies: the score text of a mob, then each drop of its tables rolled
// against its chance and handed to the loot handler it names. One for the process; it holds the
// module of the current run.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "data/value_types.h"
#include "ingame/loot_handlers.h"
#include "ingame/run_module.h"
#include "ingame/runtime_bounty.h"

namespace Pelleron {

class LootManager {
 public:
  static inline const std::array<std::string, 4> coins = {"pf_coin", "pf_coin_star", "pf_coin_death", "pf_coin_clover"};

  static LootManager& instance();

  void Init(IRunModule* module) { m_GameModule = module; }
  void Shutdown() { m_GameModule = nullptr; }
  // A module that goes away is forgotten, so no drop reaches it.
  void Forget(const IRunModule* module) {
    if (m_GameModule == module) m_GameModule = nullptr;
  }
  IRunModule* GameModule() const { return m_GameModule; }

  // A mob shows its points at vfxPosition and rolls both tables; any other kind only the base one.
  void Drop(const EntityType& type, const engine::Vector3& vfxPosition, const engine::Vector3& position,
            const RuntimeBountyData& bounty, const PlayerStatCalculator* calculator);
  // Every drop of the table, in a random order, rolled on its own.
  void DropLoot(const LootData* lootData, const engine::Vector3& position, const PlayerStatCalculator* calculator);

  ILootHandler* Handler(const std::string& name) const;

 private:
  LootManager();

  IRunModule* m_GameModule = nullptr;
  std::map<std::string, std::unique_ptr<ILootHandler>> m_lootHandlers;
};

}  // namespace Pelleron
