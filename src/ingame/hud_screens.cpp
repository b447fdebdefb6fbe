/*
 * Keeps the HUD's score, gold and distance in step with the run's module and handles the pause,
 * resume and quit buttons. OnAwake looks up the other views and subscribes to the bus. The module
 * arrives later with an event, and from then on each update reads it and rewrites only the texts
 * whose number changed. Pausing and resuming switch the buttons, the overlay and the pause view
 * first, then ask the run's controller when there is one.
 */
#include "ingame/hud_screens.h"

#include <any>
#include <string>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "framework/controller.h"
#include "framework/game_storage.h"
#include "framework/text_format.h"
#include "ingame/game_module.h"
#include "ingame/in_game_controller.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Pelleron {
namespace {

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// The text shows `value` with group separators when it differs from `cached`, which takes it.
void ShowWhenChanged(const engine::Ref<engine::SdfText>& text, int value, int& cached) {
  if (value == cached) return;
  cached = value;
  if (text) text->SetText(Core::FormatValue(value, "N0"));
}

InGameController* CurrentRunController() {
  App* app = App::getInstance();
  // Null without an application, without a current controller or with one of another kind, so
  // callers check it before use.
  return app ? dynamic_cast<InGameController*>(app->GetController()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The pause view

void UIPauseScreen::RequestQuit() {
  // Nothing here clears the flag, so repeated presses send one request.
  if (m_IsQuitting) return;
  m_IsQuitting = true;
  if (App* app = App::getInstance()) app->DispatchEvent(AppEvent::RequestQuit);
}

// ---------------------------------------------------------------------------------------------
// The HUD

void UIHUDScreen::OnAwake() {
  UIView::OnAwake();
  m_PauseScreen = Find(kPauseView);
  m_ResultsScreen = Find(kResultsView);
  // Null when the view is absent or of another type.
  m_ContinueScreen = dynamic_cast<UIContinueScreen*>(Find(kContinueView));
  // Waking again renews the view references above but adds no second set of listeners.
  if (!m_listeners.empty()) return;
  m_listeners.Add(this, AppEvent::Popup, &UIHUDScreen::OnPopup);
  m_listeners.Add(this, GameEvent::GameModuleAdded, &UIHUDScreen::OnGameModuleAdded);
}

void UIHUDScreen::Start() {
  SetHudScoreShow(Core::GameStorage::GetBool(SettingsSaveKey::HudShowScore, true));
  // The caches start at 0 as well, so the texts have to read "0": Refresh skips a value equal to
  // its cache and would leave a zero unshown.
  for (const auto& text : {m_TotalScore, m_TotalGold, m_TotalDistance})
    if (text) text->SetText("0");
  const App* app = App::getInstance();
  // Without an application or a user record the button is left as the scene has it.
  if (app && app->UserData && app->UserData->stats.numOfSessions == 0) SetShown(m_PauseBtn, false);
}

void UIHUDScreen::OnDestroy() { m_listeners.RemoveAll(); }

void UIHUDScreen::OnUpdate(float /*delta*/) { Refresh(); }

// The module is a plain pointer that cannot tell when its object is gone. The tracked owner
// answers for it: once that controller is destroyed, this gives null.
GameModule* UIHUDScreen::Module() const { return m_ModuleOwner ? m_GameModule : nullptr; }

void UIHUDScreen::OnGameModuleAdded(const Core::EventArgs& args) {
  GameModule* const* module = args.empty() ? nullptr : std::any_cast<GameModule*>(&args[0]);
  if (!module || !*module) {
    engine::Log::Error("HUD: GameModuleAdded came without the run's module");
    return;
  }
  // The run's controller sends its own module: the module lives as long as that controller.
  App* app = App::getInstance();
  m_ModuleOwner = app ? app->GetController() : nullptr;
  // Returning without an owner leaves Module() null, even when a module from an earlier event is
  // still stored.
  if (!m_ModuleOwner) {
    engine::Log::Error("HUD: GameModuleAdded came with no run controller to hold the module");
    return;
  }
  m_GameModule = *module;
  Refresh();
}

void UIHUDScreen::Refresh() {
  const GameModule* module = Module();
  if (!module) return;
  ShowWhenChanged(m_TotalScore, module->TotalScore(), m_cachedScore);
  ShowWhenChanged(m_TotalGold, module->TotalGold(), m_cachedGold);
  ShowWhenChanged(m_TotalDistance, module->TotalDistanceCalc(), m_cachedDistance);
}

void UIHUDScreen::OnPopup(const Core::EventArgs& args) {
  const std::string* name = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
  // The overlay covers the HUD under the results.
  if (name && *name == kResultsView) SetShown(m_Overlay, true);
}

void UIHUDScreen::RequestPause() {
  SetShown(m_PauseBtn, false);
  SetShown(m_ResumeBtn, true);
  SetShown(m_Overlay, true);
  if (m_PauseScreen) m_PauseScreen->Show();
  // The controller ignores the request when it is already paused, so a second call raises no
  // second event.
  if (InGameController* run = CurrentRunController()) run->RequestPause();
}

void UIHUDScreen::RequestResume() {
  SetShown(m_PauseBtn, true);
  SetShown(m_ResumeBtn, false);
  SetShown(m_Overlay, false);
  if (m_PauseScreen) m_PauseScreen->Hide();
  if (InGameController* run = CurrentRunController()) run->RequestResume();
}

void UIHUDScreen::SetHudScoreShow(bool value) { SetShown(m_ScoreHUD, value); }

}  // namespace Pelleron
