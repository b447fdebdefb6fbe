#pragma once
// The front end's rewarded-advert buttons.
#include <string>

#include "content/frontend_scene.h"
#include "data/advertisement_settings.h"
#include "frontend/advertisement_button.h"
#include "platform/scene_object.h"

namespace Pelleron::Content {

// The reward rules the front end offers a button for.
inline constexpr const char* kFreeGoldAdvert = "free_gold";
inline constexpr const char* kFreePearlsAdvert = "free_pearls";

// One button for the rule `key` under `parent`: container, pressable face (icon, amount, views
// text) and pending face (busy, loading or countdown text).
UIAdvertisementButton* BuildAdvertButton(engine::SceneObject* parent, const std::string& key, AdPlacementType placement,
                                         engine::Vector2 position);
// The "free_gold" and "free_pearls" buttons, on the main menu.
void AddAdvertButtons(FrontendScene& scene);

}  // namespace Pelleron::Content
