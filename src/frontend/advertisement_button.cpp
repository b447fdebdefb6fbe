/*
 * Runs a button that pays a reward for watching an advert. Awake loads the reward and the views
 * left, LateUpdate polls until the countdown is over and an advert can be shown, and a press hands
 * over to AwardAdvert. From there PendingRoutine waits on m_WaitingForVideo while AfterAdvert,
 * started when the advert ends, claims the reward and has that flag cleared; only then is isBusy
 * dropped and polling resumes. Routines and callbacks hold the button by Ref, since it may be gone
 * before they finish.
 */
#include "frontend/advertisement_button.h"

#include "app/app.h"
#include "framework/pair.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/time.h"
#include "server/ad_server.h"
#include "services/ad_manager.h"
#include "ui/reward.h"
#include "utility/epoch.h"

namespace Pelleron {

namespace {

// Whatever happened to the button, the loading popup ends and the sound comes back.
void EndLoading(bool listenerPaused) {
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
  engine::AudioListener::SetPause(listenerPaused);
}

}  // namespace

void UIAdvertisementButton::Awake() {
  App* app = App::Instance();
  const bool dataReady = app && app->GameDB && app->GameDB->adsData && app->UserData;
  if (!dataReady && !m_key.empty())
    engine::Log::Error("Advert button " + m_key + " has no game data or user record: switched off");
  if (m_key.empty() || !dataReady || !app->Advert_Enabled(m_key)) {
    visible = false;
    isActive = false;
    gameObject()->SetActive(false);
    return;
  }
  isActive = true;
  visible = false;
  m_rewardData = app->GameDB->adsData->rewardData.at(m_key);
  const UserDataModel::Ads* record = app->UserData->ads.Find(m_key);
  // With a dailyMax of 5 and a count of 2, 3 views are left; no record means none used yet.
  m_availableViewCount = m_rewardData.dailyMax - (record ? record->count : 0);
  if (m_amountTxt) m_amountTxt->SetText(std::to_string(m_rewardData.amount));
  if (m_rewardIcon)
    m_rewardIcon->SetSprite(Reward::GetAtlasSprite(kIconAtlas, m_rewardData.rewardType == "bank_pearls" ? kGemsIcon : kCoinsIcon));

  const int64_t remaining = app->Advert_TimeRemaining(m_key);
  // No views left means waiting out the remaining time. Views left but no time remaining means the
  // period is over, so the full allowance returns.
  if (m_availableViewCount <= 0) StartCountdown(remaining);
  else if (remaining <= 0) m_availableViewCount = m_rewardData.dailyMax;

  // The container stays hidden until the session count reaches 2.
  if (m_container) m_container->SetActive(app->UserData->stats.numOfSessions > 1);
  SetVisible(visible);
}

void UIAdvertisementButton::StartCountdown(int64_t remaining) {
  m_timer = true;
  m_videoTimeRemaining = remaining;
}

void UIAdvertisementButton::LateUpdate() {
  if (!isActive || isBusy || isReady) return;
  App* app = App::Instance();
  if (!app) return;
  if (m_timer) {
    m_updateTimer += engine::Time::deltaTime();
    // The remaining time is read anew once per kTickSeconds, or at once when the stored value is
    // already zero or less, as it can be straight after StartCountdown.
    if (m_updateTimer < kTickSeconds && m_videoTimeRemaining > 0) return;
    m_updateTimer = 0;
    m_videoTimeRemaining = app->Advert_TimeRemaining(m_key);
    if (m_pendingTxt) {
      const int seconds = static_cast<int>(m_videoTimeRemaining);
      if (m_useFullTimeRemaining) TimeUtil::TimeRemainingString(*m_pendingTxt, seconds);
      else TimeUtil::TimeString(*m_pendingTxt, seconds);
    }
    if (m_videoTimeRemaining > 0) return;
    m_timer = false;
    m_availableViewCount = m_rewardData.dailyMax;
  }
  if (AdManager::IsInitialised() && AdManager::IsReady(placementType) && app->Advert_CanUse(m_key)) {
    if (m_infoTxt) m_infoTxt->SetKey(kViewsKey, {m_availableViewCount, m_rewardData.dailyMax});
    isReady = true;
    SetVisible(true);
  }
}

void UIAdvertisementButton::OnButtonPressed() {
  if (isBusy || !isReady) return;
  AwardAdvert(placementType, nullptr);
}

void UIAdvertisementButton::SetPlacement(const std::string& placement) {
  m_key = placement;
  isActive = true;
}

void UIAdvertisementButton::AwardAdvert(AdPlacementType placement, Completion callback) {
  App* app = App::Instance();
  if (!app) return;
  isBusy = true;
  isReady = false;
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  // Set before PendingRoutine starts, whose loop would otherwise end on its first check.
  m_WaitingForVideo = true;
  engine::Ref<UIAdvertisementButton> self(this);
  app->StartRoutine(PendingRoutine(self));

  // Read before the pause below, so that what gets restored later is the state from before the
  // advert, even if the sound was already paused then.
  const bool listenerPaused = engine::AudioListener::pause();
  engine::AudioListener::SetPause(true);
  const std::string key = m_key;
  AdManager::Show(
      placement,
      [self, key, listenerPaused, callback](bool finished) {
        if (App* host = App::Instance()) host->StartRoutine(AfterAdvert(self, key, finished, listenerPaused, callback));
        else engine::AudioListener::SetPause(listenerPaused);
      },
      [self] {
        if (self) self->Log_AdvertisementShown();
      });
}

engine::Routine UIAdvertisementButton::AfterAdvert(engine::Ref<UIAdvertisementButton> self, std::string key,
                                                   bool finished, bool listenerPaused, Completion callback) {
  // The parameters are taken by value because they must outlive this wait; references could dangle
  // once the caller has returned.
  co_await engine::EndOfFrame{};
  engine::AudioListener::SetPause(listenerPaused);
  App* app = App::Instance();
  if (!finished || !app) {
    if (callback) callback(false);
    EndLoading(listenerPaused);
    // Releases PendingRoutine, which would otherwise keep the button busy.
    if (self) self->m_WaitingForVideo = false;
    co_return;
  }
  // The advert was watched to its end: its reward is claimed even if the button has gone.
  const std::string userId = app->UserData ? app->UserData->UID.value_or("") : "";
  AdServer::ClaimReward(key, userId, [self, listenerPaused, callback](bool success, const Core::PairIntList& rewards) {
    if (callback) callback(success);
    if (App* host = App::Instance(); host && success) host->DispatchEvent(AppEvent::ClaimReward, {rewards});
    EndLoading(listenerPaused);
    // Cleared only when the claim is answered, so presses are ignored until then.
    if (self) self->m_WaitingForVideo = false;
  });
}

engine::Routine UIAdvertisementButton::PendingRoutine(engine::Ref<UIAdvertisementButton> self) {
  if (self && self->m_pending) {
    self->m_pending->SetActive(true);
    if (self->m_pendingTxt) self->m_pendingTxt->SetKey(kBusyKey);
    if (self->m_enabled) self->m_enabled->SetActive(false);
  }
  while (self && self->m_WaitingForVideo) co_await engine::EndOfFrame{};
  if (!self) co_return;
  self->RecountViews();
  self->isBusy = false;
}

void UIAdvertisementButton::RecountViews() {
  App* app = App::Instance();
  const UserDataModel::Ads* record = app && app->UserData ? app->UserData->ads.Find(m_key) : nullptr;
  // A record gives the count directly; without one a single view is taken off the last known
  // number, so 3 becomes 2.
  m_availableViewCount = record ? m_rewardData.dailyMax - record->count : m_availableViewCount - 1;
  if (m_availableViewCount <= 0) StartCountdown(app ? app->Advert_TimeRemaining(m_key) : 0);
  else if (m_pendingTxt) m_pendingTxt->SetKey(kLoadingKey);
}

// Exactly one of the two looks is active after this call: m_enabled for true, m_pending for false.
void UIAdvertisementButton::SetVisible(bool value) {
  visible = value;
  if (m_enabled) m_enabled->SetActive(value);
  if (m_pending) m_pending->SetActive(!value);
}

}  // namespace Pelleron
