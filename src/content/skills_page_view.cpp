// The skills and items page of the primary panel (character panel with its carousel, the upgrade
// and item context panels, the three equipment tabs), the item entry template, and the main
// menu's experience bar and worn-slot icons.
#include <algorithm>
#include <string>

#include "app/app.h"
#include "content/frontend_scene.h"
#include "content/popup_templates.h"
#include "content/ui_parts.h"
#include "frontend/equipment_tabs.h"
#include "frontend/skills_page.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui_effects.h"
#include "platform/ui_scroll.h"

namespace Pelleron::Content {
namespace {

// The order here is the order of the buttons from left to right in BuildUpgradeContext. Each id
// also ends up as the group's skillId and as the key of its price in the size sync.
constexpr const char* kSkillIds[] = {"doubleUp", "dualShot", "hyper", "magnetUp"};
// The index is the slot number: 0 weapon, 1 armour, 2 accessory. The names also key the tabs and,
// behind "UI_", form the captions of their headers. The loops over slots count to a literal 3, so
// a fourth name would need those changed too.
constexpr const char* kSlotNames[] = {"weapon", "armour", "accessory"};
constexpr engine::Vector2 kSkillEntrySize{640, 150};
constexpr float kSkillEntrySpacing = 12;

// A punch button of the given size, without any action yet.
UIPunchClick* SizedButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                          engine::Vector2 size, const std::string& caption) {
  // PunchButton always attaches an action, so it gets an empty one that the next line removes; the
  // button's owner then starts with no listeners at all.
  UIPunchClick* button = PunchButton(name, parent, position, caption, [] {});
  button->RemoveAllOnComplete();
  button->gameObject()->transform().SetSizeDelta(size);
  // The caption stays within its button, so neighbouring buttons can be pressed.
  if (engine::SceneObject* caption = button->gameObject()->Find("Caption")) caption->transform().SetSizeDelta(size);
  return button;
}

// Plain text without a UILocaliseLabel, for numbers such as prices and levels that have no key to
// translate.
engine::SdfText* Text(const std::string& name, engine::SceneObject* parent, engine::Vector2 position, float size) {
  auto* text = Child(name, parent, position, {200, 50})->AddComponent<engine::SdfText>();
  text->fontSize = size;
  return text;
}

// Pictures ignore raycasts because they mostly lie on top of buttons, where they would otherwise
// take the tap meant for the button.
engine::Image* Picture(const std::string& name, engine::SceneObject* parent, engine::Vector2 position, engine::Vector2 size) {
  auto* image = Child(name, parent, position, size)->AddComponent<engine::Image>();
  image->raycastTarget = false;
  return image;
}

// A row of pips tinted by their colour effects, hidden until their owner shows them.
std::vector<engine::Ref<engine::ColorEffect>> Pips(engine::SceneObject* parent, engine::Vector2 position, int count) {
  std::vector<engine::Ref<engine::ColorEffect>> pips;
  engine::SceneObject* row = Child("Pips", parent, position, {30.0f * static_cast<float>(count), 24});
  for (int i = 0; i < count; ++i) {
    // Centres the row on its parent with a step of 30: five pips stand at -60, -30, 0, 30 and 60,
    // each 24 wide with 6 between them. A count of zero runs no step and leaves an empty row.
    engine::Image* pip = Picture("Pip" + std::to_string(i), row, {30.0f * static_cast<float>(i) - 15.0f * static_cast<float>(count - 1), 0}, {24, 24});
    pips.emplace_back(pip->gameObject()->AddComponent<engine::ColorEffect>());
  }
  return pips;
}

// A slot button as the pages use it: main button with its icon, background, remove button.
FE_TabItem* SlotItem(const std::string& name, engine::SceneObject* parent, engine::Vector2 position) {
  engine::SceneObject* root = Child(name, parent, position, {140, 140});
  // The root stays inactive until every field of the FE_TabItem is set, so the item is never
  // active with half of its parts missing.
  root->SetActive(false);
  auto* background = root->AddComponent<engine::Image>();
  background->raycastTarget = false;
  UIPunchClick* main = SizedButton("Main", root, {0, 0}, {140, 140}, "");
  auto* icon = Picture("Icon", main->gameObject(), {0, 0}, {110, 110});
  // Sits on the upper right corner: it covers 33 to 77 on both axes, so it overlaps the main
  // button, which ends at 70, and stands out by 7.
  UIPunchClick* remove = SizedButton("Remove", root, {55, 55}, {44, 44}, "x");
  auto* item = root->AddComponent<FE_TabItem>();
  item->m_Button = main;
  item->m_Image = icon;
  item->m_Background = background;
  item->m_NegativeButton = remove;
  item->m_defaultState = false;
  root->SetActive(true);
  return item;
}

// The largest number of levels an item has: every entry carries that many pips.
int MostLevels() {
  const App* app = App::getInstance();
  int most = 0;
  // Without an app, a database or item data the answer is 0, and null items are skipped. The count
  // is taken when an entry is built, so entries built before the item data is there carry no pips.
  if (app && app->GameDB && app->GameDB->itemData)
    for (const auto& [key, item] : app->GameDB->itemData->itemData)
      if (item) most = std::max(most, item->numLevels);
  return most;
}

// Builds the row that a tab lists for one item. Only the parts and their references are set up
// here; the description stays empty and the pips are made for the item with the most levels, so
// one template fits all items.
void BuildItemEntry(engine::SceneObject& root) {
  root.transform().SetSizeDelta(kSkillEntrySize);
  auto* background = root.AddComponent<engine::Image>();
  auto* entry = root.AddComponent<UIItemElement>();
  entry->m_BackgroundImage = background;
  entry->m_BackgroundFX = root.AddComponent<engine::ColorEffect>();
  // Background and icon start with the same dark grey effect colour, so an entry looks switched
  // off until something sets another colour.
  entry->m_BackgroundFX->SetEffectColor({0.4f, 0.4f, 0.4f, 1});
  engine::Image* icon = Picture("Icon", &root, {-240, 0}, {110, 110});
  entry->m_Icon = icon;
  entry->m_IconFx = icon->gameObject()->AddComponent<engine::ColorEffect>();
  entry->m_IconFx->SetEffectColor({0.4f, 0.4f, 0.4f, 1});
  entry->m_Description = Label("Description", &root, {20, 20}, "", 26);
  entry->m_Levels = Pips(&root, {20, -50}, MostLevels());
  // Reaches from 150 to 310, inside the entry's right edge at 320.
  entry->m_Button = SizedButton("Equip", &root, {230, 0}, {160, 70}, "UI_EQUIP");
}

// Builds the name, the level bar, the container for the models and the three equipment slots, and
// hands each to the panel. The panel's two slot lists run in the order of kSlotNames, so the same
// index means the same slot in both.
FE_Panel_Character* BuildCharacterPanel(engine::SceneObject* page) {
  engine::SceneObject* root = Child("FE_Panel_Character", page, {0, 380}, {560, 480});
  auto* panel = root->AddComponent<FE_Panel_Character>();
  panel->m_ShowOnLoad = true;
  panel->m_CharacterName = Label("Name", root, {0, 210}, "", 40);

  engine::SceneObject* level = Child("Level", root, {0, 165}, {360, 30});
  level->AddComponent<engine::Image>()->raycastTarget = false;
  auto* slider = level->AddComponent<engine::Slider>();
  // The fill has no size of its own. Both the slider and the UISliderProgress point at this one
  // object, so replacing it means changing both references.
  engine::SceneObject* fill = Child("Fill", level, {0, 0}, {0, 0});
  fill->AddComponent<engine::Image>()->raycastTarget = false;
  slider->fillRect = fill;
  auto* progress = level->AddComponent<UISliderProgress>();
  progress->m_Fill = fill;
  // The bar starts at -180 and the badge ends at -185, so the number stands just left of the bar.
  engine::SceneObject* badge = Child("LevelBadge", level, {-210, 0}, {50, 50});
  progress->m_Level = badge;
  progress->m_LevelLbl = Text("LevelNumber", badge, {0, 0}, 30);

  panel->m_2DCharacterContainer = Child("Models", root, {0, 20}, {300, 240});
  for (size_t slot = 0; slot < 3; ++slot) {
    // Gives x = -200, 0 and 200 for slots 0, 1 and 2. The empty picture and the slot item share
    // this place and size, so the item covers the picture when shown.
    const engine::Vector2 position{-200.0f + 200.0f * static_cast<float>(slot), -170};
    engine::SceneObject* empty = Child(std::string("Empty_") + kSlotNames[slot], root, position, {140, 140});
    empty->AddComponent<engine::Image>()->raycastTarget = false;
    panel->m_EquipmentBackgrounds.emplace_back(empty);
    panel->m_Equipments.emplace_back(SlotItem(std::string("Slot_") + kSlotNames[slot], root, position));
  }
  return panel;
}

// Builds the weapon button and one group for each skill. It fills the same rectangle as the
// equipment context and starts shown while that one starts closed, so the two do not overlap when
// the page opens.
FE_Context_Upgrade* BuildUpgradeContext(engine::SceneObject* page) {
  engine::SceneObject* root = Child("FE_Context_Upgrade", page, {0, -20}, {700, 300});
  auto* context = root->AddComponent<FE_Context_Upgrade>();
  context->m_ShowOnLoad = true;
  context->m_Title = Label("Title", root, {0, 130}, "UI_UPGRADES", 34);
  context->m_Subtext = Label("Subtext", root, {0, 95}, "", 24);
  auto* sync = root->AddComponent<UIText_SyncSize>();
  // Gathers the price texts of the weapon and of the skills under their ids, so that their sizes
  // can be matched across the whole row.
  context->m_SyncSize = sync;

  UIPunchClick* weapon = SizedButton("Weapon", root, {-260, -10}, {160, 180}, "");
  context->m_Button = weapon;
  context->m_BulletImage = Picture("Bullet", weapon->gameObject(), {0, 20}, {80, 80});
  engine::SceneObject* weaponBadge = Child("PriceBadge", weapon->gameObject(), {0, -50}, {160, 44});
  engine::SdfText* weaponPrice = Text("Price", weaponBadge, {0, 0}, 28);
  context->m_Price = weaponPrice;
  sync->m_TextListDict.Add("weapon", engine::Ref<engine::SdfText>(weaponPrice));
  // Takes the same place as the price badge and starts hidden. Whatever shows one of the two has
  // to hide the other.
  engine::SceneObject* maxxed = Child("Max", weapon->gameObject(), {0, -50}, {160, 44});
  Label("Caption", maxxed, {0, 0}, "UI_MAX", 28);
  maxxed->SetActive(false);
  context->m_Maxxed = maxxed;

  // The groups stand at -110, 15, 140 and 265: 115 wide with a step of 125, which leaves 10
  // between them. The first begins at -167.5, clear of the weapon button that ends at -180.
  float x = -110;
  for (const char* skill : kSkillIds) {
    engine::SceneObject* group = Child(std::string("Skill_") + skill, root, {x, -10}, {115, 200});
    FE_Context_Upgrade::ButtonGroups buttons;
    buttons.skillId = skill;
    UIPunchClick* button = SizedButton("Button", group, {0, 40}, {100, 100}, "");
    buttons.Button = button;
    buttons.m_Image = Picture("Icon", button->gameObject(), {0, 0}, {80, 80});
    engine::SceneObject* pips = Child("Levels", group, {0, -30}, {115, 24});
    auto* levels = pips->AddComponent<UILevelInfo>();
    // These colours have byte components from 0 to 255, unlike the 0 to 1 floats given to
    // SetEffectColor.
    levels->m_EnabledCol = {255, 255, 255, 255};
    levels->m_DisabledCol = {0, 0, 0, 255};
    levels->m_Levels = Pips(pips, {0, 0}, 5);
    buttons.m_Levels = levels;
    engine::SceneObject* price = Child("PriceBadge", group, {0, -80}, {120, 40});
    engine::SdfText* priceText = Text("Price", price, {0, 0}, 26);
    buttons.m_Text = priceText;
    sync->m_TextListDict.Add(skill, engine::Ref<engine::SdfText>(priceText));
    buttons.Price = price;
    engine::SceneObject* max = Child("Max", group, {0, -80}, {120, 40});
    Label("Caption", max, {0, 0}, "UI_MAX", 26);
    max->SetActive(false);
    buttons.Max = max;
    // The list takes a copy, so every field has to be set before this line.
    context->m_ButtonGroups.push_back(buttons);
    x += 125;
  }
  return context;
}

// Builds the details of one item in the place of the upgrade context, closed at first.
// BuildSkillsItemsPage adds the button that leads back.
FE_Context_Equipment* BuildEquipmentContext(engine::SceneObject* page) {
  engine::SceneObject* root = Child("FE_Context_Equipment", page, {0, -20}, {700, 300});
  auto* context = root->AddComponent<FE_Context_Equipment>();
  context->m_ShowOnLoad = false;
  context->m_Title = Label("Title", root, {60, 120}, "", 34);
  context->m_Header = Label("Header", root, {60, 80}, "", 26);
  context->m_Subtext = Label("Subtext", root, {60, 0}, "", 24);
  context->m_MainIcon = SlotItem("MainIcon", root, {-260, 40});
  context->m_Button = SizedButton("Equip", root, {200, -110}, {200, 70}, "UI_EQUIP");
  context->m_Button2 = SizedButton("Unequip", root, {200, -110}, {200, 70}, "UI_UNEQUIP");
  // Equip and Unequip lie exactly on top of each other, so only one may be active at a time; Equip
  // is the one at the start.
  context->m_Button2->gameObject()->SetActive(false);
  return context;
}

// Builds a list for each slot, all three in the same rectangle, and enters them in the UITabGroup
// by slot name. The headers are children of the group's root and not of their tabs, so they do not
// depend on a tab being visible.
void BuildTabs(engine::SceneObject* page) {
  engine::SceneObject* root = Child("Tabs", page, {0, -410}, {700, 440});
  auto* group = root->AddComponent<UITabGroup>();
  float x = -230;
  for (const char* slot : kSlotNames) {
    // The list reaches up to 160 and the headers begin at 162, so they do not overlap. The headers
    // are 220 wide at -230, 0 and 230.
    engine::SceneObject* tabObject = Child(std::string("Tab_") + slot, root, {0, -30}, {700, 380});
    auto* tab = tabObject->AddComponent<UIEquipmentTab>();
    tab->m_CanvasGroup = tabObject->AddComponent<engine::CanvasGroup>();
    tab->m_TabItemTemplate = kItemEntryTemplate;
    // The headers stand above the tabs' lists, so every header can be pressed.
    UIPunchClick* header = SizedButton(std::string("Header_") + slot, root, {x, 190}, {220, 56}, std::string("UI_") + slot);
    header->gameObject()->AddComponent<UISwapActiveImage>();
    tab->m_Header = header;
    engine::SceneObject* scroll = Child("Scroll", tabObject, {0, 0}, {700, 380});
    // Fully transparent: it draws nothing but gives the scroll area a graphic that a drag can hit
    // between the entries.
    scroll->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
    auto* scrollRect = scroll->AddComponent<engine::ScrollRect>();
    scrollRect->horizontal = false;
    engine::SceneObject* content = Child("Content", scroll, {0, 0}, {kSkillEntrySize.x, 380});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = kSkillEntrySpacing;
    // Keeps entries at their own height instead of spreading them over the list. Two entries take
    // 150 + 12 + 150 = 312 of the 380 units; three take 474 and go beyond it.
    layout->childForceExpandHeight = false;
    scrollRect->content = content;
    tab->m_Content = layout;
    tab->m_Container = scrollRect;
    group->m_Tabs[slot] = tab;
    x += 230;
  }
}

}  // namespace

// The tabs refer to the entry only by this template name, so the registration has to come before a
// tab creates its first entry.
void RegisterSkillsPageTemplates() { engine::Templates::Register(kItemEntryTemplate, BuildItemEntry); }

// Builds the page under the scene's pages and links the character panel and both contexts to the
// FE_Panel_Main. The contexts must exist before the "Back" button, which is placed inside the
// equipment context.
void BuildSkillsItemsPage(FrontendScene& scene) {
  engine::SceneObject* page = engine::SceneObject::Create("SkillsItemsPage", scene.pages);
  Stretch(*page);
  page->AddComponent<engine::CanvasGroup>();
  auto* view = page->AddComponent<FE_Panel_Main>();
  view->m_ShowOnLoad = true;
  view->m_CharacterPanel = BuildCharacterPanel(page);
  view->m_UpgradeContext = BuildUpgradeContext(page);
  view->m_EquipmentContext = BuildEquipmentContext(page);
  // The button actions outlive this function, so they hold a Ref and test it before use instead of
  // keeping the bare pointer.
  engine::Ref<FE_Panel_Main> self(view);
  // The item context's way back to the upgrades.
  PunchButton("Back", view->m_EquipmentContext->gameObject(), {-300, 110}, "<", [self] {
    if (self) self->OnUpgradeWeapon();
  });
  PunchButton("Left", page, {-320, 400}, "<", [self] {
    if (self) self->MoveCharacterLeft();
  });
  PunchButton("Right", page, {320, 400}, ">", [self] {
    if (self) self->MoveCharacterRight();
  });
  BuildTabs(page);
}

void BuildMenuExperience(FrontendScene& scene) {
  // Without a "UIFrontEndMain" object the parts go straight onto the canvas, at the same offsets.
  engine::SceneObject* menu = scene.canvas->Find("UIFrontEndMain");
  if (!menu) menu = scene.canvas;
  engine::SceneObject* bar = Child("CharacterExp", menu, {0, 320}, {600, 80});
  auto* exp = bar->AddComponent<FE_CharacterExp>();
  exp->m_Portrait = Picture("Portrait", bar, {-260, 0}, {70, 70});
  engine::Image* slider = Picture("Bar", bar, {0, 0}, {360, 30});
  // Starts empty, so no progress shows before the real value is set.
  slider->SetFillAmount(0);
  exp->m_Slider = slider;
  exp->m_CurrentLevel = Text("Level", bar, {-200, 0}, 30);
  for (engine::Vector2 position : {engine::Vector2{220, 0}, engine::Vector2{300, 0}}) {
    engine::SceneObject* card = engine::Templates::Instantiate(kRewardCardTemplate, bar);
    // A card that cannot be created is left out, so m_Rewards can hold fewer than two entries and
    // must be read by its size.
    if (!card) continue;
    card->transform().SetAnchoredPosition(position);
    card->transform().SetLocalScale({0.15f, 0.15f, 1});
    exp->m_Rewards.emplace_back(card->GetComponent<Reward>());
  }

  // Stacks the slots downwards at y = 200, 80 and -40, which leaves 20 between the 100 high
  // objects. "Icon" starts hidden and "Mini" visible in the same place.
  for (int slot = 0; slot < 3; ++slot) {
    engine::SceneObject* object =
        Child(std::string("Equipment_") + kSlotNames[slot], menu, {-420, 200.0f - 120.0f * static_cast<float>(slot)}, {100, 100});
    Picture("Icon", object, {0, 0}, {90, 90})->gameObject()->SetActive(false);
    Picture("Mini", object, {0, 0}, {90, 90});
    auto* equipment = object->AddComponent<UIMainMenuEquipment>();
    equipment->m_slot = slot;
    scene.controller->m_Equipment.emplace_back(equipment);
  }
}

}  // namespace Pelleron::Content
