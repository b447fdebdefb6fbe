#pragma once
// The run's results: panels (distance, score with boss-kill stars, gold, loot, experience with
// level-ups) played one after another, then home or retry; a retry may first offer free gold for
// watching a rewarded interstitial advert that starts by itself after a countdown.
#include <memory>
#include <string>
#include <vector>

#include "data/character_data_model.h"
#include "data/game_session.h"
#include "data/level_data_model.h"
#include "framework/controller.h"
#include "framework/ui_view.h"
#include "frontend/loot_tiles.h"
#include "ingame/hud_results_popup.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/routine.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/tween_animation.h"
#include "ui/reward.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

// One panel of the results: it gets the run record, then plays its animation.
class UIResultAnim : public engine::SceneComponent {
 public:
  static constexpr float kAfterPanelSeconds = 0.15f;

  const GameSession& Session() const { return m_session; }
  void Setup(const GameSession& session);
  // The panel's animation to its end, then 0.15 s of real time.
  engine::Routine Animate();

  virtual void OnSetup() {}
  virtual engine::Routine Internal_Animation();

 protected:
  GameSession m_session;
};

class UIResultDistance : public engine::ComponentBase<UIResultDistance, UIResultAnim> {
 public:
  engine::Ref<engine::TextGraphic> m_Distance;
  engine::Ref<engine::TweenAnimation> m_Animation;

  void OnSetup() override;
  engine::Routine Internal_Animation() override;
};

class UIResultGold : public engine::ComponentBase<UIResultGold, UIResultAnim> {
 public:
  engine::Ref<engine::TextGraphic> m_Gold;
  engine::Ref<engine::TweenAnimation> m_Animation;

  void OnSetup() override;
  engine::Routine Internal_Animation() override;
};

// Up to three star effects, one every 0.3 s of scaled time.
class UIStarAnimator : public engine::ComponentBase<UIStarAnimator> {
 public:
  static constexpr int kMaxStars = 3;
  static constexpr float kStarDelay = 0.3f;

  std::vector<engine::Ref<engine::SceneObject>> m_starFx;

  // Ends once every star of min(amount, 3) is shown and one more delay has passed; at once with
  // nothing to show.
  engine::Routine AnimateIn(int amount);
  void Update() override;

  bool animating() const { return m_AnimateIn; }

 private:
  bool m_AnimateIn = false;
  int m_StarMax = 0;
  int m_StarIndex = 0;
  float m_StarAnimationDelay = kStarDelay;
};

class UIResultScore : public engine::ComponentBase<UIResultScore, UIResultAnim> {
 public:
  engine::Ref<engine::TextGraphic> m_Score;
  engine::Ref<engine::TweenAnimation> m_Animation;
  engine::Ref<UIStarAnimator> m_StarAnimator;

  void OnSetup() override;
  engine::Routine Internal_Animation() override;

 private:
  bool m_animationFinished = false;
};

class UIResultLoot : public engine::ComponentBase<UIResultLoot, UIResultAnim> {
 public:
  static constexpr const char* kTileTemplate = "UILoot";
  static constexpr const char* kTileBundle = "shared";
  static constexpr float kTileSeconds = 0.35f;
  static constexpr float kAfterTilesSeconds = 0.5f;

  engine::Ref<engine::SceneObject> m_Grid;

  void OnSetup() override;
  engine::Routine Internal_Animation() override;
  void OnDestroy() override { m_destroying = true; }

  const std::vector<engine::Ref<UILoot>>& generatedLoot() const { return m_generatedLoot; }

 private:
  UILoot* MakeTile();

  engine::Ref<engine::Template> m_template;
  std::vector<engine::Ref<UILoot>> m_generatedLoot;
  bool m_destroying = false;
};

class UIResultExp : public engine::ComponentBase<UIResultExp, UIResultAnim> {
 public:
  static constexpr const char* kPortraitAtlas = "shared_ui_atlas_2";
  static constexpr float kSlowFillSeconds = 3.0f;
  static constexpr float kFastFillSeconds = 1.5f;

  engine::Ref<engine::TextGraphic> m_CurrentLevel;
  engine::Ref<engine::Image> m_Portrait;
  engine::Ref<engine::Image> m_Progress;
  engine::Ref<Reward> m_NextReward;
  std::vector<engine::Ref<engine::TweenAnimation>> m_AnimateIn;
  engine::Ref<engine::TweenAnimation> m_Animation;

  void OnSetup() override;
  engine::Routine Internal_Animation() override;
  void SetPercentage(float value);
  void AnimateReward(const std::string& reward, int amount, bool animate);

  float percentage() const { return m_Progress ? m_Progress->fillAmount() : 0; }
  bool levelingUp() const { return m_levelingUp; }

 private:
  void ShowLevel(int level);
  // The card of row `level`'s reward, or none at or past the last row.
  void ShowNextReward(int level, bool animate);
  engine::Routine FillTo(float target);

  std::shared_ptr<CharacterDataModel::Character> currentData;
  const LevelDataModel::ExpData* m_expData = nullptr;
  int m_maxLevel = 0;
  bool m_levelingUp = true;
};

class UIRewardScreen;

class UIResultsScreen : public engine::ComponentBase<UIResultsScreen, Core::UIView>, public IResultsPopup {
 public:
  static constexpr const char* kViewName = "PF_ResultsScreen";
  static constexpr const char* kOfferViewName = "PF_RewardScreen";
  static constexpr const char* kOfferAdvert = "results_gold";
  static constexpr const char* kIntervalKey = "resultsInterval";
  static constexpr int kOfferFromSession = 4;

  std::vector<engine::Ref<UIResultAnim>> m_Anims;
  engine::Ref<engine::SceneObject> m_RetryButton;
  engine::Ref<engine::SceneObject> m_LootOnboarding;
  engine::Ref<engine::SceneObject> m_HomeButton;

  void OnAwake() override;
  void Setup(const GameSession& session) override;
  void Home();
  void Retry();
  void OnRetry();

  const GameSession& session() const { return m_Session; }
  bool requesting() const { return m_Requesting; }
  // Whether a retry now would open the free-gold offer.
  static bool OfferWanted();

 private:
  engine::Routine Play();

  bool m_Requesting = false;
  engine::Ref<UIRewardScreen> m_rewardScreen;
  GameSession m_Session;
};

class UIRewardScreen : public engine::ComponentBase<UIRewardScreen, Core::UIView> {
 public:
  static constexpr const char* kTitleKey = "UI_FREE_GOLD";
  static constexpr const char* kCountdownKey = "UI_AD_COUNTDOWN";

  engine::Ref<UILocaliseLabel> m_AmountTitle;
  engine::Ref<UILocaliseLabel> m_AcceptCountdown;
  engine::Ref<engine::TextGraphic> m_AmountQuantity;
  engine::Ref<engine::SceneObject> m_ChoiceGroup;
  engine::Ref<engine::SceneObject> m_RewardGroup;
  engine::Ref<Reward> m_Reward;
  float m_CountdownTimeMax = 12;

  void OnAwake() override;
  // The countdown, while the offer is shown.
  void Update() override;

  void CollectReward();
  void AcceptReward() { ContinueToRetry(); }
  void CancelReward() { ContinueToRetry(); }

  float countdownTimer() const { return m_CountdownTimer; }
  bool showingAd() const { return m_showingAd; }
  bool requested() const { return m_requested; }

 private:
  void ShowAdvert();
  void OnAdvertFinished(bool finished);
  void ShowGranted();
  void ContinueToRetry();

  float m_CountdownTimer = 12;
  bool m_requested = false;
  bool m_showingAd = false;
};

}  // namespace Pelleron
