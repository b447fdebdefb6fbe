/*
 * Moves an entity one physics step at a time and takes it out of play once it has sunk below the
 * world. Awake hooks it to pause and resume and derives the border lines; FixedUpdate then uses
 * those lines, the destination in m_Dir and the wait timer to carry out the step for its movement
 * kind. m_IsActive gates the step, and pausing, deactivating and showing the object all write to
 * it. A subclass that overrides Awake or OnDestroy has to call these versions to keep the lines
 * and the hub handles in order.
 */
#include "ingame/game_entity.h"

#include <cmath>
#include <limits>

#include "ingame/world_info.h"
#include "platform/time.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

float SqrLength(const engine::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
using engine::MoveTowards;

}  // namespace

void GameEntity::Awake() {
  m_Hub.paused = GameDirector::GamePaused.Add(this, [this] { OnHubPaused(); });
  m_Hub.resumed = GameDirector::GameResumed.Add(this, [this] { OnHubResumed(); });
  ComputeBorderLines();
}

void GameEntity::OnDestroy() {
  GameDirector::GamePaused.Remove(m_Hub.paused);
  GameDirector::GameResumed.Remove(m_Hub.resumed);
  m_Hub.paused = {};
  m_Hub.resumed = {};
}

void GameEntity::ComputeBorderLines() {
  CalculatedTopEdge = CalculatedTopOS = WorldInfo::TopPosition;
  CalculatedBottomEdge = CalculatedBottomOS = WorldInfo::BottomPosition;
  CalculatedLeftEdge = CalculatedLeftOS = WorldInfo::LeftPosition;
  CalculatedRightEdge = CalculatedRightOS = WorldInfo::RightPosition;
  m_XYFallStarting = WorldInfo::bottom + m_XYYoYoBottomBeginOffset;
  if (engine::Collider2D* box = m_Box.get()) {
    engine::Vector3 size = box->bounds().size;
    m_Size = {size.x, size.y};
    m_HalfWidth = size.x * 0.5f;
    m_HalfHeight = size.y * 0.5f;
    CalculatedLeftEdge.x = WorldInfo::left + m_HalfWidth;
    CalculatedRightEdge.x = WorldInfo::right - m_HalfWidth;
    CalculatedLeftOS.x = WorldInfo::left - m_HalfWidth;
    CalculatedRightOS.x = WorldInfo::right + m_HalfWidth;
    CalculatedTopEdge.y = WorldInfo::top - m_HalfHeight;
    CalculatedBottomEdge.y = WorldInfo::bottom + m_HalfHeight;
    CalculatedTopOS.y = WorldInfo::top + m_HalfHeight;
    CalculatedBottomOS.y = WorldInfo::bottom - m_HalfHeight;
    // With the bottom at -5, an offset of 0.5 and a height of 1, the zig-zag may end in its fall
    // from y = -4 downwards.
    m_XYFallStarting += m_HalfHeight;
  }
  // Only these kinds start with a destination; ConstantTimeY gets its own from BeginMovement.
  switch (m_Movement) {
    case Movement::ConstantY:
      m_Dir = CalculatedBottomOS;
      break;
    case Movement::XYoYo:
    case Movement::XYoYoImpact:
      m_Dir = CalculatedLeftEdge;
      break;
    default:
      break;
  }
}

void GameEntity::FixedUpdate() {
  // Being inactive also freezes the wait timer, so a pause does not eat into a wait.
  if (!m_IsActive) return;
  float step = engine::Time::fixedDeltaTime();
  if (m_UseTimer) {
    m_Timer += step;
    if (m_Timer >= m_TimerDuration) m_UseTimer = false;
    return;  // also in the step that ends the wait
  }
  m_CachePosition = transform().position();
  switch (m_Movement) {
    case Movement::Unmanaged:
      return;
    case Movement::ConstantY:
      MoveYThroughCache(m_Dir.y, m_Speed * step);
      BottomCheck();
      return;
    case Movement::ConstantTimeY: {
      engine::Vector3 moved = MoveTowards(m_CachePosition, m_Dir, MoveDurationSpeed * step);
      m_CachePosition = moved;
      transform().SetPosition(moved);
      if (moved.y <= CalculatedBottomOS.y) {
        // Cleared before OnBottomReached, so a movement begun from that hook keeps its destination
        // and speed.
        m_Dir = engine::Vector3::zero();
        m_ConstantYStart = engine::Vector3::zero();
        MoveDurationSpeed = 0;
        OnBottomReached();
        Deactivate();
      }
      return;
    }
    case Movement::XYoYoImpact:
      MoveXYoYoImpact(step);
      return;
    case Movement::None:
    case Movement::XYoYo:
    case Movement::DetectBottom:
      BottomCheck();
      return;
  }
}

void GameEntity::MoveYThroughCache(float targetY, float maxDelta) {
  m_CachePosition.y = MoveTowards(m_CachePosition.y, targetY, maxDelta);
  transform().SetPosition(m_CachePosition);
}

void GameEntity::BottomCheck() {
  if (transform().position().y <= CalculatedBottomOS.y) {
    // The hook runs while the scene object is still shown; hiding comes after it.
    OnBottomReached();
    Deactivate();
  }
}

// Alternates between two phases told apart by m_XYoyoHaltDestination: zero means running sideways,
// anything else means sinking to that height. Reaching a side starts a sink, and reaching the halt
// height starts the run to the other side. Low enough and near the centre line, it waits and then
// falls out of the world.
void GameEntity::MoveXYoYoImpact(float step) {
  if (transform().position().y <= CalculatedBottomOS.y) {
    OnBottomReached();
    Deactivate();
  }
  float maxDelta = m_Speed * step;
  if (SqrLength(m_XYoyoHaltDestination) >= kZeroSqrLength) {
    MoveYThroughCache(m_Dir.y, maxDelta);
    if (m_CachePosition.y <= m_XYoyoHaltDestination.y) {
      m_XYoyoHaltDestination = engine::Vector3::zero();
      if (m_XYoyoLeft) {
        // The target is the world's border, half a body past the edge line, so the run cannot stop
        // short of the edge test below.
        m_Dir = WorldInfo::RightPosition;
        m_XYoyoLeft = false;
      } else {
        m_Dir = WorldInfo::LeftPosition;
        m_XYoyoLeft = true;
      }
    }
    return;
  }
  float x = m_CachePosition.x;
  if (m_CachePosition.y <= m_XYFallStarting && x >= -kFallWindowHalfWidth && x <= kFallWindowHalfWidth) {
    // A halt height on the off-screen line makes the sinking branch carry the whole fall, once the
    // timer set here lets FixedUpdate through again.
    m_XYoyoHaltDestination = CalculatedBottomOS;
    m_Dir = CalculatedBottomOS;
    UseWaitTimer(kFallWait);
    return;
  }
  m_CachePosition.x = MoveTowards(m_CachePosition.x, m_Dir.x, maxDelta);
  transform().SetPosition(m_CachePosition);
  // Records the side just reached, which the end of the sink reads to choose the opposite one.
  if (m_CachePosition.x <= CalculatedLeftEdge.x) {
    m_XYoyoLeft = true;
  } else if (m_CachePosition.x >= CalculatedRightEdge.x) {
    m_XYoyoLeft = false;
  } else {
    return;
  }
  m_XYoyoHaltDestination = m_CachePosition;
  // With the default distance of 1.44, an entity turning at y = 2 sinks to 0.56 before it runs
  // back.
  m_XYoyoHaltDestination.y -= m_XYoyoDistanceDown;
  m_Dir = CalculatedBottomOS;
}

engine::Vector3 GameEntity::RandomTextPoint() const {
  engine::Vector3 point = transform().position();
  point.x += Rng::Range(-m_HalfWidth, m_HalfWidth);
  return point;
}

void GameEntity::BeginMovement(const engine::Vector3& destination, float duration) {
  engine::Vector3 position = transform().position();
  m_Dir = destination;
  m_ConstantYStart = position;
  // A distance of 6 in 2 seconds gives a speed of 3, which FixedUpdate scales by the step.
  float distance = engine::Vector3::Distance(position, destination);
  // No time (or less) to get there: it lands at the next step instead of moving away or by a
  // speed that is not a number.
  MoveDurationSpeed = duration > 0 ? distance / duration : std::numeric_limits<float>::infinity();
}

void GameEntity::OnPhysicalFatal() {
  if (engine::Collider2D* box = m_Box.get()) box->SetEnabled(false);
}

void GameEntity::SetSceneObject(bool state) {
  m_IsActive = state;
  gameObject()->SetActive(state);
  if (state) {
    // Undoes OnPhysicalFatal, so an entity shown again can be hit again.
    if (engine::Collider2D* box = m_Box.get(); box && !box->enabled()) box->SetEnabled(true);
  }
}

void GameEntity::UseWaitTimer(float duration) {
  m_UseTimer = true;
  m_TimerDuration = duration;
  m_Timer = 0;
}

void GameEntity::Reached(Contact reason) {
  if (reason == Contact::ScreenBottom) OnBottomReached();
  Deactivate();
}

void GameEntity::Deactivate() {
  m_IsActive = false;
  gameObject()->SetActive(false);
}

bool GameEntity::HasReachedEdge(Contact area) const {
  engine::Vector3 p = transform().position();
  switch (area) {
    case Contact::ScreenLeft:
      return p.x <= CalculatedLeftEdge.x;
    case Contact::ScreenRight:
      return p.x >= CalculatedRightEdge.x;
    case Contact::ScreenBottom:
      return p.y <= CalculatedBottomEdge.y;
    case Contact::ScreenTop:
      return p.y >= CalculatedTopEdge.y;
  }
  return false;
}

bool GameEntity::IsOffScreen(Contact area) const {
  engine::Vector3 p = transform().position();
  switch (area) {
    case Contact::ScreenLeft:
      return p.x <= CalculatedLeftOS.x;
    case Contact::ScreenRight:
      return p.x >= CalculatedRightOS.x;
    case Contact::ScreenBottom:
      return p.y <= CalculatedBottomOS.y;
    case Contact::ScreenTop:
      return p.y >= CalculatedTopOS.y;
  }
  return false;
}

void GameEntity::OnHubPaused() {
  // An entity that is already inactive gets no OnGamePaused call, so a repeated pause has no
  // effect.
  if (!m_IsActive) return;
  m_IsActive = false;
  OnGamePaused();
}

void GameEntity::OnHubResumed() {
  if (m_IsActive) return;
  m_IsActive = true;
  OnGameResumed();
}

}  // namespace Pelleron
