#pragma once
// The on-chain achievements view of the front end, its row template, and the service's pages as
// the program simulates them.
#include "platform/scene_object.h"

namespace Pelleron::Content {

inline constexpr const char* kOnChainRowTemplate = "PF_OnChainAchievement";

void RegisterOnChainTemplates();

// The view "UIOnChainAchievements" (closed at load) under `parent`.
engine::SceneObject* BuildOnChainAchievementsView(engine::SceneObject* parent);
// The empty view "UIFrontEndAchievements" under `parent`.
engine::SceneObject* BuildFrontEndAchievementsView(engine::SceneObject* parent);

// The login and items pages of a demo account holding two collectibles, in the simulated web
// view's page table; a "webview_simulation.json" in the persistent folder replaces them.
void InstallSimulatedServicePages();

}  // namespace Pelleron::Content
