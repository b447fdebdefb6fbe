/*
 * Holds the settings of bodies and colliders and passes them on to Box2D where a body already
 * exists. Components register with PhysicsWorld when built and unregister when destroyed; the
 * world makes, rebuilds and drops their bodies and fixtures at a step or an overlap query. What is
 * set earlier waits in the component until then. Numbers must be finite before they are stored,
 * since one NaN would spread through the simulation. Angles are degrees here and radians in Box2D.
 */
#include "platform/physics2d.h"

#include <array>
#include <cmath>

#include "platform/log.h"
#include "platform/physics_world.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;


// Logs and hands back false; the setters cast that to void, so one return statement both reports
// the value and leaves the old one in place.
bool Refuse(const std::string& what, const SceneComponent& c) {
  Log::Error(what + " of " + c.name() + ": a non-finite value is refused");
  return false;
}

// Built at the first call, so the order of static initialisation does not matter. Entries 1 to 31
// start as empty strings, which means unnamed.
std::array<std::string, LayerMask::kLayerCount>& LayerNames() {
  static std::array<std::string, LayerMask::kLayerCount> names{"Default"};
  return names;
}

}  // namespace

// --- Layers ------------------------------------------------------------------------------

int LayerMask::NameToLayer(const std::string& name) {
  // Without this an empty name would match the first unnamed layer.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (LayerNames()[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return "";
  return LayerNames()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
  // Unsigned, so that layer 31 can set the top bit. Layers 3 and 5 give 8 | 32 = 40.
  unsigned mask = 0;
  for (const std::string& name : names) {
    int layer = NameToLayer(name);
    if (layer < 0) Log::Warning("LayerMask: no layer is named " + name);
    else mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("LayerMask: there is no layer " + std::to_string(layer));
    return;
  }
  LayerNames()[static_cast<size_t>(layer)] = name;
}

SceneObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// --- Rigidbody2D -------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : ComponentBase(other),
      m_type(other.m_type),
      m_simulated(other.m_simulated),
      m_mass(other.m_mass),
      m_gravityScale(other.m_gravityScale) {
  // The body pointer, velocity and pending forces are left at their defaults, so two components do
  // not share one b2Body.
  PhysicsWorld::Get().Register(this);
}

Rigidbody2D::Rigidbody2D() { PhysicsWorld::Get().Register(this); }

Rigidbody2D::~Rigidbody2D() { PhysicsWorld::Get().Unregister(this); }

void Rigidbody2D::OnDisable() {
  // SyncBody hands the held velocity to the next body, so it must be zero here, and a move target
  // left over would carry a reused object to its old goal.
  PutAtRest();
  m_hasMoveTarget = false;
  PhysicsWorld::Get().DestroyBody(this);
}

// Only stored: SyncBody sees that m_bodyKind differs and makes a new body. Until then m_bodyKind
// says what the existing body is, which is why calls on m_body test that and not m_type.
void Rigidbody2D::SetBodyType(RigidbodyType2D type) { m_type = type; }

void Rigidbody2D::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    Log::Error("Rigidbody2D mass of " + name() + " must be a positive number");
    return;
  }
  m_mass = mass;
  PhysicsWorld::Get().ApplyMass(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!std::isfinite(scale)) return (void)Refuse("Rigidbody2D gravity scale", *this);
  m_gravityScale = scale;
  if (m_body && m_bodyKind != RigidbodyType2D::Kinematic) m_body->SetGravityScale(scale);
}

// Once a dynamic body exists Box2D changes its velocity, so it is read from there; otherwise the
// held value counts, and PlaceBody moves kinematic bodies by it.
Vector2 Rigidbody2D::velocity() const {
  if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) {
    b2Vec2 v = m_body->GetLinearVelocity();
    return {v.x, v.y};
  }
  return m_velocity;
}

void Rigidbody2D::SetVelocity(const Vector2& v) {
  if (!Finite(v)) return (void)Refuse("Rigidbody2D velocity", *this);
  m_velocity = v;
  if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) {
    m_body->SetLinearVelocity(b2Vec2(v.x, v.y));
    if (v.x != 0 || v.y != 0) m_body->SetAwake(true);
  }
}

float Rigidbody2D::angularVelocity() const {
  if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) return m_body->GetAngularVelocity() * kRadToDeg;
  return m_angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) return (void)Refuse("Rigidbody2D angular velocity", *this);
  m_angularVelocity = degreesPerSecond;
  if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) {
    m_body->SetAngularVelocity(degreesPerSecond / kRadToDeg);
    if (degreesPerSecond != 0) m_body->SetAwake(true);
  }
}

void Rigidbody2D::PutAtRest() {
  SetVelocity({0, 0});
  SetAngularVelocity(0);
  m_pendingForce = {};
  m_pendingTorque = 0;
}

Vector2 Rigidbody2D::position() const {
  // The body follows its object only at a step or query, so after game code moves the transform
  // this still gives the old place.
  if (m_body) {
    b2Vec2 p = m_body->GetPosition();
    return {p.x, p.y};
  }
  return gameObject() ? Vector2(transform().position()) : Vector2{};
}

float Rigidbody2D::rotation() const {
  if (m_body) return m_body->GetAngle() * kRadToDeg;
  return gameObject() ? transform().eulerAngles().z : 0.0f;
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  if (!Finite(force)) return (void)Refuse("Rigidbody2D force", *this);
  if (m_type != RigidbodyType2D::Dynamic) return;  // only dynamic bodies are moved by forces
  if (mode == ForceMode2D::Impulse) {
    // A force of (4, 0) on mass 2 adds (2, 0). SetVelocity covers both cases, with a body and
    // without.
    SetVelocity(velocity() + force / m_mass);
    return;
  }
  // Without a dynamic body yet the force is kept, and Step applies the sum once the body exists.
  if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) m_body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  else m_pendingForce += force;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!std::isfinite(torque)) return (void)Refuse("Rigidbody2D torque", *this);
  if (m_type != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) {
    // Without a body the spin changes by torque / inertia, with the mass / 6 that ApplyMass gives
    // a shapeless body: torque 1 on mass 1 adds 6 radians, about 344 degrees, per second.
    if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) m_body->ApplyAngularImpulse(torque, true);
    else m_angularVelocity += torque / (m_mass / 6.0f) * kRadToDeg;
    return;
  }
  if (m_body && m_bodyKind == RigidbodyType2D::Dynamic) m_body->ApplyTorque(torque, true);
  else m_pendingTorque += torque;
}

void Rigidbody2D::MovePosition(const Vector2& position) {
  if (!Finite(position)) return (void)Refuse("Rigidbody2D.MovePosition", *this);
  m_moveTarget = position;
  m_hasMoveTarget = true;
}

// --- Colliders ---------------------------------------------------------------------------

Collider2D::Collider2D() { PhysicsWorld::Get().Register(this); }

Collider2D::Collider2D(const Collider2D& other)
    : SceneComponent(other), m_isTrigger(other.m_isTrigger), m_offset(other.m_offset) {
  PhysicsWorld::Get().Register(this);
}

Collider2D::~Collider2D() { PhysicsWorld::Get().Unregister(this); }

// The exits this queues are dropped by Dispatch if the collider is still disabled then, but the
// pair is forgotten, so touching again after re-enabling counts as a new enter.
void Collider2D::OnDisable() { PhysicsWorld::Get().RemoveFixture(this); }

void Collider2D::SetOffset(const Vector2& offset) {
  if (!Finite(offset)) return (void)Refuse("Collider2D offset", *this);
  m_offset = offset;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

Bounds Collider2D::bounds() const {
  if (!gameObject()) return {};
  const Transform& t = transform();
  Vector3 scale = t.lossyScale();
  float radians = t.eulerAngles().z / kRadToDeg;
  float c = std::cos(radians), s = std::sin(radians);
  Vector2 offset{m_offset.x * scale.x, m_offset.y * scale.y};
  Vector3 p = t.position();
  Vector3 centre{p.x + offset.x * c - offset.y * s, p.y + offset.x * s + offset.y * c, p.z};
  Vector2 e = extent();
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (shape() == Shape::Circle) {
    // A circle stays round under uneven scale: radius 0.5 at scale (2, 3) becomes 1.5.
    float r = e.x * std::max(sx, sy);
    return {centre, {2 * r, 2 * r, 0}};
  }
  float hx = e.x * sx, hy = e.y * sy;
  // The upright box around a turned one: half extents 2 and 1 at 90 degrees give 1 and 2.
  float wx = std::fabs(c) * hx + std::fabs(s) * hy;
  float wy = std::fabs(s) * hx + std::fabs(c) * hy;
  return {centre, {2 * wx, 2 * wy, 0}};
}

void BoxCollider2D::SetSize(const Vector2& size) {
  if (!Finite(size)) return (void)Refuse("BoxCollider2D size", *this);
  m_size = size;
}

void CircleCollider2D::SetRadius(float radius) {
  if (!std::isfinite(radius)) return (void)Refuse("CircleCollider2D radius", *this);
  m_radius = radius;
}

// --- Physics2D ---------------------------------------------------------------------------

Vector2 Physics2D::gravity() { return PhysicsWorld::Get().gravity; }

void Physics2D::SetGravity(const Vector2& g) {
  if (!Finite(g)) {
    Log::Error("Physics2D gravity: a non-finite value is refused");
    return;
  }
  PhysicsWorld::Get().gravity = g;
}

bool Physics2D::autoSimulation() { return PhysicsWorld::Get().autoSimulation; }
void Physics2D::SetAutoSimulation(bool on) { PhysicsWorld::Get().autoSimulation = on; }
SimulationMode2D Physics2D::simulationMode() { return PhysicsWorld::Get().mode; }
void Physics2D::SetSimulationMode(SimulationMode2D mode) { PhysicsWorld::Get().mode = mode; }

bool Physics2D::Simulate(float step) {
  PhysicsWorld& world = PhysicsWorld::Get();
  if (world.autoSimulation && world.mode == SimulationMode2D::FixedUpdate) {
    Log::Warning("Physics2D.Simulate is refused while the world steps by itself");
    return false;
  }
  if (!std::isfinite(step) || step <= 0) {
    Log::Error("Physics2D.Simulate needs a positive step");
    return false;
  }
  // Contact callbacks run before this returns, unless it was called from one: then the running
  // dispatch delivers them afterwards.
  world.Step(step);
  return true;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().SetLayersTouch(a, b, !ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersTouch(a, b); }

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& centre, float radius, int layerMask) {
  return PhysicsWorld::Get().OverlapCircle(centre, radius, layerMask);
}

int Physics2D::bodyCount() { return PhysicsWorld::Get().bodyCount(); }
int Physics2D::fixtureCount() { return PhysicsWorld::Get().fixtureCount(); }

}  // namespace engine
