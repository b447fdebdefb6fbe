/*
 * Keeps a Box2D world in line with the registered components and turns its contacts into
 * callbacks. A step syncs bodies, then colliders, places bodies from their objects' transforms,
 * lets m_sensors meet the kinematic ones, runs Box2D, writes dynamic bodies back to their
 * transforms and dispatches. Contacts are only queued in m_events when they begin or end, because
 * Box2D's world is locked during a step; Dispatch checks them against m_touching, the pairs
 * already reported as entered. The raw Box2D pointers sit in the components, so whatever frees a
 * body or fixture must clear them too. OverlapCircle uses the same sync without moving time.
 */
#include "platform/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine_state.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D aborts on degenerate shapes; a smaller half extent or radius is raised to this.
constexpr float kMinExtent = 0.005f;
// A fixture is rebuilt only when its shape moved on its body by more than this.
constexpr float kShapeTolerance = 1e-4f;
// A dynamic body is carried to its object when game code moved the object by more than this.
constexpr float kTeleportTolerance = 1e-5f;
constexpr float kFriction = 0.4f;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;


Vector2 Rotate(const Vector2& v, float radians) {
  if (radians == 0) return v;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The shape of a collider in its body's frame.
std::unique_ptr<b2Shape> MakeShape(bool circle, b2Vec2 centre, float angle, float ex, float ey) {
  if (circle) {
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_p = centre;
    shape->m_radius = ex;
    return shape;
  }
  auto shape = std::make_unique<b2PolygonShape>();
  shape->SetAsBox(ex, ey, centre, angle);
  return shape;
}

// Enabled, on an active object, and not about to be destroyed: only such colliders take part in
// contact callbacks.
bool Usable(Collider2D* c) {
  if (!c || !c->IsAlive() || c->IsDestroyPending() || !c->enabled()) return false;
  SceneObject* o = c->gameObject();
  return o && !o->IsDestroyPending() && o->activeInHierarchy();
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // The lambda runs once, at the first call, so the system and the reset hook are added a single
  // time. The system reads the flags again at each turn, so a switch to Script mode takes effect
  // at its next one.
  static PhysicsWorld* world = [] {
    auto* w = new PhysicsWorld;  // never freed: components destroyed at exit still find it
    std::fill(std::begin(w->m_layerTouch), std::end(w->m_layerTouch), ~0u);
    Engine::AddSystem(FrameStep::Physics, "physics2d", [w] {
      if (w->autoSimulation && w->mode == SimulationMode2D::FixedUpdate) w->Step(Time::fixedDeltaTime());
    });
    Engine::AddResetHook(ResetStep::Physics2D, [w] { w->Reset(); });
    return w;
  }();
  return *world;
}

b2World& PhysicsWorld::World() {
  if (!m_world) {
    m_world = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
    m_world->SetContactListener(this);
    m_world->SetContactFilter(this);
    // Bodies collide at the end of each step only (discrete, the usual default of 2D games): the
    // time-of-impact pass costs a walk over every contact per step.
    m_world->SetContinuousPhysics(false);
  }
  // gravity is a plain field that can change between steps; copying it here makes each step use
  // the current value.
  m_world->SetGravity(b2Vec2(gravity.x, gravity.y));
  return *m_world;
}

// Only listed here: shape() and extent() are still pure virtual while the base constructor runs,
// so the fixture has to wait for SyncCollider.
void PhysicsWorld::Register(Collider2D* c) { m_colliders.push_back(c); }
void PhysicsWorld::Register(Rigidbody2D* b) { m_bodies.push_back(b); }

void PhysicsWorld::Unregister(Collider2D* c) {
  RemoveFixture(c);
  m_colliders.erase(std::remove(m_colliders.begin(), m_colliders.end(), c), m_colliders.end());
  uint64_t id = c->creationIndex();
  // Pairs with this collider on either side go, so the exits RemoveFixture has just queued find
  // nothing to end in Dispatch.
  for (auto it = m_touching.begin(); it != m_touching.end();)
    it = (it->first == id || it->second == id) ? m_touching.erase(it) : std::next(it);
}

void PhysicsWorld::Unregister(Rigidbody2D* b) {
  DestroyBody(b);
  m_bodies.erase(std::remove(m_bodies.begin(), m_bodies.end(), b), m_bodies.end());
}

void PhysicsWorld::RemoveFixture(Collider2D* c) {
  if (!m_world) return;
  if (c->m_fixture || c->m_sensorShape) {
    // Done before the shape is freed: contacts with kinematic sensors are the world's own, and
    // destroying the fixture ends only Box2D's.
    m_sensors.EndContacts(c);
    bool massChanges = c->m_fixture != nullptr;
    if (c->m_fixture) {
      b2Body* body = c->m_fixture->GetBody();
      body->DestroyFixture(c->m_fixture);  // ends its contacts through EndContact
      c->m_fixture = nullptr;
    } else {
      m_sensors.Remove(c);
    }
    if (Rigidbody2D* host = c->m_host) {
      auto& list = host->m_attached;
      list.erase(std::remove(list.begin(), list.end(), c), list.end());
      if (massChanges) ApplyMass(host);
    }
  }
  c->m_host = nullptr;
  if (c->m_ownBody) {
    m_world->DestroyBody(c->m_ownBody);
    c->m_ownBody = nullptr;
  }
}

void PhysicsWorld::DestroyBody(Rigidbody2D* b) {
  if (!b->m_body || !m_world) return;
  // A copy, because RemoveFixture erases from m_attached during the loop. The colliders go first
  // since b2World::DestroyBody frees the fixtures itself and would leave m_fixture dangling.
  auto attached = b->m_attached;
  for (Collider2D* c : attached) RemoveFixture(c);
  m_world->DestroyBody(b->m_body);
  b->m_body = nullptr;
  b->m_attached.clear();
}

// The body's mass is the component's, whatever its shapes' areas; the rotational inertia keeps
// the shapes' distribution.
void PhysicsWorld::ApplyMass(Rigidbody2D* b) {
  if (!b->m_body || b->m_body->GetType() != b2_dynamicBody) return;
  b->m_body->ResetMassData();
  b2MassData data;
  b->m_body->GetMassData(&data);
  if (data.mass > 0) {
    // Density 1 makes mass equal area. A centred 2 by 1 box has mass 2 and inertia 0.833; for a
    // mass of 4 the inertia is doubled to 1.667.
    data.I *= b->m_mass / data.mass;
  } else {
    // SyncBody calls this before a fixture exists, when the shapes give no mass; without an
    // inertia here a torque could not turn the body.
    data.center.SetZero();
    data.I = b->m_mass / 6.0f;  // as a unit square
  }
  data.mass = b->m_mass;
  b->m_body->SetMassData(&data);
}

void PhysicsWorld::SyncBody(Rigidbody2D* b) {
  SceneObject* o = b->gameObject();
  bool want = o && b->enabled() && o->activeInHierarchy() && b->m_simulated;
  if (b->m_body && (!want || b->m_bodyKind != b->m_type)) DestroyBody(b);
  if (b->m_body || !want) return;
  Vector3 p = o->transform().position();
  float angle = o->transform().eulerAngles().z;
  if (!Finite(p) || !std::isfinite(angle)) {
    if (!b->m_warned) Log::Error("Rigidbody2D of " + o->name() + " has a non-finite position; it takes no part in physics");
    b->m_warned = true;
    return;
  }
  b->m_warned = false;
  b2BodyDef def;
  bool codeMoved = b->m_type == RigidbodyType2D::Kinematic;
  // A code-moved body carries no Box2D fixture (its sensors are the world's) and is not
  // integrated: a static body Box2D only keeps the place of, with the sleep of a body at rest.
  def.type = b->m_type == RigidbodyType2D::Dynamic ? b2_dynamicBody : b2_staticBody;
  def.position.Set(p.x, p.y);
  def.angle = angle * kDegToRad;
  def.gravityScale = codeMoved ? 0.0f : b->m_gravityScale;
  if (!codeMoved) {
    def.linearVelocity.Set(b->m_velocity.x, b->m_velocity.y);
    def.angularVelocity = b->m_angularVelocity * kDegToRad;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(b);
  b->m_body = World().CreateBody(&def);
  b->m_bodyKind = b->m_type;
  // Recorded so that PlaceBody does not take the new body for one moved by game code.
  b->m_writtenPosition = p;
  b->m_writtenAngle = angle;
  b->m_asleep = false;
  b->m_sleepTime = 0;
  ApplyMass(b);
}

void PhysicsWorld::SyncCollider(Collider2D* c) {
  SceneObject* o = c->gameObject();
  bool want = o && c->enabled() && o->activeInHierarchy();
  Rigidbody2D* rb = want ? c->attachedRigidbody() : nullptr;
  if (rb && !rb->m_body) want = false;  // a body that takes no part carries its colliders with it
  if (!want) {
    RemoveFixture(c);
    return;
  }
  const Transform& t = o->transform();
  Vector3 scale = t.lossyScale();
  // Absolute for sizes, as a shape cannot have a negative one; the offset below keeps the sign, so
  // a flipped object mirrors it.
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  Vector2 ext = c->extent();
  Collider2D::FixtureKey key;
  if (c->shape() == Collider2D::Shape::Circle) {
    key.ex = key.ey = ext.x * std::max(sx, sy);
  } else {
    key.ex = ext.x * sx;
    key.ey = ext.y * sy;
  }
  Vector2 offset{c->m_offset.x * scale.x, c->m_offset.y * scale.y};
  if (rb && rb->gameObject() != o) {
    // On a body above the collider's object: the shape in the body's frame.
    const Transform& bt = rb->gameObject()->transform();
    float own = t.eulerAngles().z * kDegToRad, host = bt.eulerAngles().z * kDegToRad;
    Vector2 centre = Vector2(t.position()) + Rotate(offset, own);
    // Take the centre relative to the body and turn it back by the body's angle: a body at (1, 0)
    // turned 90 degrees, with the collider's object at (1, 2) and no offset, gives (2, 0).
    Vector2 local = Rotate(centre - Vector2(bt.position()), -host);
    key.x = local.x;
    key.y = local.y;
    key.angle = own - host;
  } else {
    key.x = offset.x;
    key.y = offset.y;
  }
  key.sensor = c->m_isTrigger || (rb && rb->m_bodyKind == RigidbodyType2D::Kinematic);
  // Part of the key because ShouldCollide reads the layer from there; a change of layer rebuilds
  // the fixture and so filters its pairs anew.
  key.layer = o->layer();
  if (!std::isfinite(key.x) || !std::isfinite(key.y) || !std::isfinite(key.angle) || !std::isfinite(key.ex) ||
      !std::isfinite(key.ey)) {
    if (!c->m_warnedSize) Log::Error("Collider2D of " + o->name() + " has a non-finite shape; it takes no part in physics");
    c->m_warnedSize = true;
    RemoveFixture(c);
    return;
  }
  if (key.ex < kMinExtent || key.ey < kMinExtent) {
    if (!c->m_warnedSize)
      Log::Warning("Collider2D of " + o->name() + " has a size of 0 or less; it is given the smallest size");
    c->m_warnedSize = true;
    key.ex = std::max(key.ex, kMinExtent);
    key.ey = std::max(key.ey, kMinExtent);
  }

  auto near = [](float a, float b) { return std::fabs(a - b) <= kShapeTolerance; };
  // The key is that of the built shape, not of the last step, so slow drift adds up until it
  // passes the tolerance and forces a rebuild. The tolerance absorbs rounding in the child's
  // frame, which would otherwise end and restart contacts.
  const auto& old = c->m_key;
  bool same = (c->m_fixture || c->m_sensorShape) && c->m_host == rb && near(old.x, key.x) && near(old.y, key.y) &&
              near(old.angle, key.angle) && near(old.ex, key.ex) && near(old.ey, key.ey) &&
              old.sensor == key.sensor && old.layer == key.layer;
  if (same) {
    if (c->m_ownBody) {
      Vector3 p = t.position();
      float angle = t.eulerAngles().z * kDegToRad;
      b2Vec2 at = c->m_ownBody->GetPosition();
      if (Finite(p) && std::isfinite(angle) && (at.x != p.x || at.y != p.y || c->m_ownBody->GetAngle() != angle))
        c->m_ownBody->SetTransform(b2Vec2(p.x, p.y), angle);
    }
    return;
  }
  RemoveFixture(c);
  if (rb && rb->m_bodyKind == RigidbodyType2D::Kinematic) {
    // Met by the world itself before each step (SensorContacts), out of Box2D's broad phase.
    c->m_key = key;
    c->m_host = rb;
    m_sensors.Add(c, MakeShape(c->shape() == Collider2D::Shape::Circle, b2Vec2(key.x, key.y), key.angle, key.ex, key.ey));
    rb->m_attached.push_back(c);
    return;
  }
  b2Body* body = nullptr;
  if (rb) {
    body = rb->m_body;
  } else {
    Vector3 p = t.position();
    float angle = t.eulerAngles().z;
    if (!Finite(p) || !std::isfinite(angle)) {
      if (!c->m_warnedSize) Log::Error("Collider2D of " + o->name() + " has a non-finite position; it takes no part in physics");
      c->m_warnedSize = true;
      return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = angle * kDegToRad;
    c->m_ownBody = World().CreateBody(&def);
    body = c->m_ownBody;
  }
  // CreateFixture clones the shape, so this one can be freed at the end.
  std::unique_ptr<b2Shape> shape = MakeShape(c->shape() == Collider2D::Shape::Circle, b2Vec2(key.x, key.y), key.angle, key.ex, key.ey);
  b2FixtureDef def;
  def.shape = shape.get();
  def.density = 1;
  def.friction = kFriction;
  def.isSensor = key.sensor;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  c->m_fixture = body->CreateFixture(&def);
  c->m_key = key;
  c->m_host = rb;
  // CreateFixture has just recomputed the mass from the shapes' areas, so the component's mass is
  // set again.
  if (rb) {
    rb->m_attached.push_back(c);
    ApplyMass(rb);
  }
}

// With seconds at 0, as OverlapCircle passes it, nothing is moved by velocity or target and a
// target stays waiting; the body is only brought to where its object is.
void PhysicsWorld::PlaceBody(Rigidbody2D* b, float seconds) {
  Transform& t = b->gameObject()->transform();
  Vector3 p = t.position();
  float angle = t.eulerAngles().z;
  b2Body* body = b->m_body;
  if (b->m_bodyKind == RigidbodyType2D::Kinematic) {
    // Moved by game code: carry the object to its target or along its velocity, then put the
    // body where the object is.
    if (seconds > 0) {
      // A target replaces the velocity for this step. Otherwise a velocity of (3, 0) over 0.02
      // seconds moves the object by 0.06.
      if (b->m_hasMoveTarget) {
        p = Vector3(b->m_moveTarget.x, b->m_moveTarget.y, p.z);
        b->m_hasMoveTarget = false;
      } else if (b->m_velocity.x != 0 || b->m_velocity.y != 0) {
        p += Vector3(b->m_velocity * seconds);
      }
      if (b->m_angularVelocity != 0) angle += b->m_angularVelocity * seconds;
      if (!(p == t.position())) t.SetPosition(p);
      if (angle != t.eulerAngles().z) {
        Vector3 e = t.eulerAngles();
        t.SetEulerAngles({e.x, e.y, angle});
      }
    }
    if (!Finite(p) || !std::isfinite(angle)) return;
    b2Vec2 at = body->GetPosition();
    // An exact comparison: the smallest move must reach the body and wake it, while an object
    // standing still lets it sleep.
    if (at.x != p.x || at.y != p.y || body->GetAngle() != angle * kDegToRad) {
      body->SetTransform(b2Vec2(p.x, p.y), angle * kDegToRad);
      Wake(b);
    }
    return;
  }
  // The body jumps, and its transform follows in WriteBack. Leaving here keeps a transform change
  // made before the same step from overriding the target.
  if (b->m_bodyKind == RigidbodyType2D::Dynamic && seconds > 0 && b->m_hasMoveTarget) {
    body->SetTransform(b2Vec2(b->m_moveTarget.x, b->m_moveTarget.y), body->GetAngle());
    body->SetAwake(true);
    b->m_hasMoveTarget = false;
    return;
  }
  // Compared with what was last written, not with the body: a difference means game code moved the
  // object. Otherwise Box2D's own position stands, without the rounding of a trip through the
  // transform. Static bodies take this path too.
  bool moved = std::fabs(p.x - b->m_writtenPosition.x) > kTeleportTolerance ||
               std::fabs(p.y - b->m_writtenPosition.y) > kTeleportTolerance ||
               std::fabs(angle - b->m_writtenAngle) > kTeleportTolerance;
  if (moved && Finite(p) && std::isfinite(angle)) {
    body->SetTransform(b2Vec2(p.x, p.y), angle * kDegToRad);
    body->SetAwake(true);
    b->m_writtenPosition = p;
    b->m_writtenAngle = angle;
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody2D* b : m_bodies) {
    if (!b->m_body || b->m_bodyKind != RigidbodyType2D::Dynamic || !b->m_body->IsAwake()) continue;
    Transform& t = b->gameObject()->transform();
    b2Vec2 at = b->m_body->GetPosition();
    Vector3 p = t.position();
    t.SetPosition({at.x, at.y, p.z});
    float degrees = b->m_body->GetAngle() / kDegToRad;
    Vector3 e = t.eulerAngles();
    if (e.z != degrees) t.SetEulerAngles({e.x, e.y, degrees});
    // Read back from the transform instead of the body, so that rounding or wrapping on the way
    // does not look like a move to PlaceBody.
    b->m_writtenPosition = t.position();
    b->m_writtenAngle = t.eulerAngles().z;
  }
}

void PhysicsWorld::Step(float seconds) {
  b2World& world = World();
  // Bodies come first: SyncCollider removes a collider whose rigid body has no m_body.
  for (size_t i = 0; i < m_bodies.size(); ++i) SyncBody(m_bodies[i]);
  for (size_t i = 0; i < m_colliders.size(); ++i) SyncCollider(m_colliders[i]);
  for (Rigidbody2D* b : m_bodies) {
    if (!b->m_body) continue;
    PlaceBody(b, seconds);
    if (b->m_bodyKind != RigidbodyType2D::Dynamic) continue;
    if (b->m_pendingForce.x != 0 || b->m_pendingForce.y != 0)
      b->m_body->ApplyForceToCenter(b2Vec2(b->m_pendingForce.x, b->m_pendingForce.y), true);
    if (b->m_pendingTorque != 0) b->m_body->ApplyTorque(b->m_pendingTorque, true);
    b->m_pendingForce = {};
    b->m_pendingTorque = 0;
  }
  m_sensors.Collide(world);
  if (seconds > 0) RestCodeMoved(seconds);
  world.Step(seconds, kVelocityIterations, kPositionIterations);
  // Done before Dispatch, so that callbacks see the new positions. They run last, when Box2D's
  // world is no longer locked and bodies can be destroyed.
  WriteBack();
  Dispatch();
}

void PhysicsWorld::Queue(b2Contact* contact, bool enter) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  // The lower index goes first, so 7 meeting 3 and 3 meeting 7 are the same pair (3, 7) in
  // m_touching.
  if (a->creationIndex() > b->creationIndex()) std::swap(a, b);
  Queue(a, b, enter);
}

void PhysicsWorld::Queue(Collider2D* a, Collider2D* b, bool enter) {
  // A collider being destroyed reads as none here, so it is passed to no callback.
  ContactEvent e;
  e.order = m_events.size();
  e.enter = enter;
  // Kept as numbers beside the references: when a collider is gone by dispatch time the pair can
  // still be looked up.
  e.idA = a->creationIndex();
  e.idB = b->creationIndex();
  e.a = Ref<Collider2D>(a);
  e.b = Ref<Collider2D>(b);
  m_events.push_back(std::move(e));
}

// A code-moved body is always at rest for Box2D: after half a second awake it falls asleep, as a
// Box2D body at rest does, and a move wakes it.
void PhysicsWorld::RestCodeMoved(float seconds) {
  for (Rigidbody2D* b : m_bodies) {
    if (!b->m_body || b->m_bodyKind != RigidbodyType2D::Kinematic || b->m_asleep) continue;
    b->m_sleepTime += seconds;
    if (b->m_sleepTime >= b2_timeToSleep) {
      b->m_asleep = true;
      b->m_sleepTime = 0;
    }
  }
}

void PhysicsWorld::Wake(Rigidbody2D* b) {
  // A body already awake keeps its timer, so one in steady motion does fall asleep and is woken by
  // its next move in PlaceBody, before the sensors are met.
  if (!b->m_asleep) return;
  b->m_asleep = false;
  b->m_sleepTime = 0;
}

void PhysicsWorld::BeginContact(b2Contact* contact) { Queue(contact, true); }
void PhysicsWorld::EndContact(b2Contact* contact) { Queue(contact, false); }

// Replaces Box2D's own filter, so category bits and groups play no part. It goes by the layer the
// fixture was built with, not the object's layer at this moment.
bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return false;
  return LayersTouch(a->m_key.layer, b->m_key.layer);
}

bool PhysicsWorld::LayersTouch(int a, int b) const {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return true;
  return (m_layerTouch[a] >> b) & 1u;
}

void PhysicsWorld::SetLayersTouch(int a, int b, bool touch) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    Log::Error("Physics2D layers " + std::to_string(a) + " and " + std::to_string(b) + ": no such layer");
    return;
  }
  if (touch) {
    // Both rows are written, so the matrix stays symmetric and the order of the arguments does not
    // matter: for 3 and 5, bit 5 of row 3 and bit 3 of row 5.
    m_layerTouch[a] |= 1u << b;
    m_layerTouch[b] |= 1u << a;
  } else {
    m_layerTouch[a] &= ~(1u << b);
    m_layerTouch[b] &= ~(1u << a);
  }
  // Every pair is filtered again, and pairs the matrix now lets through are found at once, so
  // the next step already reports them.
  if (!m_world) return;
  for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
  const_cast<b2ContactManager&>(m_world->GetContactManager()).FindNewContacts();
}

void PhysicsWorld::Dispatch() {
  if (m_dispatching) return;  // a hook that steps the world: the running dispatch goes on
  m_dispatching = true;
  size_t next = 0;
  while (next < m_events.size()) {
    // Only the undelivered rest is sorted. Callbacks can add events, so a round ends at the size
    // taken below and the next one sorts the newcomers.
    std::sort(m_events.begin() + static_cast<long>(next), m_events.end(),
              [](const ContactEvent& x, const ContactEvent& y) {
                if (x.idA != y.idA) return x.idA < y.idA;
                if (x.idB != y.idB) return x.idB < y.idB;
                if (x.enter != y.enter) return !x.enter;
                return x.order < y.order;
              });
    size_t end = m_events.size();
    for (; next < end; ++next) {
      // A copy, as a callback that adds an event can make the vector reallocate.
      ContactEvent e = m_events[next];
      auto pair = std::make_pair(e.idA, e.idB);
      bool live = Usable(e.a.get()) && Usable(e.b.get());
      if (e.enter) {
        // An enter counts once per pair. One that is not live is not recorded, so its exit stays
        // silent too.
        if (!live || !m_touching.insert(pair).second) continue;
      } else {
        // The pair is erased even when no callback is due, or its next enter would be taken for a
        // repeat.
        if (m_touching.erase(pair) == 0 || !live) continue;
      }
      Deliver(e);
    }
  }
  m_events.clear();
  m_dispatching = false;
}

// To the components of each collider's object, then of its body's object when that is another.
void PhysicsWorld::Deliver(const ContactEvent& e) {
  bool trigger = e.a->isTrigger() || e.b->isTrigger();
  for (int side = 0; side < 2; ++side) {
    Ref<Collider2D> self = side == 0 ? e.a : e.b;
    Ref<Collider2D> other = side == 0 ? e.b : e.a;
    // The first side's callbacks may have disabled or destroyed either collider; the event then
    // ends here.
    if (!Usable(self.get()) || !Usable(other.get())) return;
    std::vector<SceneObject*> targets{self->gameObject()};
    Rigidbody2D* ownBody = self->attachedRigidbody();
    Rigidbody2D* otherBody = other->attachedRigidbody();
    if (ownBody && ownBody->gameObject() != self->gameObject()) targets.push_back(ownBody->gameObject());
    Collision2D collision;
    collision.collider = other.get();
    collision.otherCollider = self.get();
    collision.rigidbody = otherBody;
    collision.otherRigidbody = ownBody;
    // Velocities are read at delivery, after Box2D has solved the step. A missing body counts as
    // still: a receiver moving at (3, 0) against a collider without a body sees (-3, 0).
    collision.relativeVelocity =
        (otherBody ? otherBody->velocity() : Vector2{}) - (ownBody ? ownBody->velocity() : Vector2{});
    for (SceneObject* target : targets) {
      // Held by reference in a list of their own, because a callback can add or remove components
      // while this loop runs.
      std::vector<Ref<SceneComponent>> components;
      components.reserve(target->components().size());
      for (const auto& c : target->components()) components.emplace_back(c.get());
      for (auto& ref : components) {
        SceneComponent* c = ref.get();
        if (!c || !c->hasAwoken() || !c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
        // Checked before each callback, since the one before may have switched a collider off.
        if (!Usable(self.get()) || !Usable(other.get())) return;
        if (trigger) {
          if (e.enter) Guarded("OnTriggerEnter2D", c, [&] { c->OnTriggerEnter2D(other.get()); });
          else Guarded("OnTriggerExit2D", c, [&] { c->OnTriggerExit2D(other.get()); });
        } else {
          if (e.enter) Guarded("OnCollisionEnter2D", c, [&] { c->OnCollisionEnter2D(collision); });
          else Guarded("OnCollisionExit2D", c, [&] { c->OnCollisionExit2D(collision); });
        }
      }
    }
  }
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(const Vector2& centre, float radius, int layerMask) {
  std::vector<Collider2D*> out;
  if (!Finite(centre) || !std::isfinite(radius)) {
    Log::Error("Physics2D.OverlapCircleAll: a non-finite centre or radius is refused");
    return out;
  }
  if (radius < 0) return out;
  // Only colliders on the mask's layers can be found: only those (and their bodies' places) are
  // brought in line now; the rest follow at the next step as always.
  auto inMask = [layerMask](const Collider2D* c) {
    const SceneObject* o = c->gameObject();
    return o && ((static_cast<unsigned>(layerMask) >> (o->layer() & 31)) & 1u);
  };
  World();
  // All bodies are synced, whatever their layer, since SyncCollider needs the body of a collider
  // in the mask to exist.
  for (size_t i = 0; i < m_bodies.size(); ++i) SyncBody(m_bodies[i]);
  for (size_t i = 0; i < m_colliders.size(); ++i) {
    Collider2D* c = m_colliders[i];
    if (!inMask(c)) continue;
    SyncCollider(c);
    if (c->m_host && c->m_host->m_body) PlaceBody(c->m_host, 0);
  }
  b2CircleShape circle;
  circle.m_radius = std::max(radius, 0.0f);
  b2Transform at(b2Vec2(centre.x, centre.y), b2Rot(0));
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      found.push_back(f);
      return true;
    }
  } query;
  b2AABB box;
  box.lowerBound.Set(centre.x - radius, centre.y - radius);
  box.upperBound.Set(centre.x + radius, centre.y + radius);
  World().QueryAABB(&query, box);
  for (b2Fixture* f : query.found) {
    Collider2D* c = ColliderOf(f);
    if (!c || !inMask(c)) continue;
    // The box query also returns fixtures whose padded boxes merely overlap, for example at a
    // corner, so each hit gets an exact test. Index 0 is the sole child of a circle or polygon.
    if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())) continue;
    out.push_back(c);
  }
  m_sensors.Overlapping(circle, at, box, inMask, out);
  std::sort(out.begin(), out.end(), [](Collider2D* x, Collider2D* y) { return x->creationIndex() < y->creationIndex(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int PhysicsWorld::bodyCount() const { return m_world ? m_world->GetBodyCount() : 0; }

int PhysicsWorld::fixtureCount() const {
  int n = 0;
  if (!m_world) return 0;
  for (const b2Body* body = m_world->GetBodyList(); body; body = body->GetNext())
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
  // Sensors of kinematic bodies have no Box2D fixture, so they are counted apart.
  return n + m_sensors.count();
}

// Components stay registered and get new bodies at the next step. Their pointers are cleared by
// hand, because freeing the world frees its bodies and fixtures at once.
void PhysicsWorld::Reset() {
  for (Collider2D* c : m_colliders) {
    c->m_fixture = nullptr;
    c->m_sensorContacts = 0;
    c->m_sensorSlot = -1;
    // Sensor shapes do not belong to b2World, so they are freed here.
    delete c->m_sensorShape;
    c->m_sensorShape = nullptr;
    c->m_ownBody = nullptr;
    c->m_host = nullptr;
  }
  for (Rigidbody2D* b : m_bodies) {
    b->m_body = nullptr;
    b->m_attached.clear();
  }
  if (m_world) {
    // Without a listener nothing can be queued while the world is torn down.
    m_world->SetContactListener(nullptr);
    m_world.reset();
  }
  m_events.clear();
  m_touching.clear();
  m_sensors.Reset();
  m_dispatching = false;
  gravity = {0, -9.81f};
  autoSimulation = true;
  mode = SimulationMode2D::FixedUpdate;
  std::fill(std::begin(m_layerTouch), std::end(m_layerTouch), ~0u);
}

}  // namespace engine
