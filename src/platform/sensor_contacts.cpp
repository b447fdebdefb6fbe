#include "platform/sensor_contacts.h"

#include <algorithm>

#include "platform/physics_world.h"

namespace engine {

namespace {

// A sensor's box is widened by this before pairs are looked for, so that shapes closer than
// Box2D's overlap tolerance are still tested.
constexpr float kSensorMargin = 1e-3f;

Collider2D* FixtureCollider(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Box2D's own test for a sensor contact; a box is passed first, as Box2D's contacts hold it.
bool ShapesOverlap(const b2Shape* a, const b2Transform& xa, uint64_t ida, const b2Shape* b, const b2Transform& xb,
                   uint64_t idb) {
  bool swap = a->GetType() == b->GetType() ? idb < ida : a->GetType() == b2Shape::e_circle;
  return swap ? b2TestOverlap(b, 0, a, 0, xb, xa) : b2TestOverlap(a, 0, b, 0, xa, xb);
}

b2AABB SensorBox(const b2Shape* shape, const b2Transform& xf) {
  b2AABB box;
  shape->ComputeAABB(&box, xf, 0);
  box.lowerBound -= b2Vec2(kSensorMargin, kSensorMargin);
  box.upperBound += b2Vec2(kSensorMargin, kSensorMargin);
  return box;
}

// A body whose contacts Box2D brings up to date this step: awake and not static.
bool Moving(const b2Body* body) { return body->GetType() != b2_staticBody && body->IsAwake(); }

}  // namespace

void SensorContacts::Add(Collider2D* c, std::unique_ptr<b2Shape> shape) {
  c->m_sensorShape = shape.release();
  auto& layer = m_layers[c->m_key.layer];
  if (!layer) layer = std::make_unique<Layer>();
  Entry e;
  e.body = c->m_host->m_body;
  e.box = SensorBox(c->m_sensorShape, e.body->GetTransform());
  e.id = c->creationIndex();
  e.collider = c;
  e.awake = !c->m_host->m_asleep;
  e.proxy = layer->tree.CreateProxy(e.box, c);
  c->m_sensorSlot = static_cast<int>(layer->entries.size());
  layer->entries.push_back(e);
  ++m_count;
}

void SensorContacts::Remove(Collider2D* c) {
  auto found = m_layers.find(c->m_key.layer);
  Layer& layer = *found->second;
  auto& entries = layer.entries;
  size_t slot = static_cast<size_t>(c->m_sensorSlot);
  layer.tree.DestroyProxy(entries[slot].proxy);
  entries[slot] = entries.back();
  entries[slot].collider->m_sensorSlot = static_cast<int>(slot);
  entries.pop_back();
  if (entries.empty()) m_layers.erase(found);
  c->m_sensorSlot = -1;
  delete c->m_sensorShape;
  c->m_sensorShape = nullptr;
  --m_count;
}

// Box2D's contact rules, applied to the sensors of code-moved bodies: a pair is looked at when
// the layers touch and one side moves (awake, not static; a pair resting on both sides keeps
// its state), and touches when Box2D's own overlap test says so. Box2D would do the same in the
// step's contact update, where both are already placed.
void SensorContacts::Collide(b2World& world) {
  // Each proxy moves with its displacement since the last step, so its fat box runs ahead of it.
  for (auto& [number, layer] : m_layers)
    for (Entry& e : layer->entries) {
      e.body = e.collider->m_host->m_body;
      b2AABB box = SensorBox(e.collider->m_sensorShape, e.body->GetTransform());
      layer->tree.MoveProxy(e.proxy, box, box.GetCenter() - e.box.GetCenter());
      e.box = box;
      e.awake = !e.collider->m_host->m_asleep;
    }
  m_now.clear();

  // Against the fixtures of Box2D's bodies (static and dynamic).
  struct Query : b2QueryCallback {
    SensorContacts* pass = nullptr;
    const Entry* entry = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      pass->TestWithFixture(*entry, f);
      return true;
    }
  } query;
  query.pass = this;
  for (auto& [number, layer] : m_layers)
    for (const Entry& e : layer->entries) {
      query.entry = &e;
      world.QueryAABB(&query, e.box);
    }

  // Against each other: a layer in its own tree, and for two layers that touch, the boxes of the
  // smaller in the other's tree.
  for (auto g = m_layers.begin(); g != m_layers.end(); ++g) {
    const Layer& own = *g->second;
    if (m_world.LayersTouch(g->first, g->first))
      for (const Entry& x : own.entries) QueryLayer(x, own, true);
    for (auto h = std::next(g); h != m_layers.end(); ++h) {
      if (!m_world.LayersTouch(g->first, h->first)) continue;
      const Layer& other = *h->second;
      bool ownSmaller = own.entries.size() <= other.entries.size();
      const Layer& small = ownSmaller ? own : other;
      const Layer& large = ownSmaller ? other : own;
      for (const Entry& x : small.entries) QueryLayer(x, large, false);
    }
  }

  // Pairs at rest on both sides keep touching while their layers still touch.
  auto moving = [](Collider2D* c) {
    return c->m_sensorShape ? !c->m_host->m_asleep : Moving(c->m_fixture->GetBody());
  };
  for (const Pair& p : m_touching)
    if (!moving(p.a) && !moving(p.b) && m_world.LayersTouch(p.a->m_key.layer, p.b->m_key.layer)) m_now.push_back(p);
  std::sort(m_now.begin(), m_now.end());

  // What changed since the last step.
  auto was = m_touching.begin(), now = m_now.begin();
  while (was != m_touching.end() || now != m_now.end()) {
    if (now == m_now.end() || (was != m_touching.end() && *was < *now)) {
      m_world.Queue(was->a, was->b, false);
      --was->a->m_sensorContacts;
      --was->b->m_sensorContacts;
      ++was;
    } else if (was == m_touching.end() || *now < *was) {
      m_world.Queue(now->a, now->b, true);
      ++now->a->m_sensorContacts;
      ++now->b->m_sensorContacts;
      ++now;
    } else {
      ++was;
      ++now;
    }
  }
  std::swap(m_touching, m_now);
}

void SensorContacts::QueryLayer(const Entry& x, const Layer& layer, bool later) {
  struct Query {
    SensorContacts* pass;
    const Entry& x;
    const Layer& layer;
    bool later;
    bool QueryCallback(int32 proxy) {
      auto* c = static_cast<Collider2D*>(layer.tree.GetUserData(proxy));
      const Entry& y = layer.entries[static_cast<size_t>(c->m_sensorSlot)];
      if ((!later || x.id < y.id) && b2TestOverlap(x.box, y.box)) pass->TestPair(x, y);
      return true;
    }
  } query{this, x, layer, later};
  layer.tree.Query(&query, x.box);
}

void SensorContacts::TestPair(const Entry& x, const Entry& y) {
  if (x.body == y.body || (!x.awake && !y.awake)) return;
  const b2Shape* sx = x.collider->m_sensorShape;
  const b2Shape* sy = y.collider->m_sensorShape;
  if (!ShapesOverlap(sx, x.body->GetTransform(), x.id, sy, y.body->GetTransform(), y.id)) return;
  if (x.id < y.id) m_now.push_back({x.id, y.id, x.collider, y.collider});
  else m_now.push_back({y.id, x.id, y.collider, x.collider});
}

void SensorContacts::TestWithFixture(const Entry& x, b2Fixture* f) {
  Collider2D* other = FixtureCollider(f);
  if (!other) return;
  b2Body* body = f->GetBody();
  if (!x.awake && !Moving(body)) return;
  if (!m_world.LayersTouch(x.collider->m_key.layer, other->m_key.layer)) return;
  uint64_t id = other->creationIndex();
  if (!Inside(x.box, other) &&
      !ShapesOverlap(x.collider->m_sensorShape, x.body->GetTransform(), x.id, f->GetShape(), body->GetTransform(), id))
    return;
  if (x.id < id) m_now.push_back({x.id, id, x.collider, other});
  else m_now.push_back({id, x.id, other, x.collider});
}

// A box lying well inside an upright box fixture (a trigger area, say) overlaps it: Box2D's
// distance test would say so at a cost.
bool SensorContacts::Inside(const b2AABB& box, const Collider2D* c) {
  if (c->shape() != Collider2D::Shape::Box || c->m_key.angle != 0) return false;
  const b2Transform& xf = c->m_fixture->GetBody()->GetTransform();
  if (xf.q.s != 0 || xf.q.c != 1) return false;
  const auto& k = c->m_key;
  return box.lowerBound.x > xf.p.x + k.x - k.ex && box.upperBound.x < xf.p.x + k.x + k.ex &&
         box.lowerBound.y > xf.p.y + k.y - k.ey && box.upperBound.y < xf.p.y + k.y + k.ey;
}

void SensorContacts::EndContacts(Collider2D* c) {
  if (c->m_sensorContacts == 0) return;
  auto ends = [c](const Pair& p) { return p.a == c || p.b == c; };
  for (const Pair& p : m_touching)
    if (ends(p)) {
      m_world.Queue(p.a, p.b, false);
      --p.a->m_sensorContacts;
      --p.b->m_sensorContacts;
    }
  m_touching.erase(std::remove_if(m_touching.begin(), m_touching.end(), ends), m_touching.end());
}

void SensorContacts::Overlapping(const b2CircleShape& circle, const b2Transform& at, const b2AABB& box,
                                 const std::function<bool(const Collider2D*)>& inMask,
                                 std::vector<Collider2D*>& out) const {
  // From where each body stands now, which may be past its proxy's fat box.
  for (const auto& [number, layer] : m_layers)
    for (const Entry& e : layer->entries) {
      Collider2D* c = e.collider;
      const b2Transform& xf = c->m_host->m_body->GetTransform();
      if (!inMask(c) || !b2TestOverlap(SensorBox(c->m_sensorShape, xf), box)) continue;
      if (!b2TestOverlap(&circle, 0, c->m_sensorShape, 0, at, xf)) continue;
      out.push_back(c);
    }
}

void SensorContacts::Reset() {
  m_layers.clear();
  m_count = 0;
  m_touching.clear();
  m_now.clear();
}

}  // namespace engine
