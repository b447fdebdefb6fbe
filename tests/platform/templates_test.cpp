/*
 * Tests that a registered build function yields one dormant prototype, and that copies of it are
 * live trees of their own. The fixture registers "pf_bullet" and gives its asset that name;
 * asset.gameObject() then returns the prototype and asset.Instantiate() a copy. Holder carries a
 * number and several handles and counts its wakings, so the tests can see what a copy takes over,
 * which handles move to the new tree and when Awake runs.
 */
#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"

using namespace engine;

namespace {

// The counter outlives a single test, so SetUp sets it back to zero.
int g_awakes = 0;

// Holds handles to objects and components, inside or outside its own tree.
class Holder : public ComponentBase<Holder> {
 public:
  int speed = 1;
  Ref<SceneObject> muzzle;
  Ref<Holder> partner;
  Ref<SceneObject> outside;
  std::vector<Ref<SceneObject>> parts;
  // A plain pointer that records what muzzle held when Awake ran, to be compared later with the
  // finished tree.
  SceneObject* muzzleAtAwake = nullptr;
  void Awake() override {
    ++g_awakes;
    muzzleAtAwake = muzzle.get();
  }
};

class TemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_awakes = 0;
    // The tree is a root, a muzzle under it and a trail under that, with a Holder on the root and
    // on the trail. A copy that wakes therefore adds 2 to g_awakes.
    Templates::Register("pf_bullet", [](SceneObject& root) {
      auto* holder = root.AddComponent<Holder>();
      SceneObject* muzzle = SceneObject::Create("muzzle", &root);
      SceneObject* trail = SceneObject::Create("trail", muzzle);
      holder->muzzle = muzzle;
      holder->parts = {Ref<SceneObject>(muzzle), Ref<SceneObject>(trail)};
      holder->partner = trail->AddComponent<Holder>();
    });
    asset.SetName("pf_bullet");
  }
  engine::testing::Harness harness;
  Template asset;
};

TEST_F(TemplatesTest, ALoadedTemplateIsOnePrototypeInNoSceneThatNothingWakes) {
  SceneObject* prototype = asset.gameObject();
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(asset.gameObject(), prototype) << "built once";
  EXPECT_EQ(prototype->name(), "pf_bullet");
  EXPECT_TRUE(prototype->activeSelf());
  EXPECT_FALSE(prototype->activeInHierarchy());
  EXPECT_EQ(prototype->scene(), nullptr);
  EXPECT_EQ(g_awakes, 0);
  harness.Step(2);
  EXPECT_EQ(g_awakes, 0);
  EXPECT_TRUE(Engine::FindObjectsOfType<Holder>(true).empty()) << "a template is not an object of the scenes";
  EXPECT_EQ(harness.Find("pf_bullet"), nullptr);
  // Read as it was built.
  EXPECT_EQ(prototype->GetComponent<Holder>()->speed, 1);
}

TEST_F(TemplatesTest, InstancesCopyTheTemplateAsItIsNow) {
  SceneObject* first = asset.Instantiate();
  // The prototype is changed between two copies: the first keeps speed 1, and the later one gets
  // speed 9 and the new scale.
  asset.gameObject()->GetComponent<Holder>()->speed = 9;
  asset.gameObject()->transform().SetLocalScale({2, 2, 1});
  SceneObject* later = asset.Instantiate();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->name(), "pf_bullet(Clone)");
  EXPECT_TRUE(later->activeInHierarchy());
  EXPECT_NE(later->scene(), nullptr);
  EXPECT_EQ(first->GetComponent<Holder>()->speed, 1);
  EXPECT_EQ(later->GetComponent<Holder>()->speed, 9);
  EXPECT_EQ(later->transform().localScale(), (Vector3{2, 2, 1}));
  // Two copies with two Holders each make 4; the prototype's own Holders add nothing.
  EXPECT_EQ(g_awakes, 4);

  Template missing;
  missing.SetName("pf_missing");
  harness.log().Clear();
  EXPECT_EQ(missing.Instantiate(), nullptr);
  EXPECT_TRUE(harness.log().Contains(LogLevel::Error, "pf_missing"));
}

TEST_F(TemplatesTest, ACopysHandlesNameItsOwnTree) {
  SceneObject* elsewhere = SceneObject::Create("elsewhere");
  asset.gameObject()->GetComponent<Holder>()->outside = elsewhere;
  // The list is made before the first round and after outside was set, so the instance in it
  // carries that handle too. The second round copies a live object of a scene instead of the
  // prototype.
  for (SceneObject* source : {asset.gameObject(), asset.Instantiate()}) {
    SCOPED_TRACE(source->name());
    SceneObject* copy = Engine::Instantiate(*source);
    auto* holder = copy->GetComponent<Holder>();
    EXPECT_EQ(holder->muzzle.get(), copy->Find("muzzle"));
    EXPECT_EQ(holder->muzzleAtAwake, copy->Find("muzzle")) << "before anything wakes";
    EXPECT_EQ(holder->partner.get(), copy->Find("muzzle/trail")->GetComponent<Holder>());
    // Handles inside a vector move to the new tree just like single ones. Element 1 is the trail,
    // two levels down.
    ASSERT_EQ(holder->parts.size(), 2u);
    EXPECT_EQ(holder->parts[1].get(), copy->Find("muzzle/trail"));
    EXPECT_EQ(holder->outside.get(), elsewhere) << "handles outside the tree stay";
    // The source keeps its own.
    EXPECT_EQ(source->GetComponent<Holder>()->muzzle.get(), source->Find("muzzle"));
  }
}

}  // namespace
