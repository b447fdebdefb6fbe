#pragma once
// The front-end button that offers a reward rule's reward for watching a rewarded advert: views
// left today, a countdown once they are used, a busy face while an advert plays; a finished
// advert claims the reward and shows it in the reward popup.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/ads_data_model.h"
#include "data/advertisement_settings.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/routine.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class UIAdvertisementButton : public engine::ComponentBase<UIAdvertisementButton> {
 public:
  static constexpr const char* kGemsIcon = "icon_gems@2x";
  static constexpr const char* kCoinsIcon = "icon_coins@2x";
  static constexpr const char* kIconAtlas = "shared_ui_atlas_1";
  static constexpr const char* kViewsKey = "STR_UI_VALUEREMAINING";
  static constexpr const char* kBusyKey = "UI_BUSY";
  static constexpr const char* kLoadingKey = "STR_LOADING";
  static constexpr float kTickSeconds = 1;

  using Completion = std::function<void(bool)>;

  // Set in the scene.
  std::string m_key;
  AdPlacementType placementType = AdPlacementType::RewardVideo;
  engine::Ref<engine::SceneObject> m_enabled;
  engine::Ref<engine::SceneObject> m_pending;
  engine::Ref<engine::SceneObject> m_container;
  engine::Ref<engine::Image> m_rewardIcon;
  engine::Ref<engine::SdfText> m_amountTxt;
  engine::Ref<UILocaliseLabel> m_pendingTxt;
  engine::Ref<UILocaliseLabel> m_infoTxt;
  bool m_useFullTimeRemaining = false;

  void Awake() override;
  void LateUpdate() override;

  void OnButtonPressed();
  void SetPlacement(const std::string& placement);
  // The press path without its guards, for `placement`, telling `callback` (when given) whether
  // a reward came.
  void AwardAdvert(AdPlacementType placement, Completion callback);
  void SetVisible(bool visible);
  void Log_AdvertisementShown() {}

  bool isVisible() const { return visible; }
  bool active() const { return isActive; }
  bool busy() const { return isBusy; }
  bool ready() const { return isReady; }
  bool waitingForVideo() const { return m_WaitingForVideo; }
  bool countingDown() const { return m_timer; }
  int availableViews() const { return m_availableViewCount; }
  int64_t videoTimeRemaining() const { return m_videoTimeRemaining; }

 private:
  // Views left today by the record, or the previous count less one without its entry.
  void RecountViews();
  void StartCountdown(int64_t remaining);
  static engine::Routine PendingRoutine(engine::Ref<UIAdvertisementButton> self);
  static engine::Routine AfterAdvert(engine::Ref<UIAdvertisementButton> self, std::string key, bool finished,
                                     bool listenerPaused, Completion callback);

  bool visible = false;
  bool isActive = false;
  bool isBusy = false;
  bool isReady = false;
  bool m_WaitingForVideo = false;
  bool m_timer = false;
  int m_availableViewCount = 0;
  int64_t m_videoTimeRemaining = 0;
  float m_updateTimer = 0;
  AdsDataModel::RewardData m_rewardData;
};

}  // namespace Pelleron
