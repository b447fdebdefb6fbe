#include "ingame/loot_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "data/game_session.h"
#include "ingame/bounty.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/run_fixture.h"
#include "ingame/scripted_random.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "ingame/weapon_fixtures.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;
using Group = StatCalculator::Group;
using testing::LiveBounties;
using testing::TunedPlayerStats;

// State is fresh per test but not per case: a test that loops over cases has to clear
// module.created and deactivate the live bounties itself, or one case's results would count in the
// next.
class LootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random = ScriptedRandom::Install();
    testing::SetUpRun(SceneObject::Create("World"));
    testing::MakeCollectables(module);
    LootManager::instance().Init(&module);
    effects = testing::MakeEffects();
    // A fatal failure here makes the framework skip the test body, so no test goes on with a null
    // effects manager.
    ASSERT_NE(effects, nullptr);
    testing::AddTextEffects(effects, {"small_text"});  // the mob's points
    // Records the sound instead of playing it, so a test can check which file was asked for and
    // how often.
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(file); });
  }
  void TearDown() override {
    // The manager is a singleton that was given the address of this fixture's module, and that
    // module dies with the fixture right after TearDown.
    LootManager::instance().Shutdown();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
  }
  // The table of one drop.
  static LootData Table(const std::string& handler, float chance, int minValue, int maxValue) {
    LootData table;
    table.drops.push_back({handler, chance, minValue, maxValue});
    return table;
  }
  // Reads the values the live coins carry, in the order LiveBounties lists them. The cast leaves
  // power-ups out, so a drop without coins gives an empty list.
  std::vector<int> CoinValues() const {
    std::vector<int> values;
    for (Bounty* b : LiveBounties())
      if (auto* coin = dynamic_cast<SpawnableCoin*>(b)) values.push_back(coin->coins());
    return values;
  }

  // Declared first, so it is built before the other members and destroyed after them.
  et::Harness harness{WithFrameTime(0.02f)};
  std::shared_ptr<ScriptedRandom> random;
  testing::StandInRunModule module;
  VFXManager* effects = nullptr;
  std::vector<SFXFile> sounds;
};

TEST_F(LootTest, ADropPassesWhenItsChanceIsAtLeastTheRoll) {
  struct Case {
    float chance;
    int roll;
    bool passes;
  };
  // The comparison includes equality, so even chance 0 passes on a roll of 0. The last case shows
  // that the fraction counts: 49.5 is not rounded up to meet a roll of 50.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {100, 99, true}, {50, 50, true}, {50, 51, false}, {49.5f, 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "chance " << c.chance << " roll " << c.roll);
    module.created.clear();
    random->ints = {c.roll};
    LootData table = Table("gold", c.chance, 3, 3);
    LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
    EXPECT_EQ(module.created.size(), c.passes ? 1u : 0u);
  }
}

TEST_F(LootTest, EveryDropOfATableIsRolledOnItsOwnInARandomOrder) {
  LootData table;
  table.drops = {{"magnet", 100, 1, 1}, {"tripleShot", 0, 1, 1}, {"doubleShot", 4, 1, 1}};
  // Sort keys: the triple shot first, then the double shot, then the magnet. Whole numbers: the
  // triple shot's roll and its push's side, the double shot's roll, the magnet's roll and side.
  random->floats = {0.9f, 0.1f, 0.5f};
  // The double shot uses one number only: a drop that fails its roll creates nothing and so has no
  // push to draw a side for. Change a chance here and the later numbers shift to other draws.
  random->ints = {0, 0, 5, 0, 0};
  LootManager::instance().DropLoot(&table, {1, 2, 0}, nullptr);
  EXPECT_EQ(module.created, (std::vector<std::string>{"pf_tripleTake", "pf_magnet"}))
      << "the triple shot passed at roll 0, the double shot failed at 5";
}

TEST_F(LootTest, EachHandlerThrowsItsCollectablesWithTheirValues) {
  TunedPlayerStats stats;
  stats.Set(Group::magnet, 2);
  // An acc[coin] of 0.5 multiplies every coin by 1.5 and drops the fraction: a 15 gives 22.5 and
  // pays 22, a 5 gives 7.5 and pays 7, where rounding half to even would give 8.
  stats.Set(Group::coin, 0.5f);
  struct Case {
    const char* handler;
    int quantity;
    std::vector<int> ints;  // draws after the roll and the quantity
    std::vector<std::string> created;
    std::vector<int> coins;  // coin values (× 1.5 for acc[coin] 0.5)
    float duration;          // the one power-up's duration
  };
  // Plain gold puts the whole quantity into one coin, so 12 becomes 18. The gold_many handler
  // splits it into coins of 5, 15 and 30 and may pay more than asked: 7 is paid with a single 15,
  // and 16 with a 5 and then a 15 for the remaining 11. For power-ups the quantity has no effect
  // on the count: 3 still creates one object.
  const Case cases[] = {
      {"gold", 12, {2}, {"pf_coin_death"}, {18}, 0},
      {"gold_many", 12, {}, {"pf_coin_2"}, {22}, 0},
      {"gold_many", 7, {}, {"pf_coin_2"}, {22}, 0},
      {"gold_many", 16, {3}, {"pf_coin_clover", "pf_coin_2"}, {7, 22}, 0},
      // 40: both Chance(50) fail (a 5); 35: the first passes (a 30); 5: a 5.
      {"gold_many", 40, {99, 99}, {"pf_coin", "pf_coin_3", "pf_coin"}, {7, 45, 7}, 0},
      // 40: the first fails, the second passes (a 15); 25: a 5; 20: a 5; 15: a 15.
      {"gold_many", 40, {99, 0}, {"pf_coin_2", "pf_coin", "pf_coin", "pf_coin_2"}, {22, 7, 7, 22}, 0},
      {"magnet", 3, {}, {"pf_magnet"}, {}, 12},
      {"doubleShot", 3, {}, {"pf_doubleTake"}, {}, 10.5f},
      {"tripleShot", 3, {}, {"pf_tripleTake"}, {}, 10},
      {"rampage", 3, {}, {"pf_rampage"}, {}, 4.5f},
      {"randomSkill", 1, {0}, {"pf_magnet"}, {}, 12},
      {"randomSkill", 1, {1}, {"pf_doubleTake"}, {}, 10.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.handler << " " << c.quantity);
    // Takes the previous case's objects out of LiveBounties, which the coin values and the single
    // power-up check below read.
    for (Bounty* b : LiveBounties()) b->gameObject()->SetActive(false);
    module.created.clear();
    // The roll, then the scripted draws; a one-value quantity draws nothing, and every push's
    // Chance takes the script's default once it is spent.
    random->ints.clear();
    // A roll of 0 passes at chance 100, so the scripted draws that follow belong to the handler.
    random->ints.push_back(0);
    for (int v : c.ints) random->ints.push_back(v);
    LootData table = Table(c.handler, 100, c.quantity, c.quantity);
    LootManager::instance().DropLoot(&table, {0, 0, 0}, &stats);
    EXPECT_EQ(module.created, c.created);
    EXPECT_EQ(CoinValues(), c.coins);
    // Zero marks the coin cases, which have no duration to check.
    if (c.duration > 0) {
      ASSERT_EQ(LiveBounties().size(), 1u);
      auto* powerUp = dynamic_cast<TimedBounty*>(LiveBounties()[0]);
      ASSERT_NE(powerUp, nullptr);
      EXPECT_FLOAT_EQ(powerUp->duration(), c.duration);
    }
  }
}

TEST_F(LootTest, RampageDropsNothingWhileARampageRuns) {
  GameDirector::IsRampaging = true;
  LootData table = Table("rampage", 100, 1, 1);
  LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
  EXPECT_FALSE(LootManager::instance().Handler("rampage")->CanUse());
  // Calls the handler directly, going round DropLoot, to show that HandleLoot itself refuses
  // during a rampage and does not depend on its caller asking CanUse first.
  LootManager::instance().Handler("rampage")->HandleLoot({0, 0, 0}, 1, nullptr);
  EXPECT_TRUE(module.created.empty());
  GameDirector::IsRampaging = false;
  LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
  EXPECT_EQ(module.created, std::vector<std::string>{"pf_rampage"});
}

TEST_F(LootTest, ACoinIsWorthItsAmountWithTheSkillRoundedHalfToEvenThenTheCoinBonus) {
  struct Case {
    const char* name;
    CharacterSkill skill;
    int level;  // of 4 rows
    float coinBonus;
    int amount;
    int want;
  };
  const Case cases[] = {
      {"bonus truncated", CharacterSkill::Unknown, 2, 0.25f, 10, 12},
      {"wisdom at p 0.5", CharacterSkill::FinancialWisdom, 2, 0, 10, 20},
      {"wisdom then the bonus", CharacterSkill::FinancialWisdom, 2, 0.25f, 10, 25},
      {"revival 11.5 to even", CharacterSkill::Revival, 2, 0, 10, 12},
      {"revival 6.5 to even", CharacterSkill::Revival, 4, 0, 5, 6},
      {"wisdom 2.5 to even", CharacterSkill::FinancialWisdom, 1, 0, 1, 2},
      {"other skills change nothing", CharacterSkill::Pirate, 4, 0, 10, 10},
      {"no overflow", CharacterSkill::FinancialWisdom, 4, 1, INT_MAX, INT_MAX},
      {"nothing from nothing", CharacterSkill::FinancialWisdom, 4, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CoinValue takes no level as an argument; the skill's strength follows the level stored in
    // the user data, so it has to be set before the call.
    App::Instance()->UserData->GetCharacter("angel")->level = c.level;
    TunedPlayerStats stats(c.skill);
    stats.Set(Group::coin, c.coinBonus);
    EXPECT_EQ(SpawnableCoin::CoinValue(c.amount, &stats), c.want);
  }
}

TEST_F(LootTest, AMobShowsItsPointsAndRollsBothTablesAnyOtherKindOnlyItsBase) {
  const GameplayDataModel& data = *App::Instance()->GameDB->gameplayData;
  RuntimeBountyData bounty;
  bounty.Points = 170;
  bounty.BaseLoot = *data.loot.Find("goldLoot1");
  bounty.DropLoot = *data.loot.Find("skillsLoot1");
  LootManager::instance().Drop(EntityType::Mob, {1, 2, 0}, {0, 0, 0}, bounty, nullptr);
  // The base table is handled before the drop table, so the coin comes first.
  EXPECT_EQ(module.created, (std::vector<std::string>{"pf_coin", "pf_magnet"}));
  std::vector<TextVFX*> shown;
  for (TextVFX* t : engine::Engine::FindObjectsOfType<TextVFX>(false))
    if (t->gameObject()->name().rfind("small_text", 0) == 0) shown.push_back(t);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Text("text")->text(), "170");
  // The text appears at the first of the two vectors passed to Drop, not at the second.
  EXPECT_EQ(shown[0]->transform().position(), Vector3(1, 2, 0));

  module.created.clear();
  LootManager::instance().Drop(EntityType::Boss, {1, 2, 0}, {0, 0, 0}, bounty, nullptr);
  EXPECT_EQ(module.created, std::vector<std::string>{"pf_coin"});
  int texts = 0;
  for (TextVFX* t : engine::Engine::FindObjectsOfType<TextVFX>(false))
    texts += t->gameObject()->name().rfind("small_text", 0) == 0;
  // The mob's text is still in the scene, so a count of one means the boss added none.
  EXPECT_EQ(texts, 1) << "no second points text";
}

TEST_F(LootTest, ACollectableIsPushedOutAtRestFirstAndPowerUpsSpin) {
  // Side: Chance(50) passes at roll 0 (left, -0.5), fails at 51 (right, 0.25); thrust 10.
  struct Case {
    const char* templateName;
    int chanceRoll;
    float side;
    bool spins;
  };
  const Case cases[] = {{"pf_coin", 0, -0.5f, false}, {"pf_coin", 51, 0.25f, false}, {"pf_magnet", 0, -0.5f, true},
                        {"pf_tripleTake", 51, 0.25f, true}, {"pf_rampage", 0, -0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    Bounty* b = module.CreateObject(c.templateName)->GetComponent<Bounty>();
    auto* body = b->GetComponent<engine::Rigidbody2D>();
    harness.Step();
    // Leftover motion must not add to the push. If Generate kept it, the speed of 3 would show up
    // in both axes, and the turn of -40 would break both the coins' zero and the power-ups'
    // positive spin.
    body->SetVelocity({3, 3});  // still moving from an earlier use
    body->SetAngularVelocity(-40);
    random->ints = {c.chanceRoll};
    // The first number is the sideways share and the second the thrust. With -0.5 and 10 the push
    // is -5 sideways and 10 upwards, acting for one physics step, hence the factor of
    // fixedDeltaTime in the expected velocities.
    random->floats = {c.side, 10};
    b->Generate({0.5f, 1, 0}, 1, nullptr);
    EXPECT_EQ(b->transform().position(), Vector3(0.5f, 1, 0));
    harness.Step();
    EXPECT_NEAR(body->velocity().x, c.side * 10 * engine::Time::fixedDeltaTime(), 1e-4);
    EXPECT_NEAR(body->velocity().y, 10 * engine::Time::fixedDeltaTime(), 1e-4);
    if (c.spins)
      EXPECT_GT(body->angularVelocity(), 0);
    else
      EXPECT_EQ(body->angularVelocity(), 0);
    module.ReturnFromPool(c.templateName, b->gameObject());
  }
}

TEST_F(LootTest, ACollectableTouchingTheCollectorIsCollectedOnce) {
  std::vector<Bounty*> collected;
  GameDirector::GameCollectBounty.Add([&](Bounty* b) { collected.push_back(b); });
  auto collector = [](const char* tag, Vector3 at) {
    SceneObject* c = SceneObject::Create(tag);
    c->SetTag(tag);
    c->transform().SetPosition(at);
    // Each collector is a trigger, so it reports the overlap without pushing the coin away.
    c->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    return c;
  };
  collector("Untagged", {0, 0, 0});
  collector("Player", {0, 0, 0});
  LootData table = Table("gold", 100, 5, 5);
  LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
  Bounty* coin = LiveBounties().at(0);
  // Cancels the push from the drop, so the coin stays on the collectors at the origin during the
  // steps.
  coin->GetComponent<engine::Rigidbody2D>()->PutAtRest();
  harness.Step(3);
  EXPECT_TRUE(collected.empty()) << "only a tag holding PlayerCollector collects";
  collector("MainPlayerCollector", {0, 0, 0});
  collector("PlayerCollector", {0, 0, 0});
  harness.Step(3);
  EXPECT_EQ(collected, std::vector<Bounty*>{coin}) << "two collectors, one collection";
}

TEST_F(LootTest, CollectingPaysAndTellsTheScreensWithTheRunRecord) {
  GameSession session;
  session.gold = 7;
  std::vector<GameSession*> updates;
  Core::EventListener listener([&](const Core::EventArgs& args) {
    // The cast throws unless the first argument holds exactly a GameSession pointer, so the
    // event's payload type is checked along with its value.
    updates.push_back(std::any_cast<GameSession*>(args.at(0)));
  });
  App::Instance()->AddEventListener(GameEvent::SessionUpdated, listener);
  LootData coins = Table("gold", 100, 5, 5);
  LootManager::instance().DropLoot(&coins, {0, 0, 0}, nullptr);
  LootData rampage = Table("rampage", 100, 1, 1);
  LootManager::instance().DropLoot(&rampage, {0, 0, 0}, nullptr);
  std::vector<std::pair<bool, float>> rampages;
  GameDirector::OnSpecialRampage.Add([&](bool on, float d) { rampages.emplace_back(on, d); });
  // Both objects announce the session, giving two updates. Only the coin adds gold, 7 + 5 = 12,
  // and plays a sound; only the rampage raises its event, with its duration of 4.5.
  for (Bounty* b : LiveBounties()) b->Collect(session, nullptr);
  EXPECT_EQ(session.gold, 12);
  EXPECT_TRUE(session.dirty);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], SFXFile::coins_small_1);
  EXPECT_EQ(rampages, (std::vector<std::pair<bool, float>>{{true, 4.5f}}));
  EXPECT_EQ(updates, (std::vector<GameSession*>{&session, &session}));
}

TEST_F(LootTest, ACollectablePassingTheBottomGoesBackToItsPool) {
  LootData table = Table("gold", 100, 5, 5);
  LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
  Bounty* coin = LiveBounties().at(0);
  coin->GetComponent<engine::Rigidbody2D>()->PutAtRest();
  // One unit below the limit. The body was put at rest first, so the drop's push cannot carry the
  // coin back up before the check runs.
  coin->transform().SetPosition({0, WorldInfo::bottom - 1, 0});
  harness.Step(2);  // its first physics step comes after its start
  EXPECT_EQ(module.returned, std::vector<std::string>{"pf_coin"});
  EXPECT_FALSE(coin->gameObject()->activeSelf());
  LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
  EXPECT_EQ(LiveBounties(), std::vector<Bounty*>{coin}) << "taken again from the pool";
}

TEST_F(LootTest, BadTablesAndMissingTemplatesDropNothingAndSayItOnce) {
  struct Case {
    const char* name;
    LootData table;
    size_t errors;  // new error lines after two drops
    std::string named;
  };
  // The handler for magnets still exists, but its template can no longer be found, which separates
  // this failure from an unknown handler name.
  module.templates.erase("pf_magnet");
  const Case cases[] = {
      {"unknown handler", Table("diamonds", 100, 1, 1), 1, "diamonds"},
      {"missing template", Table("magnet", 100, 1, 1), 1, "pf_magnet"},
      {"quantity 0", Table("gold", 100, 0, 0), 0, ""},
      {"negative quantity", Table("gold", 100, -5, -1), 0, ""},
      {"empty range: its bottom", Table("gold", 100, 5, 2), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Bounty* b : LiveBounties()) b->gameObject()->SetActive(false);
    // The log keeps growing over the cases, so only the lines added since this count belong to the
    // current one.
    size_t before = harness.log().Count(engine::LogLevel::Error);
    LootManager::instance().DropLoot(&c.table, {0, 0, 0}, nullptr);
    // The second drop repeats the same mistake and must add no further error line.
    LootManager::instance().DropLoot(&c.table, {0, 0, 0}, nullptr);
    if (std::string(c.name) == "empty range: its bottom") {
      // The one case here that pays: with 5 as minimum and 2 as maximum each drop gives the
      // minimum, so two drops leave two coins of 5.
      EXPECT_EQ(CoinValues(), (std::vector<int>{5, 5}));
      continue;
    }
    EXPECT_TRUE(LiveBounties().empty());
    std::vector<std::string> errors = harness.log().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size() - before, c.errors);
    if (c.errors) {
      EXPECT_NE(errors.back().find(c.named), std::string::npos) << errors.back();
    }
  }
  // The last case left its two coins live, and they would be listed beside the coin checked below.
  for (Bounty* b : LiveBounties()) b->gameObject()->SetActive(false);
  LootData top = Table("gold", 100, INT_MAX, INT_MAX);
  random->ints = {0, INT_MAX};
  LootManager::instance().DropLoot(&top, {0, 0, 0}, nullptr);
  EXPECT_EQ(CoinValues(), (std::vector<int>{INT_MAX})) << "the top of the range without overflow";
}

TEST_F(LootTest, APausedCollectableStandsStillWithItsParticlesStopped) {
  SceneObject* sparkle = module.templates["pf_magnet"];
  auto* particles = sparkle->AddComponent<engine::ParticleSystem>();
  // Set on the template before the copy is made. The test then watches the copy's own particle
  // system, so it passes only if the copy's reference leads to that system and not to the
  // template's.
  sparkle->GetComponent<MagnetBounty>()->m_Particles = particles;
  Bounty* magnet = module.CreateObject("pf_magnet")->GetComponent<Bounty>();
  auto* own = magnet->GetComponent<engine::ParticleSystem>();
  own->Play();
  // Already below the limit before the pause, so the object has to stay active while paused and
  // leave within the two steps after resuming.
  magnet->transform().SetPosition({0, WorldInfo::bottom - 1, 0});
  GameDirector::GamePaused.Raise();
  harness.Step(3);
  EXPECT_FALSE(own->isEmitting());
  EXPECT_TRUE(magnet->gameObject()->activeSelf()) << "no bottom check while paused";
  GameDirector::GameResumed.Raise();
  EXPECT_TRUE(own->isEmitting());
  harness.Step(2);
  EXPECT_FALSE(magnet->gameObject()->activeSelf());
}

TEST_F(LootTest, ADestroyedModuleIsForgottenAndDropsThenDoNothing) {
  auto other = std::make_unique<testing::StandInRunModule>();
  testing::MakeCollectables(*other);
  // Replaces the fixture's module in the manager, so destroying the new one leaves the manager
  // with none.
  LootManager::instance().Init(other.get());
  other.reset();
  EXPECT_EQ(LootManager::instance().GameModule(), nullptr);
  LootData table = Table("gold", 100, 5, 5);
  RuntimeBountyData bounty;
  LootManager::instance().Drop(EntityType::Mob, {0, 0, 0}, {0, 0, 0}, bounty, nullptr);
  LootManager::instance().DropLoot(&table, {0, 0, 0}, nullptr);
  EXPECT_TRUE(LiveBounties().empty());
  // The fixture's module is still alive here, and the manager must not fall back to it.
  EXPECT_TRUE(module.created.empty());
}

}  // namespace
}  // namespace Pelleron
