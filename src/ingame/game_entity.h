#pragma once
// Base of the run's things that move through the world by themselves: formations and their
// enemies, bosses, collectables. Each caches the world's border lines moved by its own half size
// once at creation, moves at each physics step by the kind set on its template, notices when it
// has passed the bottom of the world and stands still while the game is paused.
#include <memory>
#include <string>

#include "ingame/game_director.h"
#include "ingame/ig_world_handler.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/scene_component.h"

namespace Pelleron {

enum class Movement { None = 0, Unmanaged = 1, ConstantY = 2, ConstantTimeY = 3, XYoYo = 4, XYoYoImpact = 5, DetectBottom = 6 };
enum class Contact { ScreenLeft = 0, ScreenRight = 1, ScreenBottom = 2, ScreenTop = 3 };

class GameEntity : public engine::ComponentBase<GameEntity>, public ISpriteHelper {
 public:
  // How far one side of the zig-zag fall window reaches from the centre line.
  static constexpr float kFallWindowHalfWidth = 0.05f;
  // The wait before a zig-zagging entity falls.
  static constexpr float kFallWait = 2.0f;
  // Below this squared length a destination counts as the zero vector.
  static constexpr float kZeroSqrLength = 1e-10f;

  engine::Vector2 GetWorldSize() const override { return m_Size; }
  virtual void OnGamePaused() {}
  virtual void OnGameResumed() {}
  virtual void SetSkin(int /*skin*/) {}
  virtual void SetSkin(const std::string& /*skin*/) {}
  // Subscribes to pause and resume and computes the border lines and the starting destination.
  void Awake() override;
  // Leaves the hub's pause and resume lists.
  void OnDestroy() override;
  void Update() override {}
  // The movement of one physics step.
  void FixedUpdate() override;
  // Where the entity's text effects appear: x moved at random within the half width.
  virtual engine::Vector3 RandomTextPoint() const;
  // A timed straight move to the destination, taking `duration` seconds.
  virtual void BeginMovement(const engine::Vector3& destination, float duration);
  virtual void OnBottomReached() {}
  // Disables the collider, so that an entity that dealt a fatal contact hit cannot hit twice.
  virtual void OnPhysicalFatal();

  // Shows or hides the scene object; showing it enables a disabled collider again.
  void SetSceneObject(bool state);
  void SetActive(bool value) { m_IsActive = value; }
  void UseWaitTimer(float duration);
  // At the bottom calls OnBottomReached; then deactivates.
  void Reached(Contact reason);
  // Whether the position is at or past the edge line (whole body just inside) of that side.
  bool HasReachedEdge(Contact area) const;
  // Whether the position is at or past the off-screen line (whole body outside) of that side.
  bool IsOffScreen(Contact area) const;

  float Speed() const { return m_Speed; }
  void SetSpeed(float speed) { m_Speed = speed; }
  bool IsActive() const { return m_IsActive; }
  float HalfWidth() const { return m_HalfWidth; }
  float HalfHeight() const { return m_HalfHeight; }
  engine::Vector3 BottomOS() const { return CalculatedBottomOS; }

  // Set on the template.
  engine::Ref<engine::Collider2D> m_Box;
  Movement m_Movement = Movement::None;
  float m_Speed = 1;
  float m_XYoyoDistanceDown = 1.44f;
  float m_XYYoYoBottomBeginOffset = 0.5f;
  float m_YoyoWaitDuration = 1;

  engine::Vector3 m_XYoyoHaltDestination;  // zero: running sideways
  float m_XYFallStarting = 1;
  float m_TimerDuration = 1;
  float m_Timer = 0;
  float MoveDurationSpeed = 0;
  engine::Vector3 m_ConstantYStart;
  bool m_UseTimer = false;
  engine::Vector3 m_CachePosition;
  engine::Vector3 m_Dir;
  bool m_XYoyoLeft = true;
  bool m_IsActive = true;
  engine::Vector2 m_Size;
  float m_HalfWidth = 0.5f;
  float m_HalfHeight = 0.5f;
  engine::Vector3 CalculatedTopEdge, CalculatedBottomEdge, CalculatedLeftEdge, CalculatedRightEdge;
  engine::Vector3 CalculatedTopOS, CalculatedBottomOS, CalculatedLeftOS, CalculatedRightOS;

 protected:
  // Not active any more, scene object hidden.
  void Deactivate();

 private:
  void ComputeBorderLines();
  void BottomCheck();
  void MoveXYoYoImpact(float step);
  void MoveYThroughCache(float targetY, float maxDelta);
  void OnHubPaused();
  void OnHubResumed();

  // An entity made by copying another subscribes when it is created and takes none of the
  // listeners of the entity it was copied from, so destroying the copy cannot remove those.
  struct Subscription {
    HubListener paused, resumed;
    Subscription() = default;
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription&) { return *this; }
  };
  Subscription m_Hub;
};

}  // namespace Pelleron
