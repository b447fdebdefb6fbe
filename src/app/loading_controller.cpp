/*
 * Fades an overlay in and out around a scene switch and does the one-time load between the fades.
 * AnimateIn raises m_UpdateProgress, which lets Update colour the pips, and AnimateOut lowers it.
 * Load awaits the bundles, then LoadUser, then SDKs, and sets m_loaded last, so later calls return
 * early. LoadUser decides which id and record App holds from then on; when it fails, the id is
 * left empty and the session saves nothing.
 */
#include "app/loading_controller.h"

#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "framework/bundle_manager.h"
#include "framework/device_monitor.h"
#include "framework/game_storage.h"
#include "platform/log.h"
#include "platform/time.h"
#include "server/user_server.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "utility/project_utility.h"

namespace Pelleron {

void LoadingController::Awake() {
  SetAll(m_EmptyColor);
  RefreshLogo();
  if (m_VersionLbl) m_VersionLbl->SetKey("UI_VERSION", {App::version().ToString()});
}

// Without an app, or without an image for its language, the English logo is used; if that is
// missing too, the present sprite stays. AnimateIn calls this again so that a language changed
// since Awake shows on the next switch.
void LoadingController::RefreshLogo() {
  if (!m_Logo) return;
  const App* app = App::Instance();
  auto it = m_LanguageImages.find(app ? app->Language : GameLanguage::English);
  if (it == m_LanguageImages.end()) it = m_LanguageImages.find(GameLanguage::English);
  if (it != m_LanguageImages.end()) m_Logo->SetSprite(it->second.get());
}

void LoadingController::SetAll(const engine::Color& color) {
  for (const auto& pip : m_Pips)
    if (pip) pip->SetColor(color);
}

// Colours one pip a second, then changes colour at the end of the row. With three pips, seconds 1
// to 3 fill them and seconds 4 to 6 empty them again.
void LoadingController::Update() {
  AddativeController::Update();
  if (!m_UpdateProgress || m_Pips.empty()) return;
  m_FlipTimer += engine::Time::deltaTime();
  if (m_FlipTimer < 1.0f) return;
  // Set to zero rather than reduced by one, so a long frame moves on by one pip and the lost time
  // is not caught up.
  m_FlipTimer = 0;
  if (engine::Image* pip = m_Pips[static_cast<size_t>(m_Index)].get())
    pip->SetColor(m_Progress ? m_ProgressColor : m_EmptyColor);
  if (++m_Index >= static_cast<int>(m_Pips.size())) {
    m_Index = 0;
    m_Progress = !m_Progress;
  }
}

engine::Routine LoadingController::Refresh() { co_await engine::EndOfFrame{}; }

engine::Routine LoadingController::AnimateIn() {
  RefreshLogo();
  m_UpdateProgress = true;
  // Input to what lies below is blocked at once, before the half-second wait and while nothing is
  // visible yet.
  if (m_CanvasGroup) m_CanvasGroup->blocksRaycasts = true;
  co_await engine::WaitRealSeconds(0.5f);
  if (m_Camera) m_Camera->SetActive(true);
  if (m_CanvasGroup) m_CanvasGroup->SetAlpha(0);
  engine::Log::Info("Loading screen fades in");
  const double start = engine::Time::unscaledTime();
  float alpha = 0;
  while (alpha < 1) {
    co_await engine::EndOfFrame{};
    const double elapsed = engine::Time::unscaledTime() - start;
    // With m_duration at 0.5, a quarter of a second gives alpha 0.5. Alpha follows the clock
    // rather than the frame count, so slow frames make the fade coarser but not noticeably longer.
    alpha = elapsed > 0 ? static_cast<float>(elapsed / m_duration) : 0.0f;
    if (m_CanvasGroup) m_CanvasGroup->SetAlpha(alpha);
  }
}

engine::Routine LoadingController::AnimateOut() {
  if (m_CanvasGroup) {
    // The screen is held fully opaque for a second before it begins to fade.
    m_CanvasGroup->SetAlpha(1);
    m_CanvasGroup->blocksRaycasts = true;
  }
  co_await engine::WaitRealSeconds(1.0f);
  engine::Log::Info("Loading screen fades out");
  const double start = engine::Time::unscaledTime();
  float alpha = 1;
  while (alpha > 0) {
    co_await engine::EndOfFrame{};
    const double elapsed = engine::Time::unscaledTime() - start;
    alpha = elapsed > 0 ? 1.0f - static_cast<float>(elapsed / m_duration) : 1.0f;
    if (m_CanvasGroup) m_CanvasGroup->SetAlpha(alpha);
  }
  // The camera and the input block go only after the fade, since the screen still covers the scene
  // until then.
  if (m_Camera) m_Camera->SetActive(false);
  if (m_CanvasGroup) m_CanvasGroup->blocksRaycasts = false;
  m_UpdateProgress = false;
  co_await engine::EndOfFrame{};
}

engine::Routine LoadingController::Load() {
  co_await engine::EndOfFrame{};
  if (m_loaded) co_return;
  Core::DeviceMonitor::Instance()->StartRecord("LOADING_CONTROLLER");
  // Must come before LoadUser: KeepSaveUntouched takes "default_save" from this bundle when the
  // record cannot be had.
  co_await Core::BundleManager::LoadBundleAsync("shared");
  co_await Core::BundleManager::LoadBundleAsync("animations");
  co_await LoadUser();
  co_await SDKs();
  Core::DeviceMonitor::Instance()->StopRecord("LOADING_CONTROLLER");
  m_loaded = true;
}

engine::Routine LoadingController::LoadUser() {
  App* app = App::Instance();
  // Held jointly with the callback, so an answer can be written whenever it arrives. The optional
  // tells no answer yet from an answer of false, and the loop below waits on that difference.
  auto answer = std::make_shared<std::optional<bool>>();
  auto answered = [answer](bool success) { *answer = success; };
  const bool newPlayer = app->UserID.empty();
  if (newPlayer) {
    UserServer::CreateUser(answered);
  } else {
    UserServer::GetUser(app->UserID, answered);
  }
  while (!answer->has_value()) co_await engine::EndOfFrame{};
  const bool success = **answer;
  const std::string recordId = app->UserData->UID.value_or("");
  // A created record brings its own id, which is put into the app first and then written to the id
  // file from there.
  if (success && newPlayer) {
    app->SetUser(recordId);
    Analytics::SetUser(app->UserID);
    ProjectUtility::WriteFile(app->UserID, ProjectUtility::GeneralFile);
  } else if (success && recordId != app->UserID && UserDataModel::IsWellFormedId(recordId)) {
    // The record is the player's progress and the id file only points at it: a stale or damaged
    // id would have every later request refused, so nothing would ever be saved.
    engine::Log::Warning("[LoadingController] \"" + std::string(ProjectUtility::GeneralFile) + "\" names \"" +
                         app->UserID + "\" but the saved record is \"" + recordId + "\"; the record's id is taken");
    app->SetUser(recordId);
    ProjectUtility::WriteFile(app->UserID, ProjectUtility::GeneralFile);
  } else if (!success) {
    KeepSaveUntouched(*app, newPlayer);
  }
}

void LoadingController::KeepSaveUntouched(App& app, bool newPlayer) {
  // Whatever is in "data.dat" stays as it is: without a user id every later request is refused
  // rather than written over a record that could not be read or upgraded. The player goes on
  // with the default record, in memory only.
  engine::Log::Error(std::string("The user record could not be ") + (newPlayer ? "created" : "loaded") +
                     (newPlayer ? "" : " (id \"" + app.UserID + "\")") +
                     "; the game goes on with the default record and saves nothing this time");
  // Cleared only now because the message above still quotes the id.
  app.UserID.clear();
  auto* text = Core::BundleManager::LoadAsset<engine::TextAsset>("shared", "default_save");
  if (!text) return;
  try {
    // The new record is built completely before it is assigned, so if reading throws, the app
    // keeps the record it had. The same holds when the asset is not found.
    app.UserData = std::make_shared<UserDataModel>(ProjectUtility::ReadJson<UserDataModel>(text->text()));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("\"default_save\" of bundle \"shared\" cannot be read: ") + e.what());
  }
}

engine::Routine LoadingController::SDKs() {
  co_await engine::EndOfFrame{};
  // Nothing in the game writes "game.consent": consent stands unless a stored value says otherwise.
  const bool consent = Core::GameStorage::GetInt("game.consent", 1) == 1;
  App* app = App::Instance();
  // Consent is handed over before Initialise so that advertising already starts under it. Any
  // stored number other than 1 counts as a refusal.
  AdManager::SetConsent(consent, app->Version);
  // The callback ignores the outcome, so the loading screen does not wait for the networks or fail
  // with them.
  if (app->GameDB && app->GameDB->adsData)
    AdManager::Initialise(*app->GameDB->adsData, [](bool, const std::vector<AdSupportedNetworks>&) {});
  else
    engine::Log::Error("The game data has no advertising settings: advertising does not start");
}

}  // namespace Pelleron
