/*
 * Drives the main menu and the paged panel over it. The menu rolls the standard gasha through
 * GashaServer and puts loading events around the request. The panel gathers its page views in
 * OnAwake; ChangePanel only asks the swipe pager to move, and the pager's onPageChanged report
 * reaches OnPanelChanged, which exits the old page and enters the new one.
 */
#include "frontend/main_menu.h"

#include "app/app.h"
#include "app/app_events.h"
#include "data/gasha_data_model.h"
#include "platform/log.h"
#include "server/gasha_server.h"
#include "services/analytics.h"

namespace Pelleron {
namespace {

// The purchase the menu's test button logs.
constexpr const char* kTestPurchaseKey = "buyGem";
constexpr const char* kTestPurchaseProduct = "testPack";

// With blockInput false, blocksRaycasts keeps its value. A null group is ignored, so a page may
// lack one.
void SetGroup(engine::CanvasGroup* group, bool value, bool blockInput) {
  if (!group) return;
  group->SetAlpha(value ? 1.0f : 0.0f);
  group->SetInteractable(value);
  if (blockInput) group->blocksRaycasts = value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UIFrontEndMain

void UIFrontEndMain::SetVisible(bool value) {
  m_IsShown = value;
  if (engine::CanvasGroup* group = m_CanvasGroup.get()) {
    group->SetAlpha(value ? 1.0f : 0.0f);
    group->SetInteractable(value);
  }
  gameObject()->SetActive(value);
}

void UIFrontEndMain::OnStandardGasha() {
  App* app = App::Instance();
  const GashaDataModel* gasha = app && app->GameDB ? app->GameDB->gashaData.get() : nullptr;
  const GashaDataModel::GashaInfo* info = gasha ? gasha->gashaType.Find(GashaType::Standard.ToString()) : nullptr;
  // A found info implies that App and GameDB exist, so only UserData still needs a test.
  if (!info || !app->UserData) return;
  // A currency the bank does not hold reads as an empty balance.
  const int* balance = app->UserData->bank.Find(info->costType.ToString());
  // With a cost of 100, a balance of 100 passes and 99 does not. The bank is only read here, not
  // charged.
  if (!balance || *balance < info->cost) return;

  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  // The lambda captures nothing of the menu, so the answer ends the loading animation even if the
  // menu is gone.
  GashaServer::Roll(GashaType::Standard, [](bool success, const PairIntList& rewardItems) {
    App* app = App::Instance();
    if (!app) return;
    app->DispatchEvent(AppEvent::LoadingAnimationFinish);
    if (success) app->DispatchEvent(AppEvent::ClaimReward, {rewardItems});
  });
}

void UIFrontEndMain::OnPurchase() {
  Analytics::LogPurchase(kTestPurchaseKey, kTestPurchaseProduct, 0.0, AnalyticsEvents::PurchaseCurrency);
}

// ---------------------------------------------------------------------------------------------
// UIFrontendPrimaryPanel

void UIFrontendPrimaryPanel::OnAwake() {
  Core::UIView::OnAwake();
  m_Panels.clear();
  if (engine::SceneObject* content = m_Content.get()) {
    // Indexes count views, not children: for a view, a plain object and another view, the last one
    // is page 1.
    for (size_t i = 0; i < content->childCount(); ++i)
      if (Core::UIView* view = content->GetChild(i)->GetComponent<Core::UIView>()) m_Panels.emplace_back(view);
  }
  if (m_SwipePager) {
    engine::Ref<UIFrontendPrimaryPanel> self(this);
    m_SwipePager->onPageChanged.AddListener([self](int panel) {
      if (self) self->OnPanelChanged(panel);
    });
  }
}

void UIFrontendPrimaryPanel::OnPanelChanged(int panel) {
  // The old page is left before the index is checked, so a bad index ends with no current page
  // instead of a stale one.
  if (Core::UIView* previous = m_CurrentPanel.get()) previous->OnExit();
  m_CurrentPanel = nullptr;
  if (panel < 0 || static_cast<size_t>(panel) >= m_Panels.size() || !m_Panels[static_cast<size_t>(panel)]) {
    engine::Log::Error("[UIFrontendPrimaryPanel] No page view at index " + std::to_string(panel));
    return;
  }
  Core::UIView* page = m_Panels[static_cast<size_t>(panel)].get();
  m_CurrentPanel = page;
  page->OnEnter();
  SetGroup(page->GetComponent<engine::CanvasGroup>(), true, true);
}

void UIFrontendPrimaryPanel::ChangePanel(int focusOnPanel) {
  if (m_SwipePager) m_SwipePager->SnapTo(focusOnPanel);
}

void UIFrontendPrimaryPanel::GoToScreen(int focusOnPanel) { ChangePanel(focusOnPanel); }

void UIFrontendPrimaryPanel::SetVisible(bool value) {
  SetGroup(m_CanvasGroup.get(), value, true);
  m_IsShown = value;
}

void UIFrontendPrimaryPanel::OnExit() {
  Core::UIView::OnExit();
  if (Core::UIView* current = m_CurrentPanel.get()) current->OnExit();
  if (m_SwipePager) m_SwipePager->HideAllPages();
  // Cleared so that the next OnPanelChanged does not exit this page a second time.
  m_CurrentPanel = nullptr;
}

}  // namespace Pelleron
