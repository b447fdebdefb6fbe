/*
 * Exercises the reward, upgrade, loading and exit popups on a test canvas, from setup to close.
 * Each popup is made from its template with a close callback that bumps a shared counter; the
 * tests then tap buttons, press back or call the handlers, and run frames so that presses,
 * animations and delayed answers play out. The upgrade tests also record bus events and compare
 * gold, skill levels and sounds before and after a request. Since a popup may be destroyed while
 * frames run, tests that need its fate hold a Ref instead of trusting the raw pointer.
 */
#include <string>
#include <vector>

#include "app/app_events.h"
#include "content/popup_templates.h"
#include "frontend/popups.h"
#include "frontend_fixture.h"
#include "platform/application.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/ui_fixture.h"

namespace frontend_test {
namespace {

class PopupTest : public FrontendTest {
 protected:
  // A popup from its template, its closes counted as the front end counts them.
  template <class T>
  T* Popup(const char* name) {
    T* popup = Make<T>(name);
    // Set before the caller runs Setup, so a popup that closes inside Setup is counted too.
    if (popup) popup->OnCloseCB = [this] { ++closes; };
    return popup;
  }
  static bool Gone(const engine::Ref<engine::SceneComponent>& c) { return !c; }
  // Reads the text component beside the label, which is the final formatted string and not the
  // localisation key.
  static std::string TextOf(const engine::Ref<UILocaliseLabel>& label) {
    return label->gameObject()->GetComponent<engine::SdfText>()->text();
  }
  // An image without a sprite gives an empty string. Sprites set by the popups carry a "(Clone)"
  // suffix, which the expected names include.
  static std::string SpriteOf(const engine::Ref<engine::Image>& image) {
    return image->sprite() ? image->sprite()->name() : "";
  }
  // The key press only takes effect when a frame is processed, hence the step.
  void PressBack() {
    h.KeyDown(engine::KeyCode::Escape);
    h.Step();
  }

  int closes = 0;
};

// ---------------------------------------------------------------------------------------------
// The reward popup

class RewardPopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    popup = Popup<RewardPopup>(Content::kRewardPopupTemplate);
    ASSERT_NE(popup, nullptr);
  }
  void Open(const std::vector<RewardPopup::Item>& items) {
    popup->Setup(items, [this] { ++actions; });
  }
  // The shown card's accept button tapped, and its press played out.
  void AcceptCard() {
    // A failed ASSERT leaves only this helper, not the calling test. The run after the tap is
    // needed because the button acts once its press has played.
    ASSERT_NE(popup->currentReward(), nullptr);
    ASSERT_TRUE(UiDriver::Tap(PathOf(popup->currentReward()->gameObject()->Find("Accept")))) << UiDriver::Dump();
    h.RunFor(0.5f);
  }
  // Searches the paths of all visible objects for the card template's name, so it also finds cards
  // that outlived their popup.
  bool CardsOnScreen() const {
    for (const std::string& path : UiDriver::Visible())
      if (path.find(Content::kRewardCardTemplate) != std::string::npos) return true;
    return false;
  }

  RewardPopup* popup = nullptr;
  int actions = 0;
};

TEST_F(RewardPopupTest, TheLastRewardShowsFirstAndTheActionRunsOnceAfterTheFirst) {
  engine::Ref<RewardPopup> alive(popup);
  Open({{"bank_gold", 100}, {"bank_pearls", 50}, {"pea_shooter", 1}});
  std::vector<std::string> shown;
  // The Ref is tested before the pointer is used, as accepting the last card closes the popup.
  // Cards come from the back of the list: pea_shooter, bank_pearls, then bank_gold. The zero check
  // runs before each accept, so the action may only follow bank_gold, the first entry of the list.
  while (alive && popup->currentReward()) {
    shown.push_back(popup->currentReward()->rewardID());
    EXPECT_EQ(actions, 0);
    AcceptCard();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"pea_shooter", "bank_pearls", "bank_gold"}));
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(closes, 1);
  h.Step();
  EXPECT_FALSE(alive);
  EXPECT_FALSE(CardsOnScreen());
}

TEST_F(RewardPopupTest, AnEmptyListClosesAtOnceAndRunsTheAction) {
  // With no card to accept, Setup itself has to run the action and close; no frame is stepped
  // before the checks.
  Open({});
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(RewardPopupTest, CardsThatCannotBeSetUpAreSkipped) {
  // Taken from the back, "nope" and "bank_extraLives" each log an error and are passed over, which
  // leaves bank_gold as the first card shown.
  Open({{"bank_gold", 5}, {"bank_extraLives", 1}, {"nope", 1}});
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Could not find rewardItem in Setup named nope"));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "extraLives"));
  ASSERT_NE(popup->currentReward(), nullptr);
  EXPECT_EQ(popup->currentReward()->rewardID(), "bank_gold");
  // The children are counted after a frame, so that cards rejected during Setup have had time to
  // leave the container.
  h.Step();
  // Only the one card that could be set up is left.
  EXPECT_EQ(popup->m_SingleContainer->childCount(), 1u);
  AcceptCard();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(closes, 1);
  h.Step();
  EXPECT_FALSE(CardsOnScreen());
}

TEST_F(RewardPopupTest, AListOfOnlyBadRewardsClosesAtOnce) {
  // Neither entry yields a card, so the result has to match that of an empty list: one action and
  // one close, both inside Setup.
  Open({{"nope", 1}, {"gasha_standard", 1}});
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(closes, 1);
  h.Step();
  EXPECT_FALSE(CardsOnScreen());
}

// ---------------------------------------------------------------------------------------------
// The upgrade popup

class UpgradePopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // Records only these three events, which show whether a request began, ended, or was replaced
    // by the call for the shop.
    bus = std::make_unique<Pelleron::testing::BusRecorder>(AppEvent::LoadingAnimationStart,
                                                           AppEvent::LoadingAnimationFinish, AppEvent::NotEnoughIAP);
  }
  // Accept and decline have separate counters, and closes counts both, so a test can tell which
  // way a popup ended.
  UpgradePopup* Open(const std::string& kind, const UpgradeCostData& cost) {
    UpgradePopup* popup = Popup<UpgradePopup>(Content::kUpgradePopupTemplate);
    popup->Setup(kind, "angel", cost, [this] { ++accepted; }, [this] { ++declined; });
    return popup;
  }
  // Builds a cost by hand, without asking the game data. Level 3 gives UpgradeLevel 4; a maxed
  // level 5 keeps UpgradeLevel 5 and cannot be upgraded.
  static UpgradeCostData Cost(const std::string& id, int level, int amount, bool maxed = false) {
    UpgradeCostData cost;
    cost.ID = id;
    cost.Level = level;
    cost.UpgradeLevel = maxed ? level : level + 1;
    cost.Amount = amount;
    cost.IsMaxed = maxed;
    cost.CanUpgrade = !maxed;
    return cost;
  }

  std::unique_ptr<Pelleron::testing::BusRecorder> bus;
  int accepted = 0;
  int declined = 0;
};

TEST_F(UpgradePopupTest, TheWeaponFormShowsItsBulletByLevelAndThePrice) {
  struct Case {
    int level;
    int price;
    const char* sprite;
    const char* priceText;
  };
  // The sprite follows the level being bought, not the current one: level 3 buys 4 and shows "02",
  // level 4 buys 5 and shows "03". A price of 0 reads "Free", and thousands are grouped with
  // commas.
  const Case cases[] = {
      {0, 100, "01", "100"}, {3, 0, "02", "Free"}, {4, 1100, "03", "1,100"}, {11, 25000, "06", "25,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    UpgradePopup* popup = Open(UpgradePopup::kWeaponKind, Cost("weapon_angel", c.level, c.price));
    EXPECT_EQ(SpriteOf(popup->m_ImageCenter), std::string(c.sprite) + "(Clone)");
    EXPECT_TRUE(popup->m_ImageCenter->gameObject()->activeSelf());
    EXPECT_FALSE(popup->m_ImageLeft->gameObject()->activeSelf());
    EXPECT_FALSE(popup->m_Title->gameObject()->activeSelf());
    EXPECT_FALSE(popup->m_Desc->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(popup->m_FromLevel), "Lv " + std::to_string(c.level));
    EXPECT_EQ(TextOf(popup->m_ToLevel), "Lv " + std::to_string(c.level + 1));
    EXPECT_EQ(TextOf(popup->m_Price), c.priceText);
  }
  // The same boundary asked of the naming function directly: it takes the target level, so 4 and 5
  // fall on different sprites.
  EXPECT_EQ(UpgradePopup::WeaponSpriteName(4), "02");
  EXPECT_EQ(UpgradePopup::WeaponSpriteName(5), "03");
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 0u);
}

TEST_F(UpgradePopupTest, TheSkillFormShowsItsValueEffectAndGroupsByMaximum) {
  struct Case {
    const char* skill;
    bool maxed;
    const char* colour;
    size_t effect;
  };
  // The colour depends on whether the skill is maxed, while the effect is a child index under
  // "VFX" that depends on the skill: doubleUp has index 2 in both states.
  const Case cases[] = {
      {"doubleUp", false, "AFFF9E", 2}, {"doubleUp", true, "FFE800", 2}, {"hyper", false, "AFFF9E", 0},
      {"magnetUp", true, "FFE800", 5},
  };
  const auto& skills = App::Instance()->GameDB->skillUpgradeData->skillUpgradeData;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skill) + (c.maxed ? " maxed" : ""));
    const int level = c.maxed ? 5 : 1;
    UpgradePopup* popup = Open(UpgradePopup::kSkillKind, Cost(c.skill, level, c.maxed ? 0 : 300, c.maxed));
    const auto& skill = *skills.at(c.skill);
    // An open upgrade previews the next level's stat, so level 1 reads entry 2. A maxed skill has
    // no next level and reads entry 5, its own.
    const float value = (*skill.stats)[c.maxed ? level : level + 1];
    EXPECT_EQ(popup->m_Desc->key(), skill.locValue);
    EXPECT_EQ(popup->m_Desc->args(), (std::vector<Core::FormatArg>{std::string(c.colour), value}));
    EXPECT_NE(TextOf(popup->m_Desc).find(std::string("<color=#") + c.colour + ">"), std::string::npos);
    EXPECT_EQ(popup->m_Title->key(), skill.locDesc);
    // The two button groups exclude each other: accept and decline while an upgrade can be bought,
    // a plain confirm once it is maxed.
    EXPECT_EQ(popup->m_OptionsGroup->activeSelf(), !c.maxed);
    EXPECT_EQ(popup->m_ConfirmGroup->activeSelf(), c.maxed);
    EXPECT_EQ(SpriteOf(popup->m_ImageLeft), std::string("skill_icon_") + c.skill + "(Clone)");
    EXPECT_FALSE(popup->m_ImageCenter->gameObject()->activeSelf());
    engine::SceneObject* effects = popup->m_ImageLeft->gameObject()->Find("VFX");
    // Checks each child, so an effect left on from another skill fails as well as a missing one.
    for (size_t i = 0; i < effects->childCount(); ++i) EXPECT_EQ(effects->GetChild(i)->activeSelf(), i == c.effect) << i;
  }
}

TEST_F(UpgradePopupTest, ShortOfGoldTheShopIsAskedForAndNothingIsSent) {
  UpgradePopup* popup = Open(UpgradePopup::kWeaponKind, App::Instance()->GetWeaponUpgradeCost("angel", "weapon_angel"));
  // One short of the 100 that the first weapon upgrade costs.
  GiveGold(99);
  popup->OnAccept();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(bus->Count(AppEvent::LoadingAnimationStart), 0u);
  ASSERT_EQ(bus->Count(AppEvent::NotEnoughIAP), 1u);
  const auto& args = bus->entries().back().args;
  ASSERT_EQ(args.size(), 2u);
  EXPECT_FALSE(std::any_cast<bool>(args[0]));
  EXPECT_FALSE(std::any_cast<bool>(args[1]));
  // Long enough for an answer to arrive, had a request been sent after all.
  h.RunFor(1.5f);
  EXPECT_EQ(Gold(), 99);
  EXPECT_EQ(accepted, 0);
}

TEST_F(UpgradePopupTest, TwoAcceptsSendOneRequestAndTheGoldTakenIsThePriceShown) {
  GiveGold(1000);
  const UpgradeCostData cost = App::Instance()->GetWeaponUpgradeCost("angel", "weapon_angel");
  UpgradePopup* popup = Open(UpgradePopup::kWeaponKind, cost);
  engine::Ref<UpgradePopup> alive(popup);
  // Copied now because the popup is gone by the time the gold is compared. The string comparison
  // works because a price of 100 has no thousands comma.
  const std::string shownPrice = TextOf(popup->m_Price);
  popup->OnAccept();
  // Sent before any frame runs, so the popup must remember by itself that a request is already
  // under way.
  popup->OnAccept();
  EXPECT_EQ(bus->Count(AppEvent::LoadingAnimationStart), 1u);
  // The back key does not take the popup away from its answer.
  PressBack();
  EXPECT_EQ(closes, 0);
  // Lets the answer arrive. Only then do the gold, the skill level, the sound and the close change
  // together.
  h.RunFor(1.5f);
  EXPECT_EQ(bus->Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_EQ(std::to_string(1000 - Gold()), shownPrice);
  EXPECT_EQ(App::Instance()->UserData->characters.at("angel").skills.at("weapon_angel"), 1);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"special_skill_popup_1"}));
  EXPECT_FALSE(alive);
}

TEST_F(UpgradePopupTest, EachSkillPlaysItsSoundOnSuccessAndNoneOnRefusal) {
  GiveGold(10000);
  struct Case {
    const char* skill;
    const char* sound;  // "" for a refused request
  };
  // The last row names an unknown skill at price 0, so the gold check lets it through and the
  // request itself is refused. The accept callback and the close still happen then; only the sound
  // tells success from refusal.
  const Case cases[] = {
      {"doubleUp", "special_skill_popup_1"}, {"dualShot", "special_skill_popup_2"},
      {"hyper", "special_skill_popup_3"},    {"magnetUp", "special_skill_popup_4"},
      {"noSuchSkill", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    sounds.clear();
    // The counters start afresh for each row, but the gold carries over, so spending is measured
    // as a difference from the balance before the popup opened.
    accepted = closes = 0;
    const bool known = std::string(c.sound).size() > 0;
    const UpgradeCostData cost =
        known ? App::Instance()->GetNormalUpgradeCost("angel", c.skill) : Cost(c.skill, 0, 0);
    const int gold = Gold();
    UpgradePopup* popup = Open(UpgradePopup::kSkillKind, cost);
    popup->OnAccept();
    h.RunFor(1.5f);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(gold - Gold(), cost.Amount);
    EXPECT_EQ(sounds, known ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
  }
}

TEST_F(UpgradePopupTest, TheTemplatesButtonsAcceptAndDeclineAfterTheirPress) {
  GiveGold(1000);
  UpgradePopup* popup = Open(UpgradePopup::kWeaponKind, App::Instance()->GetWeaponUpgradeCost("angel", "weapon_angel"));
  h.Step();
  // The path is taken once, since both taps must hit the same button. The second lands while the
  // first press is still playing and must not lead to another request.
  const std::string accept = PathOf(popup->m_OptionsGroup->Find("Accept"));
  ASSERT_TRUE(UiDriver::Tap(accept)) << UiDriver::Dump();
  ASSERT_TRUE(UiDriver::Tap(accept));
  EXPECT_EQ(bus->Count(AppEvent::LoadingAnimationStart), 0u);  // not before the press has played
  h.RunFor(0.5f);
  EXPECT_EQ(bus->Count(AppEvent::LoadingAnimationStart), 1u);
  h.RunFor(1.5f);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(Gold(), 900);

  // A fresh popup for the next level. closes is not reset, so the 2 expected below is one accept
  // plus one decline.
  popup = Open(UpgradePopup::kWeaponKind, App::Instance()->GetWeaponUpgradeCost("angel", "weapon_angel"));
  h.Step();
  ASSERT_TRUE(UiDriver::Tap(PathOf(popup->m_OptionsGroup->Find("Decline"))));
  h.RunFor(0.5f);
  EXPECT_EQ(declined, 1);
  EXPECT_EQ(closes, 2);
}

TEST_F(UpgradePopupTest, DeclineRunsItsActionOnceAndCloses) {
  UpgradePopup* popup = Open(UpgradePopup::kWeaponKind, Cost("weapon_angel", 0, 100));
  popup->OnDecline();
  // Called again with no frame in between, so the popup itself must ignore the repeat.
  popup->OnDecline();
  EXPECT_EQ(declined, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(UpgradePopupTest, AnAnswerAfterThePopupIsGoneDoesNothing) {
  GiveGold(1000);
  UpgradePopup* popup = Open(UpgradePopup::kWeaponKind, App::Instance()->GetWeaponUpgradeCost("angel", "weapon_angel"));
  popup->OnAccept();
  // Destroys the popup without its close path while the request is still open. The late answer
  // must then find nothing to act on: no callback and no sound.
  engine::Engine::Destroy(popup->gameObject());
  h.RunFor(1.5f);
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(sounds.empty());
}

// ---------------------------------------------------------------------------------------------
// The loading, exit and back-key rules

TEST_F(PopupTest, TheLoadingPopupIgnoresTheBackKeyBlocksTapsAndClosesAfterItsExit) {
  // An ordinary button that serves as a probe: whether it can be tapped shows if the popup blocks
  // what lies beneath.
  engine::Button* below = ui_fixture::MakeButton("Below", canvas, {100, 100, 200, 80});
  auto* loading = Popup<LoadingPopup>(Content::kLoadingPopupTemplate);
  engine::Ref<LoadingPopup> alive(loading);
  h.Step();
  EXPECT_TRUE(loading->m_Animator->GetBool(LoadingPopup::kLoadingFlag));
  EXPECT_FALSE(UiDriver::CanTap(PathOf(below->gameObject())));
  PressBack();
  // Two seconds of frames show that neither the back key nor the passing of time ends the loading
  // popup; only Stop does.
  h.RunFor(2);
  EXPECT_TRUE(alive);
  EXPECT_EQ(closes, 0);
  loading->Stop();
  // The exit animation has to play before the close, after which the button below can be tapped
  // again.
  h.RunFor(0.5f);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(UiDriver::CanTap(PathOf(below->gameObject())));
}

TEST_F(PopupTest, ALoadingPopupStoppedBeforeItsFirstFrameStillCloses) {
  auto* loading = Popup<LoadingPopup>(Content::kLoadingPopupTemplate);
  // No frame has run since the popup was made, so Stop must not depend on the loading animation
  // having started.
  loading->Stop();
  h.RunFor(0.5f);
  EXPECT_EQ(closes, 1);
}

TEST_F(PopupTest, OneBackPressClosesEveryPopupThatAllowsIt) {
  Popup<ExitAppPopup>(Content::kExitAppPopupTemplate);
  Popup<ExitAppPopup>(Content::kExitAppPopupTemplate);
  // The three popups share one close counter. The first press must close both exit popups
  // together, and the loading popup must survive this press and the next, so the count stays at 2.
  Popup<LoadingPopup>(Content::kLoadingPopupTemplate);
  h.Step();
  PressBack();
  EXPECT_EQ(closes, 2);
  PressBack();
  EXPECT_EQ(closes, 2);
}

TEST_F(PopupTest, TheExitPopupQuitsFromItsConfirmButton) {
  auto* exit = Popup<ExitAppPopup>(Content::kExitAppPopupTemplate);
  h.Step();
  ASSERT_TRUE(UiDriver::Tap(PathOf(exit->gameObject()->Find("Yes")))) << UiDriver::Dump();
  h.RunFor(0.5f);
  EXPECT_TRUE(engine::Application::quitRequested());
  // Confirming asks the application to quit and leaves the popup open, so the close callback must
  // not run.
  EXPECT_EQ(closes, 0);
}

}  // namespace
}  // namespace frontend_test
