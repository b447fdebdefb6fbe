// The real start-up into the front end with a new record: the loot hint, the first chest collected
// on the first-time path, the equip hint, and a second start without the loot hint.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/settings_keys.h"
#include "content/content.h"
#include "framework/game_storage.h"
#include "frontend/frontend_controller.h"
#include "frontend/loot_popup.h"
#include "frontend/onboarding.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/testing/harness.h"
#include "platform/testing/ui_driver.h"
#include "support/bus_recorder.h"
#include "utility/member_table.h"
#include "utility/project_utility.h"

namespace Pelleron {
namespace {

using engine::testing::UiDriver;

// Boots the whole app on one harness. The static helpers go through the front end's and the app's
// singletons, so they may be called only after WaitForFrontEnd has succeeded.
class FirstHints : public ::testing::Test {
 protected:
  void SetUp() override { Content::RegisterAll(); }

  void BootIntoFrontEnd() {
    // Stored before the boot so that the start-up already finds the flag.
    Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
    ASSERT_TRUE(h.Boot("bootloader"));
    WaitForFrontEnd();
  }
  void WaitForFrontEnd() {
    // The controller does not exist during the early boot, so the null check comes first. The wait
    // gives up after 60 seconds.
    ASSERT_TRUE(h.RunUntil([] {
      FrontendController* c = FrontendController::Instance();
      return c && c->HasStartFinished() && c->canRaid();
    }, 60));
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "frontend_scene");
  }
  // Looks through the objects that the hint groups enable and returns the first with this name, or
  // null. Hidden hints are found as well, since the lists hold them whether active or not.
  static engine::SceneObject* HintObject(const std::string& name) {
    FE_Onboarding* hints = FrontendController::Instance()->m_Onboarding.get();
    for (auto& [key, group] : hints->m_Onboarding)
      for (auto& object : group->m_Enable)
        if (object && object->name() == name) return object.get();
    return nullptr;
  }
  // Also false for a name that no group holds.
  static bool Shown(const std::string& name) {
    engine::SceneObject* object = HintObject(name);
    return object && object->activeInHierarchy();
  }
  // Compares the record on disk with the one in memory as JSON text, so a difference in any
  // written field shows up in the failure message.
  static void ExpectSavedEqualsApp(const char* when) {
    SCOPED_TRACE(when);
    auto saved = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(WriteJson(*App::Instance()->UserData, false), WriteJson(*saved, false));
  }

  engine::testing::Harness h;
};

TEST_F(FirstHints, TheStarterChestOnTheFirstTimePathThenTheEquipHintAndNoLootHintAgain) {
  BootIntoFrontEnd();
  ASSERT_TRUE(App::Instance()->UserData->loot.ContainsKey("starter_loot")) << "a new record";
  EXPECT_TRUE(Shown("LootHint"));
  EXPECT_FALSE(Shown("EquipHint"));

  const auto tap = UiDriver::Tap(HintObject("LootHint")->path());
  ASSERT_TRUE(tap.ok) << tap.reason;
  LootPopup* popup = nullptr;
  ASSERT_TRUE(h.RunUntil([&] { return (popup = engine::Engine::FindObjectOfType<LootPopup>()) != nullptr; }, 2));
  ASSERT_EQ(popup->rewards().size(), 1u);
  EXPECT_TRUE(popup->rewards()[0]->collected()) << "the first chest opens by itself";
  // The popup is destroyed when it closes. The handle then turns empty, which the raw pointer
  // could not show.
  engine::Ref<LootPopup> alive(popup);

  // The loot leaves the record before the popup has finished collecting, so both are awaited
  // before the save is compared.
  ASSERT_TRUE(h.RunUntil([] { return App::Instance()->UserData->loot.empty(); }, 5));
  ASSERT_TRUE(h.RunUntil([&] { return alive && !alive->lootCollectionInProgress(); }, 5));
  ExpectSavedEqualsApp("after the collect");
  EXPECT_TRUE(App::Instance()->UserData->HasItem("lucky_coin"));

  // The reward popup closes first, then the loot popup; closing it completes the loot hint.
  ASSERT_TRUE(h.RunUntil([&] {
    // Pressed again on every poll, because more than one popup has to close before the handle
    // empties.
    h.KeyDown(engine::KeyCode::Escape);
    return !alive;
  }, 5));
  h.Step(2);
  EXPECT_TRUE(h.RunUntil([] { return FrontendController::Instance()->popupCount() == 0; }, 3))
      << "the loading popup plays out";
  EXPECT_TRUE(Core::GameStorage::GetBool(OnboardingKey::FirstTimeLoot, false));
  EXPECT_FALSE(Shown("LootHint"));
  EXPECT_TRUE(Shown("EquipHint"));
  ExpectSavedEqualsApp("after closing");

  // The second start sets no flags itself. It relies on what the first run stored, so the loot
  // hint stays away only if its completion was saved.
  h.Restart();
  ASSERT_TRUE(h.Boot("bootloader"));
  WaitForFrontEnd();
  EXPECT_FALSE(Shown("LootHint"));
  EXPECT_TRUE(Shown("EquipHint")) << "not equipped yet";
}

}  // namespace
}  // namespace Pelleron
