/*
 * Turns a kill into collectables thrown into the world. Drop picks which of the bounty's loot
 * lists apply, and DropLoot rolls the entries of a list, looks each winner's handler up by name
 * and passes it a random quantity. The handler then asks the current run module for an instance of
 * a template, which the collectable fills with its amount. The manager is one shared object that
 * holds the handler table and the module pointer, and without a module nothing drops.
 */
#include "ingame/loot_manager.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ingame/bounty.h"
#include "ingame/game_director.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/warn_once.h"

namespace Pelleron {

// Runs after the derived module's own destructor, so Forget gets a pointer whose overrides are
// already gone and which serves only as an identity.
IRunModule::~IRunModule() { LootManager::instance().Forget(this); }

namespace detail {

engine::SceneObject* CreateCollectable(const std::string& templateName) {
  IRunModule* module = LootManager::instance().GameModule();
  if (!module) return nullptr;
  engine::SceneObject* instance = module->CreateObject(templateName);
  if (!instance)
    engine::ErrorOnce("collectable template:" + templateName, "LootManager: no collectable template " + templateName);
  return instance;
}

void RejectCollectable(const std::string& templateName, engine::SceneObject* instance, const std::string& kind) {
  engine::ErrorOnce("collectable kind:" + templateName,
                    "LootManager: the collectable template " + templateName + " has no " + kind);
  // Goes back under the name it was created with, so that it returns to the pool it came from.
  if (IRunModule* module = LootManager::instance().GameModule()) module->ReturnFromPool(templateName, instance);
}

}  // namespace detail

// The draw is kept in m_randomIndex so that the HandleLoot that follows uses the very handler
// whose answer was given here. Each call draws anew, so call it once per drop, just before
// HandleLoot.
bool RandomLootHandler::CanUse() {
  if (m_loot.empty()) return false;
  m_randomIndex = Rng::Range(0, static_cast<int>(m_loot.size()));
  return m_loot[m_randomIndex]->CanUse();
}

void RandomLootHandler::HandleLoot(const engine::Vector3& position, int quantity,
                                   const PlayerStatCalculator* calculator) {
  if (m_randomIndex >= 0 && m_randomIndex < static_cast<int>(m_loot.size()))
    m_loot[m_randomIndex]->HandleLoot(position, quantity, calculator);
}

bool SpecialRampageLoot::CanUse() { return !GameDirector::IsRampaging; }

void SpecialRampageLoot::HandleLoot(const engine::Vector3& position, int quantity,
                                    const PlayerStatCalculator* calculator) {
  if (GameDirector::IsRampaging) return;
  IRunModule* module = LootManager::instance().GameModule();
  if (!module) return;
  if (!module->GetOrLoadTemplate(m_Template)) {
    // Shares its key with CreateCollectable, so a missing template is logged once whichever of the
    // two finds it.
    engine::ErrorOnce("collectable template:" + m_Template, "LootManager: no collectable template " + m_Template);
    return;
  }
  Throw(m_Template, position, quantity, calculator);
}

LootManager& LootManager::instance() {
  static LootManager manager;
  return manager;
}

LootManager::LootManager() {
  const std::vector<std::string> coinTemplates(coins.begin(), coins.end());
  using CoinTier = ManyOverTime<SpawnableCoin>::Tier;
  m_lootHandlers["gold"] = std::make_unique<BasicLootHandler<SpawnableCoin>>(coinTemplates);
  // Tiers must stay in rising order of value, as TierFor compares against them by index. A
  // quantity of 20 is below 30, so it throws a 5 first, and the 15 left is one coin of the second
  // tier. A quantity of 7 throws a single 15.
  m_lootHandlers["gold_many"] = std::make_unique<ManyOverTime<SpawnableCoin>>(std::vector<CoinTier>{
      {5, coinTemplates}, {15, {"pf_coin_2"}}, {30, {"pf_coin_3"}}});
  std::vector<std::unique_ptr<ILootHandler>> skills;
  skills.push_back(std::make_unique<BasicLootHandler<MagnetBounty>>("pf_magnet"));
  skills.push_back(std::make_unique<BasicLootHandler<DoubleTakeBounty>>("pf_doubleTake"));
  m_lootHandlers["randomSkill"] = std::make_unique<RandomLootHandler>(std::move(skills));
  m_lootHandlers["magnet"] = std::make_unique<BasicLootHandler<MagnetBounty>>("pf_magnet");
  m_lootHandlers["doubleShot"] = std::make_unique<BasicLootHandler<DoubleTakeBounty>>("pf_doubleTake");
  m_lootHandlers["tripleShot"] = std::make_unique<BasicLootHandler<TripleTakeBounty>>("pf_tripleTake");
  m_lootHandlers["rampage"] = std::make_unique<SpecialRampageLoot>();
}

ILootHandler* LootManager::Handler(const std::string& name) const {
  auto it = m_lootHandlers.find(name);
  return it == m_lootHandlers.end() ? nullptr : it->second.get();
}

// A mob shows its points at vfxPosition and rolls both lists, each on its own; other types roll
// only BaseLoot and show no text.
void LootManager::Drop(const EntityType& type, const engine::Vector3& vfxPosition, const engine::Vector3& position,
                       const RuntimeBountyData& bounty, const PlayerStatCalculator* calculator) {
  if (!m_GameModule) return;
  if (type == EntityType::Mob) {
    try {
      if (auto* text = VFXManager::Instance()->PlayUIFX<TextVFX>("small_text", vfxPosition)) {
        text->SetText("text", bounty.Points);
        text->Play();
      }
    } catch (const std::runtime_error& e) {
      // Without the text effect the kill still pays and drops.
      engine::ErrorOnce("ui effect:small_text", e.what());
    }
    DropLoot(bounty.BaseLoot.get(), position, calculator);
    DropLoot(bounty.DropLoot.get(), position, calculator);
  } else {
    DropLoot(bounty.BaseLoot.get(), position, calculator);
  }
}

void LootManager::DropLoot(const LootData* lootData, const engine::Vector3& position,
                           const PlayerStatCalculator* calculator) {
  if (!lootData || !m_GameModule) return;
  std::vector<std::pair<float, const LootData::Loot*>> order;
  order.reserve(lootData->drops.size());
  for (const LootData::Loot& drop : lootData->drops) order.emplace_back(Rng::Range(0.0f, 1.0f), &drop);
  // Sorting by random keys shuffles the entries, so the list's order doesn't decide which is
  // thrown first. The pointers refer into lootData->drops, which must not change until the loop
  // ends.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : order) {
    const LootData::Loot& drop = *entry.second;
    // Entries roll independently, so one list can give several drops or none. The negated test
    // also skips a chance that is NaN.
    if (!(drop.chance >= static_cast<float>(Rng::Roll()))) continue;
    ILootHandler* handler = Handler(drop.bounty);
    if (!handler) {
      engine::ErrorOnce("loot handler:" + drop.bounty, "LootManager: no loot handler named " + drop.bounty);
      continue;
    }
    if (!handler->CanUse()) continue;
    // maxValue + 1 would overflow at the top of the range.
    int quantity = Rng::Range(drop.minValue, drop.maxValue == INT_MAX ? INT_MAX : drop.maxValue + 1);
    // The upper bound of Range is exclusive, so 1 to 3 is drawn as Range(1, 4). A minValue of 0
    // lets an entry win its roll and still drop nothing.
    if (quantity > 0) handler->HandleLoot(position, quantity, calculator);
  }
}

}  // namespace Pelleron
