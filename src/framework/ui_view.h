#pragma once
// A screen or panel of a scene, opened and closed through its controller's view stack. Open or
// closed decides whether the controller updates it; shown or hidden is whether its object is
// active.
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "framework/component.h"
#include "platform/object.h"

namespace Pelleron::Core {

class Controller;

class IView {
 public:
  virtual ~IView() = default;
  virtual void RequestOpen() = 0;
  virtual void RequestClose() = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

class UIView : public BaseSceneBehaviour, public IView {
 public:
  // Set in the scene.
  bool m_IsMainUI = false;
  bool m_ShowOnLoad = true;

  // Called each time the view opens.
  std::function<void()> OnOpen;
  // Called when the view closes; every opening clears it, so it serves the one opening after
  // which it was set.
  std::function<void()> OnClose;

  void OnAwake() override;
  engine::Routine OnStart() override;

  void RequestOpen() override;
  // Pops whatever view is on top of the stack, which need not be this one.
  void RequestClose() override;
  void Open() override;
  void Close() override;
  virtual void OnEnter() {}
  virtual void OnExit() {}
  virtual void OnPopEnter() {}
  virtual void OnPopExit() {}
  virtual void SetInit();
  virtual void Show();
  virtual void Hide();
  virtual void SetVisible(bool value);

  bool IsOpen() const { return m_IsOpen; }
  bool IsShown() const { return m_IsShown; }
  bool ShowOnLoad() const { return m_ShowOnLoad; }
  bool IsMainUI() const { return m_IsMainUI; }
  bool HasInit() const { return m_HasInit; }

  Pelleron::Core::Controller* BaseController() const { return m_Controller.get(); }
  // The owning controller as a T; none without one; std::bad_cast for a controller of another class.
  template <class T>
  T* Controller() const {
    Pelleron::Core::Controller* controller = BaseController();
    if (!controller) return nullptr;
    T* typed = dynamic_cast<T*>(controller);
    if (!typed) throw std::bad_cast();
    return typed;
  }
  void SetController(Pelleron::Core::Controller* controller) { m_Controller = controller; }
  UIView* Find(const std::string& name) const;

 protected:
  bool m_HasInit = false;
  bool m_IsShown = false;
  bool m_IsOpen = false;
  engine::Ref<Pelleron::Core::Controller> m_Controller;

 private:
  Pelleron::Core::Controller& RequireController() const;
};

}  // namespace Pelleron::Core
