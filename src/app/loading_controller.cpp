#include "app/loading_controller.h"

#include "app/app.h"
#include "framework/bundle_manager.h"
#include "framework/device_monitor.h"
#include "framework/game_storage.h"
#include "platform/log.h"
#include "platform/time.h"
#include "services/ad_manager.h"

namespace Pelleron {
namespace {
const engine::EndOfFrame kEndOfFrame{};
}

void LoadingController::Awake() {
  SetAll(m_EmptyColor);
  RefreshLogo();
  if (m_VersionLbl) m_VersionLbl->SetKey("UI_VERSION", {App::version().ToString()});
}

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

void LoadingController::Update() {
  AddativeController::Update();
  if (!m_UpdateProgress || m_Pips.empty()) return;
  m_FlipTimer += engine::Time::deltaTime();
  if (m_FlipTimer < 1.0f) return;
  m_FlipTimer = 0;
  if (engine::Image* pip = m_Pips[static_cast<size_t>(m_Index)].get())
    pip->SetColor(m_Progress ? m_ProgressColor : m_EmptyColor);
  if (++m_Index >= static_cast<int>(m_Pips.size())) {
    m_Index = 0;
    m_Progress = !m_Progress;
  }
}

engine::Routine LoadingController::Refresh() { co_await kEndOfFrame; }

engine::Routine LoadingController::AnimateIn() {
  RefreshLogo();
  m_UpdateProgress = true;
  if (m_CanvasGroup) m_CanvasGroup->blocksRaycasts = true;
  co_await engine::WaitRealSeconds(0.5f);
  if (m_Camera) m_Camera->SetActive(true);
  if (m_CanvasGroup) m_CanvasGroup->SetAlpha(0);
  engine::Log::Info("Loading screen fades in");
  const double start = engine::Time::unscaledTime();
  float alpha = 0;
  while (alpha < 1) {
    co_await kEndOfFrame;
    const double elapsed = engine::Time::unscaledTime() - start;
    alpha = elapsed > 0 ? static_cast<float>(elapsed / m_duration) : 0.0f;
    if (m_CanvasGroup) m_CanvasGroup->SetAlpha(alpha);
  }
}

engine::Routine LoadingController::AnimateOut() {
  if (m_CanvasGroup) {
    m_CanvasGroup->SetAlpha(1);
    m_CanvasGroup->blocksRaycasts = true;
  }
  co_await engine::WaitRealSeconds(1.0f);
  engine::Log::Info("Loading screen fades out");
  const double start = engine::Time::unscaledTime();
  float alpha = 1;
  while (alpha > 0) {
    co_await kEndOfFrame;
    const double elapsed = engine::Time::unscaledTime() - start;
    alpha = elapsed > 0 ? 1.0f - static_cast<float>(elapsed / m_duration) : 1.0f;
    if (m_CanvasGroup) m_CanvasGroup->SetAlpha(alpha);
  }
  if (m_Camera) m_Camera->SetActive(false);
  if (m_CanvasGroup) m_CanvasGroup->blocksRaycasts = false;
  m_UpdateProgress = false;
  co_await kEndOfFrame;
}

engine::Routine LoadingController::Load() {
  co_await kEndOfFrame;
  if (m_loaded) co_return;
  Core::DeviceMonitor::Instance()->StartRecord("LOADING_CONTROLLER");
  co_await Core::BundleManager::LoadBundleAsync("shared");
  co_await Core::BundleManager::LoadBundleAsync("animations");
  co_await LoadUser();
  co_await SDKs();
  Core::DeviceMonitor::Instance()->StopRecord("LOADING_CONTROLLER");
  m_loaded = true;
}

engine::Routine LoadingController::LoadUser() { co_return; }

engine::Routine LoadingController::SDKs() {
  co_await kEndOfFrame;
  // Nothing in the game writes "game.consent": consent stands unless a stored value says otherwise.
  const bool consent = Core::GameStorage::GetInt("game.consent", 1) == 1;
  App* app = App::Instance();
  AdManager::SetConsent(consent, app->Version);
  if (app->GameDB && app->GameDB->adsData)
    AdManager::Initialise(*app->GameDB->adsData, [](bool, const std::vector<AdSupportedNetworks>&) {});
  else
    engine::Log::Error("The game data has no advertising settings: advertising does not start");
}

}  // namespace Pelleron
