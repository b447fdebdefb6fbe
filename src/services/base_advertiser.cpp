/*
 * Sorts a network's placements at start-up and tracks the state of each kept type. Setup feeds the
 * list through AddPlacement, which filters it and records the unit ids, then picks the start unit
 * from what was kept. From then on ChangePlacementState stores each new state and passes it to the
 * module.
 */
#include "services/base_advertiser.h"

#include "framework/enum_name.h"
#include "framework/native_utility.h"
#include "platform/log.h"
#include "services/advertisement_module.h"

namespace Pelleron {

void BaseAdvertiser::Setup(AdvertisementModule* module, const Pelleron::NetworkData& setting,
                           const std::vector<PlacementData>& placements) {
  m_Module = module;
  NetworkData = setting;
  // Set before the placements are added, because AddPlacement compares each one's platform with
  // it.
  m_cachedPlatform = AdPlatform::Android;
  for (const PlacementData& placement : placements) AddPlacement(placement);

  // Rewarded video comes first, then rewarded interstitial, then interstitial: with units in the
  // last two lists, the rewarded interstitial's is taken.
  if (!RewardVideoUnits.empty())
    InitAdUnit = RewardVideoUnits.front();
  else if (!RewardedInterstitalUnits.empty())
    InitAdUnit = RewardedInterstitalUnits.front();
  else if (!InterstitialUnits.empty())
    InitAdUnit = InterstitialUnits.front();
}

void BaseAdvertiser::AddPlacement(const PlacementData& placement) {
  if (!placement.enabled) return;
  std::vector<std::string>* units = nullptr;
  switch (placement.type) {
    case AdPlacementType::Interstitial: units = &InterstitialUnits; break;
    case AdPlacementType::RewardVideo: units = &RewardVideoUnits; break;
    case AdPlacementType::RewardVideo_Interstitial: units = &RewardedInterstitalUnits; break;
    default: return;
  }
  if (placement.platform != m_cachedPlatform && AdPlatformExtension::ToPlatform(placement.platform) != "All") return;
  // One advert is kept loaded per type, so a second unit of a type has nothing to do; the
  // settings are wrong, but the first unit still serves.
  if (PlacementStates.Find(placement.type)) {
    engine::Log::Warning("Advert placement " + placement.key + " ignored: network " + Core::EnumName(placement.network) +
                         " already has a placement of type " + Core::EnumName(placement.type));
    return;
  }
  m_validplacements.push_back(placement);
  units->push_back(placement.key);
  PlacementStates.Set(placement.type, AdState::Idle);
  if (auto* kept = m_PlacementKeys.Find(placement.type))
    kept->push_back(placement);
  else
    m_PlacementKeys.Set(placement.type, {placement});
}

// Setting the state a type already has raises nothing. A new state is stored before the module is
// told, so a listener that reads it back sees the new value.
void BaseAdvertiser::ChangePlacementState(AdPlacementType placement, AdState newState) {
  AdState* state = PlacementStates.Find(placement);
  if (state && *state == newState) return;
  PlacementStates.Set(placement, newState);
  if (m_Module) m_Module->RaiseStateChanged(placement, newState);
}

void BaseAdvertiser::OnContentStateChanged(AdPlacementType type, AdState newState) {
  if (m_Module) m_Module->RaiseStateChanged(type, newState);
}

// Null for a type with no kept placement; otherwise it points into m_PlacementKeys, so do not hold
// it across a Setup or AddPlacement.
const PlacementData* BaseAdvertiser::GetPlacementData(AdPlacementType placement) const {
  const auto* kept = m_PlacementKeys.Find(placement);
  return kept && !kept->empty() ? &kept->front() : nullptr;
}

std::vector<PlacementData> BaseAdvertiser::GetPlacementsData(AdPlacementType placement) const {
  const auto* kept = m_PlacementKeys.Find(placement);
  return kept ? *kept : std::vector<PlacementData>{};
}

void BaseAdvertiser::Post(std::function<void()> cb, float amount) {
  Core::NativeUtility::ExecuteInUpdate(amount, std::move(cb));
}

}  // namespace Pelleron
