// The front end booted from "bootloader" with the tutorial done: the real scene, its controller,
// the requests it sends and the run it starts (the stand-in run until the run is built).
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_load_manager.h"
#include "app/settings_keys.h"
#include "app/sfx_manager.h"
#include "content/content.h"
#include "content/frontend_scene.h"
#include "content/popup_templates.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "framework/bundle_manager.h"
#include "framework/bundle_manifest.h"
#include "frontend/frontend_controller.h"
#include "frontend/popups.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/in_game_controller.h"
#include "platform/analytics_sdk.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/testing/harness.h"
#include "platform/testing/ui_driver.h"
#include "platform/time.h"
#include "platform/ui_scroll.h"
#include "server/server_base.h"
#include "support/bus_recorder.h"
#include "utility/project_utility.h"

namespace Pelleron {
namespace {

using Core::GameStorage;
using engine::testing::UiDriver;

constexpr const char* kMenu = "FrontendController/Canvas/UIFrontEndMain";
constexpr const char* kPopups = "FrontendController/PopupCanvas/Popups";

// Reads in binary so that two contents can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lists the names in child order. A missing parent gives an empty list, and children already
// marked for destruction are left out, because they stay in the tree until the destruction is
// carried out.
std::vector<std::string> ChildNames(engine::SceneObject* parent) {
  std::vector<std::string> names;
  if (parent)
    for (engine::SceneObject* child : parent->children())
      if (!child->IsDestroyPending()) names.push_back(child->name());
  return names;
}

// The analytics events reported so far, by name.
std::vector<nlohmann::ordered_json> Events(const std::string& name) {
  // Returns copies of the whole records, in the order they were reported, so a test can also look
  // at their parameters.
  std::vector<nlohmann::ordered_json> out;
  for (const auto& record : engine::AnalyticsSdk::report().records("analytics.event"))
    if (record["name"] == name) out.push_back(record);
  return out;
}

// Every test begins at a ready main menu in a fully booted game. A restart keeps the stored files,
// so a test can change the saved state and boot again to see what the game makes of it.
class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    Launch();
  }

  // Boots with the tutorial done and plays until the switch into the front end has completed.
  void Launch() {
    // Has to be stored before the boot, which then leads to the front end instead of the tutorial.
    GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
    ASSERT_TRUE(h.Boot("bootloader"));
    // Both conditions are needed: the controller finishes its start before the scene switch is
    // complete, and until canRaid() is true a press on start is ignored.
    ASSERT_TRUE(h.RunUntil([] {
      const FrontendController* c = FrontendController::Instance();
      return c && c->HasStartFinished() && c->canRaid();
    }, 60)) << UiDriver::Dump();
    // Installed only now, so sounds from the boot itself are not recorded, and installed again on
    // each launch.
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(Core::EnumName(file)); });
  }
  void Relaunch() {
    sounds.clear();
    h.Restart();
    Launch();
  }
  // Changes the saved record and relaunches, so the game starts from it.
  void RelaunchWith(const std::function<void(UserDataModel&)>& change) {
    // Works on the file and not on the live record, because the relaunch loads its record from the
    // file.
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    change(*record);
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    Relaunch();
  }
  // The front end back after a run: the stand-in run saved and went home.
  static InGameController* Run() {
    // Polled from the moment the front end is gone, when the run may not be up yet, so the result
    // has to be tested before use.
    return SceneLoadManager::FindComponentInRoot<InGameController>(engine::SceneManager::GetSceneByName("mode_original"));
  }
  // The run plays until the character's fatal hit with kRunGold collected; home is pressed as soon
  // as the results are asked for, so the leave waits for the save.
  static constexpr int kRunGold = 150;
  // Plays one whole run and returns false as soon as one of its waits times out. The start must
  // already have been requested by the caller.
  bool RunUntilHomeAgain() {
    // Listens from the beginning, so the request for the results cannot slip by between two waits.
    testing::BusRecorder popups(AppEvent::Popup);
    // The old controller must be gone first; otherwise the last wait would be met at once by the
    // front end being left.
    if (!h.RunUntil([] { return FrontendController::Instance() == nullptr; }, 20)) return false;
    if (!h.RunUntil([] { return Run() && Run()->Module() && Run()->Module()->IsReady; }, 20)) return false;
    // Set before the fatal hit, so the gold is part of the session when the run ends.
    Run()->Module()->Session().gold = kRunGold;
    GameDirector::GameFatalAttack.Raise(DeathReason::Punch);
    if (!h.RunUntil([&] { return popups.Count(AppEvent::Popup) > 0; }, 20)) return false;
    App::Instance()->DispatchEvent(AppEvent::RequestHome);
    return h.RunUntil([] {
             const FrontendController* c = FrontendController::Instance();
             return c && c->HasStartFinished() && c->canRaid();
           }, 60);
  }
  // Dereferences without a check, so it may be used only while the front end is up; during a run
  // the instance is null.
  static FrontendController& Frontend() { return *FrontendController::Instance(); }
  static std::string Counter(const std::string& currency) {
    return UiDriver::PlainText(std::string(kMenu) + "/Counters/" + currency);
  }
  static int Bank(const std::string& currency) { return App::Instance()->UserData->bank.at(currency); }
  // Counts matching messages, not matches: a message that holds the text twice adds 1.
  size_t Lines(engine::LogLevel level, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : h.log().Messages(level)) n += line.find(text) != std::string::npos;
    return n;
  }
  engine::SceneObject* Popups() const { return h.Find(kPopups); }
  void PressBack() {
    // Escape is the key the game reads as back. The frame that follows lets the controller see it.
    h.KeyDown(engine::KeyCode::Escape);
    h.Step();
  }

  engine::testing::Harness h;
  std::vector<std::string> sounds;
};

TEST_F(FrontEnd, TheMenuShowsTheRecordsCountersAndFollowsItsChanges) {
  // The amounts cover both forms of the counter: 12345 and 1500 get a thousands separator, 2 does
  // not.
  RelaunchWith([](UserDataModel& record) {
    record.bank.Set("gold", 12345);
    record.bank.Set("pearls", 1500);
    record.bank.Set("extraLives", 2);
  });
  EXPECT_EQ(Counter("gold"), "12,345");
  EXPECT_EQ(Counter("pearls"), "1,500");
  EXPECT_EQ(Counter("extraLives"), "2");
  EXPECT_EQ(UiDriver::PlainText(std::string(kMenu) + "/PremiumGasha/Cost"), "150");

  // Only gold is named in the update, so pearls must keep their 1500. The counters are read
  // without a frame in between, as they follow the change at once.
  RequestServer::UpdateUserData({{"bank", {{"gold", 1000000}}}});
  EXPECT_EQ(Counter("gold"), "1,000,000");
  EXPECT_EQ(Counter("pearls"), "1,500");
  // The message after << is built only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << h.log().Messages(engine::LogLevel::Error).front();
}

TEST_F(FrontEnd, AFirstLaunchStoresCharacterZeroAndShowsItsDefaultBody) {
  // The fallbacks -1 and "unset" differ from the stored values 0 and "", so a key that was never
  // written cannot pass for a stored default.
  EXPECT_EQ(GameStorage::GetInt("character.first", -1), 0);
  EXPECT_TRUE(GameStorage::HasKey("character.second"));
  EXPECT_EQ(GameStorage::GetString("character.second", "unset"), "");
  EXPECT_EQ(Frontend().CurrentCharacterKey(), "angel");
  ASSERT_NE(Frontend().CurrentCharacter, nullptr);
  EXPECT_EQ(Frontend().CurrentCharacter->ID, "angel");
  // One body and one preview per enabled character; only character 0's body shows, in "body".
  for (int id = 0; id < 8; ++id) {
    SCOPED_TRACE(id);
    ASSERT_NE(Frontend().Body(id), nullptr);
    ASSERT_NE(Frontend().Flyer(id), nullptr);
    EXPECT_EQ(Frontend().Body(id)->gameObject()->activeSelf(), id == 0);
    EXPECT_FALSE(Frontend().Flyer(id)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Frontend().Body(id)->transform().localScale().x, 0.7f);
  }
  EXPECT_EQ(Frontend().Body(8), nullptr);  // pigeon is switched off
  // Exactly the skin object named "body" is on; all others of this character are off.
  for (const auto& skin : Frontend().Body(0)->m_skins)
    EXPECT_EQ(skin->gameObject()->activeSelf(), skin->gameObject()->name() == "body");
  // The "new characters" badge shows once, on the first launch.
  EXPECT_TRUE(h.Find(std::string(kMenu) + "/Characters/NewCharacters")->activeSelf());
  // The stored state survives the relaunch, so this is the second launch for the same player.
  Relaunch();
  EXPECT_FALSE(h.Find(std::string(kMenu) + "/Characters/NewCharacters")->activeSelf());
}

// Each of the menu's buttons, tapped through the raycaster, reaches its own operation.
TEST_F(FrontEnd, TheMenusButtonsOpenThePanelOnTheirPagesAndAskForTheLoot) {
  struct Case {
    const char* button;
    int page;  // -1: the panel stays closed
  };
  // The numbers are pager pages. Page 2 has no row because none of the buttons tapped here leads
  // to it.
  const Case cases[] = {{"Characters", 0}, {"Items", 1}, {"Shop", 3}, {"Loot", -1}};
  auto* pager = h.Find("FrontendController/Canvas/UIFrontendPrimaryPanel/Pager")->GetComponent<engine::SwipePager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new recorder for each button, so the counts start from zero every time.
    testing::BusRecorder bus(AppEvent::Popup);
    ASSERT_TRUE(UiDriver::Tap(std::string(kMenu) + "/" + c.button));
    h.RunFor(1);
    // The loot button opens no panel: it raises a popup request whose first value names the popup,
    // and the stack keeps just the menu.
    if (c.page < 0) {
      EXPECT_EQ(Frontend().StackSize(), 1u);
      ASSERT_EQ(bus.Count(AppEvent::Popup), 1u);
      EXPECT_EQ(std::any_cast<std::string>(bus.entries()[0].args.at(0)), "loot");
      continue;
    }
    EXPECT_EQ(bus.Count(AppEvent::Popup), 0u);
    EXPECT_EQ(Frontend().StackSize(), 2u);
    EXPECT_EQ(pager->currentPage(), c.page);
    // The menu's buttons are not interactable under an open panel, so it has to go before the next
    // tap.
    Frontend().HidePanel();
  }
}

TEST_F(FrontEnd, BackOnTheMainMenuOpensTheExitPopupAndTheNextPressOnlyClosesIt) {
  PressBack();
  EXPECT_EQ(Frontend().popupCount(), 1);
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{"PF_ExitAppPopup(Clone)"});
  PressBack();
  h.Step(3);
  EXPECT_EQ(Frontend().popupCount(), 0);
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{});
  // Closing the popup leaves the main menu on the stack; it is not popped by the back key.
  EXPECT_EQ(Frontend().StackSize(), 1u);
  // The press after that opens it again.
  PressBack();
  EXPECT_EQ(Frontend().popupCount(), 1);
}

TEST_F(FrontEnd, WithThePanelOpenBackClosesThePopupFirstAndThenThePanel) {
  Frontend().ShowPanel(0);
  h.Step();
  // The stack holds the main menu with the panel above it.
  EXPECT_EQ(Frontend().StackSize(), 2u);
  EXPECT_TRUE(h.Find("FrontendController/Canvas/UIBG")->activeSelf());
  EXPECT_FALSE(UiDriver::Interactable(std::string(kMenu) + "/Characters"));
  EXPECT_FALSE(UiDriver::Interactable(std::string(kMenu) + "/Items"));

  // The popup lies above the panel, so back has two things it could close. The first press takes
  // the popup and leaves the stack at 2, the second takes the panel.
  App::Instance()->DispatchEvent(AppEvent::ClaimReward, {Core::PairIntList{{"bank_gold", 10}}});
  EXPECT_EQ(Frontend().popupCount(), 1);
  PressBack();
  h.Step(2);
  EXPECT_EQ(Frontend().popupCount(), 0);
  EXPECT_EQ(Frontend().StackSize(), 2u);

  PressBack();
  EXPECT_EQ(Frontend().StackSize(), 1u);
  EXPECT_FALSE(h.Find("FrontendController/Canvas/UIBG")->activeSelf());
  EXPECT_TRUE(UiDriver::Interactable(std::string(kMenu) + "/Characters"));
  EXPECT_TRUE(UiDriver::Interactable(std::string(kMenu) + "/Items"));
  // The press that closed the panel did not go on to open the exit popup.
  EXPECT_EQ(Frontend().popupCount(), 0);
}

TEST_F(FrontEnd, BackWhileARunStartsDoesNothing) {
  Frontend().OnStartGame();
  ASSERT_TRUE(Frontend().startingGame());
  PressBack();
  PressBack();
  // The loading popup is the only one: back neither closed it nor opened the exit popup beside it.
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{"PF_LoadingPopup(Clone)"});
  EXPECT_EQ(Frontend().StackSize(), 1u);
}

TEST_F(FrontEnd, AddPopupCountsEveryPopupItMakesAndHandsOutOnlyTheAskedKind) {
  struct Case {
    const char* what;
    std::function<bool()> add;  // whether a component came back
    bool returned;
    int counted;
    bool logsError;
  };
  // Being counted and being returned are separate. An exit popup asked for as a RewardPopup comes
  // back as null, yet it exists on the canvas and counts as 1. An empty template name is refused
  // silently, while an unknown template or one without a popup component logs an error and counts
  // nothing.
  const Case cases[] = {
      {"the asked kind", [] { return Frontend().AddPopup<ExitAppPopup>(Content::kExitAppPopupTemplate) != nullptr; },
       true, 1, false},
      {"a popup of another kind", [] { return Frontend().AddPopup<RewardPopup>(Content::kExitAppPopupTemplate) != nullptr; },
       false, 1, false},
      {"no template set", [] { return Frontend().AddPopup<UIPopup>("") != nullptr; }, false, 0, false},
      {"a template the bundle lacks", [] { return Frontend().AddPopup<UIPopup>("PF_Nothing") != nullptr; }, false, 0,
       true},
      {"a template that is no popup", [] { return Frontend().AddPopup<UIPopup>(Content::kRewardCardTemplate) != nullptr; },
       false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.log().Clear();
    EXPECT_EQ(c.add(), c.returned);
    EXPECT_EQ(Frontend().popupCount(), c.counted);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error) > 0, c.logsError);
    // Closed again, each counted popup is no longer counted.
    for (engine::SceneObject* popup : Popups()->children())
      if (auto* made = popup->GetComponent<UIPopup>()) made->Close();
    h.Step(2);
    // The count returns to 0 even for the popup that was never handed to its caller, so closing
    // does not depend on having received the pointer.
    EXPECT_EQ(Frontend().popupCount(), 0);
    EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{});
  }
}

TEST_F(FrontEnd, TwoLoadingStartsAndOneFinishShowOnePopupThatTheFinishEnds) {
  App::Instance()->DispatchEvent(AppEvent::LoadingAnimationStart);
  App::Instance()->DispatchEvent(AppEvent::LoadingAnimationStart);
  // The second start finds a popup already held and adds none, which is why a single finish is
  // enough to end it.
  EXPECT_EQ(Frontend().popupCount(), 1);
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{"PF_LoadingPopup(Clone)"});
  App::Instance()->DispatchEvent(AppEvent::LoadingAnimationFinish);
  // The controller lets go of its pointer in the finish itself, while the popup object may take
  // longer to disappear. The count is therefore read only after a second.
  EXPECT_EQ(Frontend().loadingPopup(), nullptr);
  h.RunFor(1);
  EXPECT_EQ(Frontend().popupCount(), 0);
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{});
  // A finish with none held does nothing; the next start makes a new one.
  App::Instance()->DispatchEvent(AppEvent::LoadingAnimationFinish);
  App::Instance()->DispatchEvent(AppEvent::LoadingAnimationStart);
  EXPECT_EQ(Frontend().popupCount(), 1);
}

TEST_F(FrontEnd, ClaimRewardRunsTheCloseActionOnlyWhenItIsTheSecondOfTwoValues) {
  struct Case {
    const char* what;
    bool third;
    bool runs;
  };
  for (const Case c : {Case{"two values", false, true}, Case{"three values", true, false}}) {
    SCOPED_TRACE(c.what);
    int ran = 0;
    // The action is wrapped in std::function explicitly because std::any remembers the exact type:
    // a bare lambda stored here would not match a cast to std::function<void()>.
    Core::EventArgs args{Core::PairIntList{{"bank_gold", 5}}, std::function<void()>([&ran] { ++ran; })};
    if (c.third) args.emplace_back(std::string("extra"));
    App::Instance()->DispatchEvent(AppEvent::ClaimReward, args);
    ASSERT_EQ(Frontend().popupCount(), 1);
    // New popups are added as the last child, so the one just made is at the back.
    auto* popup = Popups()->children().back()->GetComponent<RewardPopup>();
    ASSERT_NE(popup, nullptr);
    popup->Accept();
    h.RunFor(2);
    EXPECT_EQ(Frontend().popupCount(), 0);
    // The popup is made and closes in both cases; only the extra third value keeps the action from
    // running.
    EXPECT_EQ(ran, c.runs ? 1 : 0);
  }
}

TEST_F(FrontEnd, AStartPressSendsTheEventTheRequestAndTheExactSwitch) {
  testing::BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  const FrontendController* before = FrontendController::Instance();
  ASSERT_TRUE(UiDriver::Tap(std::string(kMenu) + "/Start"));
  // The tap's action may come after the button's press has played, so the start is waited for
  // rather than expected at once.
  ASSERT_TRUE(h.RunUntil([] { return Frontend().startingGame(); }, 2));
  // Presses while the start runs are ignored.
  Frontend().OnStartGame();
  // One repeat goes straight to the controller and one through the button. The single session
  // start and the single loading start counted below prove that both were dropped.
  ASSERT_TRUE(UiDriver::Click(std::string(kMenu) + "/Start"));

  ASSERT_TRUE(h.RunUntil([] { return SceneLoadManager::isScene_CurrentlyLoaded("mode_original"); }, 10));
  // A loaded scene does not yet mean a completed switch, so the manager is waited for as well
  // before the scenes are compared.
  ASSERT_TRUE(h.RunUntil([] { return SceneLoadManager::Instance()->IsAvailable; }, 10));
  const auto starts = Events("g_session_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["parameters"].dump(), R"({"sessionNumber":0})");
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "Request SessionServer.Start answered: success"));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  // The start raises no loading finish; the front-end scene is unloaded while its loading popup is
  // still up.
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 0u);

  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "mode_original");
  EXPECT_TRUE(SceneLoadManager::isScene_CurrentlyLoaded("ingame_hud"));
  EXPECT_FALSE(SceneLoadManager::isScene_CurrentlyLoaded("frontend_scene"));
  InGameController* run = Run();
  ASSERT_NE(run, nullptr);
  const std::vector<std::any>& values = SceneLoadManager::Instance()->data();
  // The switch hands over two values, read by position and exact type: the level's scene name as a
  // std::string, then a position.
  ASSERT_EQ(values.size(), 2u);
  const std::string level = std::any_cast<std::string>(values[0]);
  EXPECT_EQ(run->Level(), level);
  EXPECT_FALSE(run->IsTutorial());
  // The test does not fix which level is chosen, only that it is one of the enabled ones.
  std::vector<std::string> enabled;
  for (const auto& l : App::Instance()->GameDB->gameplayData->levels)
    if (l.enabled) enabled.push_back(l.scene);
  EXPECT_NE(std::find(enabled.begin(), enabled.end(), level), enabled.end()) << level;
  EXPECT_EQ(std::any_cast<engine::Vector3>(values[1]), engine::Vector3());
  // The controller went with its scene: its static hands out none during the run, and the
  // events it handled reach nothing of it.
  EXPECT_EQ(FrontendController::Instance(), nullptr);
  EXPECT_NE(before, nullptr);
  // With the controller destroyed, no listener may remain for the events it handled.
  EXPECT_FALSE(App::Instance()->HasEvent(AppEvent::NotEnoughIAP));
  EXPECT_FALSE(App::Instance()->HasEvent(AppEvent::ClaimReward));
  // A listener that outlived the controller would be called here, so the two dispatches must pass
  // without an exception.
  App::Instance()->DispatchEvent(AppEvent::LoadingAnimationStart);
  App::Instance()->DispatchEvent(AppEvent::NotEnoughIAP, {true});
  h.Step();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("frontend_scene"), nullptr);
}

TEST_F(FrontEnd, AStartBeforeTheSwitchIntoTheFrontEndHasCompletedIsIgnored) {
  // Launch() waits until starting is allowed, which would skip the moment under test. The boot is
  // therefore repeated here with a wait that ends sooner.
  h.Restart();
  GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
  ASSERT_TRUE(h.Boot("bootloader"));
  ASSERT_TRUE(h.RunUntil([] {
    const FrontendController* c = FrontendController::Instance();
    return c && c->HasStartFinished();
  }, 60));
  ASSERT_FALSE(Frontend().canRaid());
  Frontend().OnStartGame();
  EXPECT_FALSE(Frontend().startingGame());
  // An ignored press leaves no trace in the analytics either, so the count of 1 at the end belongs
  // to the second press alone.
  EXPECT_TRUE(Events("g_session_start").empty());
  ASSERT_TRUE(h.RunUntil([] { return Frontend().canRaid(); }, 10));
  Frontend().OnStartGame();
  EXPECT_TRUE(Frontend().startingGame());
  EXPECT_EQ(Events("g_session_start").size(), 1u);
}

TEST_F(FrontEnd, ARunFromTheFrontEndSavesItsRecordAndComesBackToAFreshController) {
  Frontend().OnStartGame();
  ASSERT_TRUE(RunUntilHomeAgain());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "frontend_scene");
  EXPECT_FALSE(SceneLoadManager::isScene_CurrentlyLoaded("mode_original"));
  EXPECT_FALSE(SceneLoadManager::isScene_CurrentlyLoaded("ingame_hud"));
  auto saved = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
  ASSERT_TRUE(saved.has_value());
  // The first record holds no gold, so the saved amount is exactly the 150 collected in the run.
  EXPECT_EQ(saved->bank.at("gold"), kRunGold);
  EXPECT_EQ(saved->stats.numOfSessions, 1);
  EXPECT_EQ(Counter("gold"), "150");
  // The run's end counts the sessions as they were before it.
  const auto ends = Events("g_session_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["parameters"].dump(), R"({"sessionNumber":0})");
  // The new controller counts no popups and starts no run of its own.
  EXPECT_EQ(Frontend().popupCount(), 0);
  // A flag left over from the earlier start would make the new menu ignore its start button.
  EXPECT_FALSE(Frontend().startingGame());
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{});
  EXPECT_EQ(Frontend().StackSize(), 1u);
  // The next start counts the saved session.
  Frontend().OnStartGame();
  const auto starts = Events("g_session_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1]["parameters"].dump(), R"({"sessionNumber":1})");
}

// Leaving the front end for a run releases bundle "frontend" together with what was loaded from it.
TEST_F(FrontEnd, LeavingTheFrontEndReleasesBundleFrontendWithItsLoadedObjects) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(h.persistentPath()) / "frontend-pack";
  fs::create_directories(root / "source" / "frontend");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // manifest build reads the folder.
  std::ofstream(root / "source" / "frontend" / "greeting.txt") << "hello";
  std::string error;
  ASSERT_TRUE(Core::BundleManifest::Build((root / "source").string(), (root / "out").string(), "1.0.0", "Android.json",
                                          &error))
      << error;
  Core::Bundle bundle;
  bundle.name = "frontend";
  // Points at the file built just above, so the bundle named "frontend" comes from the test's own
  // pack.
  bundle.fileName = (root / "out" / "frontend").string();
  Core::BundleManager::RegisterBundle(bundle);
  ASSERT_TRUE(Core::BundleManager::LoadBundle("frontend"));
  engine::Ref<engine::TextAsset> loaded = Core::BundleManager::LoadAsset<engine::TextAsset>("frontend", "greeting");
  ASSERT_TRUE(loaded);

  // A frame passes first, so that anything releasing bundles from frame to frame would have had
  // its chance before the check.
  h.Step();
  EXPECT_TRUE(Core::BundleManager::IsBundleLoaded("frontend")) << "kept while the front end is up";
  Frontend().OnStartGame();
  ASSERT_TRUE(h.RunUntil([] { return FrontendController::Instance() == nullptr; }, 20));
  h.Step();
  EXPECT_FALSE(Core::BundleManager::IsBundleLoaded("frontend"));
  // The reference is still in scope but tests false, because the object behind it was destroyed
  // together with the bundle.
  EXPECT_FALSE(loaded) << "its loaded objects go with it";
}

TEST_F(FrontEnd, ARecordThatCouldNotBeReadStillStartsARunAndComesBackToAWorkingMenu) {
  {
    auto bytes = ProjectUtility::WriteBson(*ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat")));
    // A BSON document begins with its total length, so half of the bytes promise more than follows
    // and reading must fail.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(ProjectUtility::WriteFile(std::string(bytes.begin(), bytes.end()), "data.dat"));
  }
  // Kept to compare after the run: the damaged file has to stay byte for byte as it was, not be
  // replaced by the default record.
  const std::string torn = ReadAll(h.persistentPath() + "/data.dat");
  Relaunch();
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "The user record could not be loaded"));
  EXPECT_EQ(Counter("pearls"), "20");  // the default record's

  Frontend().OnStartGame();
  ASSERT_TRUE(RunUntilHomeAgain());
  // The run's end is answered with a failure, but the way home does not depend on the answer being
  // a success.
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "Request SessionServer.End answered: failure"));
  EXPECT_EQ(ReadAll(h.persistentPath() + "/data.dat"), torn);
  EXPECT_EQ(Counter("pearls"), "20");
  EXPECT_EQ(Frontend().popupCount(), 0);
  // The menu works again: the back key and the start button.
  PressBack();
  EXPECT_EQ(Frontend().popupCount(), 1);
  PressBack();
  h.Step(3);
  // The exit popup was closed just before, so the start comes from a plain main menu.
  Frontend().OnStartGame();
  EXPECT_TRUE(Frontend().startingGame());
}

TEST_F(FrontEnd, APremiumRollShortOfPearlsOpensTheShopPageInsteadOfRolling) {
  // One pearl below the roll's price of 150.
  RelaunchWith([](UserDataModel& record) { record.bank.Set("pearls", 149); });
  testing::BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::NotEnoughIAP);
  Frontend().OnPremiumGasha();
  // The recorder would also have caught a loading start, so this list shows that no request went
  // out; the balance stays at 149.
  EXPECT_EQ(bus.names(), std::vector<std::string>{"AppEvent.NotEnoughIAP"});
  EXPECT_EQ(std::any_cast<bool>(bus.entries()[0].args.at(0)), true);
  EXPECT_TRUE(Events("g_buy_gasha").empty());
  // Gives the panel time to open and the pager time to arrive, as the page is read right after.
  h.RunFor(1);
  EXPECT_EQ(Frontend().StackSize(), 2u);
  auto* pager = h.Find("FrontendController/Canvas/UIFrontendPrimaryPanel/Pager")->GetComponent<engine::SwipePager>();
  EXPECT_EQ(pager->currentPage(), 3);
  EXPECT_EQ(Bank("pearls"), 149);

  // Again with the panel on top: no second push (which the stack would refuse), the shop again.
  pager->SnapTo(0);
  h.RunFor(1);
  // The pager was moved to page 0 first, so ending on page 3 can only come from this second call.
  Frontend().OnPremiumGasha();
  h.RunFor(1);
  EXPECT_EQ(Frontend().StackSize(), 2u);
  EXPECT_EQ(pager->currentPage(), 3);
  // The stack refuses a second push of the panel with an exception, so a count of 0 shows that
  // none was tried.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

TEST_F(FrontEnd, NotEnoughIAPPushesThePanelByItsFlagAndTheStack) {
  struct Case {
    const char* what;
    Core::EventArgs args;
    size_t stackAfter;
  };
  // From the main menu the panel is pushed whatever the flag says, so the stack goes from 1 to 2
  // in all four rows. The flag's type matters only for the first value; what follows it is not
  // read.
  const Case cases[] = {
      {"no arguments read as false", {}, 2},
      {"false from the main menu", {false}, 2},
      {"true from the main menu", {true}, 2},
      {"further values ignored", {false, false}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App::Instance()->DispatchEvent(AppEvent::NotEnoughIAP, c.args);
    h.RunFor(1);
    EXPECT_EQ(Frontend().StackSize(), c.stackAfter);
    auto* pager = h.Find("FrontendController/Canvas/UIFrontendPrimaryPanel/Pager")->GetComponent<engine::SwipePager>();
    EXPECT_EQ(pager->currentPage(), 3);
    // Takes the stack back to 1, so the next row starts from the main menu again.
    Frontend().HidePanel();
    EXPECT_EQ(Frontend().StackSize(), 1u);
  }
}

TEST_F(FrontEnd, ChangeCharacterStoresThePairAndRaisesOnce) {
  testing::BusRecorder bus(AppEvent::CharacterChanged);
  Frontend().ChangeCharacter({1, "ninja_midnight"});
  ASSERT_EQ(bus.Count(AppEvent::CharacterChanged), 1u);
  // Listeners get the character's key, not its number.
  EXPECT_EQ(std::any_cast<std::string>(bus.entries()[0].args.at(0)), "ninja");
  EXPECT_EQ(GameStorage::GetInt("character.first", -1), 1);
  EXPECT_EQ(GameStorage::GetString("character.second", ""), "ninja_midnight");
  // The stored pair, the current character and the visible body are three separate things that
  // must change together; the checks here go through each.
  EXPECT_EQ(Frontend().CurrentCharacterKey(), "ninja");
  EXPECT_EQ(Frontend().CurrentCharacter->ID, "ninja");
  EXPECT_FALSE(Frontend().Body(0)->active());
  EXPECT_TRUE(Frontend().Body(1)->active());
  EXPECT_EQ(Frontend().Body(1)->currentSkin(), "ninja_midnight");
  for (const auto& skin : Frontend().Body(1)->m_skins)
    EXPECT_EQ(skin->gameObject()->activeSelf(), skin->gameObject()->name() == "ninja_midnight");
  // The same pair again changes nothing.
  Frontend().ChangeCharacter({1, "ninja_midnight"});
  // Still 1: an unchanged pair raises no second event.
  EXPECT_EQ(bus.Count(AppEvent::CharacterChanged), 1u);
}

TEST_F(FrontEnd, PreviewsAreTintedByTheCharacterAndSkinTheRecordOwns) {
  FrontendCharacter* angel = Frontend().Flyer(0);
  FrontendCharacter* ninja = Frontend().Flyer(1);
  // Index 0 is the default body's skeleton and index 1 the special skin's; both are read below.
  ASSERT_GE(angel->skeletons().size(), 2u);
  EXPECT_EQ(angel->skeletons()[0]->color(), engine::Color::white());   // owned
  // White leaves the art as drawn, while opaque black turns a locked character into a silhouette.
  EXPECT_EQ(ninja->skeletons()[0]->color(), engine::Color(0, 0, 0, 1));  // locked

  Frontend().ShowCharacter({1, "ninja_midnight"});
  EXPECT_TRUE(ninja->gameObject()->activeSelf());
  h.Step();  // its first frame makes the reveal effect
  EXPECT_FLOAT_EQ(ninja->skinFill(), 0.9f);
  // About 0.18 on each channel: the skin of a locked character is dark grey, not the full black
  // used for the body.
  const float grey = 46.0f / 255.0f;
  EXPECT_EQ(ninja->skeletons()[1]->color(), engine::Color(grey, grey, grey, 1));
  for (const auto& skin : ninja->m_skins) EXPECT_EQ(skin->activeSelf(), skin->name() == "ninja_midnight");

  // The reveal effect is made in the preview's first frame, so the step taken above has to come
  // before this call.
  Frontend().UnlockSkin(1);
  EXPECT_EQ(ninja->skeletons()[1]->color(), engine::Color::white());
  ASSERT_NE(ninja->revealEffect(), nullptr);
  EXPECT_TRUE(ninja->revealEffect()->gameObject()->activeSelf());
  ASSERT_NE(ninja->revealEffect()->m_Particles, nullptr);
  EXPECT_TRUE(ninja->revealEffect()->m_Particles->isPlaying());
  // The effect switches itself off once its burst and its particles are over.
  h.RunFor(2);
  EXPECT_FALSE(ninja->revealEffect()->gameObject()->activeSelf());
  // Unlocking the skin whitened only skeleton 1. The body's skeleton stays tinted until the
  // character itself is unlocked.
  Frontend().UnlockCharacter(1);
  EXPECT_EQ(ninja->skeletons()[0]->color(), engine::Color::white());

  // A skin index past the last skin leaves the skins as they are.
  ninja->InitSkin(2);
  // ninja has skins 0 and 1, so 2 is the first index out of range, and the skin shown before
  // stays.
  for (const auto& skin : ninja->m_skins) EXPECT_EQ(skin->activeSelf(), skin->name() == "ninja_midnight");

  // A skin id that no skin bears shows the default skin.
  Frontend().ShowCharacter({1, "no_such_skin"});
  for (const auto& skin : ninja->m_skins) EXPECT_EQ(skin->activeSelf(), skin->name() == "body");

  // A negative id hides the shown preview and keeps the remembered pair.
  Frontend().ShowCharacter({-1, ""});
  EXPECT_FALSE(ninja->gameObject()->activeSelf());
  EXPECT_EQ(Frontend().shownPreview().first, 1);
  EXPECT_EQ(Frontend().shownPreview().second, std::optional<std::string>("no_such_skin"));
  // Unlike a negative id, this also forgets the pair: the remembered number goes back to -1.
  Frontend().HideCharacter();
  EXPECT_EQ(Frontend().shownPreview().first, -1);
}

TEST_F(FrontEnd, TheBackgroundScrollsOneHeightEveryTwentySecondsAndIsSetOnlyOnAChange) {
  auto* background = h.Find("FrontendController/ScrollingBackground")->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(background, nullptr);
  // Each round moves on by 7 * 0.05 = 0.35 of a height. Four rounds cover 1.4 heights, so the
  // offset wraps at least once during the test.
  for (int i = 0; i < 4; ++i) {
    h.RunFor(7);
    // One height in 20 s is 0.05 per second, and only the fraction counts: at 27 s the value is
    // 1.35 and the offset 0.35.
    const double turns = engine::Time::time() * 0.05;
    const float expected = static_cast<float>(turns - std::floor(turns));
    const float v = background->material()->GetTextureOffset("_MainTex").y;
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    EXPECT_NEAR(v, expected, 1e-4);
    EXPECT_FLOAT_EQ(Frontend().backgroundOffset(), v);
  }
  // With the clock stopped the offset does not change, so it is not written again.
  engine::Time::SetTimeScale(0);
  // 5 lies outside the range from 0 to 1 that scrolling can produce, so finding it again after
  // three frames proves that nothing was written.
  background->material()->SetTextureOffset("_MainTex", {0, 5});
  h.Step(3);
  EXPECT_FLOAT_EQ(background->material()->GetTextureOffset("_MainTex").y, 5.0f);
  engine::Time::SetTimeScale(1);
  // With the clock running again, one frame changes the offset, and the planted 5 is overwritten.
  h.Step();
  EXPECT_LT(background->material()->GetTextureOffset("_MainTex").y, 1.0f);
}

TEST_F(FrontEnd, AStoredCharacterThePlayerCannotUseFallsBackToTheFirstOwnedOne) {
  struct Case {
    const char* what;
    int first;
    const char* second;
  };
  // Each row breaks one condition for a usable pair. A bad skin is enough to drop the pair: {0,
  // "angel_halo"} becomes {0, ""} although character 0 is owned.
  const Case cases[] = {
      {"no character has that number", 42, ""},
      {"switched off", 8, ""},
      {"not owned", 1, ""},
      {"a skin not owned", 0, "angel_halo"},
      {"another character's skin", 0, "ninja_midnight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStorage::SetInt("character.first", c.first);
    GameStorage::SetString("character.second", c.second);
    // Written out before the relaunch, which reads the pair from the stored file.
    GameStorage::Store();
    h.log().Clear();
    Relaunch();
    EXPECT_EQ(Lines(engine::LogLevel::Warning, "is not an enabled character of the player's"), 1u);
    // The replacement is stored too, so the bad pair does not come back at the next launch.
    EXPECT_EQ(GameStorage::GetInt("character.first", -1), 0);
    EXPECT_EQ(GameStorage::GetString("character.second", "unset"), "");
    EXPECT_EQ(Frontend().CurrentCharacterKey(), "angel");
    EXPECT_TRUE(Frontend().Body(0)->active());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
    // The menu works.
    Frontend().OnStartGame();
    EXPECT_TRUE(Frontend().startingGame());
  }
}

TEST_F(FrontEnd, DamagedStoredCharacterValuesAreDroppedAndTheFrontEndStarts) {
  // The game is restarted before the file is edited and booted only afterwards, so Launch() reads
  // the damaged values.
  h.Restart();
  const std::string path = h.persistentPath() + "/playerprefs.json";
  std::string prefs = ReadAll(path);
  // Makes sure the file really holds the key under this name; otherwise the edit below would add
  // an entry instead of damaging one.
  ASSERT_NE(prefs.find("\"character.first\""), std::string::npos);
  auto parsed = nlohmann::ordered_json::parse(prefs);
  // Both entries keep a known type tag but carry a value of another type: text under "int" and a
  // bool under "float".
  parsed["character.first"] = {{"int", "three"}};
  parsed["character.second"] = {{"float", true}};
  std::ofstream(path) << parsed.dump();
  Launch();
  // Each damaged value is reported once and then treated as if it had not been stored, so the
  // character falls back to 0.
  EXPECT_EQ(Lines(engine::LogLevel::Error, "damaged value of \"character.first\""), 1u);
  EXPECT_EQ(Lines(engine::LogLevel::Error, "damaged value of \"character.second\""), 1u);
  EXPECT_EQ(GameStorage::GetInt("character.first", -1), 0);
  EXPECT_EQ(Frontend().CurrentCharacterKey(), "angel");
  EXPECT_TRUE(Frontend().Body(0)->active());
}

TEST_F(FrontEnd, AtlasesOfBundleSharedAreServedByName) {
  // Walks the enum's own entries, so an atlas added there later is covered without touching this
  // test. The enum name has to equal the atlas name.
  for (const auto& entry : EnumEntries(AtlasName{})) {
    if (entry.value == AtlasName::None) continue;
    SCOPED_TRACE(std::string(entry.name));
    ASSERT_NE(Frontend().GetAtlas(entry.value), nullptr);
    EXPECT_EQ(Frontend().GetAtlas(entry.value)->name(), entry.name);
  }
  EXPECT_EQ(Frontend().GetAtlas(AtlasName::None), nullptr);
  // Asking for a sprite from no atlas gives null, even for a sprite name that exists elsewhere.
  EXPECT_EQ(Frontend().GetSpriteFromAtlas(AtlasName::None, "icon_gems@2x"), nullptr);
  ASSERT_NE(Frontend().GetSpriteFromAtlas(AtlasName::shared_ui_atlas_1, "icon_gems@2x"), nullptr);
  ASSERT_NE(Frontend().GetSpriteFromAtlas(AtlasName::skin_icon_atlas, "skin_icon_angel_halo"), nullptr);
}

TEST_F(FrontEnd, ActionRunsAfterThreeEndOfFramePoints) {
  int ran = 0;
  Frontend().Action([&ran] { ++ran; });
  // Each step passes one end-of-frame point: after two the action is still waiting, the third runs
  // it, and three more show that it runs only once.
  h.Step(2);
  EXPECT_EQ(ran, 0);
  h.Step();
  EXPECT_EQ(ran, 1);
  h.Step(3);
  EXPECT_EQ(ran, 1);
}

TEST_F(FrontEnd, UpgradeAndLootRequestsMakeTheirPopups) {
  // The values are read by position: the popup's kind, the skill's key, its cost and the action,
  // followed here by an empty value. The action is again a real std::function, so that a cast to
  // that type succeeds.
  App::Instance()->DispatchEvent(AppEvent::Popup,
                                 {std::string(UpgradePopup::kSkillKind), std::string("doubleUp"),
                                  App::Instance()->GetNormalUpgradeCost("angel", "doubleUp"),
                                  std::function<void()>([] {}), std::any()});
  EXPECT_EQ(Frontend().popupCount(), 1);
  EXPECT_EQ(ChildNames(Popups()), std::vector<std::string>{"PF_UpgradePopup(Clone)"});
  App::Instance()->DispatchEvent(AppEvent::Popup, {std::string("loot")});
  // The second request does not replace the first popup; both stay, with the newer one last among
  // the children.
  EXPECT_EQ(Frontend().popupCount(), 2);
  EXPECT_EQ(ChildNames(Popups()), (std::vector<std::string>{"PF_UpgradePopup(Clone)", "PF_LootPopup(Clone)"}));
  App::Instance()->DispatchEvent(AppEvent::Popup, {std::string("no_such_popup")});
  // A name that matches no popup makes nothing and leaves the count at 2.
  EXPECT_EQ(Frontend().popupCount(), 2);
}

}  // namespace
}  // namespace Pelleron
