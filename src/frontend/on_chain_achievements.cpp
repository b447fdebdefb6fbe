/*
 * Lists the achievements with their collected state and lets a logged-in user check an account's
 * items for new ones. OnStart builds the rows one after another, restores the login and the wait
 * time from GameStorage, and subscribes to the web-view handler. OnLogin and OnCheckItems open a
 * page through OpenPage; the answers arrive in OnLoginComplete and OnGetItems, and the latter
 * matches items to achievements and sends the keys to OnChainServer. Each finished check starts a
 * wait, during which m_CheckUpdateButton is true, the claim button is off and OnUpdate counts
 * down.
 */
#include "frontend/on_chain_achievements.h"

#include <algorithm>

#include "app/app.h"
#include "framework/game_storage.h"
#include "frontend/list_size.h"
#include "platform/templates.h"
#include "platform/log.h"
#include "server/on_chain_server.h"
#include "ui/reward.h"
#include "utility/epoch.h"

namespace Pelleron {
namespace {

const engine::Color kCollectedTint = engine::Color::white();
const engine::Color kUncollectedTint{0.5f, 0.5f, 0.5f, 1.0f};

// The result is a view into the argument, so the text must outlive it. For "  ab " first is 2 and
// the last match 3, which gives length 2; text of blanks only gives an empty view.
std::string_view Trim(std::string_view text) {
  const char* space = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A null object, or one that is not a SceneObject, fails the cast and is left alone.
void SetShown(engine::Object* object, bool shown) {
  if (auto* o = dynamic_cast<engine::SceneObject*>(object)) o->SetActive(shown);
}

template <class G>
void Tint(const engine::Ref<G>& graphic, const engine::Color& color) {
  if (graphic) graphic->SetColor(color);
}

}  // namespace

// ---- FE_Achievement ----

bool FE_Achievement::ShowStill(const std::string& key) {
  // The sprite is looked up before anything is shown or hidden, so a miss leaves the row unchanged
  // and the caller decides what failure means.
  engine::Sprite* sprite = Reward::GetAtlasSprite(kAtlas, key);
  if (!sprite) return false;
  if (m_Image) {
    m_Image->SetSprite(sprite);
    m_Image->gameObject()->SetActive(true);
  }
  if (m_gifImage) m_gifImage->gameObject()->SetActive(false);
  return true;
}

// A coroutine that reports through m_setupFailed, as its Routine carries no result: the caller
// awaits it, then reads setupFailed() and drops the row. An animated achievement fails only if its
// still picture is missing too.
engine::Routine FE_Achievement::Setup(const std::string& key, const OnChainDataModel::Achievement& achievement) {
  m_Key = key;
  m_setupFailed = false;
  if (achievement.animated) {
    co_await SetupAnimated(key);
  } else if (!ShowStill(key)) {
    m_setupFailed = true;
  }
  if (m_setupFailed) {
    engine::Log::Error("FE_Achievement: the achievement " + key + " has no picture in " + kAtlas + "; its row is left out");
    co_return;
  }
  if (m_RewardAmount) m_RewardAmount->SetText(std::to_string(achievement.amount));
  // A missing reward, or one with a key other than "pearls", gets the coins icon.
  const bool pearls = achievement.reward && achievement.reward->key == "pearls";
  if (m_RewardIcon) m_RewardIcon->SetSprite(Reward::GetAtlasSprite(kRewardAtlas, pearls ? "icon_gems@2x" : "icon_coins@2x"));
  if (m_Desc) m_Desc->SetKey(achievement.loc_desc);
  // Needs m_Key, set at the top, because collected() looks the achievement up by it.
  Refresh();
}

engine::Routine FE_Achievement::SetupAnimated(const std::string& key) {
  if (m_Image) m_Image->gameObject()->SetActive(false);
  if (!m_gifImage) {
    // With no GIF component the still picture takes its place, and only its absence counts as
    // failure.
    m_setupFailed = !ShowStill(key);
    co_return;
  }
  m_gifImage->gameObject()->SetActive(true);
  m_gifImage->autoPlay = true;
  m_gifImage->LoadFromBundles(key + ".gif");
  // The wait tests its own reference, so it also ends when the image is destroyed, where isDone()
  // could no longer be asked.
  engine::Ref<engine::GifImage> gif = m_gifImage;
  auto loaded = engine::WaitUntil([gif] { return !gif || gif->isDone(); });
  co_await loaded;
  // The GIF's own error line has named the file; the row shows its still picture instead.
  if (!gif || !gif->isLoaded()) m_setupFailed = !ShowStill(key);
}

engine::Routine FE_Achievement::LoadGifAtEndOfFrame(const std::string& fileName) {
  co_await engine::EndOfFrame{};
  if (m_gifImage) m_gifImage->LoadFromBundles(fileName + ".gif");
}

// Read from the user record on each call and not stored in the row, so Refresh shows what the
// record holds at that moment.
bool FE_Achievement::collected() const {
  App* app = App::Instance();
  return app && app->UserData && app->UserData->HasAchievement(m_Key);
}

void FE_Achievement::Refresh() {
  const bool done = collected();
  SetShown(m_collected.get(), done);
  SetShown(m_uncollected.get(), !done);
  // The button works only for a collected achievement; the tints below follow the same state, full
  // white or half grey.
  if (m_RewardButton) m_RewardButton->SetInteractable(done);
  const engine::Color tint = done ? kCollectedTint : kUncollectedTint;
  Tint(m_RewardAmount, tint);
  Tint(m_RewardIcon, tint);
  Tint(m_RawImage, tint);
  Tint(m_DescLbl, tint);
  Tint(m_Background, tint);
  Tint(m_Image, tint);
  Tint(m_RewardImage, tint);
}

// ---- UIOnChainAchievements ----

engine::Routine UIOnChainAchievements::OnStart() {
  App* app = App::Instance();
  engine::SceneObject* list = m_Content ? m_Content->gameObject() : gameObject();
  if (app && app->GameDB && app->GameDB->onchainData) {
    const OnChainDataModel& onChain = *app->GameDB->onchainData;
    for (const auto& [key, achievement] : onChain.achievements) {
      engine::SceneObject* object = engine::Templates::Instantiate(m_achievementTemplate, list);
      FE_Achievement* row = object ? object->GetComponent<FE_Achievement>() : nullptr;
      if (!row) {
        engine::Log::Error("UIOnChainAchievements: the row template " + m_achievementTemplate + " has no FE_Achievement");
        if (object) engine::Engine::Destroy(object);
        continue;
      }
      object->SetName(key);  // each row has a path of its own
      // Setup can take many frames for a GIF, and the row may be destroyed meanwhile, so it is
      // reached only through this reference afterwards.
      engine::Ref<FE_Achievement> held(row);
      co_await row->Setup(key, achievement);
      if (!held) continue;
      if (held->setupFailed()) {
        // A row without a picture is removed and not stored, so it takes no part in refreshes or
        // in the content height.
        engine::Engine::Destroy(held->gameObject());
        continue;
      }
      m_achievements.push_back(held);
    }
  }
  // A stored owner is what counts as being logged in; OnLoginComplete writes it.
  m_IsLoggedIn = !Core::GameStorage::GetString(kOwnerKey, "").empty();
  // Despite its name this holds the time when the next check is allowed, with 0 for no wait.
  m_lastLoginUpdate = Core::GameStorage::GetInt(kNextLoginKey, 0);
  // A time further ahead than one interval (a clock set back, an edited file) waits one interval.
  if (m_lastLoginUpdate != 0 && TimeUtil::SecondsRemaining(m_lastLoginUpdate) > kCheckInterval) {
    m_lastLoginUpdate = TimeUtil::Now() + kCheckInterval;
  }
  // Must come before UpdateLoginState, which reads the m_CheckUpdateButton it sets.
  RunCountdownIfDue();
  UpdateLoginState();
  UpdateContentSize();
  // The flag keeps a second run of OnStart from adding the listeners twice, which would handle
  // each answer twice.
  if (m_Handler && !m_subscribed) {
    m_subscribed = true;
    engine::Ref<UIOnChainAchievements> self(this);
    m_Handler->OnLoginComplete.AddListener([self](const APIRequestResult& r) {
      if (self) self->OnLoginComplete(r);
    });
    m_Handler->OnGetItems.AddListener([self](const APIRequestResult& r) {
      if (self) self->OnGetItems(r);
    });
  }
  co_await engine::EndOfFrame{};
}

void UIOnChainAchievements::RunCountdownIfDue() {
  m_CheckUpdateButton = m_lastLoginUpdate != 0 && TimeUtil::SecondsRemaining(m_lastLoginUpdate) > 0;
  if (m_CheckUpdateButton && m_UpdateTimer) {
    m_UpdateTimer->SetText(std::to_string(std::min(TimeUtil::SecondsRemaining(m_lastLoginUpdate), kCheckInterval)));
  }
}

void UIOnChainAchievements::OnUpdate(float delta) {
  if (!m_IsLoggedIn || !m_CheckUpdateButton) return;
  m_CheckTimer += delta;
  if (m_CheckTimer < 1.0f) return;
  // The remainder is dropped, so 0.9 + 0.3 restarts from 0 and not 0.2. That delays only the
  // label, since the time left comes from the clock and not from summed deltas.
  m_CheckTimer = 0;
  const int remaining = TimeUtil::SecondsRemaining(m_lastLoginUpdate);
  if (remaining <= 0) {
    // The wait is over: UpdateLoginState now enables the claim button and hides the timer.
    m_CheckUpdateButton = false;
    UpdateLoginState();
  } else if (m_UpdateTimer) {
    m_UpdateTimer->SetText(std::to_string(std::min(remaining, kCheckInterval)));
  }
}

void UIOnChainAchievements::OnLogin() { OpenPage(m_LoginInProgress, OnChanHandler::kLoginPage); }

void UIOnChainAchievements::OnCheckItems() { OpenPage(m_ClaimInProgress, OnChanHandler::kItemsPage); }

// inProgress refers to the caller's own flag, m_LoginInProgress or m_ClaimInProgress. It blocks a
// second request of the same kind until the matching answer handler clears it.
void UIOnChainAchievements::OpenPage(bool& inProgress, const char* page) {
  if (inProgress) return;
  inProgress = true;
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationStart);
  if (m_Handler) {
    m_Handler->HandleRequest(page);
    return;
  }
  engine::Log::Error(std::string("UIOnChainAchievements: no web-view handler to open the page ") + page);
  APIRequestResult failed;
  failed.action = page;
  // The flag's address tells which request this is. Passing the result to the usual handler clears
  // that flag and ends the loading animation, as a real answer would.
  if (&inProgress == &m_LoginInProgress) OnLoginComplete(failed);
  else OnGetItems(failed);
}

void UIOnChainAchievements::FinishLoading() {
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
}

void UIOnChainAchievements::OnLoginComplete(const APIRequestResult& result) {
  // Cleared before the result is looked at, so that a failed login can be tried again.
  m_LoginInProgress = false;
  FinishLoading();
  if (!result.succeeded()) return;
  if (result.info.owner.empty()) {
    engine::Log::Warning("UIOnChainAchievements: the login page succeeded without an account; still logged out");
    return;
  }
  Core::GameStorage::SetString(kPaymailKey, result.info.paymail);
  Core::GameStorage::SetString(kOwnerKey, result.info.owner);
  Core::GameStorage::Store();
  m_IsLoggedIn = true;
  UpdateLoginState();
}

// Returns the keys of achievements whose contract is among the items and which the record does not
// hold yet. Items " abc " and "abc" with a shared contract "abc" of parent "first" give "first"
// once; a contract shared by several parents yields each of them.
std::vector<std::string> UIOnChainAchievements::MatchClaims(const std::vector<OnChainItem>& items,
                                                            const OnChainDataModel& onChain,
                                                            const UserDataModel& record) {
  std::vector<std::string> keys;
  for (const OnChainItem& item : items) {
    const std::string_view contract = Trim(item.contract);
    for (const OnChainDataModel::AchievementOnChain& shared : onChain.sharedContracts) {
      if (Trim(shared.contractId) != contract) continue;
      if (std::find(keys.begin(), keys.end(), shared.parent) != keys.end()) continue;
      // Skips parents without an achievement entry as well as those already collected.
      if (!onChain.achievements.ContainsKey(shared.parent) || record.HasAchievement(shared.parent)) continue;
      keys.push_back(shared.parent);
    }
  }
  return keys;
}

void UIOnChainAchievements::OnGetItems(const APIRequestResult& result) {
  m_ClaimInProgress = false;
  App* app = App::Instance();
  std::vector<std::string> keys;
  if (result.succeeded() && app && app->GameDB && app->GameDB->onchainData && app->UserData) {
    keys = MatchClaims(result.items, *app->GameDB->onchainData, *app->UserData);
  }
  // A failed answer, missing data and no new match all end here, and all of them start the wait.
  if (keys.empty()) {
    TimestampLogin();
    FinishLoading();
    return;
  }
  engine::Ref<UIOnChainAchievements> self(this);
  // Keys can only be non-empty if App and UserData passed the test above, so both are used
  // unchecked.
  OnChainServer::Collect(keys, app->UserData->UID.value_or(""), [self](bool success, const PairIntList& rewards) {
    App* app = App::Instance();
    if (success && app) app->DispatchEvent(AppEvent::ClaimReward, {rewards});
    // The view may be gone when the server answers; the reward and the end of the loading
    // animation do not depend on it.
    if (self) {
      self->TimestampLogin();
      self->UpdateAchievements();
    }
    if (app) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
  });
}

void UIOnChainAchievements::TimestampLogin() {
  // Stored as an end time, so the wait goes on across a restart.
  m_lastLoginUpdate = TimeUtil::Now() + kCheckInterval;
  Core::GameStorage::SetInt(kNextLoginKey, m_lastLoginUpdate);
  Core::GameStorage::Store();
  m_CheckTimer = 0;
  RunCountdownIfDue();
  UpdateLoginState();
}

// Logged out shows only the login button. Logged in shows the claim button, which during the wait
// is disabled and joined by the timer.
void UIOnChainAchievements::UpdateLoginState() {
  if (m_LoginBtn) {
    m_LoginBtn->gameObject()->SetActive(!m_IsLoggedIn);
    m_LoginBtn->SetInteractable(!m_IsLoggedIn);
  }
  if (m_ClaimBtn) {
    m_ClaimBtn->gameObject()->SetActive(m_IsLoggedIn);
    m_ClaimBtn->SetInteractable(m_IsLoggedIn && !m_CheckUpdateButton);
  }
  if (m_UpdateTimer) m_UpdateTimer->gameObject()->SetActive(m_IsLoggedIn && m_CheckUpdateButton);
}

void UIOnChainAchievements::UpdateAchievements() {
  for (const auto& row : m_achievements)
    if (row) row->Refresh();
}

void UIOnChainAchievements::UpdateContentSize() {
  if (m_Content) {
    // The height allows for two rows more than the list holds: 5 rows 100 high and 10 apart give
    // (100 + 10) x 7 + 10 = 780.
    SizeListToRows(m_Content->gameObject()->transform(), m_Content->spacing, m_achievementTemplate,
                   m_achievements.size() + 2);
  }
}

}  // namespace Pelleron
