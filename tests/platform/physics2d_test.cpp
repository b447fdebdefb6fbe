/*
 * Drives the 2D physics through scene objects and checks contacts, queries, motion and rejected
 * values. Objects carry a log component that turns each contact callback into a line of text in
 * the running test's list. A test places or moves objects, steps the harness, and takes the list,
 * so an expectation covers just the lines since the last take, in dispatch order. Most movement is
 * by code on kinematic bodies, which makes the touching step predictable; the tests of forces,
 * gravity, resting and repeatability use dynamic ones.
 */
#include "platform/physics2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/harness.h"
#include "platform/time.h"

using namespace engine;

namespace {

// Points at the running test's list between SetUp and TearDown and is null otherwise, so callbacks
// outside that span write nothing.
std::vector<std::string>* g_contacts = nullptr;

// Writes "<object> enter|exit <other object>" for every contact callback it gets; an optional
// reaction runs inside the callback.
class ContactLog : public ComponentBase<ContactLog> {
 public:
  // Runs for trigger and solid enters alike, after the line is written. That order matters: the
  // reaction may destroy this component, and the line must already be in the list.
  std::function<void(ContactLog&, Collider2D*)> onEnter;
  // Counts fixed updates, to show that they go on while the automatic simulation is off.
  int fixedUpdates = 0;
  void FixedUpdate() override { ++fixedUpdates; }
  void OnTriggerEnter2D(Collider2D* other) override {
    Write("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerExit2D(Collider2D* other) override { Write("exit", other); }
  // Solid contacts use the verbs "hit" and "left" where triggers use "enter" and "exit", so a line
  // also tells which kind of callback came.
  void OnCollisionEnter2D(const Collision2D& c) override {
    Write("hit", c.collider);
    if (onEnter) onEnter(*this, c.collider);
  }
  void OnCollisionExit2D(const Collision2D& c) override { Write("left", c.collider); }

 private:
  // Names are read when the callback comes, so a line stays valid after either object is
  // destroyed.
  void Write(const std::string& what, Collider2D* other) {
    if (g_contacts) g_contacts->push_back(gameObject()->name() + " " + what + " " + other->gameObject()->name());
  }
};

class Physics2DTest : public ::testing::Test {
 protected:
  Physics2DTest() : harness(Options()) {}
  static engine::testing::HarnessOptions Options() {
    // With 0.02 per frame, Step(n) advances the world by n fixed steps, which the worked
    // velocities and distances below rely on.
    engine::testing::HarnessOptions o;
    o.frameTime = 0.02f;  // one fixed step per frame
    return o;
  }
  void SetUp() override { g_contacts = &contacts; }
  void TearDown() override { g_contacts = nullptr; }

  // A trigger box moved by game code: a kinematic body.
  SceneObject* Sensor(const std::string& name, Vector2 at, Vector2 size = {1, 1}) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(at);
    // A kinematic body is not pulled by gravity, so the sensor stays where a test puts it until
    // the test moves it.
    o->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    o->AddComponent<ContactLog>();
    return o;
  }
  // A trigger area without a body.
  SceneObject* Area(const std::string& name, Vector2 at, Vector2 size) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    o->AddComponent<ContactLog>();
    return o;
  }
  // Empties the list in place, so g_contacts stays valid and the next call returns only newer
  // lines.
  std::vector<std::string> Take() {
    auto out = contacts;
    contacts.clear();
    return out;
  }

  // Declared before the harness and so destroyed after it.
  std::vector<std::string> contacts;
  engine::testing::Harness harness;
};

using Lines = std::vector<std::string>;

// The boxes are one unit wide, so the bullet at 0.5 spans 0 to 1 and overlaps the enemy, which
// spans -0.5 to 0.5. The scene area spans 4 to 6.
TEST_F(Physics2DTest, CodeMovedSensorMeetsAnotherAndAStaticTrigger) {
  SceneObject* bullet = Sensor("bullet", {-5, 0});
  Sensor("enemy", {0, 0});
  Area("scene", {5, 0}, {2, 2});
  harness.Step();
  EXPECT_EQ(Take(), Lines{});

  bullet->transform().SetPosition(Vector2{0.5f, 0});
  harness.Step();
  EXPECT_EQ(Take(), (Lines{"bullet enter enemy", "enemy enter bullet"}));
  harness.Step();
  EXPECT_EQ(Take(), Lines{}) << "no repeated enter while touching";

  // Rigidbody2D.MovePosition carries a code-moved body's object at the next step.
  bullet->GetComponent<Rigidbody2D>()->MovePosition({4.5f, 0});
  // One step takes the bullet out of the enemy and into the scene. The ends of old contacts are
  // expected before the new enters.
  harness.Step();
  EXPECT_FLOAT_EQ(bullet->transform().position().x, 4.5f);
  EXPECT_EQ(Take(), (Lines{"bullet exit enemy", "enemy exit bullet", "bullet enter scene", "scene enter bullet"}));

  // Along its velocity, too.
  bullet->GetComponent<Rigidbody2D>()->SetVelocity({100, 0});
  // Two steps of 0.02 at speed 100 add 4 to 4.5. At 8.5 the bullet's left edge is at 8, clear of
  // the scene's right edge at 6.
  harness.Step(2);
  EXPECT_FLOAT_EQ(bullet->transform().position().x, 8.5f);
  EXPECT_EQ(Take(), (Lines{"bullet exit scene", "scene exit bullet"}));
}

// Switching off a collider or its whole object drops the contact without exit callbacks on either
// side; switching it on again counts as a new contact and tells both.
TEST_F(Physics2DTest, DisablingEndsContactsSilentlyAndEnablingEntersAgain) {
  struct Case {
    const char* name;
    std::function<void(SceneObject*, bool)> set;
  };
  const Case cases[] = {
      {"collider", [](SceneObject* o, bool on) { o->GetComponent<BoxCollider2D>()->SetEnabled(on); }},
      {"object", [](SceneObject* o, bool on) { o->SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* a = Sensor(std::string("a-") + c.name, {0, 0});
    SceneObject* b = Area(std::string("b-") + c.name, {0, 0}, {1, 1});
    harness.Step();
    EXPECT_EQ(Take().size(), 2u);
    c.set(a, false);
    // The query already misses the disabled collider, before a step has run.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f), (std::vector<Collider2D*>{b->GetComponent<Collider2D>()}));
    // Several steps, so that an exit delivered late would show up too.
    harness.Step(3);
    EXPECT_EQ(Take(), Lines{});
    c.set(a, true);
    harness.Step();
    EXPECT_EQ(Take(), (Lines{a->name() + " enter " + b->name(), b->name() + " enter " + a->name()}));
    // Destroying both touching objects is silent as well.
    Engine::DestroyImmediate(a);
    Engine::DestroyImmediate(b);
    harness.Step();
    EXPECT_EQ(Take(), Lines{});
  }
}

// A bullet that touches two enemies in one step and reacts inside its first callback.
TEST_F(Physics2DTest, HooksThatChangeTheWorldDuringTheDispatch) {
  struct Case {
    const char* name;
    std::function<void(SceneObject* bullet)> react;
    // Once the bullet is gone or its collider is off, its contact with the right sensor is no
    // longer told in this step. A mere move does not cancel it: both enters still arrive, and the
    // exits follow in the next step.
    Lines firstStep;
    Lines nextStep;
  };
  const Case cases[] = {
      {"frees itself", [](SceneObject* b) { b->SetActive(false); }, {"left enter bullet", "bullet enter left"}, {}},
      {"is destroyed", [](SceneObject* b) { Engine::Destroy(b); }, {"left enter bullet", "bullet enter left"}, {}},
      {"is destroyed at once", [](SceneObject* b) { Engine::DestroyImmediate(b); },
       {"left enter bullet", "bullet enter left"}, {}},
      {"disables its collider", [](SceneObject* b) { b->GetComponent<Collider2D>()->SetEnabled(false); },
       {"left enter bullet", "bullet enter left"}, {}},
      {"moves away",
       [](SceneObject* b) { b->transform().SetPosition(Vector2{50, 0}); },
       {"left enter bullet", "bullet enter left", "right enter bullet", "bullet enter right"},
       {"left exit bullet", "bullet exit left", "right exit bullet", "bullet exit right"}},
      {"makes a body",
       [](SceneObject* b) {
         // The spawned trigger lies at the origin, over both sensors and the bullet. Created in
         // the middle of the dispatch, it takes no part in the running step and meets all three in
         // the next one.
         if (SceneObject::Create("spawn")->AddComponent<BoxCollider2D>() && b->transform().position().x == 0) {
           SceneObject* spawned = Engine::Find("spawn");
           spawned->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
           spawned->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
           spawned->AddComponent<ContactLog>();
         }
       },
       {"left enter bullet", "bullet enter left", "right enter bullet", "bullet enter right"},
       {"left enter spawn", "spawn enter left", "right enter spawn", "spawn enter right", "bullet enter spawn",
        "spawn enter bullet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh world, since the expected lines allow for one object of each
    // name.
    harness.Restart();
    SceneObject* left = Sensor("left", {-0.3f, 0});
    SceneObject* right = Sensor("right", {0.3f, 0});
    SceneObject* bullet = SceneObject::Create("bullet");
    bullet->transform().SetPosition(Vector2{0, 10});
    bullet->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    bullet->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    // The bullet gets an enter for each sensor; without this flag the last case would spawn a
    // second object on the second one.
    bool reacted = false;
    bullet->AddComponent<ContactLog>()->onEnter = [&](ContactLog& self, Collider2D*) {
      if (reacted) return;
      reacted = true;
      c.react(self.gameObject());
    };
    harness.Step();
    // Left and right are 0.6 apart and touch each other from the start. Their enters come in the
    // step before, with the bullet still far off at y = 10, and are dropped here.
    Take();
    // At the origin the bullet overlaps both sensors, so two contacts begin in the same step.
    bullet->transform().SetPosition(Vector2{0, 0});
    harness.Step();
    EXPECT_EQ(Take(), c.firstStep);
    harness.Step();
    EXPECT_EQ(Take(), c.nextStep);
    (void)left;
    (void)right;
  }
}

TEST_F(Physics2DTest, TheLayerMatrixFiltersContacts) {
  LayerMask::SetLayerName(8, "Character");
  LayerMask::SetLayerName(9, "BountyEntity");
  const int character = LayerMask::NameToLayer("Character");
  const int bounty = LayerMask::NameToLayer("BountyEntity");
  ASSERT_EQ(character, 8);
  EXPECT_EQ(LayerMask::LayerToName(bounty), "BountyEntity");
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);

  Physics2D::IgnoreLayerCollision(character, bounty);
  // Set with the layers in one order and read in the other: the matrix is symmetric.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(bounty, character));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(character, character));

  // Player and coin lie on the same spot, so only the ignored layer pair keeps them apart.
  SceneObject* player = Sensor("player", {0, 0});
  player->SetLayerValue(character);
  SceneObject* coin = Sensor("coin", {0, 0});
  coin->SetLayerValue(bounty);
  SceneObject* other = Sensor("other", {5, 0});
  other->SetLayerValue(character);
  harness.Step();
  EXPECT_EQ(Take(), Lines{});

  other->transform().SetPosition(Vector2{0, 0});  // character with character
  harness.Step();
  EXPECT_EQ(Take(), (Lines{"player enter other", "other enter player"}));

  // Nothing moves here. Lifting the filter alone must start the coin's contacts with both
  // characters that lie on it.
  Physics2D::IgnoreLayerCollision(character, bounty, false);
  harness.Step();
  EXPECT_EQ(Take(), (Lines{"player enter coin", "coin enter player", "coin enter other", "other enter coin"}));

  Physics2D::IgnoreLayerCollision(character, bounty);  // an existing contact ends
  harness.Step();
  EXPECT_EQ(Take(), (Lines{"player exit coin", "coin exit player", "coin exit other", "other exit coin"}));

  coin->SetLayerValue(character);  // a changed layer is filtered again
  harness.Step();
  EXPECT_EQ(Take(), (Lines{"player enter coin", "coin enter player", "coin enter other", "other enter coin"}));
}

// A code-moved sensor against a trigger area: touching exactly when the shapes overlap, whether
// it lies well inside, across an edge, just outside or inside the bounds of a turned area only.
TEST_F(Physics2DTest, ACodeMovedSensorTouchesAnAreaExactlyWhereTheShapesOverlap) {
  // The area reaches 2 from its centre and the sensor 0.5, so unturned they part at a distance of
  // 2.5: 1.9 touches, 2.55 leaves a gap of 0.05. Turned by 45 degrees, the area's edge runs along
  // x + y = 2.83. The sensor at (2.2, 2.2) has its nearest corner at (1.7, 1.7), sum 3.4, outside
  // the shape though inside its bounds.
  struct Case {
    const char* name;
    Vector2 at;
    float areaTurn;  // degrees
    bool touches;
  };
  const Case cases[] = {
      {"well inside", {0.3f, -0.2f}, 0, true},
      {"across the right edge", {1.9f, 0}, 0, true},
      {"across the lower edge", {0, -1.9f}, 0, true},
      {"just outside", {2.55f, 0}, 0, false},
      {"just below", {0, -2.55f}, 0, false},
      {"inside a turned area", {0, 0}, 45, true},
      {"in a turned area's bounds only", {2.2f, 2.2f}, 45, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness.Restart();
    // Leaves no line of an earlier case for this one to find.
    contacts.clear();
    SceneObject* area = Area("area", {0, 0}, {4, 4});
    area->transform().SetLocalEulerAngles({0, 0, c.areaTurn});
    Sensor("sensor", c.at);
    harness.Step();
    EXPECT_EQ(Take(), (c.touches ? Lines{"area enter sensor", "sensor enter area"} : Lines{}));
  }
}

// A crowd of code-moved sensors on three layers meets exactly the pairs whose boxes overlap and
// whose layers touch, wherever they lie and whichever leave.
TEST_F(Physics2DTest, ACrowdOfCodeMovedSensorsMeetsEveryOverlappingPairOfLayersThatTouch) {
  const int shots = 10, foes = 11, ghosts = 12;
  // With these two pairs ignored, a shot can meet only foes, while foes and ghosts still meet each
  // other and their own kind.
  Physics2D::IgnoreLayerCollision(shots, shots);
  Physics2D::IgnoreLayerCollision(shots, ghosts);
  struct Placed {
    SceneObject* object;
    Vector2 at;
    int layer;
  };
  std::vector<Placed> crowd;
  for (int i = 0; i < 30; ++i) {
    // On a 0.3 grid, so two unit boxes are either 0.9 apart or less (overlapping) or 1.2 or more.
    Vector2 at{0.3f * static_cast<float>(i * 7 % 13), 0.3f * static_cast<float>(i * 5 % 11)};
    // The layers take turns, ten sensors each: number 0 is a shot, 1 a foe, 2 a ghost, 3 a shot
    // again.
    int layer = i % 3 == 0 ? shots : i % 3 == 1 ? foes : ghosts;
    SceneObject* o = Sensor("s" + std::to_string(i), at);
    o->SetLayerValue(layer);
    crowd.push_back({o, at, layer});
  }
  using Pairs = std::set<std::pair<std::string, std::string>>;
  // Works out the pairs by comparing every two sensors from their noted positions and layers,
  // independently of the physics. The keep argument narrows them to the pairs that should change
  // in a given step. Names are put in order so that a pair compares equal to the one read from the
  // log.
  auto expected = [&](auto&& keep) {
    Pairs out;
    for (size_t i = 0; i < crowd.size(); ++i)
      for (size_t k = i + 1; k < crowd.size(); ++k) {
        const Placed& a = crowd[i];
        const Placed& b = crowd[k];
        bool overlap = std::fabs(a.at.x - b.at.x) < 1 && std::fabs(a.at.y - b.at.y) < 1;
        if (overlap && !Physics2D::GetIgnoreLayerCollision(a.layer, b.layer) && keep(a, b))
          out.insert(std::minmax(a.object->name(), b.object->name()));
      }
    return out;
  };
  // Each contact is told to both sides: both lines must be there.
  auto met = [&](const std::string& what) {
    Pairs seen, out;
    // Both lines of a contact reduce to one ordered pair: "s1 enter s4" and "s4 enter s1" give
    // (s1, s4). The first goes into seen, the second into out, so the sets differ if a side was
    // not told.
    for (const std::string& line : Take()) {
      std::istringstream words(line);
      std::string self, verb, other;
      words >> self >> verb >> other;
      EXPECT_EQ(verb, what) << line;
      // Holds references to the two words, which live until the end of this pass; the sets store
      // copies.
      auto pair = std::minmax(self, other);
      if (!seen.insert(pair).second) out.insert(pair);
    }
    EXPECT_EQ(seen, out) << "a contact told to one side only";
    return out;
  };

  harness.Step();
  Pairs entered = met("enter");
  EXPECT_EQ(entered, expected([](const Placed&, const Placed&) { return true; }));
  // Keeps the comparison from passing on a crowd that hardly touches.
  EXPECT_GT(entered.size(), 40u);

  // The grid is at most 3.6 wide, so a jump of 20 takes the shots clear of everyone else. Their
  // noted positions stay unchanged for now, because the exits are worked out from where the pairs
  // used to overlap.
  for (Placed& p : crowd)
    if (p.layer == shots) p.object->GetComponent<Rigidbody2D>()->MovePosition(p.at + Vector2{20, 0});
  harness.Step();
  EXPECT_EQ(met("exit"), expected([&](const Placed& a, const Placed& b) { return a.layer == shots || b.layer == shots; }));

  // Some sensors leave (the others of their layers take their places in the pass), and those that
  // stayed follow the shots from afar: the shots meet exactly the overlapping pairs again, and the
  // pairs that moved together keep touching.
  for (int gone : {1, 2, 4, 7}) crowd[static_cast<size_t>(gone)].object->SetActive(false);
  // Deactivating sensors that still touch others writes no lines.
  EXPECT_TRUE(Take().empty());
  for (Placed& p : crowd) {
    // The shots made this move earlier, so only the others are sent after them, while the noted
    // position is brought up to date for all. Relative to each other the sensors then lie as at
    // the start.
    if (p.layer != shots) p.object->GetComponent<Rigidbody2D>()->MovePosition(p.at + Vector2{20, 0});
    p.at += Vector2{20, 0};
  }
  harness.Step();
  // Pairs without a shot moved together and never parted, so they give no new enter. Inactive
  // sensors still have a noted position and must be left out by hand.
  EXPECT_EQ(met("enter"), expected([&](const Placed& a, const Placed& b) {
              return (a.layer == shots || b.layer == shots) && a.object->activeSelf() && b.object->activeSelf();
            }));
}

TEST_F(Physics2DTest, OverlapCircleTestsShapesWithTriggersAndTheMask) {
  LayerMask::SetLayerName(9, "BountyEntity");
  SceneObject* coin = Area("coin", {1, 0}, {0.5f, 0.5f});
  coin->SetLayerValue(9);
  SceneObject* solid = SceneObject::Create("solid");
  solid->transform().SetPosition(Vector2{-1, 0});
  solid->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  // A diamond: its bounds reach (2, 2) - (4, 4) but its shape does not reach the corner.
  SceneObject* diamond = Area("diamond", {3, 3}, {std::sqrt(2.0f), std::sqrt(2.0f)});
  diamond->transform().SetLocalEulerAngles({0, 0, 45});
  Bounds b = diamond->GetComponent<Collider2D>()->bounds();
  EXPECT_NEAR(b.min().x, 2, 1e-4);
  EXPECT_NEAR(b.max().y, 4, 1e-4);

  auto names = [](const std::vector<Collider2D*>& found) {
    Lines out;
    for (Collider2D* c : found) out.push_back(c->gameObject()->name());
    return out;
  };
  // The coin's near edge is 0.75 from the origin and the solid circle's is 0.5, so radius 0.8
  // reaches both and 0.4 neither. The diamond holds the points with |x - 3| + |y - 3| up to 1:
  // (2.1, 2.1) gives 1.8 and is about 0.57 away from it, more than the radius of 0.1, while (3,
  // 2.1) gives 0.9 and lies inside.
  struct Case {
    Vector2 centre;
    float radius;
    int mask;
    Lines expected;
  };
  const Case cases[] = {
      {{0, 0}, 0.8f, LayerMask::kAllLayers, {"coin", "solid"}},
      {{0, 0}, 0.8f, LayerMask::GetMask({"BountyEntity"}), {"coin"}},
      {{0, 0}, 0.8f, LayerMask::GetMask({"Default"}), {"solid"}},
      {{0, 0}, 0.4f, LayerMask::kAllLayers, {}},
      {{2.1f, 2.1f}, 0.1f, LayerMask::kAllLayers, {}},  // inside the bounds, outside the shape
      {{3, 2.1f}, 0.1f, LayerMask::kAllLayers, {"diamond"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.centre.x) + "," + std::to_string(c.centre.y) + " r " + std::to_string(c.radius));
    // The names are compared in order, so the order of the results is part of the check.
    EXPECT_EQ(names(Physics2D::OverlapCircleAll(c.centre, c.radius, c.mask)), c.expected);
  }
  // Objects moved since the last step are found where they are now.
  coin->transform().SetPosition(Vector2{10, 10});
  EXPECT_EQ(names(Physics2D::OverlapCircleAll({10, 10}, 0.1f)), Lines{"coin"});
  // And by the layer they are on now.
  coin->SetLayerValue(0);
  EXPECT_EQ(names(Physics2D::OverlapCircleAll({10, 10}, 0.1f, LayerMask::GetMask({"BountyEntity"}))), Lines{});
  EXPECT_EQ(names(Physics2D::OverlapCircleAll({10, 10}, 0.1f, LayerMask::GetMask({"Default"}))), Lines{"coin"});
  coin->SetLayerValue(9);
  coin->transform().SetPosition(Vector2{-10, 10});
  // Layer and place both changed since the last query, with no step in between; the query must
  // take up the two together.
  EXPECT_EQ(names(Physics2D::OverlapCircleAll({-10, 10}, 0.1f, LayerMask::GetMask({"BountyEntity"}))), Lines{"coin"});
}

TEST_F(Physics2DTest, ForcesImpulsesAndTorqueOverOneStep) {
  Physics2D::SetGravity({0, 0});
  struct Case {
    const char* name;
    std::function<void(Rigidbody2D&)> push;
    // Expected after one push and one step on a body of mass 2: a force of 10 gives 10 / 2 x 0.02
    // = 0.1, an impulse of 1 gives 1 / 2 = 0.5 regardless of the step.
    Vector2 velocity;
    float spin;  // degrees per second
  };
  const float step = 0.02f;
  const Case cases[] = {
      {"force", [](Rigidbody2D& r) { r.AddForce({10, -4}); }, {10 / 2.0f * step, -4 / 2.0f * step}, 0},
      {"impulse", [](Rigidbody2D& r) { r.AddForce({1, 0}, ForceMode2D::Impulse); }, {0.5f, 0}, 0},
      {"velocity", [](Rigidbody2D& r) { r.SetVelocity({3, 1}); }, {3, 1}, 0},
      {"spin", [](Rigidbody2D& r) { r.SetAngularVelocity(90); }, {0, 0}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness.Restart();
    // Gravity is turned off again after the restart, so that only the push moves the body.
    Physics2D::SetGravity({0, 0});
    SceneObject* o = SceneObject::Create("body");
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetMass(2);
    o->AddComponent<CircleCollider2D>();
    c.push(*body);  // before the body is in the world: kept for it
    harness.Step();
    EXPECT_NEAR(body->velocity().x, c.velocity.x, 1e-4);
    EXPECT_NEAR(body->velocity().y, c.velocity.y, 1e-4);
    EXPECT_NEAR(body->angularVelocity(), c.spin, 1e-3);
    // The step moves the body with the velocity it has after the push: 0.1 x 0.02 = 0.002 for the
    // force.
    EXPECT_NEAR(o->transform().position().x, c.velocity.x * step, 1e-4);
    c.push(*body);  // and on the body in the world
    harness.Step();
    // Forces and impulses add up, so a second push doubles the velocity. The other two cases set a
    // value and would merely repeat it.
    if (std::string(c.name) == "force" || std::string(c.name) == "impulse") {
      EXPECT_NEAR(body->velocity().x, 2 * c.velocity.x, 1e-4);
    }
  }
  // Torque: the spin grows by torque / inertia × step.
  harness.Restart();
  Physics2D::SetGravity({0, 0});
  SceneObject* o = SceneObject::Create("wheel");
  auto* body = o->AddComponent<Rigidbody2D>();
  o->AddComponent<CircleCollider2D>()->SetRadius(1);
  harness.Step();
  body->AddTorque(1);
  harness.Step();
  const float inertia = 0.5f;  // a disc of mass 1 and radius 1
  // 1 / 0.5 x 0.02 = 0.04 radians per second, about 2.29 degrees per second, the unit in which the
  // body reports its spin.
  EXPECT_NEAR(body->angularVelocity(), 1 / inertia * step * 180 / 3.14159265f, 1e-2);
  EXPECT_GT(o->transform().eulerAngles().z, 0);
}

// The fall of one step is gravity × scale × step, whether the scale is set before the body is in
// the world or on the body already falling; a code-moved body never falls.
TEST_F(Physics2DTest, GravityScaleScalesTheFallOfOneStep) {
  struct Case {
    const char* name;
    float scale;
    bool setOnTheBodyInTheWorld;
    RigidbodyType2D type;
    // A signed factor: with gravity -10 and a step of 0.02, 1 means a change of -0.2 in vertical
    // velocity and -1 a change of +0.2.
    float expectedFall;  // × gravity × step
  };
  const float step = 0.02f;
  const Case cases[] = {
      {"default", 1, false, RigidbodyType2D::Dynamic, 1},
      {"none", 0, false, RigidbodyType2D::Dynamic, 0},
      {"double", 2, false, RigidbodyType2D::Dynamic, 2},
      {"upwards", -1, false, RigidbodyType2D::Dynamic, -1},
      {"doubled while falling", 2, true, RigidbodyType2D::Dynamic, 2},
      {"stopped while falling", 0, true, RigidbodyType2D::Dynamic, 0},
      {"code-moved", 3, false, RigidbodyType2D::Kinematic, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness.Restart();
    Physics2D::SetGravity({0, -10});
    SceneObject* o = SceneObject::Create("body");
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetBodyType(c.type);
    o->AddComponent<CircleCollider2D>();
    if (!c.setOnTheBodyInTheWorld) body->SetGravityScale(c.scale);
    harness.Step();
    // Only the second step is measured. The speed gained in the first one, possibly under another
    // scale, is subtracted.
    const float before = body->velocity().y;
    if (c.setOnTheBodyInTheWorld) body->SetGravityScale(c.scale);
    harness.Step();
    EXPECT_NEAR(body->velocity().y - before, -10 * c.expectedFall * step, 1e-4);
  }
}

// The collider sits on the child and the body on the parent. The child hears of the hit as the
// collider's object and the parent as the body's, while the floor hears once, about the child.
TEST_F(Physics2DTest, FallingBodyHitsTheFloorAndTellsItsBodysObjectToo) {
  SceneObject* floor = SceneObject::Create("floor");
  floor->transform().SetPosition(Vector2{0, -2});
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  floor->AddComponent<ContactLog>();
  SceneObject* crate = SceneObject::Create("crate");
  crate->AddComponent<Rigidbody2D>();
  crate->AddComponent<ContactLog>();
  SceneObject* shell = SceneObject::Create("shell", crate);
  shell->AddComponent<BoxCollider2D>();
  shell->AddComponent<ContactLog>();
  EXPECT_EQ(shell->GetComponent<Collider2D>()->attachedRigidbody(), crate->GetComponent<Rigidbody2D>());

  ASSERT_TRUE(harness.RunUntil([&] { return !contacts.empty(); }, 3));
  EXPECT_EQ(Take(), (Lines{"floor hit shell", "shell hit floor", "crate hit floor"}));
  harness.Step(50);
  // The floor's top is at -2 + 0.5 = -1.5 and the crate's box reaches 0.5 below its centre, so it
  // rests at -1.
  EXPECT_NEAR(crate->transform().position().y, -1, 0.05) << "it rests on the floor";
  // A resting contact neither repeats its hit nor flickers off and on.
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(Physics2DTest, WithoutAutomaticSimulationOnlyScriptStepsMoveTheWorld) {
  SceneObject* ball = SceneObject::Create("ball");
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>();
  auto* log = ball->AddComponent<ContactLog>();
  Area("below", {0, -0.5f}, {4, 0.2f});
  Physics2D::SetAutoSimulation(false);
  harness.Step();
  // Reset after a first step, so that the next ten frames account for exactly ten updates.
  log->fixedUpdates = 0;
  harness.Step(10);
  EXPECT_EQ(log->fixedUpdates, 10) << "fixed updates run either way";
  EXPECT_EQ(ball->transform().position().y, 0);
  EXPECT_EQ(Take(), Lines{});

  EXPECT_TRUE(Physics2D::Simulate(0.02f));
  EXPECT_LT(ball->transform().position().y, 0);
  EXPECT_EQ(Take(), (Lines{"ball enter below", "below enter ball"})) << "a script step dispatches its contacts";
  // A step of zero length is refused.
  EXPECT_FALSE(Physics2D::Simulate(0));

  Physics2D::SetAutoSimulation(true);
  // Cleared first, so the warning found below can only come from the refused call.
  harness.log().Clear();
  EXPECT_FALSE(Physics2D::Simulate(0.02f));
  EXPECT_TRUE(harness.log().Contains(LogLevel::Warning, "Simulate"));
  // Script mode has the same effect as switching the automatic simulation off: frames leave the
  // ball alone and script steps are accepted again.
  Physics2D::SetSimulationMode(SimulationMode2D::Script);
  float y = ball->transform().position().y;
  harness.Step();
  EXPECT_EQ(ball->transform().position().y, y);
  EXPECT_TRUE(Physics2D::Simulate(0.02f));
}

TEST_F(Physics2DTest, APooledBodyComesBackAtRest) {
  SceneObject* coin = SceneObject::Create("coin");
  auto* body = coin->AddComponent<Rigidbody2D>();
  coin->AddComponent<CircleCollider2D>();
  // Gives the body a spin besides its fall, so that both kinds of motion have something to lose.
  body->SetAngularVelocity(30);
  harness.Step(5);
  EXPECT_LT(body->velocity().y, 0);
  coin->SetActive(false);
  coin->SetActive(true);  // freed and taken again in the same frame
  EXPECT_EQ(body->velocity(), Vector2(0, 0));
  EXPECT_EQ(body->angularVelocity(), 0);
  // Reactivating does not put the body back at once; the next step does, which is why the count is
  // 1 only after it.
  EXPECT_EQ(Physics2D::bodyCount(), 0) << "the body left the world";
  coin->transform().SetPosition(Vector2{7, 7});
  harness.Step();
  // The body starts from the position set while it was out of the world, not from where it was
  // before.
  EXPECT_NEAR(coin->transform().position().x, 7, 1e-5);
  EXPECT_EQ(Physics2D::bodyCount(), 1);
}

TEST_F(Physics2DTest, BadValuesNeverReachTheWorld) {
  SceneObject* o = SceneObject::Create("body");
  auto* body = o->AddComponent<Rigidbody2D>();
  auto* box = o->AddComponent<BoxCollider2D>();
  const float nan = std::nanf("");
  const float inf = INFINITY;
  body->SetVelocity({1, 2});
  body->SetVelocity({nan, 0});
  body->AddForce({inf, 0});
  body->AddForce({0, nan}, ForceMode2D::Impulse);
  body->MovePosition({nan, nan});
  box->SetSize({inf, 1});
  body->SetMass(0);
  // The six bad calls above leave the earlier or default values in place and log one error each.
  EXPECT_EQ(body->velocity(), Vector2(1, 2));
  EXPECT_EQ(box->size(), Vector2(1, 1));
  EXPECT_EQ(body->mass(), 1);
  EXPECT_EQ(harness.log().Count(LogLevel::Error), 6u);

  box->SetSize({0, -1});  // degenerate: the smallest shape, one warning
  harness.Step(2);
  EXPECT_EQ(Physics2D::fixtureCount(), 1);
  // Two steps give one warning in all, so it is not repeated for every step.
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 1u);

  EXPECT_EQ(Physics2D::OverlapCircleAll({nan, 0}, 1).size(), 0u);
}

TEST_F(Physics2DTest, ColliderBoundsFollowScaleRotationAndOffset) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetLocalScale({2, 3, 1});
  SceneObject* child = SceneObject::Create("child", parent);
  child->transform().SetLocalPosition({1, 1, 0});
  auto* box = child->AddComponent<BoxCollider2D>();
  box->SetSize({1, 2});
  box->SetOffset({0.5f, 0});
  Bounds b = box->bounds();
  // The offset is scaled along with the position: (1 + 0.5) x 2 = 3 across and 1 x 3 = 3 up. The 1
  // x 2 box becomes 2 x 6.
  EXPECT_NEAR(b.center.x, 2 + 1, 1e-5);
  EXPECT_NEAR(b.center.y, 3, 1e-5);
  EXPECT_NEAR(b.size.x, 2, 1e-5);
  EXPECT_NEAR(b.size.y, 6, 1e-5);
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  b = box->bounds();
  // A quarter turn swaps the two extents.
  EXPECT_NEAR(b.size.x, 6, 1e-4);
  EXPECT_NEAR(b.size.y, 2, 1e-4);
  auto* circle = child->AddComponent<CircleCollider2D>();
  // A circle stays round under uneven scale by taking the larger factor: radius 0.5 x 3, doubled
  // for the width.
  EXPECT_NEAR(circle->bounds().size.x, 0.5f * 3 * 2, 1e-5);
}

// The same scripted input twice gives the same contacts in the same order and the same places.
TEST_F(Physics2DTest, TheSameInputGivesTheSameContacts) {
  // Builds the world anew, plays 120 frames and returns copies of the log and the final places;
  // the log must be copied because the next run clears it.
  auto run = [&] {
    harness.Restart();
    contacts.clear();
    SceneObject* floor = SceneObject::Create("floor");
    floor->transform().SetPosition(Vector2{0, -3});
    floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    floor->AddComponent<ContactLog>();
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 12; ++i) {
      SceneObject* ball = SceneObject::Create("ball" + std::to_string(i));
      // Neighbours are 0.45 apart across and start at heights 0, 1 and 2, with pushes from -30 to
      // 30.
      ball->transform().SetPosition(Vector2{-3 + 0.45f * static_cast<float>(i), static_cast<float>(i % 3)});
      ball->AddComponent<Rigidbody2D>()->AddForce({static_cast<float>(i % 4) * 20 - 30, 0});
      ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
      ball->AddComponent<ContactLog>();
      balls.push_back(ball);
    }
    SceneObject* sweeper = Sensor("sweeper", {-6, -2}, {0.5f, 3});
    for (int frame = 0; frame < 120; ++frame) {
      // Carries the sweeper from -6 to 5.9, across the whole row of balls.
      sweeper->GetComponent<Rigidbody2D>()->MovePosition({-6 + 0.1f * static_cast<float>(frame), -2});
      harness.Step();
    }
    std::string places;
    for (SceneObject* b : balls) places += std::to_string(b->transform().position().x) + ";";
    return std::make_pair(contacts, places);
  };
  auto first = run();
  auto second = run();
  // Ensures that there were enough contacts for the comparison to mean something.
  EXPECT_GT(first.first.size(), 20u);
  EXPECT_EQ(first.first, second.first);
  // The places are compared as text with six decimals, not within a loose tolerance.
  EXPECT_EQ(first.second, second.second);
}

}  // namespace
