/*
 * Checks the frame loop, object lifetime, routines, scenes, templates and reset of the engine.
 * Most tests let components write a line for each hook into a shared trace, step the harness by
 * whole frames and compare the trace with the expected order. The fixture points the trace at its
 * own vector for the length of one test. Hooks that run while a test builds its objects are traced
 * too, which is why several tests clear the trace just before the frame they look at.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/engine.h"
#include "platform/time.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

// Null outside a test, in which case Trace does nothing, so a hook called then has no dead vector
// to write to.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

class Recorder : public SceneComponent {
 public:
  // The tag comes through the constructor because Awake and OnEnable can run inside AddComponent,
  // before the caller could set it.
  explicit Recorder(std::string t = "") : tag(std::move(t)) {}
  std::string tag;
  void Awake() override { Trace(tag + ".Awake"); }
  void OnEnable() override { Trace(tag + ".OnEnable"); }
  void Start() override { Trace(tag + ".Start"); }
  void Update() override { Trace(tag + ".Update"); }
  void LateUpdate() override { Trace(tag + ".LateUpdate"); }
  void FixedUpdate() override { Trace(tag + ".FixedUpdate"); }
  void OnDisable() override { Trace(tag + ".OnDisable"); }
  void OnDestroy() override { Trace(tag + ".OnDestroy"); }
};

// The name is taken by value so that the coroutine keeps its own copy across the waits.
// StartRoutine runs the body up to the first wait, so the first line is traced only when that wait
// ends. Two rounds leave the routine waiting again after the frame under test, so each name must
// appear there exactly once.
Routine TraceEach(std::string name, int kind) {
  for (int i = 0; i < 2; ++i) {
    switch (kind) {
      case 0: co_await NextFrame{}; break;
      case 1: co_await EndOfFrame{}; break;
      case 2: co_await WaitSeconds{0.0f}; break;
      case 3: {
        // The condition already holds, yet the routine goes on only in the next frame's routine
        // step, not inside StartRoutine.
        auto always = WaitUntil([] { return true; });
        co_await always;
        break;
      }
    }
    Trace(name);
  }
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  // Runs before the fixture's members are destroyed, so hooks called while the harness goes down
  // are not recorded.
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
  engine::testing::Harness harness;
};

Recorder* MakeRecorder(const std::string& tag, SceneObject* parent = nullptr) {
  auto* o = SceneObject::Create(tag, parent);
  return o->AddComponent<Recorder>(tag);
}

}  // namespace

// The platform's systems (input, physics, tweens, drawing) trace their steps only while this is set.
bool g_traceSystems = false;

TEST_F(EngineTest, OneFrameRunsItsStepsInTheFixedOrder) {
  harness.SetFrameTime(0.02f);  // exactly one fixed step per frame
  const std::pair<FrameStep, std::string> systems[] = {
      {FrameStep::Input, "input"}, {FrameStep::Physics, "physics"}, {FrameStep::Animation, "animation"},
      {FrameStep::Draw, "draw"}};
  for (const auto& system : systems) {
    // The name is copied into the callback, because the engine keeps the callback after this loop
    // and its array are gone.
    Engine::AddSystem(system.first, "trace " + system.second, [name = system.second] {
      if (g_traceSystems) Trace(name);
    });
  }
  Recorder* a = MakeRecorder("a");
  MakeRecorder("b");
  // Gets a and b past their Start, so that the traced frame gives them a fixed update from its
  // beginning.
  harness.Step();  // starts
  a->StartRoutine(TraceEach("frame-routine", 0));
  a->StartRoutine(TraceEach("seconds-routine", 2));
  a->StartRoutine(TraceEach("until-routine", 3));
  a->StartRoutine(TraceEach("end-of-frame-routine", 1));
  // Marked before the traced frame begins, doomed still gets its Start, Update and LateUpdate
  // there; its OnDisable and OnDestroy close the frame, after the end-of-frame routine.
  Engine::Destroy(MakeRecorder("doomed")->gameObject());
  trace.clear();
  g_traceSystems = true;
  harness.Step();
  g_traceSystems = false;
  // "doomed" was made after the first frame: it has no fixed update before its start.
  std::vector<std::string> expected{"input",
                                    "a.FixedUpdate", "b.FixedUpdate", "physics",
                                    "doomed.Start", "a.Update", "b.Update", "doomed.Update",
                                    "frame-routine", "seconds-routine", "until-routine",
                                    "animation",
                                    "a.LateUpdate", "b.LateUpdate", "doomed.LateUpdate",
                                    "draw",
                                    "end-of-frame-routine", "doomed.OnDisable", "doomed.OnDestroy"};
  EXPECT_EQ(trace, expected);
}

TEST_F(EngineTest, StartComesBeforeTheFirstUpdateAndAfterAwake) {
  Recorder* a = MakeRecorder("a");
  (void)a;
  harness.Step();
  // Guards begin() + 4 below, which would run past the end of a shorter trace.
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 4),
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(EngineTest, InactiveObjectIsWokenAtItsFirstActivation) {
  auto* parent = SceneObject::Create("p");
  parent->SetActive(false);
  MakeRecorder("child", parent);
  harness.Step();
  // The child sits under an inactive parent, so neither adding the component nor a whole frame may
  // wake it.
  EXPECT_TRUE(trace.empty());
  parent->SetActive(true);
  // Activation wakes the child inside SetActive, with no frame needed.
  EXPECT_EQ(trace, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(trace.back(), "child.OnEnable");
  // The second activation brings OnEnable again but not Awake, which runs once in a component's
  // life.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "child.Awake"), 1);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameChildrenFirst) {
  Recorder* parent = MakeRecorder("parent");
  Recorder* child = MakeRecorder("child", parent->gameObject());
  harness.Step();
  Ref<Recorder> parentRef(parent), childRef(child);
  Ref<SceneObject> objectRef(parent->gameObject());
  trace.clear();
  Engine::Destroy(parent->gameObject());
  EXPECT_TRUE(parentRef);  // still there for the rest of the frame
  EXPECT_TRUE(objectRef);
  harness.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(objectRef);
  std::vector<std::string> tail(trace.end() - 4, trace.end());
  // The whole tree is disabled before any of it is destroyed, so an OnDestroy never meets a still
  // enabled component of the same tree. Within both rounds the child comes before its parent.
  EXPECT_EQ(tail, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable", "child.OnDestroy",
                                            "parent.OnDestroy"}));
  // It still got this frame's updates.
  EXPECT_NE(std::find(trace.begin(), trace.end(), "parent.Update"), trace.end());
}

TEST_F(EngineTest, RoutineStopsWithItsHost) {
  Recorder* a = MakeRecorder("a");
  Recorder* b = MakeRecorder("b");
  int ticksA = 0, ticksB = 0;
  // The counter pointer is a parameter, not a capture: parameters are copied into the coroutine,
  // while captures stay in the lambda object and are lost with it.
  auto counter = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await NextFrame{};
    }
  };
  a->StartRoutine(counter(&ticksA));
  b->StartRoutine(counter(&ticksB));
  harness.Step(2);
  // StartRoutine counts once straight away and the two frames add one each, hence 3.
  EXPECT_EQ(ticksA, 3);
  a->gameObject()->SetActive(false);
  Engine::Destroy(b->gameObject());
  harness.Step(3);
  EXPECT_EQ(ticksA, 3);
  EXPECT_EQ(ticksB, 4);  // ran once more in the frame of the Destroy, stopped at its end
  a->gameObject()->SetActive(true);
  harness.Step(2);
  EXPECT_EQ(ticksA, 3);  // deactivation ended it for good
}

TEST_F(EngineTest, StopRoutineEndsOnlyThatRoutine) {
  Recorder* a = MakeRecorder("a");
  int one = 0, two = 0;
  // Here the wait comes before the count, so starting counts nothing and the first frame brings
  // both to 1. After h1 is stopped, two more frames take only the second routine to 3.
  auto counter = [](int* n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++*n;
    }
  };
  RoutineHandle h1 = a->StartRoutine(counter(&one));
  a->StartRoutine(counter(&two));
  harness.Step();
  a->StopRoutine(h1);
  harness.Step(2);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 3);
}

TEST_F(EngineTest, ThrowingHookAndRoutineAreLoggedAndTheFrameGoesOn) {
  struct Thrower : SceneComponent {
    void Update() override { throw std::runtime_error("boom in update"); }
  };
  // Made before "after", so its exception comes first in the update pass and would cost "after"
  // its Update if it were not caught for each hook.
  SceneObject::Create("t")->AddComponent<Thrower>();
  Recorder* after = MakeRecorder("after");
  auto bad = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom in routine");
  };
  after->StartRoutine(bad());
  harness.Step(2);
  EXPECT_TRUE(harness.log().Contains(LogLevel::Exception, "boom in update"));
  EXPECT_TRUE(harness.log().Contains(LogLevel::Exception, "boom in routine"));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.Update"), 2);
}

TEST_F(EngineTest, WaitsOfEveryKindResumeWhenDue) {
  Recorder* host = MakeRecorder("host");
  std::vector<std::string> done;
  bool flag = false;
  // Takes pointers, because the routine reads the flag and writes its results over many later
  // frames.
  auto run = [](std::vector<std::string>* out, bool* flag) -> Routine {
    co_await WaitSeconds{0.5f};
    out->push_back("scaled");
    co_await WaitRealSeconds{0.5f};
    out->push_back("real");
    auto raised = WaitUntil([flag] { return *flag; });
    co_await raised;
    out->push_back("until");
    auto lowered = WaitWhile([flag] { return *flag; });
    co_await lowered;
    out->push_back("while");
  };
  host->StartRoutine(run(&done, &flag));
  // 29 frames of 1/60 s are about 0.483 s, just short of the half second.
  harness.Step(29);
  EXPECT_TRUE(done.empty());
  harness.Step(1);  // 30 frames of 1/60 s
  EXPECT_EQ(done, std::vector<std::string>{"scaled"});
  harness.RunFor(0.5f);
  EXPECT_EQ(done.size(), 2u);
  // The flag is still down, so the routine has to stay at its third wait however many frames pass.
  harness.Step(3);
  EXPECT_EQ(done.size(), 2u);
  flag = true;
  harness.Step();
  EXPECT_EQ(done.back(), "until");
  // The flag is still up, which holds the WaitWhile; lowering it lets the routine go on in the
  // next frame.
  harness.Step(2);
  EXPECT_EQ(done.size(), 3u);
  flag = false;
  harness.Step();
  EXPECT_EQ(done.back(), "while");
}

TEST_F(EngineTest, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
  Recorder* host = MakeRecorder("host");
  bool scaled = false, real = false;
  auto waitScaled = [](bool* b) -> Routine {
    co_await WaitSeconds{0.1f};
    *b = true;
  };
  auto waitReal = [](bool* b) -> Routine {
    co_await WaitRealSeconds{0.1f};
    *b = true;
  };
  // With the scale at 0 scaled time stands still, so 0.1 scaled seconds never pass, while 2 s of
  // frames are far more than the real wait needs.
  Time::SetTimeScale(0);
  host->StartRoutine(waitScaled(&scaled));
  host->StartRoutine(waitReal(&real));
  harness.RunFor(2.0f);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(EngineTest, AwaitedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  Recorder* host = MakeRecorder("host");
  std::vector<int> order;
  auto child = [](std::vector<int>* o) -> Routine {
    o->push_back(1);
    co_await NextFrame{};
    o->push_back(2);
  };
  // The captured child lives in this lambda object, not in the coroutine, so the object must still
  // exist when the body uses it. Here that happens during StartRoutine.
  auto parent = [child](std::vector<int>* o) -> Routine {
    co_await child(o);
    o->push_back(3);
  };
  host->StartRoutine(parent(&order));
  // Starting the parent runs the child at once, up to the child's own wait.
  EXPECT_EQ(order, std::vector<int>{1});
  harness.Step();
  // The parent goes on in the same frame in which the child ends, not one frame later.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineTest, ScenesLoadSingleAdditiveAndAsyncWithHeldActivation) {
  Scenes::Register("one", [](Scene&) { MakeRecorder("in-one"); });
  Scenes::Register("two", [](Scene&) { MakeRecorder("in-two"); });
  ASSERT_TRUE(SceneManager::LoadScene("one"));
  auto* keeper = SceneObject::Create("keeper");
  // Moves keeper out of scene "one", so it outlives both the unloading of that scene and the later
  // single load.
  Engine::DontDestroyOnLoad(keeper);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "one");
  // The builder's objects wake after the whole scene is built.
  EXPECT_EQ(trace, (std::vector<std::string>{"in-one.Awake", "in-one.OnEnable"}));

  auto op = SceneManager::LoadSceneAsync("two", LoadSceneMode::Additive);
  // Holds the load at 0.9: it is ready but not done, and frames alone do not carry it further.
  // Once activation is allowed, one step finishes it.
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress(), 0.0f);
  harness.Step(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  harness.Step();
  EXPECT_TRUE(op->isDone());
  // Counts "one" and "two"; the persistent scene that holds keeper is left out.
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "one");  // additive keeps the active scene

  auto unload = SceneManager::UnloadSceneAsync("one");
  harness.Step();
  EXPECT_TRUE(unload->isDone());
  EXPECT_EQ(SceneManager::GetSceneByName("one"), nullptr);
  EXPECT_EQ(harness.Find("in-one"), nullptr);
  EXPECT_NE(harness.Find("in-two"), nullptr);
  ASSERT_TRUE(SceneManager::LoadScene("one"));  // single: "two" goes
  EXPECT_EQ(harness.Find("in-two"), nullptr);
  EXPECT_NE(harness.Find("keeper"), nullptr);  // the persistent scene is never unloaded
  // An unregistered name gives false and an error in the log that contains the name; nothing is
  // thrown.
  EXPECT_FALSE(SceneManager::LoadScene("missing"));
  EXPECT_TRUE(harness.log().Contains(LogLevel::Error, "missing"));
}

TEST_F(EngineTest, TemplatesAndClonesBuildFreshTrees) {
  // The tag is set only after AddComponent, yet the trace below shows "enemy.Awake": the tree
  // wakes once the builder has returned, so a builder may still fill in fields.
  Templates::Register("enemy", [](SceneObject& root) {
    auto* r = root.AddComponent<Recorder>();
    r->tag = "enemy";
    SceneObject::Create("gun", &root);
  });
  SceneObject* made = Templates::Instantiate("enemy");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "enemy(Clone)");
  EXPECT_NE(made->Find("gun"), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"enemy.Awake", "enemy.OnEnable"}));

  struct Value : ComponentBase<Value> {
    int v = 0;
  };
  made->AddComponent<Value>()->v = 7;
  SceneObject* copy = Engine::Instantiate(*made);
  EXPECT_EQ(copy->name(), "enemy(Clone)(Clone)");
  ASSERT_NE(copy->GetComponent<Value>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Value>()->v, 7);
  // The copy has a component of its own that starts with the source's values, so changing one
  // leaves the other alone.
  EXPECT_NE(copy->GetComponent<Value>(), made->GetComponent<Value>());
}

TEST_F(EngineTest, ComponentLookupsWalkDepthFirstParentBeforeChildren) {
  auto* root = SceneObject::Create("root");
  auto* a = SceneObject::Create("a", root);
  auto* a1 = SceneObject::Create("a1", a);
  auto* b = SceneObject::Create("b", root);
  // Made before ra1 on purpose: the expected order ra1, rb can then come only from the walk
  // through the tree, not from the order of creation.
  Recorder* rb = b->AddComponent<Recorder>();
  Recorder* ra1 = a1->AddComponent<Recorder>();
  a->SetActive(false);
  // a is inactive, so the walk passes over its whole branch and finds b first; with true it enters
  // that branch and meets a1 before b.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra1);
  auto all = root->GetComponentsInChildren<Recorder>(true);
  EXPECT_EQ(all, (std::vector<Recorder*>{ra1, rb}));
  EXPECT_EQ(harness.Find("root/a/a1"), a1);
}

TEST_F(EngineTest, WorldPositionFollowsTheParentChain) {
  auto* parent = SceneObject::Create("p");
  auto* child = SceneObject::Create("c", parent);
  parent->transform().SetLocalPosition({1, 2, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  child->transform().SetLocalPosition({1, 1, 0});
  // The parent's scale applies before its position: 1 + 2 * 1 = 3 and 2 + 2 * 1 = 4.
  EXPECT_EQ(child->transform().position(), (Vector3{3, 4, 0}));
  child->transform().SetPosition({5, 2, 0});
  // The same steps backwards: (5 - 1) / 2 = 2 and (2 - 2) / 2 = 0.
  EXPECT_EQ(child->transform().localPosition(), (Vector3{2, 0, 0}));
}

TEST_F(EngineTest, ANamedWaitKeepsWhatItsPredicateCaptured) {
  Recorder* host = MakeRecorder("host");
  int seen = 0;
  auto run = [](int* out) -> Routine {
    std::string text(64, 'x');  // on the heap: a second destruction would be caught
    auto ready = WaitUntil([text, out] { return (*out = static_cast<int>(text.size())) > 0; });
    co_await ready;
    *out += 1;
  };
  host->StartRoutine(run(&seen));
  harness.Step(2);
  // The predicate stores the text's length, 64, and the line after the wait adds 1. A predicate
  // called again afterwards would set it back to 64.
  EXPECT_EQ(seen, 65);
}

// Modules clear their state in the order of their steps whatever order they hooked in, after the
// objects' destroy hooks (which may still call those modules); a hook added later in one step runs
// after the earlier ones.
TEST_F(EngineTest, ResetClearsTheObjectsThenEveryModuleInStepOrder) {
  // The hooks go in out of step order, so an engine that ran them as they were added would fail;
  // only the two Framework hooks depend on their order here.
  Engine::AddResetHook(ResetStep::Preferences, [] { Trace("preferences"); });
  Engine::AddResetHook(ResetStep::AdsSdk, [] { Trace("ads"); });
  Engine::AddResetHook(ResetStep::Framework, [] { Trace("framework 1"); });
  Engine::AddResetHook(ResetStep::Game, [] { Trace("game"); });
  Engine::AddResetHook(ResetStep::Framework, [] { Trace("framework 2"); });
  MakeRecorder("kept");
  harness.Step();
  trace.clear();
  Engine::Reset();
  std::vector<std::string> expected{"kept.OnDisable", "kept.OnDestroy", "game", "framework 1",
                                    "framework 2", "ads", "preferences"};
  EXPECT_EQ(trace, expected);
}

namespace {

// Every way a class comes by its frame hooks; the passes may skip only a class that has none.
struct PublicHooks : ComponentBase<PublicHooks> {
  // Not a constant, so that InheritedHooks can trace under another name through the same hooks.
  std::string tag = "public";
  void Update() override { Trace(tag + ".Update"); }
  void LateUpdate() override { Trace(tag + ".LateUpdate"); }
  void FixedUpdate() override { Trace(tag + ".FixedUpdate"); }
};
// A virtual call from the base reaches private overrides, but &PrivateHooks::Update cannot be
// named from outside. A compile-time check for hooks must not take that for having none.
class PrivateHooks : public ComponentBase<PrivateHooks> {
  void Update() override { Trace("private.Update"); }
  void LateUpdate() override { Trace("private.LateUpdate"); }
  void FixedUpdate() override { Trace("private.FixedUpdate"); }
};
class ProtectedHooks : public ComponentBase<ProtectedHooks> {
 protected:
  void Update() override { Trace("protected.Update"); }
  void LateUpdate() override { Trace("protected.LateUpdate"); }
  void FixedUpdate() override { Trace("protected.FixedUpdate"); }
};
// Declares no hook itself, so looking only at the class's own members would miss the ones it gets
// from PublicHooks.
struct InheritedHooks : ComponentBase<InheritedHooks, PublicHooks> {
  InheritedHooks() { tag = "inherited"; }
};
// The extra overloads make a plain &OverloadedHooks::Update ambiguous, another case that must not
// count as having no hook.
struct OverloadedHooks : ComponentBase<OverloadedHooks> {
  void Update() override { Trace("overloaded.Update"); }
  void Update(int) {}
  void LateUpdate() override { Trace("overloaded.LateUpdate"); }
  void LateUpdate(int) {}
  void FixedUpdate() override { Trace("overloaded.FixedUpdate"); }
  void FixedUpdate(int) {}
};
struct NoHooks : ComponentBase<NoHooks> {
  int value = 0;
};

}  // namespace

TEST_F(EngineTest, FramePassesRunEveryHookAClassHasInCreationOrder) {
  harness.SetFrameTime(0.02f);  // one fixed step per frame
  SceneObject* object = SceneObject::Create("hooks");
  object->AddComponent<PublicHooks>();
  // Placed between classes that have hooks, so that passing over it must not disturb the order of
  // those around it.
  object->AddComponent<NoHooks>();
  object->AddComponent<PrivateHooks>();
  object->AddComponent<ProtectedHooks>();
  object->AddComponent<InheritedHooks>();
  object->AddComponent<OverloadedHooks>();
  Engine::Instantiate(*object);  // the copy's components keep their hooks
  MakeRecorder("last");          // a class of no template of ours
  harness.Step();                // starts
  trace.clear();
  harness.Step();
  // Each pass expects the five traced classes of the original, then the five of the copy, then
  // "last": 11 lines for each hook, 33 in all.
  std::vector<std::string> expected;
  for (const char* hook : {".FixedUpdate", ".Update", ".LateUpdate"}) {
    for (int copy = 0; copy < 2; ++copy)
      for (const char* tag : {"public", "private", "protected", "inherited", "overloaded"})
        expected.push_back(std::string(tag) + hook);
    expected.push_back(std::string("last") + hook);
  }
  EXPECT_EQ(trace, expected);
}

TEST_F(EngineTest, AComponentDestroyedAtOnceByAnEarlierHookMissesThatPass) {
  struct Remover : ComponentBase<Remover> {
    // A Ref and not a plain pointer, because Update runs again in the frame after the victim is
    // destroyed, when a plain pointer would dangle.
    Ref<SceneObject> victim;
    void Update() override { Engine::DestroyImmediate(victim.get()); }
  };
  auto* remover = SceneObject::Create("remover")->AddComponent<Remover>();
  Recorder* victim = MakeRecorder("victim");
  MakeRecorder("after");
  // Lets the victim take part in a full frame first, so it is already in the passes when it is
  // removed.
  harness.Step();
  remover->victim = victim->gameObject();
  trace.clear();
  harness.Step(2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "victim.Update"), 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "victim.LateUpdate"), 0);
  // Removing a component in the middle of the pass must not make the pass skip the one behind it.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.Update"), 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.LateUpdate"), 2);
}

TEST_F(EngineTest, AChangeMadeByAHookOrBetweenFramesReachesTheNextUpdates) {
  // Each case runs frames in which nothing changes, then changes "b" (made after "a").
  struct Switcher : ComponentBase<Switcher> {
    std::function<void()> action;
    void Update() override {
      // The action is taken out and cleared before it is called, so it runs in one frame only. The
      // check is needed because calling an empty std::function throws.
      if (action) std::exchange(action, nullptr)();
    }
  };
  using Change = void (*)(Recorder* b);
  const Change deactivate = [](Recorder* b) { b->gameObject()->SetActive(false); };
  const Change activate = [](Recorder* b) { b->gameObject()->SetActive(true); };
  struct Case {
    const char* name;
    Change before;  // before the quiet frames, if any
    bool fromHook;  // else between frames
    Change change;
    // Holds for Update and LateUpdate alike. a was made before b, so a change made in a's Update
    // comes before b's turn and already counts in that same pass, for switching off as well as on.
    int bUpdates;  // in the frame of the change
  };
  const Case cases[] = {
      {"deactivated by a hook", nullptr, true, deactivate, 0},
      {"deactivated between frames", nullptr, false, deactivate, 0},
      {"disabled by a hook", nullptr, true, [](Recorder* b) { b->SetEnabled(false); }, 0},
      {"disabled between frames", nullptr, false, [](Recorder* b) { b->SetEnabled(false); }, 0},
      {"activated again by a hook", deactivate, true, activate, 1},
      {"activated again between frames", deactivate, false, activate, 1},
      {"enabled again between frames", [](Recorder* b) { b->SetEnabled(false); }, false,
       [](Recorder* b) { b->SetEnabled(true); }, 1},
      {"moved under an inactive parent", nullptr, false,
       [](Recorder* b) {
         auto* hidden = SceneObject::Create("hidden");
         hidden->SetActive(false);
         b->gameObject()->SetParent(hidden);
       },
       0},
      {"destroyed by a hook", nullptr, true, [](Recorder* b) { Engine::DestroyImmediate(b->gameObject()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the objects of the case before, so that the trace holds lines of one "b" only.
    Engine::Reset();
    auto* a = SceneObject::Create("a")->AddComponent<Switcher>();
    Recorder* b = MakeRecorder("b");
    harness.Step();  // b starts
    if (c.before) c.before(b);
    // Quiet frames give the engine the chance to settle on a set of components to update; the
    // change afterwards has to break into that set.
    harness.Step(3);
    // The action refers to c and holds b as a plain pointer. Both are still good when it runs, in
    // the single step below within this same round of the loop.
    if (c.fromHook)
      a->action = [&c, b] { c.change(b); };
    else
      c.change(b);
    trace.clear();
    harness.Step();
    // Reads the trace and not b, which no longer exists in the case that destroys it.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), c.bUpdates);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.LateUpdate"), c.bUpdates);
  }
}
