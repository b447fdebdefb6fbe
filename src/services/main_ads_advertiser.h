#pragma once
// The main advert network: drives the mobile advertising SDK's interstitial, rewarded and
// rewarded-interstitial adverts, one kept loaded per type.
//
// The SDK reports on threads of its own. Every report, the rewarded interstitial's reward
// included, is handed to the main-thread call queue (delay 0) before it touches any state; only
// the SDK's start completion sets the shared ready flag where it arrives.
//
// A rewarded advert settles after its close: at once when the reward was earned, else once 10
// seconds of the module's frame time have passed without it; it then completes with whether the
// reward was earned and loads again 5 seconds later.
#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "platform/ads_sdk.h"
#include "services/base_advertiser.h"

namespace Pelleron {

class MainAdsAdvertiser : public BaseAdvertiser {
 public:
  static constexpr float kRewardWaitSeconds = 10.0f;
  static constexpr float kReloadDelay = 5.0f;
  static constexpr float kSettleDelay = 0.01f;
  static constexpr float kShowFailureDelay = 0.5f;
  static constexpr float kInitFailureDelay = 1.0f;

  MainAdsAdvertiser();
  ~MainAdsAdvertiser() override;

  void OnInit(AdvertisementModule* module, const Pelleron::NetworkData& setting,
              const std::vector<PlacementData>& placements, InitReport onInit) override;
  bool IsSDKReady() const override { return m_sdkReady->load(); }
  bool IsReady(AdPlacementType placement) override;
  bool Show(AdPlacementType placementId, CompleteCB completeCB, ShownCB shownCB) override;
  void OnApplicationPaused(bool isPaused) override;
  void OnApplicationMuted(bool muted) override;
  void OnUpdate(float delta) override;
  bool GetNativeContents(std::vector<NativeContent>& contents) override;

  void OnInitialize(const engine::AdInitializationStatus& status);
  void RequestInterstitial(const std::string& adUnit);
  void RequestRewardVideo(const std::string& adUnit);
  void RequestRewardInterstitial(const std::string& adUnit);
  void RewardVideo_Interstitial_LoadCallback(std::shared_ptr<engine::RewardedInterstitialAd> ad,
                                             const std::optional<engine::AdError>& error, const std::string& adUnit);
  void Interstitial_AdClosed(const std::string& adUnit);
  void RewardVideo_AdFailedToShow(const engine::AdError& args, const std::string& adUnit);
  void RewardInterstitial_HandleAdFailedToPresent(const engine::AdError& args, const std::string& adUnit);
  void RewardInterstitial_UserCallback(const engine::AdReward& reward);
  bool GiveReward(AdPlacementType placementType, const std::string& AdUnit);
  void ResetRewardStatus();
  engine::AdRequest BuildRequest() const { return engine::AdRequest{}; }

  // Shared with the SDK's thread, which sets it when the SDK has started. Its weak handle also
  // tells queued calls whether this advertiser still exists when they run.
  std::shared_ptr<std::atomic<bool>> m_sdkReady;
  bool m_rewardVideoClosed = false;
  bool m_rewardGranted = false;
  AdPlacementType m_rewardPending = AdPlacementType::None;
  std::string m_rewardPendindUnit;
  float m_rewardSoftTimer = 0;
  InitReport m_onInit;
  CompleteCB m_completeCB;
  ShownCB m_shownCB;
  std::map<std::string, std::shared_ptr<engine::InterstitialAd>> m_interstitials;
  std::map<std::string, std::shared_ptr<engine::RewardedAd>> m_rewardVideo;
  std::map<std::string, std::shared_ptr<engine::RewardedInterstitialAd>> m_rewardedInterstitial;

 private:
  // Queues `call` to run on the main thread after `delay` seconds, unless the advertiser is gone
  // by then. Made on the main thread and copied into the SDK's handlers, so a handler running on
  // the SDK's thread never reads this object.
  struct MainThread {
    std::weak_ptr<std::atomic<bool>> alive;
    void operator()(std::function<void()> call, float delay = 0.0f) const;
  };
  MainThread OnMain() const { return MainThread{m_sdkReady}; }
  void OnMain(std::function<void()> call, float delay = 0.0f) const { OnMain()(std::move(call), delay); }
  // Loads `unit` again for `type` after the reload delay.
  void ReloadLater(AdPlacementType type, const std::string& unit, float delay);
  void Request(AdPlacementType type, const std::string& unit);
  void CallShown();
  // Hands the held completion to the queue: it runs `delay` seconds later with `success`.
  void CompleteLater(bool success, float delay, std::function<void()> then = nullptr);
};

}  // namespace Pelleron
