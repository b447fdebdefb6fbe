/*
 * Plays falling meteors and their warnings through a stepped engine with scripted random numbers
 * and recorded sounds. A warning is spawned from an inactive template and set up with a column, a
 * difficulty and an optional target; it follows the target, flashes its line, then drops a meteor
 * when it ends or is despawned. The meteor gets one downward push, hits attackables it passes
 * through and returns to its pool below the world. The tests share one handler, whose pools reuse
 * instances, so a test with several cases must clear its recordings and pool its meteors between
 * them.
 */
#include "ingame/meteor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sfx_manager.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/scripted_random.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// 0.35 s is exactly seven of these frames. Summed floats can cross a limit one frame late, which
// is why the time checks below allow one frame of tolerance.
constexpr float kMeteorFrame = 0.05f;

// A world 7.2 x 12.8 around the origin, a warning and a meteor template, the player's object and
// a recorder of the sounds played by name.
class MeteorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random = ScriptedRandom::Install();
    world = SceneObject::Create("World");
    WorldInfo::Init(world, 7.2f, 12.8f);
    SceneObject::Create("Effects")->AddComponent<VFXManager>();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the effects
    // manager.
    ASSERT_NE(VFXManager::Instance(), nullptr);
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(file); });

    meteorTemplate = SceneObject::Create("pf_meteor");
    // The template stays inactive, so it takes no part in the scene itself; the handler hands out
    // the instances that do.
    meteorTemplate->SetActive(false);
    auto* box = meteorTemplate->AddComponent<engine::BoxCollider2D>();
    // The height of 1.2 gives two limits used below: half of it places the drop above the screen,
    // the whole of it goes into the line where a meteor is pooled.
    box->SetSize({0.8f, 1.2f});
    box->SetIsTrigger(true);
    // Without gravity the velocity changes only by the push or by a test's own SetVelocity, so it
    // can be compared with exact numbers.
    meteorTemplate->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    meteorTemplate->AddComponent<Meteor>()->m_Collider = box;

    warningTemplate = SceneObject::Create("meteor_spawner");
    warningTemplate->SetActive(false);
    auto* comit = warningTemplate->AddComponent<FallingComit>();
    comit->m_WarningLine = SceneObject::Create("Line", warningTemplate);
    comit->m_MeteorTemplate = meteorTemplate;

    player = SceneObject::Create("Player");
    player->transform().SetPosition({2, -5, 0});
  }
  // The random source is set through a static call and would otherwise stay in place for the next
  // test.
  void TearDown() override { Rng::SetSource(nullptr); }

  // Spawns a warning and starts it at column x. Setup draws the push power, so a scripted float
  // must be queued before this call. A null target leaves the warning in its column.
  FallingComit* Warning(MeteorDifficulty difficulty, float x, SceneObject* target) {
    auto* comit = handler.Spawn<FallingComit>(warningTemplate, ScreenSide::OnScreen, UILocation::Top);
    comit->Setup(x, difficulty, target);
    return comit;
  }
  // The inactive meteor template carries a Meteor as well and must not be counted, nor must
  // meteors that are back in their pool.
  std::vector<Meteor*> LiveMeteors() const {
    std::vector<Meteor*> live;
    for (Meteor* m : engine::Engine::FindObjectsOfType<Meteor>(false))
      if (m->IsAlive()) live.push_back(m);
    return live;
  }
  int Alerts() const {
    int n = 0;
    for (SFXFile f : sounds) n += f == SFXFile::minor_alert_one;
    return n;
  }

  // Declared first, so the engine exists before the handler is built and is still there when the
  // handler is destroyed.
  et::Harness harness{WithFrameTime(kMeteorFrame)};
  std::shared_ptr<ScriptedRandom> random;
  IG_WorldHandler handler;
  SceneObject* world = nullptr;
  SceneObject* meteorTemplate = nullptr;
  SceneObject* warningTemplate = nullptr;
  SceneObject* player = nullptr;
  std::vector<SFXFile> sounds;
};

TEST_F(MeteorTest, WarningTimelineOfEachDifficulty) {
  // Line toggles every 0.35 s while the warning runs; following ends one second before the drop.
  struct Case {
    MeteorDifficulty difficulty;
    float ttl;  // the warning's whole length
    float minPower, maxPower;
  };
  const Case cases[] = {
      {MeteorDifficulty::VeryEasy, 6, 15, 21}, {MeteorDifficulty::Easy, 5, 50, 101},
      {MeteorDifficulty::Medium, 4, 100, 251}, {MeteorDifficulty::Hard, 3, 250, 351},
      {MeteorDifficulty::VeryHard, 2, 350, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.difficulty));
    sounds.clear();
    // The request made by this case's Setup must be the single entry, or index 0 below would show
    // the range of an earlier case.
    random->floatRequests.clear();
    player->transform().SetPosition({3, -5, 0});
    FallingComit* comit = Warning(c.difficulty, -3, player);
    EXPECT_FLOAT_EQ(comit->TTL(), c.ttl);
    ASSERT_EQ(random->floatRequests.size(), 1u);
    EXPECT_FLOAT_EQ(random->floatRequests[0].first, c.minPower);
    EXPECT_FLOAT_EQ(random->floatRequests[0].second, c.maxPower);
    EXPECT_FALSE(comit->LineShown());

    std::vector<double> toggles;
    bool shown = false;
    double stoppedFollowingAt = -1;
    double elapsed = 0;
    // The cap of 10 s ends the loop if a warning never stops; the longest case takes 6 s.
    while (comit->Running() && elapsed < 10) {
      harness.Step();
      elapsed += kMeteorFrame;
      if (comit->LineShown() != shown) {
        shown = comit->LineShown();
        toggles.push_back(elapsed);
      }
      // Keeps the first frame without following; later frames must not overwrite it.
      if (stoppedFollowingAt < 0 && !comit->Following()) stoppedFollowingAt = elapsed;
    }
    EXPECT_NEAR(elapsed, c.ttl, kMeteorFrame + 1e-4) << "the meteor drops at the end of the warning";
    // Whole 0.35 s periods before the drop: 6 s gives 17, 5 s gives 14, 4 s gives 11, 3 s gives 8
    // and 2 s gives 5. After an odd number the line is shown, so the drop that hides it can record
    // one change more, which is removed before the counts are compared.
    const size_t wantToggles = static_cast<size_t>((c.ttl - 1e-4) / 0.35f);
    // The drop hides a shown line, which is no toggle of its own.
    if (toggles.size() == wantToggles + 1 && !comit->LineShown()) toggles.pop_back();
    ASSERT_EQ(toggles.size(), wantToggles);
    for (size_t i = 0; i < toggles.size(); ++i) EXPECT_NEAR(toggles[i], 0.35 * (i + 1), kMeteorFrame + 1e-4) << i;
    // Odd toggles show the line, so the shortest warning, with five toggles, just reaches three
    // showings at about 0.35, 1.05 and 1.75 s. Longer ones show it more often but stay silent from
    // the fourth on.
    EXPECT_EQ(Alerts(), 3) << "only the first three showings sound";
    EXPECT_NEAR(stoppedFollowingAt, c.ttl - 1, kMeteorFrame + 1e-4);
    // 1 unit/s toward x = 3 from -3 for ttl - 1 seconds.
    EXPECT_NEAR(comit->transform().position().x, -3 + (c.ttl - 1), kMeteorFrame + 1e-3);
    // Pooling deactivates the warning but does not destroy it, so its position can still be read
    // for the comparison with the meteor.
    EXPECT_FALSE(comit->gameObject()->activeSelf()) << "the warning went back to its pool";
    ASSERT_EQ(LiveMeteors().size(), 1u);
    Meteor* meteor = LiveMeteors()[0];
    EXPECT_NEAR(meteor->transform().position().x, comit->transform().position().x, 1e-5);
    // The top edge is at 6.4 and half the collider is 0.6, so the meteor's centre starts at 7.0
    // with its lower edge on the screen's top.
    EXPECT_NEAR(meteor->transform().position().y, WorldInfo::top + 0.6f, 1e-4) << "just above the screen";
    // The next case expects exactly one live meteor, so this one has to leave the scene first.
    meteor->ReturnToWorldPool();
  }
}

TEST_F(MeteorTest, TheMeteorIsPushedDownOnceWithThePowerDrawn) {
  // Queued before Setup draws; 321 lies inside the range for Hard, 250 to 351.
  random->floats.push_back(321.0f);
  FallingComit* comit = Warning(MeteorDifficulty::Hard, 1, nullptr);
  EXPECT_FLOAT_EQ(comit->Power(), 321.0f);
  // Despawning drops the meteor at once, without waiting for the 3 s of the warning.
  comit->Despawn();
  ASSERT_EQ(LiveMeteors().size(), 1u);
  Meteor* meteor = LiveMeteors()[0];
  auto* body = meteor->GetComponent<engine::Rigidbody2D>();
  harness.Step();  // one physics step of 0.02 s at least
  float vy = body->velocity().y;
  EXPECT_LT(vy, 0);
  // A force acting for one physics step on mass 1 changes the velocity by force times step length.
  // A frame of 0.05 s can hold more than one physics step, so a push repeated in each step would
  // already show here.
  EXPECT_NEAR(vy, -321.0f * engine::Time::fixedDeltaTime(), 1e-3) << "one push, mass 1";
  harness.Step();
  EXPECT_NEAR(body->velocity().y, vy, 1e-3) << "no second push (no gravity on this template)";
}

TEST_F(MeteorTest, AWarningWhoseTargetIsGoneStaysButStillFlashesAndDrops) {
  SceneObject* target = SceneObject::Create("Target");
  target->transform().SetPosition({3, 0, 0});
  FallingComit* comit = Warning(MeteorDifficulty::VeryHard, 0.5f, target);
  // Four frames are 0.2 s, which at 1 unit/s moves the warning from 0.5 to about 0.7, proof that
  // it was following before the target goes.
  harness.Step(4);
  float x = comit->transform().position().x;
  EXPECT_GT(x, 0.5f);
  engine::Engine::DestroyImmediate(target);
  // This second covers the 0.8 s of following that were left, so a warning still heading for the
  // old position would have moved.
  harness.Step(20);
  EXPECT_FLOAT_EQ(comit->transform().position().x, x);
  // Brings the total to 54 frames, or 2.7 s, past the end of the 2 s warning.
  harness.Step(30);
  EXPECT_EQ(Alerts(), 3);
  EXPECT_EQ(LiveMeteors().size(), 1u);
}

TEST_F(MeteorTest, PauseStopsTheWarningClockAndTheMeteorsBottomCheck) {
  FallingComit* comit = Warning(MeteorDifficulty::VeryHard, 0, player);
  // Half a second in, the warning is still following, so both its clock and its movement have
  // something left to stop.
  harness.Step(10);
  float x = comit->transform().position().x;
  GameDirector::GamePaused.Raise();
  // Five seconds of paused frames, more than the whole 2 s warning; a clock that ran on would have
  // dropped the meteor.
  harness.Step(100);
  EXPECT_TRUE(comit->Running()) << "the clock stood still";
  EXPECT_FLOAT_EQ(comit->transform().position().x, x);
  GameDirector::GameResumed.Raise();
  // Two more seconds bring the running time to 2.5 s, enough to finish the warning only because
  // the first half second was kept.
  harness.Step(40);
  ASSERT_FALSE(comit->Running());
  ASSERT_EQ(LiveMeteors().size(), 1u);
  Meteor* meteor = LiveMeteors()[0];

  const float line = WorldInfo::bottom - 1.2f - Meteor::kBelowWorldMargin;
  GameDirector::GamePaused.Raise();
  meteor->transform().SetPosition({0, line - 1, 0});
  harness.Step();
  EXPECT_TRUE(meteor->IsAlive()) << "paused: no bottom check";
  GameDirector::GameResumed.Raise();
  // Placed again so that the result does not depend on what the paused frame did to the body.
  meteor->transform().SetPosition({0, line - 1, 0});
  harness.Step();
  EXPECT_FALSE(meteor->IsAlive());
  EXPECT_FALSE(meteor->gameObject()->activeSelf()) << "back in its pool";
}

TEST_F(MeteorTest, AMeteorIsPooledOnlyBelowTheBottomByItsHeightAndTheMargin) {
  FallingComit* comit = Warning(MeteorDifficulty::VeryHard, 0, nullptr);
  comit->Despawn();
  Meteor* meteor = LiveMeteors().at(0);
  auto* body = meteor->GetComponent<engine::Rigidbody2D>();
  const float line = WorldInfo::bottom - 1.2f - Meteor::kBelowWorldMargin;
  // Cancels the drop's push. A moving body would cross the 0.01 gap in the next frame and be
  // pooled although it was placed above the line.
  body->PutAtRest();
  meteor->transform().SetPosition({0, line + 0.01f, 0});
  harness.Step();
  EXPECT_TRUE(meteor->IsAlive());
  // Exactly on the line already counts as out, so the comparison includes equality.
  meteor->transform().SetPosition({0, line, 0});
  harness.Step();
  EXPECT_FALSE(meteor->IsAlive());

  // Taken again from its pool, it starts at rest.
  Meteor* again = handler.Spawn<Meteor>(meteorTemplate, ScreenSide::OffScreen, UILocation::Top);
  // The same instance must come back, or the check for a velocity of zero would say nothing about
  // leftovers from its earlier use.
  ASSERT_EQ(again, meteor);
  again->Spawn({0, 7, 0});
  EXPECT_EQ(again->GetComponent<engine::Rigidbody2D>()->velocity().y, 0.0f);
}

TEST_F(MeteorTest, AWarningWithoutAMeteorTemplateLogsOnceAndStillGoesBack) {
  // Cleared on the template before anything is spawned, so the warnings made from it have no
  // meteor to drop.
  warningTemplate->GetComponent<FallingComit>()->m_MeteorTemplate = nullptr;
  for (int i = 0; i < 2; ++i) {
    FallingComit* comit = Warning(MeteorDifficulty::VeryHard, 0, nullptr);
    comit->Despawn();
    EXPECT_FALSE(comit->gameObject()->activeSelf());
  }
  // Two warnings failed and one error was logged. The second loop adds one more for the other
  // cause, so the total becomes 2 and not 4.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(LiveMeteors().empty());

  // A template without a meteor on it: the same.
  SceneObject* plain = SceneObject::Create("pf_rock");
  plain->SetActive(false);
  for (int i = 0; i < 2; ++i) {
    FallingComit* comit = Warning(MeteorDifficulty::VeryHard, 0, nullptr);
    comit->m_MeteorTemplate = plain;
    comit->Despawn();
  }
  // Must hold before the second message is read by index.
  ASSERT_EQ(harness.log().Count(engine::LogLevel::Error), 2u);
  EXPECT_NE(harness.log().Messages(engine::LogLevel::Error)[1].find("pf_rock"), std::string::npos);
}

// Something hittable that records the hits it takes.
class Target : public engine::ComponentBase<Target>, public IAttackable {
 public:
  bool IsAlive() const override { return alive; }
  engine::SceneObject* targetObject() const override { return gameObject(); }
  // Keeps a copy of each hit in order of arrival, so the number of entries shows how often the
  // meteor struck.
  void OnAttacked(const Damage& damage, DamageResult& result) override {
    hits.push_back(damage);
    result = DamageResult::Damaged;
  }
  bool alive = true;
  std::vector<Damage> hits;
};

TEST_F(MeteorTest, AFallingMeteorQueuesOneFatalMetallicHitOnEachLiveAttackableItTouches) {
  DamageModule::Instance()->Init();
  struct Placed {
    const char* name;
    const char* tag;
    bool alive;
    size_t wantHits;
  };
  // Both a fitting tag and a live target are needed: the dead enemy fails on life alone, the last
  // two on their tag alone.
  const Placed placed[] = {
      {"enemy above", "Attackable", true, 1}, {"player", "Player", true, 1},
      {"dead enemy", "Attackable", false, 0}, {"untagged", "Untagged", true, 0},
      {"scene area", "Scene", true, 0},
  };
  std::vector<Target*> targets;
  float y = 2;
  for (const Placed& p : placed) {
    SceneObject* obj = SceneObject::Create(p.name);
    obj->SetTag(p.tag);
    obj->transform().SetPosition({0, y, 0});
    obj->AddComponent<engine::BoxCollider2D>()->SetSize({1, 0.5f});
    targets.push_back(obj->AddComponent<Target>());
    targets.back()->alive = p.alive;
    // The centres run from 2 down to -4 in steps of 1.5, leaving gaps of 1.0 between boxes. The
    // meteor is 1.2 high, so it can touch two neighbours at once and each must still get its own
    // single hit.
    y -= 1.5f;
  }
  Meteor* meteor = handler.Spawn<Meteor>(meteorTemplate, ScreenSide::OffScreen, UILocation::Top);
  meteor->Spawn({0, 4, 0});
  meteor->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -8});
  // Forty frames at 8 units/s are enough for 16 units, well past the lowest target at -4. The
  // overlap with one target lasts several physics steps, so a hit per step would give counts above
  // 1.
  harness.Step(40);
  for (size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(placed[i].name);
    ASSERT_EQ(targets[i]->hits.size(), placed[i].wantHits);
    if (placed[i].wantHits == 0) continue;
    const Damage& hit = targets[i]->hits[0];
    EXPECT_EQ(hit.m_Damage, 1.0f);
    EXPECT_TRUE(hit.Fatal);
    EXPECT_EQ(hit.Reason, DeathReason::Metallic);
    EXPECT_EQ(hit.Attacker(), nullptr);
    EXPECT_EQ(hit.Target(), targets[i]);
  }
  EXPECT_LT(meteor->transform().position().y, -6) << "it kept falling through them";
}

}  // namespace
}  // namespace Pelleron
