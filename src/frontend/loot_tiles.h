#pragma once
// The chest graphic (a skeleton with one skin per rarity that plays "closed", "animate" and
// "open") and the results screen's loot tile that shows a loot table's chest.
#include <functional>
#include <memory>
#include <string>

#include "data/value_types.h"
#include "platform/engine.h"
#include "platform/skeleton.h"

namespace Pelleron {

class ChestReward : public engine::ComponentBase<ChestReward> {
 public:
  static constexpr const char* kClosed = "closed";
  static constexpr const char* kAnimate = "animate";
  static constexpr const char* kOpen = "open";

  engine::Ref<engine::SkeletonGraphic> m_Chest;

  void Awake() override;
  // The skin of the rarity's name.
  void SetRarity(const Rarity& rarity);
  void Reset();
  void Open(std::function<void()> onOpenFinished);
  void AnimationComplete(const engine::TrackEntry& entry);

 private:
  std::function<void()> m_onOpenFinished;
};

class UILoot : public engine::ComponentBase<UILoot> {
 public:
  engine::Ref<ChestReward> m_ChestReward;
  engine::Ref<engine::SceneObject> m_BackgroundSlot;

  // The chest of the loot table `id`; a table the game data lacks is logged and the tile stays
  // empty.
  void SetLoot(const std::string& id);
};

}  // namespace Pelleron
