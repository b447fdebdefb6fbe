/*
 * Drives a static event hub by adding listeners to its events, raising them and comparing the
 * recorded calls with what was expected. The events are shared by the whole process, so the
 * fixture empties the hub after each test. A template helper checks delivery for an event of any
 * signature, and the other tests cover removal by handle, listeners tied to a scene object,
 * changes made to an event during its own raise, and the reset.
 */
#include "ingame/game_director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine.h"
#include "platform/testing/harness.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;

// The hub passes these along without looking at them.
char g_things[3];
// No object lives at these addresses. The pointers may be passed on and compared, but a listener
// that dereferenced one would have undefined behaviour.
GenericEnemy* const kEnemy = reinterpret_cast<GenericEnemy*>(&g_things[0]);
Bounty* const kBounty = reinterpret_cast<Bounty*>(&g_things[1]);
IG_PlayerWeapon* const kWeapon = reinterpret_cast<IG_PlayerWeapon*>(&g_things[2]);
// Two different values, so that swapping the old and new argument of an event would fail the
// comparison.
const auto kDoubleTake = static_cast<WeaponBehaviourTypes>(1);
const auto kTripleTake = static_cast<WeaponBehaviourTypes>(2);

class GameDirectorTest : public ::testing::Test {
 protected:
  // The listeners capture locals of a test by reference. One left in the hub would write to dead
  // stack memory when a later test raises the event.
  void TearDown() override { GameDirector::Reset(); }
};

// Two listeners on one event get the raised arguments, first added first.
template <class... Args>
void ExpectDeliveredInOrder(const char* name, HubEvent<Args...>& event, Args... args) {
  std::vector<std::pair<int, std::tuple<Args...>>> got;
  // The number tags which listener ran, and the tuple copies the arguments so they can be compared
  // after the raise.
  event.Add([&got](Args... a) { got.push_back({1, std::tuple<Args...>(a...)}); });
  event.Add([&got](Args... a) { got.push_back({2, std::tuple<Args...>(a...)}); });
  event.Raise(args...);
  // ASSERT leaves the helper here when a call is missing or doubled, so the indexing below stays
  // in range.
  ASSERT_EQ(got.size(), 2u) << name;
  EXPECT_EQ(got[0].first, 1) << name;
  EXPECT_EQ(got[1].first, 2) << name;
  for (const auto& [listener, received] : got)
    EXPECT_TRUE(received == std::tuple<Args...>(args...)) << name << " listener " << listener;
}

TEST_F(GameDirectorTest, EveryEventReachesItsListenersWithItsArgumentsInTheOrderAdded) {
  using G = GameDirector;
  ExpectDeliveredInOrder("GamePaused", G::GamePaused);
  ExpectDeliveredInOrder("GameResumed", G::GameResumed);
  ExpectDeliveredInOrder("GameFatalAttack", G::GameFatalAttack, DeathReason::UnderWater);
  ExpectDeliveredInOrder("GameFataFinished", G::GameFataFinished);
  ExpectDeliveredInOrder("OnGameStart", G::OnGameStart);
  ExpectDeliveredInOrder("OnGameOver", G::OnGameOver);
  ExpectDeliveredInOrder("OnGameRestart", G::OnGameRestart);
  ExpectDeliveredInOrder("OnEnemyKilled", G::OnEnemyKilled, kEnemy);
  ExpectDeliveredInOrder("OnCombo", G::OnCombo, 7, 0);
  // Args is deduced from the event and from the values, and both must agree: a plain 6 would
  // deduce int against the event's float and not compile.
  ExpectDeliveredInOrder("OnNextLevel", G::OnNextLevel, 6.0f);
  ExpectDeliveredInOrder("OnWaveStarted", G::OnWaveStarted);
  ExpectDeliveredInOrder("OnWaveComplete", G::OnWaveComplete, true, kEnemy);
  ExpectDeliveredInOrder("GameCollectBounty", G::GameCollectBounty, kBounty);
  ExpectDeliveredInOrder("PlayerBehaviourChanged", G::PlayerBehaviourChanged, kWeapon, kDoubleTake, kTripleTake);
  ExpectDeliveredInOrder("OnSpecialRampage", G::OnSpecialRampage, true, 4.5f);
}

TEST_F(GameDirectorTest, ARaiseWithoutListenersDoesNothing) {
  GameDirector::GamePaused.Raise();
  GameDirector::OnCombo.Raise(1, 2);
  EXPECT_EQ(GameDirector::OnCombo.listenerCount(), 0u);
}

TEST_F(GameDirectorTest, RemovingAHandleRemovesExactlyThatListener) {
  std::string calls;
  auto same = [&calls] { calls += "x"; };
  // The same callable is added twice, so only the handle can tell the two entries apart.
  HubListener first = GameDirector::GamePaused.Add(same);
  GameDirector::GamePaused.Add(same);
  GameDirector::GamePaused.Add([&calls] { calls += "y"; });
  GameDirector::GamePaused.Remove(first);
  GameDirector::GamePaused.Remove(first);  // a second removal finds nothing
  // Handles of other events name none of this one's listeners.
  for (int i = 0; i < 5; ++i) GameDirector::GamePaused.Remove(GameDirector::OnNextLevel.Add([](float) {}));
  GameDirector::GamePaused.Raise();
  // One of the two x listeners is gone. The other x and the y remain in the order they were added.
  EXPECT_EQ(calls, "xy");
}

TEST_F(GameDirectorTest, AListenerWhoseOwnerIsDestroyedIsSkipped) {
  et::Harness harness;
  engine::SceneObject* enemy = engine::SceneObject::Create("enemy");
  engine::SceneObject* other = engine::SceneObject::Create("other");
  std::vector<std::string> calls;
  GameDirector::GameResumed.Add(enemy, [&calls] { calls.push_back("enemy"); });
  GameDirector::GameResumed.Add(other, [&calls] { calls.push_back("other"); });
  // The first raise still reaches both owners. The step then carries out the destruction, and the
  // second raise reaches only the other one.
  engine::Engine::Destroy(enemy);
  GameDirector::GameResumed.Raise();  // destroy is deferred: still there this frame
  harness.Step();
  GameDirector::GameResumed.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"enemy", "other", "other"}));
}

TEST_F(GameDirectorTest, ARaiseCallsTheListenersAsTheyStoodWhenItBegan) {
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference and reads the handle
  // assigned further down.
  HubListener second;
  GameDirector::OnNextLevel.Add([&](float) {
    calls.push_back("first");
    GameDirector::OnNextLevel.Remove(second);
    GameDirector::OnNextLevel.Add([&calls](float) { calls.push_back("late"); });
  });
  second = GameDirector::OnNextLevel.Add([&calls](float) { calls.push_back("second"); });
  GameDirector::OnNextLevel.Raise(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  // The late listener added during the first raise now runs. This raise adds another late one,
  // which does not run yet, so the list holds two names and not three.
  GameDirector::OnNextLevel.Raise(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(GameDirectorTest, ResetEmptiesEveryEventAndClearsTheRampageFlag) {
  using G = GameDirector;
  int calls = 0;
  // The generic parameter pack lets one lambda fit the signature of each event.
  auto count = [&calls](auto&&...) { ++calls; };
  G::GamePaused.Add(count);
  G::GameResumed.Add(count);
  G::GameFatalAttack.Add(count);
  G::GameFataFinished.Add(count);
  G::OnGameStart.Add(count);
  G::OnGameOver.Add(count);
  G::OnGameRestart.Add(count);
  G::OnEnemyKilled.Add(count);
  G::OnCombo.Add(count);
  G::OnNextLevel.Add(count);
  G::OnWaveStarted.Add(count);
  G::OnWaveComplete.Add(count);
  G::GameCollectBounty.Add(count);
  G::PlayerBehaviourChanged.Add(count);
  G::OnSpecialRampage.Add(count);
  G::IsRampaging = true;

  G::Reset();

  EXPECT_FALSE(G::IsRampaging);
  G::GamePaused.Raise();
  G::GameResumed.Raise();
  G::GameFatalAttack.Raise(DeathReason::Punch);
  G::GameFataFinished.Raise();
  G::OnGameStart.Raise();
  G::OnGameOver.Raise();
  G::OnGameRestart.Raise();
  G::OnEnemyKilled.Raise(kEnemy);
  G::OnCombo.Raise(0, 1);
  G::OnNextLevel.Raise(6);
  G::OnWaveStarted.Raise();
  G::OnWaveComplete.Raise(false, kEnemy);
  G::GameCollectBounty.Raise(kBounty);
  G::PlayerBehaviourChanged.Raise(kWeapon, kDoubleTake, kTripleTake);
  G::OnSpecialRampage.Raise(false, 0);
  EXPECT_EQ(calls, 0) << "a listener of the last run was called";
}

}  // namespace
}  // namespace Pelleron
