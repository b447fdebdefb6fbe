/*
 * Checks the order, storage and on-screen state of the menu's onboarding hints, and the timing of
 * the store review prompt. The fixture installs its own clock and review outcome before the menu
 * boots; the tests then move that clock, write completion flags or call the onboarding object
 * directly. UpdateOnboarding picks what is due, OnComplete stores a key and picks again, and a due
 * review only becomes pending until OnSceneLoaded launches it. Results are read from scene
 * objects, GameStorage and the ReviewManager report.
 */
#include <string>
#include <vector>

#include "frontend/onboarding.h"
#include "menu_fixture.h"
#include "platform/store_review.h"
#include "utility/epoch.h"

namespace frontend_test {
namespace {

// Stays below 2,147,483,647 so that the launch time still fits the int that AppLaunched is read
// as.
constexpr int64_t kOnboardingNow = 1'900'000'000;

class OnboardingTest : public MenuTest {
 protected:
  // Clock and review outcome go in before the boot ends, because AppLaunched is expected to hold
  // the fixture's time. The lambda reads the member on each call, so a test moves time by
  // assigning now.
  void BeforeBoot() override {
    MenuTest::BeforeBoot();
    Epoch::SetClock([this] { return now; });
    engine::ReviewManager::SetRequestOutcome(reviewOffered);
  }
  // The installed clock captures this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { Epoch::SetClock(nullptr); }

  FE_Onboarding& Hints() { return *controller->m_Onboarding; }
  // A hint object of the scene's groups, by name.
  engine::SceneObject* Hint(const std::string& name) {
    // Null entries in a group are skipped, and the first object with the name wins.
    for (auto& [key, group] : Hints().m_Onboarding)
      for (auto& object : group->m_Enable)
        if (object && object->name() == name) return object.get();
    ADD_FAILURE() << "no hint object " << name;
    return nullptr;
  }
  // A misspelled name reads as not shown, but Hint has already recorded a failure, so an
  // EXPECT_FALSE cannot pass by accident.
  bool Shown(const std::string& name) {
    engine::SceneObject* object = Hint(name);
    return object && object->activeSelf();
  }
  static bool Done(OnboardingKey key) { return Core::GameStorage::GetBool(key, false); }
  static void GiveItem() { App::Instance()->UserData->items.Set("lucky_coin", ItemInfo()); }
  // Writes only the stored flag. No object is switched and no next hint is picked, unlike
  // OnComplete.
  static void SetDone(OnboardingKey key) { Core::GameStorage::PutBool(key, true); }
  static size_t Launches() { return engine::ReviewManager::report().records("review.launch").size(); }

  int64_t now = kOnboardingNow;
  // Read once in BeforeBoot, so a derived fixture has to change it before calling the base
  // version.
  bool reviewOffered = true;
};

TEST_F(OnboardingTest, TheLootHintComesFirstAndItsCompletionShowsTheEquipHintAtOnce) {
  EXPECT_EQ(Hints().m_Onboarding.size(), 3u);
  EXPECT_EQ(Hints().m_Onboarding[0].first, OnboardingKey::FirstTimeLoot);
  EXPECT_EQ(Hints().m_Onboarding[1].first, OnboardingKey::FirstEquip);
  EXPECT_EQ(Hints().m_Onboarding[2].first, OnboardingKey::StoreReview);
  EXPECT_TRUE(Shown("LootHint")) << "a new record holds the starter chest";
  EXPECT_FALSE(Shown("EquipHint"));

  // Owning an item is what makes the equip hint due, yet the unfinished loot hint still holds it
  // back.
  GiveItem();
  Hints().UpdateOnboarding();
  EXPECT_FALSE(Shown("EquipHint")) << "one hint per update: the loot hint is still due";

  // No UpdateOnboarding follows: OnComplete itself has to bring up the next due hint.
  Hints().OnComplete(OnboardingKey::FirstTimeLoot);
  EXPECT_TRUE(Done(OnboardingKey::FirstTimeLoot));
  EXPECT_FALSE(Shown("LootHint"));
  EXPECT_TRUE(Shown("EquipHint"));

  // Opening the panel on the items page completes the equip hint.
  OpenPanel(FrontendController::kItemsPage);
  EXPECT_TRUE(Done(OnboardingKey::FirstEquip));
  EXPECT_FALSE(Shown("EquipHint"));
}

TEST_F(OnboardingTest, CompletingTwiceOrAKeyWithoutGroupChangesNothing) {
  Hints().OnComplete(OnboardingKey::FirstTimeLoot);
  ASSERT_FALSE(Shown("LootHint"));
  // Switched back on by hand, so a second completion that hid the objects again would be noticed.
  Hint("LootHint")->SetActive(true);
  Hints().OnComplete(OnboardingKey::FirstTimeLoot);
  EXPECT_TRUE(Shown("LootHint")) << "a completed hint's objects stay as they are";

  // FirstAttack is a real key but none of the three groups carries it, so not even its flag may be
  // stored.
  Hints().OnComplete(OnboardingKey::FirstAttack);
  Hints().OnComplete(OnboardingKey::None);
  EXPECT_FALSE(Done(OnboardingKey::FirstAttack));
  EXPECT_EQ(Hints().pending(), OnboardingKey::None);
}

TEST_F(OnboardingTest, NothingDueLeavesEverythingAsItIs) {
  Hints().OnComplete(OnboardingKey::FirstTimeLoot);  // hides the loot hint; equip is not due
  EXPECT_FALSE(Shown("EquipHint"));
  Hints().UpdateOnboarding();
  EXPECT_EQ(Hints().pending(), OnboardingKey::None);
  EXPECT_FALSE(Shown("LootHint"));
  EXPECT_FALSE(Shown("EquipHint"));
  EXPECT_FALSE(Shown("ReviewHint"));
}

TEST_F(OnboardingTest, TheReviewWaitsMoreThanHalfAnHourAfterTheFirstLaunchThenAsksOnce) {
  // With both earlier hints stored as done, only the review is left to become due.
  SetDone(OnboardingKey::FirstTimeLoot);
  SetDone(OnboardingKey::FirstEquip);
  ASSERT_TRUE(App::Instance()->CanReview());
  const int launched = Core::GameStorage::GetInt(std::string("AppLaunched"), 0);
  ASSERT_EQ(launched, static_cast<int>(kOnboardingNow));

  // The limit is strict: at exactly 1800 seconds nothing is pending, and 1801 is the first value
  // that counts.
  for (int elapsed : {0, 1799, 1800}) {
    SCOPED_TRACE(elapsed);
    now = kOnboardingNow + elapsed;
    Hints().UpdateOnboarding();
    EXPECT_EQ(Hints().pending(), OnboardingKey::None);
  }
  now = kOnboardingNow + 1801;
  Hints().UpdateOnboarding();
  EXPECT_EQ(Hints().pending(), OnboardingKey::StoreReview) << "shown only once the scene has loaded";
  EXPECT_FALSE(Done(OnboardingKey::StoreReview));
  EXPECT_EQ(Launches(), 0u);

  controller->m_Onboarding->OnSceneLoaded();
  EXPECT_EQ(Hints().pending(), OnboardingKey::None);
  EXPECT_TRUE(Done(OnboardingKey::StoreReview));
  EXPECT_FALSE(Shown("ReviewHint")) << "its objects go off at once";
  // Gives the review flow time to answer, so both the launch and its answer are in the report.
  h.RunFor(1.0f);
  EXPECT_EQ(Launches(), 1u);
  ASSERT_EQ(engine::ReviewManager::report().records("review.launch_answer").size(), 1u);
  EXPECT_TRUE(engine::ReviewManager::report().records("review.launch_answer")[0]["success"].get<bool>());

  // The time condition still holds here, so only the stored completion keeps a second launch away.
  Hints().UpdateOnboarding();
  Hints().OnSceneLoaded();
  h.RunFor(1.0f);
  EXPECT_EQ(Hints().pending(), OnboardingKey::None);
  EXPECT_EQ(Launches(), 1u) << "once per installation";
}

TEST_F(OnboardingTest, CompletingThePendingReviewDropsIt) {
  SetDone(OnboardingKey::FirstTimeLoot);
  SetDone(OnboardingKey::FirstEquip);
  // 4000 seconds is well past the 1800 second wait, so the review becomes pending without a scene
  // load.
  now = kOnboardingNow + 4000;
  Hints().UpdateOnboarding();
  ASSERT_EQ(Hints().pending(), OnboardingKey::StoreReview);
  // Completion must clear the pending key as well as store the flag, or the scene load below would
  // still launch the review.
  Hints().OnComplete(OnboardingKey::StoreReview);
  EXPECT_EQ(Hints().pending(), OnboardingKey::None);
  Hints().OnSceneLoaded();
  h.RunFor(1.0f);
  EXPECT_EQ(Launches(), 0u);
}

class NoReviewFlowTest : public OnboardingTest {
 protected:
  // The outcome is changed first because the base BeforeBoot hands it to the ReviewManager.
  void BeforeBoot() override {
    reviewOffered = false;
    OnboardingTest::BeforeBoot();
  }
};

TEST_F(NoReviewFlowTest, WithoutAReviewFlowThePromptNeverComes) {
  SetDone(OnboardingKey::FirstTimeLoot);
  SetDone(OnboardingKey::FirstEquip);
  ASSERT_FALSE(App::Instance()->CanReview());
  // Far beyond the half hour, so elapsed time cannot be the reason that nothing becomes pending.
  now = kOnboardingNow + 100000;
  Hints().UpdateOnboarding();
  EXPECT_EQ(Hints().pending(), OnboardingKey::None);
  EXPECT_FALSE(Done(OnboardingKey::StoreReview));
}

}  // namespace
}  // namespace frontend_test
