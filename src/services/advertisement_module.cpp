/*
 * Starts one advertiser for each network that qualifies and routes the game's advert calls to
 * them. Init creates an advertiser, marks its network Idle and starts it; its report reaches
 * OnProviderInit, which turns the mark to Ready or Failed. Once no mark is Idle, IsInitialised is
 * set if a network is Ready, and the start-up callback runs. Until then IsReady answers false and
 * Show completes with false.
 */
#include "services/advertisement_module.h"

#include "framework/event_loop.h"
#include "services/main_ads_advertiser.h"

namespace Pelleron {

AdvertisementModule::AdvertisementModule() {
  m_installedProviders.Set(AdSupportedNetworks::MainAds, [] { return std::make_unique<MainAdsAdvertiser>(); });
}

AdvertisementModule::~AdvertisementModule() {
  // Another module may hold the pointer, since OnAwake keeps the first one; only the holder clears
  // it.
  if (instance == this) instance = nullptr;
}

void AdvertisementModule::OnAwake() {
  if (!instance) instance = this;
}

void AdvertisementModule::OnLateUpdate(float delta) {
  for (auto& [network, advertiser] : m_providers) advertiser->OnUpdate(delta);
}

void AdvertisementModule::OnDestroy() {
  if (!IsInitialised) return;
  for (auto& [network, advertiser] : m_providers) advertiser->OnDestroy();
}

void AdvertisementModule::Init(const BaseAdvertisementSettings& settings, InitCallback onComplete) {
  // InitialisationInProgress is not cleared when start-up ends, so a start that failed on every
  // network is not tried again either.
  if (IsInitialised || InitialisationInProgress) return;
  InitialisationInProgress = true;
  m_onInitComplete = std::move(onComplete);
  m_setings = settings;

  for (const auto& [network, data] : m_setings.networks) {
    if (!data.enabledAndroid) continue;
    if (m_providers.Find(network)) continue;
    const AdvertiserFactory* factory = m_installedProviders.Find(network);
    if (!factory) continue;

    std::vector<PlacementData> placements;
    for (const PlacementData& p : m_setings.placements) {
      if (p.network == network && p.enabled && (p.platform == Platform() || p.platform == AdPlatform::All))
        placements.push_back(p);
    }
    BaseAdvertiser* advertiser = m_providers.Set(network, (*factory)()).get();
    // Marked before OnInit in case that reports at once: set afterwards, Idle would overwrite the
    // report and the completion would never come.
    m_expectedProviders.Set(network, InitState::Idle);
    advertiser->OnInit(this, data, placements,
                       [this](bool success, BaseAdvertiser* from) { OnProviderInit(success, from); });
  }
}

void AdvertisementModule::OnProviderInit(bool success, BaseAdvertiser* advertiser) {
  for (auto& [network, provider] : m_providers) {
    if (provider.get() == advertiser) m_expectedProviders.Set(network, success ? InitState::Ready : InitState::Failed);
  }
  std::vector<AdSupportedNetworks> ready;
  for (const auto& [network, state] : m_expectedProviders) {
    // One Idle network holds everything back. Ready with Idle returns here; Ready with Failed goes
    // on and counts as success, with one network in the list.
    if (state == InitState::Idle) return;
    if (state == InitState::Ready) ready.push_back(network);
  }
  // Set before the callback, so that the callback can already use IsReady and Show.
  IsInitialised = !ready.empty();
  if (m_onInitComplete) m_onInitComplete(!ready.empty(), ready);
}

bool AdvertisementModule::IsReady(AdPlacementType placement) {
  if (!IsInitialised) return false;
  for (auto& [network, advertiser] : m_providers) {
    if (advertiser->IsReady(placement)) return true;
  }
  return false;
}

void AdvertisementModule::Show(AdPlacementType placement, BaseAdvertiser::CompleteCB completeCB,
                               BaseAdvertiser::ShownCB shownCB) {
  if (IsInitialised) {
    // The first advertiser that takes the show owns its completion; handing the same callbacks to
    // a second one would complete the caller twice.
    for (auto& [network, advertiser] : m_providers) {
      // The callbacks are not moved, as a refusal passes them on to the next advertiser or to the
      // false below.
      if (advertiser->Show(placement, completeCB, shownCB)) return;
    }
  }
  if (completeCB) completeCB(false);
}

void AdvertisementModule::GetNativeContents(std::vector<NativeContent>& contents) {
  if (!IsInitialised) return;
  for (auto& [network, advertiser] : m_providers) advertiser->GetNativeContents(contents);
}

void AdvertisementModule::OnApplicationPaused(bool paused) {
  if (!IsInitialised) return;
  for (auto& [network, advertiser] : m_providers) {
    if (advertiser->IsSDKReady()) advertiser->OnApplicationPaused(paused);
  }
}

void AdvertisementModule::SetSandbox(bool sandbox) {
  // The flag is fixed once start-up has succeeded; later calls change nothing.
  if (!IsInitialised) Sandbox = sandbox;
}

void AdvertisementModule::SetSegments(const AdSegment& segmentInfo) {
  for (auto& [network, advertiser] : m_providers) advertiser->SetSegments(segmentInfo);
}

void AdvertisementModule::Post(std::function<void()> action) {
  if (eventLoop) eventLoop->Post(std::move(action));
}

void AdvertisementModule::RaiseStateChanged(AdPlacementType type, AdState state) {
  // A copy: a subscriber may subscribe another.
  const std::vector<StateChangedCB> subscribers = OnStateChanged;
  for (const StateChangedCB& cb : subscribers)
    if (cb) cb(type, state);
}

BaseAdvertiser* AdvertisementModule::Advertiser(AdSupportedNetworks network) const {
  // Find gives the address of the owning pointer, so get() is needed; the module keeps ownership.
  const auto* advertiser = m_providers.Find(network);
  return advertiser ? advertiser->get() : nullptr;
}

}  // namespace Pelleron
