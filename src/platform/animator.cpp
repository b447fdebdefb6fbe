/*
 * Steps state machines once per frame. The registry holds a reference to each animator, and
 * StepAll drops the dead ones and calls Advance on those that are active and enabled. Advance
 * enters the start state if there is none, moves the time on, fires the events passed, then takes
 * the first transition whose conditions hold. Event handlers and state behaviours may destroy the
 * animator or change its state in the middle of this, so the code holds a Ref to itself and
 * compares m_switches, which Enter raises, before going on.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/warn_once.h"

namespace engine {

namespace {

// Every animator made, in creation order (destroyed ones drop out at the next step).
struct AnimatorRegistry {
  std::vector<Ref<Animator>> animators;
  bool installed = false;
};

// The first call registers the frame step and the reset hook. The flag is set before registering,
// so a nested call cannot install them twice. The object is never deleted, so it stays usable
// while other statics are being destroyed.
AnimatorRegistry& Registry() {
  static auto* r = new AnimatorRegistry;
  if (!r->installed) {
    r->installed = true;
    Engine::AddSystem(FrameStep::Animation, "animators", [] { Animator::StepAll(); });
    Engine::AddResetHook(ResetStep::Animation, [] { Registry().animators.clear(); });
  }
  return *r;
}

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

bool AnimatorStateInfo::IsName(const std::string& name) const { return Animator::StringToHash(name) == shortNameHash; }

int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned keeps those above 127 from being sign-extended into the hash. The
  // product wraps at 32 bits, and the returned int may be negative.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

Animator::Animator() { Registry().animators.emplace_back(this); }

// The copy shares the controller, takes over parameter values and speed, and gets its own clones
// of the behaviours. State and time are not copied, so its first Advance enters the start state.
Animator::Animator(const Animator& other)
    : ComponentBase<Animator>(other), m_controller(other.m_controller), m_values(other.m_values),
      m_speed(other.m_speed) {
  for (const auto& b : other.m_behaviours) m_behaviours.push_back(b->Clone());
  Registry().animators.emplace_back(this);
}

Animator::~Animator() = default;

// Goes back to having no state, without exit notices; the next Advance enters the new controller's
// start state. Speed and behaviours are kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  m_controller = std::move(controller);
  m_values.clear();
  m_state = -1;
  m_time = 0;
  m_fresh = true;
  if (!m_controller) return;
  for (const auto& p : m_controller->parameters) m_values.push_back({p.name, Value{p.type, p.defaultValue}});
}

// Name and type must both match. The returned pointer points into m_values, so it must not be kept
// across SetController.
Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type, const char* what) {
  for (auto& [n, v] : m_values)
    if (n == name && v.type == type) return &v;
  std::string controller = m_controller ? m_controller->name : "(none)";
  WarnOnce("animator parameter:" + controller + ":" + name,
           std::string(what) + ": the animator controller " + controller + " has no " + TypeName(type) +
               " parameter \"" + name + "\"");
  return nullptr;
}

const Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type) const {
  // The cast lets const getters share the lookup and its warning; the other overload changes no
  // member.
  return const_cast<Animator*>(this)->Find(name, type, "Get");
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = Find(name, AnimatorParameterType::Bool, "SetBool")) v->value = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  // Values of every type are stored as float, so whole numbers are exact only up to 16,777,216.
  if (Value* v = Find(name, AnimatorParameterType::Int, "SetInteger")) v->value = static_cast<float>(value);
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = Find(name, AnimatorParameterType::Float, "SetFloat")) v->value = value;
}
void Animator::SetTrigger(const std::string& name) {
  // Stays set until a transition that reads it is taken, or until ResetTrigger.
  if (Value* v = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) v->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->value = 0;
}
bool Animator::GetBool(const std::string& name) const {
  const Value* v = Find(name, AnimatorParameterType::Bool);
  return v && v->value != 0;
}
int Animator::GetInteger(const std::string& name) const {
  const Value* v = Find(name, AnimatorParameterType::Int);
  return v ? static_cast<int>(v->value) : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const Value* v = Find(name, AnimatorParameterType::Float);
  return v ? v->value : 0;
}

int Animator::StateIndex(const std::string& name) const {
  if (!m_controller) return -1;
  for (size_t i = 0; i < m_controller->states.size(); ++i)
    if (m_controller->states[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimatorStateData* Animator::current() const {
  if (!m_controller || m_state < 0) return nullptr;
  return &m_controller->states[static_cast<size_t>(m_state)];
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  const AnimatorStateData* s = current();
  return s ? s->name : none;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (const AnimatorStateData* s = current()) {
    info.shortNameHash = StringToHash(s->name);
    info.length = s->length;
    info.loop = s->loop;
    // Length 2 and time 5 give 2.5. Time is not clamped, so a state that doesn't loop also goes
    // past 1. A state without length counts as finished.
    info.normalizedTime = s->length > 0 ? m_time / s->length : 1;
  }
  return info;
}

void Animator::AddBehaviour(std::unique_ptr<AnimatorStateBehaviour> behaviour) {
  if (behaviour) m_behaviours.push_back(std::move(behaviour));
}

// State, time and counter change before the notices, so a behaviour that asks for the current
// state gets the new one.
void Animator::Enter(int state) {
  m_state = state;
  m_time = 0;
  m_fresh = true;
  ++m_switches;
  AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  Ref<Animator> self(this);
  for (size_t i = 0; i < m_behaviours.size() && self; ++i) m_behaviours[i]->OnStateEnter(*this, info);
}

// Exit notices go out while the old state is still current. There are none when no state has been
// entered yet.
void Animator::SwitchTo(int state) {
  if (m_state >= 0) {
    AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    Ref<Animator> self(this);
    uint64_t before = m_switches;
    for (size_t i = 0; i < m_behaviours.size() && self; ++i) m_behaviours[i]->OnStateExit(*this, info);
    if (!self || m_switches != before) return;  // destroyed, or sent elsewhere by a notice
  }
  Enter(state);
}

// Playing the current state restarts it, with exit and enter notices. An unknown name leaves the
// state as it is.
void Animator::Play(const std::string& state) {
  int index = StateIndex(state);
  if (index < 0) {
    std::string controller = m_controller ? m_controller->name : "(none)";
    WarnOnce("animator state:" + controller + ":" + state,
             "Play: the animator controller " + controller + " has no state \"" + state + "\"");
    return;
  }
  SwitchTo(index);
}

// Looks up by name alone, since every type is kept as a float. Greater and Less are strict: value
// 3 against threshold 3 fails both. An unknown parameter counts as not holding, which blocks the
// transition.
bool Animator::Holds(const AnimatorCondition& c) const {
  for (const auto& [n, v] : m_values) {
    if (n != c.parameter) continue;
    switch (c.mode) {
      case ConditionMode::If: return v.value != 0;
      case ConditionMode::IfNot: return v.value == 0;
      case ConditionMode::Greater: return v.value > c.threshold;
      case ConditionMode::Less: return v.value < c.threshold;
      case ConditionMode::Equals: return v.value == c.threshold;
      case ConditionMode::NotEqual: return v.value != c.threshold;
    }
  }
  std::string controller = m_controller ? m_controller->name : "(none)";
  WarnOnce("animator parameter:" + controller + ":" + c.parameter,
           "Transition: the animator controller " + controller + " has no parameter \"" + c.parameter + "\"");
  return false;
}

// Events whose time lies in (from, to], each pass of a looping state; false when a handler
// destroyed the animator or moved it to another state.
bool Animator::FireEvents(float from, float to) {
  const AnimatorStateData* s = current();
  // With no forward movement (zero or negative step) nothing fires, and true lets Advance go on to
  // the transitions.
  if (!s || s->events.empty() || to <= from) return true;
  Ref<Animator> self(this);
  uint64_t state = m_switches;
  auto fire = [&](const AnimationEvent& e) {
    bool handled = false;
    for (SceneComponent* c : gameObject()->GetComponents<SceneComponent>()) {
      // The call stands left of the || so that each receiver gets the event, even after another
      // has handled it.
      if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c)) handled = receiver->OnAnimationEvent(e) || handled;
      if (!self || state != m_switches) return false;
    }
    if (!handled)
      WarnOnce("animation event:" + name() + ":" + e.functionName,
               "AnimationEvent \"" + e.functionName + "\" on " + name() + " has no receiver");
    return true;
  };
  // Time runs on past the end here, so each event is passed once. Zero lengths must also stay out
  // of the divisions below.
  if (!s->loop || s->length <= 0) {
    for (const auto& e : s->events)
      if (e.time > from && e.time <= to && !fire(e)) return false;
    return true;
  }
  // Length 2, from 1.5 to 4.5, event at 0.5: passes 0 to 2 put it at 0.5, 2.5 and 4.5, and the
  // last two fire. The max keeps a fresh state's slightly negative start out of pass -1, where an
  // event at time 2 would land on 0 and fire at once.
  auto first = static_cast<long>(std::floor(std::max(from, 0.0f) / s->length));
  auto last = static_cast<long>(std::floor(to / s->length));
  for (long pass = first; pass <= last; ++pass)
    for (const auto& e : s->events) {
      float at = static_cast<float>(pass) * s->length + e.time;
      if (at > from && at <= to && !fire(e)) return false;
    }
  return true;
}

void Animator::Advance(float dt) {
  if (!m_controller || m_controller->states.empty()) return;
  if (m_state < 0) {
    // An unknown default state falls back to the first one. This runs before the speed check, so
    // even an animator at speed 0 enters its start state.
    int start = m_controller->defaultState.empty() ? 0 : StateIndex(m_controller->defaultState);
    Enter(start < 0 ? 0 : start);
  }
  if (m_speed == 0) return;
  const AnimatorStateData* s = current();
  float step = dt * m_speed * s->speed;
  // The range excludes its lower end, so a fresh state starts just below 0 to include events at
  // time 0.
  float from = m_fresh ? -1e-6f : m_time;
  m_time += step;
  m_fresh = false;
  if (!FireEvents(from, m_time)) return;
  s = current();
  // List order is priority: the first transition that passes is taken.
  for (const auto& t : s->transitions) {
    // Passes are counted, not wrapped: exit time 2.5 on a length of 2 waits until 5 seconds.
    if (t.hasExitTime && (s->length > 0 ? m_time / s->length : 1.0f) < t.exitTime) continue;
    bool all = true;
    for (const auto& c : t.conditions) all = all && Holds(c);
    if (!all) continue;
    int target = StateIndex(t.to);
    // The target is checked before triggers are cleared, so a transition to an unknown state uses
    // none up and the next one is tried.
    if (target < 0) {
      WarnOnce("animator state:" + m_controller->name + ":" + t.to,
               "Transition: the animator controller " + m_controller->name + " has no state \"" + t.to + "\"");
      continue;
    }
    // Cleared before the switch, so a trigger that a behaviour sets during the notices survives.
    // Bools keep their value.
    for (const auto& c : t.conditions)
      for (auto& [n, v] : m_values)
        if (n == c.parameter && v.type == AnimatorParameterType::Trigger) v.value = 0;
    SwitchTo(target);
    // At most one transition is taken per step, and time beyond the exit point is not carried into
    // the new state.
    return;
  }
}

void Animator::EnsureInstalled() { Registry(); }

void Animator::StepAll() {
  auto& list = Registry().animators;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Animator>& a) { return !a; }), list.end());
  float dt = Time::deltaTime();
  // Animators made meanwhile wait for the next step; by index, as they may grow the list.
  const size_t count = list.size();
  // The second bound covers a list that shrinks meanwhile, as the reset hook's clear would make
  // it.
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    Animator* a = list[i].get();
    if (a && !a->IsDestroyPending() && a->isActiveAndEnabled()) a->Advance(dt);
  }
}

}  // namespace engine
