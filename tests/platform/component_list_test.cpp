/*
 * Follows one ComponentList through creation, activation, enabling, reparenting and destruction. A
 * classifying function decides which components belong, and Seen turns the current answer into
 * tags that can be compared. The test looks again after single changes or short groups of them,
 * mostly without a frame between, so the list has to notice the changes by itself.
 */
#include "platform/component_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

struct Watched : ComponentBase<Watched> {
  std::string tag;
};
struct Other : ComponentBase<Other> {};
struct AlsoWatched : ComponentBase<AlsoWatched> {};

// 0 keeps a component out of the list, as for Other; another value is handed back as the entry's
// kind.
int KindOf(SceneComponent* c) {
  if (ComponentCast<Watched>(c)) return 1;
  if (ComponentCast<AlsoWatched>(c)) return 2;
  return 0;
}

Watched* MakeWatched(const std::string& tag, SceneObject* parent = nullptr) {
  auto* w = SceneObject::Create(tag, parent)->AddComponent<Watched>();
  w->tag = tag;
  return w;
}

// What the list answers now: each entry's tag (or its kind when it is not a Watched).
std::vector<std::string> Seen(ComponentList& list) {
  std::vector<std::string> out;
  for (const ComponentList::Entry& e : list.Active()) {
    auto* w = ComponentCast<Watched>(e.component);
    out.push_back(w ? w->tag : "kind " + std::to_string(e.kind));
  }
  return out;
}

}  // namespace

TEST(ComponentListTest, AnswersTheActiveComponentsOfItsKindsInCreationOrderAsTheyChange) {
  engine::testing::Harness harness;
  ComponentList list(KindOf);
  Watched* a = MakeWatched("a");
  SceneObject::Create("other")->AddComponent<Other>();
  Watched* b = MakeWatched("b");
  b->gameObject()->AddComponent<AlsoWatched>();
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"a", "b", "kind 2"}));
  harness.Step();

  // Each change between two looks, with nothing else happening, is seen by the next look.
  Watched* c = MakeWatched("c", a->gameObject());
  // c is a child of a but was made last, so it comes last: the order is by creation, not by tree.
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"a", "b", "kind 2", "c"}));
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"b", "kind 2"}));
  a->gameObject()->SetActive(true);
  b->SetEnabled(false);
  // Disabling b hides that component alone; the AlsoWatched on the same object stays. a and c are
  // back in their old places, not at the end.
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"a", "kind 2", "c"}));
  b->SetEnabled(true);
  // Once c is a root object, deactivating a no longer hides it.
  c->gameObject()->SetParent(nullptr);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"b", "kind 2", "c"}));
  // The destruction itself waits for the step below, but the list drops the object's components at
  // once.
  Engine::Destroy(b->gameObject());
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"c"}));  // about to go
  harness.Step();
  Engine::DestroyImmediate(c);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(Seen(list), (std::vector<std::string>{"a"}));
}
