/*
 * Turns bus events into changes of the run's overlay. RunStart subscribes the handlers once the
 * base start has finished, and OnDestroy takes them off again. OnBossIntro starts a countdown that
 * Update runs down; when it ends, the warning's first part gives way to the second. The onboarding
 * and popup handlers act at once on the arguments of their event. A boss warning without a
 * duration or a results popup without a run record is logged and changes nothing.
 */
#include "ingame/hud_controller.h"

#include <any>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "data/game_session.h"
#include "framework/game_storage.h"
#include "ingame/hud_results_popup.h"
#include "ingame/vfx_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

// A number handed on the bus, whichever arithmetic type the sender used.
std::optional<double> HudNumberArg(const Core::EventArgs& args, size_t index) {
  // Each type is tried in turn because any_cast matches the exact stored type and converts
  // nothing: an int 3 fails the float and double casts and comes back as 3.0 from the third. Other
  // types, such as long, give no value.
  if (index >= args.size()) return std::nullopt;
  const std::any& value = args[index];
  if (const auto* f = std::any_cast<float>(&value)) return *f;
  if (const auto* d = std::any_cast<double>(&value)) return *d;
  if (const auto* i = std::any_cast<int>(&value)) return *i;
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? 1 : 0;
  return std::nullopt;
}

// An unset part is skipped, so the scene may leave either one out.
void ShowWarningPart(engine::TweenAnimation* part, bool shown) {
  if (!part) return;
  part->gameObject()->SetActive(shown);
  if (shown) part->Restart();
}

}  // namespace

engine::Routine HUDController::RunStart() {
  co_await Core::AddativeController::RunStart();
  // A second start finds the listeners in place and adds none, so no event is handled twice.
  if (!m_listeners.empty()) co_return;
  m_listeners.Add(this, AppEvent::Popup, &HUDController::OnPopup);
  m_listeners.Add(this, GameEvent::BossIntro, &HUDController::OnBossIntro);
  m_listeners.Add(this, GameEvent::SessionUpdated, &HUDController::OnSessionUpdated);
  m_listeners.Add(this, GameStateChanged::Onboarding, &HUDController::OnOnboarding);
}

void HUDController::Update() {
  Core::AddativeController::Update();
  if (!m_BossIntro) return;
  m_BossIntroTimer -= engine::Time::deltaTime();
  if (m_BossIntroTimer > 0) return;
  // The flag drops first, so the parts switch once per warning, in the first frame with the timer
  // at or below zero. With 0.05 left and frames of 0.02, that is the third frame, at -0.01.
  m_BossIntro = false;
  ShowWarningPart(m_BossWarningOn.get(), false);
  ShowWarningPart(m_BossWarningOff.get(), true);
}

void HUDController::OnDestroy() {
  Core::AddativeController::OnDestroy();
  m_listeners.RemoveAll();
}

void HUDController::HideBossWarning() {
  if (m_BossWarningOn) m_BossWarningOn->gameObject()->SetActive(false);
  if (m_BossWarningOff) m_BossWarningOff->gameObject()->SetActive(false);
}

void HUDController::OnBossIntro(const Core::EventArgs& args) {
  const std::optional<double> duration = HudNumberArg(args, 0);
  if (!duration) {
    engine::Log::Error("HUD: the boss warning came without its duration");
    return;
  }
  // An intro that comes during another starts the time anew rather than adding to it.
  m_BossIntroTimer = static_cast<float>(*duration);
  m_BossIntro = true;
  ShowWarningPart(m_BossWarningOn.get(), true);
  // Instance() is called only when a manager is already known or found among the scene's objects;
  // otherwise the warning stays silent.
  if (VFXManager::getInstance() || engine::Engine::FindObjectOfType<VFXManager>())
    if (VFXManager* effects = VFXManager::Instance()) effects->PlaySFX(kBossWarningSound);
}

void HUDController::OnOnboarding(const Core::EventArgs& args) {
  const std::optional<double> prompt = HudNumberArg(args, 1);
  // Index 0 is left to the run's controller, which reads it as pause or resume. {0, 1} shows the
  // prompt and {1, 0} hides it; a missing or non-numeric flag hides it too.
  if (prompt && *prompt == 1) {
    // The run's controller reads this key before it asks for the prompt, so a later start finds it
    // set.
    Core::GameStorage::PutBool(OnboardingKey::FirstAttack, true);
    if (m_OnboardingTapToStart) m_OnboardingTapToStart->SetActive(true);
  } else if (m_OnboardingTapToStart) {
    m_OnboardingTapToStart->SetActive(false);
  }
}

void HUDController::OnPopup(const Core::EventArgs& args) {
  const std::string* name = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
  if (!name || *name != kResultsView) return;
  const GameSession* session = nullptr;
  if (args.size() > 1) {
    if (const auto* pointer = std::any_cast<GameSession*>(&args[1])) session = *pointer;
    else if (const auto* constPointer = std::any_cast<const GameSession*>(&args[1])) session = *constPointer;
    else session = std::any_cast<GameSession>(&args[1]);
  }
  if (!session) {
    engine::Log::Error(std::string("HUD: the popup ") + kResultsView + " came without the run record");
    return;
  }
  Core::UIView* view = GetView(kResultsView);
  // The cast gives null both for an absent view and for one that is no IResultsPopup, so one check
  // covers both.
  auto* results = dynamic_cast<IResultsPopup*>(view);
  if (!results) {
    engine::Log::Error(std::string("HUD: no results view ") + kResultsView);
    return;
  }
  view->Show();
  results->Setup(*session);
}

}  // namespace Pelleron
