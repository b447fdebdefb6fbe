/*
 * Checks which hooks a state machine runs, and in what order, when it switches, pushes, suspends
 * and restores states. The states write their hook names through g_trace into the fixture's
 * vector, and tests clear it between steps so that a comparison covers one operation. The machine
 * lives in a module and owns the states registered with it, while the fixture keeps plain pointers
 * to them for comparison. In the traces, A is the state registered as Idle and B the one
 * registered as Wave.
 */
#include "framework/state_machine.h"

#include <gtest/gtest.h>

#include "framework/base_module.h"
#include "platform/log.h"

namespace StateTests {
using Pelleron::Core::BaseModule;
using Pelleron::Core::ModuleState;

// Points at the running test's trace from SetUp to TearDown and is null otherwise. The hooks use
// it without a check, so no traced state may run a hook outside that span.
std::vector<std::string>* g_trace = nullptr;

class TracedState : public ModuleState {
 public:
  TracedState(BaseModule<ModuleState>* module, std::string name) : ModuleState(module), m_name(std::move(name)) {}
  void OnEnter() override { g_trace->push_back(m_name + ".OnEnter"); }
  void OnExit() override { g_trace->push_back(m_name + ".OnExit"); }
  void OnPopEnter() override { g_trace->push_back(m_name + ".OnPopEnter"); }
  void OnPopExit() override { g_trace->push_back(m_name + ".OnPopExit"); }
  void OnUpdate(float delta) override { g_trace->push_back(m_name + ".OnUpdate " + std::to_string(delta)); }
  void OnLateUpdate(float) override { g_trace->push_back(m_name + ".OnLateUpdate"); }

 private:
  std::string m_name;
};
// A type of its own, not just another name, because StateName and the error messages report the
// class of the state.
class IdleState : public TracedState {
 public:
  using TracedState::TracedState;
};
class WaveState : public TracedState {
 public:
  using TracedState::TracedState;
};

class TestModule : public BaseModule<ModuleState> {};

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace = &trace;
    // Register takes ownership and returns the pointer in its concrete type. The pointer stays
    // good as long as the module does.
    idle = machine().Register("Idle", std::make_unique<IdleState>(&module, "A"));
    wave = machine().Register("Wave", std::make_unique<WaveState>(&module, "B"));
  }
  // Runs before the fixture's members are destroyed, so destroying the module must not call a hook
  // of a traced state.
  void TearDown() override { g_trace = nullptr; }
  Pelleron::Core::StateMachine<ModuleState>& machine() { return module.StateMachine(); }

  std::vector<std::string> trace;
  TestModule module;
  IdleState* idle = nullptr;
  WaveState* wave = nullptr;
};

TEST_F(StateMachineTest, SwitchAndPushRunTheirHooksInOrder) {
  EXPECT_EQ(machine().StateName(), "(None)");
  EXPECT_EQ(machine().CurrentState(), nullptr);
  machine().OnUpdate(1);  // nothing to forward to
  machine().Switch("Idle");
  EXPECT_EQ(trace, (std::vector<std::string>{"A.OnEnter"}));
  EXPECT_EQ(machine().StateName(), "StateTests.IdleState");

  trace.clear();
  // A push adds the pop hooks in mirrored order: the old state gets OnExit then OnPopExit, the new
  // one OnPopEnter then OnEnter. The old state is finished before the new one begins.
  machine().Push(wave);
  EXPECT_EQ(trace, (std::vector<std::string>{"A.OnExit", "A.OnPopExit", "B.OnPopEnter", "B.OnEnter"}));
  EXPECT_EQ(machine().CurrentState(), wave);

  trace.clear();
  // A switch runs the plain pair only, even though wave was entered by a push.
  machine().Switch(idle);
  EXPECT_EQ(trace, (std::vector<std::string>{"B.OnExit", "A.OnEnter"}));

  trace.clear();
  machine().Push("Idle");  // onto itself: no stack, just the hooks
  EXPECT_EQ(trace, (std::vector<std::string>{"A.OnExit", "A.OnPopExit", "A.OnPopEnter", "A.OnEnter"}));

  trace.clear();
  machine().OnUpdate(0.5f);
  machine().OnLateUpdate(0.5f);
  // std::to_string prints six decimals, and 0.5 is exact in binary, so the text is 0.500000.
  EXPECT_EQ(trace, (std::vector<std::string>{"A.OnUpdate 0.500000", "A.OnLateUpdate"}));
  EXPECT_EQ(machine().GetState("Wave"), wave);
  EXPECT_EQ(machine().GetState("Boss"), nullptr);
}

TEST_F(StateMachineTest, UnknownStatesAndNamesAreLoggedAndChangeNothing) {
  machine().Switch("Idle");
  trace.clear();
  // Has the same class as the registered idle state but is another object. It must be refused, so
  // states are looked up by identity, not by type.
  IdleState stranger(&module, "C");
  engine::LogCapture log;
  machine().Switch(&stranger);
  machine().Push(&stranger);
  machine().Switch("Boss");
  machine().Push("Boss");
  // A state passed by pointer is named by its class, one passed by name by the text given.
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            (std::vector<std::string>{"StateMachine could not find StateTests.IdleState - to switch",
                                      "StateMachine could not find StateTests.IdleState - to push",
                                      "StateMachine could not find Boss - to switch",
                                      "StateMachine could not find Boss - to push"}));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(machine().CurrentState(), idle);
}

TEST_F(StateMachineTest, ANameOrAStateRegisteredTwiceThrows) {
  // The name is taken, so this throws although the state itself is new, and the first registration
  // stays in place. An empty pointer is refused under a free name as well.
  EXPECT_THROW(machine().Register("Idle", std::make_unique<WaveState>(&module, "D")), std::invalid_argument);
  EXPECT_THROW(machine().Register("Other", std::unique_ptr<ModuleState>()), std::invalid_argument);
  EXPECT_EQ(machine().GetState("Idle"), idle);
}

// Each step is an operation on a machine in state "Wave" with "Idle" standing for the pause state;
// the trace and the current and suspended states after the last step are checked.
TEST_F(StateMachineTest, SuspendAndRestoreKeepTheSuspendedStateAsItWas) {
  struct Step {
    const char* op;  // "suspend", "restore", "push", "switch"
    const char* state;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> trace;
    const char* current;
    const char* suspended;
  };
  // In the push case, Suspend enters A without exiting B. The push then runs A's two exits and B's
  // two entries and forgets the suspended state, so the final restore adds no hook and Wave stays
  // current.
  const std::vector<Case> cases = {
      {"suspend: no exit of the suspended state", {{"suspend", "Idle"}}, {"A.OnEnter"}, "Idle", "Wave"},
      {"restore: no entry of the suspended state", {{"suspend", "Idle"}, {"restore", ""}},
       {"A.OnEnter", "A.OnExit"}, "Wave", ""},
      {"a second suspend keeps the first", {{"suspend", "Idle"}, {"suspend", "Idle"}, {"restore", ""}},
       {"A.OnEnter", "A.OnExit"}, "Wave", ""},
      {"a push while suspended drops it", {{"suspend", "Idle"}, {"push", "Wave"}, {"restore", ""}},
       {"A.OnEnter", "A.OnExit", "A.OnPopExit", "B.OnPopEnter", "B.OnEnter"}, "Wave", ""},
      {"a switch while suspended drops it", {{"suspend", "Idle"}, {"switch", "Idle"}, {"restore", ""}},
       {"A.OnEnter", "A.OnExit", "A.OnEnter"}, "Idle", ""},
      {"restore without a suspend does nothing", {{"restore", ""}}, {}, "Wave", ""},
      {"an unknown name suspends nothing", {{"suspend", "Boss"}, {"restore", ""}}, {}, "Wave", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One machine serves all the cases, and the first ends with Wave suspended. The switch makes
    // Wave current and drops that suspended state, so Restore has nothing to bring back and the
    // case starts clean. The hooks both may run are cleared below.
    machine().Switch("Wave");
    machine().Restore();
    trace.clear();
    engine::LogCapture log;
    for (const Step& step : c.steps) {
      // Made a std::string so that == compares the text and not the addresses of two literals.
      std::string op = step.op;
      // An operation that is none of the three tested names runs as a switch.
      if (op == "suspend") machine().Suspend(step.state);
      else if (op == "restore") machine().Restore();
      else if (op == "push") machine().Push(step.state);
      else machine().Switch(step.state);
    }
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(machine().CurrentState(), machine().GetState(c.current));
    EXPECT_EQ(machine().SuspendedState(), machine().GetState(c.suspended));
  }
}

}  // namespace StateTests
