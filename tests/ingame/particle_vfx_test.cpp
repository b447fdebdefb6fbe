/*
 * Runs one pooled particle effect on a simulated clock and checks its light, its target, its
 * colour and its return to the pool. The fixture builds an effects manager holding a single world
 * effect, and each test plays that effect by name and then steps the harness by whole frames.
 * Playing takes an instance out of the pool and the end of its particles puts it back. A later
 * play must therefore return the same pointer with nothing left over from its first run.
 */
#include "ingame/particle_vfx.h"

#include <gtest/gtest.h>

#include "ingame/vfx_manager.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/testing/harness.h"
#include "ingame/frame_time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

constexpr float kParticleFrame = 0.05f;

// A world effect "fx_spark": particles for 0.5 s that live 0.25 s, and a light of intensity 2
// that fades in 0.2 s.
class ParticleVfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* root = SceneObject::Create("Effects");
    // The tree is built switched off and activated last, so the manager and the effect start with
    // their fields already set.
    root->SetActive(false);
    manager = root->AddComponent<VFXManager>();
    SceneObject* spark = SceneObject::Create("fx_spark", root);
    spark->SetActive(false);
    auto* ps = spark->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.5f;
    ps->main.loop = false;
    ps->main.startLifetime = 0.25f;
    spark->AddComponent<engine::Light>()->intensity = 2;
    auto* fx = spark->AddComponent<ColoredParticleVFX>();
    fx->m_usingLights = true;
    fx->m_PrimaryParticle = ps;
    manager->m_WorldFX.Set("fx_spark", spark);
    root->SetActive(true);
    ASSERT_EQ(VFXManager::Instance(), manager);
  }
  // Finds the pool by the effect's checksum. Its count is of free instances: 0 while the only one
  // plays, 1 once it is back.
  const SceneObjectPool* Pool(VFX* fx) { return manager->Pool(SpaceLocation::World).PoolOf(fx->crc()); }

  et::Harness harness{WithFrameTime(kParticleFrame)};
  VFXManager* manager = nullptr;
};

TEST_F(ParticleVfxTest, PlaysAtFirstStartFadesItsLightAndIsFreedWhenItsParticlesStop) {
  auto* fx = manager->PlayVFX<ParticleVFX>("fx_spark");
  ASSERT_NE(fx, nullptr);
  harness.Step(2);  // 0.1 s
  EXPECT_TRUE(fx->particles()->isPlaying());
  EXPECT_NEAR(fx->light()->intensity, 1.0f, 1e-4) << "half way through its 0.2 s";
  harness.Step(4);
  EXPECT_FLOAT_EQ(fx->light()->intensity, 0.0f);
  harness.Step(8);  // 0.7 s: the last particles still live
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  EXPECT_EQ(Pool(fx)->Count(), 0);
  harness.Step(2);  // 0.8 s: past 0.5 + 0.25
  EXPECT_FALSE(fx->gameObject()->activeSelf());
  EXPECT_EQ(Pool(fx)->Count(), 1);
}

TEST_F(ParticleVfxTest, AReusedEffectLightsUpAgainAndPlaysAgain) {
  auto* fx = manager->PlayVFX<ParticleVFX>("fx_spark");
  // 20 frames are 1 s, past the 0.75 s the effect needs, so the instance is free again.
  harness.Step(20);
  ASSERT_FALSE(fx->gameObject()->activeSelf());
  ASSERT_EQ(manager->PlayVFX<ParticleVFX>("fx_spark"), fx);
  // Read before any step: the light is restored by the play itself, while the particles are
  // checked one frame later.
  EXPECT_FLOAT_EQ(fx->light()->intensity, 2.0f);
  harness.Step(1);
  EXPECT_TRUE(fx->particles()->isPlaying());
  harness.Step(20);
  EXPECT_EQ(Pool(fx)->Count(), 1) << "freed once more";
}

TEST_F(ParticleVfxTest, FollowsItsTargetUntilItsParticlesStop) {
  SceneObject* target = SceneObject::Create("target");
  target->transform().SetPosition({1, 2, 0});
  auto* fx = manager->PlayVFX<ParticleVFX>("fx_spark");
  fx->SetTarget(target);
  EXPECT_EQ(fx->transform().position(), Vector3(1, 2, 0)) << "placed at once";
  target->transform().SetPosition({3, -1, 0});
  harness.Step();
  EXPECT_EQ(fx->transform().position(), Vector3(3, -1, 0));
  fx->Stop();
  harness.Step(10);
  ASSERT_FALSE(fx->gameObject()->activeSelf());
  target->transform().SetPosition({9, 9, 0});
  ASSERT_EQ(manager->PlayVFX<ParticleVFX>("fx_spark"), fx);
  // A target kept from the first run would pull the effect to (9, 9) in this step.
  harness.Step();
  EXPECT_NE(fx->transform().position(), Vector3(9, 9, 0)) << "the target was dropped when it stopped";
}

TEST_F(ParticleVfxTest, AColouredEffectTakesTheVisualsColour) {
  auto* fx = manager->PlayVFX<ColoredParticleVFX>("fx_spark");
  VisualData visual;
  visual.color = {0.2f, 0.4f, 0.6f, 1};
  fx->SetSpecialVisuals(&visual);
  EXPECT_EQ(fx->particles()->main.startColor, engine::Color(0.2f, 0.4f, 0.6f, 1));
  fx->SetSpecialVisuals(nullptr);
  EXPECT_EQ(fx->particles()->main.startColor, engine::Color(0.2f, 0.4f, 0.6f, 1));
  ParticleVFX* plain = fx;
  // The qualified call skips virtual dispatch and runs the base version on the same object.
  plain->ParticleVFX::SetSpecialVisuals(&visual);  // the base does nothing
}

}  // namespace
}  // namespace Pelleron
