#include "ingame/boss_module_states.h"

#include <gtest/gtest.h>

#include <any>
#include <set>
#include <string>
#include <vector>

#include "ingame/boss_enemy.h"
#include "ingame/damage.h"
#include "ingame/run_states_fixture.h"
#include "platform/templates.h"

namespace Pelleron {
namespace {

using engine::SceneObject;
using testing::kRunFrame;

// A boss that notes each set-up call in order, with its level at that moment.
class RecordingBoss : public engine::ComponentBase<RecordingBoss, QueenBoss> {
 public:
  void Setup(IG_PlayableCharacter* player) override {
    calls.push_back("Setup at " + std::to_string(level()));
    QueenBoss::Setup(player);
  }
  void SetSkin(const std::string& skin) override {
    calls.push_back("SetSkin " + skin + " at " + std::to_string(level()));
    QueenBoss::SetSkin(skin);
  }
  void SetBaseLoot(const std::string& lootId) override {
    calls.push_back("SetBaseLoot " + lootId);
    QueenBoss::SetBaseLoot(lootId);
  }
  void SetDropLoot(const std::string& lootId) override {
    calls.push_back("SetDropLoot " + lootId);
    QueenBoss::SetDropLoot(lootId);
  }
  std::vector<std::string> calls;
};

class BossPhaseTest : public testing::RunStatesTest {
 protected:
  void SetUp() override {
    RunStatesTest::SetUp();
    GameDirector::OnNextLevel.Add([this](float duration) { levelChanges.push_back(duration); });
    Core::EventListener listener([this](const Core::EventArgs& args) {
      intros.push_back(std::any_cast<float>(args.at(0)));
    });
    App::Instance()->AddEventListener(GameEvent::BossIntro, listener);
  }
  void Kill(GenericEnemy* target) {
    Damage hit;
    hit.SetTarget(target).SetDamage(100000);
    DamageModule::Instance()->Apply(hit);
    Frame();
    ASSERT_FALSE(target->IsAlive());
    Frame();  // the fight sees it dead
  }
  // Frames until the boss has come down.
  void Enter(BossEnemy* boss) {
    ASSERT_TRUE(harness.RunUntil([boss] { return !boss->animatingIn(); }, 20));
  }

  std::vector<float> levelChanges;
  std::vector<float> intros;
};

// The warning is told once with its 3 s; a pause in the middle neither restarts it nor tells it again.
TEST_F(BossPhaseTest, TheIntroWarnsForThreeSecondsThenTheFightBegins) {
  Push("BossIntro");
  EXPECT_EQ(intros, std::vector<float>{3.0f});
  Frames(20);
  Pause();
  Frames(30);
  Resume();
  EXPECT_FLOAT_EQ(intro->TimeLeft(), 3 - 20 * kRunFrame);
  Frames(27);
  EXPECT_EQ(Current(), intro);
  Frame();
  EXPECT_EQ(Current(), fight);
  EXPECT_EQ(intros.size(), 1u);
}

// Above the top border, set up with the character, levelled, skinned and given its loot in that
// order; the next boss of the run is level 1 whatever the wave set.
TEST_F(BossPhaseTest, TheBossIsSetUpInOrderAndEachBossOfTheRunIsOneLevelUp) {
  engine::Templates::Register(BossModuleState::kBossTemplate, testing::BuildBoss<RecordingBoss>);
  random->ints = {1};  // the second of the three skins
  Push("BossFight");
  auto* boss = dynamic_cast<RecordingBoss*>(fight->Boss());
  ASSERT_NE(boss, nullptr);
  EXPECT_GT(boss->transform().position().y, WorldInfo::top) << "off screen at the top";
  ASSERT_GE(boss->calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(boss->calls.end() - 4, boss->calls.end()), (std::vector<std::string>{"Setup at 0", "SetSkin hearts_normal at 0",
                                                   "SetBaseLoot goldManyLoot1", "SetDropLoot bossLoot"}));
  EXPECT_EQ(boss->currentSkin(), "hearts_normal");
  EXPECT_EQ(fight->NextLevel(), 1);
  Enter(boss);
  Kill(boss);
  EXPECT_EQ(Current(), finished);

  // The second fight reuses the pooled boss: level 1, its callbacks not added twice.
  const size_t attackListeners = boss->AttackCompleteCB.size();
  boss->calls.clear();
  Push("BossFight");
  ASSERT_EQ(fight->Boss(), boss);
  EXPECT_EQ(boss->level(), 1);
  EXPECT_EQ(boss->calls, (std::vector<std::string>{"Setup at 0", "SetSkin " + fight->SelectedSkin() + " at 1",
                                                   "SetBaseLoot goldManyLoot1", "SetDropLoot bossLoot"}))
      << "levelled between its set-up and its skin";
  EXPECT_EQ(boss->AttackCompleteCB.size(), attackListeners);
  EXPECT_EQ(boss->EntranceCompleteCB.size(), 1u);
  Enter(boss);
  EXPECT_TRUE(fight->BossEnterReady());
  Kill(boss);
  EXPECT_EQ(Current(), finished) << "the reused boss ends its fight too";
}

// The fight ends only once the state has heard of the entrance's end and the boss is dead; then
// the boss goes back to its pool, the level change is raised once, and the waves resume 6 s later.
TEST_F(BossPhaseTest, TheFightEndsOnlyAfterTheEntranceAndTheLevelChangeRunsSixSeconds) {
  Push("BossFight");
  BossEnemy* boss = fight->Boss();
  ASSERT_NE(boss, nullptr);
  Frames(5);
  EXPECT_FALSE(fight->BossEnterReady());
  Enter(boss);
  EXPECT_TRUE(fight->BossEnterReady());
  Frames(5);
  EXPECT_EQ(Current(), fight) << "alive";
  Kill(boss);
  EXPECT_EQ(Current(), finished);
  EXPECT_EQ(fight->Boss(), nullptr);
  EXPECT_FALSE(boss->gameObject()->activeSelf()) << "back in its pool";
  EXPECT_EQ(levelChanges, std::vector<float>{6.0f});
  Frames(40);
  Pause();
  Frames(40);
  Resume();
  EXPECT_EQ(levelChanges.size(), 1u) << "a pause starts no second change";
  Frames(55);
  EXPECT_EQ(Current(), finished);
  Frame();
  EXPECT_EQ(Current(), wave);

  // A boss that dies without the state hearing of its entrance's end keeps the fight on.
  Push("BossFight");
  boss = fight->Boss();
  boss->EntranceCompleteCB.clear();
  Enter(boss);
  Kill(boss);
  Frames(5);
  EXPECT_EQ(Current(), fight);
}

// A pause in the fight keeps the boss, its skin and what the state knows of its entrance; the resume
// draws no new skin and spawns nothing, and the fight ends when the boss dies.
TEST_F(BossPhaseTest, APauseInTheFightKeepsTheBossAndItsSkin) {
  Push("BossFight");
  BossEnemy* boss = fight->Boss();
  const std::string skin = fight->SelectedSkin();
  const std::vector<std::string> left = fight->PossibleSkins();
  Enter(boss);
  Pause();
  Frames(30);
  Resume();
  EXPECT_EQ(fight->Boss(), boss);
  EXPECT_EQ(fight->SelectedSkin(), skin);
  EXPECT_EQ(fight->PossibleSkins(), left);
  EXPECT_TRUE(fight->BossEnterReady());
  EXPECT_EQ(fight->NextLevel(), 1);
  Kill(boss);
  EXPECT_EQ(Current(), finished);
}

// Three fights use the three skins; a skin never follows itself, also across cycles.
TEST_F(BossPhaseTest, SkinsRunInCyclesWithoutRepeatOverManySeededFights) {
  const std::set<std::string> all{"athena_normal", "hearts_normal", "rage_normal"};
  for (uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    Rng::Seed(seed);
    BossModuleState state(module.get());
    std::vector<std::string> skins;
    for (int i = 0; i < 30; ++i) {
      state.OnEnter();
      skins.push_back(state.SelectedSkin());
    }
    EXPECT_EQ(std::set<std::string>(skins.begin(), skins.begin() + 3), all);
    for (size_t i = 1; i < skins.size(); ++i) EXPECT_NE(skins[i], skins[i - 1]) << i;
    // After the first cycle a refill holds the two skins other than the last one.
    EXPECT_EQ(std::set<std::string>(skins.begin() + 3, skins.begin() + 5).size(), 2u);
  }
}

// A boss template that cannot be made: one error line, the fight is skipped, the run goes on.
TEST_F(BossPhaseTest, ABossThatCannotBeMadeSkipsTheFight) {
  engine::Templates::Register(BossModuleState::kBossTemplate, [](SceneObject&) {});
  Push("BossFight");
  EXPECT_EQ(fight->Boss(), nullptr);
  Frame();
  EXPECT_EQ(Current(), finished);
  size_t lines = 0;
  for (const std::string& line : harness.log().Messages(engine::LogLevel::Error))
    lines += line.find("PF_QueenBoss") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

}  // namespace
}  // namespace Pelleron
