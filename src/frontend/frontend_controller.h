#pragma once
// The main controller of "frontend_scene": the view stack (main menu below, primary panel on
// top), the popups it makes and counts, the back key, the character previews, the sprite atlases
// of bundle "shared" that every front-end widget draws from, and the start of a run. Screens and
// widgets reach it through Instance() and through the application's events, never directly.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_events.h"
#include "data/character_data_model.h"
#include "data/game_enums.h"
#include "framework/controller.h"
#include "framework/enum_name.h"
#include "framework/event_dispatcher.h"
#include "framework/pair.h"
#include "frontend/equipment_tabs.h"
#include "frontend/frontend_character.h"
#include "frontend/main_menu.h"
#include "frontend/onboarding.h"
#include "frontend/popups.h"
#include "frontend/ui_button.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/renderer.h"
#include "platform/routine.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class FrontendController : public Core::MainController {
 public:
  using CharacterPair = Core::Pair<int, std::string>;
  // The remembered preview: its skin is no text until a preview is first shown.
  using PreviewPair = Core::Pair<int, std::optional<std::string>>;

  static constexpr const char* kSharedBundle = "shared";
  static constexpr const char* kAnimationsBundle = "animations";
  static constexpr const char* kFrontendBundle = "frontend";
  static constexpr const char* kCharacterFirstKey = "character.first";
  static constexpr const char* kCharacterSecondKey = "character.second";
  static constexpr const char* kBackgroundTexture = "_MainTex";
  // The background moves one texture height every 1 / kBackgroundSpeed seconds of game time.
  static constexpr double kBackgroundSpeed = 0.05;
  static constexpr float kCharacterScale = 0.7f;
  static constexpr int kShopPage = 3;
  static constexpr int kItemsPage = 1;

  FrontendController();
  ~FrontendController() override;

  // The live controller; none while "frontend_scene" is not loaded (during a run).
  static FrontendController* Instance() { return s_Instance.get(); }

  // Engine hooks.
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void PushUI(Core::UIView* view) override;
  void PopUI() override;
  using Core::Controller::PushUI;

  // Makes the template under the popup container and counts the popup until it closes; none
  // (nothing counted) for an empty template name, a template that cannot be made, or a popup
  // that is not a T.
  template <class T>
  T* AddPopup(const std::string& templateName) {
    return dynamic_cast<T*>(AddPopupObject(templateName));
  }

  void ShowPanel(int focusOnIndex);
  void GoToScreen(int focusOnIndex);
  void HidePanel();
  void OnStartGame();
  void ChangeCharacter(const CharacterPair& selected);
  void ShowCharacter(const CharacterPair& next);
  void HideCharacter();
  void ChangeSkin(int id, const std::string& skinId = "");
  void UnlockCharacter(int index);
  void UnlockSkin(int id);
  void ChangeWeaponFX(const std::string& key, const std::string& characterID, int weaponLevel);
  engine::SpriteAtlas* GetAtlas(AtlasName atlas) const;
  engine::Sprite* GetSpriteFromAtlas(AtlasName atlas, const std::string& spriteName) const;
  void RefreshCharacterInfo();
  void OnPremiumGasha();
  void OnLootOnboarding_Pressed();
  void OnOpenLootPopup();
  void Action(std::function<void()> action);
  void OnBuyCoins() {}
  void OnBuyHearts() {}
  void OnBuyPearls() {}

  const CharacterPair& CurrentCharacterIndex() const { return m_CurrentCharacterIndex; }
  std::string CurrentCharacterKey() const;
  int popupCount() const { return m_PopupStack; }
  bool startingGame() const { return m_startingGame; }
  bool canRaid() const { return m_canRaid; }
  float backgroundOffset() const { return m_YWrap; }
  const PreviewPair& shownPreview() const { return m_Previous3DCharacter; }
  FrontendCharacter* Flyer(int gameID) const;
  FrontendCharacter_FE* Body(int gameID) const;
  LoadingPopup* loadingPopup() const { return m_LoadingPopup.get(); }

  std::shared_ptr<CharacterDataModel::Character> CurrentCharacter;

  // Set in the scene. A reference left empty is skipped: the later views attach here.
  engine::Ref<UIText_SyncSize> m_SyncText;
  engine::Ref<UIFrontendPrimaryPanel> m_PrimaryPanel;
  engine::Ref<engine::SceneObject> m_popupContainer;
  engine::Ref<engine::SceneObject> m_UIBG;
  engine::Ref<engine::SpriteRenderer> m_ScrollingBackground;
  engine::Ref<engine::SceneObject> m_HasNewCharactersUnSeen;
  engine::Ref<engine::TextGraphic> m_GashaCostLbl;
  // The popup templates (bundle "shared"), by asset name.
  std::string m_LoadingPopupTemplate;
  std::string m_RewardPopupTemplate;
  std::string m_UpgradePopupTemplate;
  std::string m_LootPopupTemplate;
  std::string m_ExitPopupTemplate;
  engine::Ref<engine::SceneObject> m_3DFlyerContainer;
  engine::Ref<engine::SceneObject> m_FEBodyContainer;
  engine::Ref<UIButtonWithImage> m_CharacterBtn;
  engine::Ref<UIButtonWithImage> m_ItemBtn;
  engine::Ref<FE_Onboarding> m_Onboarding;
  // The main menu's worn-slot icons, weapon, armour and accessory.
  std::vector<engine::Ref<UIMainMenuEquipment>> m_Equipment;

 protected:
  engine::Routine RunStart() override;

 private:
  UIPopup* AddPopupObject(const std::string& templateName);
  void OnPopupClosed();
  void ReadStoredCharacter();
  void StoreCharacter(const CharacterPair& pair);
  void BuildPreviews();
  void AddListeners();
  void RemoveListeners();
  void UpdateBackground();
  void CheckBackKey();
  void SetMenuButtonsInteractable(bool interactable);
  void SnapPanel(int page);
  // The later views' hooks: the main menu's equipment slots and the first-time hints.
  void RefreshEquipmentSlots();
  void OnboardingUpdate();
  void OnboardingSceneLoaded();
  void OnboardingComplete(OnboardingKey key);

  void RefreshUI();
  void NotEnoughIAP(const Core::EventArgs& data);
  void ClaimReward(const Core::EventArgs& data);
  void LoadingAnimationStart();
  void LoadingAnimationFinish();
  void OnPopupRequest(const Core::EventArgs& data);
  void OnSceneLoadingComplete();
  void LoadGame();
  engine::Routine RunAfterFrames(std::function<void()> action);

  static inline engine::Ref<FrontendController> s_Instance;

  bool m_startingGame = false;
  engine::Ref<LoadingPopup> m_LoadingPopup;
  CharacterPair m_CurrentCharacterIndex{0, std::string()};
  PreviewPair m_Previous3DCharacter{0, std::nullopt};
  std::map<std::string, engine::Ref<engine::SpriteAtlas>> m_atlasDict;
  std::map<int, engine::Ref<FrontendCharacter>> m_3DFlyers;
  std::map<int, engine::Ref<FrontendCharacter_FE>> m_FEBodies;
  bool m_backgroundReady = false;
  float m_characterScale = kCharacterScale;
  int m_PopupStack = 0;
  bool m_canRaid = false;
  float m_YWrap = -1;
  bool m_ignoreClosedInput = false;

  std::vector<std::pair<Core::EnumEventKey, Core::EventListener>> m_listeners;
  Core::EventListener m_sceneLoadingListener;
  bool m_listening = false;
};

}  // namespace Pelleron
