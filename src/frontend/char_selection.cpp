/*
 * Runs the character selection screen: a row of character buttons, a details panel for the picked
 * one, and two skin slots. A press on a character goes through OnCharacterSelected, which updates
 * the panel, the skin slots and the character the FrontendController shows. Skin presses travel
 * from the slots through the callbacks in UISkinGroup to OnSkinSelection or BuySkin. Changes,
 * unlocks and skin purchases are sent to CharacterServer, and the screen is updated when the
 * answer comes. Those callbacks hold a Ref and test it, because the view may be gone by then.
 * Confirming and skin buying share m_RequestInProgress, so neither starts while the other is
 * running.
 */
#include "frontend/char_selection.h"

#include "app/app.h"
#include "app/app_events.h"
#include "app/sfx_manager.h"
#include "data/skins_data_model.h"
#include "data/game_database.h"
#include "data/visual_data_model.h"
#include "framework/core.h"
#include "framework/enum_name.h"
#include "framework/event_loop.h"
#include "frontend/frontend_controller.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "server/character_server.h"

namespace Pelleron {
namespace {

FrontendController* LiveController() { return FrontendController::Instance(); }

// Null means that the controller or the sprite is missing. Callers then leave the image as it is,
// so a bad name in the data costs a log line and not a blank picture.
engine::Sprite* SharedSprite(AtlasName atlas, const std::string& name, const std::string& what) {
  FrontendController* controller = LiveController();
  engine::Sprite* sprite = controller ? controller->GetSpriteFromAtlas(atlas, name) : nullptr;
  if (!sprite)
    engine::Log::Error("Character selection: the atlas \"" + Core::EnumName(atlas) + "\" has no sprite \"" + name +
                       "\" for " + what + "; the default look stays");
  return sprite;
}

// Null when the app, the database, the skin table or the entry is missing. Find gives a pointer to
// the stored shared_ptr, and returning a copy keeps the record alive for the caller.
std::shared_ptr<SkinsDataModel::Skin> SkinRecord(const std::string& skinId) {
  const App* app = App::Instance();
  const auto* skins = app && app->GameDB && app->GameDB->skinData ? &app->GameDB->skinData->skinData : nullptr;
  const auto* found = skins ? skins->Find(skinId) : nullptr;
  return found ? *found : nullptr;
}

// The price of a skin or character as decimal text.
std::string Price(int cost) { return std::to_string(cost); }

// After a request's answer, on the core loop, `delay` scaled seconds later.
void PostDelayed(std::function<void()> call, float delay) {
  // Without a core loop the call runs at once, undelayed, so the follow-up work still happens;
  // after a skin purchase that work also clears m_RequestInProgress.
  Core::EventLoop* loop = Core::Core::instance ? Core::Core::instance->GetCoreLoop() : nullptr;
  if (loop) loop->Post(std::move(call), delay);
  else call();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SelectableCharacterItem

void SelectableCharacterItem::Setup(const std::string& characterId, std::shared_ptr<CharacterDataModel::Character> data,
                                    bool enabled, bool isNew,
                                    std::function<void(const CharacterSelection&, bool)> onCharacterSelected) {
  m_characterId = characterId;
  m_data = std::move(data);
  m_enabled = enabled;
  m_is_new = isNew;
  // A first setting only: Unlock, called after Setup, narrows the badge to characters that are
  // still locked.
  if (m_IsNew) m_IsNew->SetActive(enabled && isNew);
  RefreshIcon();
  // Setup may run again on the same item. Without m_subscribed each run would add a listener, and
  // one click would call OnSelect several times. The listener reads OnCharacterChanged at click
  // time, so the callback given last is the one used.
  if (m_SelectButton && !m_subscribed) {
    m_subscribed = true;
    engine::Ref<SelectableCharacterItem> self(this);
    m_SelectButton->onClick.AddListener([self] {
      if (self) self->OnSelect();
    });
  }
  OnCharacterChanged = std::move(onCharacterSelected);
}

void SelectableCharacterItem::RefreshIcon() {
  if (!m_Profile || !m_data) return;
  // A disabled character shows the hidden portrait in place of its own, and OnSelect ignores its
  // clicks.
  const std::string name = m_enabled ? m_data->iconSmall : kHiddenPortrait;
  if (engine::Sprite* sprite = SharedSprite(AtlasName::shared_ui_atlas_2, name, "the portrait of " + m_characterId))
    m_Profile->SetSprite(sprite);
}

void SelectableCharacterItem::OnSelect() {
  if (!m_enabled || !m_data || !OnCharacterChanged) return;
  const App* app = App::Instance();
  // The selection carries the skin now worn by this character, with an empty name for the default
  // one. It is passed unforced, so pressing the character that is already selected in that skin
  // changes nothing.
  const std::string skin = app && app->UserData ? app->UserData->GetSkin(m_characterId) : "";
  OnCharacterChanged({m_data->gameID, skin}, false);
}

void SelectableCharacterItem::Selected(bool selected) {
  if (m_enabled && m_Pointer) m_Pointer->SetActive(selected);
}

// Needs Setup first, since it relies on m_enabled, m_is_new and m_characterId. It does nothing for
// a disabled character, which keeps the look Setup gave it.
void SelectableCharacterItem::Unlock(bool unlocked) {
  if (!m_enabled) return;
  m_unlocked = unlocked;
  if (m_Profile) {
    m_Profile->SetColor(unlocked ? enabledColor : disabledColor);
    m_Profile->SetMaterialDirty();
  }
  if (m_UnlockEffect) m_UnlockEffect->SetEnabled(!unlocked);
  if (m_Locked) m_Locked->SetActive(!unlocked);
  if (m_IsNew) m_IsNew->SetActive(!unlocked && m_is_new);
  if (m_Level) {
    const App* app = App::Instance();
    const auto* info = unlocked && app && app->UserData ? app->UserData->characters.Find(m_characterId) : nullptr;
    // The stored level counts from 0 and is shown from 1, so level 0 reads "1". A locked
    // character, or one without a user record, gets an empty text.
    m_Level->SetText(info ? std::to_string(info->level + 1) : "");
    // The label's parent is switched rather than the label, so whatever frames the number
    // disappears with it while the character is locked.
    if (engine::Transform* parent = m_Level->gameObject()->transform().parent())
      parent->gameObject()->SetActive(unlocked);
  }
}

// ---------------------------------------------------------------------------------------------
// UISkinSlot

void UISkinSlot::Awake() {
  if (m_PreviewHeader) m_PreviewHeader->SetActive(false);
}

void UISkinSlot::Setup(bool equipped, const std::string& iconName, bool characterUnlocked, bool skinOwned,
                       const std::string& price) {
  if (m_Icon) {
    engine::Sprite* shown = m_Icon->sprite();
    std::string shownName = shown ? shown->name() : "";
    // An instantiated sprite's name may carry a "(Clone)" suffix. Cutting it lets "hat(Clone)"
    // match the icon name "hat", so the atlas is not asked again for a sprite already shown.
    if (const auto at = shownName.find("(Clone)"); at != std::string::npos) shownName.erase(at);
    if (!shown || shownName != iconName)
      if (engine::Sprite* sprite = SharedSprite(AtlasName::skin_icon_atlas, iconName, "a skin button"))
        m_Icon->SetSprite(sprite);
  }
  // Refresh draws from these fields alone, so they must all be set before it is called.
  m_equipped = equipped;
  m_characterUnlocked = characterUnlocked;
  m_skinOwned = skinOwned;
  m_Price = price;
  Refresh();
}

// The character and the skin are judged separately. With the character unlocked and the skin not
// owned, the icon is a black silhouette, the main button still works and the buy group shows its
// button. With the character locked, the main button is dead and the buy button is hidden, even if
// the skin is owned.
void UISkinSlot::Refresh() {
  const bool usable = m_characterUnlocked && m_skinOwned;
  if (m_Icon && m_Icon->sprite()) m_Icon->SetColor(usable ? engine::Color::white() : engine::Color{0, 0, 0, 1});
  if (m_pointerHover) m_pointerHover->SetActive(m_equipped && m_characterUnlocked);
  if (m_mark) m_mark->SetActive(!usable);
  if (m_OutlineEffect) m_OutlineEffect->SetEnabled(!usable);
  // Depends on the character alone, so a skin not yet owned can still be pressed; OnSkinSelection
  // then only shows it.
  if (m_MainButton) m_MainButton->SetInteractable(m_characterUnlocked);
  if (m_BuyGroup) m_BuyGroup->SetActive(!m_skinOwned);
  if (m_BuyButton) m_BuyButton->gameObject()->SetActive(m_characterUnlocked);
  if (m_BuyButtonIcon) m_BuyButtonIcon->SetColor(m_characterUnlocked ? engine::Color::white() : engine::Color{0.5f, 0.5f, 0.5f, 1});
  if (m_BuyButtonPrice) m_BuyButtonPrice->SetText(m_Price);
}

// ---------------------------------------------------------------------------------------------
// UISkinGroup

void UISkinGroup::Awake() { gameObject()->SetActive(true); }

// The slot listeners look these two up when pressed, so they can be replaced without running
// UpdateState again.
void UISkinGroup::SetCallback(std::function<void(int, const std::string&)> onSkinSelect,
                              std::function<void(const std::string&)> onBuy) {
  m_OnSkinCallback = std::move(onSkinSelect);
  m_OnBuySkin = std::move(onBuy);
}

void UISkinGroup::UpdateState(const CharacterSelection& selected, bool refresh) {
  // An unchanged selection is skipped unless `refresh` is set. Callers need the flag after an
  // unlock or a purchase, where ownership changes but the selection stays equal.
  if (!refresh && selected == m_CurrentSelection) return;
  // Slot 0 is the default look and slot 1 the character's one extra skin. Either may be absent
  // from the scene.
  UISkinSlot* standard = m_SkinButtons.size() > 0 ? m_SkinButtons[0].slot.get() : nullptr;
  UISkinSlot* special = m_SkinButtons.size() > 1 ? m_SkinButtons[1].slot.get() : nullptr;
  // The old listeners captured the previous character's id and skin. If they stayed, one press
  // would also act for that character, so they go before new ones are added.
  if (standard && standard->Button()) standard->Button()->RemoveAllOnComplete();
  if (special && special->Button()) special->Button()->RemoveAllOnComplete();
  if (special && special->BuyButton()) special->BuyButton()->RemoveAllOnComplete();

  const App* app = App::Instance();
  if (!app || !app->UserData || !app->GameDB) return;
  const int id = selected.first;
  const std::string key = app->CharacterIDFromIndex(id);
  const auto record = app->GameDB->GetCharacterData(key);
  if (!record) return;
  const std::string equipped = app->UserData->GetSkin(key);
  const bool owned = app->IsCharacterUnlocked(key);
  engine::Ref<UISkinGroup> self(this);

  if (standard) {
    // An empty equipped name means the default skin is worn. That skin counts as owned and has no
    // price, so its slot depends only on whether the character is unlocked.
    standard->Setup(equipped.empty(), record->defaultSkin, owned, true, "");
    if (standard->Button())
      standard->Button()->AddOnComplete([self, id] {
        if (self && self->m_OnSkinCallback) self->m_OnSkinCallback(id, "");
      });
  }
  if (special) {
    // A character without an extra skin has an empty key, which hides the slot quietly. A key that
    // is missing from the skin table hides it too, but is logged as a data error.
    const std::string skinKey = record->skin ? record->skin->key : "";
    const auto skin = skinKey.empty() ? nullptr : SkinRecord(skinKey);
    if (!skin && !skinKey.empty())
      engine::Log::Error("Character selection: the skin \"" + skinKey + "\" of \"" + key + "\" is not in the game data");
    special->gameObject()->SetActive(skin != nullptr);
    if (skin) {
      special->Setup(equipped == skinKey, skin->icon, owned, app->UserData->HasSkin(skinKey), Price(skin->unlockCost));
      if (special->Button())
        special->Button()->AddOnComplete([self, id, skinKey] {
          if (self && self->m_OnSkinCallback) self->m_OnSkinCallback(id, skinKey);
        });
      if (special->BuyButton())
        special->BuyButton()->AddOnComplete([self, skinKey] {
          if (self && self->m_OnBuySkin) self->m_OnBuySkin(skinKey);
        });
    }
  }
  // Set only at the end, so a new selection that stopped early above is not remembered and the
  // next call for it tries again.
  m_CurrentSelection = selected;
}

// ---------------------------------------------------------------------------------------------
// UIFrontEndCharSelection

std::shared_ptr<CharacterDataModel::Character> UIFrontEndCharSelection::Record(int gameID) const {
  const App* app = App::Instance();
  return app && app->GameDB ? app->GameDB->GetCharacterData(app->CharacterIDFromIndex(gameID)) : nullptr;
}

size_t UIFrontEndCharSelection::CharacterCount() const { return m_CharacterData ? m_CharacterData->characterData.size() : 0; }

SelectableCharacterItem* UIFrontEndCharSelection::ButtonOf(int gameID) const {
  auto it = m_Buttons.find(gameID);
  return it == m_Buttons.end() ? nullptr : it->second.get();
}

// The order matters: the skin callbacks and the buttons must exist before the first selection,
// which highlights a button and fills the slots. That selection is forced because m_selected
// already holds the same value and would otherwise be refused as unchanged. It also shows the
// character, so HideCharacter comes last and keeps it out of sight until OnEnter.
void UIFrontEndCharSelection::OnAwake() {
  Core::UIView::OnAwake();
  if (const App* app = App::Instance(); app && app->GameDB) m_CharacterData = app->GameDB->characterData;
  if (FrontendController* controller = LiveController()) m_selected = controller->CurrentCharacterIndex();
  engine::Ref<UIFrontEndCharSelection> self(this);
  if (m_SkinGroup)
    m_SkinGroup->SetCallback(
        [self](int id, const std::string& skin) {
          if (self) self->OnSkinSelection(id, skin);
        },
        [self](const std::string& skin) {
          if (self) self->BuySkin(skin);
        });
  GenerateElements();
  OnCharacterSelected(m_selected, true);
  if (FrontendController* controller = LiveController()) controller->HideCharacter();
}

void UIFrontEndCharSelection::OnEnter() {
  Core::UIView::OnEnter();
  FrontendController* controller = LiveController();
  // Starts again from the controller's current character, so a pick that was never confirmed on an
  // earlier visit is dropped.
  if (controller) m_selected = controller->CurrentCharacterIndex();
  if (controller) controller->ShowCharacter(m_selected);
  OnCharacterSelected(m_selected, true);
}

void UIFrontEndCharSelection::OnExit() {
  Core::UIView::OnExit();
  if (FrontendController* controller = LiveController()) controller->HideCharacter();
}

void UIFrontEndCharSelection::GenerateElements() {
  engine::SceneObject* container = m_SelectionContainer.get();
  if (!container) return;
  // Going from the last child down keeps the lower indexes right whether or not a destroyed child
  // leaves the list at once. The test comes before the decrement, so the unsigned index ends at 0
  // without wrapping into the loop.
  for (size_t i = container->childCount(); i-- > 0;) engine::Engine::Destroy(container->GetChild(i));
  m_Buttons.clear();
  engine::SceneObject* prototype = m_CharacterButtonTemplate ? m_CharacterButtonTemplate->gameObject() : nullptr;
  const float width = prototype ? prototype->transform().rect().width : 0.0f;
  const App* app = App::Instance();
  if (m_CharacterData && app) {
    engine::Ref<UIFrontEndCharSelection> self(this);
    for (const auto& [key, record] : m_CharacterData->characterData) {
      if (!record) continue;
      engine::SceneObject* object = m_CharacterButtonTemplate->Instantiate(container);
      auto* item = object ? object->GetComponent<SelectableCharacterItem>() : nullptr;
      if (!item) continue;
      object->SetName(key);
      item->Setup(key, record, record->enabled, record->isNew, [self](const CharacterSelection& selected, bool forced) {
        if (self) self->OnCharacterSelected(selected, forced);
      });
      // Must follow Setup, which sets the enabled flag that Unlock checks first.
      item->Unlock(app->IsCharacterUnlocked(key));
      // Keyed by game id, not by name, because selections carry the id and ButtonOf looks buttons
      // up by it.
      m_Buttons[record->gameID] = item;
    }
  }
  // Each button gets its template width plus 20, so five buttons of width 100 make the container
  // 600 wide. Records that were skipped above do not count.
  container->transform().SetSizeWithCurrentAnchors(engine::Transform::Axis::Horizontal,
                                                   (width + 20) * static_cast<float>(m_Buttons.size()));
  engine::Canvas::ForceUpdateCanvases();
}

void UIFrontEndCharSelection::OnCharacterSelected(const CharacterSelection& selected, bool forced) {
  const App* app = App::Instance();
  if (!app) return;
  const bool owned = app->IsCharacterUnlocked(selected);
  // A refused selection ends here and leaves the panel, the skin slots and the shown character
  // untouched.
  if (!UpdateSelection(selected, false, forced)) return;
  FrontendController* controller = LiveController();
  if (owned) {
    // Confirming is offered only when the character differs from the controller's current one. The
    // skin is left out of the comparison, because picking an owned skin confirms by itself in
    // OnSkinSelection.
    if (m_Selection) m_Selection->SetActive(!controller || selected.first != controller->CurrentCharacterIndex().first);
    if (m_UnlockButton) m_UnlockButton->SetActive(false);
  } else {
    if (m_Selection) m_Selection->SetActive(false);
    const auto record = Record(selected.first);
    if (m_UnlockCost && record) m_UnlockCost->SetText(Price(record->unlockCost));
    if (m_UnlockButton) m_UnlockButton->SetActive(true);
  }
  SetupSkinButtons(selected, false);
  if (controller) controller->ShowCharacter(selected);
}

// Returns true only once the selection has been taken over; a refusal leaves m_selected and the
// labels as they were. Missing visuals are no refusal: the name colour and power icon stay, and
// the rest is still updated.
bool UIFrontEndCharSelection::UpdateSelection(const CharacterSelection& selected, bool, bool forced) {
  // Out of range is refused even when forced: there is no record to show.
  if (selected.first < 0 || static_cast<size_t>(selected.first) >= CharacterCount()) return false;
  if (!forced && selected == m_selected) return false;
  const auto record = Record(selected.first);
  if (!record) return false;
  // Record found an entry, which takes a live App with a GameDB, so both are used below without
  // another test.
  const App* app = App::Instance();
  const std::string key = app->CharacterIDFromIndex(selected.first);
  // The lookup hands out an empty record for a key without one, so ask the table itself.
  const auto& visuals = app->GameDB->visualData;
  const auto visual = visuals && visuals->visuals.ContainsKey(key) ? app->GameDB->GetVisualData_Visual(key) : nullptr;
  if (visual) {
    if (m_CharacterNameLbl) m_CharacterNameLbl->SetColor(visual->color);
    if (m_CharacterIcon) {
      m_CharacterIcon->ChangeSprite(visual->powerIcon);
      if (!m_CharacterIcon->sprite())
        engine::Log::Error("Character selection: no power icon \"" + visual->powerIcon + "\" for \"" + key + "\"");
    }
  } else {
    engine::Log::Error("Character selection: \"" + key + "\" has no visual record; its name and power icon keep their look");
  }
  if (m_Title) m_Title->SetKey(record->locTitle);
  if (m_CharacterName) m_CharacterName->SetKey(key);
  // The name of the skill's enum value doubles as the text key, so renaming the value changes
  // which text is looked up.
  if (m_Description) m_Description->SetKey(Core::EnumName(record->characterSkill));
  if (m_MusicTitle) m_MusicTitle->SetKey(record->musicName);
  // All pointers are cleared before one is set, so two buttons are never marked together.
  for (auto& [id, button] : m_Buttons)
    if (button) button->Selected(false);
  if (SelectableCharacterItem* button = ButtonOf(selected.first)) button->Selected(true);
  m_selected = selected;
  return true;
}

void UIFrontEndCharSelection::SetupSkinButtons(const CharacterSelection& selected, bool forceRefresh) {
  if (m_SkinGroup) m_SkinGroup->UpdateState(selected, forceRefresh);
}

// An owned or default skin that is not being worn is sent to the server through ConfirmCharacter.
// Anything else, a skin not owned or the one already worn, is only shown on the character by the
// controller and saves nothing.
void UIFrontEndCharSelection::OnSkinSelection(int characterId, const std::string& skinId) {
  const App* app = App::Instance();
  if (!app || !app->UserData) return;
  const bool usable = skinId.empty() || app->UserData->HasSkin(skinId);
  const std::string worn = app->UserData->GetSkin(app->CharacterIDFromIndex(characterId));
  if (usable && skinId != worn) {
    // Set before the call, because ConfirmCharacter takes the skin to send from m_selected.
    m_selected.second = skinId;
    ConfirmCharacter();
    return;
  }
  if (FrontendController* controller = LiveController()) controller->ChangeSkin(characterId, skinId);
}

void UIFrontEndCharSelection::ConfirmCharacter() {
  if (m_RequestInProgress) return;
  App* app = App::Instance();
  if (!app) return;
  // Stays set until the server answers, whether with success or failure; a second press in between
  // returns at the top.
  m_RequestInProgress = true;
  const std::string key = app->CharacterIDFromIndex(m_selected);
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  engine::Ref<UIFrontEndCharSelection> self(this);
  CharacterServer::Change(key, m_selected.second, [self](bool success) {
    // Sent before the view is tested, so the loading animation ends even if the screen was
    // destroyed while waiting.
    if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
    UIFrontEndCharSelection* view = self.get();
    if (!view) return;
    if (success) {
      if (FrontendController* controller = LiveController()) controller->ChangeCharacter(view->m_selected);
      if (view->m_Selection) view->m_Selection->SetActive(false);
      if (view->m_UnlockButton) view->m_UnlockButton->SetActive(false);
      if (FrontendController* controller = LiveController()) controller->ChangeSkin(view->m_selected.first, view->m_selected.second);
      // A new skin makes m_selected differ from the group's last selection, so the slots are set
      // up again without force.
      view->SetupSkinButtons(view->m_selected, false);
    }
    view->m_RequestInProgress = false;
  });
}

void UIFrontEndCharSelection::OnPurchaseCharacter() {
  App* app = App::Instance();
  if (!app || app->IsCharacterUnlocked(m_selected)) return;
  const auto record = Record(m_selected.first);
  if (!record) return;
  // Funds are checked before any request. With too few pearls the player gets the NotEnoughIAP
  // event and the server is not called.
  if (!app->HasFunds(Currency::Pearls, record->unlockCost)) {
    app->DispatchEvent(AppEvent::NotEnoughIAP, {false, false});
    return;
  }
  // The id is captured because the player may pick another character before the answer arrives;
  // the unlock must still go to the one paid for.
  const int id = m_selected.first;
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  engine::Ref<UIFrontEndCharSelection> self(this);
  CharacterServer::Unlock(app->CharacterIDFromIndex(id), [self, id](bool success) {
    if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
    if (!success) return;
    PostDelayed([self, id] {
      if (self) self->AfterUnlock(id);
    }, kEffectDelay);
  });
}

void UIFrontEndCharSelection::AfterUnlock(int gameID) {
  SFXManager::PlaySFX(SFXFile::skill_pop_1);
  if (FrontendController* controller = LiveController()) controller->UnlockCharacter(gameID);
  if (SelectableCharacterItem* button = ButtonOf(gameID)) button->Unlock(true);
  // The controller and the list button are updated for any character, but the panel below belongs
  // to the selected one and must not change if the player has moved on.
  if (m_selected.first != gameID) return;
  if (m_Selection) m_Selection->SetActive(true);
  if (m_UnlockButton) m_UnlockButton->SetActive(false);
  // Forced, since the selection is the same as before and only the ownership changed; unforced,
  // the slots would stay locked.
  SetupSkinButtons(m_selected, true);
}

void UIFrontEndCharSelection::BuySkin(const std::string& skin_id) {
  if (m_RequestInProgress) return;
  App* app = App::Instance();
  if (!app) return;
  // Set before the checks, so every early way out below has to clear it again or later confirms
  // and purchases would be blocked.
  m_RequestInProgress = true;
  const auto record = Record(m_selected.first);
  const auto skin = record && record->skin ? SkinRecord(record->skin->key) : nullptr;
  if (!skin || !app->HasFunds(Currency::Pearls, skin->unlockCost)) {
    m_RequestInProgress = false;
    // Only a lack of pearls is reported to the player; a character without a skin record ends the
    // purchase without a message.
    if (skin) app->DispatchEvent(AppEvent::NotEnoughIAP, {false, false});
    return;
  }
  const int id = m_selected.first;
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  engine::Ref<UIFrontEndCharSelection> self(this);
  CharacterServer::BuySkin(app->CharacterIDFromIndex(id), skin_id, [self, id](bool success) {
    if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
    if (!self) return;
    if (!success) {
      // A failure frees the flag at once. After a success it stays set through the effect delay,
      // until AfterSkinPurchase clears it.
      self->m_RequestInProgress = false;
      return;
    }
    PostDelayed([self, id] {
      if (self) self->AfterSkinPurchase(id);
    }, kEffectDelay);
  });
}

void UIFrontEndCharSelection::AfterSkinPurchase(int gameID) {
  SFXManager::PlaySFX(SFXFile::skill_pop_1);
  if (FrontendController* controller = LiveController()) controller->UnlockSkin(gameID);
  if (m_selected.first == gameID) {
    if (m_Selection) m_Selection->SetActive(false);
    if (m_UnlockButton) m_UnlockButton->SetActive(false);
    SetupSkinButtons(m_selected, true);
  }
  // Outside the selection test on purpose: the request is over even when another character is now
  // selected.
  m_RequestInProgress = false;
}

}  // namespace Pelleron
