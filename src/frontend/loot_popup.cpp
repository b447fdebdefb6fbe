/*
 * Builds one chest tile per entry of the user's loot and takes it through the opening animation, a
 * collect request to the server and a ClaimReward event. LootPopup::Generate makes the tiles and
 * hooks their OnCollectFinished to OnLootComplete; a tile's Collect plays the chest, whose end
 * leads to OnCollectReward, and the server's answer then releases the popup. Callbacks hold Ref
 * handles and test them, because the tile or popup can be gone when they run. The loot button
 * works apart from this and follows the user data event.
 */
#include "frontend/loot_popup.h"

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "framework/game_storage.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "server/loot_server.h"

namespace Pelleron {

// ---------------------------------------------------------------------------------------------
// UITreasureReward

void UITreasureReward::LoadLoot(const std::string& key, const LootInfo& info) {
  // Stored first, because ApplyRarity names the chest by m_key in its error line.
  m_key = key;
  ApplyRarity(info.rarity.m_RarityName);
  App* app = App::Instance();
  // An unknown table is only logged; the tile can still be collected, since the request sends the
  // chest's key and not its table.
  const bool known = app && app->GameDB && app->GameDB->lootData && app->GameDB->lootData->lootTable.ContainsKey(info.table);
  if (!known) engine::Log::Error("Loot popup: chest \"" + key + "\" names the loot table \"" + info.table + "\" the game data lacks");
}

void UITreasureReward::SetLoot(const std::string& rarity) { ApplyRarity(rarity); }

void UITreasureReward::ApplyRarity(const std::string& name) {
  // The match is by exact name, so a spelling that differs in case counts as unknown.
  for (const Rarity* rarity : {&Rarity::Common, &Rarity::Rare, &Rarity::SuperRare, &Rarity::Legendary}) {
    if (rarity->m_RarityName != name) continue;
    if (m_reward) m_reward->SetRarity(*rarity);
    return;
  }
  engine::Log::Error("Loot popup: chest \"" + m_key + "\" has the unknown rarity \"" + name + "\"; it keeps its default look");
}

// m_collected is never cleared again, so a second call does nothing, and a chest whose request
// failed cannot be retried through the same tile.
void UITreasureReward::Collect() {
  if (m_collected) return;
  m_collected = true;
  if (m_button) m_button->SetInteractable(false);
  engine::Ref<UITreasureReward> self(this);
  auto finished = [self] {
    if (self) self->OnOpenFinished();
  };
  // Without a chest graphic there is no animation to wait for, so the collect request goes out at
  // once.
  if (m_reward) m_reward->Open(finished);
  else finished();
}

void UITreasureReward::Collectable(bool state) {
  if (!m_collected && m_button) m_button->SetInteractable(state);
}

void UITreasureReward::OnCollectReward() {
  App* app = App::Instance();
  if (!app) return;
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  engine::Ref<UITreasureReward> self(this);
  // The answer ends the loading popup and shows the rewards even when the tile is gone by then.
  LootServer::Collect(m_key, [self](bool success, const PairIntList& rewardItems) {
    if (App* app = App::Instance()) {
      app->DispatchEvent(AppEvent::LoadingAnimationFinish);
      if (success) app->DispatchEvent(AppEvent::ClaimReward, {rewardItems, std::function<void()>([] {})});
    }
    if (!self) return;
    // Set on success and failure alike, so a failed request does not keep the popup locked. It
    // comes before the callback, so that busy() is already false when the callback runs.
    self->m_finished = true;
    if (self->OnCollectFinished) self->OnCollectFinished();
  });
}

// ---------------------------------------------------------------------------------------------
// LootPopup

void LootPopup::Awake() {
  Generate();
  // While this flag is unset, the popup opens the first chest by itself and holds the other tiles
  // back until that one is answered.
  if (Core::GameStorage::GetBool(OnboardingKey::FirstTimeLoot, false)) return;
  // With no chest there is nothing to wait for, so the popup stays closable.
  if (m_rewards.empty()) return;
  // Raised before Collect, since OnLootComplete is what lowers it again.
  m_lootCollectionInProgress = true;
  if (UITreasureReward* first = m_rewards.front().get()) first->Collect();
  for (size_t i = 1; i < m_rewards.size(); ++i)
    if (UITreasureReward* tile = m_rewards[i].get()) tile->Collectable(false);
}

bool LootPopup::AnyChestBusy() const {
  for (const auto& tile : m_rewards)
    if (tile && tile->busy()) return true;
  return false;
}

// The flag covers the chest opened by Awake, AnyChestBusy those opened later.
bool LootPopup::CanBack() const { return !m_lootCollectionInProgress && !AnyChestBusy(); }

void LootPopup::Close() {
  if (!CanBack() || m_IsClosing) return;
  UIPopup::Close();
}

void LootPopup::Generate() {
  engine::SceneObject* container = m_SelectionContainer.get();
  engine::SceneObject* prototype = m_template ? m_template->gameObject() : nullptr;
  const float width = prototype ? prototype->transform().rect().width : 0.0f;
  App* app = App::Instance();
  if (app && app->UserData && container && m_template) {
    for (const auto& [key, info] : app->UserData->loot) {
      engine::SceneObject* object = m_template->Instantiate(container);
      UITreasureReward* tile = object ? object->GetComponent<UITreasureReward>() : nullptr;
      if (!tile) continue;
      // Named by the chest's key, so each tile has its own path.
      object->SetName(key);
      engine::Ref<LootPopup> self(this);
      tile->OnCollectFinished = [self] {
        if (self) self->OnLootComplete();
      };
      tile->LoadLoot(key, info);
      m_rewards.emplace_back(tile);
    }
  }
  if (!container) return;
  // Each tile takes its width plus 20: three tiles 180 wide give (180 + 20) x 3 = 600, and no
  // tiles give 0.
  container->transform().SetSizeWithCurrentAnchors(engine::Transform::Axis::Horizontal,
                                                   (width + 20) * static_cast<float>(m_rewards.size()));
  engine::Canvas::ForceUpdateCanvases();
}

void LootPopup::OnLootComplete() {
  m_lootCollectionInProgress = false;
  for (const auto& tile : m_rewards)
    if (tile && !tile->collected()) tile->Collectable(true);
}

// ---------------------------------------------------------------------------------------------
// FE_LootButton

void FE_LootButton::Start() {
  // Sets the right state at once, as the event only tells of later changes.
  CheckStateUpdated({});
  engine::Ref<FE_LootButton> self(this);
  // Kept in a member because OnDestroy has to pass the same listener to remove it.
  m_listener = Core::EventListener([self](const Core::EventArgs& data) {
    if (self) self->CheckStateUpdated(data);
  });
  if (App* app = App::Instance()) {
    app->AddEventListener(AppEvent::UserDataUpdated, m_listener);
    m_listening = true;
  }
}

void FE_LootButton::OnDestroy() {
  // Start may have found no App; then nothing was registered and there is nothing to remove.
  if (!m_listening) return;
  if (App* app = App::getInstance()) app->RemoveEventListener(AppEvent::UserDataUpdated, m_listener);
}

void FE_LootButton::CheckStateUpdated(const Core::EventArgs&) {
  App* app = App::Instance();
  const bool ready = app && app->UserData && !app->UserData->loot.empty();
  if (m_Ready) m_Ready->SetActive(ready);
  if (m_NotReady) m_NotReady->SetActive(!ready);
}

}  // namespace Pelleron
