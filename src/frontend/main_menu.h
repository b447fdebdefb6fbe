#pragma once
// The two views of the front end's stack: the main menu at the bottom, and the primary panel the
// controller pushes over it, a swipe pager whose pages are views of their own.
#include <vector>

#include "framework/controller.h"
#include "framework/ui_view.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/ui_scroll.h"

namespace Pelleron {

class UIFrontEndMain : public engine::ComponentBase<UIFrontEndMain, Core::UIView> {
 public:
  // The shown state, the group's opacity and interactivity, and the object's activity together.
  void SetVisible(bool value) override;

  // The standard gasha roll, bound to a button: silent when the data has no "standard" gasha or
  // the balance of its cost currency is short.
  void OnStandardGasha();
  // Logs a purchase that is none; nothing calls it, a scene button may.
  void OnPurchase();

  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
};

class UIFrontendPrimaryPanel : public engine::ComponentBase<UIFrontendPrimaryPanel, Core::UIView> {
 public:
  static constexpr int CHARACTER_PANEL = 0;
  static constexpr int SKILLS_PANEL = 1;
  // The skills and the items share one page.
  static constexpr int ITEMS_PANEL = 1;
  static constexpr int SHOP_PANEL = 3;

  // The pages are the views among m_Content's direct children, in child order.
  void OnAwake() override;
  // Leaves the current page and hides every page, so the next opening starts with none.
  void OnExit() override;
  // The group's opacity, interactivity and input blocking; the object stays active.
  void SetVisible(bool value) override;

  // Each report exits the current page and enters the reported one, even when it is the same.
  void OnPanelChanged(int panel);
  void ChangePanel(int focusOnPanel);
  void GoToScreen(int focusOnPanel);

  Core::UIView* currentPanel() const { return m_CurrentPanel.get(); }
  const std::vector<engine::Ref<Core::UIView>>& panels() const { return m_Panels; }

  engine::Ref<engine::SceneObject> m_Content;
  engine::Ref<engine::SwipePager> m_SwipePager;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;

 private:
  std::vector<engine::Ref<Core::UIView>> m_Panels;
  engine::Ref<Core::UIView> m_CurrentPanel;
};

}  // namespace Pelleron
