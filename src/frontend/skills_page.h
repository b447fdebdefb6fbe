#pragma once
// The skills and items page: the context panels beside the character (weapon and skill upgrades,
// or one item with its equip button), the character panel with its carousel of owned characters,
// worn slots and 2D model, and the main menu's experience bar. None of them sends a request but
// the page itself, which turns the item events into equip and unequip requests.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/upgrade_cost_data.h"
#include "data/character_data_model.h"
#include "data/user_data_model.h"
#include "framework/event_dispatcher.h"
#include "framework/ui_view.h"
#include "frontend/fe_widgets.h"
#include "frontend/punch_click.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/text.h"
#include "ui/display_widgets.h"
#include "ui/reward.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class FE_Panel_Context : public Core::UIView {
 public:
  virtual void Setup(const std::string& /*key*/, const std::string& /*uniqueOwner*/) {}

  const std::string& Key() const { return m_Key; }
  const std::string& Owning() const { return m_owningKey; }
  // An empty key is refused and leaves the field as it is.
  bool SetKey(const std::string& key);
  bool SetOwning(const std::string& key);

  engine::Ref<UILocaliseLabel> m_Title;
  engine::Ref<UILocaliseLabel> m_Subtext;
  engine::Ref<UIPunchClick> m_Button;
  engine::Ref<UIPunchClick> m_Button2;

 protected:
  std::string m_Key;
  std::string m_owningKey;
};

class FE_Context_Upgrade : public engine::ComponentBase<FE_Context_Upgrade, FE_Panel_Context> {
 public:
  struct ButtonGroups {
    engine::Ref<engine::Image> m_Image;
    engine::Ref<UILevelInfo> m_Levels;
    engine::Ref<UIPunchClick> Button;
    engine::Ref<engine::TextGraphic> m_Text;
    engine::Ref<engine::SceneObject> Max;
    engine::Ref<engine::SceneObject> Price;
    std::string skillId;
  };

  void OnAwake() override;
  void OnEnter() override;
  void OnExit() override;
  void Setup(const std::string& key, const std::string& owning) override;

  void ShowUpgradePopup();
  void ShowUpgradeSkillPopup(const ButtonGroups& group);

  // The bullet sprite's number for a weapon level: 0, else the level halved and rounded up.
  static int BulletIndex(int level) { return level <= 0 ? 0 : level / 2 + level % 2; }

  UpgradeCostData upgradeCost;
  engine::Ref<engine::TextGraphic> m_Price;
  engine::Ref<engine::Image> m_BulletImage;
  engine::Ref<engine::SceneObject> m_Maxxed;
  std::vector<ButtonGroups> m_ButtonGroups;
  engine::Ref<UIText_SyncSize> m_SyncSize;
};

class FE_Context_Equipment : public engine::ComponentBase<FE_Context_Equipment, FE_Panel_Context> {
 public:
  void Setup(const std::string& key, const std::string& uniqueOwner) override;
  void OnEquip();
  void OnUnEquip();

  engine::Ref<FE_TabItem> m_MainIcon;
  engine::Ref<UILocaliseLabel> m_Header;
};

class FE_Panel_Character : public engine::ComponentBase<FE_Panel_Character, Core::UIView> {
 public:
  static constexpr float kModelScale = 0.8f;

  void OnAwake() override;
  void OnDestroy() override;
  void OnCharacterChanged(const Core::EventArgs& data);
  void RefreshUI(const std::string& characterID, bool update);

  const std::string& currentKey() const { return m_currentKey; }
  engine::SceneObject* currentModel() const { return m_currentCharacter.get(); }
  engine::SceneObject* Model(const std::string& key) const;

  std::function<void(const std::string& characterID, bool changeScreen)> CharacterCB;
  engine::Ref<UILocaliseLabel> m_CharacterName;
  engine::Ref<UISliderProgress> m_CharacterLevel;
  engine::Ref<engine::SceneObject> m_2DCharacterContainer;
  std::vector<engine::Ref<FE_TabItem>> m_Equipments;
  std::vector<engine::Ref<engine::SceneObject>> m_EquipmentBackgrounds;

 private:
  void FillSlot(size_t slot, const std::string& slotName, const std::string& characterKey, const CharacterInfo& entry);

  std::map<std::string, engine::Ref<engine::SceneObject>> m_2DCharacters;
  engine::Ref<engine::SceneObject> m_currentCharacter;
  std::string m_currentKey;
  Core::EventListener m_listener;
};

class FE_Panel_Main : public engine::ComponentBase<FE_Panel_Main, Core::UIView> {
 public:
  void OnAwake() override;
  engine::Routine OnStart() override;
  void OnEnter() override;
  void OnExit() override;
  void OnDestroy() override;

  void MoveCharacterLeft();
  void MoveCharacterRight();
  void OnUserDataUpdated(const Core::EventArgs& data);
  void OnCharacterChanged(const Core::EventArgs& data);
  void OnCharacterSelected(const std::string& characterID, bool changeScreen);
  void RefreshContext(bool sendEvent, std::string id);
  void OnEquipmentSelected(const std::string& key);
  void OnUpgradeWeapon();
  void OnItemEquip(const Core::EventArgs& data);
  void OnItemUnequip(const Core::EventArgs& data);

  const std::vector<std::string>& characters() const { return characterIDs; }
  int index() const { return currentIndex; }

  engine::Ref<FE_Context_Equipment> m_EquipmentContext;
  engine::Ref<FE_Context_Upgrade> m_UpgradeContext;
  engine::Ref<FE_Panel_Character> m_CharacterPanel;

 private:
  void ReadCharacters();
  // The index of the key in the list, or -1.
  int IndexOf(const std::string& key) const;
  void Move(int step);
  void SendItemRequest(const Core::EventArgs& data, bool equip);

  std::vector<std::string> characterIDs;
  int currentIndex = 0;
  std::vector<std::pair<Core::EnumEventKey, Core::EventListener>> m_listeners;
};

class FE_CharacterExp : public engine::ComponentBase<FE_CharacterExp> {
 public:
  static constexpr const char* kPortraitAtlas = "shared_ui_atlas_2";

  void Start() override;
  void OnDestroy() override;
  void Refresh();

  // The bar's fill for a 0-based level, the level table's rows and the progress to the next level.
  static float Fill(int level, int rows, float progress);

  engine::Ref<engine::Image> m_Portrait;
  engine::Ref<engine::Image> m_Slider;
  engine::Ref<engine::TextGraphic> m_CurrentLevel;
  std::vector<engine::Ref<Reward>> m_Rewards;

 private:
  std::shared_ptr<CharacterDataModel::Character> m_currentCharacterData;
  Core::EventListener m_listener;
};

}  // namespace Pelleron
