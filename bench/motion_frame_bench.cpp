// One frame of a busy run's motion: 2,500 running tweens (moves, scales, fades, punches and
// material floats, looping), 100 animators with looping states, events and a transition on a
// parameter, and 400 2D bodies (falling collectables, bullets and enemies moved by game code
// touching each other and the world's trigger area; one physics step per frame). Each part is
// added by its own function. A state hash of every tweened transform and every body's place is
// printed beside the time, so a speed-up that changes behaviour shows at once. Target: under
// 1 ms per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/physics2d.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace {

using namespace engine;

constexpr int kTweenObjects = 500;  // five tweens each
constexpr int kAnimators = 100;
constexpr int kFalling = 200, kBullets = 160, kEnemies = 40;
constexpr float kStep = 0.02f;  // the frame time: one physics step in every frame
constexpr float kTop = 6.4f, kBottom = -6.4f, kLeft = -3.6f, kRight = 3.6f;

long g_contacts = 0;

class CountsContacts : public SceneComponent {
 public:
  void OnTriggerEnter2D(Collider2D*) override { ++g_contacts; }
  void OnTriggerExit2D(Collider2D*) override { ++g_contacts; }
  void OnCollisionEnter2D(const Collision2D&) override { ++g_contacts; }
};

// A collectable that falls and is thrown back in from the top once below the world.
class Falling : public SceneComponent {
 public:
  void FixedUpdate() override {
    if (transform().position().y > kBottom) return;
    transform().SetPosition(Vector2{transform().position().x, kTop});
    GetComponent<Rigidbody2D>()->PutAtRest();
  }
};

// A bullet moved by game code at its physics step, back at the bottom once past the top.
class Flying : public SceneComponent {
 public:
  void FixedUpdate() override {
    Vector2 p = transform().position();
    p.y = p.y > kTop ? kBottom : p.y + 8 * kStep;
    GetComponent<Rigidbody2D>()->MovePosition(p);
  }
};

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

float Spread(int i, int count, float lo, float hi) {
  return lo + (hi - lo) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
}

SceneObject* CodeMoved(const std::string& name, SceneObject* parent, Vector2 at, Vector2 size) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().SetPosition(at);
  o->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  auto* box = o->AddComponent<BoxCollider2D>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  o->AddComponent<CountsContacts>();
  return o;
}

void AddBodies() {
  auto* root = SceneObject::Create("bodies");
  auto* area = root->AddComponent<BoxCollider2D>();
  area->SetSize({kRight - kLeft, kTop - kBottom});
  area->SetIsTrigger(true);
  for (int i = 0; i < kFalling; ++i) {
    SceneObject* coin = SceneObject::Create("coin" + std::to_string(i), root);
    coin->transform().SetPosition(Vector2{Spread(i % 20, 20, kLeft, kRight), kTop - 0.6f * static_cast<float>(i / 20)});
    coin->AddComponent<Rigidbody2D>()->SetGravityScale(0.5f);
    coin->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    coin->AddComponent<Falling>();
    coin->AddComponent<CountsContacts>();
  }
  for (int i = 0; i < kBullets; ++i)
    CodeMoved("bullet" + std::to_string(i), root,
              {Spread(i % 20, 20, kLeft, kRight), Spread(i / 20, kBullets / 20, kBottom, kTop)}, {0.1f, 0.3f})
        ->AddComponent<Flying>();
  for (int i = 0; i < kEnemies; ++i)
    CodeMoved("enemy" + std::to_string(i), root, {Spread(i % 8, 8, kLeft, kRight), Spread(i / 8, kEnemies / 8, 0, kTop)},
              {0.6f, 0.6f});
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
  for (SceneObject* o : Engine::Find("bodies")->children()) {
    mix(o->transform().position().x);
    mix(o->transform().position().y);
  }
  mix(static_cast<float>(g_contacts));
  return h;
}

// Builds the scene and runs `frames` frames (or the benchmark's loop when given its state).
void Run(int frames, benchmark::State* state) {
  Engine::Reset();
  Time::SetFrameTime(kStep);
  g_contacts = 0;
  std::vector<std::unique_ptr<Material>> materials;
  AddTweens(materials);
  std::vector<Animator*> animators = AddAnimators();
  AddBodies();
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
    state->counters["bodies"] = Physics2D::bodyCount();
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
