/*
 * Plays a chest from closed through opening to open, and shows a loot table's chest on a tile.
 * Open stores a callback and starts the one-shot animation; the completion listener added in Awake
 * then switches to the open loop, runs the callback and plays the sound.
 */
#include "frontend/loot_tiles.h"

#include "app/app.h"
#include "app/sfx_manager.h"
#include "platform/log.h"

namespace Pelleron {

void ChestReward::Awake() {
  if (!m_Chest) return;
  m_Chest->AnimationState().AddCompleteListener([this](const engine::TrackEntry& entry) { AnimationComplete(entry); },
                                                this);
  Reset();
}

void ChestReward::SetRarity(const Rarity& rarity) {
  if (m_Chest) m_Chest->skeleton().SetSkin(rarity.m_RarityName);
}

void ChestReward::Reset() {
  if (m_Chest) m_Chest->AnimationState().SetAnimation(0, kClosed, true);
}

void ChestReward::Open(std::function<void()> onOpenFinished) {
  m_onOpenFinished = std::move(onOpenFinished);
  if (m_Chest) m_Chest->AnimationState().SetAnimation(0, kAnimate, false);
}

void ChestReward::AnimationComplete(const engine::TrackEntry& entry) {
  // The listener is not tied to one animation, so completions other than the opening's are dropped
  // here.
  if (entry.animationName != kAnimate) return;
  if (m_Chest) m_Chest->AnimationState().SetAnimation(0, kOpen, true);
  if (!m_onOpenFinished) return;
  // Moved out and cleared before the call, so it runs once per Open and may itself call Open
  // again.
  auto finished = std::move(m_onOpenFinished);
  m_onOpenFinished = nullptr;
  finished();
  SFXManager::PlaySFX(SFXFile::treasure_chest_01);
}

void UILoot::SetLoot(const std::string& id) {
  App* app = App::Instance();
  const auto* table = app && app->GameDB && app->GameDB->lootData ? app->GameDB->lootData->lootTable.Find(id) : nullptr;
  if (!table) {
    engine::Log::Error("Loot tile: no loot table \"" + id + "\" in the game data; the tile stays empty");
    return;
  }
  if (m_BackgroundSlot) m_BackgroundSlot->SetActive(false);
  if (m_ChestReward) {
    m_ChestReward->gameObject()->SetActive(true);
    m_ChestReward->SetRarity(table->rarity);
  }
}

}  // namespace Pelleron
