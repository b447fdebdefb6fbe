#pragma once
// Popups: objects made from templates over the front end's views, closable by the back key unless
// they say otherwise, destroyed when they close. The loading indicator, the quit confirmation, the
// reward popup that shows a reward list one card at a time, and the upgrade confirmation.
#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <string>

#include "app/sfx_manager.h"
#include "app/upgrade_cost_data.h"
#include "framework/pair.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "ui/reward.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class UIPopup : public engine::SceneComponent {
 public:
  virtual bool CanBack() const { return true; }
  // Once: the close callback, then the object is destroyed.
  virtual void Close();
  virtual void OnClose();

  // The back key closes it when CanBack.
  void Update() override;

  bool isClosing() const { return m_IsClosing; }

  std::function<void()> OnCloseCB;

 protected:
  bool m_IsClosing = false;
};

class LoadingPopup : public engine::ComponentBase<LoadingPopup, UIPopup>, public engine::AnimationEventReceiver {
 public:
  static constexpr const char* kLoadingFlag = "Loading";
  static constexpr const char* kAnimateOutComplete = "AnimateOutComplete";

  bool CanBack() const override { return false; }
  void Start() override;
  // The loop ends and the exit plays; the exit's last frame calls AnimateOutComplete.
  void Stop();
  void AnimateOutComplete();
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

  engine::Ref<engine::Animator> m_Animator;

 private:
  // A stop that comes before the start wins, so the popup still plays its exit and closes.
  bool m_Stopped = false;
};

class ExitAppPopup : public engine::ComponentBase<ExitAppPopup, UIPopup> {
 public:
  void CloseApp();

 private:
  bool m_Quitting = false;
};

class RewardPopup : public engine::ComponentBase<RewardPopup, UIPopup> {
 public:
  using Item = Core::Pair<std::string, int>;

  // The last reward of the list is shown first. An empty list, or one whose cards all fail, closes
  // the popup at once and runs `onClose`.
  void Setup(const std::vector<Item>& items, std::function<void()> onClose);
  void Accept();
  void OnFadeOutComplete() { Close(); }
  void OnAcceptItem(const std::string& rewardID, int amount);

  Reward* currentReward() const { return m_currentReward.get(); }
  size_t remaining() const { return m_items.size(); }

  std::string m_RewardTemplate;  // the reward card's template
  engine::Ref<engine::SceneObject> m_SingleContainer;

 private:
  // Pops rewards until one card is set up; a card that fails is logged and skipped.
  void ShowNext();

  engine::Ref<Reward> m_currentReward;
  bool m_isClosing = false;
  std::stack<Item> m_items;
  std::function<void()> m_CB;
};

// Confirms a weapon or skill upgrade and sends the skill-upgrade request itself.
class UpgradePopup : public UIPopup {
 public:
  static constexpr const char* kWeaponKind = "upgradeSkill";
  static constexpr const char* kSkillKind = "upgradeSkillNormal";
  static constexpr const char* kMaxedColour = "FFE800";
  static constexpr const char* kUpgradeColour = "AFFF9E";
  static constexpr const char* kSkillAtlas = "shared_ui_atlas_1";

  using Action = std::function<void()>;

  UpgradePopup();
  UpgradePopup(const UpgradePopup& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UpgradePopup>(*this); }

  // Not while its request runs: the answer must find it to end the loading popup.
  bool CanBack() const override { return !m_InProgress; }

  // A kind the popup does not know leaves it unfilled.
  void Setup(const std::string& type, const std::string& key, const UpgradeCostData& costData, Action onAccept,
             Action onDecline);
  void OnAccept();
  void OnDecline();

  // The bullet sprite of a weapon level: "00" numbering, one sprite per two levels.
  static std::string WeaponSpriteName(int upgradeLevel);

  bool inProgress() const { return m_InProgress; }

  engine::Ref<UILocaliseLabel> m_Title;
  engine::Ref<UILocaliseLabel> m_Desc;
  engine::Ref<UILocaliseLabel> m_FromLevel;
  engine::Ref<UILocaliseLabel> m_ToLevel;
  engine::Ref<UILocaliseLabel> m_Price;
  engine::Ref<engine::Image> m_ImageLeft;
  engine::Ref<engine::Image> m_ImageCenter;
  engine::Ref<engine::SceneObject> m_OptionsGroup;
  engine::Ref<engine::SceneObject> m_ConfirmGroup;

 private:
  using SetupFunction = void (UpgradePopup::*)(const UpgradeCostData& costData, const std::string& key);
  void SetupSkills(const UpgradeCostData& costData, const std::string& key);
  void SetupSkillsNormal(const UpgradeCostData& costData, const std::string& key);
  void SetupLevelsAndPrice(const UpgradeCostData& costData);
  void OnUpgradeAnswer(bool success);

  UpgradeCostData m_UpgradeCosts;
  std::string m_Key;
  Action m_OnAccept;
  Action m_OnDecline;
  bool m_InProgress = false;
  std::map<std::string, SetupFunction> m_setupFuncs;
  std::map<std::string, SFXFile> m_upgradeSFX;
  std::map<std::string, int> s_VFX;
};

// The rewarded-video popup has no behaviour of its own.
class RewardedVideo_Popup : public engine::ComponentBase<RewardedVideo_Popup> {};

}  // namespace Pelleron
