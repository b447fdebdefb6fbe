/*
 * Decides whether one more advert view fits into its time window, and ties the names of the
 * settings to the fields that hold them. The window check works only on the values passed in,
 * including the time, so it gives the same result for the same input.
 */
#include "data/ads_data_model.h"

namespace Pelleron {

// With resetTime 1000 and dailyMax 3, a view at 995 raises a count of 2 to 3, and the next one at
// 995 is refused with nothing changed. At 996 the window is over: the count becomes 1 and
// resetTime becomes 996 plus the rule's length.
bool AdsDataModel::ValidateWindow(const RewardData& rule, int& resetTime, int& count, int64_t now) {
  // Widened before subtracting, so a very low resetTime cannot overflow.
  const int64_t closes = static_cast<int64_t>(resetTime) - 5;
  // A resetTime of 0 means that no window was ever opened.
  const bool open = resetTime != 0 && now <= closes;
  // The limit holds through the window's last second, the same second in which a view still counts
  // into this window, so no second lets views past the daily maximum.
  if (open && count + 1 > rule.dailyMax) return false;
  if (open) {
    count += 1;
  } else {
    count = 1;
    resetTime = static_cast<int>(now + rule.resetTime);
  }
  return true;
}

const MemberTable<AdsDataModel::PlatformData>& AdsDataModel::PlatformData::Members() {
  using P = PlatformData;
  // Built once, on the first call, and kept for the whole run, so the returned reference stays
  // valid.
  static const MemberTable<P> table = MemberTable<P>("AdsDataModel.PlatformData")
                                          .Add("minFirstDuration", &P::minFirstDuration)
                                          .Add("minAdsInterval", &P::minAdsInterval)
                                          .Add("interstitialEnabled", &P::interstitialEnabled)
                                          .Add("rewardVideoEnabled", &P::rewardVideoEnabled)
                                          .Add("tapjoyID", &P::tapjoyID)
                                          .Add("videoID", &P::videoID)
                                          .Add("interstitialID", &P::interstitialID);
  return table;
}

const MemberTable<AdsDataModel::RewardData>& AdsDataModel::RewardData::Members() {
  using R = RewardData;
  static const MemberTable<R> table = MemberTable<R>("AdsDataModel.RewardData")
                                          .Add("dailyMax", &R::dailyMax)
                                          .Add("amount", &R::amount)
                                          .Add("resetTime", &R::resetTime)
                                          .Add("rewardType", &R::rewardType)
                                          .Add("feature", &R::feature)
                                          .Add("enabled", &R::enabled)
                                          .Add("minUserValue", &R::minUserValue)
                                          .Add("maxUserValue", &R::maxUserValue);
  return table;
}

const MemberTable<AdsDataModel>& AdsDataModel::Members() {
  static const MemberTable<AdsDataModel> table = MemberTable<AdsDataModel>("AdsDataModel")
                                                     .Base<BaseAdvertisementSettings>()
                                                     .Add("platformData", &AdsDataModel::platformData)
                                                     .Add("rewardData", &AdsDataModel::rewardData);
  return table;
}

// These match the extern template declarations in the header; without them, users of the tables
// would not link.
template class MemberTable<AdsDataModel::PlatformData>;
template class MemberTable<AdsDataModel::RewardData>;
template class MemberTable<AdsDataModel>;

}  // namespace Pelleron
