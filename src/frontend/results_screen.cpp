/*
 * Plays a run's results panel by panel and then leads to home, a retry or a free-gold offer. The
 * screen copies the run record into its panels, and its Play routine awaits each panel's Animate
 * in list order, so a panel starts only when the one before it has ended. Each panel blanks or
 * prepares its display in OnSetup and fills it in Internal_Animation. Home and Retry share one
 * latch and raise app events. The offer screen shows an advert, claims the reward and raises the
 * retry event itself.
 */
#include "frontend/results_screen.h"

#include <algorithm>
#include <stdexcept>

#include "app/app.h"
#include "app/intervalator.h"
#include "framework/bundle_manager.h"
#include "framework/text_format.h"
#include "platform/log.h"
#include "platform/time.h"
#include "server/ad_server.h"
#include "services/ad_manager.h"

namespace Pelleron {

namespace {

std::string N0(double value) { return Core::FormatValue(value, "N0"); }

void Play(const engine::Ref<engine::TweenAnimation>& animation) {
  if (animation) animation->PlayForward();
}

void Raise(AppEvent event) {
  if (App* app = App::Instance()) app->DispatchEvent(event);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Panels

void UIResultAnim::Setup(const GameSession& session) {
  // The record is stored before OnSetup because the overrides read m_session.
  m_session = session;
  OnSetup();
}

engine::Routine UIResultAnim::Animate() {
  co_await Internal_Animation();
  co_await engine::WaitRealSeconds{kAfterPanelSeconds};
}

engine::Routine UIResultAnim::Internal_Animation() { co_await engine::EndOfFrame{}; }

void UIResultDistance::OnSetup() {
  if (m_Distance) m_Distance->SetText("");
}

engine::Routine UIResultDistance::Internal_Animation() {
  Play(m_Animation);
  // The cast comes before the multiplication, so the product is formed in double. A recorded
  // distance of 12 is formatted from 1200.
  if (m_Distance) m_Distance->SetText(N0(static_cast<double>(m_session.distance) * 100));
  co_await engine::EndOfFrame{};
}

void UIResultGold::OnSetup() {
  if (m_Gold) m_Gold->SetText("");
}

engine::Routine UIResultGold::Internal_Animation() {
  Play(m_Animation);
  if (m_Gold) m_Gold->SetText(N0(m_session.gold));
  co_await engine::EndOfFrame{};
}

// Only arms the animation and waits, while Update shows the stars and clears m_AnimateIn. With
// amount 5 the maximum is 3: stars appear after about 0.3, 0.6 and 0.9 s, and the wait ends at
// about 1.2 s. An amount of 0 or less returns without waiting.
engine::Routine UIStarAnimator::AnimateIn(int amount) {
  m_StarMax = std::clamp(amount, 0, kMaxStars);
  m_AnimateIn = amount > 0;
  m_StarIndex = 0;
  engine::Ref<UIStarAnimator> self(this);
  // The Ref ends the wait if the animator is destroyed, when no Update would be left to clear the
  // flag.
  auto animating = engine::WaitWhile([self] { return self && self->m_AnimateIn; });
  if (m_AnimateIn) co_await animating;
}

void UIStarAnimator::Update() {
  if (!m_AnimateIn) return;
  m_StarAnimationDelay -= engine::Time::deltaTime();
  if (m_StarAnimationDelay > 0) return;
  m_StarAnimationDelay = kStarDelay;
  if (m_StarIndex < m_StarMax) {
    const auto index = static_cast<size_t>(m_StarIndex++);
    // A star with no effect object is skipped but still takes its 0.3 s turn.
    if (index < m_starFx.size() && m_starFx[index]) m_starFx[index]->SetActive(true);
    return;
  }
  // Reached one delay after the last star, which gives that star its time on screen before the
  // awaiting panel goes on.
  m_AnimateIn = false;
  m_StarIndex = 0;
}

void UIResultScore::OnSetup() {
  if (m_Score) m_Score->SetText("");
  m_animationFinished = false;
  if (m_Animation) m_Animation->AddOnComplete([this] { m_animationFinished = true; }, this);
}

engine::Routine UIResultScore::Internal_Animation() {
  if (m_Score) m_Score->SetText(N0(m_session.totalScore));
  Play(m_Animation);
  // The number and its tween start first, then the stars hold the panel open. Without an animator
  // or boss kills this adds no wait.
  if (m_StarAnimator) co_await m_StarAnimator->AnimateIn(m_session.bossKills);
  if (!m_animationFinished) co_await engine::EndOfFrame{};
}

// A failed load is not fatal: the panel makes no tiles and only waits its closing 0.5 s.
void UIResultLoot::OnSetup() {
  m_template = Core::BundleManager::LoadAsset<engine::Template>(kTileBundle, kTileTemplate);
  if (!m_template)
    engine::Log::Error(std::string("Results: no template \"") + kTileTemplate + "\" in bundle \"" + kTileBundle +
                       "\"; no loot tiles are shown");
}

// Tiles go under the grid, or under this panel's own object if no grid is set. Returns null when
// the tile can't be made or carries no UILoot, so callers must test the result.
UILoot* UIResultLoot::MakeTile() {
  engine::SceneObject* parent = m_Grid ? m_Grid.get() : gameObject();
  engine::SceneObject* object = m_template ? m_template->Instantiate(parent) : nullptr;
  UILoot* tile = object ? object->GetComponent<UILoot>() : nullptr;
  if (tile) m_generatedLoot.emplace_back(tile);
  return tile;
}

// Shows one tile per loot name, 0.35 s apart. Three names take 3 * 0.35 + 0.5 = 1.55 s.
engine::Routine UIResultLoot::Internal_Animation() {
  std::vector<std::string> names = m_session.droppedLoot;
  // In the tutorial the run's drops are replaced by the chests the user data holds. Without user
  // data the list stays empty and the single empty tile is shown.
  if (m_session.tutorialMode) {
    names.clear();
    if (App* app = App::Instance(); app && app->UserData)
      for (const auto& [key, chest] : app->UserData->loot) names.push_back(chest.table);
  }
  if (m_template) {
    for (const std::string& name : names) {
      // Checked on each pass because the panel may be destroyed during the wait before it, and no
      // tile should then be added.
      if (m_destroying) break;
      if (UILoot* tile = MakeTile()) tile->SetLoot(name);
      co_await engine::WaitRealSeconds{kTileSeconds};
    }
    // With no loot, one tile is made without SetLoot and its own tween is played, so the panel is
    // not left blank.
    if (names.empty() && !m_destroying) {
      if (UILoot* tile = MakeTile()) {
        if (auto* tween = tile->gameObject()->GetComponent<engine::TweenAnimation>()) tween->PlayForward();
      }
      co_await engine::WaitRealSeconds{kTileSeconds};
    }
  }
  co_await engine::WaitRealSeconds{kAfterTilesSeconds};
}

// Sets the panel to its state before the run's experience is added, and decides whether
// Internal_Animation may level up. Levels count from 0 and index expLevel directly. A level at or
// past the row count shows a full bar and no reward, and missing data shows an empty bar. Both
// clear m_levelingUp.
void UIResultExp::OnSetup() {
  App* app = App::Instance();
  const LevelDataModel* levels = app && app->GameDB ? app->GameDB->levelData.get() : nullptr;
  m_maxLevel = levels ? static_cast<int>(levels->expLevel.size()) : 0;
  const int level = m_session.characterLevel;
  ShowLevel(level);
  currentData = app && app->GameDB ? app->GameDB->GetCharacterData(m_session.characterId) : nullptr;
  if (!currentData || level < 0 || !levels) {
    engine::Log::Error("Results: the run record's character \"" + m_session.characterId + "\" at level " +
                       std::to_string(level) + " is not in the game data; no experience is shown");
    m_levelingUp = false;
    SetPercentage(0);
    if (m_NextReward) m_NextReward->gameObject()->SetActive(false);
    return;
  }
  if (m_Portrait) m_Portrait->SetSprite(Reward::GetAtlasSprite(kPortraitAtlas, currentData->iconSmall));
  if (level < m_maxLevel) {
    m_expData = &levels->expLevel[static_cast<size_t>(level)];
    SetPercentage(app->GetCharacterProgress(level, m_session.characterPoints, currentData->rarity));
    ShowNextReward(level, false);
  } else {
    SetPercentage(1);
    if (m_NextReward) m_NextReward->gameObject()->SetActive(false);
    m_levelingUp = false;
  }
}

void UIResultExp::ShowLevel(int level) {
  // Levels are stored from 0 and shown from 1, so level 4 reads "5".
  if (m_CurrentLevel) m_CurrentLevel->SetText(std::to_string(level + 1));
}

void UIResultExp::SetPercentage(float value) {
  if (m_Progress) m_Progress->SetFillAmount(value);
}

// An exception from Setup is logged and goes no further, so a reward that can't be shown does not
// end the results sequence. The tween still plays in that case.
void UIResultExp::AnimateReward(const std::string& reward, int amount, bool animate) {
  if (!m_NextReward) return;
  try {
    m_NextReward->Setup(reward, amount, true, Reward::UsedEffect::None);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Results: the next reward cannot be shown: ") + e.what());
  }
  if (animate && m_Animation) {
    m_Animation->Rewind();
    m_Animation->PlayForward();
  }
}

void UIResultExp::ShowNextReward(int level, bool animate) {
  App* app = App::Instance();
  const LevelDataModel* levels = app && app->GameDB ? app->GameDB->levelData.get() : nullptr;
  const bool hasRow = levels && level >= 0 && level < static_cast<int>(levels->expLevel.size());
  const LevelDataModel::ExpData* row = hasRow ? &levels->expLevel[static_cast<size_t>(level)] : nullptr;
  // The card is hidden for a row without a reward as well as for a level outside the table.
  if (m_NextReward) m_NextReward->gameObject()->SetActive(row && row->reward);
  if (row && row->reward) {
    AnimateReward(row->reward->ID, row->amount, animate);
  } else if (animate && m_Animation) {
    m_Animation->Rewind();
    m_Animation->PlayForward();
  }
}

// Moves the bar linearly from its present fill to target over scaled time. The duration depends on
// the start alone: below 0.5 it is 3 s, otherwise 1.5 s. From 0.2 to 1, half the time (1.5 s)
// gives 0.2 + 0.8 * 0.5 = 0.6.
engine::Routine UIResultExp::FillTo(float target) {
  const float start = percentage();
  const float duration = start < 0.5f ? kSlowFillSeconds : kFastFillSeconds;
  float elapsed = 0;
  engine::Ref<UIResultExp> self(this);
  while (self) {
    co_await engine::NextFrame{};
    // The panel may have been destroyed while the routine waited for the frame, so the Ref is
    // tested before a member is touched.
    if (!self) co_return;
    elapsed += engine::Time::deltaTime();
    // The share is capped at 1, so a long last frame lands exactly on target.
    SetPercentage(start + (target - start) * std::min(elapsed / duration, 1.0f));
    if (elapsed > duration) break;
  }
}

engine::Routine UIResultExp::Internal_Animation() {
  for (const auto& tween : m_AnimateIn)
    if (tween) {
      tween->Rewind();
      tween->PlayForward();
    }
  // This guard also protects the code below, which uses the app, its tables and rows[level]
  // unchecked. OnSetup leaves m_levelingUp set only if the tables were found and the level lies
  // inside them.
  if (!m_levelingUp || !currentData) {
    co_await engine::EndOfFrame{};
    co_return;
  }
  App* app = App::Instance();
  const std::vector<LevelDataModel::ExpData>& rows = app->GameDB->levelData->expLevel;
  const auto rowCount = static_cast<int>(rows.size());
  int level = m_session.characterLevel;
  int points = m_session.characterPoints;
  int64_t remaining = m_session.killExp;
  ShowLevel(level);
  // Starts from the progress before the run, so the first fill shows only what the run added.
  SetPercentage(app->GetCharacterProgress(level, points, currentData->rarity));

  // Levels go up as the run-end request raises them: a row needing nothing stops them, and the
  // last row can still be passed, to a level equal to the row count.
  while (remaining > 0) {
    // Example: with 30 points, 120 gained and rows needing 100 and 80, the first pass has 150,
    // raises the level and leaves 50. The second pass has 50 of 80, fills the bar to 0.625 and
    // ends.
    const int need = rows[static_cast<size_t>(level)].Exp(currentData->rarity);
    // Past this line need is positive, so the division below can't be by zero.
    if (need <= 0) break;
    if (remaining + points < need) {
      ShowLevel(level);
      co_await FillTo(static_cast<float>(remaining + points) / static_cast<float>(need));
      co_await engine::EndOfFrame{};
      co_return;
    }
    // The old points are spent in this sum, so they are zeroed below. Otherwise the next row would
    // count them twice.
    remaining = remaining + points - need;
    level += 1;
    points = 0;
    co_await FillTo(1);
    // Past the last row there is nothing to index: zeroing remaining ends the loop, and the bar
    // stays full. On other rows the full bar is held to the end of the frame before it restarts at
    // 0.
    if (level >= rowCount) {
      remaining = 0;
    } else {
      co_await engine::EndOfFrame{};
      SetPercentage(0);
    }
    ShowLevel(level);
    ShowNextReward(level, true);
  }
  co_await engine::EndOfFrame{};
}

// ---------------------------------------------------------------------------------------------
// The results screen

void UIResultsScreen::OnAwake() {
  UIView::OnAwake();
  // Null if the view is not found or is of another type. Retry then skips the offer.
  m_rewardScreen = dynamic_cast<UIRewardScreen*>(Find(kOfferViewName));
}

// Panels are all set up before the routine starts, so later ones don't show old numbers while
// earlier ones play. The tutorial hides both buttons and shows its loot onboarding object at the
// end of Play instead.
void UIResultsScreen::Setup(const GameSession& session) {
  m_Session = session;
  for (const auto& panel : m_Anims)
    if (panel) panel->Setup(session);
  StartRoutine(Play());
  if (session.tutorialMode) {
    if (m_RetryButton) m_RetryButton->SetActive(false);
    if (m_HomeButton) m_HomeButton->SetActive(false);
  }
}

engine::Routine UIResultsScreen::Play() {
  co_await engine::EndOfFrame{};
  // Iterates over a copy because the loop is suspended for seconds at a time, and a change to
  // m_Anims meanwhile would invalidate its iterators.
  const std::vector<engine::Ref<UIResultAnim>> panels = m_Anims;
  for (const auto& panel : panels)
    if (panel) co_await panel->Animate();
  if (m_Session.tutorialMode && m_LootOnboarding) m_LootOnboarding->SetActive(true);
}

void UIResultsScreen::Home() {
  if (m_Requesting) return;
  // Shared with Retry and not cleared again in this class, so the first of the two presses wins
  // and later ones are ignored.
  m_Requesting = true;
  Raise(AppEvent::RequestHome);
}

// Wants the offer only for a player with no purchases, from the fourth session on, with the advert
// usable and ready and the interval allowing it. It doesn't start the interval itself; Retry does.
bool UIResultsScreen::OfferWanted() {
  App* app = App::Instance();
  if (!app || !app->UserData) return false;
  const UserDataModel::Stats& stats = app->UserData->stats;
  return stats.numIAPPurchases == 0 && app->Advert_CanUse(kOfferAdvert) && stats.numOfSessions >= kOfferFromSession &&
         AdManager::IsReady(AdPlacementType::RewardVideo_Interstitial) && Intervalator::WouldLike(kIntervalKey);
}

void UIResultsScreen::Retry() {
  if (m_Requesting) return;
  m_Requesting = true;
  if (m_Session.tutorialMode) {
    Raise(AppEvent::RequestHome);
    return;
  }
  if (m_rewardScreen && OfferWanted()) {
    // Marked only when the offer really opens, so merely asking OfferWanted doesn't use up the
    // interval. m_Requesting stays set, as the offer raises the retry event on its own.
    Intervalator::Set(kIntervalKey);
    m_rewardScreen->Show();
    Hide();
    return;
  }
  OnRetry();
}

void UIResultsScreen::OnRetry() { Raise(AppEvent::RequestRetry); }

// ---------------------------------------------------------------------------------------------
// The free-gold offer

void UIRewardScreen::OnAwake() {
  UIView::OnAwake();
  App* app = App::Instance();
  const AdsDataModel::RewardData* rule =
      app && app->GameDB && app->GameDB->adsData ? app->GameDB->adsData->rewardData.Find(UIResultsScreen::kOfferAdvert)
                                                 : nullptr;
  // Without a rule for this advert the labels show an amount of 0.
  const int amount = rule ? rule->amount : 0;
  if (m_AmountQuantity) m_AmountQuantity->SetText("x" + std::to_string(amount));
  if (m_AmountTitle) m_AmountTitle->SetKey(kTitleKey, {amount});
  m_CountdownTimer = m_CountdownTimeMax;
  if (m_ChoiceGroup) m_ChoiceGroup->SetActive(true);
  if (m_RewardGroup) m_RewardGroup->SetActive(false);
}

void UIRewardScreen::Update() {
  if (m_showingAd || m_requested) return;
  m_CountdownTimer -= engine::Time::deltaTime();
  // Stops at 1 rather than 0. From the default 12 the advert starts after 11 s, and the label,
  // which drops the fraction, goes no lower than 1.
  if (m_CountdownTimer <= 1) {
    ShowAdvert();
    return;
  }
  if (m_AcceptCountdown) m_AcceptCountdown->SetKey(kCountdownKey, {static_cast<int>(m_CountdownTimer)});
}

void UIRewardScreen::CollectReward() {
  if (m_showingAd || m_requested) return;
  ShowAdvert();
}

void UIRewardScreen::ShowAdvert() {
  // Set before the advert is requested and not cleared afterwards. It stops the countdown and
  // blocks CollectReward, so this screen starts one advert at most.
  m_showingAd = true;
  engine::Ref<UIRewardScreen> self(this);
  AdManager::Show(AdPlacementType::RewardVideo_Interstitial, [self](bool finished) {
    if (self) self->OnAdvertFinished(finished);
  });
}

void UIRewardScreen::OnAdvertFinished(bool finished) {
  App* app = App::Instance();
  // An advert that was not watched to the end claims nothing and goes straight to the retry.
  if (!finished || !app || !app->UserData) {
    ContinueToRetry();
    return;
  }
  // The reward shows only once the claim has granted it; a refused claim goes on to the retry.
  engine::Ref<UIRewardScreen> self(this);
  AdServer::ClaimReward(UIResultsScreen::kOfferAdvert, app->UserData->UID.value_or(""),
                        [self](bool success, const Core::PairIntList&) {
                          if (!self) return;
                          if (!success) {
                            self->ContinueToRetry();
                            return;
                          }
                          self->ShowGranted();
                        });
}

// The groups are switched before the reward is looked up, so the granted state appears even if its
// card can't be filled. No retry is raised here; that waits for AcceptReward or CancelReward.
void UIRewardScreen::ShowGranted() {
  if (m_ChoiceGroup) m_ChoiceGroup->SetActive(false);
  if (m_RewardGroup) m_RewardGroup->SetActive(true);
  App* app = App::Instance();
  const AdsDataModel::RewardData* rule =
      app && app->GameDB && app->GameDB->adsData ? app->GameDB->adsData->rewardData.Find(UIResultsScreen::kOfferAdvert)
                                                 : nullptr;
  if (!m_Reward || !rule) return;
  try {
    m_Reward->Setup(rule->rewardType, rule->amount, true, Reward::UsedEffect::None);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Free-gold offer: the reward cannot be shown: ") + e.what());
  }
}

void UIRewardScreen::ContinueToRetry() {
  // Several paths lead here, for example a cancel followed by the advert's callback. The latch
  // lets only the first raise the retry.
  if (m_requested) return;
  m_requested = true;
  Raise(AppEvent::RequestRetry);
}

}  // namespace Pelleron
