/*
 * Checks how advertising settings are read from JSON text into AdsDataModel, and how an AdPlatform
 * turns into its name. Each reading test hands ParseJson its own literal text, so the tests share
 * no state and need no order. Accepted texts are compared member by member; refused ones must end
 * in a JsonReadError whose member() is the path to the value at fault.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/ads_data_model.h"

using namespace Pelleron;

TEST(AdvertisementSettings, ARecordWithoutNetworksOrPlacementsHoldsEmptyOnes) {
  // A member left out and a member set to null must both give an empty container, so code that
  // loops over them needs no extra case.
  for (const char* text : {"{}", R"({"networks": null, "placements": null})"}) {
    auto ads = ParseJson<AdsDataModel>(text);
    EXPECT_TRUE(ads.networks.empty()) << text;
    EXPECT_TRUE(ads.placements.empty()) << text;
    EXPECT_TRUE(ads.rewardData.empty()) << text;
  }
}

TEST(AdvertisementSettings, EnumerationsReadFromNameOrNumber) {
  auto ads = ParseJson<AdsDataModel>(R"({
      "networks": {"MainAds": {"enabledAndroid": true, "android": "key-a"}, "3": {"enabledIOS": true}},
      "placements": [
        {"type": "RewardVideo", "key": "unit-1", "enabled": true, "platform": 2, "network": "MainAds"},
        {"type": 4, "key": "unit-2", "enabled": true, "platform": "All", "network": 2}],
      "rewardData": {"results_gold": {"dailyMax": 3, "amount": 150, "resetTime": 86400,
                                      "rewardType": "bank_gold", "feature": "claimable", "enabled": true}}})");
  ASSERT_EQ(ads.networks.size(), 2u);
  auto it = ads.networks.begin();
  EXPECT_EQ(it->first, AdSupportedNetworks::MainAds);
  EXPECT_TRUE(it->second.enabledAndroid);
  EXPECT_EQ(it->second.android, "key-a");
  ++it;
  EXPECT_EQ(it->first, AdSupportedNetworks::AltAdsB);
  EXPECT_TRUE(it->second.enabledIOS);
  ASSERT_EQ(ads.placements.size(), 2u);
  // The two placements swap forms: the first gives type and network by name and platform as 2, the
  // second gives type 4, platform by name and network 2. Each of the three enumerations is thus
  // read both ways.
  EXPECT_EQ(ads.placements[0].type, AdPlacementType::RewardVideo);
  EXPECT_EQ(ads.placements[0].platform, AdPlatform::Android);
  EXPECT_EQ(ads.placements[1].type, AdPlacementType::RewardVideo_Interstitial);
  EXPECT_EQ(ads.placements[1].platform, AdPlatform::All);
  EXPECT_EQ(ads.placements[1].network, AdSupportedNetworks::MainAds);
  EXPECT_EQ(ads.rewardData.at("results_gold").amount, 150);
  // Networks are written by name.
  EXPECT_TRUE(WriteJson(ads)["networks"].contains("AltAdsB"));
}

TEST(AdvertisementSettings, AnUnknownEnumerationRefusesTheFileNamingTheMember) {
  struct Case {
    const char* text;
    const char* member;
  };
  const Case cases[] = {
      {R"({"networks": {"BigAds": {}}})", "networks.BigAds"},
      {R"({"networks": {"9": {}}})", "networks.9"},
      {R"({"placements": [{"type": "Banner"}]})", "placements[0].type"},
      {R"({"placements": [{"platform": 7}]})", "placements[0].platform"},
  };
  for (const auto& c : cases) {
    try {
      ParseJson<AdsDataModel>(c.text);
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
      // remaining texts are still tried.
      ADD_FAILURE() << c.text << " was read";
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.member(), c.member) << c.text;
    }
  }
}

TEST(AdvertisementSettings, ToPlatform) {
  EXPECT_EQ(AdPlatformExtension::ToPlatform(AdPlatform::None), "None");
  EXPECT_EQ(AdPlatformExtension::ToPlatform(AdPlatform::Editor), "Editor");
  EXPECT_EQ(AdPlatformExtension::ToPlatform(AdPlatform::All), "All");
  EXPECT_EQ(AdPlatformExtension::ToPlatform(AdPlatform::Android), "Android");
  EXPECT_EQ(AdPlatformExtension::ToPlatform(AdPlatform::iOS), "iOS");
  try {
    // The cast makes a value outside the five checked above, which has to throw instead of
    // returning some text.
    AdPlatformExtension::ToPlatform(static_cast<AdPlatform>(9));
    FAIL() << "an unknown platform has no name";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "AdPlatform unhandled ToPlaform type");
  }
}
