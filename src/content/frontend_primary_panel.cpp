// The primary panel: a swipe pager over the character, skills and items, and shop pages.
#include "content/char_selection_view.h"
#include "content/frontend_scene.h"
#include "content/menu_views.h"
#include "content/ui_parts.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/ui_scroll.h"

namespace Pelleron::Content {

// Holds a page number free: the empty view counts as a child of the pager's content, so the pages
// built after it keep their index. Requires scene.pages to be set.
void BuildPlaceholderPage(FrontendScene& scene, const char* name) {
  engine::SceneObject* page = engine::SceneObject::Create(name, scene.pages);
  Stretch(*page);
  page->AddComponent<engine::CanvasGroup>();
  page->AddComponent<Core::UIView>()->m_ShowOnLoad = true;
}

void BuildPrimaryPanel(FrontendScene& scene) {
  engine::SceneObject* panel = engine::SceneObject::Create("UIFrontendPrimaryPanel", scene.canvas);
  Stretch(*panel);
  panel->AddComponent<engine::CanvasGroup>();

  engine::SceneObject* pager = engine::SceneObject::Create("Pager", panel);
  Stretch(*pager);
  // Fully transparent, so nothing is seen; it gives the pager a graphic over its whole area for
  // pointer input to land on.
  pager->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
  engine::SceneObject* content = engine::SceneObject::Create("Content", pager);
  Stretch(*content);
  auto* swipePager = pager->AddComponent<engine::SwipePager>();
  swipePager->content = content;
  // Must be set before the page builders run, since they attach their pages to it.
  scene.pages = content;
  scene.controller->m_PrimaryPanel = AddPrimaryPanelView(*panel, *swipePager);

  // Page numbers: 0 characters, 1 skills and items, 3 the shop.
  BuildCharacterSelection(scene);
  // The order of these calls is the page numbering. Without the placeholder the shop would move
  // from page 3 to page 2.
  BuildSkillsItemsPage(scene);
  BuildPlaceholderPage(scene, "ExtraPage");
  BuildShop(scene);
}

}  // namespace Pelleron::Content
