#pragma once
// The loot popup and its chest tile (templates of bundle "shared"), the menu's loot button looks
// and the first-time hints of "frontend_scene".
#include "content/frontend_scene.h"

namespace Pelleron::Content {

inline constexpr const char* kLootPopupTemplate = "PF_LootPopup";
inline constexpr const char* kTreasureTileTemplate = "PF_TreasureReward";

void RegisterLootPopupTemplates();
// The loot button's looks, the loot popup template on the controller and the hint groups in the
// order loot, equip, review.
void BuildLootAndHints(FrontendScene& scene);

}  // namespace Pelleron::Content
