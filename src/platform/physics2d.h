#pragma once
// 2D physics over Box2D: rigid bodies, box and circle colliders, named layers with a layer-pair
// matrix, contact callbacks and circle overlap queries.
//
// Bodies and fixtures follow the components at the start of every physics step: a collider
// whose object has no rigid body sits on a static body; one under a dynamic body is a fixture of
// it; one under a kinematic body (moved by game code) is a sensor the world keeps and meets
// itself before each step, with Box2D's overlap test and its rules for bodies at rest, once the
// body is placed at its object's world transform (Box2D makes no contacts between kinematic and
// static bodies, and its broad phase would pair every bullet with its neighbours only for the
// layer matrix to refuse them; the world pairs only layers that touch). Contacts found during a step are
// queued and dispatched after it, ordered by the pair's creation indices (an exit before an
// enter of the same pair); a contact is only reported while both colliders are enabled on
// active objects, so disabling a collider ends its contacts without further callbacks.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class Rigidbody2D;
class Collider2D;

// The 32 layers of scene objects by name. Index 0 is "Default"; the game names the others at
// start-up, and the names stay over an engine reset (they are definitions, like templates).
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kAllLayers = ~0;
  // -1 for a name no layer has.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  // The mask of the named layers; an unknown name adds nothing and logs a warning.
  static int GetMask(std::initializer_list<std::string> names);
  static void SetLayerName(int layer, const std::string& name);
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
// FixedUpdate: the world steps after the fixed updates of each fixed step while automatic
// simulation is on. Script: only Physics2D::Simulate steps it.
enum class SimulationMode2D { FixedUpdate, Script };

// What a collision callback receives, seen from the receiving collider (`otherCollider`).
struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // the receiving one
  Rigidbody2D* rigidbody = nullptr;     // the other collider's body, if any
  Rigidbody2D* otherRigidbody = nullptr;
  Vector2 relativeVelocity;  // the other's velocity minus the receiver's
  SceneObject* gameObject() const;
};

class Rigidbody2D : public ComponentBase<Rigidbody2D> {
 public:
  Rigidbody2D();
  // A copy starts without a body and at rest, with the same settings.
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;
  // Leaving the world puts the body at rest: a pooled object starts still when it is reused.
  void OnDisable() override;

  RigidbodyType2D bodyType() const { return m_type; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return m_type == RigidbodyType2D::Kinematic; }
  // A body not simulated takes no part in the world (its colliders neither).
  bool simulated() const { return m_simulated; }
  void SetSimulated(bool simulated) { m_simulated = simulated; }

  float mass() const { return m_mass; }
  void SetMass(float mass);
  float gravityScale() const { return m_gravityScale; }
  void SetGravityScale(float scale);

  Vector2 velocity() const;
  void SetVelocity(const Vector2& velocity);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  // Velocity and spin zero.
  void PutAtRest();

  // Where the body is (the object's world position and z rotation until it has a body).
  Vector2 position() const;
  float rotation() const;

  // A force acts over the next step (velocity change force / mass × step); an impulse at once.
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // The body is at this position after the next step (a body moved by game code carries its
  // object there).
  void MovePosition(const Vector2& position);

  bool hasBody() const { return m_body != nullptr; }

 private:
  friend class PhysicsWorld;
  friend class SensorContacts;
  RigidbodyType2D m_type = RigidbodyType2D::Dynamic;
  bool m_simulated = true;
  float m_mass = 1;
  float m_gravityScale = 1;
  // Held while there is no body yet, handed to it when it is made.
  Vector2 m_velocity;
  float m_angularVelocity = 0;  // degrees per second
  Vector2 m_pendingForce;
  float m_pendingTorque = 0;
  bool m_hasMoveTarget = false;
  Vector2 m_moveTarget;

  b2Body* m_body = nullptr;
  RigidbodyType2D m_bodyKind = RigidbodyType2D::Dynamic;  // the kind the body was made for
  std::vector<Collider2D*> m_attached;                   // colliders with a fixture on m_body
  Vector3 m_writtenPosition;  // what the last step wrote into the transform
  float m_writtenAngle = 0;
  bool m_warned = false;
  // A code-moved body's rest, kept by the world: its contacts with resting bodies stand still.
  bool m_asleep = false;
  float m_sleepTime = 0;
};

class Collider2D : public SceneComponent {
 public:
  Collider2D();
  Collider2D(const Collider2D& other);
  ~Collider2D() override;
  // Ends the collider's contacts at once.
  void OnDisable() override;

  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }
  Vector2 offset() const { return m_offset; }
  void SetOffset(const Vector2& offset);

  // The nearest rigid body on the object or above it.
  Rigidbody2D* attachedRigidbody() const;
  // The shape's axis-aligned box in world units, from the object's current transform.
  Bounds bounds() const;

 protected:
  enum class Shape { Box, Circle };
  virtual Shape shape() const = 0;
  // Half extents of the box or the radius of the circle (x), before the object's scale.
  virtual Vector2 extent() const = 0;

 private:
  friend class PhysicsWorld;
  friend class SensorContacts;
  bool m_isTrigger = false;
  Vector2 m_offset;

  b2Fixture* m_fixture = nullptr;
  b2Shape* m_sensorShape = nullptr;  // instead of a fixture on a code-moved body, in its frame
  int m_sensorContacts = 0;          // touching pairs with code-moved sensors
  int m_sensorSlot = -1;             // its place among its layer's sensors
  b2Body* m_ownBody = nullptr;     // the static body of a collider without a rigid body
  Rigidbody2D* m_host = nullptr;   // the rigid body holding m_fixture, if any
  struct FixtureKey {
    float x = 0, y = 0, angle = 0, ex = 0, ey = 0;
    bool sensor = false;
    int layer = 0;
  } m_key;
  bool m_warnedSize = false;
};

class BoxCollider2D : public ComponentBase<BoxCollider2D, Collider2D> {
 public:
  Vector2 size() const { return m_size; }
  // A non-finite size is refused with an error line.
  void SetSize(const Vector2& size);

 protected:
  Shape shape() const override { return Shape::Box; }
  Vector2 extent() const override { return m_size * 0.5f; }

 private:
  Vector2 m_size{1, 1};
};

class CircleCollider2D : public ComponentBase<CircleCollider2D, Collider2D> {
 public:
  float radius() const { return m_radius; }
  void SetRadius(float radius);

 protected:
  Shape shape() const override { return Shape::Circle; }
  Vector2 extent() const override { return {m_radius, m_radius}; }

 private:
  float m_radius = 0.5f;
};

class Physics2D {
 public:
  static Vector2 gravity();
  static void SetGravity(const Vector2& gravity);

  static bool autoSimulation();
  static void SetAutoSimulation(bool on);
  static SimulationMode2D simulationMode();
  static void SetSimulationMode(SimulationMode2D mode);
  // Steps the world by `step` seconds and dispatches its contacts; refused (false, a warning)
  // while the world steps by itself.
  static bool Simulate(float step);

  // Whether colliders on these two layers touch (all pairs do by default).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Every enabled collider on an active object whose shape overlaps the circle and whose
  // object's layer is in the mask, triggers included, in creation order.
  static std::vector<Collider2D*> OverlapCircleAll(const Vector2& centre, float radius,
                                                   int layerMask = LayerMask::kAllLayers);

  // Bodies and fixtures of the world now (for tests).
  static int bodyCount();
  static int fixtureCount();
};

}  // namespace engine
