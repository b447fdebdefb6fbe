/*
 * Declares a three-level hierarchy in which the group finds tabs by id, a tab holds the entries it
 * made, and an entry knows just its item, slot and character. Calls must follow that order: the
 * group's Start collects the keys, Generate makes entries, and an entry gets SetID before its
 * first Refresh. Ownership and order are derived from the user data at each refresh, so the public
 * fields that hold them are caches, not settings. The menu icon class shares no state with the
 * others.
 */
#pragma once
// The equipment tabs of the skills and items page (one list per slot, owned items first), their
// item entries, which raise the equip event when pressed, and the main menu's worn-slot icons.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/items_data_model.h"
#include "framework/event_dispatcher.h"
#include "frontend/fe_widgets.h"
#include "frontend/punch_click.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/ui_effects.h"
#include "platform/ui_scroll.h"
#include "ui/display_widgets.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class FrontendController;

// One item in a tab, bound to a character by Refresh. It subscribes to language changes while
// alive and redraws its text with the character it already has.
class UIItemElement : public FE_Base {
 public:
  // Hex colour handed to the value formatter for the item's current level.
  static constexpr const char* kHighlight = "15BBFF";

  UIItemElement() = default;
  // A copy subscribes on its own once it wakes.
  UIItemElement(const UIItemElement& other);
  // Goes through the copy constructor, which takes over the widget refs but no item, slot,
  // character or ownership, so a clone needs SetID and Refresh before it shows anything.
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UIItemElement>(*this); }

  void Awake() override;
  void OnDestroy() override;

  void SetID(const std::string& slot, const std::string& itemId, int sortIndex);
  void Refresh(const std::string& characterId);
  void RefreshLanguage(bool update);
  void SetActive(bool active);
  void UpdateText(const ItemData& itemData, bool owned, int level, int maxLevel);
  void OnButton();
  void SetVisible(bool) {}

  const std::string& id() const { return m_ID; }
  const std::string& characterId() const { return m_CharacterId; }

  engine::Ref<engine::ColorEffect> m_BackgroundFX;
  engine::Ref<engine::Image> m_BackgroundImage;
  engine::Ref<engine::ColorEffect> m_IconFx;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<UILocaliseLabel> m_Description;
  engine::Ref<UIPunchClick> m_Button;
  // Pip i stands for level i, counted from 0; null entries are skipped.
  std::vector<engine::Ref<engine::ColorEffect>> m_Levels;
  bool Owned = false;
  // Position in the list given to Generate; higher values are shown first within the owned and the
  // unowned entries.
  int Sort = 0;

 private:
  // The item record, or none with a warning.
  std::shared_ptr<ItemData> Read();
  bool WornHere() const;

  std::string m_ID;
  std::string m_CharacterId;
  std::string m_slot;
  int m_languageListener = 0;
};

// A scrolling list for one slot. It refreshes its entries by itself on a character change, whether
// it is visible or not.
class UIEquipmentTab : public engine::ComponentBase<UIEquipmentTab> {
 public:
  // Adds to the entries already there instead of replacing them.
  void Generate(const std::string& key, const std::string& slot, const std::string& characterId,
                const std::vector<std::string>& items, std::function<void(const std::string&)> onSelected);
  void Select(bool visible);
  void OnRefreshCharacterContext(const Core::EventArgs& data);
  void OnDestroy() override;
  engine::Transform* Content() const { return m_Content ? &m_Content->gameObject()->transform() : nullptr; }

  // In display order after each resize, so an index here is not an index into the items passed to
  // Generate.
  const std::vector<engine::Ref<UIItemElement>>& elements() const { return m_Elements; }
  bool visible() const { return m_visible; }
  const std::string& key() const { return m_Key; }

  engine::Ref<engine::VerticalLayoutGroup> m_Content;
  engine::Ref<engine::ScrollRect> m_Container;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  std::string m_TabItemTemplate;
  engine::Ref<UIPunchClick> m_Header;

 private:
  void RefreshSize();
  void SortElements();
  void ScrollToTop();

  engine::Ref<UISwapActiveImage> m_headerActive;
  std::vector<engine::Ref<UIItemElement>> m_Elements;
  std::vector<std::string> m_originalItems;
  // Tells a tab never selected from one deliberately hidden, since m_visible is false in both
  // cases.
  bool m_hasSet = false;
  bool m_visible = false;
  std::string m_Key;
  int m_Quantity = 0;
  // 0 until the first entry has been made and measured.
  float m_templateHeight = 0;
  Core::EventListener m_listener;
};

struct UITabHolder {
  std::string ID;
  engine::Ref<UIEquipmentTab> Tab;
};

class UITabGroup : public engine::ComponentBase<UITabGroup> {
 public:
  void Start() override;
  void GenerateItems();
  void OnTabSelected(const std::string& tabId);
  UIEquipmentTab* GetTab(const std::string& id) const;
  void SelectTab(const std::string& id);

  const std::string& currentCharacter() const { return m_currenCharacter; }

  // Keyed by the slot names weapon, armour and accessory; a tab under another key gets no items.
  std::map<std::string, engine::Ref<UIEquipmentTab>> m_Tabs;
  std::vector<std::string> m_WeaponKeys;
  std::vector<std::string> m_ArmourKeys;
  std::vector<std::string> m_JewelryKeys;

 private:
  std::string m_currenCharacter;
};

class UIMainMenuEquipment : public engine::ComponentBase<UIMainMenuEquipment> {
 public:
  void Awake() override;
  void Refresh();

  // 0 is weapon, 1 armour and 2 accessory. Refresh does nothing for other values.
  int m_slot = 0;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::SceneObject> m_Base;

 private:
  engine::Ref<FrontendController> m_controller;
};

}  // namespace Pelleron
