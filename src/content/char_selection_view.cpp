/*
 * Builds the character selection page and connects its parts to the components that drive it.
 * BuildCharacterSelection lays out the strip, the labels, the two action buttons and the skin
 * slots, and stores them in fields of UIFrontEndCharSelection and UISkinGroup. The strip is left
 * empty: the page only receives the button template, which is registered and requested under the
 * same constant, and BuildCharacterButton describes what one such button contains.
 */
#include "content/char_selection_view.h"

#include "content/ui_parts.h"
#include "framework/bundle_manager.h"
#include "frontend/char_selection.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui_effects.h"
#include "platform/ui_scroll.h"

namespace Pelleron::Content {
namespace {

// Markers lie on or near pressable parts, so raycastTarget is off to let a press reach what is
// underneath.
engine::SceneObject* Marker(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                            engine::Vector2 size) {
  engine::SceneObject* object = Child(name, parent, position, size);
  object->AddComponent<engine::Image>()->raycastTarget = false;
  return object;
}

engine::SdfText* Text(const std::string& name, engine::SceneObject* parent, engine::Vector2 position, float size) {
  auto* text = Child(name, parent, position, {200, 50})->AddComponent<engine::SdfText>();
  text->fontSize = size;
  return text;
}

void BuildCharacterButton(engine::SceneObject& root) {
  root.transform().SetSizeDelta({140, 160});
  auto* item = root.AddComponent<SelectableCharacterItem>();
  // Sits on the same object as the Button and leaves raycastTarget alone, so the portrait is the
  // surface that takes the press.
  auto* profile = root.AddComponent<engine::Image>();
  item->m_Profile = profile;
  // Greys the portrait while the character is locked.
  auto* lockEffect = root.AddComponent<engine::ColorEffect>();
  lockEffect->SetEffectColor({0.3f, 0.3f, 0.3f, 1});
  item->m_UnlockEffect = lockEffect;
  item->m_SelectButton = root.AddComponent<engine::Button>();
  item->m_Pointer = Marker("Pointer", &root, {0, -95}, {40, 30});
  item->m_Pointer->SetActive(false);
  // Left visible while the pointer and the new mark start hidden, so a fresh button looks locked
  // until its state is set.
  item->m_Locked = Marker("Locked", &root, {0, 0}, {50, 60});
  item->m_IsNew = Marker("New", &root, {50, 60}, {40, 40});
  item->m_IsNew->SetActive(false);
  engine::SceneObject* levelBadge = Marker("LevelBadge", &root, {-50, 60}, {44, 44});
  // A child of the badge, so hiding or moving the badge takes the number with it.
  item->m_Level = Text("Level", levelBadge, {0, 0}, 26);
}

UISkinSlot* SkinSlot(const std::string& name, engine::SceneObject* parent, engine::Vector2 position) {
  engine::SceneObject* object = Child(name, parent, position, {200, 240});
  auto* slot = object->AddComponent<UISkinSlot>();
  slot->m_PreviewHeader = Marker("PreviewHeader", object, {0, 110}, {180, 30});
  // PunchButton gets an empty callback and RemoveAllOnComplete then clears the list, so the button
  // leaves here with no listener. The buy button below is treated the same way.
  UIPunchClick* main = PunchButton("Skin", object, {0, 20}, "", [] {});
  main->RemoveAllOnComplete();
  main->gameObject()->transform().SetSizeDelta({160, 160});
  slot->m_MainButtonPunch = main;
  slot->m_MainButton = main->gameObject()->GetComponent<engine::Button>();
  auto* icon = Child("Icon", main->gameObject(), {0, 0}, {140, 140})->AddComponent<engine::Image>();
  // The icon covers most of the button and would otherwise catch its presses.
  icon->raycastTarget = false;
  slot->m_Icon = icon;
  slot->m_OutlineEffect = icon->gameObject()->AddComponent<engine::Outline>();
  slot->m_mark = Marker("Lock", main->gameObject(), {0, 0}, {50, 60});
  slot->m_pointerHover = Marker("Equipped", object, {0, -75}, {40, 30});
  // Groups the buy button with its pearl and price so that they can be shown or hidden as one.
  engine::SceneObject* buyGroup = Child("BuyGroup", object, {0, -100}, {200, 70});
  slot->m_BuyGroup = buyGroup;
  UIPunchClick* buy = PunchButton("Buy", buyGroup, {0, 0}, "", [] {});
  buy->RemoveAllOnComplete();
  buy->gameObject()->transform().SetSizeDelta({180, 64});
  slot->m_BuyButton = buy;
  auto* buyIcon = Child("Pearl", buy->gameObject(), {-60, 0}, {40, 40})->AddComponent<engine::Image>();
  buyIcon->raycastTarget = false;
  slot->m_BuyButtonIcon = buyIcon;
  slot->m_BuyButtonPrice = Text("Price", buy->gameObject(), {20, 0}, 30);
  return slot;
}

}  // namespace

void RegisterCharacterSelectionTemplates() { engine::Templates::Register(kCharacterButtonTemplate, BuildCharacterButton); }

void BuildCharacterSelection(FrontendScene& scene) {
  engine::SceneObject* page = engine::SceneObject::Create("UIFrontEndCharSelection", scene.pages);
  Stretch(*page);
  page->AddComponent<engine::CanvasGroup>();
  auto* view = page->AddComponent<UIFrontEndCharSelection>();
  view->m_ShowOnLoad = true;
  view->m_CharacterButtonTemplate =
      Core::BundleManager::LoadAsset<engine::Template>(FrontendController::kSharedBundle, kCharacterButtonTemplate);

  // The strip scrolls sideways over the buttons.
  engine::SceneObject* strip = Child("Strip", page, {0, 470}, {700, 170});
  // Fully transparent, yet still a raycast target, so a drag that starts between two buttons also
  // reaches the scroll rect.
  strip->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
  auto* scroll = strip->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  // The strip's content grows to the right from the strip's left edge.
  engine::SceneObject* content = Child("Content", strip, {0, 0}, {0, 170});
  // Anchor and pivot must both be at the left middle: with a centred pivot, a wider content would
  // grow to both sides and push the first buttons out of the strip.
  content->transform().SetAnchors({0, 0.5f}, {0, 0.5f});
  content->transform().SetPivot({0, 0.5f});
  auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
  // Buttons are 140 wide, so four take 4 * 140 + 3 * 20 = 620 and fit the 700 wide strip, while
  // five take 780 and have to scroll.
  layout->spacing = 20;
  // Keeps spare room from being shared out among the buttons, which would spread a short row
  // across the content.
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  view->m_SelectionContainer = content;
  scroll->content = content;

  view->m_Title = Label("Title", page, {0, 350}, "", 34);
  view->m_CharacterName = Label("Name", page, {0, 300}, "", 48);
  // Names the same text object as the line above through its graphic type, so it has to follow
  // that line.
  view->m_CharacterNameLbl = view->m_CharacterName->gameObject()->GetComponent<engine::TextGraphic>();
  view->m_Description = Label("Skill", page, {60, -90}, "", 30);
  engine::SceneObject* power = Child("PowerIcon", page, {-200, -90}, {80, 80});
  power->AddComponent<engine::Image>()->raycastTarget = false;
  auto* powerIcon = power->AddComponent<Core::AtlasImage>();
  powerIcon->m_SpriteAtlas = Core::BundleManager::LoadAsset<engine::SpriteAtlas>(FrontendController::kSharedBundle, "skills_atlas");
  view->m_CharacterIcon = powerIcon;
  view->m_MusicTitle = Label("Music", page, {0, -150}, "", 28);

  UIPunchClick* select = PunchButton("Select", page, {0, -520}, "UI_SELECT", [] {});
  view->m_Selection = select->gameObject();
  // Occupies the same place as the select button, so whoever shows one has to hide the other.
  UIPunchClick* unlock = PunchButton("Unlock", page, {0, -520}, "", [] {});
  view->m_UnlockButton = unlock->gameObject();
  view->m_UnlockCost = Text("Cost", unlock->gameObject(), {20, 0}, 34);
  {
    engine::Ref<UIFrontEndCharSelection> self(view);
    // The clearing must come before AddOnComplete, or it would remove the callback just added.
    // Both callbacks test their reference, so a press after the page is gone does nothing.
    select->RemoveAllOnComplete();
    select->AddOnComplete([self] {
      if (self) self->ConfirmCharacter();
    });
    unlock->RemoveAllOnComplete();
    unlock->AddOnComplete([self] {
      if (self) self->OnPurchaseCharacter();
    });
  }

  engine::SceneObject* skins = Child("SkinGroup", page, {0, -300}, {500, 260});
  auto* group = skins->AddComponent<UISkinGroup>();
  // The order sets the index: the default skin is entry 0 and the special skin entry 1. The 200
  // wide slots at -120 and 120 leave a gap of 40 between them.
  group->m_SkinButtons.push_back({SkinSlot("DefaultSkin", skins, {-120, 0})});
  group->m_SkinButtons.push_back({SkinSlot("SpecialSkin", skins, {120, 0})});
  view->m_SkinGroup = group;
}

}  // namespace Pelleron::Content
