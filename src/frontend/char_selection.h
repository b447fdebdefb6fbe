/*
 * Declares four components that work as layers: an item per character, a slot per skin, a group
 * holding the slots, and the view, which keeps the current selection. State goes down through
 * calls such as Setup and UpdateState, and presses come back up through std::function callbacks,
 * so neither items nor slots need to know the view. A selection travels as one int and string
 * pair, and the view and the skin group each store their own. Character records are held by
 * shared_ptr, and scene objects through engine::Ref.
 */
#pragma once
// The character selection page: a strip of every character's button, the browsed character's
// title, name, skill, music and preview, unlocking a locked character with pearls, making an
// owned one current, and its two skin buttons (default and special) to wear, preview or buy.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/character_data_model.h"
#include "framework/atlas.h"
#include "framework/pair.h"
#include "framework/ui_view.h"
#include "frontend/punch_click.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/ui_control.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

using CharacterSelection = Core::Pair<int, std::string>;

// One entry of the character strip. It stores its own flags and reports a choice through
// OnCharacterChanged instead of calling the view directly.
class SelectableCharacterItem : public engine::ComponentBase<SelectableCharacterItem> {
 public:
  static constexpr const char* kHiddenPortrait = "hidden_portrait";
  // Being inline, the two colours have a single definition however many sources include this
  // header.
  static inline const engine::Color enabledColor{1, 1, 1, 1};
  // Half strength in each colour channel but full alpha, so the colour is darker without being
  // transparent.
  static inline const engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};

  engine::Ref<engine::Button> m_SelectButton;
  engine::Ref<engine::SceneObject> m_Pointer;
  engine::Ref<engine::SceneObject> m_Locked;
  engine::Ref<engine::SceneObject> m_IsNew;
  engine::Ref<engine::TextGraphic> m_Level;
  engine::Ref<engine::Image> m_Profile;
  engine::Ref<engine::BaseMeshEffect> m_UnlockEffect;
  // Has the same signature as the view's OnCharacterSelected, where the second argument is named
  // forced.
  std::function<void(const CharacterSelection&, bool)> OnCharacterChanged;

  void Setup(const std::string& characterId, std::shared_ptr<CharacterDataModel::Character> data, bool enabled,
             bool isNew, std::function<void(const CharacterSelection&, bool)> onCharacterSelected);
  // A sprite the atlas lacks is logged and the portrait stays as it is.
  void RefreshIcon();
  void OnSelect();
  void Selected(bool selected);
  void Unlock(bool unlocked);

  bool unlocked() const { return m_unlocked; }
  bool enabled() const { return m_enabled; }
  const std::string& characterId() const { return m_characterId; }

 private:
  // The flags start false, so an item reads as locked, not new and disabled until something sets
  // them.
  bool m_unlocked = false;
  // Shared ownership: while this is set, the record stays alive even if the data model lets go of
  // it.
  std::shared_ptr<CharacterDataModel::Character> m_data;
  std::string m_characterId;
  bool m_is_new = false;
  bool m_enabled = false;
  bool m_subscribed = false;
};

class UISkinSlot : public engine::ComponentBase<UISkinSlot> {
 public:
  engine::Ref<engine::SceneObject> m_PreviewHeader;
  engine::Ref<engine::BaseMeshEffect> m_OutlineEffect;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::SceneObject> m_mark;
  engine::Ref<engine::SceneObject> m_pointerHover;
  engine::Ref<engine::Button> m_MainButton;
  // The main button has two refs, the engine control and its punch wrapper; Button() hands out the
  // wrapper.
  engine::Ref<UIPunchClick> m_MainButtonPunch;
  engine::Ref<engine::SceneObject> m_BuyGroup;
  engine::Ref<UIPunchClick> m_BuyButton;
  engine::Ref<engine::Image> m_BuyButtonIcon;
  engine::Ref<engine::TextGraphic> m_BuyButtonPrice;

  void Awake() override;
  void Setup(bool equipped, const std::string& iconName, bool characterUnlocked, bool skinOwned, const std::string& price);
  // Takes no arguments, so a redraw depends on what the slot already holds.
  void Refresh();
  // A plain, non-owning pointer, null when no punch button is bound; the same holds for
  // BuyButton().
  UIPunchClick* Button() const { return m_MainButtonPunch.get(); }
  UIPunchClick* BuyButton() const { return m_BuyButton.get(); }

  bool characterUnlocked() const { return m_characterUnlocked; }
  bool skinOwned() const { return m_skinOwned; }
  bool equipped() const { return m_equipped; }

 private:
  bool m_characterUnlocked = false;
  bool m_skinOwned = false;
  bool m_equipped = false;
  // Kept as text, the form in which Setup receives it, not as a number to calculate with.
  std::string m_Price;
};

class UISkinGroup : public engine::ComponentBase<UISkinGroup> {
 public:
  struct SkinGroupButton {
    engine::Ref<UISkinSlot> slot;
  };

  std::vector<SkinGroupButton> m_SkinButtons;

  void Awake() override;
  // The two callbacks have the shapes of the view's OnSkinSelection and BuySkin: choosing a skin
  // needs the character's number and the skin, buying needs the skin id alone.
  void SetCallback(std::function<void(int, const std::string&)> onSkinSelect, std::function<void(const std::string&)> onBuy);
  void UpdateState(const CharacterSelection& selected, bool refresh);

  const CharacterSelection& currentSelection() const { return m_CurrentSelection; }

 private:
  // Starts at -1 while the view's selection starts at 0, so the group's initial value differs from
  // the view's.
  CharacterSelection m_CurrentSelection{-1, std::string()};
  std::function<void(int, const std::string&)> m_OnSkinCallback;
  std::function<void(const std::string&)> m_OnBuySkin;
};

// Built on Core::UIView, so its life cycle runs through OnAwake, OnEnter and OnExit instead of the
// plain component's Awake and Start.
class UIFrontEndCharSelection : public engine::ComponentBase<UIFrontEndCharSelection, Core::UIView> {
 public:
  // Scaled seconds between a successful unlock or skin purchase and its effects.
  static constexpr float kEffectDelay = 0.47f;

  engine::Ref<engine::Template> m_CharacterButtonTemplate;
  engine::Ref<engine::SceneObject> m_SelectionContainer;
  engine::Ref<UILocaliseLabel> m_Title;
  engine::Ref<UILocaliseLabel> m_CharacterName;
  engine::Ref<engine::TextGraphic> m_CharacterNameLbl;
  engine::Ref<UILocaliseLabel> m_Description;
  engine::Ref<Core::AtlasImage> m_CharacterIcon;
  engine::Ref<UILocaliseLabel> m_MusicTitle;
  engine::Ref<engine::SceneObject> m_Selection;
  engine::Ref<engine::SceneObject> m_UnlockButton;
  engine::Ref<engine::TextGraphic> m_UnlockCost;
  engine::Ref<UISkinGroup> m_SkinGroup;

  void OnAwake() override;
  void OnEnter() override;
  void OnExit() override;

  void OnCharacterSelected(const CharacterSelection& selected, bool forced);
  bool UpdateSelection(const CharacterSelection& selected, bool unlocked, bool forced);
  void OnSkinSelection(int characterId, const std::string& skinId);
  void ConfirmCharacter();
  void OnPurchaseCharacter();
  void BuySkin(const std::string& skin_id);
  void GenerateElements();
  void SetupSkinButtons(const CharacterSelection& selected, bool forceRefresh);

  const CharacterSelection& selected() const { return m_selected; }
  bool requestInProgress() const { return m_RequestInProgress; }
  SelectableCharacterItem* ButtonOf(int gameID) const;
  // Counts map entries, whether or not their refs still point at an item.
  size_t buttonCount() const { return m_Buttons.size(); }

 private:
  std::shared_ptr<CharacterDataModel::Character> Record(int gameID) const;
  size_t CharacterCount() const;
  // The effects of a successful unlock or skin purchase of `gameID`, when the view still lives.
  void AfterUnlock(int gameID);
  void AfterSkinPurchase(int gameID);

  // Keyed by the character's number, so a number has at most one item, and iteration goes in
  // ascending number, not in order of insertion.
  std::map<int, engine::Ref<SelectableCharacterItem>> m_Buttons;
  std::shared_ptr<CharacterDataModel> m_CharacterData;
  CharacterSelection m_selected{0, std::string()};
  // A single flag for the whole view, not one per character or per skin.
  bool m_RequestInProgress = false;
};

}  // namespace Pelleron
