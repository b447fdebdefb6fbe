/*
 * Takes each advert through load, show and settle, with its type's AdState as the guide: a request
 * sets Loading, a load report sets Ready and Show sets Showing. Once the advert has closed, the
 * caller's completion is queued and, after a delay, a fresh request. The SDK's handlers queue
 * their work for the main thread, and one completion and one shown callback are held for the
 * advert on screen. Interstitials complete straight from their close. Rewarded adverts settle in
 * OnUpdate instead, since the reward may be reported before or after the close.
 */
#include "services/main_ads_advertiser.h"

#include "framework/enum_name.h"
#include "framework/native_utility.h"
#include "platform/log.h"

namespace Pelleron {

// The flag exists from construction, since OnMain takes its weak handle from it and IsSDKReady
// reads it without a null check.
MainAdsAdvertiser::MainAdsAdvertiser() : m_sdkReady(std::make_shared<std::atomic<bool>>(false)) {}

// Queued calls check the weak handle, and the SDK's adverts hold nothing of this object but
// handlers that only queue; so nothing reaches a destroyed advertiser.
MainAdsAdvertiser::~MainAdsAdvertiser() = default;

void MainAdsAdvertiser::MainThread::operator()(std::function<void()> call, float delay) const {
  // The handle is copied into the queued lambda, as this small object can be a temporary that is
  // gone before the call runs.
  Core::NativeUtility::ExecuteInUpdate(delay, [alive = alive, call = std::move(call)] {
    if (!alive.expired()) call();
  });
}

void MainAdsAdvertiser::OnInit(AdvertisementModule* module, const Pelleron::NetworkData& setting,
                               const std::vector<PlacementData>& placements, InitReport onInit) {
  Setup(module, setting, placements);
  if (!HasPlacements()) {
    // Reported from the queue a second later, so OnInit has returned before the caller hears of
    // the failure. The SDK is not started and the ready flag stays false, so OnUpdate does
    // nothing.
    OnMain(
        [this, onInit] {
          engine::Log::Error("MainAdsAdvertiser: no advert placement for this platform; the network is not started");
          if (onInit) onInit(false, this);
        },
        kInitFailureDelay);
    return;
  }
  // Held before Initialize is called, because the SDK may finish on another thread at once.
  m_onInit = std::move(onInit);
  engine::AdsSdk::SetRequestConfiguration(engine::AdRequestConfiguration{.sameAppKeyEnabled = true});
  // The flag is set before OnInitialize is queued, so IsSDKReady is already true when the start-up
  // report is made.
  engine::AdsSdk::Initialize([this, ready = m_sdkReady, main = OnMain()](const engine::AdInitializationStatus& status) {
    ready->store(true);
    main([this, status] { OnInitialize(status); });
  });
}

// The report is taken out of its field before the call, so it is made once. It comes ahead of the
// first loads, so the module hears of the start before these turn a type to Loading. AddPlacement
// keeps one unit per type, so front() is the only one.
void MainAdsAdvertiser::OnInitialize(const engine::AdInitializationStatus&) {
  InitReport report = std::move(m_onInit);
  m_onInit = nullptr;
  if (report) report(true, this);
  if (!InterstitialUnits.empty()) RequestInterstitial(InterstitialUnits.front());
  if (!RewardVideoUnits.empty()) RequestRewardVideo(RewardVideoUnits.front());
  if (!RewardedInterstitalUnits.empty()) RequestRewardInterstitial(RewardedInterstitalUnits.front());
}

void MainAdsAdvertiser::Request(AdPlacementType type, const std::string& unit) {
  switch (type) {
    case AdPlacementType::Interstitial: RequestInterstitial(unit); break;
    case AdPlacementType::RewardVideo: RequestRewardVideo(unit); break;
    case AdPlacementType::RewardVideo_Interstitial: RequestRewardInterstitial(unit); break;
    default: break;
  }
}

// The unit is captured by value because the caller's string may be gone when the delay ends. The
// state is left alone until then, so an advert just shown is not Ready while it waits.
void MainAdsAdvertiser::ReloadLater(AdPlacementType type, const std::string& unit, float delay) {
  OnMain([this, type, unit] { Request(type, unit); }, delay);
}

// Emptied before the call, so a second opening report finds nothing to run.
void MainAdsAdvertiser::CallShown() {
  ShownCB shown = std::move(m_shownCB);
  m_shownCB = nullptr;
  if (shown) shown();
}

// The callbacks leave their fields at once although the result comes later, so Show can accept
// another type's advert during the delay without mixing the two callers. `then` runs after the
// completion and its own delay counts from there: a rewarded video that fails to show completes
// after 0.5 seconds and is requested again 5 seconds later, 5.5 in all at the earliest.
void MainAdsAdvertiser::CompleteLater(bool success, float delay, std::function<void()> then) {
  CompleteCB complete = std::move(m_completeCB);
  m_completeCB = nullptr;
  m_shownCB = nullptr;
  OnMain(
      [complete, success, then] {
        if (complete) complete(success);
        if (then) then();
      },
      delay);
}

void MainAdsAdvertiser::RequestInterstitial(const std::string& adUnit) {
  // adUnit must not refer to this map's own key, since it is read again after the erase.
  if (auto it = m_interstitials.find(adUnit); it != m_interstitials.end()) {
    it->second->Destroy();
    m_interstitials.erase(it);
  }
  ChangePlacementState(AdPlacementType::Interstitial, AdState::Loading);
  const MainThread main = OnMain();
  auto ad = engine::InterstitialAd::Create(adUnit);
  // The handlers are attached and the advert stored before LoadAd, because reports may arrive as
  // soon as loading begins.
  ad->OnAdLoaded([this, main] { main([this] { ChangePlacementState(AdPlacementType::Interstitial, AdState::Ready); }); });
  ad->OnAdFailedToLoad([this, main](const engine::AdError&) {
    main([this] { ChangePlacementState(AdPlacementType::Interstitial, AdState::Failed); });
  });
  ad->OnAdOpening([this, main] { main([this] { CallShown(); }); });
  ad->OnAdFailedToShow([this, main](const engine::AdError&) {
    main([this] {
      ChangePlacementState(AdPlacementType::Interstitial, AdState::Failed);
      CompleteLater(false, 0.0f);
    });
  });
  ad->OnAdClosed([this, main, adUnit] { main([this, adUnit] { Interstitial_AdClosed(adUnit); }); });
  m_interstitials[adUnit] = ad;
  ad->LoadAd(BuildRequest());
}

// An interstitial succeeds by being closed, with no reward to wait for. The check skips the queue
// when the completion has already been taken, for example after a failure to show.
void MainAdsAdvertiser::Interstitial_AdClosed(const std::string& adUnit) {
  if (m_completeCB) CompleteLater(true, 0.0f);
  ChangePlacementState(AdPlacementType::Interstitial, AdState::Complete);
  ReloadLater(AdPlacementType::Interstitial, adUnit, kReloadDelay);
}

void MainAdsAdvertiser::RequestRewardVideo(const std::string& adUnit) {
  m_rewardVideo.erase(adUnit);
  ChangePlacementState(AdPlacementType::RewardVideo, AdState::Loading);
  const MainThread main = OnMain();
  auto ad = engine::RewardedAd::Create(adUnit);
  // Being constexpr, it can be used in the nested lambdas without a capture.
  constexpr AdPlacementType type = AdPlacementType::RewardVideo;
  ad->OnAdLoaded([this, main] { main([this] { ChangePlacementState(type, AdState::Ready); }); });
  ad->OnAdFailedToLoad([this, main](const engine::AdError&) { main([this] { ChangePlacementState(type, AdState::Failed); }); });
  ad->OnAdOpening([this, main] { main([this] { CallShown(); }); });
  ad->OnAdFailedToShow([this, main, adUnit](const engine::AdError& args) {
    main([this, args, adUnit] { RewardVideo_AdFailedToShow(args, adUnit); });
  });
  // Counted only while Showing: settling turns the type Idle, so a reward arriving just after that
  // is ignored, as the caller's result is already fixed.
  ad->OnUserEarnedReward([this, main](const engine::AdReward&) {
    main([this] {
      if (StateOf(type) && *StateOf(type) == AdState::Showing) {
        m_rewardGranted = true;
        m_rewardPending = type;
      }
    });
  });
  // The close starts OnUpdate's wait and records the unit to load again. m_rewardPending is set
  // here too, because an unrewarded show has no reward report to set it and could not settle
  // otherwise.
  ad->OnAdClosed([this, main, adUnit] {
    main([this, adUnit] {
      if (StateOf(type) && *StateOf(type) == AdState::Showing) {
        m_rewardVideoClosed = true;
        m_rewardPending = type;
        m_rewardPendindUnit = adUnit;
      }
    });
  });
  m_rewardVideo[adUnit] = ad;
  ad->LoadAd(BuildRequest());
}

// Leaving Showing first means a close report that follows is ignored, so OnUpdate does not settle
// the same show again.
void MainAdsAdvertiser::RewardVideo_AdFailedToShow(const engine::AdError&, const std::string& adUnit) {
  ChangePlacementState(AdPlacementType::RewardVideo, AdState::Failed);
  // Not watched, so nothing may be claimed for it.
  CompleteLater(false, kShowFailureDelay,
                [this, adUnit] { ReloadLater(AdPlacementType::RewardVideo, adUnit, kReloadDelay); });
}

void MainAdsAdvertiser::RequestRewardInterstitial(const std::string& adUnit) {
  m_rewardedInterstitial.erase(adUnit);
  ChangePlacementState(AdPlacementType::RewardVideo_Interstitial, AdState::Loading);
  engine::RewardedInterstitialAd::Load(
      adUnit, BuildRequest(),
      [this, main = OnMain(), adUnit](std::shared_ptr<engine::RewardedInterstitialAd> ad, const engine::AdError* error) {
        // Copied because the queued call runs after this callback has returned, when the pointer
        // may no longer be valid.
        std::optional<engine::AdError> failure;
        if (error) failure = *error;
        main([this, ad, failure, adUnit] { RewardVideo_Interstitial_LoadCallback(ad, failure, adUnit); });
      });
}

void MainAdsAdvertiser::RewardVideo_Interstitial_LoadCallback(std::shared_ptr<engine::RewardedInterstitialAd> ad,
                                                              const std::optional<engine::AdError>& error,
                                                              const std::string& adUnit) {
  constexpr AdPlacementType type = AdPlacementType::RewardVideo_Interstitial;
  // Nothing is stored on failure. Show relies on that: it makes no IsLoaded check for this type,
  // since a stored advert is one that has loaded.
  if (error || !ad) {
    ChangePlacementState(type, AdState::Failed);
    return;
  }
  const MainThread main = OnMain();
  ad->OnAdPresented([this, main] {
    main([this] {
      engine::Log::Info("Rewarded interstitial ad has presented.");
      // Show has normally set Showing already, and then this raises no second state change.
      ChangePlacementState(type, AdState::Showing);
      CallShown();
    });
  });
  ad->OnAdFailedToPresent([this, main, adUnit](const engine::AdError& args) {
    main([this, args, adUnit] { RewardInterstitial_HandleAdFailedToPresent(args, adUnit); });
  });
  ad->OnAdDismissed([this, main, adUnit] {
    main([this, adUnit] {
      engine::Log::Info("Rewarded interstitial ad has dismissed presentation.");
      if (StateOf(type) && *StateOf(type) == AdState::Showing) {
        m_rewardVideoClosed = true;
        m_rewardPending = type;
        m_rewardPendindUnit = adUnit;
      }
    });
  });
  ad->OnPaidEvent([main](const engine::AdValue&) {
    main([] { engine::Log::Info("Rewarded interstitial ad has received a paid event."); });
  });
  m_rewardedInterstitial[adUnit] = ad;
  ChangePlacementState(type, AdState::Ready);
}

void MainAdsAdvertiser::RewardInterstitial_HandleAdFailedToPresent(const engine::AdError&, const std::string& adUnit) {
  ChangePlacementState(AdPlacementType::RewardVideo_Interstitial, AdState::Failed);
  CompleteLater(false, kShowFailureDelay,
                [this, adUnit] { ReloadLater(AdPlacementType::RewardVideo_Interstitial, adUnit, kReloadDelay); });
}

// Marks the reward without completing the show; the completion waits until OnUpdate has also seen
// the close.
void MainAdsAdvertiser::RewardInterstitial_UserCallback(const engine::AdReward&) {
  engine::Log::Info("Rewarded RewardInterstitial_UserCallback");
  constexpr AdPlacementType type = AdPlacementType::RewardVideo_Interstitial;
  if (StateOf(type) && *StateOf(type) == AdState::Showing) {
    m_rewardGranted = true;
    m_rewardPending = type;
  }
}

bool MainAdsAdvertiser::IsReady(AdPlacementType placement) {
  const AdState* state = StateOf(placement);
  return state && *state == AdState::Ready;
}

// On false, neither callback has been taken. On true, the callbacks and the Showing state are in
// place before the SDK's Show is called, so the opening and reward reports find them. Each map
// holds the one unit of its type, hence begin().
bool MainAdsAdvertiser::Show(AdPlacementType placementId, CompleteCB completeCB, ShownCB shownCB) {
  if (!IsReady(placementId)) return false;
  // One advert at a time: the one on screen keeps its caller, who must hear how it ended.
  if (m_completeCB) return false;
  switch (placementId) {
    case AdPlacementType::Interstitial: {
      if (m_interstitials.empty() || !m_interstitials.begin()->second->IsLoaded()) return false;
      m_completeCB = std::move(completeCB);
      m_shownCB = std::move(shownCB);
      ChangePlacementState(placementId, AdState::Showing);
      m_interstitials.begin()->second->Show();
      return true;
    }
    case AdPlacementType::RewardVideo_Interstitial: {
      if (m_rewardedInterstitial.empty()) return false;
      m_completeCB = std::move(completeCB);
      m_shownCB = std::move(shownCB);
      ChangePlacementState(placementId, AdState::Showing);
      ResetRewardStatus();
      m_rewardedInterstitial.begin()->second->Show([this, main = OnMain()](const engine::AdReward& reward) {
        main([this, reward] { RewardInterstitial_UserCallback(reward); });
      });
      return true;
    }
    case AdPlacementType::RewardVideo: {
      if (m_rewardVideo.empty() || !m_rewardVideo.begin()->second->IsLoaded()) return false;
      m_completeCB = std::move(completeCB);
      m_shownCB = std::move(shownCB);
      ChangePlacementState(placementId, AdState::Showing);
      ResetRewardStatus();
      m_rewardVideo.begin()->second->Show();
      return true;
    }
    default: return false;
  }
}

// Settling leaves m_rewardGranted and the timer as they are, so without this reset the next show
// could be rewarded unearned or have its wait cut short.
void MainAdsAdvertiser::ResetRewardStatus() {
  m_rewardSoftTimer = 0;
  m_rewardPending = AdPlacementType::None;
  m_rewardVideoClosed = false;
  m_rewardGranted = false;
}

// The timer runs from the close: with frames of 0.5 seconds and no reward it reaches 10 on the
// 20th frame and the show settles unrewarded. A reward granted before the close settles it on the
// first update after, and one arriving during the wait ends it on the next update.
void MainAdsAdvertiser::OnUpdate(float delta) {
  if (!IsSDKReady() || m_rewardPending == AdPlacementType::None || !m_rewardVideoClosed) return;
  m_rewardSoftTimer += delta;
  if (m_rewardSoftTimer < kRewardWaitSeconds && !m_rewardGranted) return;
  const AdPlacementType type = m_rewardPending;
  const std::string unit = m_rewardPendindUnit;
  // A refusal still ends the show: the caller hears false and the unit is loaded again.
  if (!GiveReward(type, unit)) {
    ChangePlacementState(type, AdState::Idle);
    CompleteLater(false, kSettleDelay, [this, type, unit] { ReloadLater(type, unit, kReloadDelay); });
  }
  // Cleared so that the next frame does not settle the same show again.
  m_rewardVideoClosed = false;
  m_rewardPending = AdPlacementType::None;
}

// Returns whether the show was settled, not whether a reward was earned: with m_rewardGranted
// false it still returns true, while the caller's completion gets false.
bool MainAdsAdvertiser::GiveReward(AdPlacementType placementType, const std::string& AdUnit) {
  const AdState* state = StateOf(placementType);
  if (!state || *state != AdState::Showing) {
    engine::Log::Error("GiveReward Video in the wrong state " + Core::EnumName(placementType));
    return false;
  }
  ChangePlacementState(placementType, AdState::Idle);
  // m_rewardGranted is passed by value now, so a Show that resets it before the delay ends does
  // not alter the queued result.
  CompleteLater(m_rewardGranted, kSettleDelay,
                [this, placementType, AdUnit] { ReloadLater(placementType, AdUnit, kReloadDelay); });
  return true;
}

void MainAdsAdvertiser::OnApplicationPaused(bool isPaused) { engine::AdsSdk::SetiOSAppPauseOnBackground(isPaused); }
void MainAdsAdvertiser::OnApplicationMuted(bool muted) { engine::AdsSdk::SetApplicationMuted(muted); }
// This network offers no native contents, so the list is left untouched.
bool MainAdsAdvertiser::GetNativeContents(std::vector<NativeContent>&) { return false; }

}  // namespace Pelleron
