/*
 * Puts the main menu and primary panel views on objects the caller has already made, and builds
 * the shop as a new page under the scene's page container. References between the components are
 * assigned by hand as each object is created. The shop page holds only the names of its pack and
 * ad templates; RegisterMenuTemplates binds those names to the build functions, so it has to run
 * before either template is asked for. Button callbacks check that their target still exists when
 * tapped and otherwise do nothing.
 */
#include "content/menu_views.h"

#include "content/ui_parts.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui_control.h"
#include "ui/reward_button.h"

namespace Pelleron::Content {
namespace {

// Five packs of height 140 with four gaps of 24 come to 796, which just fits the bank's height of
// 800.
constexpr float kPackSpacing = 24;

// The text takes no raycasts, so a touch on it reaches the graphic behind it, such as the root
// image of a shop pack, which carries the button.
engine::SdfText* MenuViewsText(const std::string& name, engine::SceneObject* parent, engine::Vector2 position, float size = 32) {
  auto* text = Child(name, parent, position, {240, 50})->AddComponent<engine::SdfText>();
  text->fontSize = size;
  text->raycastTarget = false;
  return text;
}

// Reuses a component that is already on the object, so a panel built with a canvas group does not
// get a second one.
template <class T>
T* Ensure(engine::SceneObject& object) {
  T* component = object.GetComponent<T>();
  return component ? component : object.AddComponent<T>();
}

void BuildShopPack(engine::SceneObject& root) {
  root.transform().SetSizeDelta({640, 140});
  root.AddComponent<engine::Image>();
  auto* button = root.AddComponent<IAPRewardButton>();
  button->m_Button = root.AddComponent<engine::Button>();
  button->m_Title = MenuViewsText("Title", &root, {-160, 30});
  button->m_Amount = MenuViewsText("Amount", &root, {-160, -30});
  button->m_Price = MenuViewsText("Price", &root, {200, 0}, 40);
  auto* icon = Child("Icon", &root, {-270, 0}, {100, 100})->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  button->m_Image = icon;
}

void BuildNativeAdSlot(engine::SceneObject& root) {
  root.transform().SetSizeDelta({640, 200});
  root.AddComponent<engine::Image>();
  auto* slot = root.AddComponent<NativeAdElement>();
  slot->m_Title = MenuViewsText("Title", &root, {0, 60});
  slot->m_Desc = MenuViewsText("Desc", &root, {0, 10}, 24);
  slot->m_AdvertiserText = MenuViewsText("Advertiser", &root, {0, -40}, 20);
  engine::SceneObject* callToAction = Child("CallToAction", &root, {220, -60}, {180, 60});
  slot->m_CallToActionObject = callToAction;
  slot->m_CallToActionText = MenuViewsText("MenuViewsText", callToAction, {0, 0}, 24);
  slot->m_Icon = Child("Icon", &root, {-250, 40}, {80, 80})->AddComponent<engine::Image>();
}

}  // namespace

UIFrontEndMain* AddMainMenuView(engine::SceneObject& menu) {
  auto* view = menu.AddComponent<UIFrontEndMain>();
  view->m_IsMainUI = true;
  view->m_CanvasGroup = Ensure<engine::CanvasGroup>(menu);
  // The callback captures this checked reference, not the raw pointer, so a tap after the view is
  // destroyed is ignored.
  engine::Ref<UIFrontEndMain> self(view);
  PunchButton("StandardGasha", &menu, {0, -120}, "", [self] {
    if (self) self->OnStandardGasha();
  });
  return view;
}

UIFrontendPrimaryPanel* AddPrimaryPanelView(engine::SceneObject& panel, engine::SwipePager& pager) {
  auto* view = panel.AddComponent<UIFrontendPrimaryPanel>();
  view->m_ShowOnLoad = false;
  view->m_CanvasGroup = Ensure<engine::CanvasGroup>(panel);
  view->m_SwipePager = &pager;
  // Read once here, so the pager must already have its content object when this is called.
  view->m_Content = pager.content;
  // Made after the pager, so it is drawn over the pages.
  PunchButton("Back", &panel, {-260, 560}, "", [] {
    if (FrontendController* controller = FrontendController::Instance()) controller->HidePanel();
  });
  return view;
}

UIFrontEndShop* BuildShop(FrontendScene& scene) {
  engine::SceneObject* page = engine::SceneObject::Create("UIFrontEndShop", scene.pages);
  Stretch(*page);
  page->AddComponent<engine::CanvasGroup>();
  auto* shop = page->AddComponent<UIFrontEndShop>();
  // Open from the start, as every page, so the controller updates it while the panel shows.
  shop->m_ShowOnLoad = true;
  Label("Title", page, {0, 500}, "UI_SHOP", 48);
  engine::SceneObject* bank = Child("Bank", page, {0, 0}, {640, 800});
  bank->AddComponent<engine::VerticalLayoutGroup>()->spacing = kPackSpacing;
  shop->m_bankContainer = bank;
  engine::SceneObject* native = Child("NativeAd", page, {0, -480}, {640, 200});
  // Starts hidden, so the page shows no blank ad area until the container is activated.
  native->SetActive(false);
  shop->m_nativeAdContainer = native;
  shop->m_iapTemplate = kShopPackTemplate;
  shop->m_nativeImageTemplate = kNativeAdSlotTemplate;
  return shop;
}

void RegisterMenuTemplates() {
  engine::Templates::Register(kShopPackTemplate, BuildShopPack);
  engine::Templates::Register(kNativeAdSlotTemplate, BuildNativeAdSlot);
}

}  // namespace Pelleron::Content
