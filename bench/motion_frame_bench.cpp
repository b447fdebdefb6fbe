// One frame of a busy run's motion: 2,500 running tweens (moves, scales, fades, punches and
// material floats, looping) and 100 animators with looping states, events and a transition on
// a parameter. A state hash of every tweened transform is printed beside the time, so a speed-up
// that changes behaviour shows at once. Target: under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/tween.h"

namespace {

using namespace engine;

constexpr int kTweenObjects = 500;  // five tweens each
constexpr int kAnimators = 100;

struct Receiver : ComponentBase<Receiver>, AnimationEventReceiver {
  long shots = 0;
  bool OnAnimationEvent(const AnimationEvent& e) override {
    if (e.functionName != "Attack_OneShot") return false;
    shots += e.intParameter;
    return true;
  }
};

std::shared_ptr<const AnimatorController> Controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "bench";
  AnimatorParameter flying;
  flying.name = "Flying";
  c->parameters = {flying};
  AnimatorStateData idle;
  idle.name = "Idle";
  idle.length = 0.5f;
  idle.loop = true;
  AnimationEvent shot;
  shot.time = 0.25f;
  shot.functionName = "Attack_OneShot";
  shot.intParameter = 1;
  idle.events = {shot};
  AnimatorTransition toFly;
  toFly.to = "Fly";
  AnimatorCondition when;
  when.parameter = "Flying";
  toFly.conditions = {when};
  idle.transitions = {toFly};
  AnimatorStateData fly = idle;
  fly.name = "Fly";
  fly.transitions[0].to = "Idle";
  fly.transitions[0].conditions[0].mode = ConditionMode::IfNot;
  c->states = {idle, fly};
  return c;
}

void AddTweens(std::vector<std::unique_ptr<Material>>& materials) {
  auto* root = SceneObject::Create("tweened");
  for (int i = 0; i < kTweenObjects; ++i) {
    auto* o = SceneObject::Create("t" + std::to_string(i), root);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    auto& material = materials.emplace_back(std::make_unique<Material>("m"));
    float d = 0.5f + 0.001f * static_cast<float>(i);
    Tweens::LocalMove(o->transform(), {1, 2, 0}, d)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
    Tweens::Rotate(o->transform(), {0, 0, 90}, d)->SetEase(Ease::OutBack)->SetLoops(-1, LoopType::Yoyo);
    Tweens::Fade(*sprite, 0, d)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    Tweens::PunchScale(o->transform(), {0.1f, 0.1f, 0.1f}, 0.15f)->SetLoops(-1);
    Tweens::Float(*material, "_Blur", 1, d)->SetEase(Ease::OutQuart)->SetLoops(-1, LoopType::Restart);
  }
}

std::vector<Animator*> AddAnimators() {
  std::vector<Animator*> out;
  auto controller = Controller();
  auto* root = SceneObject::Create("animated");
  for (int i = 0; i < kAnimators; ++i) {
    auto* o = SceneObject::Create("a" + std::to_string(i), root);
    auto* a = o->AddComponent<Animator>();
    a->SetController(controller);
    o->AddComponent<Receiver>();
    out.push_back(a);
  }
  return out;
}

uint64_t StateHash() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (SceneObject* o : Engine::Find("tweened")->children()) {
    Vector3 p = o->transform().localPosition(), s = o->transform().localScale();
    mix(p.x);
    mix(p.y);
    mix(s.x);
    mix(o->GetComponent<SpriteRenderer>()->color.a);
  }
  return h;
}

// Builds the scene and runs `frames` frames (or the benchmark's loop when given its state).
void Run(int frames, benchmark::State* state) {
  Engine::Reset();
  std::vector<std::unique_ptr<Material>> materials;
  AddTweens(materials);
  std::vector<Animator*> animators = AddAnimators();
  Engine::Frame();
  long frame = 0;
  auto one = [&] {
    // Every 30th frame flips the animators' flag, so transitions are taken too.
    if (++frame % 30 == 0)
      for (Animator* a : animators) a->SetBool("Flying", (frame / 30) % 2 == 1);
    Engine::Frame();
  };
  if (state) {
    for (auto _ : *state) one();
    state->counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
  } else {
    for (int i = 0; i < frames; ++i) one();
  }
}

void BM_MotionFrame(benchmark::State& state) {
  Run(0, &state);
  Run(600, nullptr);  // a fixed run for the hash
  state.counters["hash"] = static_cast<double>(StateHash() % 1000000007ull);
  Engine::Reset();
}
BENCHMARK(BM_MotionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
