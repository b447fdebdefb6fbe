/*
 * Keeps the open and shown flags of a view, the latter in step with its object's active state.
 * Requests go to the controller's stack, while Open and Close make the state change itself, ignore
 * repeats and run the callbacks.
 */
#include "framework/ui_view.h"

#include "framework/controller.h"

namespace Pelleron::Core {

void UIView::OnAwake() {
  m_IsOpen = m_ShowOnLoad || m_IsMainUI;
  // Hide would do nothing here, since m_IsShown starts false; SetVisible acts regardless.
  SetVisible(m_IsOpen);
}

engine::Routine UIView::OnStart() { co_await Pelleron::Core::Controller::END_OF_FRAME; }

Pelleron::Core::Controller& UIView::RequireController() const {
  Pelleron::Core::Controller* controller = BaseController();
  if (!controller) throw std::logic_error("UIView " + gameObject()->name() + " has no controller");
  return *controller;
}

void UIView::RequestOpen() {
  if (!m_IsOpen) RequireController().PushUI(this);
}

void UIView::RequestClose() {
  if (m_IsOpen) RequireController().PopUI();
}

void UIView::Open() {
  if (m_IsOpen) return;
  m_IsOpen = true;
  Show();
  if (OnOpen) OnOpen();
  // Cleared after OnOpen has run, so a handler set inside OnOpen is dropped.
  OnClose = nullptr;
}

void UIView::Close() {
  if (!m_IsOpen) return;
  // Moved out, and the view marked closed, before the call: a callback that calls Close again
  // returns at once.
  std::function<void()> onClose = std::move(OnClose);
  OnClose = nullptr;
  m_IsOpen = false;
  if (onClose) onClose();
  Hide();
}

void UIView::SetInit() { m_HasInit = true; }

void UIView::Show() {
  if (!m_IsShown) SetVisible(true);
}

void UIView::Hide() {
  if (m_IsShown) SetVisible(false);
}

void UIView::SetVisible(bool value) {
  m_IsShown = value;
  gameObject()->SetActive(value);
}

UIView* UIView::Find(const std::string& name) const {
  Pelleron::Core::Controller* controller = BaseController();
  return controller ? controller->GetView(name) : nullptr;
}

}  // namespace Pelleron::Core
