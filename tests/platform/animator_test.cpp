/*
 * Drives an Animator through a small state machine built in code and checks which state it
 * reaches, which events it delivers, which exits it reports and what it logs. The free functions
 * build the states, conditions and transitions that BossController assembles. The fixture puts
 * that controller on an object next to two recorders, one for events and one for state exits. Each
 * test steps the harness once so that Idle is current, changes a parameter or the speed, and steps
 * again, because a parameter takes effect in a later frame and not in the call that sets it.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/harness.h"

using namespace engine;
namespace et = engine::testing;

namespace {

AnimatorStateData State(const std::string& name, float length, bool loop) {
  AnimatorStateData s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  return s;
}

// The defaults suit triggers and bools that must be set, so those transitions name just the
// parameter; the number tests pass Greater and a threshold.
AnimatorCondition When(const std::string& parameter, ConditionMode mode = ConditionMode::If, float threshold = 0) {
  AnimatorCondition c;
  c.parameter = parameter;
  c.mode = mode;
  c.threshold = threshold;
  return c;
}

// An empty condition list together with atEnd gives a transition that waits for nothing but the
// end of its state, which is how Attack returns to Idle.
AnimatorTransition Go(const std::string& to, std::vector<AnimatorCondition> conditions, bool atEnd = false) {
  AnimatorTransition t;
  t.to = to;
  t.conditions = std::move(conditions);
  t.hasExitTime = atEnd;
  return t;
}

AnimatorParameter Parameter(const std::string& name, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = name;
  p.type = type;
  return p;
}

// What an object's template would give its animator.
std::shared_ptr<const AnimatorController> BossController() {
  // Idle comes first in the state list and is the state the tests find after their first step. It
  // has one outgoing transition for each of the four parameter types, so each type can be tested
  // from the same starting point.
  auto c = std::make_shared<AnimatorController>();
  c->name = "boss";
  c->parameters = {Parameter("attack1", AnimatorParameterType::Trigger),
                   Parameter("Running", AnimatorParameterType::Bool), Parameter("Hits", AnimatorParameterType::Int),
                   Parameter("Speed", AnimatorParameterType::Float)};
  AnimatorStateData idle = State("Idle", 1, true);
  idle.transitions = {Go("Attack", {When("attack1")}), Go("Run", {When("Running")}),
                      Go("Hurt", {When("Hits", ConditionMode::Greater, 2)}),
                      Go("Fly", {When("Speed", ConditionMode::Greater, 0.5f)})};
  AnimatorStateData attack = State("Attack", 0.5f, false);
  AnimationEvent shot;
  shot.time = 0.25f;
  shot.functionName = "Attack_OneShot";
  shot.intParameter = 1;
  AnimationEvent finished;
  // This equals the length of Attack, so the event falls on the very moment the state is left. The
  // warning test relies on it still being delivered then.
  finished.time = 0.5f;
  finished.functionName = "Attack_Finished";
  attack.events = {shot, finished};
  attack.transitions = {Go("Idle", {}, true)};
  AnimatorStateData run = State("Run", 0.5f, true);
  AnimationEvent step;
  // An event at time 0 fires when Run is entered and again each time its loop wraps.
  step.time = 0;
  step.functionName = "Step";
  step.stringParameter = "left";
  run.events = {step};
  run.transitions = {Go("Idle", {When("Running", ConditionMode::IfNot)})};
  c->states = {idle, attack, run, State("Hurt", 1, true), State("Fly", 1, true)};
  return c;
}

// Stands in for a game component that handles animation events. The return value says whether the
// event was handled; "Attack_Finished" gets false, and that is what leads to the warning one test
// counts.
struct EventRecorder : ComponentBase<EventRecorder>, AnimationEventReceiver {
  std::vector<std::string> seen;
  bool OnAnimationEvent(const AnimationEvent& e) override {
    if (e.functionName == "Attack_OneShot") {
      seen.push_back("shot " + std::to_string(e.intParameter));
      return true;
    }
    if (e.functionName == "Step") {
      seen.push_back("step " + e.stringParameter);
      return true;
    }
    return false;
  }
};

// Appends the hash of each state being left to a vector it does not own, so the vector must
// outlive the behaviour.
struct ExitRecorder : AnimatorStateBehaviour {
  std::vector<int>* exits;
  explicit ExitRecorder(std::vector<int>* e) : exits(e) {}
  void OnStateExit(Animator&, const AnimatorStateInfo& state) override { exits->push_back(state.shortNameHash); }
  // The copy keeps the same pointer, so exits land in the fixture's vector whether the original or
  // a clone runs.
  std::unique_ptr<AnimatorStateBehaviour> Clone() const override { return std::make_unique<ExitRecorder>(exits); }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At 0.05 s a frame, the half-second attack takes ten steps; the step counts below depend on
    // this.
    harness.SetFrameTime(0.05f);
    object = SceneObject::Create("boss");
    animator = object->AddComponent<Animator>();
    animator->SetController(BossController());
    animator->AddBehaviour(std::make_unique<ExitRecorder>(&exits));
    events = object->AddComponent<EventRecorder>();
  }
  et::Harness harness;
  SceneObject* object = nullptr;
  Animator* animator = nullptr;
  EventRecorder* events = nullptr;
  std::vector<int> exits;
};

}  // namespace

TEST_F(AnimatorTest, TransitionsFollowEachKindOfParameter) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
  };
  const Case cases[] = {
      {"trigger", [](Animator& a) { a.SetTrigger("attack1"); }, "Attack"},
      {"bool", [](Animator& a) { a.SetBool("Running", true); }, "Run"},
      {"int above its threshold", [](Animator& a) { a.SetInteger("Hits", 3); }, "Hurt"},
      {"int at its threshold", [](Animator& a) { a.SetInteger("Hits", 2); }, "Idle"},
      {"float", [](Animator& a) { a.SetFloat("Speed", 0.75f); }, "Fly"},
      {"float below", [](Animator& a) { a.SetFloat("Speed", 0.25f); }, "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting a fresh controller puts the animator back into Idle with unset parameters, so a case
    // that ended in Attack or Run does not affect the next one.
    animator->SetController(BossController());
    harness.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    c.set(*animator);
    harness.Step();
    EXPECT_EQ(animator->currentStateName(), c.state);
  }
}

TEST_F(AnimatorTest, ATriggerIsUsedUpAndAStateWithAnExitTimeLeavesAtItsEnd) {
  harness.Step();
  animator->SetTrigger("attack1");
  harness.Step();
  ASSERT_EQ(animator->currentStateName(), "Attack");
  // The step that enters a state adds no time to it, so these nine steps make 9 x 0.05 = 0.45 s
  // and the tenth reaches the end.
  harness.Step(9);  // 0.45 s into the half-second attack
  EXPECT_EQ(animator->currentStateName(), "Attack");
  harness.Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  harness.Step(5);
  EXPECT_EQ(animator->currentStateName(), "Idle");  // the trigger did not fire twice
}

TEST_F(AnimatorTest, EventsCallTheirHandlersWithTheirArgumentsOncePerPass) {
  harness.Step();
  animator->SetTrigger("attack1");
  // One step enters Attack, ten play it to 0.5 s and back into Idle, and one is spare.
  harness.Step(12);
  animator->SetBool("Running", true);
  harness.Step(22);  // into "Run", then 1.05 s of its half-second loop: passes at 0, 0.5 and 1.0
  EXPECT_EQ(events->seen, (std::vector<std::string>{"shot 1", "step left", "step left", "step left"}));
  // "Attack_Finished" has no receiver here: one warning, however often it comes.
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(harness.log().Contains("Attack_Finished"));
}

TEST_F(AnimatorTest, LeavingAStateTellsItsShortNameHash) {
  harness.Step();
  animator->SetTrigger("attack1");
  harness.Step(12);
  animator->Play("Hurt");
  // Idle is left for Attack, Attack ends into Idle, and Play leaves Idle again. No step follows
  // Play, so the last entry shows that it switches states at once.
  EXPECT_EQ(exits, (std::vector<int>{Animator::StringToHash("Idle"), Animator::StringToHash("Attack"),
                                     Animator::StringToHash("Idle")}));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hurt"));
  EXPECT_EQ(animator->stateTime(), 0);
}

TEST_F(AnimatorTest, SpeedZeroHoldsTimeEventsAndTransitions) {
  harness.Step();
  animator->SetTrigger("attack1");
  // One step enters Attack and two bring it to 0.1 s, well before the shot at 0.25 s.
  harness.Step(3);
  float held = animator->stateTime();
  animator->SetSpeed(0);
  harness.Step(40);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  // Exact equality is intended: at speed 0 the time must not move at all, even over 40 frames.
  EXPECT_EQ(animator->stateTime(), held);
  EXPECT_TRUE(events->seen.empty());
  animator->SetSpeed(1);
  // A full second covers the 0.4 s left of the attack, so the shot comes once and the state ends
  // as usual.
  harness.Step(20);
  EXPECT_EQ(events->seen, (std::vector<std::string>{"shot 1"}));
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, NamesTheControllerLacksWarnOnceEachAndChangeNothing) {
  harness.Step();
  for (int i = 0; i < 3; ++i) {
    animator->SetBool("Flying", true);
    animator->SetTrigger("Running");  // a bool, not a trigger
    animator->Play("Dance");
  }
  harness.Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FALSE(animator->GetBool("Running"));
  // Nine calls with three different mistakes, an unknown parameter, a parameter of the wrong type
  // and an unknown state, leave three warnings.
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 3u);
}

TEST_F(AnimatorTest, AnInactiveAnimatorDoesNotAdvance) {
  harness.Step();
  object->SetActive(false);
  // The trigger is stored while the object is inactive and is used in the first step after it
  // becomes active again.
  animator->SetTrigger("attack1");
  harness.Step(10);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  object->SetActive(true);
  harness.Step();
  EXPECT_EQ(animator->currentStateName(), "Attack");
}
