// The run's physics layers on the real start-up: named, and the pair filter in place after every
// boot (the physics world's settings start afresh at each engine reset).
#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "content/run_layers.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/testing/harness.h"

namespace Pelleron {
namespace {

using engine::LayerMask;
using engine::Physics2D;

struct PairCase {
  const char* a;
  const char* b;
  bool touch;
};
// What meets what in a run, as a player sees it.
constexpr PairCase kPairs[] = {
    {"PlayerBullet", "Enemy", true},        // the player's shots hit enemies and bosses
    {"PlayerBullet", "Default", true},      // and leave the world's area
    {"PlayerBullet", "Character", false},   // never the shooter
    {"PlayerBullet", "BountyEntity", false},  // fly through collectables
    {"PlayerBullet", "Meteor", false},
    {"PlayerBullet", "PlayerBullet", false},
    {"EnemyBullet", "Character", true},     // a boss's shot kills the player
    {"EnemyBullet", "Default", true},
    {"EnemyBullet", "Enemy", false},        // and spares the boss's side
    {"Enemy", "Character", true},           // an enemy kills by touch
    {"Enemy", "Enemy", false},
    {"Enemy", "BountyEntity", false},
    {"Meteor", "Character", true},          // a meteor kills the player
    {"Meteor", "Enemy", true},              // and hurts the enemies it falls through
    {"Meteor", "Meteor", false},
    {"BountyEntity", "Character", true},    // the collector takes collectables
    {"BountyEntity", "Default", true},      // which stay between the walls
    {"BountyEntity", "BountyEntity", false},
    {"Character", "Default", true},
    {"VFX", "Default", false},              // a front-end preview touches nothing
    {"VFX", "VFX", false},
    {"VFX", "Enemy", false},
    {"Default", "Default", true},
};

void ExpectPairs(const std::string& when) {
  for (const PairCase& c : kPairs) {
    const int a = LayerMask::NameToLayer(c.a);
    const int b = LayerMask::NameToLayer(c.b);
    ASSERT_GE(a, 0) << c.a;
    ASSERT_GE(b, 0) << c.b;
    EXPECT_EQ(!Physics2D::GetIgnoreLayerCollision(a, b), c.touch) << c.a << " / " << c.b << " " << when;
    EXPECT_EQ(!Physics2D::GetIgnoreLayerCollision(b, a), c.touch) << c.b << " / " << c.a << " " << when;
  }
}

TEST(RunLayers, NamedAndFilteredAfterEveryBoot) {
  Content::RegisterAll();
  engine::testing::Harness h;
  EXPECT_EQ(LayerMask::NameToLayer("Character"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("BountyEntity"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("VFX"), 10);
  EXPECT_GE(engine::SortingLayer::GetLayerValueFromName("VFX"), 0);
  h.Boot("bootloader");
  ExpectPairs("after the first boot");
  h.Restart();
  h.Boot("bootloader");
  ExpectPairs("after a restart");
}

}  // namespace
}  // namespace Pelleron
