/*
 * Tests tweens, sequences and the TweenAnimation component by stepping frames of a known length
 * and comparing values with ones worked out by hand. A tween is made through Tweens, set up by
 * chained calls and moved on by the harness's frames, until it stops at its end value and reports
 * one completion. Tests that replay a tween turn auto kill off, and a Ref shows whether it still
 * exists, because it turns false once the tween is killed. A sequence places tweens on one time
 * line, and TweenAnimation makes them from its fields and plays them by id.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/assets.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "platform/tween_animation.h"

using namespace engine;
namespace et = engine::testing;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Twenty frames make a second, unless a test sets another frame time.
  void SetUp() override { harness.SetFrameTime(0.05f); }
  et::Harness harness;
};

// A float the tests tween through the generic kind.
struct Value {
  float v = 0;
  // Both lambdas hold a pointer to this Value, so it must stay where it is for as long as the
  // tween can be advanced.
  Tween* To(float end, float duration) {
    return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration);
  }
};

}  // namespace

TEST_F(TweenTest, EveryEaseStartsAtTheStartPassesItsCurveAndEndsExactlyAtTheEndWithOneCompletion) {
  struct Case {
    Ease ease;
    float atQuarter;  // the eased fraction a quarter of the way through
  };
  // InQuad, for example, gives 0.25 * 0.25 = 0.0625, so the value is 10 + 20 * 0.0625 = 11.25
  // after a quarter second. The Back and Elastic curves may leave the range: InBack is below its
  // start here, at about 8.72.
  const Case cases[] = {
      {Ease::Linear, 0.25000f},     {Ease::InSine, 0.07612f},     {Ease::OutSine, 0.38268f},
      {Ease::InOutSine, 0.14645f},  {Ease::InQuad, 0.06250f},     {Ease::OutQuad, 0.43750f},
      {Ease::InOutQuad, 0.12500f},  {Ease::InCubic, 0.01562f},    {Ease::OutCubic, 0.57812f},
      {Ease::InOutCubic, 0.06250f}, {Ease::InQuart, 0.00391f},    {Ease::OutQuart, 0.68359f},
      {Ease::InOutQuart, 0.03125f}, {Ease::InQuint, 0.00098f},    {Ease::OutQuint, 0.76270f},
      {Ease::InOutQuint, 0.01562f}, {Ease::InExpo, 0.00552f},     {Ease::OutExpo, 0.82322f},
      {Ease::InOutExpo, 0.01562f},  {Ease::InCirc, 0.03175f},     {Ease::OutCirc, 0.66144f},
      {Ease::InOutCirc, 0.06699f},  {Ease::InBack, -0.06414f},    {Ease::OutBack, 0.81741f},
      {Ease::InOutBack, -0.09968f}, {Ease::InElastic, -0.00552f}, {Ease::OutElastic, 0.91161f},
      {Ease::InOutElastic, 0.01197f}, {Ease::InBounce, 0.02734f}, {Ease::OutBounce, 0.47266f},
      {Ease::InOutBounce, 0.11719f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    Value value{10};
    int completions = 0;
    value.To(30, 1)->SetEase(c.ease)->OnComplete([&] { ++completions; });
    EXPECT_EQ(value.v, 10);  // nothing moves before the first frame
    harness.Step(5);         // a quarter second
    EXPECT_NEAR(value.v, 10 + 20 * c.atQuarter, 2e-3);
    harness.Step(15);
    // This is compared without a tolerance: the end must be hit exactly, whatever rounding the
    // curve or the summed frame times bring.
    EXPECT_EQ(value.v, 30);
    EXPECT_EQ(completions, 1);
    // More frames after the end must not raise the completion again.
    harness.Step(5);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, EachKindMovesItsTargetFromWhereItIsAtTheStart) {
  auto* object = SceneObject::Create("thing");
  auto* parent = SceneObject::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  auto* child = SceneObject::Create("child", parent);
  auto* sprite = object->AddComponent<SpriteRenderer>();
  auto* group = object->AddComponent<CanvasGroup>();
  auto* image = SceneObject::Create("image")->AddComponent<Image>();
  // Anchored at its parent's corner, a rectangle's anchored position is not its local position.
  auto* panel = SceneObject::Create("panel");
  panel->transform().SetSizeDelta({200, 100});
  auto* label = SceneObject::Create("label", panel);
  label->transform().SetAnchors({0, 0}, {0, 0});
  Transform& rect = label->transform();
  Material material("blur");
  material.SetFloat("_Blur", 0);
  Transform& t = object->transform();
  struct Case {
    const char* name;
    // Each tween is made only when its case runs. Made all together, they would move the shared
    // objects at the same time.
    std::function<Tween*()> make;
    std::function<float()> read;
    float start, middle, end;
  };
  // Cases share their targets, so their order matters. The world move leaves the child at 14,
  // which is 4 under a parent at 10, and the local move starts from that 4. Both colour cases keep
  // alpha at 1, so that the fades after them still start from 1.
  const Case cases[] = {
      {"move (world)", [&] { return Tweens::Move(child->transform(), {14, 0, 0}, 1); },
       [&] { return child->transform().position().x; }, 10, 12, 14},
      {"move (local)", [&] { return Tweens::LocalMove(child->transform(), {2, 0, 0}, 1); },
       [&] { return child->transform().localPosition().x; }, 4, 3, 2},
      {"anchored", [&] { return Tweens::AnchorPos(rect, {0, 8}, 1); }, [&] { return rect.anchoredPosition().y; },
       0, 4, 8},
      {"rotate", [&] { return Tweens::Rotate(t, {0, 0, 90}, 1); }, [&] { return t.eulerAngles().z; }, 0, 45, 90},
      {"scale", [&] { return Tweens::Scale(t, {3, 3, 3}, 1); }, [&] { return t.localScale().y; }, 1, 2, 3},
      {"sprite colour", [&] { return Tweens::ColorOf(*sprite, Color(0, 0, 0, 1), 1); },
       [&] { return sprite->color.g; }, 1, 0.5f, 0},
      {"sprite fade", [&] { return Tweens::Fade(*sprite, 0, 1); }, [&] { return sprite->color.a; }, 1, 0.5f, 0},
      {"graphic colour", [&] { return Tweens::ColorOf(*image, Color(1, 0, 1, 1), 1); },
       [&] { return image->color().g; }, 1, 0.5f, 0},
      {"graphic fade", [&] { return Tweens::Fade(*image, 0.2f, 1); }, [&] { return image->color().a; }, 1, 0.6f, 0.2f},
      {"canvas group fade", [&] { return Tweens::Fade(*group, 0, 1); }, [&] { return group->alpha(); }, 1, 0.5f, 0},
      {"material float", [&] { return Tweens::Float(material, "_Blur", 1, 1); },
       [&] { return material.GetFloat("_Blur"); }, 0, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int completions = 0;
    c.make()->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
    EXPECT_NEAR(c.read(), c.start, 1e-4);
    // Ten frames are half a second, half of each tween, so the linear fade from 1 to 0.2 reads
    // 0.6.
    harness.Step(10);
    EXPECT_NEAR(c.read(), c.middle, 1e-3);
    harness.Step(10);
    EXPECT_NEAR(c.read(), c.end, 1e-5);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, APunchSwingsAndEndsExactlyAtItsStartAndReplaysAfterARewindWithItsDelay) {
  auto* button = SceneObject::Create("button");
  button->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  int completions = 0;
  // Auto kill is off so that one tween can serve several presses, and it is paused so that it
  // waits for the first one.
  Tween* punch = Tweens::PunchScale(button->transform(), {0.1f, 0.1f, 0.1f}, 0.15f, 10, 1)
                     ->SetDelay(0.1f)
                     ->Pause()
                     ->SetAutoKill(false);
  // The completion callback captures this handle by reference, so it is declared first and has to
  // live as long as the tween can complete.
  Ref<Tween> ref(punch);
  punch->OnComplete([&] {
    ++completions;
    ref->Rewind();  // as a button does at the end of its punch
  });
  harness.SetFrameTime(0.01f);
  harness.Step(20);  // created paused: nothing moves
  EXPECT_EQ(button->transform().localScale().x, 0.8f);
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE(play);
    ref->Play();
    // Nine frames are 0.09 s, short of the 0.1 s delay. In the second round this also shows that
    // the rewind in the callback brought the delay back.
    harness.Step(9);  // inside the delay
    EXPECT_EQ(button->transform().localScale().x, 0.8f);
    float furthest = 0;
    // A punch swings to and fro, so a single sample could catch it near its start value. The
    // largest distance over 15 frames, up to 0.24 s, is taken instead.
    for (int i = 0; i < 15; ++i) {
      harness.Step();
      furthest = std::max(furthest, std::abs(button->transform().localScale().x - 0.8f));
    }
    EXPECT_GT(furthest, 0.03f);
    // The delay and the punch together take 0.25 s, so these frames pass the end and run the
    // callback.
    harness.Step(5);
    EXPECT_EQ(button->transform().localScale(), Vector3(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(completions, play);
    EXPECT_TRUE(ref);  // kept for the next press
    EXPECT_FALSE(ref->isPlaying());
  }
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForthAndForeverNeverCompletes) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> afterEachHalfSecond;
    int completions;
  };
  // One loop takes a second, sampled every half second. Restart reads 0 at the end of its first
  // loop, since the next one has already begun, and 10 after the last. Yoyo ends where its last
  // loop leads: at 0 after two loops, at 10 after three. A count of -1 loops without end.
  const Case cases[] = {
      {"restart twice", 2, LoopType::Restart, {5, 0, 5, 10, 10}, 1},
      {"yoyo twice", 2, LoopType::Yoyo, {5, 10, 5, 0, 0}, 1},
      {"yoyo three times", 3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10, 10}, 1},
      {"yoyo forever", -1, LoopType::Yoyo, {5, 10, 5, 0, 5, 10, 5, 0}, 0},
  };
  harness.SetFrameTime(0.0625f);  // loop ends fall exactly on frames
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value value;
    int completions = 0;
    // The completion belongs to the whole run, not to each loop, so it is counted once.
    value.To(10, 1)->SetEase(Ease::Linear)->SetLoops(c.loops, c.type)->OnComplete([&] { ++completions; });
    for (float expected : c.afterEachHalfSecond) {
      harness.Step(8);
      EXPECT_NEAR(value.v, expected, 1e-3);
    }
    EXPECT_EQ(completions, c.completions);
  }
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroAndScaledOnesWait) {
  Value scaled, real;
  scaled.To(1, 1)->SetEase(Ease::Linear);
  real.To(1, 1)->SetEase(Ease::Linear)->SetRealTime(true);
  // The time scale changes while both tweens exist, so it has to be applied as they advance, not
  // when they are made.
  Time::SetTimeScale(0);
  harness.Step(10);
  EXPECT_EQ(scaled.v, 0);
  EXPECT_NEAR(real.v, 0.5f, 1e-4);
  Time::SetTimeScale(2);
  // Five frames at double speed give the scaled tween 5 * 0.05 * 2 = 0.5 s. The real time one
  // gains only 0.25 s, from 0.5 to 0.75.
  harness.Step(5);
  EXPECT_NEAR(scaled.v, 0.5f, 1e-4);
  EXPECT_NEAR(real.v, 0.75f, 1e-4);
}

TEST_F(TweenTest, ControlsPlayBackwardsRewindSmoothlyCompleteAndKill) {
  Value value;
  int completions = 0;
  // Without auto kill the tween stays usable after it completes, which every later control in this
  // test needs.
  Tween* tween = value.To(10, 1)->SetEase(Ease::Linear)->SetDelay(0.5f)->SetAutoKill(false)->OnComplete([&] {
    ++completions;
  });
  Ref<Tween> ref(tween);
  harness.Step(20);  // delay, then half way
  EXPECT_NEAR(value.v, 5, 1e-3);
  // At 0.05 s a frame the value moves by 0.5: six frames back lead from 5 to 2, and two forward to
  // 3.
  tween->PlayBackwards();
  harness.Step(6);
  EXPECT_NEAR(value.v, 2, 1e-3);
  tween->PlayForward();
  harness.Step(2);
  EXPECT_NEAR(value.v, 3, 1e-3);
  tween->Pause();
  harness.Step(5);
  EXPECT_NEAR(value.v, 3, 1e-3);
  // Complete jumps to the end and calls back at once, without waiting for a frame.
  tween->Complete();
  EXPECT_EQ(value.v, 10);
  EXPECT_TRUE(tween->isComplete());
  EXPECT_EQ(completions, 1);
  tween->PlayForward();  // already at its end
  harness.Step(2);
  EXPECT_EQ(completions, 1);
  // No frame passes between the two calls, so the value never leaves 10 and the end is not reached
  // a second time.
  tween->SmoothRewind();  // and at once forward again, as clouds do: it stays at its end
  tween->PlayForward();
  harness.Step(2);
  EXPECT_EQ(value.v, 10);
  EXPECT_EQ(completions, 1);

  tween->SmoothRewind();  // back from the end, the delay left out
  harness.Step(10);
  EXPECT_NEAR(value.v, 5, 1e-3);
  // Ten frames would be enough for the rest of the way. The extra ones show that the tween stops
  // at 0, and reaching its start does not count as a completion.
  harness.Step(15);
  EXPECT_EQ(value.v, 0);
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_EQ(completions, 1);

  tween->Restart(false);  // without its delay
  harness.Step(2);
  EXPECT_NEAR(value.v, 1, 1e-3);
  // Rewind can leave the delay out as well, and the Play after it then moves at once: two frames
  // give 1, where a 0.5 s delay would still hold it at 0.
  tween->Rewind(false);
  EXPECT_EQ(value.v, 0);
  tween->Play();
  harness.Step(2);
  EXPECT_NEAR(value.v, 1, 1e-3);  // still no delay

  // Kill empties the handle at once and leaves the value where it was. The plain pointer must not
  // be used from here on.
  tween->Kill();
  EXPECT_FALSE(ref);
  harness.Step(5);
  EXPECT_NEAR(value.v, 1, 1e-3);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenWhoseTargetOrCallbackOwnerIsDestroyedIsKilledWithoutCallingBack) {
  auto* mover = SceneObject::Create("mover");
  auto* owner = SceneObject::Create("owner");
  Value value;
  int calls = 0;
  Ref<Tween> moving = Tweens::Move(mover->transform(), {10, 0, 0}, 1)->OnComplete([&] { ++calls; });
  // This tween moves a plain float and has no object as its target. Only the owner passed with the
  // callback ties it to one.
  Ref<Tween> owned = value.To(1, 1)->OnComplete([&] { ++calls; }, owner);
  harness.Step(5);
  Engine::Destroy(mover);
  Engine::Destroy(owner);
  harness.Step(30);
  EXPECT_FALSE(moving);
  EXPECT_FALSE(owned);
  EXPECT_EQ(calls, 0);
  // A value below 1 shows that the tween itself was stopped, not just its callback.
  EXPECT_LT(value.v, 1);

  // Paused tweens of a destroyed target go too, and a rewind never touches the freed target.
  auto* paused = SceneObject::Create("paused");
  Ref<Tween> held = Tweens::Scale(paused->transform(), {2, 2, 2}, 1)->SetAutoKill(false);
  harness.Step(3);
  held->Pause();
  // The object is freed at once and no frame runs before the rewind, so the rewind meets a tween
  // whose target is already gone. The step after it then removes the tween.
  Engine::DestroyImmediate(paused);
  held->Rewind();
  harness.Step();
  EXPECT_FALSE(held);
}

TEST_F(TweenTest, TweensAdvanceWhileTheirTargetIsInactiveAndBeforeTheFramesLateUpdate) {
  struct Reader : ComponentBase<Reader> {
    std::vector<float> seen;
    void LateUpdate() override { seen.push_back(transform().localScale().x); }
  };
  auto* hidden = SceneObject::Create("hidden");
  // The object is inactive before its tween is made and stays so, yet the tween must reach its
  // end.
  hidden->SetActive(false);
  auto* reader = SceneObject::Create("reader")->AddComponent<Reader>();
  Tweens::Scale(hidden->transform(), {2, 2, 2}, 1)->SetEase(Ease::Linear);
  // At 0.1 s this tween lasts two frames: 1.5 after the first and 2 after the second. A reader
  // that ran before the tweens would see 1 first.
  Tweens::Scale(reader->transform(), {2, 2, 2}, 0.1f)->SetEase(Ease::Linear);
  harness.Step(20);
  EXPECT_EQ(hidden->transform().localScale().x, 2);
  ASSERT_GE(reader->seen.size(), 2u);
  EXPECT_NEAR(reader->seen[0], 1.5f, 1e-4);  // this frame's value, written in the animation step
  EXPECT_EQ(reader->seen[1], 2);
}

TEST_F(TweenTest, IdsAndTargetsFindTheirTweens) {
  auto* a = SceneObject::Create("a");
  Value v;
  Tweens::Scale(a->transform(), {2, 2, 2}, 1)->SetId("bump");
  // A tween of a plain value has no target until it is given one. The Scale tween above gets its
  // own from the transform, and it is the object, as the check of target() shows.
  v.To(1, 1)->SetId("bump")->SetTarget(a);
  v.To(1, 1)->SetId("death");
  EXPECT_EQ(Tweens::WithId("bump").size(), 2u);
  EXPECT_EQ(Tweens::WithId("death").size(), 1u);
  EXPECT_TRUE(Tweens::WithId("none").empty());
  for (Tween* t : Tweens::WithId("bump")) EXPECT_EQ(t->target(), a);
  Engine::Destroy(a);
  harness.Step(2);  // gone at the end of the first, killed in the second
  EXPECT_TRUE(Tweens::WithId("bump").empty());
}

TEST_F(TweenTest, PastTheCapacityOneWarningIsLoggedAndThePoolGrows) {
  // There is room for 4 tweens and 1 sequence. The ten tweens go six past the first limit and the
  // second sequence one past the other, yet each pool warns just once.
  Tweens::SetCapacity(4, 1);
  Value values[10];
  for (auto& v : values) v.To(1, 1);
  Tweens::NewSequence();
  Tweens::NewSequence();
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 2u);  // one for tweens, one for sequences
  EXPECT_GE(Tweens::tweenCapacity(), 10);
  EXPECT_GE(Tweens::sequenceCapacity(), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 12u);
  harness.Step(30);
  // The tweens made past the capacity must run to their end like the first four.
  for (auto& v : values) EXPECT_EQ(v.v, 1);
}

TEST_F(TweenTest, ASequencePlaysItsTweensOnOneTimeLineAndRewindsThemInOrder) {
  Value a, b, c;
  std::vector<std::string> done;
  Sequence* s = Tweens::NewSequence();
  // Join starts b together with a, at 0. b is the longer one and ends at 1, so the interval runs
  // from there to 1.5, and c follows from 1.5 to 2. That gives the duration of 2 checked below.
  s->Append(a.To(1, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { done.push_back("a"); }))
      ->Join(b.To(2, 1)->SetEase(Ease::Linear))
      ->AppendInterval(0.5f)
      ->Append(c.To(3, 0.5f)->SetEase(Ease::Linear));
  // The sequence is rewound after it has completed, so it must not be killed at its end.
  s->OnComplete([&] { done.push_back("sequence"); })->SetAutoKill(false);
  EXPECT_FLOAT_EQ(s->duration(), 2.0f);
  harness.SetFrameTime(0.0625f);
  harness.Step(4);  // 0.25 s
  EXPECT_NEAR(a.v, 0.5f, 1e-3);
  EXPECT_NEAR(b.v, 0.5f, 1e-3);
  EXPECT_EQ(c.v, 0);
  // With the first 4 this makes 24 frames, or 1.5 s. That is exactly where c starts, so c still
  // reads 0.
  harness.Step(20);  // 1.5 s: a and b done, c waits until 1.5
  EXPECT_EQ(a.v, 1);
  EXPECT_EQ(b.v, 2);
  EXPECT_EQ(c.v, 0);
  harness.Step(8);
  EXPECT_EQ(c.v, 3);
  EXPECT_EQ(done, (std::vector<std::string>{"a", "sequence"}));
  // Rewinding the sequence takes all three values back to their starts at once, without a frame.
  s->Rewind();
  EXPECT_EQ(a.v, 0);
  EXPECT_EQ(b.v, 0);
  EXPECT_EQ(c.v, 0);
  s->Kill();
  EXPECT_EQ(Tweens::ActiveCount(), 0u);  // its tweens go with it
}

TEST_F(TweenTest, AnEngineResetKillsEveryTween) {
  Value v;
  // The handle is taken before the restart, so that it can show the tween is gone and not merely
  // stopped.
  Ref<Tween> t = v.To(1, 1);
  harness.Restart();
  EXPECT_FALSE(t);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// --- tween components ---------------------------------------------------------------------------

namespace {

// A template's tree: a root with two tween components under it, one "bump", one "death".
SceneObject* BuildEffect(std::vector<std::string>& log) {
  // The lambdas keep a reference to log, so the caller's vector has to outlive the tree. The
  // completion listener is added to the template, but it is the instance that plays, so a copy
  // must take its listeners along.
  Templates::Register("effect", [&log](SceneObject& root) {
  auto* fx = SceneObject::Create("FX", &root);
  auto* bump = fx->AddComponent<TweenAnimation>();
  bump->kind = TweenKind::PunchScale;
  bump->endValue = {0.2f, 0.2f, 0.2f};
  bump->duration = 0.2f;
  bump->id = "bump";
  // With auto play off, nothing moves until a test asks for an id.
  bump->autoPlay = false;
  bump->AddOnComplete([&log] { log.push_back("bump done"); });
  auto* death = SceneObject::Create("body", &root)->AddComponent<TweenAnimation>();
  death->kind = TweenKind::Fade;
  death->endAlpha = 0;
  death->duration = 0.5f;
  death->ease = Ease::Linear;
  death->id = "death";
  death->autoPlay = false;
  // The sprite is added after the tween component that fades it, so the component cannot look for
  // its target at the moment it is added.
  death->gameObject()->AddComponent<SpriteRenderer>();
  });
  return Templates::Instantiate("effect");
}

}  // namespace

TEST_F(TweenTest, TweenComponentsAutoPlayAndRaiseTheirCompletionEvent) {
  auto* object = SceneObject::Create("panel");
  // The object is inactive before the component is added, so the fields below can be filled in
  // before it wakes and makes its tween from them.
  object->SetActive(false);
  auto* anim = object->AddComponent<TweenAnimation>();
  anim->kind = TweenKind::LocalMove;
  anim->endValue = {0, 5, 0};
  anim->duration = 0.5f;
  anim->ease = Ease::Linear;
  int events = 0;
  anim->AddOnComplete([&] { ++events; });
  harness.Step(20);
  EXPECT_EQ(object->transform().localPosition().y, 0);  // made when it wakes
  object->SetActive(true);
  harness.Step(20);
  EXPECT_EQ(object->transform().localPosition().y, 5);
  EXPECT_EQ(events, 1);
  // The rewind works after the tween has completed, so the component keeps its tween. Played
  // again, it raises the event a second time.
  anim->Rewind();
  EXPECT_EQ(object->transform().localPosition().y, 0);
  anim->PlayForward();
  harness.Step(20);
  EXPECT_EQ(events, 2);
}

TEST_F(TweenTest, TweensByIdOverATreeReplayOnlyTheirOwnAndAMissingIdWarnsOnce) {
  std::vector<std::string> log;
  SceneObject* root = BuildEffect(log);
  harness.Step();
  auto* sprite = root->Find("body")->GetComponent<SpriteRenderer>();
  // The result is the number of tweens found under the root with this id: 1 here, and 0 for
  // "shake" further down.
  EXPECT_EQ(TweenAnimation::RestartById(*root, "bump"), 1);
  harness.Step(10);
  EXPECT_EQ(log, (std::vector<std::string>{"bump done"}));
  EXPECT_EQ(sprite->color.a, 1);  // "death" not played
  EXPECT_EQ(TweenAnimation::RestartById(*root, "bump"), 1);
  harness.Step(10);
  EXPECT_EQ(log.size(), 2u);
  // After two punches the scale is exactly one again, so replays do not add up.
  EXPECT_EQ(root->Find("FX")->transform().localScale(), Vector3::one());

  EXPECT_EQ(TweenAnimation::PlayForwardById(*root, "death"), 1);
  // Five frames are 0.25 s, half of the fade from 1 to 0.
  harness.Step(5);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3);
  TweenAnimation::RewindById(*root, "death");
  EXPECT_EQ(sprite->color.a, 1);

  // Clearing the log leaves only the warnings of the two calls below to be counted.
  harness.log().Clear();
  EXPECT_EQ(TweenAnimation::RestartById(*root, "shake"), 0);
  EXPECT_EQ(TweenAnimation::RestartById(*root, "shake"), 0);
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 1u);
}

TEST_F(TweenTest, AComponentDestroyedMidTweenStopsItsTweenAndItsEvent) {
  std::vector<std::string> log;
  SceneObject* root = BuildEffect(log);
  harness.Step();
  TweenAnimation::RestartById(*root, "bump");
  // Two frames are 0.1 s, half of the punch, so its completion is still to come when the root is
  // destroyed.
  harness.Step(2);
  Engine::Destroy(root);
  harness.Step(20);
  EXPECT_TRUE(log.empty());
  // A count of zero also covers the "death" tween, which was never played.
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}
