#pragma once
// The loot popup: one chest tile per waiting chest of the user record, opened one by one, each
// opening its chest and then collecting it; and the menu's loot button that shows whether any
// chest waits.
#include <functional>
#include <string>
#include <vector>

#include "data/user_data_model.h"
#include "framework/event_dispatcher.h"
#include "frontend/loot_tiles.h"
#include "frontend/popups.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/ui_control.h"

namespace Pelleron {

class UITreasureReward : public engine::ComponentBase<UITreasureReward> {
 public:
  std::function<void()> OnClicked;
  std::function<void()> OnCollectFinished;
  engine::Ref<ChestReward> m_reward;
  engine::Ref<engine::Button> m_button;

  // A rarity the chest has no look for is logged and the chest keeps its default look.
  void LoadLoot(const std::string& key, const LootInfo& info);
  void SetLoot(const std::string& rarity);
  void Collect();
  void Collectable(bool state);
  void OnOpenFinished() { OnCollectReward(); }
  void OnCollectReward();
  void OnButtonPressed() {
    if (OnClicked) OnClicked();
  }
  void OnRewardClosed() {}

  bool collected() const { return m_collected; }
  // Opened and its collect request not yet answered.
  bool busy() const { return m_collected && !m_finished; }
  const std::string& key() const { return m_key; }

 private:
  void ApplyRarity(const std::string& name);

  bool m_collected = false;
  bool m_finished = false;
  std::string m_key;
};

class LootPopup : public engine::ComponentBase<LootPopup, UIPopup> {
 public:
  engine::Ref<engine::Template> m_template;
  engine::Ref<engine::SceneObject> m_SelectionContainer;

  void Awake() override;
  // Neither the back key nor Close ends the popup while a chest is opening or being collected.
  bool CanBack() const override;
  void Close() override;
  void Generate();
  void OnLootComplete();

  const std::vector<engine::Ref<UITreasureReward>>& rewards() const { return m_rewards; }
  bool lootCollectionInProgress() const { return m_lootCollectionInProgress; }

 private:
  bool AnyChestBusy() const;

  std::vector<engine::Ref<UITreasureReward>> m_rewards;
  bool m_lootCollectionInProgress = false;
};

class FE_LootButton : public engine::ComponentBase<FE_LootButton> {
 public:
  engine::Ref<engine::SceneObject> m_Ready;
  engine::Ref<engine::SceneObject> m_NotReady;

  void Start() override;
  void OnDestroy() override;
  void CheckStateUpdated(const Core::EventArgs& data);

 private:
  Core::EventListener m_listener;
  bool m_listening = false;
};

}  // namespace Pelleron
