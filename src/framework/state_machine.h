#pragma once
// Named states of a game module. The machine keeps no stack: a push is a switch that also runs
// the pop hooks, so a state can tell being covered from being left.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/component.h"
#include "framework/type_name.h"
#include "platform/log.h"

namespace Pelleron::Core {

template <class T>
class BaseModule;

class IState {
 public:
  virtual ~IState() = default;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
  virtual void OnPopEnter() = 0;
  virtual void OnPopExit() = 0;
};

class ModuleState : public BaseComponent, public IState {
 public:
  explicit ModuleState(BaseModule<ModuleState>* module) : m_Module(module) {}
  void OnEnter() override {}
  void OnExit() override {}
  void OnPopEnter() override {}
  void OnPopExit() override {}

 protected:
  BaseModule<ModuleState>* m_Module;
};

template <class T>
class StateMachine {
 public:
  virtual ~StateMachine() = default;

  virtual void OnUpdate(float delta) {
    if (m_State) m_State->OnUpdate(delta);
  }
  virtual void OnLateUpdate(float delta) {
    if (m_State) m_State->OnLateUpdate(delta);
  }

  virtual void Switch(T* state) { ChangeTo(state, false); }
  // A name never registered logs and changes nothing, like an unregistered state.
  virtual void Switch(const std::string& key) { Change(key, false); }
  virtual void Push(T* state) { ChangeTo(state, true); }
  virtual void Push(const std::string& key) { Change(key, true); }

  // The named state takes the current one's place without the current one's exit; Restore
  // brings the suspended state back without its entry. A second suspend keeps the first suspended
  // state (a double pause cannot lose it); a switch or push while suspended drops it.
  virtual void Suspend(const std::string& key) {
    T* next = GetState(key);
    if (!next) return NotFound(key, false);
    if (m_Suspended) {
      if (next == m_State) return;
      if (m_State) m_State->OnExit();
    } else {
      m_Suspended = m_State;
    }
    m_State = next;
    m_State->OnEnter();
  }
  virtual void Restore() {
    if (!m_Suspended) return;
    if (m_State) m_State->OnExit();
    m_State = m_Suspended;
    m_Suspended = nullptr;
  }
  T* SuspendedState() const { return m_Suspended; }

  // The machine owns its states. Throws std::invalid_argument for a name or state given twice.
  template <class S>
  S* Register(const std::string& name, std::unique_ptr<S> state) {
    S* raw = state.get();
    if (!raw) throw std::invalid_argument("StateMachine: no state to register under " + name);
    if (States.count(name) || m_ConvertFromType.count(raw))
      throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
    m_ConvertFromType.emplace(raw, name);
    States.emplace(name, std::move(state));
    return raw;
  }

  T* GetState(const std::string& name) const {
    auto it = States.find(name);
    return it == States.end() ? nullptr : it->second.get();
  }
  T* CurrentState() const { return m_State; }
  std::string StateName() const { return m_State ? DottedTypeName(typeid(*m_State)) : "(None)"; }

 protected:
  void ChangeTo(T* state, bool push) {
    auto it = m_ConvertFromType.find(state);
    // Through the virtual by-name operations, so a derived machine's override applies.
    if (it == m_ConvertFromType.end()) NotFound(state ? DottedTypeName(typeid(*state)) : "", push);
    else if (push) Push(it->second);
    else Switch(it->second);
  }
  void Change(const std::string& key, bool push) {
    T* next = GetState(key);
    if (!next) return NotFound(key, push);
    m_Suspended = nullptr;
    if (m_State) {
      m_State->OnExit();
      if (push) m_State->OnPopExit();
    }
    m_State = next;
    if (push) m_State->OnPopEnter();
    m_State->OnEnter();
  }
  static void NotFound(const std::string& text, bool push) {
    engine::Log::Error("StateMachine could not find " + text + (push ? " - to push" : " - to switch"));
  }

  std::map<std::string, std::unique_ptr<T>> States;
  std::map<const T*, std::string> m_ConvertFromType;
  T* m_State = nullptr;
  T* m_Suspended = nullptr;
};

}  // namespace Pelleron::Core
