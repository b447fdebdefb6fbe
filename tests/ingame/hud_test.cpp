// The run's HUD on the harness, built the way its scene builds it: the boss warning, the tap
// prompt, the results popup, the texts, the score panel and pause buttons, quitting and the
// listeners' lifetime.
#include "ingame/hud_controller.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "data/game_session.h"
#include "data/user_data_model.h"
#include "framework/controller.h"
#include "framework/game_storage.h"
#include "ingame/game_module.h"
#include "ingame/hud_results_popup.h"
#include "ingame/hud_screens.h"
#include "ingame/ig_world_handler.h"
#include "ingame/in_game_controller.h"
#include "ingame/vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/tween_animation.h"
#include "support/bus_recorder.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;

// A power of two, so the warning's timer runs out on an exact frame.
constexpr float kHudFrame = 0.0625f;

// The warning's sound, counted each time it plays.
class CountedAlert : public engine::ComponentBase<CountedAlert, SFX> {
 public:
  // The play is counted before the base class runs, and the base call keeps the effect behaving
  // like any other sound.
  void Activate() override {
    ++s_plays;
    SFX::Activate();
  }
  // Static, so plays add up over whichever instance is activated, be it the registered object or a
  // copy. It outlives a test, which is why SetUp sets it to zero.
  static inline int s_plays = 0;
};

// The results view: what it was handed, and whether it was shown by then.
class ResultsProbe : public engine::ComponentBase<ResultsProbe, Core::UIView>, public IResultsPopup {
 public:
  // Keeps a copy of the record, so later checks do not depend on the sender's object. The active
  // flag is read at this very moment to tell "shown, then filled" from the reverse order.
  void Setup(const GameSession& session) override {
    sessions.push_back(session);
    shownAtSetup = gameObject()->activeSelf();
  }
  std::vector<GameSession> sessions;
  bool shownAtSetup = false;
};

// Plain pointers into the scene that own nothing. They dangle once the HUD root is destroyed, so a
// test that destroys the HUD must build a new one before using them again.
struct HudParts {
  HUDController* controller = nullptr;
  UIHUDScreen* screen = nullptr;
  UIPauseScreen* pause = nullptr;
  ResultsProbe* results = nullptr;
  UIContinueScreen* continueScreen = nullptr;
};

// Makes one half of the boss warning, hidden and with autoPlay off, so a tween found playing was
// started by the controller. Its half second lasts 8 frames at kHudFrame.
engine::TweenAnimation* WarningPart(const std::string& name, SceneObject* parent) {
  SceneObject* object = SceneObject::Create(name, parent);
  object->SetActive(false);
  auto* tween = object->AddComponent<engine::TweenAnimation>();
  tween->kind = engine::TweenKind::Scale;
  tween->endValue = {1, 1, 1};
  tween->duration = 0.5f;
  tween->autoPlay = false;
  return tween;
}

engine::SdfText* HudText(const std::string& name, SceneObject* parent) {
  return SceneObject::Create(name, parent)->AddComponent<engine::SdfText>();
}

// Adds a view under the name by which the HUD screen looks it up. With m_ShowOnLoad off it stays
// closed until something opens it, so a test that finds it active knows it was asked for.
template <class V>
V* ChildView(const std::string& name, SceneObject* parent) {
  V* view = SceneObject::Create(name, parent)->AddComponent<V>();
  view->m_ShowOnLoad = false;
  return view;
}

// Wires the controller's and the screen's fields by hand but leaves the screen's pause, results
// and continue fields empty: the screen fills those itself from its named children when it starts.
// The container fields must be set before the parts that are created under them.
HudParts BuildHud() {
  HudParts parts;
  SceneObject* root = SceneObject::Create("HUD");
  root->SetTag("HUD");
  HUDController* c = parts.controller = root->AddComponent<HUDController>();
  SceneObject* canvas = SceneObject::Create("Canvas", root);
  c->m_UICanvas = canvas;
  c->m_VFXContainer = SceneObject::Create("UIVFX", canvas);
  c->m_SFXContainer = SceneObject::Create("SFX", root);
  c->m_VFXComboPosition = SceneObject::Create("ComboAnchor", canvas);
  c->m_DangerContainer = SceneObject::Create("Danger", canvas);
  c->m_OnboardingTapToStart = SceneObject::Create("TapToStart", canvas);
  c->m_OnboardingTapToStart->SetActive(false);
  c->m_BossWarningOn = WarningPart("WarningOn", c->m_DangerContainer.get());
  c->m_BossWarningOff = WarningPart("WarningOff", c->m_DangerContainer.get());

  UIHUDScreen* s = parts.screen = SceneObject::Create("HUDScreen", canvas)->AddComponent<UIHUDScreen>();
  s->m_IsMainUI = true;
  SceneObject* screen = s->gameObject();
  // The controller and the screen point to the same button object, so hiding it through either one
  // is seen by both.
  s->m_PauseBtn = c->m_PauseBtn = SceneObject::Create("Pause", screen);
  s->m_ResumeBtn = SceneObject::Create("Resume", screen);
  s->m_ResumeBtn->SetActive(false);
  s->m_Overlay = SceneObject::Create("Overlay", screen);
  s->m_Overlay->SetActive(false);
  s->m_ScoreHUD = SceneObject::Create("Score", screen);
  s->m_TotalScore = HudText("Value", s->m_ScoreHUD.get());
  s->m_TotalGold = HudText("Gold", screen);
  s->m_TotalDistance = HudText("Distance", screen);
  parts.pause = ChildView<UIPauseScreen>(UIHUDScreen::kPauseView, screen);
  parts.results = ChildView<ResultsProbe>(UIHUDScreen::kResultsView, screen);
  parts.continueScreen = ChildView<UIContinueScreen>(UIHUDScreen::kContinueView, screen);
  return parts;
}

// SetUp prepares everything around the HUD but does not build it. Each test first arranges what
// the HUD reads at its start, such as the session count or a missing effects manager, and then
// calls Start.
class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.SetFrameTime(kHudFrame);
    CountedAlert::s_plays = 0;
    app = App::Instance();
    // Any count but zero makes the pause button visible, which the pause test relies on.
    SetSessions(3);
    SceneObject* effects = SceneObject::Create("Effects");
    // The object sleeps while the manager and its sound table are put together, so the manager
    // first becomes active with the alert already listed.
    effects->SetActive(false);
    auto* manager = effects->AddComponent<VFXManager>();
    SceneObject* alert = SceneObject::Create(HUDController::kBossWarningSound, effects);
    alert->SetActive(false);
    alert->AddComponent<CountedAlert>()->m_Location = SpaceLocation::SFX;
    manager->m_SFX.Set(HUDController::kBossWarningSound, alert);
    effects->SetActive(true);
    // The warning's sound is reached through the manager's instance. If another manager held that
    // place, the play counter would stay at zero for the wrong reason.
    ASSERT_EQ(VFXManager::Instance(), manager);

    // The module's life in the HUD hangs on this controller: once it is destroyed, the screen's
    // Module() gives null even though the test still owns the module.
    run = SceneObject::Create("Run")->AddComponent<Core::MainController>();
    app->SetController(run);
    module = std::make_unique<GameModule>(&world);
  }
  // The time scale is global, and the boss warning test halves it; without this the next test
  // would run at half speed.
  void TearDown() override { engine::Time::SetTimeScale(1); }

  // Replaces the whole user record and not just the count. Call it before Start, since the pause
  // button's visibility is settled by then.
  void SetSessions(int sessions) {
    auto user = std::make_shared<UserDataModel>();
    user->stats.numOfSessions = sessions;
    app->UserData = user;
  }
  // The HUD built and started.
  void Start() {
    hud = BuildHud();
    // The start takes several frames, so it is stepped until it reports its end, with ten frames
    // as the limit so that a start that hangs fails and does not loop forever.
    for (int i = 0; i < 10 && !hud.controller->HasStartFinished(); ++i) h.Step();
    ASSERT_TRUE(hud.controller->HasStartFinished());
    h.Step();
  }
  // The event carries the module as a GameModule pointer inside std::any. An any_cast needs the
  // exact type, so a pointer to another class, even a base, would count as no module.
  void AddModule() { app->DispatchEvent(GameEvent::GameModuleAdded, {std::any(module.get())}); }
  std::string Text(const engine::Ref<engine::SdfText>& text) const { return text->text(); }
  static bool Shown(const engine::Ref<SceneObject>& object) { return object->activeSelf(); }

  et::Harness h;
  App* app = nullptr;
  Core::MainController* run = nullptr;
  // Declared before the module, which keeps its address; members die in reverse order, so the
  // world is still there while the module is destroyed.
  IG_WorldHandler world;
  std::unique_ptr<GameModule> module;
  HudParts hud;
};

// ---------------------------------------------------------------------------------------------
// Start

TEST_F(HudTest, TheFirstRunShowsNoPauseButtonLaterRunsDo) {
  // Zero sessions is the first run and hides the button; 1 is the nearest count that shows it, and
  // 7 stands for any later run.
  for (int sessions : {0, 1, 7}) {
    SCOPED_TRACE(sessions);
    SetSessions(sessions);
    Start();
    EXPECT_EQ(Shown(hud.screen->m_PauseBtn), sessions != 0);
    EXPECT_FALSE(Shown(hud.screen->m_ResumeBtn));
    // Destroy takes effect with the next frame, hence the step, so that the next round's HUD is
    // the only one in the scene.
    engine::Engine::Destroy(hud.controller->gameObject());
    h.Step();
  }
}

TEST_F(HudTest, TheViewsAreFoundAndEveryTextStartsAtZero) {
  Start();
  EXPECT_EQ(hud.screen->m_PauseScreen.get(), hud.pause);
  EXPECT_EQ(hud.screen->m_ResultsScreen.get(), hud.results);
  EXPECT_EQ(hud.screen->m_ContinueScreen.get(), hud.continueScreen);
  EXPECT_TRUE(hud.screen->IsOpen());
  for (const auto& text : {hud.screen->m_TotalScore, hud.screen->m_TotalGold, hud.screen->m_TotalDistance})
    EXPECT_EQ(Text(text), "0");
}

TEST_F(HudTest, AContinueViewOfAnotherClassIsNotKept) {
  hud = BuildHud();
  // Only the class differs here: the replacement has the same name and parent as the view removed.
  // It must happen before the first step, because the screen looks for its views while starting.
  // Start is not used, as it would build a second HUD.
  engine::Engine::DestroyImmediate(hud.continueScreen->gameObject());
  ChildView<Core::UIView>(UIHUDScreen::kContinueView, hud.screen->gameObject());
  h.Step(3);
  EXPECT_FALSE(hud.screen->m_ContinueScreen);
  EXPECT_TRUE(hud.screen->m_PauseScreen);
}

// ---------------------------------------------------------------------------------------------
// Score, gold and distance

TEST_F(HudTest, TheScoreSettingShowsOrHidesOnlyTheScorePanel) {
  struct Case {
    const char* name;
    std::optional<bool> stored;
    bool panel;
  };
  // The order of the rows matters: the "not stored" case has to come first, because the later rows
  // write the setting and nothing removes it between rounds. An absent setting counts as on.
  for (const Case& c : {Case{"not stored", std::nullopt, true}, Case{"on", true, true}, Case{"off", false, false}}) {
    SCOPED_TRACE(c.name);
    if (c.stored) Core::GameStorage::SetBool(SettingsSaveKey::HudShowScore, *c.stored);
    Start();
    AddModule();
    module->Session().gold = 1234;
    // The distance is shown times one hundred and without decimals: 5.5 gives "550", and 12.34 in
    // the next test gives "1,234". Gold and score are shown as they are, with thousands
    // separators.
    module->Session().distance = 5.5f;
    module->Session().totalScore = 2000;
    h.Step();
    EXPECT_EQ(Shown(hud.screen->m_ScoreHUD), c.panel);
    EXPECT_EQ(Text(hud.screen->m_TotalGold), "1,234");
    EXPECT_EQ(Text(hud.screen->m_TotalDistance), "550");
    EXPECT_EQ(Text(hud.screen->m_TotalScore), "2,000");
    // The setting is read at the start only as the first value; this call switches the panel
    // later, whatever was stored.
    hud.screen->SetHudScoreShow(!c.panel);
    EXPECT_EQ(Shown(hud.screen->m_ScoreHUD), !c.panel);
    engine::Engine::Destroy(hud.controller->gameObject());
    h.Step();
  }
}

TEST_F(HudTest, EachTextIsSetOnlyWhenItsValueChanges) {
  Start();
  module->Session().gold = 1234567;
  module->Session().totalScore = 98765;
  module->Session().distance = 12.34f;
  h.Step();
  EXPECT_EQ(Text(hud.screen->m_TotalGold), "0") << "no module yet";
  AddModule();
  EXPECT_EQ(Text(hud.screen->m_TotalGold), "1,234,567") << "refreshed when the module comes";
  EXPECT_EQ(Text(hud.screen->m_TotalScore), "98,765");
  EXPECT_EQ(Text(hud.screen->m_TotalDistance), "1,234");
  // The cache holds the number last written to the text. A text is rewritten only when the
  // session's number differs from it, which is why the marks set below survive until a value
  // moves.
  EXPECT_EQ(hud.screen->m_cachedGold, 1234567);

  // Marked texts stay as they are while their values stand still.
  for (const auto& text : {hud.screen->m_TotalScore, hud.screen->m_TotalGold, hud.screen->m_TotalDistance})
    text->SetText("marked");
  h.Step(3);
  EXPECT_EQ(Text(hud.screen->m_TotalGold), "marked");
  // Raising the gold by one rewrites that text alone. The other two keep their marks, which shows
  // that each value is compared for itself and no change refreshes the whole panel.
  module->Session().gold = 1234568;
  h.Step();
  EXPECT_EQ(Text(hud.screen->m_TotalGold), "1,234,568");
  EXPECT_EQ(Text(hud.screen->m_TotalScore), "marked");
  EXPECT_EQ(Text(hud.screen->m_TotalDistance), "marked");
}

TEST_F(HudTest, TheTextsStopWhenTheModulesControllerGoes) {
  Start();
  AddModule();
  module->Session().gold = 50;
  h.Step();
  ASSERT_EQ(Text(hud.screen->m_TotalGold), "50");
  // The module object itself stays alive in the fixture, so the gold of 60 set below is readable;
  // the text stays at 50 because the screen has let go of the module.
  engine::Engine::Destroy(run->gameObject());
  h.Step();
  module->Session().gold = 60;
  h.Step(2);
  EXPECT_EQ(hud.screen->Module(), nullptr);
  EXPECT_EQ(Text(hud.screen->m_TotalGold), "50");
}

TEST_F(HudTest, AModuleEventWithoutAModuleIsAnError) {
  Start();
  // Emptied first, so the error found below can only come from this event.
  h.log().Clear();
  app->DispatchEvent(GameEvent::GameModuleAdded, {std::string("module")});
  EXPECT_EQ(hud.screen->Module(), nullptr);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "GameModuleAdded came without the run's module"));
}

// ---------------------------------------------------------------------------------------------
// Boss warning

TEST_F(HudTest, TheBossWarningLeavesAfterItsTimeInScaledTimeAndSoundsOnce) {
  Start();
  // At half speed a frame of 1/16 s takes 1/32 s off the warning's timer, so 3 s last 96 frames.
  // After 48 frames half is left, after 95 exactly 1/32 s, and the 96th ends it. All these numbers
  // are exact in binary, so the last frame is not a matter of rounding.
  engine::Time::SetTimeScale(0.5f);
  app->DispatchEvent(GameEvent::BossIntro, {std::any(3.0f)});
  HUDController* c = hud.controller;
  EXPECT_TRUE(c->m_BossIntro);
  EXPECT_TRUE(c->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_FALSE(c->m_BossWarningOff->gameObject()->activeSelf());
  EXPECT_TRUE(c->m_BossWarningOn->tween()->isPlaying());
  EXPECT_EQ(CountedAlert::s_plays, 1);

  // 3 s of real time are only 1.5 s of the run's time.
  h.Step(48);
  EXPECT_TRUE(c->m_BossIntro);
  EXPECT_TRUE(c->m_BossWarningOn->gameObject()->activeSelf());
  h.Step(47);
  EXPECT_TRUE(c->m_BossWarningOn->gameObject()->activeSelf()) << "1/32 s of the run's time left";
  h.Step();
  EXPECT_FALSE(c->m_BossIntro);
  EXPECT_FALSE(c->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_TRUE(c->m_BossWarningOff->gameObject()->activeSelf());
  EXPECT_TRUE(c->m_BossWarningOff->tween()->isPlaying());
  // Time for the leaving animation to run out. The sound belongs to the appearance, so the count
  // must still be one.
  h.Step(40);
  EXPECT_EQ(CountedAlert::s_plays, 1);

  // Hiding clears both halves at once, with no leaving animation, whichever of them is showing.
  c->HideBossWarning();
  EXPECT_FALSE(c->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_FALSE(c->m_BossWarningOff->gameObject()->activeSelf());
}

TEST_F(HudTest, ASecondWarningRestartsTheAppearAnimation) {
  Start();
  app->DispatchEvent(GameEvent::BossIntro, {std::any(3.0f)});
  // Sixty frames are 3.75 s at normal speed, longer than the warning, so the first one is over and
  // its appear animation has run to its end. The second event must rewind the same tween to 0 and
  // set the timer to its full 3 s again.
  h.Step(60);
  engine::Tween* appear = hud.controller->m_BossWarningOn->tween();
  ASSERT_GT(appear->elapsed(), 0.0f);
  app->DispatchEvent(GameEvent::BossIntro, {std::any(3.0f)});
  EXPECT_EQ(hud.controller->m_BossIntroTimer, 3.0f);
  EXPECT_EQ(appear->elapsed(), 0.0f);
  EXPECT_EQ(CountedAlert::s_plays, 2);
}

TEST_F(HudTest, AWarningWithoutItsDurationIsAnErrorAndShowsNothing) {
  Start();
  h.log().Clear();
  // With an empty argument list there is no time to count down, so the warning is refused whole:
  // no flag, no animation and no sound.
  app->DispatchEvent(GameEvent::BossIntro, {});
  EXPECT_FALSE(hud.controller->m_BossIntro);
  EXPECT_FALSE(hud.controller->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_EQ(CountedAlert::s_plays, 0);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "boss warning came without its duration"));
}

TEST_F(HudTest, WithoutTheEffectsManagerTheWarningShowsSilently) {
  // Removed at once and before the HUD is built, so the HUD never meets a manager. The warning
  // must still show, as the sound is an extra that may be missing.
  engine::Engine::DestroyImmediate(VFXManager::Instance()->gameObject());
  Start();
  app->DispatchEvent(GameEvent::BossIntro, {std::any(3.0f)});
  EXPECT_TRUE(hud.controller->m_BossWarningOn->gameObject()->activeSelf());
  EXPECT_EQ(engine::Engine::FindObjectOfType<VFXManager>(), nullptr) << "none is made for the sound";
}

// ---------------------------------------------------------------------------------------------
// Onboarding prompt

TEST_F(HudTest, TheFirstOnboardingStoresFirstAttackAtOnceAndShowsThePrompt) {
  Start();
  SceneObject* prompt = hud.controller->m_OnboardingTapToStart.get();
  // The two numbers are the state left and the state entered, so (0, 1) brings the prompt and (1,
  // 0) takes it away.
  app->DispatchEvent(GameStateChanged::Onboarding, {std::any(0), std::any(1)});
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_TRUE(Core::GameStorage::GetBool(OnboardingKey::FirstAttack, false));
  app->DispatchEvent(GameStateChanged::Onboarding, {std::any(1), std::any(0)});
  EXPECT_FALSE(prompt->activeSelf());
  // Saved at once: a new process on the same folder reads it.
  h.Restart();
  EXPECT_TRUE(Core::GameStorage::GetBool(OnboardingKey::FirstAttack, false));
}

TEST_F(HudTest, OnlyAPromptValueOfOneShowsThePrompt) {
  Start();
  SceneObject* prompt = hud.controller->m_OnboardingTapToStart.get();
  // The second number alone decides: 0 hides, 2 hides because only 1 means the prompt, and a list
  // without a second number hides too. The prompt is switched on before each event so that the
  // hiding can be seen.
  const std::vector<Core::EventArgs> hiding = {{std::any(0), std::any(0)}, {std::any(0), std::any(2)}, {std::any(0)}};
  for (const Core::EventArgs& args : hiding) {
    prompt->SetActive(true);
    app->DispatchEvent(GameStateChanged::Onboarding, args);
    EXPECT_FALSE(prompt->activeSelf()) << args.size();
  }
  // Storing the first attack goes with showing the prompt, so events that only hide it must leave
  // the key unset.
  EXPECT_FALSE(Core::GameStorage::GetBool(OnboardingKey::FirstAttack, false));
}

// ---------------------------------------------------------------------------------------------
// Results popup

TEST_F(HudTest, TheResultsPopupShowsTheViewWithTheRecordAndTheOverlay) {
  Start();
  GameSession session;
  session.gold = 321;
  session.totalScore = 4000;
  // The record travels as a pointer to the caller's object, which therefore has to live until the
  // dispatch returns; the probe copies it in that time.
  app->DispatchEvent(AppEvent::Popup, {std::string(HUDController::kResultsView), &session});
  ASSERT_EQ(hud.results->sessions.size(), 1u);
  EXPECT_EQ(hud.results->sessions[0].gold, 321);
  EXPECT_EQ(hud.results->sessions[0].totalScore, 4000);
  EXPECT_TRUE(hud.results->shownAtSetup);
  EXPECT_TRUE(Shown(hud.screen->m_Overlay));
}

TEST_F(HudTest, OtherPopupsAndARecordMissingLeaveTheResultsAlone) {
  Start();
  GameSession session;
  app->DispatchEvent(AppEvent::Popup, {std::string("loot"), &session});
  EXPECT_TRUE(hud.results->sessions.empty());
  EXPECT_FALSE(Shown(hud.screen->m_Overlay));
  h.log().Clear();
  // The right view name with text where the record pointer belongs. The type is checked before the
  // view is opened, so the popup stays hidden and does not appear empty.
  app->DispatchEvent(AppEvent::Popup, {std::string(HUDController::kResultsView), std::string("record")});
  EXPECT_TRUE(hud.results->sessions.empty());
  EXPECT_FALSE(hud.results->gameObject()->activeSelf());
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "came without the run record"));
}

// ---------------------------------------------------------------------------------------------
// Pause, resume and quit

TEST_F(HudTest, PauseAndResumeSwapTheButtonsAndAskTheRunsController) {
  // The run's controller as the application's current one; kept asleep, it only takes the requests.
  SceneObject* runObject = SceneObject::Create("InGameController");
  runObject->SetActive(false);
  app->SetController(runObject->AddComponent<InGameController>());
  Start();
  testing::BusRecorder bus(GameStateChanged::Paused, GameStateChanged::Resumed);
  UIHUDScreen* s = hud.screen;
  // The screen changes its buttons, overlay and pause view and passes the request to the
  // application's current controller. The Paused event in the recorder is the proof that the
  // controller was reached.
  s->RequestPause();
  EXPECT_FALSE(Shown(s->m_PauseBtn));
  EXPECT_TRUE(Shown(s->m_ResumeBtn));
  EXPECT_TRUE(Shown(s->m_Overlay));
  EXPECT_TRUE(hud.pause->gameObject()->activeSelf());
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"GameStateChanged.Paused"}));
  s->RequestResume();
  EXPECT_TRUE(Shown(s->m_PauseBtn));
  EXPECT_FALSE(Shown(s->m_ResumeBtn));
  EXPECT_FALSE(Shown(s->m_Overlay));
  EXPECT_FALSE(hud.pause->gameObject()->activeSelf());
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"GameStateChanged.Paused", "GameStateChanged.Resumed"}));
}

TEST_F(HudTest, QuitPressedTwiceSendsOneRequest) {
  Start();
  testing::BusRecorder bus(AppEvent::RequestQuit);
  hud.pause->RequestQuit();
  // The second press comes in the same frame, before anything has left the scene, so the view
  // itself must remember that it has already asked.
  hud.pause->RequestQuit();
  ASSERT_EQ(bus.Count(AppEvent::RequestQuit), 1u);
  EXPECT_TRUE(bus.entries()[0].args.empty());
}

// ---------------------------------------------------------------------------------------------
// Listeners

TEST_F(HudTest, NoListenerIsLeftOnceTheHudIsGone) {
  const Core::EnumEventKey events[] = {AppEvent::Popup, GameEvent::BossIntro, GameEvent::SessionUpdated,
                                       GameStateChanged::Onboarding, GameEvent::GameModuleAdded};
  Start();
  // Checked while the HUD lives, so that the false answers after its destruction mean a listener
  // was removed and not that there never was one.
  for (const auto& event : events) EXPECT_TRUE(app->HasEvent(event));
  engine::Engine::Destroy(hud.controller->gameObject());
  h.Step();
  for (const auto& event : events) EXPECT_FALSE(app->HasEvent(event));
  GameSession session;
  // A listener left behind would now run on a destroyed HUD. No warning was sent earlier in this
  // test, so the sound count must still be zero.
  app->DispatchEvent(AppEvent::Popup, {std::string(HUDController::kResultsView), &session});
  app->DispatchEvent(GameEvent::BossIntro, {std::any(3.0f)});
  EXPECT_EQ(CountedAlert::s_plays, 0);
}

}  // namespace
}  // namespace Pelleron
