/*
 * Runs a game entity frame by frame on the engine harness and checks where it moves, when it stops
 * and when it ends. The fixture builds a world of fixed size and makes entities whose kind, speed
 * and box are set before they wake, since border lines and the first destination are derived from
 * them. Frame time equals the physics step, so expected positions follow from speed × 0.02 ×
 * steps. The later tests raise hub events to pause and resume entities, and check hiding, copying,
 * collider state and text positions.
 */
#include "ingame/game_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ingame/frame_time.h"
#include "ingame/world_info.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

constexpr float kGameEntityStep = 0.02f;  // one physics step per frame

// An entity that counts its hooks.
class Probe : public engine::ComponentBase<Probe, GameEntity> {
 public:
  // The hooks only count, so a test can tell a hook called once from one called again on a
  // repeated event.
  void OnBottomReached() override { ++bottomReached; }
  void OnGamePaused() override { ++paused; }
  void OnGameResumed() override { ++resumed; }
  int bottomReached = 0, paused = 0, resumed = 0;
};

enum class WithBox { Yes, No };

class GameEntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = SceneObject::Create("World");
    WorldInfo::Init(world, 7.2f, 12.8f);  // borders ±3.6 and ±6.4
  }

  // Made inactive, set up as a template would be, then woken by its activation; a 1 × 0.5 box.
  // Its physics steps begin in the frame after the one that starts it, which is run here.
  Probe* Make(Movement movement, Vector3 at = {}, float speed = 1, WithBox withBox = WithBox::Yes) {
    // The box, kind and speed have to be in place before SetActive(true). Set afterwards, they
    // would come too late for the lines and the destination worked out at wake-up.
    SceneObject* o = SceneObject::Create("entity");
    o->SetActive(false);
    o->transform().SetPosition(at);
    Probe* e = o->AddComponent<Probe>();
    if (withBox == WithBox::Yes) {
      auto* box = o->AddComponent<engine::BoxCollider2D>();
      box->SetSize({1, 0.5f});
      box->SetIsTrigger(true);
      e->m_Box = box;
    }
    e->m_Movement = movement;
    e->m_Speed = speed;
    o->SetActive(true);
    harness.Step();
    // Guards the step counts of the tests: if the starting frame already moved the entity, each
    // expected position would be one step off.
    EXPECT_EQ(At(e), at) << "moved before its first physics step";
    return e;
  }
  static Vector3 At(const GameEntity* e) { return e->transform().position(); }

  et::Harness harness{WithFrameTime(kGameEntityStep)};
  SceneObject* world = nullptr;
};

TEST_F(GameEntityTest, BorderLinesAreTheWorldsMovedByTheHalfSize) {
  Probe* boxed = Make(Movement::None);
  EXPECT_EQ(boxed->GetWorldSize(), (engine::Vector2{1, 0.5f}));
  EXPECT_FLOAT_EQ(boxed->HalfWidth(), 0.5f);
  EXPECT_FLOAT_EQ(boxed->HalfHeight(), 0.25f);
  // An edge line is the world side moved inward by half the box, and an off-screen line is moved
  // outward by the same amount. Left: -3.6 + 0.5 = -3.1 and -3.6 - 0.5 = -4.1. Top: 6.4 - 0.25 =
  // 6.15 and 6.4 + 0.25 = 6.65.
  EXPECT_FLOAT_EQ(boxed->CalculatedLeftEdge.x, -3.1f);
  EXPECT_FLOAT_EQ(boxed->CalculatedRightEdge.x, 3.1f);
  EXPECT_FLOAT_EQ(boxed->CalculatedLeftOS.x, -4.1f);
  EXPECT_FLOAT_EQ(boxed->CalculatedRightOS.x, 4.1f);
  EXPECT_FLOAT_EQ(boxed->CalculatedTopEdge.y, 6.15f);
  EXPECT_FLOAT_EQ(boxed->CalculatedBottomEdge.y, -6.15f);
  EXPECT_FLOAT_EQ(boxed->CalculatedTopOS.y, 6.65f);
  EXPECT_FLOAT_EQ(boxed->BottomOS().y, -6.65f);
  // The fall line lies 0.5 above the bottom edge line: -6.15 + 0.5 = -5.65.
  EXPECT_FLOAT_EQ(boxed->m_XYFallStarting, -6.4f + 0.5f + 0.25f);
  // The other coordinate of each line stays the world side's.
  EXPECT_EQ(boxed->CalculatedLeftEdge.y, 0);
  EXPECT_EQ(boxed->CalculatedTopOS.x, 0);

  Probe* bare = Make(Movement::None, {}, 1, WithBox::No);
  EXPECT_EQ(bare->GetWorldSize(), (engine::Vector2{0, 0}));
  // Without a box the half sizes fall back to 0.5, but the lines do not use that fallback: they
  // are shifted by the real size of zero and coincide with the world's sides.
  EXPECT_EQ(bare->HalfWidth(), 0.5f);
  EXPECT_EQ(bare->HalfHeight(), 0.5f);
  EXPECT_EQ(bare->CalculatedLeftEdge, WorldInfo::LeftPosition);
  EXPECT_EQ(bare->CalculatedLeftOS, WorldInfo::LeftPosition);
  EXPECT_EQ(bare->CalculatedRightEdge, WorldInfo::RightPosition);
  EXPECT_EQ(bare->CalculatedTopOS, WorldInfo::TopPosition);
  EXPECT_EQ(bare->BottomOS(), WorldInfo::BottomPosition);
  // -6.4 + 0.5, with nothing added for the missing box.
  EXPECT_FLOAT_EQ(bare->m_XYFallStarting, -5.9f);
}

TEST_F(GameEntityTest, TheStartingDestinationByKind) {
  struct Case {
    Movement movement;
    Vector3 dir;
  };
  // A steady fall aims at the off-screen line below, and both yo-yo kinds aim at the left edge
  // line. The other kinds start with a zero destination.
  const Case cases[] = {
      {Movement::ConstantY, {0, -6.65f, 0}},  {Movement::XYoYo, {-3.1f, 0, 0}},
      {Movement::XYoYoImpact, {-3.1f, 0, 0}}, {Movement::None, {}},
      {Movement::Unmanaged, {}},             {Movement::ConstantTimeY, {}},
      {Movement::DetectBottom, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.movement));
    // The entity stands at y = 2 while the sideways destinations expect y = 0, so the destination
    // does not carry the entity's own height.
    Probe* e = Make(c.movement, {0, 2, 0});
    EXPECT_FLOAT_EQ(e->m_Dir.x, c.dir.x);
    EXPECT_FLOAT_EQ(e->m_Dir.y, c.dir.y);
  }
}

TEST_F(GameEntityTest, EdgeAndOffScreenTests) {
  Probe* e = Make(Movement::Unmanaged);
  struct Case {
    Vector3 at;
    Contact area;
    bool edge, off;
  };
  // The lines themselves count as reached: x = -3.1 is at the edge and y = 6.65 is off screen,
  // while 6.6 is only at the edge. A value outside the enum answers false to both questions.
  const Case cases[] = {
      {{-3.0f, 0, 0}, Contact::ScreenLeft, false, false}, {{-3.1f, 0, 0}, Contact::ScreenLeft, true, false},
      {{-4.1f, 0, 0}, Contact::ScreenLeft, true, true},   {{3.1f, 0, 0}, Contact::ScreenRight, true, false},
      {{5, 0, 0}, Contact::ScreenRight, true, true},      {{0, -6.15f, 0}, Contact::ScreenBottom, true, false},
      {{0, -6.7f, 0}, Contact::ScreenBottom, true, true}, {{0, 6.6f, 0}, Contact::ScreenTop, true, false},
      {{0, 6.65f, 0}, Contact::ScreenTop, true, true},    {{0, 7, 0}, Contact::ScreenTop, true, true},
      {{0, 7, 0}, static_cast<Contact>(9), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " area " + std::to_string(static_cast<int>(c.area)));
    e->transform().SetPosition(c.at);
    EXPECT_EQ(e->HasReachedEdge(c.area), c.edge);
    EXPECT_EQ(e->IsOffScreen(c.area), c.off);
  }
}

TEST_F(GameEntityTest, OneStepOfEachKind) {
  struct Case {
    Movement movement;
    Vector3 after;
  };
  const Vector3 start{0.5f, 1, 0};
  // Speed 3 gives 3 × 0.02 = 0.06 per step, so the fall ends at y = 0.94 and the sideways move at
  // x = 0.44.
  const Case cases[] = {
      {Movement::None, start},
      {Movement::Unmanaged, start},
      {Movement::XYoYo, start},
      {Movement::DetectBottom, start},
      {Movement::ConstantY, {0.5f, 1 - 3 * kGameEntityStep, 0}},  // straight down
      {Movement::XYoYoImpact, {0.5f - 3 * kGameEntityStep, 1, 0}},  // sideways toward the left edge
      {Movement::ConstantTimeY, start},  // without BeginMovement it has no speed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.movement));
    Probe* e = Make(c.movement, start, 3);
    harness.Step();
    EXPECT_FLOAT_EQ(At(e).x, c.after.x);
    EXPECT_FLOAT_EQ(At(e).y, c.after.y);
    EXPECT_TRUE(e->IsActive());
    // Removed at once, so that no entity of an earlier case is stepped along with the next one.
    engine::Engine::DestroyImmediate(e->gameObject());
  }
}

TEST_F(GameEntityTest, AConstantYMoveLandsExactlyOnItsTargetAndNeverOvershoots) {
  Probe* e = Make(Movement::ConstantY, {0, 0.01f, 0}, 1.5f);  // 0.03 per step
  // Replaces the destination chosen at wake-up with one closer than a single step. From 0.01 a
  // full step would end at -0.02, so the move has to be cut short at 0.
  e->m_Dir = {0, 0, 0};
  harness.Step();
  EXPECT_EQ(At(e).y, 0.0f);
  // Further steps must neither carry it past the target nor end it, since the target is far above
  // the bottom line.
  harness.Step(3);
  EXPECT_EQ(At(e).y, 0.0f);
  EXPECT_TRUE(e->IsActive());
}

TEST_F(GameEntityTest, PassingTheBottomLineEndsTheEntityOfEveryKindButUnmanaged) {
  struct Case {
    Movement movement;
    bool ends;
  };
  const Case cases[] = {
      {Movement::None, true},          {Movement::XYoYo, true},          {Movement::DetectBottom, true},
      {Movement::ConstantY, true},     {Movement::ConstantTimeY, true},  {Movement::XYoYoImpact, true},
      {Movement::Unmanaged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.movement));
    // y = -7 is already below the off-screen line at -6.65, so the kinds that do not move are
    // caught as well.
    Probe* e = Make(c.movement, {1, -7, 0});
    // Three steps rather than one, so a hook that fired again after the entity ended would show as
    // a count above 1.
    harness.Step(3);
    EXPECT_EQ(e->bottomReached, c.ends ? 1 : 0);
    EXPECT_EQ(e->IsActive(), !c.ends);
    EXPECT_EQ(e->gameObject()->activeSelf(), !c.ends);
  }
}

TEST_F(GameEntityTest, AConstantYEntityFallsOutOfTheWorldOnce) {
  Probe* e = Make(Movement::ConstantY, {0, -6.5f, 0}, 5);  // 0.1 per step
  // -6.5 - 0.1 = -6.6 is still above the line at -6.65. The next full step would give -6.7 and is
  // cut off at the line.
  harness.Step();
  EXPECT_EQ(e->bottomReached, 0);
  harness.Step();
  EXPECT_EQ(At(e).y, -6.65f);  // landed on the line, which counts as passed
  EXPECT_EQ(e->bottomReached, 1);
  EXPECT_FALSE(e->gameObject()->activeSelf());
}

TEST_F(GameEntityTest, NothingMovesWhileAWaitRunsNorInTheStepThatEndsIt) {
  Probe* e = Make(Movement::ConstantY, {0, 2, 0}, 1);
  e->UseWaitTimer(0.05f);  // ends in the third step (0.06 ≥ 0.05)
  for (int step = 1; step <= 3; ++step) {
    harness.Step();
    EXPECT_EQ(At(e).y, 2.0f) << "step " << step;
    // The flag is still set after steps 1 and 2 and drops in step 3, yet the position has not
    // changed by then. The fourth step is the first to move.
    EXPECT_EQ(e->m_UseTimer, step < 3) << "step " << step;
  }
  harness.Step();
  EXPECT_FLOAT_EQ(At(e).y, 2 - kGameEntityStep);
}

TEST_F(GameEntityTest, ATimedMoveCoversItsDistanceInItsDuration) {
  Probe* e = Make(Movement::ConstantTimeY, {0, 4, 0});
  // This point lies above the off-screen line at -6.65, so landing on it does not end the entity.
  const Vector3 point{0, -6, 0};
  e->BeginMovement(point, 5);  // 10 units in 5 seconds
  EXPECT_FLOAT_EQ(e->MoveDurationSpeed, 2);
  EXPECT_EQ(e->m_ConstantYStart, (Vector3{0, 4, 0}));
  // Speed 2 × 0.02 = 0.04 per step, and 125 steps cover 5 units: from 4 to -1, then on to -6.
  harness.Step(125);
  EXPECT_NEAR(At(e).y, -1, 1e-3);
  harness.Step(125);  // 5 seconds
  EXPECT_NEAR(At(e).y, -6, 1e-3);
  // Adding 0.04 repeatedly may leave the position a rounding error short after 250 steps. One more
  // step closes the gap and sets the exact point.
  harness.Step();
  EXPECT_EQ(At(e), point);  // landed exactly
  harness.Step(10);
  EXPECT_EQ(At(e), point);
  EXPECT_TRUE(e->IsActive());
}

TEST_F(GameEntityTest, ATimedMoveWithoutDistanceOrTimeLandsAtTheNextStep) {
  struct Case {
    const char* name;
    Vector3 to;
    float duration;
  };
  // A zero distance gives no speed to travel with, and a duration of zero or less gives no usable
  // one. In these cases the entity is expected to be put on the target directly.
  const Case cases[] = {{"same point", {1, 2, 0}, 3}, {"no time", {2, -1, 0}, 0}, {"negative time", {2, -1, 0}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe* e = Make(Movement::ConstantTimeY, {1, 2, 0});
    e->BeginMovement(c.to, c.duration);
    harness.Step();
    EXPECT_EQ(At(e), c.to);
    EXPECT_TRUE(e->IsActive());
    engine::Engine::DestroyImmediate(e->gameObject());
  }
}

TEST_F(GameEntityTest, ATimedMovePastTheBottomClearsItselfAndEnds) {
  Probe* e = Make(Movement::ConstantTimeY, {0, -6, 0});
  // 2 units in 0.1 s is 20 per second, or 0.4 per step. The second step would reach -6.8 and so
  // passes the line at -6.65.
  e->BeginMovement({0, -8, 0}, 0.1f);
  harness.Step(10);
  EXPECT_EQ(e->bottomReached, 1);
  EXPECT_FALSE(e->IsActive());
  // Ending also clears the destination, the start point and the speed of the timed move.
  EXPECT_EQ(e->m_Dir, Vector3::zero());
  EXPECT_EQ(e->m_ConstantYStart, Vector3::zero());
  EXPECT_EQ(e->MoveDurationSpeed, 0);
}

// The zig-zag from the right edge: a run left, 1.44 down, a run right, 1.44 down, a run left
// that stops in the centre window below the fall line, two seconds still, the drop.
TEST_F(GameEntityTest, TheZigZagLowersAtEachSideEdgeThenWaitsInTheCentreAndDrops) {
  // Two descents are needed to get below the fall line at -5.65: the run to the right at about
  // -4.44 crosses the centre without stopping, and the next one at about -5.88 may stop there.
  const float startY = -3.0f;
  Probe* e = Make(Movement::XYoYoImpact, {3.1f, startY, 0}, 2.5f);  // 0.05 per step
  struct Turn {
    float x, y;
  };
  std::vector<Turn> turns;  // where each descent started
  Vector3 last = At(e);
  bool wasFalling = false;
  int stillSteps = 0;
  // Lies outside the world, so a run that never stood still fails the comparison at the end.
  float waitX = 99;
  // The cap of 2000 steps, 40 seconds, ends the loop if the entity never finishes.
  for (int step = 0; step < 2000 && e->IsActive(); ++step) {
    harness.Step();
    Vector3 now = At(e);
    bool falling = now.y < last.y;
    // The position before the first falling step is the corner where the descent began.
    if (falling && !wasFalling) turns.push_back({last.x, last.y});
    // The final step is left out, because an entity that has just ended would also be standing
    // still.
    if (now == last && e->IsActive()) {
      ++stillSteps;
      waitX = now.x;
    }
    wasFalling = falling;
    last = now;
  }
  ASSERT_FALSE(e->IsActive());
  EXPECT_EQ(e->bottomReached, 1);
  // The left edge, the right edge and the drop from the centre.
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_FLOAT_EQ(turns[0].x, -3.1f);
  EXPECT_NEAR(turns[0].y, startY, 1e-4);
  // Later runs head for the world's side itself, so the turn comes within one step past the line.
  EXPECT_GE(turns[1].x, 3.1f);
  EXPECT_LT(turns[1].x, 3.1f + 0.05f);
  EXPECT_NEAR(turns[1].y, startY - 1.44f, 0.05f);  // the descent stops within one step below
  EXPECT_LE(std::fabs(turns[2].x), GameEntity::kFallWindowHalfWidth);
  EXPECT_LE(turns[2].y, e->m_XYFallStarting);
  EXPECT_NEAR(turns[2].y, startY - 2 * 1.44f, 0.1f);
  // 2 seconds are 100 steps. The tolerance of three steps covers those in which the wait begins
  // and ends.
  EXPECT_NEAR(stillSteps * kGameEntityStep, GameEntity::kFallWait, 3 * kGameEntityStep);
  EXPECT_FLOAT_EQ(waitX, turns[2].x);
  EXPECT_EQ(At(e).y, e->BottomOS().y);  // the drop lands on the line
}

TEST_F(GameEntityTest, AZigZagThatStepsOverTheCentreWindowGoesOnToTheEdge) {
  // 0.3 per step from x = 1: 0.7, 0.4, 0.1, -0.2, ... never within 0.05 of the centre.
  Probe* e = Make(Movement::XYoYoImpact, {1, -5.8f, 0}, 15);
  // The entity starts at -5.8, already below the fall line at -5.65, so only missing the centre
  // window keeps it from waiting.
  bool waited = false;
  float lowestX = 1;
  for (int step = 0; step < 200 && e->IsActive(); ++step) {
    harness.Step();
    waited = waited || e->m_UseTimer;
    lowestX = std::min(lowestX, At(e).x);
  }
  EXPECT_FALSE(waited);
  EXPECT_FLOAT_EQ(lowestX, -3.1f);  // it reached the side edge and turned down
  // The descent from the left edge would be 1.44 long, from -5.8 to about -7.24. It crosses the
  // off-screen line at -6.65 on the way, so the entity ends before a second run.
  EXPECT_EQ(e->bottomReached, 1);
}

TEST_F(GameEntityTest, PauseAndResumeThroughTheHub) {
  Probe* e = Make(Movement::ConstantY, {0, 2, 0});
  GameDirector::GamePaused.Raise();
  // The second pause finds the entity already paused and must not call the hook again. The same
  // holds for the second resume below.
  GameDirector::GamePaused.Raise();
  EXPECT_FALSE(e->IsActive());
  EXPECT_EQ(e->paused, 1);
  harness.Step(5);
  EXPECT_EQ(At(e).y, 2.0f);
  GameDirector::GameResumed.Raise();
  GameDirector::GameResumed.Raise();
  EXPECT_TRUE(e->IsActive());
  EXPECT_EQ(e->resumed, 1);
  harness.Step();
  EXPECT_FLOAT_EQ(At(e).y, 2 - kGameEntityStep);
}

TEST_F(GameEntityTest, AResumeReachesHiddenEntitiesWhichStayStillUntilShown) {
  Probe* e = Make(Movement::ConstantY, {0, 2, 0});
  e->SetSceneObject(false);
  EXPECT_FALSE(e->IsActive());
  EXPECT_FALSE(e->gameObject()->activeSelf());
  GameDirector::GameResumed.Raise();
  // The entity's own active flag and the scene object's are separate. The resume sets the first,
  // but a hidden object gets no physics steps, so it does not move until it is shown.
  EXPECT_TRUE(e->IsActive());
  harness.Step(3);
  EXPECT_EQ(At(e).y, 2.0f);
  e->SetSceneObject(true);
  harness.Step();
  EXPECT_FLOAT_EQ(At(e).y, 2 - kGameEntityStep);
}

TEST_F(GameEntityTest, AnEntityLeavesTheHubWhenDestroyedAndACopyHasListenersOfItsOwn) {
  // Counts are taken relative to this number, so listeners that were there before do not matter.
  const size_t before = GameDirector::GamePaused.listenerCount();
  Probe* source = Make(Movement::ConstantY, {0, 2, 0});
  EXPECT_EQ(GameDirector::GamePaused.listenerCount(), before + 1);
  SceneObject* copyObject = engine::Engine::Instantiate(*source->gameObject());
  auto* copy = copyObject->GetComponent<Probe>();
  ASSERT_NE(copy, nullptr);
  // Copying must register the copy's own listeners. Sharing the source's would silence the source
  // once the copy is destroyed.
  EXPECT_EQ(GameDirector::GamePaused.listenerCount(), before + 2);
  EXPECT_EQ(GameDirector::GameResumed.listenerCount(), before + 2);

  engine::Engine::Destroy(copyObject);
  harness.Step();
  EXPECT_EQ(GameDirector::GamePaused.listenerCount(), before + 1);
  EXPECT_EQ(GameDirector::GameResumed.listenerCount(), before + 1);
  GameDirector::GamePaused.Raise();  // the entity copied from still hears it
  EXPECT_EQ(source->paused, 1);
  EXPECT_FALSE(source->IsActive());
}

TEST_F(GameEntityTest, TheColliderGoesOffOnAFatalContactAndBackWhenShown) {
  Probe* e = Make(Movement::None, {0, 2, 0});
  e->OnPhysicalFatal();
  EXPECT_FALSE(e->m_Box->enabled());
  e->SetSceneObject(false);
  // Hiding and showing the entity again turns the collider back on, which makes it fit for another
  // use after a fatal contact.
  e->SetSceneObject(true);
  EXPECT_TRUE(e->m_Box->enabled());
  EXPECT_TRUE(e->IsActive());
  EXPECT_TRUE(e->gameObject()->activeSelf());

  Probe* bare = Make(Movement::None, {0, 2, 0}, 1, WithBox::No);
  // m_Box is null here, and both the fatal contact and the showing have to cope with that.
  bare->OnPhysicalFatal();  // nothing to disable
  bare->SetSceneObject(true);
  EXPECT_TRUE(bare->IsActive());
}

TEST_F(GameEntityTest, SetActiveAndReachedChangeTheStateButOnlyReachedHidesTheObject) {
  Probe* e = Make(Movement::ConstantY, {0, 2, 0});
  e->SetActive(false);
  EXPECT_FALSE(e->IsActive());
  EXPECT_TRUE(e->gameObject()->activeSelf());
  e->SetActive(true);
  // A side contact ends and hides the entity just as the bottom does, but only the bottom contact
  // calls the hook.
  e->Reached(Contact::ScreenLeft);
  EXPECT_EQ(e->bottomReached, 0);
  EXPECT_FALSE(e->IsActive());
  EXPECT_FALSE(e->gameObject()->activeSelf());
  e->SetSceneObject(true);
  e->Reached(Contact::ScreenBottom);
  EXPECT_EQ(e->bottomReached, 1);
  EXPECT_FALSE(e->gameObject()->activeSelf());
}

// Answers the lower or upper end of every float range it is asked for.
class EndSource : public RandomSource {
 public:
  explicit EndSource(bool upper) : m_upper(upper) {}
  int Range(int min, int) override { return min; }
  float Range(float min, float maxInclusive) override { return m_upper ? maxInclusive : min; }

 private:
  bool m_upper;
};

TEST_F(GameEntityTest, TextEffectsAppearWithinTheHalfWidth) {
  Probe* e = Make(Movement::None, {1, 2, 0});
  for (bool upper : {false, true}) {
    // Forcing both ends of the random range gives 1 - 0.5 and 1 + 0.5 for a half width of 0.5,
    // while the height stays that of the entity.
    Rng::SetSource(std::make_shared<EndSource>(upper));
    Vector3 p = e->RandomTextPoint();
    EXPECT_FLOAT_EQ(p.x, upper ? 1.5f : 0.5f);
    EXPECT_EQ(p.y, 2.0f);
  }
  // The source is shared by the process, so the scripted one must not stay for later tests.
  Rng::SetSource(nullptr);
}

}  // namespace
}  // namespace Pelleron
