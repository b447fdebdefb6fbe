#pragma once
// The animator: a controller (built by an object's template) of states with lengths, loops,
// animation events and transitions on parameters or at a state's end. Animators advance by the
// scaled frame time times their speed in the animation step of the frame, while active and
// enabled; speed 0 holds everything (time, events and transitions).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  // bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;  // If for bools and triggers
  float threshold = 0;
};

// Taken when every condition holds and, with an exit time, once the state's normalised time
// reaches it (1: the state's end). Triggers that it reads are used up.
struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
};

// A call at `time` seconds into a state: the handler of that name on the animator's object, with
// the event as its argument.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};

struct AnimatorStateData {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateData> states;
  std::string defaultState;  // empty: the first state
};

struct AnimatorStateInfo {
  int shortNameHash = 0;
  float normalizedTime = 0;  // loops counted: 2.5 is half way through the third pass
  float length = 0;
  bool loop = false;
  bool IsName(const std::string& name) const;
};

class Animator;

// Told when the animator enters and leaves a state (one per animator, set up by its template).
class AnimatorStateBehaviour {
 public:
  virtual ~AnimatorStateBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual std::unique_ptr<AnimatorStateBehaviour> Clone() const = 0;
};

// Components that take animation events by name; true when the name was one of theirs.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

class Animator : public ComponentBase<Animator> {
 public:
  Animator();
  Animator(const Animator& other);
  ~Animator() override;

  // The state's short-name hash (32-bit FNV-1a of the name).
  static int StringToHash(const std::string& name);

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return m_controller.get(); }

  // A name the controller lacks (or of another type) logs one warning and changes nothing.
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;

  float speed() const { return m_speed; }
  void SetSpeed(float speed) { m_speed = speed; }

  // Leaves the current state (with its exit notice) for the named one from its start.
  void Play(const std::string& state);

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  const std::string& currentStateName() const;
  // Seconds into the current state.
  float stateTime() const { return m_time; }

  void AddBehaviour(std::unique_ptr<AnimatorStateBehaviour> behaviour);
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : m_behaviours)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // One step of dt seconds (before speed); the frame calls it for every active animator.
  void Advance(float dt);
  static void StepAll();
  static void EnsureInstalled();

 private:
  struct Value {
    AnimatorParameterType type;
    float value;
  };
  Value* Find(const std::string& name, AnimatorParameterType type, const char* what);
  const Value* Find(const std::string& name, AnimatorParameterType type) const;
  int StateIndex(const std::string& name) const;
  void Enter(int state);
  void SwitchTo(int state);
  bool FireEvents(float from, float to);
  bool Holds(const AnimatorCondition& c) const;
  const AnimatorStateData* current() const;

  std::shared_ptr<const AnimatorController> m_controller;
  std::vector<std::pair<std::string, Value>> m_values;
  std::vector<std::unique_ptr<AnimatorStateBehaviour>> m_behaviours;
  int m_state = -1;
  float m_time = 0;
  bool m_fresh = true;  // no time has passed in the state: events at 0 are still due
  float m_speed = 1;
  uint64_t m_switches = 0;
};

}  // namespace engine
