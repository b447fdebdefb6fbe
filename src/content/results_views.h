#pragma once
// The run's results screen and its free-gold offer, as views of the HUD scene's controller, and
// the loot tile template "UILoot" of bundle "shared".
#include <memory>

#include "frontend/results_screen.h"
#include "platform/skeleton.h"
#include "platform/scene_object.h"

namespace Pelleron::Content {

inline constexpr const char* kLootTileTemplate = "UILoot";

struct ResultsViews {
  UIResultsScreen* results = nullptr;
  UIRewardScreen* offer = nullptr;
};

// Both views under `parent` (the HUD's canvas, below its controller), hidden until opened; the
// results panels play distance, score, gold, loot, then experience.
ResultsViews BuildResultsViews(engine::SceneObject* parent);

void RegisterLootTileTemplate();
// The chest skeleton: one skin per rarity and the animations "closed", "animate" and "open".
std::shared_ptr<const engine::SkeletonData> LootChestRig();
// A chest graphic named "Chest" under `parent`, in its closed "common" look.
ChestReward* LootChest(engine::SceneObject* parent, float size);

}  // namespace Pelleron::Content
