#pragma once
// The views of the front end's main menu and primary panel on the objects the scene's builders
// make, the primary panel's shop page, and the shop's two templates.
#include "content/frontend_scene.h"
#include "frontend/main_menu.h"
#include "frontend/shop.h"
#include "platform/scene_object.h"
#include "platform/ui_scroll.h"

namespace Pelleron::Content {

inline constexpr const char* kShopPackTemplate = "PF_ShopPack";
inline constexpr const char* kNativeAdSlotTemplate = "PF_NativeAdSlot";

// The main view of the front end on the menu's object: its group and its own button, the
// standard gasha roll.
UIFrontEndMain* AddMainMenuView(engine::SceneObject& menu);
// The primary panel's view on its object, over the pager whose content children are the pages,
// with a back button that closes the panel.
UIFrontendPrimaryPanel* AddPrimaryPanelView(engine::SceneObject& panel, engine::SwipePager& pager);
// The shop, added as the primary panel's next page.
UIFrontEndShop* BuildShop(FrontendScene& scene);

void RegisterMenuTemplates();

}  // namespace Pelleron::Content
