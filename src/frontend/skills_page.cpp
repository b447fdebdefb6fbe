/*
 * Runs the character page: a carousel of owned characters, their worn items, an upgrade panel, an
 * item panel and an experience bar. A carousel step changes currentIndex and refreshes
 * FE_Panel_Character, whose CharacterCB returns to FE_Panel_Main, which then fills both context
 * panels through RefreshContext. Item buttons raise data events, which FE_Panel_Main turns into
 * server requests. The character panel and the page also listen for user data and character
 * changes, and FE_CharacterExp listens for them on its own.
 */
#include "frontend/skills_page.h"

#include <algorithm>
#include <any>
#include <exception>

#include "app/app.h"
#include "app/app_events.h"
#include "framework/bundle_manager.h"
#include "framework/text_format.h"
#include "frontend/frontend_controller.h"
#include "platform/log.h"
#include "platform/templates.h"
#include "server/item_server.h"

namespace Pelleron {
namespace {

constexpr const char* kItemAtlas = "shared_ui_atlas_1";
// The position is the slot number: it picks the tile in m_Equipments and its background, and goes
// out with the unequip event. Reordering the names would move items to other tiles.
constexpr const char* kSlotNames[] = {"weapon", "armour", "accessory"};

void Raise(Core::EnumEventKey event, const Core::EventArgs& args = {}) {
  if (App* app = App::getInstance()) app->DispatchEvent(event, args);
}

// Event arguments that are not texts count as none.
std::string TextArg(const Core::EventArgs& data, size_t index) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. A plain string
  // literal also counts as a mismatch, so senders must wrap their texts in std::string.
  const std::string* text = index < data.size() ? std::any_cast<std::string>(&data[index]) : nullptr;
  return text ? *text : std::string();
}

// Empty when there is no controller; callers treat that as no current character.
std::string CurrentKey() {
  const FrontendController* controller = FrontendController::Instance();
  return controller ? controller->CurrentCharacterKey() : std::string();
}

// Returns a shared pointer, so the caller keeps the item alive while it uses it. A missing data
// model, an unknown key and an empty entry all give null.
std::shared_ptr<ItemData> FindItem(const std::string& key) {
  const App* app = App::getInstance();
  if (!app || !app->GameDB || !app->GameDB->itemData) return nullptr;
  const auto* found = app->GameDB->itemData->itemData.Find(key);
  return found ? *found : nullptr;
}

// The raw pointer is borrowed from the data model, so use it at once and do not store it.
const StatsUpgrade* FindStat(const std::string& id) {
  const App* app = App::getInstance();
  if (id.empty() || !app || !app->GameDB || !app->GameDB->statsUpgradeDataModel) return nullptr;
  const auto* found = app->GameDB->statsUpgradeDataModel->statsUpgrade.Find(id);
  return found && *found ? found->get() : nullptr;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// For components: it switches the whole object that carries the component. A Ref to a SceneObject
// still picks the plain function above, since a non-template overload wins on an equal match.
template <class T>
void SetActive(const engine::Ref<T>& component, bool active) {
  if (component) component->gameObject()->SetActive(active);
}

void SetText(const engine::Ref<engine::TextGraphic>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FE_Panel_Context

bool FE_Panel_Context::SetKey(const std::string& key) {
  // An empty key is refused and the previous one stays. The item panel builds on this: it can be
  // given a new owner without losing its item.
  if (key.empty()) return false;
  m_Key = key;
  return true;
}

bool FE_Panel_Context::SetOwning(const std::string& key) {
  // As with the key, an empty owner leaves the former owner in place.
  if (key.empty()) return false;
  m_owningKey = key;
  return true;
}

// ---------------------------------------------------------------------------------------------
// FE_Context_Upgrade

void FE_Context_Upgrade::OnAwake() {
  FE_Panel_Context::OnAwake();
  engine::Ref<FE_Context_Upgrade> self(this);
  for (size_t i = 0; i < m_ButtonGroups.size(); ++i) {
    ButtonGroups& group = m_ButtonGroups[i];
    if (group.skillId.empty()) continue;
    if (group.m_Image) group.m_Image->SetSprite(Reward::GetAtlasSprite(kItemAtlas, "skill_icon_" + group.skillId));
    if (group.Button) {
      // Captures the index rather than a reference to the group, so the handler stays valid if the
      // vector reallocates, and the bound is checked again at the press. These handlers are added
      // once here; Setup rebinds only the weapon button.
      group.Button->AddOnComplete([self, i] {
        if (self && i < self->m_ButtonGroups.size()) self->ShowUpgradeSkillPopup(self->m_ButtonGroups[i]);
      });
    }
  }
  SetKey(CurrentKey());
}

// Shows one owned character. The owner argument is ignored, since here the key itself is the
// character. A character that is unknown, unarmed or not owned is turned away before anything
// changes, so the panel keeps what it showed.
void FE_Context_Upgrade::Setup(const std::string& key, const std::string& /*owning*/) {
  if (key.empty()) return;
  App* app = App::Instance();
  if (!app || !app->GameDB || !app->UserData) return;
  const auto character = app->GameDB->GetCharacterData(key);
  if (!character || !character->weapon || !app->UserData->GetCharacter(key)) {
    engine::Log::Warning("The upgrade panel cannot show " + key + ": not an owned character with a weapon");
    return;
  }
  m_Key = key;
  try {
    // Pricing can throw, so it is caught here and a bad data row costs a log line instead of the
    // page. The result is kept in upgradeCost because the popup sends it later.
    upgradeCost = app->GetWeaponUpgradeCost(key, character->weapon->ID);
  } catch (const std::exception& e) {
    engine::Log::Error("The upgrade panel cannot price the weapon of " + key + ": " + e.what());
    return;
  }
  if (FrontendController* controller = FrontendController::Instance())
    controller->ChangeWeaponFX(key, std::to_string(character->gameID), upgradeCost.Level);
  SetText(m_Price, Core::FormatValue(upgradeCost.Amount, "N0"));
  if (m_Price) {
    // The badge is the parent of the price text, so hiding it takes the frame along with the
    // number. Badge and maxed mark are opposites: exactly one of them is meant to show.
    if (engine::SceneObject* badge = m_Price->gameObject()->parent()) badge->SetActive(upgradeCost.CanUpgrade);
  }
  SetActive(m_Maxxed, !upgradeCost.CanUpgrade);
  if (m_BulletImage) {
    const std::string sprite = Core::FormatValue(BulletIndex(upgradeCost.Level), "00");
    m_BulletImage->SetSprite(Reward::GetAtlasSprite(std::string(Core::EnumName(character->weaponAtlas)), sprite));
  }
  if (m_Button) {
    // Setup runs on every refresh. Without this removal the handlers would pile up and one press
    // would open several popups. When no upgrade is possible nothing is added back, so the button
    // does nothing.
    m_Button->RemoveAllOnComplete();
    if (upgradeCost.CanUpgrade) {
      engine::Ref<FE_Context_Upgrade> self(this);
      m_Button->AddOnComplete([self] {
        if (self) self->ShowUpgradePopup();
      });
    }
  }
  for (ButtonGroups& group : m_ButtonGroups) {
    if (group.skillId.empty()) continue;
    if (group.m_Levels) group.m_Levels->Setup(app->UserData->GetSkillLevel(key, group.skillId));
    // Caught per skill, so one that cannot be priced is logged and the remaining skills are still
    // filled.
    try {
      const UpgradeCostData cost = app->GetNormalUpgradeCost(key, group.skillId);
      SetText(group.m_Text, Core::FormatValue(cost.Amount, "N0"));
      SetActive(group.Price, cost.CanUpgrade);
      SetActive(group.Max, !cost.CanUpgrade);
    } catch (const std::exception& e) {
      engine::Log::Error("The upgrade panel cannot price skill " + group.skillId + " of " + key + ": " + e.what());
    }
  }
  // Comes last, once the texts and the visible parts have changed.
  if (m_SyncSize) m_SyncSize->Refresh(false);
}

// Brings back the maximum marks that OnExit hides; the prices and levels stay as Setup left them.
void FE_Context_Upgrade::OnEnter() {
  FE_Panel_Context::OnEnter();
  const App* app = App::getInstance();
  const std::string current = CurrentKey();
  if (!app || current.empty()) return;
  for (ButtonGroups& group : m_ButtonGroups) {
    if (group.skillId.empty()) continue;
    try {
      SetActive(group.Max, !app->GetNormalUpgradeCost(current, group.skillId).CanUpgrade);
    } catch (const std::exception& e) {
      engine::Log::Error("The upgrade panel cannot price skill " + group.skillId + " of " + current + ": " + e.what());
    }
  }
}

void FE_Context_Upgrade::OnExit() {
  FE_Panel_Context::OnExit();
  for (ButtonGroups& group : m_ButtonGroups)
    if (!group.skillId.empty()) SetActive(group.Max, false);
}

void FE_Context_Upgrade::ShowUpgradePopup() {
  // Sends the cost worked out by the last Setup, so Setup must have run for m_Key. The receiver
  // reads arguments by position, and the two empty values hold the places of arguments not used
  // here.
  Raise(AppEvent::Popup, {std::string("upgradeSkill"), m_Key, upgradeCost, std::any(), std::any()});
}

void FE_Context_Upgrade::ShowUpgradeSkillPopup(const ButtonGroups& group) {
  const App* app = App::getInstance();
  if (!app || !app->UserData) return;
  UpgradeCostData cost;
  try {
    // Priced anew at the press, unlike the weapon popup, because Setup does not keep the skill
    // costs.
    cost = app->GetNormalUpgradeCost(m_Key, group.skillId);
  } catch (const std::exception& e) {
    engine::Log::Error("The upgrade panel cannot price skill " + group.skillId + " of " + m_Key + ": " + e.what());
    return;
  }
  const int* balance = app->UserData->bank.Find(cost.Currency.m_CurrencyName);
  // A maxed skill opens its popup whatever the balance. Otherwise the upgrade must be possible and
  // the balance must reach the price: with a price of 500, a balance of 500 opens the popup and
  // 499 does not. A currency missing from the bank counts as too little.
  if (cost.IsMaxed || (cost.CanUpgrade && balance && *balance >= cost.Amount)) {
    Raise(AppEvent::Popup, {std::string("upgradeSkillNormal"), m_Key, cost, std::any(), std::any()});
    return;
  }
  // Two flags come before the popup name here, so name, key and cost sit at positions 2 to 4
  // instead of 0 to 2.
  Raise(AppEvent::NotEnoughIAP, {false, false, std::string("upgradeSkillNormal"), m_Key, cost});
}

// ---------------------------------------------------------------------------------------------
// FE_Context_Equipment

void FE_Context_Equipment::Setup(const std::string& key, const std::string& uniqueOwner) {
  // Handlers go before any early return, so a panel that fails to load an item has no button still
  // acting on the previous one.
  if (m_Button) m_Button->RemoveAllOnComplete();
  if (m_Button2) m_Button2->RemoveAllOnComplete();
  // An empty key keeps the item already shown. RefreshContext uses this to change only the owner
  // when the carousel moves.
  const std::string item = key.empty() ? m_Key : key;
  if (item.empty()) return;
  SetKey(item);
  SetOwning(uniqueOwner);
  const std::shared_ptr<ItemData> data = FindItem(m_Key);
  const App* app = App::getInstance();
  if (!data || !app || !app->UserData) {
    engine::Log::Warning("The item panel cannot show item " + m_Key + ": it is not in the item data");
    return;
  }
  if (m_Title) m_Title->SetKey(data->locName);
  if (m_Header) m_Header->SetKey(data->type);
  const int level = app->UserData->GetItemLevel(m_Key);
  std::string body;
  for (const std::string& id : data->statUpgradeId) {
    const StatsUpgrade* stat = FindStat(id);
    if (!stat) continue;
    // An empty list must be skipped because size() - 1 would wrap round and the index would run
    // out of range. With 5 values, level 2 reads index 2 and level 7 reads index 4. A negative
    // level is raised to 0 before the cast; cast directly, -1 would become a huge number and pick
    // the last value.
    if (stat->RawValues.empty()) continue;
    // A level past the values shows the last one.
    const size_t at = std::min(static_cast<size_t>(std::max(level, 0)), stat->RawValues.size() - 1);
    body += Core::Format(Localise::GetString(id), {stat->RawValues[at]}) + "\n";
  }
  if (m_Subtext) m_Subtext->SetText(body);

  // Worn means that one of the owner's three slots holds this very item. Without an owned
  // character it stays false, so the panel offers to equip.
  bool worn = false;
  if (const CharacterInfo* owner = app->UserData->GetCharacter(m_owningKey)) {
    for (const char* slot : kSlotNames) worn = worn || owner->GetSlot(slot, "") == m_Key;
  } else {
    engine::Log::Warning("The item panel's owner " + m_owningKey + " is not an owned character");
  }
  engine::Ref<FE_Context_Equipment> self(this);
  // One button is shown and bound, the other hidden: m_Button equips and m_Button2 takes off. Both
  // were cleared at the top, so each Setup leaves at most one handler.
  if (worn) {
    SetActive(m_Button, false);
    if (m_Button2) {
      SetActive(m_Button2, true);
      m_Button2->AddOnComplete([self] {
        if (self) self->OnUnEquip();
      });
    }
  } else {
    SetActive(m_Button, true);
    SetActive(m_Button2, false);
    if (m_Button) {
      m_Button->AddOnComplete([self] {
        if (self) self->OnEquip();
      });
    }
  }
  if (m_MainIcon) m_MainIcon->SetKey(m_Key).SetImage(Reward::GetAtlasSprite(kItemAtlas, data->icon + "_sm"));
}

// Only raises the event; FE_Panel_Main hears it and sends the request. Item first, then character,
// is the order SendItemRequest reads.
void FE_Context_Equipment::OnEquip() { Raise(DataEvent::ItemEquip, {m_Key, m_owningKey}); }
void FE_Context_Equipment::OnUnEquip() { Raise(DataEvent::ItemUneuqip, {m_Key, m_owningKey}); }

// ---------------------------------------------------------------------------------------------
// FE_Panel_Character

void FE_Panel_Character::OnAwake() {
  Core::UIView::OnAwake();
  const App* app = App::getInstance();
  if (app && app->GameDB && app->GameDB->characterData) {
    for (const auto& [key, character] : app->GameDB->characterData->characterData) {
      // Disabled characters get no model, so RefreshUI can later find none for an owned one and
      // then only logs it.
      if (!character || !character->enabled) continue;
      auto* found = Core::BundleManager::LoadAsset<engine::Template>(FrontendController::kAnimationsBundle, character->fe_fb_ok);
      engine::SceneObject* model = found ? found->Instantiate(m_2DCharacterContainer.get()) : nullptr;
      if (!model) {
        engine::Log::Error("The character panel has no model " + character->fe_fb_ok + " for " + key);
        continue;
      }
      model->SetActive(true);
      model->transform().SetLocalScale({kModelScale, kModelScale, kModelScale});
      m_2DCharacters[key] = model;
      // Every model is built up front and left inactive; RefreshUI then shows one at a time, which
      // makes a carousel step a mere switch of objects.
      model->SetActive(false);
    }
  }
  // Must follow the loop, since it looks the model up in the map just filled.
  RefreshUI(CurrentKey(), true);
  engine::Ref<FE_Panel_Character> self(this);
  // One listener serves both events and is kept as a member, because removing it in OnDestroy
  // needs the same one.
  m_listener = Core::EventListener([self](const Core::EventArgs& data) {
    if (self) self->OnCharacterChanged(data);
  });
  if (App* live = App::Instance()) {
    live->AddEventListener(AppEvent::UserDataUpdated, m_listener);
    live->AddEventListener(AppEvent::CharacterChanged, m_listener);
  }
}

void FE_Panel_Character::OnDestroy() {
  // An empty listener means that nothing was registered or that it has already been removed.
  if (!m_listener) return;
  if (App* app = App::getInstance()) {
    app->RemoveEventListener(AppEvent::UserDataUpdated, m_listener);
    app->RemoveEventListener(AppEvent::CharacterChanged, m_listener);
  }
  m_listener = Core::EventListener();
}

// The empty key stays on the character shown, and the forced update redraws it although the key is
// the same.
void FE_Panel_Character::OnCharacterChanged(const Core::EventArgs&) { RefreshUI("", true); }

engine::SceneObject* FE_Panel_Character::Model(const std::string& key) const {
  const auto it = m_2DCharacters.find(key);
  return it == m_2DCharacters.end() ? nullptr : it->second.get();
}

void FE_Panel_Character::RefreshUI(const std::string& characterID, bool update) {
  // The given key comes first, then the one on show, and the controller's current character only
  // when nothing has been shown yet.
  std::string key = characterID.empty() ? (m_currentKey.empty() ? CurrentKey() : m_currentKey) : characterID;
  App* app = App::Instance();
  if (key.empty() || !app || !app->GameDB || !app->UserData) return;
  const auto character = app->GameDB->GetCharacterData(key);
  if (!character) {
    engine::Log::Warning("The character panel cannot show " + key + ": it is not in the character data");
    return;
  }
  if (m_CharacterName) m_CharacterName->SetKey(key);
  // A repeated key without a forced update stops here: slots, model and callback are left alone.
  if (key == m_currentKey && !update) return;
  // Must be read before m_currentKey is overwritten on the next step; afterwards the two would
  // always be equal.
  const bool changed = key != m_currentKey;
  m_currentKey = key;
  const CharacterInfo* entry = app->UserData->GetCharacter(key);
  if (!entry) {
    engine::Log::Warning("The character panel cannot show " + key + ": the player does not own it");
    return;
  }
  // Stored levels start at 0 and the player sees them from 1, so a stored 4 shows as 5.
  if (m_CharacterLevel) m_CharacterLevel->Progress(app->GetCharacterProgress(*entry, character->rarity), entry->level + 1);
  if (character->weapon) {
    try {
      const UpgradeCostData cost = app->GetWeaponUpgradeCost(key, character->weapon->ID);
      if (FrontendController* controller = FrontendController::Instance())
        controller->ChangeWeaponFX(key, std::to_string(character->gameID), cost.Level);
    } catch (const std::exception& e) {
      engine::Log::Error("The character panel cannot read the weapon of " + key + ": " + e.what());
    }
  }
  for (size_t slot = 0; slot < 3; ++slot) FillSlot(slot, kSlotNames[slot], key, *entry);
  if (changed) {
    // The old model is hidden while the pointer still refers to it; after the reassignment it
    // could no longer be reached from here.
    if (m_currentCharacter) m_currentCharacter->SetActive(false);
    m_currentCharacter = Model(key);
    if (m_currentCharacter) {
      m_currentCharacter->SetActive(true);
    } else {
      engine::Log::Warning("The character panel has no model for " + key + " (a disabled character)");
    }
  }
  // Also called for a plain update, with false as the second argument. The page then refreshes its
  // panels but does not switch from the item panel back to the upgrade panel, for instance after
  // an item was put on.
  if (CharacterCB) CharacterCB(key, changed);
}

void FE_Panel_Character::FillSlot(size_t slot, const std::string& slotName, const std::string& characterKey,
                                  const CharacterInfo& entry) {
  // The layout may have fewer tiles or backgrounds than there are slots. A missing one becomes
  // null and is passed over.
  FE_TabItem* item = slot < m_Equipments.size() ? m_Equipments[slot].get() : nullptr;
  engine::SceneObject* background = slot < m_EquipmentBackgrounds.size() ? m_EquipmentBackgrounds[slot].get() : nullptr;
  const std::string itemKey = entry.GetSlot(slotName, "");
  const std::shared_ptr<ItemData> data = itemKey.empty() ? nullptr : FindItem(itemKey);
  if (!itemKey.empty() && !data)
    engine::Log::Warning("The " + slotName + " slot of " + characterKey + " holds item " + itemKey +
                         ", which the item data lacks; the slot shows empty");
  // An empty slot and an item unknown to the data end up alike: the background shows and the tile
  // is reset, which also clears an earlier item.
  if (!data) {
    if (background) background->SetActive(true);
    if (item) item->Reset();
    return;
  }
  if (background) background->SetActive(false);
  if (!item) return;
  const int slotNumber = static_cast<int>(slot);
  item->SetKey(itemKey)
      .SetImage(Reward::GetAtlasSprite(kItemAtlas, data->icon + "_sm"))
      .State(true)
      .NegativeButton([itemKey, characterKey, slotNumber] {
        Raise(DataEvent::ItemUneuqip, {itemKey, characterKey, slotNumber});
      });
}

// ---------------------------------------------------------------------------------------------
// FE_Panel_Main

void FE_Panel_Main::ReadCharacters() {
  // Rebuilds the list in the order of the user data. It leaves currentIndex alone, so callers must
  // set the index again afterwards, as an old one may point to another character or past the end.
  characterIDs.clear();
  const App* app = App::getInstance();
  if (!app || !app->UserData) return;
  for (const auto& [key, info] : app->UserData->characters) {
    if (app->GameDB && app->GameDB->GetCharacterData(key)) {
      characterIDs.push_back(key);
    } else {
      engine::Log::Warning("The owned character " + key + " is not in the character data; the carousel leaves it out");
    }
  }
}

// Gives -1 for a key not in the list; callers raise that to 0 to fall back to the first character.
int FE_Panel_Main::IndexOf(const std::string& key) const {
  const auto it = std::find(characterIDs.begin(), characterIDs.end(), key);
  return it == characterIDs.end() ? -1 : static_cast<int>(it - characterIDs.begin());
}

void FE_Panel_Main::OnAwake() {
  Core::UIView::OnAwake();
  ReadCharacters();
  // A current character the list lacks starts the carousel at the first owned one.
  currentIndex = std::max(IndexOf(CurrentKey()), 0);
  engine::Ref<FE_Panel_Main> self(this);
  if (m_CharacterPanel) {
    // The way back from the character panel: after each refresh there, this fills the context
    // panels for the same character.
    m_CharacterPanel->CharacterCB = [self](const std::string& id, bool changeScreen) {
      if (self) self->OnCharacterSelected(id, changeScreen);
    };
  }
  // Binds a member function to an event and keeps the pair, so OnDestroy can remove exactly what
  // was added.
  auto listen = [&](Core::EnumEventKey event, void (FE_Panel_Main::*handler)(const Core::EventArgs&)) {
    Core::EventListener listener([self, handler](const Core::EventArgs& data) {
      if (self) (self.get()->*handler)(data);
    });
    m_listeners.emplace_back(event, listener);
    if (App* app = App::Instance()) app->AddEventListener(event, listener);
  };
  listen(AppEvent::UserDataUpdated, &FE_Panel_Main::OnUserDataUpdated);
  listen(AppEvent::CharacterChanged, &FE_Panel_Main::OnCharacterChanged);
  listen(DataEvent::ItemEquip, &FE_Panel_Main::OnItemEquip);
  listen(DataEvent::ItemUneuqip, &FE_Panel_Main::OnItemUnequip);
}

void FE_Panel_Main::OnDestroy() {
  if (App* app = App::getInstance())
    for (const auto& [event, listener] : m_listeners) app->RemoveEventListener(event, listener);
  m_listeners.clear();
}

engine::Routine FE_Panel_Main::OnStart() {
  // Fills the panels without raising the refresh event, as this is the first display and not a
  // change.
  RefreshContext(false, "");
  co_await Core::UIView::OnStart();
}

void FE_Panel_Main::OnEnter() {
  Core::UIView::OnEnter();
  if (m_UpgradeContext) m_UpgradeContext->OnEnter();
}

void FE_Panel_Main::OnExit() {
  Core::UIView::OnExit();
  if (m_UpgradeContext) m_UpgradeContext->OnExit();
}

void FE_Panel_Main::Move(int step) {
  const int count = static_cast<int>(characterIDs.size());
  // With one character there is nowhere to go, and with none the modulo below would divide by
  // zero.
  if (count <= 1) return;
  // Wraps round at both ends. In C++ the remainder keeps the sign of the dividend, so count is
  // added before the second modulo: with 3 characters, index 0 and step -1 give -1, then 2, then
  // 2. Index 2 and step 1 give 0.
  currentIndex = ((currentIndex + step) % count + count) % count;
  if (m_CharacterPanel) m_CharacterPanel->RefreshUI(characterIDs[static_cast<size_t>(currentIndex)], false);
}

void FE_Panel_Main::MoveCharacterLeft() { Move(-1); }
void FE_Panel_Main::MoveCharacterRight() { Move(1); }

void FE_Panel_Main::OnUserDataUpdated(const Core::EventArgs&) {
  // Remembers the key before the list is rebuilt, because new characters can shift positions. If b
  // and d are owned with d shown at index 1, and c arrives between them, d is found again at index
  // 2.
  const std::string shown =
      currentIndex >= 0 && static_cast<size_t>(currentIndex) < characterIDs.size() ? characterIDs[static_cast<size_t>(currentIndex)] : "";
  ReadCharacters();
  currentIndex = std::max(IndexOf(shown), 0);
}

void FE_Panel_Main::OnCharacterChanged(const Core::EventArgs& data) {
  ReadCharacters();
  const std::string current = CurrentKey();
  currentIndex = std::max(IndexOf(current), 0);
  if (m_CharacterPanel) m_CharacterPanel->RefreshUI(current, false);
  // Runs even when RefreshUI stopped early on an unchanged key. An event without a text gives an
  // empty id, which RefreshContext replaces with the character at currentIndex.
  RefreshContext(true, TextArg(data, 0));
}

void FE_Panel_Main::OnCharacterSelected(const std::string& characterID, bool changeScreen) {
  RefreshContext(true, characterID);
  // Only a real change of character closes the item panel; an update refreshes the contents and
  // leaves the open panel open.
  if (!changeScreen) return;
  if (m_EquipmentContext) m_EquipmentContext->Hide();
  if (m_UpgradeContext) m_UpgradeContext->Show();
}

void FE_Panel_Main::RefreshContext(bool sendEvent, std::string id) {
  if (id.empty()) {
    // With no owned character there is nothing to show.
    if (characterIDs.empty()) return;
    // The clamp keeps the index inside the list, which the check above has shown to hold at least
    // one entry.
    id = characterIDs[static_cast<size_t>(std::clamp(currentIndex, 0, static_cast<int>(characterIDs.size()) - 1))];
  }
  if (m_UpgradeContext) m_UpgradeContext->Setup(id, "");
  // The character is the key for the upgrade panel but the owner for the item panel, where the
  // empty key keeps the chosen item.
  if (m_EquipmentContext) m_EquipmentContext->Setup("", id);
  if (sendEvent) Raise(UIEvent::OnRefreshCharacterContext, {id});
}

void FE_Panel_Main::OnEquipmentSelected(const std::string& key) {
  if (m_EquipmentContext) m_EquipmentContext->Show();
  if (m_UpgradeContext) m_UpgradeContext->Hide();
  // Empty when no character is listed; the item panel then keeps its former owner.
  const std::string shown =
      currentIndex >= 0 && static_cast<size_t>(currentIndex) < characterIDs.size() ? characterIDs[static_cast<size_t>(currentIndex)] : "";
  if (m_EquipmentContext) m_EquipmentContext->Setup(key, shown);
}

void FE_Panel_Main::OnUpgradeWeapon() {
  if (m_EquipmentContext) m_EquipmentContext->Hide();
  if (m_UpgradeContext) m_UpgradeContext->Show();
}

void FE_Panel_Main::SendItemRequest(const Core::EventArgs& data, bool equip) {
  const std::string item = TextArg(data, 0);
  const std::string character = TextArg(data, 1);
  Raise(AppEvent::LoadingAnimationStart);
  // Captures nothing, so the loading animation is ended even if the page is destroyed before the
  // answer. It ends on success and on failure alike.
  auto reply = [](bool) { Raise(AppEvent::LoadingAnimationFinish); };
  if (equip) {
    ItemServer::Equip(item, character, reply);
  } else {
    ItemServer::Unequip(item, character, reply);
  }
}

void FE_Panel_Main::OnItemEquip(const Core::EventArgs& data) { SendItemRequest(data, true); }
void FE_Panel_Main::OnItemUnequip(const Core::EventArgs& data) { SendItemRequest(data, false); }

// ---------------------------------------------------------------------------------------------
// FE_CharacterExp

void FE_CharacterExp::Start() {
  Refresh();
  engine::Ref<FE_CharacterExp> self(this);
  m_listener = Core::EventListener([self](const Core::EventArgs&) {
    if (self) self->Refresh();
  });
  if (App* app = App::Instance()) {
    app->AddEventListener(AppEvent::UserDataUpdated, m_listener);
    app->AddEventListener(AppEvent::CharacterChanged, m_listener);
  }
}

void FE_CharacterExp::OnDestroy() {
  if (!m_listener) return;
  if (App* app = App::getInstance()) {
    app->RemoveEventListener(AppEvent::UserDataUpdated, m_listener);
    app->RemoveEventListener(AppEvent::CharacterChanged, m_listener);
  }
  m_listener = Core::EventListener();
}

// The bar spans a pair of levels, half for each: an even level starts at 0 and an odd one at 0.5,
// and progress fills its own half. Level 3 of 10 rows with progress 0.4 gives 0.5 + 0.2 = 0.7. At
// or past the last row the bar is full, as it is with no level data.
float FE_CharacterExp::Fill(int level, int rows, float progress) {
  if (level >= rows) return 1;
  float fill = level % 2 == 1 ? 0.5f : 0.0f;
  if (progress > 0) fill += progress / 2;
  return fill;
}

void FE_CharacterExp::Refresh() {
  const FrontendController* controller = FrontendController::Instance();
  App* app = App::Instance();
  if (!controller || !app || !app->UserData || !app->GameDB) return;
  const std::shared_ptr<CharacterDataModel::Character> character = controller->CurrentCharacter;
  if (!character) return;
  if (m_currentCharacterData && m_currentCharacterData == character) return;
  const CharacterInfo* entry = app->UserData->GetCharacter(character->ID);
  if (!entry) {
    engine::Log::Warning("The experience bar cannot show " + character->ID + ": the player does not own it");
    return;
  }
  // Stored only after the ownership check, so a character that is not owned yet is tried again at
  // the next event.
  m_currentCharacterData = character;
  SetText(m_CurrentLevel, std::to_string(entry->level + 1));
  const int level = entry->level;
  const auto* levels = app->GameDB->levelData.get();
  const int rows = levels ? static_cast<int>(levels->expLevel.size()) : 0;
  const float progress = app->GetCharacterProgress(*entry, character->rarity);
  if (m_Slider) m_Slider->SetFillAmount(Fill(level, rows, progress));
  if (m_Portrait) m_Portrait->SetSprite(Reward::GetAtlasSprite(kPortraitAtlas, character->iconSmall));
  auto card = [&](size_t index) { return index < m_Rewards.size() ? m_Rewards[index].get() : nullptr; };
  // Reads levels without a null check. That holds because missing level data makes rows 0, and the
  // range test further down returns before this is called.
  auto show = [&](Reward* reward, int row, Reward::UsedEffect used) {
    if (!reward) return;
    const LevelDataModel::ExpData& data = levels->expLevel[static_cast<size_t>(row)];
    if (!data.reward) {
      engine::Log::Warning("Level row " + std::to_string(row) + " has no reward to show");
      reward->Hide();
      return;
    }
    try {
      reward->Setup(data.reward->ID, data.amount, false, used);
      reward->Show();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("The experience bar cannot show a level reward: ") + e.what());
      reward->Hide();
    }
  };
  // Outside the table there is no row to read, so both cards are hidden.
  if (level >= rows || level < 0) {
    for (size_t i = 0; i < 2; ++i)
      if (Reward* reward = card(i)) reward->Hide();
    return;
  }
  // Rounds down to the start of the pair: levels 4 and 5 both give 4, so the cards show rows 4 and
  // 5 and match the two halves of the bar.
  const int even = level - level % 2;
  show(card(0), even, level % 2 == 0 ? Reward::UsedEffect::Show : Reward::UsedEffect::Hide);
  // An odd number of rows leaves the last pair without a second card: with 5 rows, level 4 shows
  // row 4 and hides the other.
  if (even + 1 < rows) {
    show(card(1), even + 1, Reward::UsedEffect::Show);
  } else if (Reward* reward = card(1)) {
    reward->Hide();
  }
}

}  // namespace Pelleron
