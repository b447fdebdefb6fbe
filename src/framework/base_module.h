#pragma once
// A game module: a plain object loaded by the scene's controller, with a state machine of its own.
#include <any>
#include <vector>

#include "framework/component.h"
#include "framework/state_machine.h"
#include "platform/math.h"

namespace Pelleron::Core {

// How a module's debug text is drawn.
struct DebugTextStyle {
  int fontSize = 0;
  engine::Color textColor = engine::Color::black();
};

template <class T>
class BaseModule : public BaseComponent {
 public:
  BaseModule() {
    m_debugFontStyle.fontSize = 24;
    m_debugFontStyle.textColor = engine::Color::white();
    m_initDebug = true;
  }

  virtual void Load(const std::vector<std::any>& /*args*/) {}
  virtual engine::Routine PostLoad() { co_await engine::EndOfFrame{}; }
  virtual void Initialize() {}
  // Debug drawing; modules draw only while UseOnGUI is set.
  virtual void OnGUI() {}

  ::Pelleron::Core::StateMachine<T>& StateMachine() { return m_StateMachine; }
  const ::Pelleron::Core::StateMachine<T>& StateMachine() const { return m_StateMachine; }

  bool UseOnGUI = false;

 protected:
  ::Pelleron::Core::StateMachine<T> m_StateMachine;
  DebugTextStyle m_debugFontStyle;
  bool m_initDebug = false;
};

}  // namespace Pelleron::Core
