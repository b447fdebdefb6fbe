#pragma once
// File "AdsDataModel": the advertising settings (networks and placements) plus the per-platform
// advert settings and the rules of the rewarded-advert keys, with the window check a claim runs
// against the user record.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/advertisement_settings.h"
#include "data/shared_data.h"
#include "utility/epoch.h"

namespace Pelleron {

class AdsDataModel : public BaseAdvertisementSettings {
 public:
  struct PlatformData {
    int minFirstDuration = 0;
    int minAdsInterval = 0;  // seconds after the last interstitial advert
    bool interstitialEnabled = false;
    bool rewardVideoEnabled = false;
    std::string tapjoyID;
    std::string videoID;
    std::string interstitialID;
    static const MemberTable<PlatformData>& Members();
  };

  // The rule of one rewarded-advert key.
  struct RewardData {
    int dailyMax = 0;   // views per window
    int amount = 0;     // of the reward, per view
    int resetTime = 0;  // length of the window in seconds
    std::string rewardType;  // the reward id granted
    std::string feature;     // "claimable" lets the advert request grant the reward
    bool enabled = false;
    int minUserValue = 0;
    int maxUserValue = 0;
    static const MemberTable<RewardData>& Members();
  };

  OrderedDictionary<PlatformData> platformData;  // by platform name
  OrderedDictionary<RewardData> rewardData;      // by advert key ("results_gold", the buttons' keys)

  // One more view of an advert key against its window ("resetTime", "count" of the user record's
  // entry, changed in place): refused while the window is open and full, else counted, a new window
  // opening once the old one has ended. A window closes 5 seconds before its stored end and is full
  // up to and including that second. `key` plays no part. Now is the Unix time of `Epoch`.
  template <class Window>
  static bool ValidateVideo(const RewardData& rule, std::string_view key, Window& ads) {
    return ValidateVideo(rule, key, ads, Epoch::Now());
  }
  template <class Window>
  static bool ValidateVideo(const RewardData& rule, std::string_view, Window& ads, int64_t now) {
    return ValidateWindow(rule, ads.resetTime, ads.count, now);
  }
  static bool ValidateWindow(const RewardData& rule, int& resetTime, int& count, int64_t now);

  static const MemberTable<AdsDataModel>& Members();
};

extern template class MemberTable<AdsDataModel::PlatformData>;
extern template class MemberTable<AdsDataModel::RewardData>;
extern template class MemberTable<AdsDataModel>;

}  // namespace Pelleron
