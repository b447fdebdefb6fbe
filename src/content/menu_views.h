#pragma once
// The front end's main menu, its primary panel and the panel's shop page, each built under a
// parent of the front-end scene, and the shop's two templates.
#include <functional>
#include <string>

#include "frontend/main_menu.h"
#include "frontend/shop.h"
#include "frontend/ui_button.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"

namespace Pelleron::Content {

inline constexpr const char* kShopPackTemplate = "PF_ShopPack";
inline constexpr const char* kNativeAdSlotTemplate = "PF_NativeAdSlot";

// What the menu's buttons do beyond the menu itself (the front-end controller's operations).
struct MainMenuActions {
  std::function<void()> startGame;
  std::function<void()> openCharacters;
  std::function<void()> openItems;
  std::function<void()> openShop;
  std::function<void()> premiumGasha;
  std::function<void()> openLoot;
};

// The menu's parts the front-end controller refers to.
struct MainMenuParts {
  UIFrontEndMain* view = nullptr;
  // The currency counters under "gold", "pearls" and "extraLives".
  UIText_SyncSize* counters = nullptr;
  UIButtonWithImage* characterButton = nullptr;
  UIButtonWithImage* itemButton = nullptr;
  engine::SceneObject* newCharactersBadge = nullptr;
  engine::TextGraphic* premiumGashaCost = nullptr;
  // Parent of the character bodies shown on the menu.
  engine::SceneObject* bodyContainer = nullptr;
};

// The main menu, the main view of its controller: counters, the start, character, items, shop,
// loot and both gasha buttons. The standard gasha button is the menu's own.
MainMenuParts BuildMainMenu(engine::SceneObject* parent, const MainMenuActions& actions);

// The primary panel over the whole screen: a swipe pager over its page container, and a back
// button running `close`. Pages are added in page order.
UIFrontendPrimaryPanel* BuildPrimaryPanel(engine::SceneObject* parent, std::function<void()> close);
// A page of the panel without behaviour, standing where a later page goes.
Core::UIView* AddPlaceholderPage(UIFrontendPrimaryPanel& panel, const std::string& name);
// The shop page, added as the panel's next page.
UIFrontEndShop* BuildShop(UIFrontendPrimaryPanel& panel);

void RegisterMenuTemplates();

}  // namespace Pelleron::Content
