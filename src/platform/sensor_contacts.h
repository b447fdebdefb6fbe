#pragma once
// The sensors of code-moved (kinematic) bodies: bullets, enemies, the character. As Box2D fixtures
// they were most of a busy frame (Box2D's step 58 % of it): every moved bullet was re-inserted
// into the one broad phase each step and paired with its neighbours only for the layer filter to
// refuse them. Kept here, they are paired in a tree per layer, only for layers that touch, and
// tested with Box2D's own overlap test, so their contacts and timing stay Box2D's.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics2d.h"

namespace engine {

class PhysicsWorld;

class SensorContacts {
 public:
  explicit SensorContacts(PhysicsWorld& world) : m_world(world) {}

  // Takes in a collider of a code-moved body with its shape in the body's frame.
  void Add(Collider2D* collider, std::unique_ptr<b2Shape> shape);
  // Takes it out (its touching pairs are ended by EndContacts first).
  void Remove(Collider2D* collider);
  // As Box2D does when a fixture goes: the collider's touching pairs end at once.
  void EndContacts(Collider2D* collider);
  // The sensors' contacts where everything stands before the step, queued in the world.
  void Collide(b2World& world);
  // The sensors on the mask's layers that overlap a circle (`box` bounds it).
  void Overlapping(const b2CircleShape& circle, const b2Transform& at, const b2AABB& box,
                   const std::function<bool(const Collider2D*)>& inMask, std::vector<Collider2D*>& out) const;
  int count() const { return m_count; }
  // Forgets every sensor (the world deletes their shapes).
  void Reset();

 private:
  // A sensor as the pass meets it this step.
  struct Entry {
    b2AABB box;
    uint64_t id = 0;
    Collider2D* collider = nullptr;
    b2Body* body = nullptr;
    int proxy = -1;
    bool awake = false;
  };
  // The sensors of one layer and their tree (user data: the collider).
  struct Layer {
    b2DynamicTree tree;
    std::vector<Entry> entries;
  };
  // Two colliders touching, at least one a code-moved sensor; idA < idB.
  struct Pair {
    uint64_t idA = 0, idB = 0;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool operator==(const Pair& o) const { return idA == o.idA && idB == o.idB; }
  };

  // Pairs of x with the sensors of `layer` whose boxes overlap x's; with `later`, only those
  // made after x (a layer against itself, each pair once).
  void QueryLayer(const Entry& x, const Layer& layer, bool later);
  void TestPair(const Entry& x, const Entry& y);
  void TestWithFixture(const Entry& x, b2Fixture* f);
  static bool Inside(const b2AABB& box, const Collider2D* collider);

  PhysicsWorld& m_world;
  std::map<int, std::unique_ptr<Layer>> m_layers;  // layers holding sensors
  int m_count = 0;
  std::vector<Pair> m_touching;  // sorted, as of the last step
  std::vector<Pair> m_now;       // scratch of Collide
};

}  // namespace engine
