#pragma once
// The advertising library's settings record: which advert networks are on for which platform, and
// every advert unit of every network. The game's advert data model is one of these records, so the
// library's types live beside it and the library reads them from here.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/shared_data.h"

namespace Pelleron {

enum class AdPlacementType { None = 0, Interstitial = 1, RewardVideo = 2, Native = 3, RewardVideo_Interstitial = 4 };
enum class AdPlatform { None = 0, Editor = 1, Android = 2, iOS = 3, All = 4 };
enum class AdSupportedNetworks { VendorAds = 0, AltAdsA = 1, MainAds = 2, AltAdsB = 3, AltAdsC = 4, Editor = 5 };
enum class AdState { Idle = 0, Loading = 1, Showing = 2, Ready = 3, Complete = 4, Failed = 5 };

constexpr auto EnumEntries(AdPlacementType) {
  return std::to_array<Core::EnumEntry<AdPlacementType>>({
      {AdPlacementType::None, "None"},
      {AdPlacementType::Interstitial, "Interstitial"},
      {AdPlacementType::RewardVideo, "RewardVideo"},
      {AdPlacementType::Native, "Native"},
      {AdPlacementType::RewardVideo_Interstitial, "RewardVideo_Interstitial"},
  });
}
constexpr auto EnumEntries(AdPlatform) {
  return std::to_array<Core::EnumEntry<AdPlatform>>({
      {AdPlatform::None, "None"},
      {AdPlatform::Editor, "Editor"},
      {AdPlatform::Android, "Android"},
      {AdPlatform::iOS, "iOS"},
      {AdPlatform::All, "All"},
  });
}
constexpr auto EnumEntries(AdSupportedNetworks) {
  return std::to_array<Core::EnumEntry<AdSupportedNetworks>>({
      {AdSupportedNetworks::VendorAds, "VendorAds"},
      {AdSupportedNetworks::AltAdsA, "AltAdsA"},
      {AdSupportedNetworks::MainAds, "MainAds"},
      {AdSupportedNetworks::AltAdsB, "AltAdsB"},
      {AdSupportedNetworks::AltAdsC, "AltAdsC"},
      {AdSupportedNetworks::Editor, "Editor"},
  });
}
constexpr auto EnumEntries(AdState) {
  return std::to_array<Core::EnumEntry<AdState>>({
      {AdState::Idle, "Idle"},
      {AdState::Loading, "Loading"},
      {AdState::Showing, "Showing"},
      {AdState::Ready, "Ready"},
      {AdState::Complete, "Complete"},
      {AdState::Failed, "Failed"},
  });
}

struct AdPlatformExtension {
  // "None", "Editor" and "All", or the engine's name of the platform; any other value is refused
  // ("AdPlatform unhandled ToPlaform type").
  static std::string ToPlatform(AdPlatform platform);
};

// A table keyed by an enumeration, in the order of its file. In JSON an object keyed by the
// member's name (its number is read too); a key that names no member refuses the file.
template <class E, class V>
class EnumTable {
 public:
  using value_type = std::pair<E, V>;

  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  auto begin() { return m_entries.begin(); }
  auto end() { return m_entries.end(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

  const V* Find(E key) const {
    for (const auto& [k, v] : m_entries) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  V* Find(E key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
  // Sets the value, keeping the key's place when it exists.
  V& Set(E key, V value) {
    if (V* v = Find(key)) return *v = std::move(value);
    return m_entries.emplace_back(key, std::move(value)).second;
  }
  void clear() { m_entries.clear(); }

 private:
  std::vector<value_type> m_entries;
};

template <NamedEnum E, class V>
struct JsonTraits<EnumTable<E, V>> {
  static void Read(const Json& j, EnumTable<E, V>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_object()) ThrowTypeError(j, "object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      E key{};
      try {
        // The key as a name, else as the member's number.
        Json asKey = it.key();
        if (!Core::EnumFromName<E>(it.key())) {
          size_t used = 0;
          try {
            long long n = std::stoll(it.key(), &used);
            if (used == it.key().size()) asKey = n;
          } catch (const std::exception&) {
          }
        }
        ReadValue(asKey, key);
        V value{};
        ReadValue(it.value(), value);
        out.Set(key, std::move(value));
      } catch (JsonReadError& e) {
        e.Prepend(it.key());
        throw;
      }
    }
  }
  static void Write(const EnumTable<E, V>& v, Json& out, bool nulls) {
    out = Json::object();
    for (const auto& [key, value] : v) {
      Json element;
      WriteValue(value, element, nulls);
      AppendMember(out, Core::EnumName(key), std::move(element));
    }
  }
};

struct NetworkData {
  bool enabledIOS = false;
  bool enabledAndroid = false;  // the only switch the library reads
  bool enabledEditor = false;
  std::string android;  // application keys; nothing reads them
  std::string ios;

  NetworkData() = default;
  NetworkData(bool iosOn, bool androidOn, bool editorOn, std::string iosKey, std::string androidKey)
      : enabledIOS(iosOn), enabledAndroid(androidOn), enabledEditor(editorOn), android(std::move(androidKey)),
        ios(std::move(iosKey)) {}

  static const MemberTable<NetworkData>& Members();
};

struct PlacementData {
  AdPlacementType type = AdPlacementType::None;
  std::string key;  // the network's advert unit id
  bool enabled = false;
  AdPlatform platform = AdPlatform::None;
  AdSupportedNetworks network = AdSupportedNetworks::VendorAds;

  static const MemberTable<PlacementData>& Members();
};

class BaseAdvertisementSettings {
 public:
  virtual ~BaseAdvertisementSettings() = default;

  EnumTable<AdSupportedNetworks, NetworkData> networks;
  std::vector<PlacementData> placements;

  static const MemberTable<BaseAdvertisementSettings>& Members();
};

class Test_AdEditorSettings : public BaseAdvertisementSettings {};

// What segment a user is in; the library takes it and no advertiser uses it.
struct AdSegment {
  std::string segmentName;
  int32_t level = 0;
  int64_t creationDate = 0;
  double iap_total = 0;
  bool payingUser = false;
};

// The content of one native advert; no advertiser fills any.
struct NativeContent {};

extern template class MemberTable<NetworkData>;
extern template class MemberTable<PlacementData>;
extern template class MemberTable<BaseAdvertisementSettings>;

}  // namespace Pelleron
