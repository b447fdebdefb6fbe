#pragma once
// The one Box2D world behind Physics2D and the physics components (internal to the platform).
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics2d.h"
#include "platform/sensor_contacts.h"

namespace engine {

class PhysicsWorld : private b2ContactListener, private b2ContactFilter {
 public:
  // Installs the physics step of the frame and the reset on first use.
  static PhysicsWorld& Get();

  void Register(Collider2D* collider);
  void Unregister(Collider2D* collider);
  void Register(Rigidbody2D* body);
  void Unregister(Rigidbody2D* body);

  // One step of `seconds`, then its contacts dispatched.
  void Step(float seconds);
  void RemoveFixture(Collider2D* collider);
  void DestroyBody(Rigidbody2D* body);
  void ApplyMass(Rigidbody2D* body);
  std::vector<Collider2D*> OverlapCircle(const Vector2& centre, float radius, int layerMask);
  bool LayersTouch(int a, int b) const;
  void SetLayersTouch(int a, int b, bool touch);
  void Reset();
  int bodyCount() const;
  int fixtureCount() const;

  Vector2 gravity{0, -9.81f};
  bool autoSimulation = true;
  SimulationMode2D mode = SimulationMode2D::FixedUpdate;

 private:
  struct ContactEvent {
    bool enter = false;
    uint64_t idA = 0, idB = 0;  // creation indices, idA < idB
    size_t order = 0;           // place in the queue, kept among equals
    Ref<Collider2D> a, b;
  };

  friend class SensorContacts;
  PhysicsWorld() = default;
  b2World& World();
  void SyncBody(Rigidbody2D* body);
  void SyncCollider(Collider2D* collider);
  void PlaceBody(Rigidbody2D* body, float seconds);
  void WriteBack();
  void Dispatch();
  void Deliver(const ContactEvent& event);
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void Queue(b2Contact* contact, bool enter);
  void Queue(Collider2D* a, Collider2D* b, bool enter);
  void RestCodeMoved(float seconds);
  static void Wake(Rigidbody2D* body);

  std::unique_ptr<b2World> m_world;
  std::vector<Collider2D*> m_colliders;  // construction order
  std::vector<Rigidbody2D*> m_bodies;
  SensorContacts m_sensors{*this};
  std::vector<ContactEvent> m_events;
  std::set<std::pair<uint64_t, uint64_t>> m_touching;  // pairs whose enter was delivered
  bool m_dispatching = false;
  uint32_t m_layerTouch[LayerMask::kLayerCount] = {};  // bit b of row a: layers a and b touch
};

}  // namespace engine
