/*
 * Holds ComponentCast to the results of dynamic_cast, for components with no interface, one or
 * two, and for a class derived from another component. Each check runs in two passes over the same
 * objects, so that a repeated answer is tested as well as a first one. The second test casts 160
 * component types to one interface and reads a number back through each result, which shows a
 * wrong pointer as a wrong count.
 */
#include "platform/component_cast.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

// Interfaces that sit at other places than the start of the components that take them.
class Named {
 public:
  virtual ~Named() = default;
  virtual std::string label() const = 0;
};
class Counted {
 public:
  virtual ~Counted() = default;
  virtual int count() const = 0;
};

class Plain : public ComponentBase<Plain> {};
class WithName : public ComponentBase<WithName>, public Named {
 public:
  std::string label() const override { return "with name"; }
};
// With two interfaces besides the component base, at least one cast has to move the pointer;
// reusing the component's own address would call through the wrong table.
class WithBoth : public ComponentBase<WithBoth>, public Named, public Counted {
 public:
  std::string label() const override { return "with both"; }
  int count() const override { return 2; }
};
// Derives from WithBoth directly, so a cast to WithBoth must accept it too, and its own overrides
// must answer through either interface.
class DerivedWithBoth : public WithBoth {
 public:
  std::string label() const override { return "derived"; }
  int count() const override { return 3; }
};

// Many component types, so the table of one target type fills up.
template <int N>
class Many : public ComponentBase<Many<N>>, public Counted {
 public:
  int count() const override { return N; }
};
// A fold over the comma operator runs left to right, so the component at index i is Many<i> and
// its count is i.
template <int... N>
void AddMany(SceneObject* o, std::integer_sequence<int, N...>) {
  (o->AddComponent<Many<N>>(), ...);
}

}  // namespace

TEST(ComponentCastTest, EveryCastGivesWhatADynamicCastGivesTheFirstTimeAndLater) {
  engine::testing::Harness harness;
  SceneObject* o = SceneObject::Create("o");
  std::vector<SceneComponent*> all{o->AddComponent<Plain>(), o->AddComponent<WithName>(),
                                   o->AddComponent<WithBoth>(), o->AddComponent<DerivedWithBoth>()};
  for (int pass = 0; pass < 2; ++pass)
    for (SceneComponent* c : all) {
      EXPECT_EQ(ComponentCast<Named>(c), dynamic_cast<Named*>(c)) << pass;
      EXPECT_EQ(ComponentCast<Counted>(c), dynamic_cast<Counted*>(c)) << pass;
      EXPECT_EQ(ComponentCast<WithBoth>(c), dynamic_cast<WithBoth*>(c)) << pass;
      EXPECT_EQ(ComponentCast<const Counted>(static_cast<const SceneComponent*>(c)), dynamic_cast<const Counted*>(c));
    }
  EXPECT_EQ(ComponentCast<Counted>(all[3])->count(), 3);
  EXPECT_EQ(ComponentCast<Named>(all[2])->label(), "with both");
  EXPECT_EQ(ComponentCast<Named>(static_cast<SceneComponent*>(nullptr)), nullptr);
  // WithName, WithBoth and DerivedWithBoth match; Plain does not.
  EXPECT_EQ(o->GetComponents<Named>().size(), 3u);
}

TEST(ComponentCastTest, MoreComponentTypesThanTheTableHoldsStillCastRight) {
  engine::testing::Harness harness;
  SceneObject* o = SceneObject::Create("o");
  AddMany(o, std::make_integer_sequence<int, 160>{});
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> counts;
    // The result is used without a null check, so a cast that wrongly fails stops the test here
    // instead of giving a wrong count.
    for (const auto& c : o->components()) counts.push_back(ComponentCast<Counted>(c.get())->count());
    // Guards the indexing below. Exactly 160 also means that components() lists only what was
    // added, not the transform.
    ASSERT_EQ(counts.size(), 160u);
    for (int i = 0; i < 160; ++i) EXPECT_EQ(counts[static_cast<size_t>(i)], i) << pass;
  }
}
