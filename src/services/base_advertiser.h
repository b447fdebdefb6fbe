#pragma once
// What every advertiser shares: the network's settings, the placements it kept for this platform
// (at most one per type), the unit ids per type and the state of each kept type.
#include <functional>
#include <string>
#include <vector>

#include "data/advertisement_settings.h"

namespace Pelleron {

class AdvertisementModule;

class BaseAdvertiser {
 public:
  using CompleteCB = std::function<void(bool success)>;
  using ShownCB = std::function<void()>;
  using InitReport = std::function<void(bool success, BaseAdvertiser* advertiser)>;

  struct PostInfo {
    float time = 0;
    std::function<void()> action;
  };

  virtual ~BaseAdvertiser() = default;

  // Starts the network's SDK; `onInit` reports once whether it can serve adverts.
  virtual void OnInit(AdvertisementModule* module, const Pelleron::NetworkData& setting,
                      const std::vector<PlacementData>& placements, InitReport onInit) = 0;
  virtual bool IsSDKReady() const { return m_IsSDKReady; }
  virtual bool IsReady(AdPlacementType /*placement*/) { return false; }
  // True when the advertiser took the show: then `completeCB` is called exactly once, later.
  virtual bool Show(AdPlacementType /*placementId*/, CompleteCB /*completeCB*/, ShownCB /*shownCB*/) { return false; }
  virtual void OnApplicationPaused(bool /*isPaused*/) {}
  virtual void OnApplicationMuted(bool /*muted*/) {}
  virtual void OnDestroy() {}
  virtual void SetConsent(bool /*consent*/, const std::string& /*version*/) {}
  virtual void SetSegments(const AdSegment& /*segmentInfo*/) {}
  virtual void OnUpdate(float /*delta*/) {}
  virtual bool GetNativeContents(std::vector<NativeContent>& /*contents*/) { return false; }

  void Setup(AdvertisementModule* module, const Pelleron::NetworkData& setting, const std::vector<PlacementData>& placements);
  void AddPlacement(const PlacementData& placement);
  void ChangePlacementState(AdPlacementType placement, AdState newState);
  void OnContentStateChanged(AdPlacementType type, AdState newState);
  const PlacementData* GetPlacementData(AdPlacementType placement) const;
  std::vector<PlacementData> GetPlacementsData(AdPlacementType placement) const;
  bool HasPlacements() const { return !m_validplacements.empty(); }
  // Runs `cb` on the main thread after `amount` seconds of scaled time.
  void Post(std::function<void()> cb, float amount);

  // The state of a kept type; None when the type has no kept placement.
  const AdState* StateOf(AdPlacementType placement) const { return PlacementStates.Find(placement); }

  Pelleron::NetworkData NetworkData;
  AdPlatform m_cachedPlatform = AdPlatform::None;
  std::string InitAdUnit;
  std::vector<std::string> RewardVideoUnits;
  std::vector<std::string> RewardedInterstitalUnits;
  std::vector<std::string> InterstitialUnits;
  AdvertisementModule* m_Module = nullptr;
  std::vector<PlacementData> m_validplacements;
  EnumTable<AdPlacementType, std::vector<PlacementData>> m_PlacementKeys;
  EnumTable<AdPlacementType, AdState> PlacementStates;

 protected:
  bool m_IsSDKReady = false;
};

}  // namespace Pelleron
