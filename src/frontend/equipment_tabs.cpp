/*
 * Fills the equipment tabs from the item data and keeps them in step with a character. UITabGroup
 * sorts item keys by type into three lists and hands each list to its tab, which instantiates the
 * entries. Later, a tab's OnRefreshCharacterContext listener passes the new character key to its
 * entries, which read item and user data again before the tab sorts and resizes itself. Pressing
 * an entry only dispatches DataEvent::ItemEquip, so the user data is not changed here.
 * UIMainMenuEquipment works separately and reads the worn item whenever Refresh is called.
 */
#include "frontend/equipment_tabs.h"

#include <algorithm>
#include <any>

#include "app/app.h"
#include "app/app_events.h"
#include "framework/localisation_db.h"
#include "framework/text_format.h"
#include "frontend/frontend_controller.h"
#include "platform/log.h"
#include "platform/templates.h"
#include "ui/reward.h"

namespace Pelleron {
namespace {

constexpr const char* kItemAtlas = "shared_ui_atlas_1";
// The order matters: GenerateItems pairs these names with its key lists by position, and
// UIMainMenuEquipment uses m_slot as an index. The same strings are compared with item types, look
// up m_Tabs and name the character's slots, so a change here must be matched in all of these.
constexpr const char* kSlotNames[] = {"weapon", "armour", "accessory"};

std::string CurrentKey() {
  const FrontendController* controller = FrontendController::Instance();
  return controller ? controller->CurrentCharacterKey() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UIItemElement

UIItemElement::UIItemElement(const UIItemElement& other)
    : FE_Base(other),
      m_BackgroundFX(other.m_BackgroundFX),
      m_BackgroundImage(other.m_BackgroundImage),
      m_IconFx(other.m_IconFx),
      m_Icon(other.m_Icon),
      m_Description(other.m_Description),
      m_Button(other.m_Button),
      m_Levels(other.m_Levels) {}

// The handler captures a Ref instead of a bare this and tests it when called, so a language change
// does nothing for an entry that is gone.
void UIItemElement::Awake() {
  engine::Ref<UIItemElement> self(this);
  m_languageListener = Core::LocalisationDB::OnLanguageChanged.Add([self](bool update) {
    if (self) self->RefreshLanguage(update);
  });
}

void UIItemElement::OnDestroy() {
  if (m_languageListener) Core::LocalisationDB::OnLanguageChanged.Remove(m_languageListener);
  // 0 stands for not subscribed, so a second call removes nothing.
  m_languageListener = 0;
}

// Must run before Refresh, because Read looks the record up by m_ID and WornHere compares m_slot.
// It draws nothing by itself.
void UIItemElement::SetID(const std::string& slot, const std::string& itemId, int sortIndex) {
  m_slot = slot;
  m_ID = itemId;
  Sort = sortIndex;
}

// Besides finding the record, this updates Owned. When the record is missing, Owned keeps its
// former value and callers stop without redrawing.
std::shared_ptr<ItemData> UIItemElement::Read() {
  const App* app = App::getInstance();
  const auto* found = app && app->GameDB && app->GameDB->itemData ? app->GameDB->itemData->itemData.Find(m_ID) : nullptr;
  if (!found || !*found) {
    engine::Log::Warning("The item entry " + m_ID + " is not in the item data");
    return nullptr;
  }
  // Owned can only become true with both the app and its user data present, which is why callers
  // may ask for the item's level without checking either again.
  Owned = app->UserData && app->UserData->HasItem(m_ID);
  return *found;
}

// Compares the item key in this slot of the character last passed to Refresh. No app, user data or
// character counts as not worn.
bool UIItemElement::WornHere() const {
  const App* app = App::getInstance();
  const CharacterInfo* character = app && app->UserData ? app->UserData->GetCharacter(m_CharacterId) : nullptr;
  return character && character->GetSlot(m_slot, "") == m_ID;
}

void UIItemElement::Refresh(const std::string& characterId) {
  m_CharacterId = characterId;
  const std::shared_ptr<ItemData> item = Read();
  if (!item) return;
  SetActive(Owned);
  // The sprite is looked up only while there is none, so repeated refreshes do not fetch it again.
  if (m_Icon && !m_Icon->sprite()) m_Icon->SetSprite(Reward::GetAtlasSprite(kItemAtlas, item->icon + "_sm"));
  if (m_Button && !WornHere()) {
    // Refresh runs at every character change, so without this clearing three refreshes would make
    // one press dispatch three equip events. It also drops handlers that others added to this
    // button.
    m_Button->RemoveAllOnComplete();
    engine::Ref<UIItemElement> self(this);
    m_Button->AddOnComplete([self] {
      if (self) self->OnButton();
    });
  }
  const App* app = App::getInstance();
  UpdateText(*item, Owned, Owned ? app->UserData->GetItemLevel(m_ID) : 0, item->numLevels);
}

// Redraws with the character from the last Refresh. The icon and the button's handler do not
// depend on the language and are left alone.
void UIItemElement::RefreshLanguage(bool) {
  const std::shared_ptr<ItemData> item = Read();
  if (!item) return;
  SetActive(Owned);
  const App* app = App::getInstance();
  UpdateText(*item, Owned, Owned ? app->UserData->GetItemLevel(m_ID) : 0, item->numLevels);
}

void UIItemElement::SetActive(bool active) {
  if (m_BackgroundFX) m_BackgroundFX->SetEnabled(!active);
  if (m_IconFx) m_IconFx->SetEnabled(!active);
  // The argument only drives the look; whether the button can be pressed comes from Owned and the
  // worn slot. An owned item that is already worn therefore appears lit but cannot be pressed.
  if (m_Button) m_Button->SetInteractable(Owned && !WornHere());
  if (m_BackgroundImage) m_BackgroundImage->SetColor(active ? engine::Color::white() : engine::Color::black());
}

void UIItemElement::UpdateText(const ItemData& itemData, bool owned, int level, int maxLevel) {
  // Levels count from 0, so an unowned item needs -1 to match no value; 0 would point at the first
  // one.
  const int highlighted = owned ? level : -1;
  const App* app = App::getInstance();
  std::string text;
  for (const std::string& id : itemData.statUpgradeId) {
    if (id.empty() || !app || !app->GameDB || !app->GameDB->statsUpgradeDataModel) continue;
    const auto* found = app->GameDB->statsUpgradeDataModel->statsUpgrade.Find(id);
    if (!found || !*found) continue;
    const std::vector<float>& raw = (*found)->RawValues;
    // Shows no more values than the item has levels: 7 values with 5 levels give 5, and 3 values
    // with 5 levels give 3. The inner max turns a negative level count into 0, where the cast
    // alone would make it huge and let every value through.
    const size_t count = std::min(raw.size(), static_cast<size_t>(std::max(maxLevel, 0)));
    const std::vector<float> values(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(count));
    // The localised text is the pattern and the value list fills it in. Each stat ends with its
    // own line break, the last one too.
    text += Core::Format(Localise::GetString(id), {Reward::FormatValues(values, highlighted, kHighlight)}) + "\n";
  }
  if (m_Description) m_Description->SetText(text);
  // Only logs; drawing goes on. With 5 levels the last valid level is 4, so level 5 already warns.
  if (level >= maxLevel && owned)
    engine::Log::Warning("Item " + m_ID + " is at level " + std::to_string(level) + ", past its " +
                         std::to_string(maxLevel) + " levels");
  for (size_t i = 0; i < m_Levels.size(); ++i) {
    engine::ColorEffect* pip = m_Levels[i].get();
    if (!pip) continue;
    // Set to black first because an entry is redrawn many times and a pip may still be white from
    // an earlier state.
    pip->SetEffectColor(engine::Color::black());
    pip->gameObject()->SetActive(static_cast<int>(i) < maxLevel);
    // Level 2 of 5 lights pips 0, 1 and 2, leaves 3 and 4 black, and hides those from 5 on. An
    // owned item at level 0 thus shows one lit pip.
    if (owned && static_cast<int>(i) <= level) pip->SetEffectColor(engine::Color::white());
  }
}

void UIItemElement::OnButton() {
  // The item comes first and the character second. The character is the one from the last Refresh,
  // not necessarily the one current elsewhere at this moment.
  if (App* app = App::getInstance()) app->DispatchEvent(DataEvent::ItemEquip, {m_ID, m_CharacterId});
}

// ---------------------------------------------------------------------------------------------
// UIEquipmentTab

void UIEquipmentTab::Generate(const std::string& key, const std::string& slot, const std::string& characterId,
                              const std::vector<std::string>& items, std::function<void(const std::string&)> onSelected) {
  // The listener is registered once, however many times Generate is called; registering it again
  // would refresh each entry repeatedly per event.
  if (!m_listener) {
    engine::Ref<UIEquipmentTab> self(this);
    m_listener = Core::EventListener([self](const Core::EventArgs& data) {
      if (self) self->OnRefreshCharacterContext(data);
    });
    if (App* app = App::Instance()) app->AddEventListener(UIEvent::OnRefreshCharacterContext, m_listener);
  }
  m_originalItems.insert(m_originalItems.end(), items.begin(), items.end());
  m_Key = key;
  if (m_Header && onSelected) {
    m_Header->AddOnComplete([onSelected, key] { onSelected(key); });
  }
  // Without a content layout the entries go directly under the tab's own object.
  engine::SceneObject* list = m_Content ? m_Content->gameObject() : gameObject();
  const size_t first = m_Elements.size();
  for (size_t i = 0; i < items.size(); ++i) {
    engine::SceneObject* object = engine::Templates::Instantiate(m_TabItemTemplate, list);
    UIItemElement* element = object ? object->GetComponent<UIItemElement>() : nullptr;
    if (!element) {
      engine::Log::Error("The equipment tab " + key + " cannot make an entry from template \"" + m_TabItemTemplate + "\"");
      if (object) engine::Engine::Destroy(object);
      continue;
    }
    // Named after its item, so each entry can be told apart.
    object->SetName(items[i]);
    object->transform().SetLocalPosition({0, 0, 0});
    object->transform().SetLocalEulerAngles({0, 0, 0});
    // Measured once, on the first entry made, and then used by RefreshSize for each row, which
    // assumes equally tall entries.
    if (m_templateHeight <= 0) m_templateHeight = object->transform().rect().height;
    m_Elements.emplace_back(element);
  }
  for (size_t i = first; i < m_Elements.size(); ++i) {
    UIItemElement* element = m_Elements[i].get();
    const size_t index = i - first;
    element->SetID(slot, items[index], static_cast<int>(index));
    element->Refresh(characterId);
    engine::Vector3 position = element->gameObject()->transform().localPosition();
    position.z = 0;
    element->gameObject()->transform().SetLocalPosition(position);
  }
  m_Quantity = static_cast<int>(m_Elements.size());
  ScrollToTop();
  RefreshSize();
}

void UIEquipmentTab::ScrollToTop() {
  // The vertical position runs from 0 at the bottom to 1 at the top.
  if (m_Container) m_Container->SetVerticalNormalizedPosition(1);
}

void UIEquipmentTab::Select(bool visible) {
  // m_visible starts false, so without m_hasSet a first Select(false) would return here and leave
  // the tab on screen.
  if (m_hasSet && m_visible == visible) return;
  // Hiding works through the canvas group, not by deactivating the object, so a hidden tab still
  // receives character changes and is up to date when shown.
  if (m_CanvasGroup) {
    m_CanvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
    m_CanvasGroup->blocksRaycasts = visible;
    m_CanvasGroup->SetInteractable(visible);
  }
  if (!m_headerActive && m_Header) m_headerActive = m_Header->GetComponent<UISwapActiveImage>();
  if (m_headerActive) m_headerActive->SetActive(visible);
  ScrollToTop();
  m_visible = visible;
  m_hasSet = true;
}

void UIEquipmentTab::OnRefreshCharacterContext(const Core::EventArgs& data) {
  // The pointer form of any_cast yields null for another type instead of throwing, so an event
  // with no text as its first argument refreshes with an empty character key.
  const std::string* key = data.empty() ? nullptr : std::any_cast<std::string>(&data[0]);
  const std::string character = key ? *key : std::string();
  for (const engine::Ref<UIItemElement>& element : m_Elements)
    if (element) element->Refresh(character);
  RefreshSize();
}

void UIEquipmentTab::OnDestroy() {
  if (!m_listener) return;
  if (App* app = App::getInstance()) app->RemoveEventListener(UIEvent::OnRefreshCharacterContext, m_listener);
  // Cleared so that a second call returns at the top instead of removing the listener again.
  m_listener = Core::EventListener();
}

// Entries whose ref is empty are dropped here, so the comparison can dereference both sides.
void UIEquipmentTab::SortElements() {
  std::vector<engine::Ref<UIItemElement>> sorted;
  for (const engine::Ref<UIItemElement>& element : m_Elements)
    if (element) sorted.push_back(element);
  // Owned entries come first, then the higher Sort. Owned 0 and 2 with unowned 1 and 3 become
  // owned 2, owned 0, unowned 3, unowned 1. The stable sort keeps the order of equal entries,
  // which arise when Generate is called again and its indices restart at 0.
  std::stable_sort(sorted.begin(), sorted.end(), [](const engine::Ref<UIItemElement>& a, const engine::Ref<UIItemElement>& b) {
    if (a->Owned != b->Owned) return a->Owned;
    return a->Sort > b->Sort;
  });
  // Moved to the end one after the other, the entries stand in the sorted order.
  for (const engine::Ref<UIItemElement>& element : sorted) element->gameObject()->SetAsLastSibling();
  m_Elements = std::move(sorted);
}

void UIEquipmentTab::RefreshSize() {
  // Sorting comes before the content check, so the element list is in order even in a tab without
  // a layout.
  SortElements();
  if (!m_Content) return;
  engine::Transform& rect = m_Content->gameObject()->transform();
  const float spacing = m_Content->spacing;
  // One gap per row plus a closing one: 4 rows of 80 with a spacing of 10 give (80 + 10) * 4 + 10
  // = 370. The width stays as it is.
  const float height = (m_templateHeight + spacing) * static_cast<float>(m_Quantity) + spacing;
  rect.SetSizeDelta({rect.sizeDelta().x, height});
  engine::LayoutGroup::ForceRebuild(rect);
}

// ---------------------------------------------------------------------------------------------
// UITabGroup

void UITabGroup::Start() {
  m_WeaponKeys.clear();
  m_ArmourKeys.clear();
  m_JewelryKeys.clear();
  const App* app = App::getInstance();
  if (app && app->GameDB && app->GameDB->itemData) {
    for (const auto& [key, item] : app->GameDB->itemData->itemData) {
      if (!item) continue;
      // An item whose type matches none of the three names lands in no tab. The position in its
      // list becomes the entry's Sort, and as higher values come first, later keys are shown above
      // earlier ones of equal ownership.
      if (item->type == kSlotNames[0]) m_WeaponKeys.push_back(key);
      if (item->type == kSlotNames[1]) m_ArmourKeys.push_back(key);
      if (item->type == kSlotNames[2]) m_JewelryKeys.push_back(key);
    }
  }
  GenerateItems();
}

void UITabGroup::GenerateItems() {
  // Taken once per generation. Later character changes reach the tabs through their own listeners
  // and do not update this field.
  m_currenCharacter = CurrentKey();
  engine::Ref<UITabGroup> self(this);
  auto onSelected = [self](const std::string& id) {
    if (self) self->OnTabSelected(id);
  };
  // Must stay in the order of kSlotNames, as the loop below joins both by index.
  const std::vector<std::string>* keys[] = {&m_WeaponKeys, &m_ArmourKeys, &m_JewelryKeys};
  for (size_t i = 0; i < 3; ++i)
    if (UIEquipmentTab* tab = GetTab(kSlotNames[i])) tab->Generate(kSlotNames[i], kSlotNames[i], m_currenCharacter, *keys[i], onSelected);
  for (const char* id : kSlotNames)
    if (UIEquipmentTab* tab = GetTab(id)) tab->Select(true);
  // Together with the pass above this leaves only the weapon tab visible.
  for (const char* id : {kSlotNames[1], kSlotNames[2]})
    if (UIEquipmentTab* tab = GetTab(id)) tab->Select(false);
}

void UITabGroup::OnTabSelected(const std::string& tabId) {
  // An id that matches no tab hides them all.
  for (const auto& [id, tab] : m_Tabs)
    if (tab) tab->Select(id == tabId);
}

UIEquipmentTab* UITabGroup::GetTab(const std::string& id) const {
  const auto it = m_Tabs.find(id);
  return it == m_Tabs.end() ? nullptr : it->second.get();
}

void UITabGroup::SelectTab(const std::string& id) {
  // Only changes the order among siblings, which puts the tab in front; its visibility is set by
  // OnTabSelected.
  if (UIEquipmentTab* tab = GetTab(id)) tab->gameObject()->SetAsLastSibling();
}

// ---------------------------------------------------------------------------------------------
// UIMainMenuEquipment

void UIMainMenuEquipment::Awake() {
  // An icon bound beforehand survives if there is no child named Icon, whereas m_Base is replaced
  // by the search result even when that is null.
  if (engine::SceneObject* icon = gameObject()->Find("Icon")) m_Icon = icon->GetComponent<engine::Image>();
  m_Base = gameObject()->Find("Mini");
  const App* app = App::getInstance();
  m_controller = app ? dynamic_cast<FrontendController*>(app->GetController()) : nullptr;
  if (!m_controller) m_controller = FrontendController::Instance();
}

void UIMainMenuEquipment::Refresh() {
  // The controller may not have existed yet when this component woke, so the search is repeated
  // until it succeeds.
  if (!m_controller) {
    const App* app = App::getInstance();
    m_controller = app ? dynamic_cast<FrontendController*>(app->GetController()) : nullptr;
    if (!m_controller) m_controller = FrontendController::Instance();
  }
  const App* app = App::getInstance();
  // The range check has to come before m_slot is used as an index into the three slot names.
  if (m_slot < 0 || m_slot > 2 || !m_controller || !app || !app->UserData || !app->GameDB) return;
  const CharacterInfo* character = app->UserData->GetCharacter(m_controller->CurrentCharacterKey());
  const std::string itemKey = character ? character->GetSlot(kSlotNames[m_slot], "") : std::string();
  // An empty key means nothing is worn, which is normal and skips the look-up; only a key without
  // a record is worth the warning below.
  const auto* found = itemKey.empty() || !app->GameDB->itemData ? nullptr : app->GameDB->itemData->itemData.Find(itemKey);
  if (!itemKey.empty() && (!found || !*found))
    engine::Log::Warning("The worn item " + itemKey + " is not in the item data; the menu slot shows empty");
  const bool shown = found && *found;
  if (m_Icon) {
    if (shown) m_Icon->SetSprite(Reward::GetAtlasSprite(kItemAtlas, (*found)->icon + "_sm"));
    m_Icon->gameObject()->SetActive(shown);
  }
  // The placeholder is the exact opposite of the icon, so an empty or unknown item shows it and a
  // found one hides it.
  if (m_Base) m_Base->SetActive(!shown);
}

}  // namespace Pelleron
