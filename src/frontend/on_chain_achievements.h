#pragma once
// The achievements that collectibles of the player's outside web account unlock: one row per
// achievement, the login through the service's page, and the check that claims what the account
// now holds, after which a 60-second countdown must run out before the next check.
#include <string>
#include <vector>

#include "data/on_chain_data_model.h"
#include "data/user_data_model.h"
#include "frontend/on_chain_handler.h"
#include "framework/controller.h"
#include "framework/ui_view.h"
#include "platform/engine.h"
#include "platform/gif_image.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/text.h"
#include "platform/ui_control.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

// One achievement row: its picture (a still sprite or an animated GIF), reward and collected look.
class FE_Achievement : public engine::ComponentBase<FE_Achievement> {
 public:
  static constexpr const char* kAtlas = "onchain_atlas";
  static constexpr const char* kRewardAtlas = "shared_ui_atlas_1";

  // Ends once the picture is in place. A row whose still picture is missing from the atlas is
  // logged and marks itself failed (the view drops it); a GIF that does not load shows the still.
  engine::Routine Setup(const std::string& key, const OnChainDataModel::Achievement& achievement);
  engine::Routine SetupAnimated(const std::string& key);
  // Loads and plays "<fileName>.gif" after the end of the frame.
  engine::Routine LoadGifAtEndOfFrame(const std::string& fileName);
  void Refresh();

  bool collected() const;
  bool setupFailed() const { return m_setupFailed; }
  const std::string& key() const { return m_Key; }

  engine::Ref<engine::Image> m_Image;
  engine::Ref<engine::Image> m_Background;
  engine::Ref<UILocaliseLabel> m_Desc;
  engine::Ref<engine::TextGraphic> m_DescLbl;
  engine::Ref<engine::Image> m_RewardIcon;
  engine::Ref<engine::TextGraphic> m_RewardAmount;
  engine::Ref<engine::Image> m_RewardImage;
  engine::Ref<engine::RawImage> m_RawImage;
  engine::Ref<engine::Button> m_RewardButton;
  engine::Ref<engine::SceneObject> m_collected;
  engine::Ref<engine::SceneObject> m_uncollected;
  engine::Ref<engine::GifImage> m_gifImage;

 private:
  bool ShowStill(const std::string& key);

  std::string m_Key;
  bool m_setupFailed = false;
};

class UIOnChainAchievements : public engine::ComponentBase<UIOnChainAchievements, Core::UIView> {
 public:
  static constexpr const char* kOwnerKey = "system.owner";
  static constexpr const char* kPaymailKey = "system.paymail";
  static constexpr const char* kNextLoginKey = "system.nextlogin";
  static constexpr int kCheckInterval = 60;

  engine::Routine OnStart() override;
  void OnUpdate(float delta) override;

  void OnLogin();
  void OnCheckItems();
  void OnLoginComplete(const APIRequestResult& result);
  void OnGetItems(const APIRequestResult& result);
  void TimestampLogin();
  void UpdateLoginState();
  void UpdateAchievements();
  void UpdateContentSize();

  // The achievement keys a check claims: in item order, then shared-contract order, contract ids
  // compared without surrounding white space, each key once, only keys of the achievements map
  // that the record does not hold yet.
  static std::vector<std::string> MatchClaims(const std::vector<OnChainItem>& items,
                                              const OnChainDataModel& onChain, const UserDataModel& record);

  bool loggedIn() const { return m_IsLoggedIn; }
  bool countdownRuns() const { return m_CheckUpdateButton; }
  bool loginInProgress() const { return m_LoginInProgress; }
  bool claimInProgress() const { return m_ClaimInProgress; }
  int nextCheck() const { return m_lastLoginUpdate; }
  const std::vector<engine::Ref<FE_Achievement>>& achievements() const { return m_achievements; }

  std::string m_achievementTemplate;
  engine::Ref<engine::VerticalLayoutGroup> m_Content;
  engine::Ref<OnChanHandler> m_Handler;
  engine::Ref<engine::Button> m_LoginBtn;
  engine::Ref<engine::Button> m_ClaimBtn;
  engine::Ref<UILocaliseLabel> m_UpdateTimer;

 private:
  void RunCountdownIfDue();
  // Marks the page open and opens it; a view without its handler ends it at once as a failure.
  void OpenPage(bool& inProgress, const char* page);
  void FinishLoading();

  bool m_IsLoggedIn = false;
  bool m_LoginInProgress = false;
  bool m_ClaimInProgress = false;
  bool m_CheckUpdateButton = false;
  float m_CheckTimer = 0;
  std::vector<engine::Ref<FE_Achievement>> m_achievements;
  int m_lastLoginUpdate = 0;
  bool m_subscribed = false;
};

}  // namespace Pelleron
