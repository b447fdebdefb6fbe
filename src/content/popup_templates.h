#pragma once
// The popup templates of the front end and the reward card.
namespace Pelleron::Content {

inline constexpr const char* kLoadingPopupTemplate = "PF_LoadingPopup";
inline constexpr const char* kRewardPopupTemplate = "PF_RewardPopup";
inline constexpr const char* kUpgradePopupTemplate = "PF_UpgradePopup";
inline constexpr const char* kExitAppPopupTemplate = "PF_ExitAppPopup";
inline constexpr const char* kRewardCardTemplate = "PF_Reward";

void RegisterPopupTemplates();

}  // namespace Pelleron::Content
