#pragma once
// The advertising library's module: one advertiser per advert network that the settings switch
// on for Android and that this build provides, started once per process; the game asks it through
// AdManager whether an advert is ready and to show one. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "data/advertisement_settings.h"
#include "framework/module.h"
#include "services/base_advertiser.h"

namespace Pelleron {

class AdvertisementModule : public Core::Module {
 public:
  enum class InitState { Idle = 0, Ready = 1, Failed = 2 };
  using InitCallback = std::function<void(bool success, const std::vector<AdSupportedNetworks>& ready)>;
  using StateChangedCB = std::function<void(AdPlacementType, AdState)>;
  using AdvertiserFactory = std::function<std::unique_ptr<BaseAdvertiser>()>;

  AdvertisementModule();
  ~AdvertisementModule() override;

  static AdPlatform Platform() { return AdPlatform::Android; }

  void OnAwake() override;
  void OnStart() override {}
  void OnUpdate(float /*delta*/) override {}
  void OnLateUpdate(float delta) override;
  void OnDestroy() override;

  // Starts every qualifying network once; a second call, or one after start-up began, does
  // nothing. `onComplete` is called once every started network has reported.
  void Init(const BaseAdvertisementSettings& settings, InitCallback onComplete);
  bool IsReady(AdPlacementType placement);
  // `completeCB` is called exactly once: false at once when no advertiser takes the show.
  void Show(AdPlacementType placement, BaseAdvertiser::CompleteCB completeCB, BaseAdvertiser::ShownCB shownCB);
  void GetNativeContents(std::vector<NativeContent>& contents);
  void OnApplicationPaused(bool paused);
  void SetSandbox(bool sandbox);
  void SetSegments(const AdSegment& segmentInfo);
  // Runs `action` on the core loop's next late update.
  void Post(std::function<void()> action);
  bool IsVerfified() const { return IsInitialised; }
  bool VerifyInternalSetup() const { return IsInitialised; }

  void RaiseStateChanged(AdPlacementType type, AdState state);
  BaseAdvertiser* Advertiser(AdSupportedNetworks network) const;

  std::vector<StateChangedCB> OnStateChanged;
  static inline AdvertisementModule* instance = nullptr;
  bool IsInitialised = false;
  bool Sandbox = false;
  bool InitialisationInProgress = false;

 private:
  void OnProviderInit(bool success, BaseAdvertiser* advertiser);

  InitCallback m_onInitComplete;
  BaseAdvertisementSettings m_setings;
  EnumTable<AdSupportedNetworks, InitState> m_expectedProviders;
  EnumTable<AdSupportedNetworks, std::unique_ptr<BaseAdvertiser>> m_providers;
  EnumTable<AdSupportedNetworks, AdvertiserFactory> m_installedProviders;
};

}  // namespace Pelleron
