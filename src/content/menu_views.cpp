#include "content/menu_views.h"

#include <utility>

#include "content/ui_parts.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/ui_control.h"
#include "platform/ui_scroll.h"
#include "ui/reward_button.h"

namespace Pelleron::Content {
namespace {

// The currencies the counters show, by the currency names the controller keys them with.
constexpr const char* kCounterCurrencies[] = {"gold", "pearls", "extraLives"};
constexpr float kPackSpacing = 24;

// Runs `action` when it is set; the menu's buttons stay pressable either way.
std::function<void()> Optional(const std::function<void()>& action) {
  return [action] {
    if (action) action();
  };
}

engine::SdfText* Text(const std::string& name, engine::SceneObject* parent, engine::Vector2 position, float size = 32) {
  auto* text = Child(name, parent, position, {240, 50})->AddComponent<engine::SdfText>();
  text->fontSize = size;
  text->raycastTarget = false;
  return text;
}

// A punch button whose control is the image-carrying button the controller switches off while
// the panel is open.
UIButtonWithImage* ImageButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                               const std::string& caption, std::function<void()> action) {
  engine::SceneObject* object = Child(name, parent, position, {220, 220});
  object->AddComponent<engine::Image>();
  auto* button = object->AddComponent<UIButtonWithImage>();
  object->AddComponent<UIPunchClick>()->AddOnComplete(std::move(action));
  Label("Caption", object, {0, -80}, caption, 30);
  return button;
}

// A page of the primary panel: its own group, which the pager hides and the panel shows, and
// open from the start so that the controller updates it.
template <class V>
V* AddPage(UIFrontendPrimaryPanel& panel, const std::string& name) {
  engine::SceneObject* page = engine::SceneObject::Create(name, panel.m_Content.get());
  page->AddComponent<engine::CanvasGroup>();
  V* view = page->AddComponent<V>();
  view->m_ShowOnLoad = true;
  return view;
}

void BuildShopPack(engine::SceneObject& root) {
  root.transform().SetSizeDelta({640, 140});
  root.AddComponent<engine::Image>();
  auto* button = root.AddComponent<IAPRewardButton>();
  button->m_Button = root.AddComponent<engine::Button>();
  button->m_Title = Text("Title", &root, {-160, 30});
  button->m_Amount = Text("Amount", &root, {-160, -30});
  button->m_Price = Text("Price", &root, {200, 0}, 40);
  auto* icon = Child("Icon", &root, {-270, 0}, {100, 100})->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  button->m_Image = icon;
}

void BuildNativeAdSlot(engine::SceneObject& root) {
  root.transform().SetSizeDelta({640, 200});
  root.AddComponent<engine::Image>();
  auto* slot = root.AddComponent<NativeAdElement>();
  slot->m_Title = Text("Title", &root, {0, 60});
  slot->m_Desc = Text("Desc", &root, {0, 10}, 24);
  slot->m_AdvertiserText = Text("Advertiser", &root, {0, -40}, 20);
  engine::SceneObject* callToAction = Child("CallToAction", &root, {220, -60}, {180, 60});
  slot->m_CallToActionObject = callToAction;
  slot->m_CallToActionText = Text("Text", callToAction, {0, 0}, 24);
  slot->m_Icon = Child("Icon", &root, {-250, 40}, {80, 80})->AddComponent<engine::Image>();
}

}  // namespace

MainMenuParts BuildMainMenu(engine::SceneObject* parent, const MainMenuActions& actions) {
  engine::SceneObject* root = engine::SceneObject::Create("MainMenu", parent);
  Stretch(*root);
  MainMenuParts parts;
  auto* view = root->AddComponent<UIFrontEndMain>();
  view->m_IsMainUI = true;
  view->m_CanvasGroup = root->AddComponent<engine::CanvasGroup>();
  parts.view = view;

  engine::SceneObject* counters = Child("Counters", root, {0, 560}, {700, 60});
  parts.counters = counters->AddComponent<UIText_SyncSize>();
  float x = -240;
  for (const char* currency : kCounterCurrencies) {
    parts.counters->m_TextListDict.Add(currency, Text(currency, counters, {x, 0}, 36));
    x += 240;
  }

  parts.bodyContainer = Child("Bodies", root, {0, 120}, {400, 500});

  parts.characterButton = ImageButton("Characters", root, {-240, -260}, "UI_CHARACTERS", Optional(actions.openCharacters));
  parts.newCharactersBadge = Child("NewCharacters", parts.characterButton->gameObject(), {80, 80}, {60, 60});
  parts.newCharactersBadge->AddComponent<engine::Image>()->raycastTarget = false;
  Label("Text", parts.newCharactersBadge, {0, 0}, "UI_NEW", 24);
  parts.newCharactersBadge->SetActive(false);
  parts.itemButton = ImageButton("Items", root, {0, -260}, "UI_ITEMS", Optional(actions.openItems));
  PunchButton("Shop", root, {240, -260}, "UI_SHOP", Optional(actions.openShop));

  engine::Ref<UIFrontEndMain> self(view);
  PunchButton("StandardGasha", root, {-200, -420}, "UI_BUY", [self] {
    if (self) self->OnStandardGasha();
  });
  UIPunchClick* premium = PunchButton("PremiumGasha", root, {200, -420}, "UI_BUY", Optional(actions.premiumGasha));
  parts.premiumGashaCost = Text("Cost", premium->gameObject(), {0, -60}, 28);
  PunchButton("Loot", root, {-240, 400}, "UI_LOOT", Optional(actions.openLoot));
  PunchButton("Start", root, {0, -580}, "UI_PLAY", Optional(actions.startGame));
  return parts;
}

UIFrontendPrimaryPanel* BuildPrimaryPanel(engine::SceneObject* parent, std::function<void()> close) {
  engine::SceneObject* root = engine::SceneObject::Create("PrimaryPanel", parent);
  Stretch(*root);
  auto* panel = root->AddComponent<UIFrontendPrimaryPanel>();
  panel->m_ShowOnLoad = false;
  panel->m_CanvasGroup = root->AddComponent<engine::CanvasGroup>();
  engine::SceneObject* content = engine::SceneObject::Create("Content", root);
  Stretch(*content);
  panel->m_Content = content;
  auto* pager = root->AddComponent<engine::SwipePager>();
  pager->content = content;
  panel->m_SwipePager = pager;
  // After the pages, so it is drawn over them.
  PunchButton("Back", root, {-260, 560}, "", Optional(close));
  return panel;
}

Core::UIView* AddPlaceholderPage(UIFrontendPrimaryPanel& panel, const std::string& name) {
  return AddPage<Core::UIView>(panel, name);
}

UIFrontEndShop* BuildShop(UIFrontendPrimaryPanel& panel) {
  auto* shop = AddPage<UIFrontEndShop>(panel, "Shop");
  engine::SceneObject* page = shop->gameObject();
  Label("Title", page, {0, 500}, "UI_SHOP", 48);
  engine::SceneObject* bank = Child("Bank", page, {0, 0}, {640, 800});
  auto* layout = bank->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = kPackSpacing;
  shop->m_bankContainer = bank;
  engine::SceneObject* native = Child("NativeAd", page, {0, -480}, {640, 200});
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
