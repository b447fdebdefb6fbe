/*
 * Exercises two framework pieces, a singleton base that makes or finds its own component and an
 * event dispatcher keyed by enumeration values. Each singleton test starts with a new engine
 * harness, because an instance that was destroyed or quit stays gone for the rest of that run.
 * Service is lost in one test and handed out again in a later one, so the per-type state has to
 * end with the harness. The dispatcher tests need no engine and compare the order in which
 * listeners write to a local list.
 */
#include <gtest/gtest.h>

#include "framework/event_dispatcher.h"
#include "framework/singleton.h"
#include "platform/testing/harness.h"

namespace single_fixture {
// Passing the class to its own base gives each type a separate Singleton instantiation, so losing
// Service leaves Other untouched.
class Service : public Pelleron::Core::Singleton<Service> {};
class Other : public Pelleron::Core::Singleton<Other> {};
// Red and Circle both have the number 0, which lets a test tell a key made of type and number from
// one made of the number alone.
enum class Colour { Red, Green };
enum class Shape { Circle, Square };
}  // namespace single_fixture

using namespace Pelleron::Core;
using single_fixture::Service;

TEST(Singleton, IsCreatedOnceOnAPersistentObjectAndGoneForGoodAfterItsObjectIsDestroyed) {
  engine::testing::Harness harness;
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Service::Instance(), s);
  EXPECT_EQ(s->gameObject()->name(), "(singleton) single_fixture.Service");
  EXPECT_TRUE(s->gameObject()->scene()->isPersistent());
  engine::Engine::Destroy(s->gameObject());
  // The frame lets the destruction take effect before the singleton is asked for again.
  harness.Step();
  EXPECT_EQ(Service::Instance(), nullptr);
  // A new component put in the scene by hand is not adopted either: once the object is gone, that
  // rule wins over the scene lookup.
  engine::SceneObject::Create("again")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Service::getInstance(), nullptr);
}

TEST(Singleton, FoundInTheSceneIsUsedAndNotMadePersistentTwoFoundLogTheError) {
  engine::testing::Harness harness;
  auto* first = engine::SceneObject::Create("a")->AddComponent<single_fixture::Other>();
  engine::SceneObject::Create("b")->AddComponent<single_fixture::Other>();
  EXPECT_EQ(single_fixture::Other::getInstance(), nullptr);  // no lookup without Instance
  EXPECT_EQ(single_fixture::Other::Instance(), first);
  EXPECT_FALSE(first->gameObject()->scene()->isPersistent());
  EXPECT_TRUE(harness.log().Contains(
      engine::LogLevel::Error,
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the scene "
      "might fix it."));
}

TEST(Singleton, QuitStopsHandingOutInstances) {
  engine::testing::Harness harness;
  ASSERT_NE(Service::Instance(), nullptr);
  engine::Engine::Quit();
  EXPECT_EQ(Service::Instance(), nullptr);
}

TEST(Singleton, ARestartHandsOutInstancesAgainEvenOfATypeThatQuitBeforeItWasAskedFor) {
  engine::testing::Harness harness;
  // Placed in a scene and never asked for before the quit.
  engine::SceneObject::Create("placed")->AddComponent<single_fixture::Other>();
  // Other has to learn of the quit although Instance was never called for it in this run, so the
  // state cannot depend on an earlier lookup.
  engine::Engine::Quit();
  EXPECT_EQ(single_fixture::Other::Instance(), nullptr);
  harness.Restart();
  EXPECT_NE(single_fixture::Other::Instance(), nullptr);
}

TEST(EventDispatcher, ListenersRunInOrderAddedTwiceMeansTwiceRemoveTakesTheLast) {
  EventDispatcher<EnumEventKey> bus;
  std::vector<std::string> calls;
  EventListener a = [&](const EventArgs&) { calls.push_back("a"); };
  // The cast needs an int at index 0, which is why each dispatch to this listener passes one.
  EventListener b = [&](const EventArgs& args) { calls.push_back("b" + std::to_string(std::any_cast<int>(args.at(0)))); };
  bus.AddEventListener(single_fixture::Colour::Red, a);
  bus.AddEventListener(single_fixture::Colour::Red, b);
  bus.AddEventListener(single_fixture::Colour::Red, a);
  bus.DispatchEvent(single_fixture::Colour::Red, {7});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b7", "a"}));
  EXPECT_EQ(bus.NumEventListeners(), 3u);
  calls.clear();
  // The list is a, b, a. Taking the last a leaves a, b and the trace a, b1; taking the first would
  // have given b1, a.
  bus.RemoveEventListener(single_fixture::Colour::Red, a);
  bus.DispatchEvent(single_fixture::Colour::Red, {1});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b1"}));
  bus.RemoveEventListener(single_fixture::Colour::Red, a);
  bus.RemoveEventListener(single_fixture::Colour::Red, b);
  // Removing the last listener also drops the key, and a dispatch to a missing key is a no-op.
  EXPECT_FALSE(bus.HasEvent(single_fixture::Colour::Red));
  calls.clear();
  bus.DispatchEvent(single_fixture::Colour::Red, {1});
  bus.DispatchEvent(single_fixture::Colour::Green, {});
  EXPECT_TRUE(calls.empty());
}

TEST(EventDispatcher, EqualNumbersOfDifferentEnumerationsAreDifferentKeys) {
  EventDispatcher<EnumEventKey> bus;
  int shapes = 0;
  bus.AddEventListener(single_fixture::Shape::Circle, EventListener([&](const EventArgs&) { ++shapes; }));
  bus.DispatchEvent(single_fixture::Colour::Red, {});
  EXPECT_EQ(shapes, 0);
  bus.DispatchEvent(single_fixture::Shape::Circle, {});
  EXPECT_EQ(shapes, 1);
}

TEST(EventDispatcher, ChangesDuringADispatchApplyToTheNextOneAndAThrowEndsIt) {
  EventDispatcher<EnumEventKey> bus;
  std::vector<std::string> calls;
  EventListener late = [&](const EventArgs&) { calls.push_back("late"); };
  EventListener second = [&](const EventArgs&) { calls.push_back("second"); };
  // Changes the list while it is being walked. The running dispatch still calls second and does
  // not reach late, so it works on the listeners as they were when it began.
  EventListener first = [&](const EventArgs&) {
    calls.push_back("first");
    bus.RemoveEventListener(single_fixture::Colour::Red, second);
    bus.AddEventListener(single_fixture::Colour::Red, late);
  };
  bus.AddEventListener(single_fixture::Colour::Red, first);
  bus.AddEventListener(single_fixture::Colour::Red, second);
  bus.DispatchEvent(single_fixture::Colour::Red, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  // The list is now first, late. Both go so that the throwing listener stands ahead of late, and
  // an empty trace then proves that nothing ran after the throw.
  bus.RemoveEventListener(single_fixture::Colour::Red, first);
  bus.RemoveEventListener(single_fixture::Colour::Red, late);
  bus.AddEventListener(single_fixture::Colour::Red, EventListener([](const EventArgs&) { throw std::runtime_error("x"); }));
  bus.AddEventListener(single_fixture::Colour::Red, late);
  EXPECT_THROW(bus.DispatchEvent(single_fixture::Colour::Red, {}), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}
