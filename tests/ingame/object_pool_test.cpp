/*
 * Checks the pools that keep free items on a stack: the generic one for plain values, the empty
 * base that stores nothing, and the one for scene objects. Allocating pops the item freed last and
 * falls back on a creation function when the stack is empty; without one, the type's empty value
 * comes back. The scene object pool adds naming, switching objects on and off, and skipping
 * instances destroyed elsewhere. Destroy disposes of free items only and leaves those in use to
 * their holders.
 */
#include "ingame/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/crc32.h"
#include "ingame/scene_object_pool.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;

// Runs "+N" (free N) and "-N" (allocate, expecting N; 0 is none) in order; new items count up
// from 100.
void RunOrder(ObjectPool<int>& pool, const std::string& ops) {
  std::istringstream in(ops);
  std::string op;
  while (in >> op) {
    int value = std::stoi(op.substr(1));
    // An empty pool of int gives 0, which is why "-0" means none and 0 cannot serve as an item in
    // these scripts.
    if (op[0] == '+')
      pool.Free(value);
    else
      EXPECT_EQ(pool.Allocate(), value) << "at " << op << " of \"" << ops << "\"";
  }
}

TEST(ObjectPool, HandsOutTheLastFreedFirstAndCreatesOnlyWhenEmpty) {
  struct Case {
    const char* name;
    bool withCreator;
    const char* ops;
  };
  // The interleaved row, traced: 1 and 2 go in, 2 comes out, 3 goes in and straight out, then 1 is
  // left, and the empty pool gives 0. A queue would already fail at "-2".
  const Case cases[] = {
      {"free A, free B: B then A", true, "+1 +2 -2 -1"},
      {"empty with a creator: a new item each time", true, "-100 -101"},
      {"empty without a creator: none", false, "-0 -0"},
      {"the stack first, then new items", true, "+1 -1 -100 +7 -7"},
      {"an item freed twice is handed out twice", true, "+5 +5 -5 -5 -100"},
      {"interleaved", false, "+1 +2 -2 +3 -3 -1 -0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int next = 100;
    // The lambda is wrapped explicitly because a lambda and nullptr have no common type for the
    // conditional.
    ObjectPool<int> pool(c.withCreator ? ObjectPool<int>::InstantiateFunc([&next] { return next++; }) : nullptr);
    RunOrder(pool, c.ops);
  }
}

TEST(ObjectPool, CountsAndFindsFreeItems) {
  ObjectPool<int> pool;
  pool.Free(4);
  pool.Free(9);
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_TRUE(pool.Contains(4));
  EXPECT_FALSE(pool.Contains(5));
  // Takes 9, the last one freed, so 4 stays and 9 is no longer found.
  pool.Allocate();
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_FALSE(pool.Contains(9));
}

TEST(ObjectPool, FreeObjectTakesItsOwnTypeAndRefusesAnother) {
  ObjectPool<int> pool;
  BasePool<int>& base = pool;
  base.FreeObject(std::any(3));
  EXPECT_EQ(base.AllocateObject(), 3);
  EXPECT_THROW(base.FreeObject(std::any(std::string("3"))), std::invalid_argument);
  // std::any keeps the exact type, so a long is refused even though its value would fit an int.
  EXPECT_THROW(base.FreeObject(std::any(3L)), std::invalid_argument);
  // The 3 was taken out above, so a count of 0 shows that neither refused item reached the stack.
  EXPECT_EQ(pool.Count(), 0);
}

TEST(ObjectPool, DestroyDisposesTopToBottomThenEmpties) {
  std::vector<int> disposed;
  ObjectPool<int> pool(nullptr, [&disposed](int v) { disposed.push_back(v); });
  // Leaves 3 on top, which makes the expected disposal order 3, 2, 1.
  for (int v : {1, 2, 3}) pool.Free(v);
  pool.Destroy();
  EXPECT_EQ(disposed, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(pool.Count(), 0);
  // There is no creation function, so the emptied pool can only answer with 0.
  EXPECT_EQ(pool.Allocate(), 0);

  // Without a dispose function Destroy has nothing to call and must still empty the stack.
  ObjectPool<int> plain;
  plain.Free(1);
  plain.Destroy();
  EXPECT_EQ(plain.Count(), 0);
}

TEST(ObjectPool, ACreationFunctionMayUseTheSamePool) {
  // The creation function runs inside the pool's lock; a non-re-entrant lock would hang here.
  ObjectPool<int>* self = nullptr;
  int next = 10;
  // First call: the pool is empty, so 10 is freed as a spare and 11 is returned. The second call
  // finds 10 on the stack and does not come here. The lambda reaches the pool through self, which
  // has to be set before the first Allocate.
  ObjectPool<int> pool([&] {
    if (self->Count() == 0) self->Free(next++);  // a spare for later
    return next++;
  });
  self = &pool;
  EXPECT_EQ(pool.Allocate(), 11);
  EXPECT_TRUE(pool.Contains(10));
  EXPECT_EQ(pool.Allocate(), 10);
}

TEST(BasePool, DoesNothingAndHandsOutNone) {
  BasePool<> any;
  any.FreeObject(std::any(1));
  EXPECT_EQ(any.Count(), 0);
  // An empty std::any is this pool's way of saying none; for a pointer type, as below, it is a
  // null pointer.
  EXPECT_FALSE(any.AllocateObject().has_value());
  EXPECT_FALSE(any.AllocateObject(true).has_value());
  any.Destroy();
  BasePool<SceneObject*> objects;
  EXPECT_EQ(objects.AllocateObject(), nullptr);
}

TEST(ObjectPoolThreads, AllocateAndFreeFromSeveralThreadsLoseAndDoubleNothing) {
  // Items are created on demand; every thread takes and gives back many times. At the end every
  // item made is in the stack exactly once.
  std::atomic<int> next{1};
  // Numbering starts at 1, so an item can never be mistaken for the 0 that stands for none.
  ObjectPool<int> pool([&next] { return next++; });
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&pool, t] {
      std::vector<int> held;
      for (int i = 0; i < kRounds; ++i) {
        held.push_back(pool.Allocate());
        // The thread number shifts the rounds with a second take, so the threads do not all follow
        // the same pattern.
        if ((i + t) % 3 == 0) held.push_back(pool.Allocate());
        // One item stays held into the next round. A thread thus holds at most three at a time,
        // and six threads should need no more than 18 items, reused over and over.
        while (held.size() > 1) {
          pool.Free(held.back());
          held.pop_back();
        }
      }
      // Gives back the item carried out of the last round; without this the final count would fall
      // short of the number made.
      for (int v : held) pool.Free(v);
    });
  for (auto& th : threads) th.join();

  const int made = next - 1;
  // Has to hold before the stack is emptied: taking more than it contains would create new items
  // and hide a loss.
  ASSERT_EQ(pool.Count(), made);
  std::multiset<int> seen;
  for (int i = 0; i < made; ++i) seen.insert(pool.Allocate());
  // A lost item would show as 0 here and one handed out twice as 2, even where the total happens
  // to match.
  for (int v = 1; v <= made; ++v) EXPECT_EQ(seen.count(v), 1u) << "item " << v;
}

class SceneObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prototype = SceneObject::Create("pf_simple_wave");
    // Copies are made from an inactive object, so an active copy shows that the pool switched it
    // on.
    prototype->SetActive(false);
  }
  et::Harness harness;
  SceneObject* prototype = nullptr;
  const uint32_t crc = Core::Crc32::Crc("pf_simple_wave");
};

TEST_F(SceneObjectPoolTest, NamesCopiesAfterTheTemplateAndItsCrc) {
  SceneObjectPool pool(crc, prototype);
  SceneObject* a = pool.AllocateObject();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "pf_simple_wave(Clone)_" + std::to_string(crc));

  int calls = 0;
  // An own creation function receives the template and replaces the cloning, so "(Clone)" is
  // missing from the name; the pool still appends the CRC.
  SceneObjectPool own(crc, prototype, [&calls](SceneObject* t) {
    ++calls;
    return SceneObject::Create(t->name() + "-made");
  });
  EXPECT_EQ(own.AllocateObject()->name(), "pf_simple_wave-made_" + std::to_string(crc));
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneObjectPoolTest, ActivatesWhatItHandsOutAndDeactivatesWhatComesBack) {
  SceneObjectPool pool(crc, prototype);
  SceneObject* a = pool.AllocateObject();
  SceneObject* b = pool.AllocateObject();
  EXPECT_TRUE(a->activeSelf());
  EXPECT_NE(a, b);
  pool.FreeObject(a);
  pool.FreeObject(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(pool.Contains(a));
  EXPECT_EQ(pool.Count(), 2);
  // b was freed last and comes first, switched on again by default; a follows and stays off
  // because the call asks for that.
  EXPECT_EQ(pool.AllocateObject(), b);
  SceneObject* inactive = pool.AllocateObject(false);
  EXPECT_EQ(inactive, a);
  EXPECT_FALSE(inactive->activeSelf());
  // Both freed objects are out again, so this one is newly made and must be activated just like a
  // reused one.
  EXPECT_TRUE(pool.AllocateObject(true)->activeSelf());
}

TEST_F(SceneObjectPoolTest, HandsOutNoneWithoutAnythingToMake) {
  SceneObjectPool pool(crc, nullptr);
  EXPECT_EQ(pool.AllocateObject(), nullptr);
  EXPECT_EQ(pool.AllocateObject(true), nullptr);
  // A creation function may fail. The pool names what it gets, so it has to pass the null on
  // before touching the name.
  SceneObjectPool failing(crc, prototype, [](SceneObject*) -> SceneObject* { return nullptr; });
  EXPECT_EQ(failing.AllocateObject(false), nullptr);
}

TEST_F(SceneObjectPoolTest, DestroyDestroysEveryFreeInstanceAndLeavesThePoolUnusable) {
  SceneObjectPool pool(crc, prototype);
  // These references turn false once their object is destroyed, which a plain pointer could not
  // show.
  std::vector<engine::Ref<SceneObject>> made;
  for (int i = 0; i < 4; ++i) made.emplace_back(pool.AllocateObject());
  for (int i = 0; i < 3; ++i) pool.FreeObject(made[i].get());
  pool.Destroy();
  // Lets a frame pass so that destruction put off to the end of the frame has happened before the
  // references are tested.
  harness.Step();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(made[i]) << "free instance " << i;
  EXPECT_TRUE(made[3]) << "the instance in use stays with its holder";

  // The template still exists, so the null comes from the pool being destroyed and not from a lack
  // of something to copy.
  EXPECT_EQ(pool.AllocateObject(), nullptr);
  pool.FreeObject(made[3].get());
  EXPECT_TRUE(made[3]->activeSelf()) << "a destroyed pool takes nothing";
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_FALSE(pool.Contains(made[3].get()));
}

TEST_F(SceneObjectPoolTest, DestroyGoesThroughTheOwnersDestroyFunctionTopFirst) {
  std::vector<std::string> destroyed;
  // Only records the name. The strings are copied, so the order can be checked after the pool is
  // done.
  SceneObjectPool pool(crc, prototype, nullptr, [&destroyed](SceneObject* obj) { destroyed.push_back(obj->name()); });
  SceneObject* a = pool.AllocateObject();
  SceneObject* b = pool.AllocateObject();
  // Both copies carry the same generated name, so they are renamed to tell them apart in the
  // record.
  a->SetName("a");
  b->SetName("b");
  pool.FreeObject(a);
  pool.FreeObject(b);
  pool.Destroy();
  EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "a"}));
}

TEST_F(SceneObjectPoolTest, AFreeInstanceDestroyedElsewhereIsNeverHandedOutAgain) {
  SceneObjectPool pool(crc, prototype);
  SceneObject* keep = pool.AllocateObject();
  SceneObject* gone = pool.AllocateObject();
  pool.FreeObject(keep);
  pool.FreeObject(gone);
  // The dead instance is on top of the stack, the very one the next call would hand out.
  engine::Engine::DestroyImmediate(gone);
  // The pool drops the dead entry and goes on to the one beneath it; the call after that finds the
  // stack empty and makes a new copy.
  SceneObject* next = pool.AllocateObject();
  EXPECT_EQ(next, keep);
  SceneObject* fresh = pool.AllocateObject();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsAlive());
  EXPECT_NE(fresh, keep);
}

TEST_F(SceneObjectPoolTest, FreeObjectOfAnotherTypeThrows) {
  SceneObjectPool pool(crc, prototype);
  BasePool<SceneObject*>& base = pool;
  SceneObject* a = pool.AllocateObject();
  base.FreeObject(std::any(a));
  EXPECT_TRUE(pool.Contains(a));
  // The untyped entry accepts a scene object pointer, as above, and throws for an int before
  // anything is stored.
  EXPECT_THROW(base.FreeObject(std::any(5)), std::invalid_argument);
}

TEST(SceneObjectPoolRandomString, GivesCapitalLettersOfTheAskedLength) {
  // Length 0 must give an empty string; the letter check then has nothing to look at.
  for (int size : {0, 1, 40}) {
    std::string s = SceneObjectPool::RandomString(size);
    EXPECT_EQ(s.size(), static_cast<size_t>(size));
    for (char ch : s) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << s;
  }
}

}  // namespace
}  // namespace Pelleron
