/*
 * Tests the handler that spawns pooled objects into the world, and the world's borders that it
 * places them by. A spawn takes an instance from the pool named after the template, puts it under
 * the world container and, given a location, shifts it by half its size to sit inside or outside
 * the border. The fixture offers one template with a size and one without, both inactive, so that
 * active objects are spawned instances. The borders are static and have to be set through
 * WorldInfo::Init before anything is placed or clamped.
 */
#include "ingame/ig_world_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/crc32.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// A pooled object with a size that wants to know its handler.
class Sized : public engine::ComponentBase<Sized>, public ISpriteHelper, public IWorldObject {
 public:
  Vector2 GetWorldSize() const override { return size; }
  // The instance is told the pool's name together with the handler, which is what it needs to hand
  // itself back through ReturnFromPool.
  void SetWorld(IG_WorldHandler* h, const std::string& name) override {
    handler = h;
    poolName = name;
  }
  Vector2 size{1, 2};
  IG_WorldHandler* handler = nullptr;
  std::string poolName;
};

// A component without a size.
class Plain : public engine::ComponentBase<Plain> {};

class WorldHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container = SceneObject::Create("World");
    // The container stands away from the origin and the template gets an offset and a turn of its
    // own. A spawn that kept local values would therefore land somewhere other than (0, 0, 0), and
    // the test would notice.
    container->transform().SetPosition({5, 5, 0});
    WorldInfo::Init(container, 7.2f, 12.8f);
    sized = SceneObject::Create("pf_meteor");
    sized->transform().SetLocalPosition({3, 3, 0});
    sized->transform().SetLocalEulerAngles({0, 0, 45});
    sized->AddComponent<Sized>();
    sized->SetActive(false);
    plain = SceneObject::Create("pf_coin");
    plain->AddComponent<Plain>();
    plain->SetActive(false);
  }
  et::Harness harness;
  IG_WorldHandler handler;
  SceneObject* container = nullptr;
  SceneObject* sized = nullptr;
  SceneObject* plain = nullptr;
};

// Each border is half the world's size from the centre: 12.8 / 2 = 6.4 and 7.2 / 2 = 3.6. The
// container's position of (5, 5) does not shift them.
TEST_F(WorldHandlerTest, InitSetsTheBordersFromTheWorldSize) {
  EXPECT_FLOAT_EQ(WorldInfo::top, 6.4f);
  EXPECT_FLOAT_EQ(WorldInfo::bottom, -6.4f);
  EXPECT_FLOAT_EQ(WorldInfo::left, -3.6f);
  EXPECT_FLOAT_EQ(WorldInfo::right, 3.6f);
  EXPECT_EQ(WorldInfo::StartingPosition, Vector3(0, 0, 0));
  EXPECT_EQ(WorldInfo::TopPosition, Vector3(0, 6.4f, 0));
  EXPECT_EQ(WorldInfo::BottomPosition, Vector3(0, -6.4f, 0));
  EXPECT_EQ(WorldInfo::LeftPosition, Vector3(-3.6f, 0, 0));
  EXPECT_EQ(WorldInfo::RightPosition, Vector3(3.6f, 0, 0));
  EXPECT_EQ(IG_WorldHandler::Container(), container);
  engine::Engine::DestroyImmediate(container);
  EXPECT_EQ(IG_WorldHandler::Container(), nullptr) << "the container is held weakly";
}

TEST_F(WorldHandlerTest, SpawnTakesFromThePoolOfTheTemplateNameAtTheOriginUnderTheContainer) {
  SceneObject* a = handler.Spawn(sized);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->parent(), container);
  EXPECT_EQ(a->name(), "pf_meteor(Clone)_" + std::to_string(Core::Crc32::Crc("pf_meteor")));
  EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(a->transform().eulerAngles(), Vector3(0, 0, 0));
  ASSERT_EQ(handler.pools().count("pf_meteor"), 1u);
  EXPECT_EQ(handler.pools().at("pf_meteor")->crc(), Core::Crc32::Crc("pf_meteor"));

  // After its return the instance is inactive and waits in its pool, so the next spawn must give
  // the very same pointer and not a new clone.
  handler.ReturnFromPool("pf_meteor", a);
  handler.ReturnFromPool("pf_unknown", a);  // no pool of that name: nothing
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(handler.Spawn(sized), a);
  EXPECT_EQ(handler.Spawn(nullptr), nullptr);
}

TEST_F(WorldHandlerTest, SpawnPlacesAtEachLocationOnOrOffScreenBySize) {
  // Borders: top 6.4, bottom -6.4, left -3.6, right 3.6; the sized object is 1 wide, 2 high.
  using L = UILocation;
  // For the object 1 wide and 2 high, Top on screen is 6.4 - 1 = 5.4 and off screen 6.4 + 1 = 7.4.
  // The side matters only vertically: x is moved inwards by 0.5 in both cases, so Left gives -3.6
  // + 0.5 = -3.1 either way. Without a size the object sits on the border itself.
  struct Case {
    L location;
    Vector3 plain, onScreen, offScreen;
  };
  const Case cases[] = {
      {L::Top, {0, 6.4f}, {0, 5.4f}, {0, 7.4f}},
      {L::TopLeft, {-3.6f, 6.4f}, {-3.1f, 5.4f}, {-3.1f, 7.4f}},
      {L::TopRight, {3.6f, 6.4f}, {3.1f, 5.4f}, {3.1f, 7.4f}},
      {L::Left, {-3.6f, 0}, {-3.1f, 0}, {-3.1f, 0}},
      {L::Right, {3.6f, 0}, {3.1f, 0}, {3.1f, 0}},
      {L::Bottom, {0, -6.4f}, {0, -5.4f}, {0, -7.4f}},
      {L::BottomLeft, {-3.6f, -6.4f}, {-3.1f, -5.4f}, {-3.1f, -7.4f}},
      {L::BottomRight, {3.6f, -6.4f}, {3.1f, -5.4f}, {3.1f, -7.4f}},
      {L::Center, {0, 0}, {0, 0}, {0, 0}},
  };
  auto expectAt = [](const SceneObject* obj, Vector3 want, const std::string& what) {
    Vector3 got = obj->transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
    EXPECT_EQ(got.z, 0.0f) << what;
  };
  for (const Case& c : cases) {
    const std::string where = "location " + std::to_string(static_cast<int>(c.location));
    for (ScreenSide side : {ScreenSide::OnScreen, ScreenSide::OffScreen})
      expectAt(handler.Spawn<Plain>(plain, side, c.location)->gameObject(), c.plain, where + " without a size");
    expectAt(handler.Spawn<Sized>(sized, ScreenSide::OnScreen, c.location)->gameObject(), c.onScreen, where + " on screen");
    expectAt(handler.Spawn<Sized>(sized, ScreenSide::OffScreen, c.location)->gameObject(), c.offScreen,
             where + " off screen");
  }
}

TEST_F(WorldHandlerTest, ASpawnedWorldObjectLearnsItsHandlerAndPoolName) {
  Sized* s = handler.Spawn<Sized>(sized, ScreenSide::OnScreen, UILocation::Top);
  EXPECT_EQ(s->handler, &handler);
  EXPECT_EQ(s->poolName, "pf_meteor");
}

TEST_F(WorldHandlerTest, SpawnOfAComponentTheInstanceLacksPutsItBackBeforeFailing) {
  EXPECT_THROW(handler.Spawn<Sized>(plain, ScreenSide::OnScreen, UILocation::Top), std::runtime_error);
  // Count gives the instances waiting in the pool. One after the throw means that the clone was
  // put back, and zero after the next spawn means that it was taken out again.
  const SceneObjectPool& pool = *handler.pools().at("pf_coin");
  ASSERT_EQ(pool.Count(), 1);
  SceneObject* again = handler.Spawn(plain);
  EXPECT_TRUE(again->GetComponent<Plain>());
  EXPECT_EQ(pool.Count(), 0) << "the returned instance is handed out again, no new one made";
}

TEST(WorldHandlerClamp, LimitsXToTheBordersLessHalfTheAnchorAndTheLeftLimitWins) {
  et::Harness harness;
  // Clamping needs just the static borders, so the world is set up without a container.
  WorldInfo::Init(nullptr, 7.2f, 12.8f);
  struct Case {
    const char* name;
    float x, width, want;
  };
  const Case cases[] = {
      {"inside", 1.0f, 2.0f, 1.0f},
      {"beyond the right", 3.5f, 2.0f, 2.6f},
      {"beyond the left", -9.0f, 2.0f, -2.6f},
      {"no anchor: the border itself", 4.0f, 0.0f, 3.6f},
      {"anchor wider than the world", 0.0f, 10.0f, 1.4f},
  };
  for (const Case& c : cases) {
    // Half the anchor's width comes off each side: 3.6 - 1 = 2.6 for a width of 2. With a width of
    // 10 the limits cross, the right one at -1.4 and the left one at 1.4; the left one wins, so x
    // becomes 1.4. The y and z pass through unchanged.
    Vector3 got = IG_WorldHandler::ClampWithinX({c.x, 2.5f, 1.0f}, {c.width, 3.0f});
    EXPECT_NEAR(got.x, c.want, 1e-5) << c.name;
    EXPECT_EQ(got.y, 2.5f) << c.name;
    EXPECT_EQ(got.z, 1.0f) << c.name;
  }
}

}  // namespace
}  // namespace Pelleron
