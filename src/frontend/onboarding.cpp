/*
 * Decides which first-time hint to show and remembers the finished ones. UpdateOnboarding walks
 * the groups in list order and takes the first whose condition holds: it is shown at once, or kept
 * in m_PendingOnboarding until OnSceneLoaded. Completing a hint stores a flag that Done reads, so
 * later walks pass over it. The loot hint starts a new walk when it completes, and the review hint
 * completes itself as it is shown.
 */
#include "frontend/onboarding.h"

#include "app/app.h"
#include "app/app_events.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "platform/log.h"
#include "utility/epoch.h"

namespace Pelleron {

// ---------------------------------------------------------------------------------------------
// FE_Onboarding_Group

bool FE_Onboarding_Group::Done() const { return Core::GameStorage::GetBool(m_SaveKey, false); }

void FE_Onboarding_Group::SetObjectsActive(bool active) {
  for (const auto& object : m_Enable)
    if (object) object->SetActive(active);
}

void FE_Onboarding_Group::OnComplete() {
  if (Done()) return;
  SetObjectsActive(false);
  Core::GameStorage::PutBool(m_SaveKey, true);
}

void FE_Onboarding_Group::Show() {
  // The objects go on before OnShow because the review hint completes inside OnShow and switches
  // them off again; the other order would leave them visible.
  SetObjectsActive(true);
  OnShow();
}

bool FE_Onboarding_Loot::ShouldShow() {
  const App* app = App::Instance();
  return !Done() && app && app->UserData && app->UserData->loot.ContainsKey(kStarterLoot);
}

void FE_Onboarding_Loot::OnComplete() {
  // The flag must be stored before the new walk, or the walk would pick this hint again.
  FE_Onboarding_Group::OnComplete();
  if (Done() && Onboarding) Onboarding->UpdateOnboarding();
}

bool FE_Onboarding_Equip::ShouldShow() {
  const App* app = App::Instance();
  return !Done() && app && app->UserData && !app->UserData->items.empty();
}

bool FE_Onboarding_StoreReview::ShouldShow() {
  const App* app = App::Instance();
  if (Done() || !app) return false;
  // Without a stored launch time the default is now, so the difference is about 0 and the hint
  // stays off. With a launch at 10000, 11800 is still too early and 11801 is enough.
  const int launched = Core::GameStorage::GetInt(Core::EnumName(SystemEvent::AppLaunched), Epoch::Now());
  return Epoch::Now() - launched > kDelaySeconds && app->CanReview();
}

void FE_Onboarding_StoreReview::OnShow() {
  // Completing first means a failed review flow does not bring the prompt back.
  OnComplete();
  if (Onboarding) Onboarding->StartReview();
}

// ---------------------------------------------------------------------------------------------
// FE_Onboarding

void FE_Onboarding::Init() {
  if (m_initialised) return;
  m_initialised = true;
  for (auto& [key, group] : m_Onboarding)
    if (group) group->Init(this);
}

void FE_Onboarding::Start() { Init(); }

void FE_Onboarding::UpdateOnboarding() {
  // The controller asks as it wakes, before this component's start.
  Init();
  for (auto& [key, group] : m_Onboarding) {
    if (!group || !group->ShouldShow()) continue;
    if (group->ShowImmediately()) group->Show();
    else m_PendingOnboarding = key;
    // One hint per walk: groups further down the list wait until a later call.
    return;
  }
}

void FE_Onboarding::OnSceneLoaded() {
  if (m_PendingOnboarding == OnboardingKey::None) return;
  const OnboardingKey key = m_PendingOnboarding;
  // Cleared before showing, so the next scene load does not show the hint again.
  m_PendingOnboarding = OnboardingKey::None;
  for (auto& [groupKey, group] : m_Onboarding)
    if (groupKey == key && group) {
      group->Show();
      return;
    }
}

void FE_Onboarding::OnComplete(OnboardingKey key) {
  for (auto& [groupKey, group] : m_Onboarding)
    if (groupKey == key && group) {
      group->OnComplete();
      break;
    }
  // A hint completed while it was waiting must not appear at the next scene load.
  if (m_PendingOnboarding == key) m_PendingOnboarding = OnboardingKey::None;
}

void FE_Onboarding::StartReview() { StartRoutine(RunReview()); }

engine::Routine FE_Onboarding::RunReview() {
  App* app = App::Instance();
  // The routine holds its own share of the operation, which keeps it alive across the frames it
  // waits.
  std::shared_ptr<engine::ReviewOperation> operation = app ? app->Review() : nullptr;
  if (!operation) co_return;
  while (!operation->isDone()) co_await engine::NextFrame{};
  if (!operation->succeeded()) engine::Log::Warning("Store review: the review flow failed: " + operation->error());
}

}  // namespace Pelleron
