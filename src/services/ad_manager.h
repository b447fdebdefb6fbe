#pragma once
// The game's entry to the advertising library; every call goes to the advertising module (and
// does nothing, or answers no, while there is none).
#include <functional>
#include <string>
#include <vector>

#include "data/advertisement_settings.h"
#include "services/advertisement_module.h"

namespace Pelleron {

class AdManager {
 public:
  static bool IsInitialised();
  // Starts advertising from the settings, at most once per process.
  static void Initialise(const BaseAdvertisementSettings& settings, AdvertisementModule::InitCallback onInitialised);
  static bool IsReady(AdPlacementType placement);
  // `completeCB` is called exactly once with whether the advert was shown to its end (for the
  // rewarded kinds: whether the reward was earned); `shownCB` when the advert opens.
  static void Show(AdPlacementType placement, std::function<void(bool)> completeCB, std::function<void()> shownCB = nullptr);
  static void GetNativeContents(std::vector<NativeContent>& contents);
  static void OnApplicationPause(bool paused);
  static void SetSandbox(bool sandbox);
  // The consent is accepted and passed to no network.
  static void SetConsent(bool consent, const std::string& version);
  static void SetSegments(const AdSegment& segmentInfo);
  static void VerifySDK() {}
  static void VerifySDK(bool /*altAdsB*/) {}
  static void OnStateChanged(AdvertisementModule::StateChangedCB cb);
};

}  // namespace Pelleron
