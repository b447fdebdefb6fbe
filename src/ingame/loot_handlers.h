#pragma once
// Loot handlers: each throws collectables of one kind out of a position for a drop's quantity.
// The collectables come from the run module's world pools by template name.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/pair.h"
#include "framework/type_name.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "utility/rng.h"

namespace Pelleron {

class PlayerStatCalculator;
class RampageBounty;

class ILootHandler {
 public:
  virtual ~ILootHandler() = default;
  virtual void HandleLoot(const engine::Vector3& position, int quantity, const PlayerStatCalculator* calculator) = 0;
  // The handler may drop now.
  virtual bool CanUse() = 0;
};

namespace detail {
// An instance of the named template from the run module's pools; none without a module or
// template (an error line once per name).
engine::SceneObject* CreateCollectable(const std::string& templateName);
// The instance lacks the collectable kind: an error line once per name, and back to its pool.
void RejectCollectable(const std::string& templateName, engine::SceneObject* instance, const std::string& kind);
}  // namespace detail

// Collectables of kind T (a `Bounty` kind with `Generate(position, amount, calculator)`).
template <class T>
class LootHandler : public ILootHandler {
 protected:
  static T* Create(const std::string& templateName);
  static void Throw(const std::string& templateName, const engine::Vector3& position, int amount,
                    const PlayerStatCalculator* calculator) {
    if (T* collectable = Create(templateName)) collectable->Generate(position, amount, calculator);
  }
};

// One collectable per drop, of a template drawn from the list, worth the whole quantity.
template <class T>
class BasicLootHandler : public LootHandler<T> {
 public:
  explicit BasicLootHandler(std::string templateName) : m_Template{std::move(templateName)} {}
  explicit BasicLootHandler(std::vector<std::string> templates) : m_Template(std::move(templates)) {}

  bool CanUse() override { return true; }
  void HandleLoot(const engine::Vector3& position, int quantity, const PlayerStatCalculator* calculator) override {
    if (m_Template.empty()) return;
    LootHandler<T>::Throw(EnumerableHelper::Random(m_Template), position, quantity, calculator);
  }

  std::vector<std::string> m_Template;
};

// Collectables of three tiers of value until the quantity is spent; the last may be worth more
// than what remained.
template <class T>
class ManyOverTime : public LootHandler<T> {
 public:
  using Tier = Core::Pair<int, std::vector<std::string>>;
  explicit ManyOverTime(std::vector<Tier> tiers) : m_Template(std::move(tiers)) {}

  bool CanUse() override { return true; }
  void HandleLoot(const engine::Vector3& position, int quantity, const PlayerStatCalculator* calculator) override {
    if (m_Template.size() < 3) return;
    int remaining = quantity;
    while (remaining > 0) {
      const Tier& tier = m_Template[TierFor(remaining)];
      if (tier.first <= 0) return;  // a tier worth nothing would never spend the quantity
      if (!tier.second.empty())
        LootHandler<T>::Throw(EnumerableHelper::Random(tier.second), position, tier.first, calculator);
      remaining -= tier.first;
    }
  }

  // The tier for what remains: small amounts in small coins, from 30 up a mix of all three.
  size_t TierFor(int remaining) const {
    if (remaining <= m_Template[0].first) return 0;
    if (remaining <= m_Template[1].first) return 1;
    if (remaining < m_Template[2].first) return 0;
    if (Rng::Chance(50)) return 2;
    if (Rng::Chance(50)) return 1;
    return 0;
  }

  std::vector<Tier> m_Template;
};

// Asks a handler drawn at random at each `CanUse` and forwards the drop to it.
class RandomLootHandler : public ILootHandler {
 public:
  explicit RandomLootHandler(std::vector<std::unique_ptr<ILootHandler>> handlers) : m_loot(std::move(handlers)) {}

  bool CanUse() override;
  void HandleLoot(const engine::Vector3& position, int quantity, const PlayerStatCalculator* calculator) override;

 private:
  std::vector<std::unique_ptr<ILootHandler>> m_loot;
  int m_randomIndex = 0;
};

// The rampage power-up: none while a rampage runs.
class SpecialRampageLoot : public LootHandler<RampageBounty> {
 public:
  bool CanUse() override;
  void HandleLoot(const engine::Vector3& position, int quantity, const PlayerStatCalculator* calculator) override;

  std::string m_Template = "pf_rampage";
};

template <class T>
T* LootHandler<T>::Create(const std::string& templateName) {
  engine::SceneObject* instance = detail::CreateCollectable(templateName);
  if (!instance) return nullptr;
  if (T* collectable = instance->GetComponent<T>()) return collectable;
  detail::RejectCollectable(templateName, instance, Core::TypeNameOf<T>());
  return nullptr;
}

}  // namespace Pelleron
