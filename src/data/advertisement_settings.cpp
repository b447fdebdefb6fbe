/*
 * Turns an AdPlatform into its text and builds the member tables that pair the quoted names of the
 * advertising records with their fields. Each table is a static built on the first call of its
 * Members function and shared by later calls. The explicit instantiations at the end supply the
 * table code that the header declares extern.
 */
#include "data/advertisement_settings.h"

#include <stdexcept>

#include "platform/application.h"

namespace Pelleron {

// With no default branch, a number cast from outside the enumeration, such as 7, falls out of the
// switch and reaches the throw.
std::string AdPlatformExtension::ToPlatform(AdPlatform platform) {
  switch (platform) {
    case AdPlatform::None: return "None";
    case AdPlatform::Editor: return "Editor";
    case AdPlatform::All: return "All";
    // Asked of the engine at each call, so this text is not fixed here as the others are.
    case AdPlatform::Android: return engine::Application::platform();
    case AdPlatform::iOS: return "iOS";
  }
  throw std::invalid_argument("AdPlatform unhandled ToPlaform type");
}

const MemberTable<NetworkData>& NetworkData::Members() {
  static const MemberTable<NetworkData> table = MemberTable<NetworkData>("NetworkData")
                                                    .Add("enabledIOS", &NetworkData::enabledIOS)
                                                    .Add("enabledAndroid", &NetworkData::enabledAndroid)
                                                    .Add("enabledEditor", &NetworkData::enabledEditor)
                                                    .Add("android", &NetworkData::android)
                                                    .Add("ios", &NetworkData::ios);
  return table;
}

const MemberTable<PlacementData>& PlacementData::Members() {
  static const MemberTable<PlacementData> table = MemberTable<PlacementData>("PlacementData")
                                                      .Add("type", &PlacementData::type)
                                                      .Add("key", &PlacementData::key)
                                                      .Add("enabled", &PlacementData::enabled)
                                                      .Add("platform", &PlacementData::platform)
                                                      .Add("network", &PlacementData::network);
  return table;
}

const MemberTable<BaseAdvertisementSettings>& BaseAdvertisementSettings::Members() {
  using B = BaseAdvertisementSettings;
  static const MemberTable<B> table =
      MemberTable<B>("BaseAdvertisementSettings").Add("networks", &B::networks).Add("placements", &B::placements);
  return table;
}

// The header's extern template lines stop other files from instantiating these classes, so
// removing one of these leaves its users without a definition at link time.
template class MemberTable<NetworkData>;
template class MemberTable<PlacementData>;
template class MemberTable<BaseAdvertisementSettings>;

}  // namespace Pelleron
