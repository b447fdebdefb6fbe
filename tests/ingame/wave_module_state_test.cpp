#include "ingame/wave_module_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ingame/run_states_fixture.h"
#include "platform/text.h"

namespace Pelleron {
namespace {

using engine::SceneObject;
using testing::kFirstPeriod;
using testing::kRunFrame;
using testing::kSecondPeriod;

class WaveTest : public testing::RunStatesTest {
 protected:
  void SetUp() override {
    RunStatesTest::SetUp();
    Push("Wave");
  }
};

// Each draw asks for its range with both ends included; the set's data is read again after a boss.
TEST_F(WaveTest, MeteorDataIsDrawnWithBothEndsIncludedFromTheSetInUse) {
  // At construction, from set 0 (the script is empty, so each draw is the bottom of its range).
  ASSERT_EQ(random->intRequests, (std::vector<std::pair<int, int>>{{1, 4}}));
  ASSERT_EQ(random->floatRequests, (std::vector<std::pair<float, float>>{{0.5f, 2.5f}, {1, 2}}));
  EXPECT_EQ(wave->MeteorsInNextRound(), 1);
  EXPECT_FLOAT_EQ(wave->NextMeteorTimer(), 1.5f) << "the draw plus 1";
  EXPECT_FLOAT_EQ(wave->NextMeteorSpacer(), 1);
  EXPECT_EQ(wave->MeteorRoundsAllowed(), 2) << "the entry allows the set's rounds";

  // The top of each range, drawn at the boss from set 1.
  for (int i = 0; i < 10; ++i) wave->IncrementInternal();
  random->intRequests.clear();
  random->floatRequests.clear();
  random->ints = {4};
  random->floats = {4, 3};
  wave->StartNextWave();
  Frame(0.2f);
  ASSERT_EQ(Current(), intro);
  EXPECT_EQ(wave->CurrentWaveSet(), 1);
  EXPECT_EQ(random->intRequests, (std::vector<std::pair<int, int>>{{2, 5}}));
  EXPECT_EQ(random->floatRequests, (std::vector<std::pair<float, float>>{{2, 4}, {2, 3}}));
  EXPECT_EQ(wave->MeteorsInNextRound(), 4);
  EXPECT_FLOAT_EQ(wave->NextMeteorTimer(), 5);
  EXPECT_FLOAT_EQ(wave->NextMeteorSpacer(), 3);
  EXPECT_EQ(wave->MeteorRoundsStarted(), 0);
  Push("Wave");
  EXPECT_EQ(wave->MeteorRoundsAllowed(), 1);
}

// Ten formations, the boss, then a formation at once and periods of the next set; the levels rise
// on even counts, evenly over the five slots.
TEST_F(WaveTest, PeriodsFormationsAndMinionLevelsAcrossABoss) {
  struct Period {
    int count;  // the count once the period has ended
    std::vector<int> levels;
  };
  const std::vector<Period> periods = {
      {1, {1, 0, 0, 0, 0}}, {2, {1, 0, 0, 0, 0}}, {3, {1, 1, 0, 0, 0}}, {4, {1, 1, 0, 0, 0}},
      {5, {1, 1, 1, 0, 0}}, {6, {1, 1, 1, 0, 0}}, {7, {1, 1, 1, 1, 0}}, {8, {1, 1, 1, 1, 0}},
      {9, {1, 1, 1, 1, 1}}, {10, {1, 1, 1, 1, 1}},
  };
  EXPECT_FLOAT_EQ(wave->NextWaveDuration(), kFirstPeriod);
  for (const Period& p : periods) {
    SCOPED_TRACE(p.count);
    wave->OnUpdate(kFirstPeriod);
    EXPECT_EQ(wave->CurrentWave(), p.count);
    EXPECT_EQ(wave->CurrentMinions(), p.levels);
    EXPECT_EQ(wavesStarted, p.count);
    EXPECT_FLOAT_EQ(wave->NextWaveDuration(), kFirstPeriod);
    EXPECT_EQ(wave->IsUpgrade(), (p.count - 1) % 2 == 0);
    EXPECT_FALSE(wave->IsBossWave());
  }
  std::vector<IG_SimpleWave*> formations = LiveFormations();
  ASSERT_EQ(formations.size(), 10u);
  // Each crosses in one period, its enemies at the slot levels of its period (the script keeps
  // the slots in order).
  for (GenericEnemy* enemy : {formations.back()->children()[0].get(), formations.back()->children()[4].get()})
    EXPECT_EQ(enemy->level(), 1);
  EXPECT_EQ(formations.front()->children()[1]->level(), 0);

  // Count 10: an upgrade, then the boss instead of a formation.
  wave->OnUpdate(kFirstPeriod);
  EXPECT_TRUE(wave->IsBossWave());
  EXPECT_EQ(Current(), intro);
  EXPECT_EQ(wave->CurrentWave(), 11);
  EXPECT_EQ(wave->CurrentWaveSet(), 1);
  EXPECT_EQ(wave->CurrentMinions(), (std::vector<int>{2, 1, 1, 1, 1}));
  EXPECT_EQ(wavesStarted, 10);
  EXPECT_EQ(LiveFormations().size(), 10u);

  // Back from the boss the overdue period ends at once: count 11, no upgrade, the next set's period.
  Push("Wave");
  wave->OnUpdate(kRunFrame);
  EXPECT_EQ(wavesStarted, 11);
  EXPECT_EQ(wave->CurrentWave(), 12);
  EXPECT_FALSE(wave->IsUpgrade());
  EXPECT_FLOAT_EQ(wave->NextWaveDuration(), kSecondPeriod);
  // Nine more formations to the second boss, at count 20.
  for (int i = 0; i < 8; ++i) wave->OnUpdate(kSecondPeriod);
  EXPECT_EQ(wavesStarted, 19);
  EXPECT_EQ(Current(), wave);
  wave->OnUpdate(kSecondPeriod);
  EXPECT_EQ(Current(), intro);
  EXPECT_EQ(wave->CurrentWaveSet(), 2);
  // More bosses than sets: the last set keeps serving.
  EXPECT_FLOAT_EQ(wave->CurrentWaveData()->duration(), kSecondPeriod);
}

TEST_F(WaveTest, AnUpgradeRaisesOneOfTheLowestSlotsAndTheShuffleHandsEachSlotOnce) {
  // Three upgrades fill slots 0 to 2; the fourth draws among slots 3 and 4.
  for (int i = 0; i < 3; ++i) wave->Minions_Upgrade();
  random->ints = {1};
  random->intRequests.clear();
  wave->Minions_Upgrade();
  EXPECT_EQ(random->intRequests, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(wave->CurrentMinions(), (std::vector<int>{1, 1, 1, 0, 1}));
  // Slots 4, 0, 3, 2 and 1 from the remaining ones each time.
  random->ints = {4, 0, 2, 1};
  random->intRequests.clear();
  const std::vector<int>& shuffled = wave->Minions_Generate();
  EXPECT_EQ(shuffled, (std::vector<int>{1, 1, 0, 1, 1}));
  EXPECT_EQ(random->intRequests, (std::vector<std::pair<int, int>>{{0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}));
  EXPECT_EQ(&wave->Minions_Generate(), &shuffled) << "the same array every time";
}

// Rounds start once the count reaches the set's entry, one frame later meteors come a spacer of
// real time apart at the character, and no more than the set allows come before the next boss.
TEST_F(WaveTest, MeteorRoundsWaitForTheEntryAndStopAtTheSetsLimit) {
  // Timer 1.5 s (24 frames), one meteor, spacer 1 s (16 frames): the script is empty.
  Frames(24);
  EXPECT_LE(wave->NextMeteorTimer(), 0) << "ran out and waits";
  EXPECT_EQ(wave->MeteorRoundsStarted(), 0) << "count 0 is below the entry";
  // The period ends at 2 s (count 1); the round starts at the next update.
  Frames(8);
  EXPECT_EQ(wave->CurrentWave(), 1);
  EXPECT_EQ(wave->MeteorRoundsStarted(), 0);
  EXPECT_TRUE(LiveWarnings().empty());
  random->ints = {3};  // the next round's three meteors
  Frame();
  EXPECT_EQ(wave->MeteorRoundsStarted(), 1);
  EXPECT_EQ(wave->MeteorsInNextRound(), 3);
  EXPECT_TRUE(LiveWarnings().empty()) << "one frame first";
  Frame();
  std::vector<FallingComit*> warnings = LiveWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0]->difficulty(), MeteorDifficulty::Easy);
  EXPECT_FLOAT_EQ(warnings[0]->transform().position().x, player->transform().position().x);

  // The second round: three meteors 1 s apart, after the new timer of 1.5 s.
  Frames(22);
  EXPECT_EQ(wave->MeteorRoundsStarted(), 1);
  Frame();
  EXPECT_EQ(wave->MeteorRoundsStarted(), 2);
  Frame();
  EXPECT_EQ(LiveWarnings().size(), 2u);
  Frames(15);
  EXPECT_EQ(LiveWarnings().size(), 2u) << "a second of real time between meteors";
  Frame();
  EXPECT_EQ(LiveWarnings().size(), 3u);
  Frames(16);
  EXPECT_EQ(LiveWarnings().size(), 4u);
  // The set allows two rounds: the timer runs out and nothing more comes.
  Frames(200);
  EXPECT_EQ(wave->MeteorRoundsStarted(), 2);
  EXPECT_LE(wave->NextMeteorTimer(), 0);
}

// A round runs on real time: a pause neither holds nor ends it, the module's end does.
TEST_F(WaveTest, ARoundGoesOnThroughAPauseAndEndsWithTheRun) {
  for (int i = 0; i < 3; ++i) wave->IncrementInternal();  // past the entry
  random->ints = {3};
  Frames(24);  // the timer of 1.5 s
  ASSERT_EQ(wave->MeteorRoundsStarted(), 1);
  Frame();
  ASSERT_EQ(LiveWarnings().size(), 1u);
  // The next round (three meteors) starts 1.5 s later; a pause comes with it.
  Frames(23);
  ASSERT_EQ(wave->MeteorRoundsStarted(), 2);
  Pause();
  const float timer = wave->NextMeteorTimer();
  Frames(17);
  EXPECT_EQ(LiveWarnings().size(), 3u) << "two of the round's three while paused";
  Resume();
  EXPECT_FLOAT_EQ(wave->NextMeteorTimer(), timer);
  driver->machine = nullptr;
  module.reset();
  const size_t made = engine::Engine::FindObjectsOfType<FallingComit>(true).size();
  harness.RunFor(3);
  EXPECT_EQ(engine::Engine::FindObjectsOfType<FallingComit>(true).size(), made) << "no meteor after the run";
}

// The rampage: linked formations every 0.25 s through the centre, crossing in 0.65 s; after its
// time and 0.5 s of grace it ends once and the next regular formation comes 0.15 s later.
TEST_F(WaveTest, ARampageStreamsLinkedFormationsThenRegularPlayResumesAfterItsGrace) {
  constexpr float kTick = 0.125f;
  std::vector<std::pair<bool, float>> rampages;
  GameDirector::OnSpecialRampage.Add([&](bool on, float d) { rampages.emplace_back(on, d); });
  Frames(4);
  const float periodLeft = wave->NextWaveDuration();
  const float meteorTimer = wave->NextMeteorTimer();
  GameDirector::OnSpecialRampage.Raise(true, 1);
  GameDirector::OnSpecialRampage.Raise(true, 5);
  EXPECT_TRUE(GameDirector::IsRampaging);
  EXPECT_FLOAT_EQ(wave->RampageTimeLeft(), 1) << "a second start is ignored";
  // Updates at 0.125 s steps: formations at the 1st, 3rd, 5th and 7th.
  // Updated by hand here, to see each formation where it starts.
  driver->machine = nullptr;
  std::vector<int> formationsAfter;
  for (int i = 0; i < 10; ++i) {
    const size_t before = LiveFormations().size();
    wave->OnUpdate(kTick);
    std::vector<IG_SimpleWave*> live = LiveFormations();
    formationsAfter.push_back(static_cast<int>(live.size()));
    if (live.size() > before) {
      EXPECT_TRUE(live.back()->linked());
      EXPECT_EQ(live.back()->transform().position(), engine::Vector3(0, 0, 0)) << "from the centre";
    }
    harness.Step();
  }
  EXPECT_EQ(formationsAfter, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 4, 4}));
  driver->machine = &module->StateMachine();
  EXPECT_EQ(wavesStarted, 0);
  EXPECT_FLOAT_EQ(wave->NextWaveDuration(), periodLeft) << "the period stands still";
  EXPECT_FLOAT_EQ(wave->NextMeteorTimer(), meteorTimer);
  EXPECT_EQ(rampages.size(), 2u);
  // The 11th update uses the grace up.
  Frame(kTick);
  EXPECT_FALSE(wave->IsRampaging());
  EXPECT_FALSE(GameDirector::IsRampaging);
  ASSERT_EQ(rampages.size(), 3u);
  EXPECT_EQ(rampages.back(), std::make_pair(false, 0.0f));
  EXPECT_FLOAT_EQ(wave->NextWaveDuration(), WaveModuleState::kNextWaveDelay);
  Frame(kTick);
  EXPECT_EQ(wavesStarted, 0);
  Frame(kTick);
  EXPECT_EQ(wavesStarted, 1) << "0.15 s after the rampage, the rest of the period discarded";
  EXPECT_FLOAT_EQ(wave->NextWaveDuration(), kFirstPeriod);
}

// A rampage picked up during the boss sequence ends there after its time and grace, without
// formations; a pause holds it.
TEST_F(WaveTest, ARampageEndsInAnyBossStateButNotWhilePaused) {
  for (const char* state : {"BossIntro", "BossFight", "BossFinished"}) {
    SCOPED_TRACE(state);
    Push(state);
    const size_t formations = LiveFormations().size();
    std::vector<bool> ends;
    HubListener listener = GameDirector::OnSpecialRampage.Add([&](bool on, float) {
      if (!on) ends.push_back(on);
    });
    GameDirector::OnSpecialRampage.Raise(true, 0.5f);
    Pause();
    Frames(40);
    EXPECT_TRUE(wave->IsRampaging()) << "held while paused";
    Resume();
    Frames(6, 0.125f);  // 0.75 s of the 1 s of time and grace
    EXPECT_TRUE(GameDirector::IsRampaging);
    Frame(0.125f);
    EXPECT_FALSE(GameDirector::IsRampaging);
    EXPECT_FALSE(wave->IsRampaging());
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(LiveFormations().size(), formations) << "no rampage formations outside the waves";
    GameDirector::OnSpecialRampage.Remove(listener);
  }
}

TEST_F(WaveTest, CombosRiseWithDestroyedFormationsUpToFiveAndEndWithOneThatGetsThrough) {
  std::vector<std::pair<int, int>> combos;
  GameDirector::OnCombo.Add([&](int previous, int current) { combos.emplace_back(previous, current); });
  for (int i = 0; i < 7; ++i) GameDirector::OnWaveComplete.Raise(true, nullptr);
  GameDirector::OnWaveComplete.Raise(false, nullptr);
  GameDirector::OnWaveComplete.Raise(false, nullptr);
  GameDirector::OnWaveComplete.Raise(true, nullptr);
  EXPECT_EQ(combos, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {7, 0}, {0, 0}, {0, 1}}));
  EXPECT_EQ(wave->WaveCombos(), 1);
}

// The praise rises from the last enemy's "bottom" point (its own place without one) with one of
// the praise keys; without the effect the combo still counts.
TEST_F(WaveTest, ADestroyedFormationIsPraisedAtItsLastEnemy) {
  IG_SimpleWave* formation = wave->SpawnWave(UILocation::Top);
  ASSERT_NE(formation, nullptr);
  GenericEnemy* last = formation->children()[2].get();
  last->transform().SetPosition({0.5f, 2, 0});
  random->ints = {2};
  GameDirector::OnWaveComplete.Raise(true, last);
  TextVFX* praise = nullptr;
  for (TextVFX* t : engine::Engine::FindObjectsOfType<TextVFX>(false))
    if (t->gameObject()->activeInHierarchy() && t->gameObject()->name().rfind(WaveModuleState::kPraiseEffect, 0) == 0)
      praise = t;
  ASSERT_NE(praise, nullptr);
  EXPECT_FLOAT_EQ(praise->transform().position().x, 0.5f);
  EXPECT_NEAR(praise->transform().position().y, 1.7f, 1e-5f) << "the bottom point, 0.3 below";
  EXPECT_EQ(praise->Text("text")->text(), "good_job");

  SceneObject* bare = SceneObject::Create("Bare");
  bare->transform().SetPosition({-1, 1, 0});
  GameDirector::OnWaveComplete.Raise(true, bare->AddComponent<GenericEnemy>());
  bool atBare = false;
  for (TextVFX* t : engine::Engine::FindObjectsOfType<TextVFX>(false))
    atBare |= t->gameObject()->activeInHierarchy() && t->transform().position() == engine::Vector3(-1, 1, 0);
  EXPECT_TRUE(atBare);

  effects->m_UIFX.Remove(WaveModuleState::kPraiseEffect);
  GameDirector::OnWaveComplete.Raise(true, last);
  GameDirector::OnWaveComplete.Raise(true, last);
  EXPECT_EQ(wave->WaveCombos(), 4);
  size_t lines = 0;
  for (const std::string& line : harness.log().Messages(engine::LogLevel::Error))
    lines += line.find("text_fx_tip") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

// Ten formations made at once, freed after two end-of-frames, two more before the routine ends;
// the run's formations then come from the pool.
TEST_F(WaveTest, TheWarmUpFillsTheFormationPool) {
  bool done = false;
  auto warmUp = [](WaveModuleState* state, bool* flag) -> engine::Routine {
    co_await state->OnPostLoad();
    *flag = true;
  };
  App::Instance()->StartRoutine(warmUp(wave, &done));
  harness.Step();
  EXPECT_EQ(LiveFormations().size(), 10u);
  harness.Step();
  EXPECT_TRUE(LiveFormations().empty());
  EXPECT_FALSE(done);
  harness.Step(2);
  EXPECT_TRUE(done);
  const size_t made = engine::Engine::FindObjectsOfType<IG_SimpleWave>(true).size();
  for (int i = 0; i < 10; ++i) wave->OnUpdate(kFirstPeriod);
  EXPECT_EQ(engine::Engine::FindObjectsOfType<IG_SimpleWave>(true).size(), made);
}

// A formation template without its formation: each period still counts and the run goes on; one
// error line.
TEST_F(WaveTest, AFormationThatCannotBeMadeIsSkipped) {
  engine::Templates::Register(WaveModuleState::kFormationTemplate, [](SceneObject&) {});
  for (int i = 0; i < 3; ++i) wave->OnUpdate(kFirstPeriod);
  EXPECT_EQ(wave->CurrentWave(), 3);
  EXPECT_TRUE(LiveFormations().empty());
  size_t lines = 0;
  for (const std::string& line : harness.log().Messages(engine::LogLevel::Error))
    lines += line.find("WaveModuleState") != std::string::npos && line.find("pf_simple_wave") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

}  // namespace
}  // namespace Pelleron
