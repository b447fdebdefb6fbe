/*
 * Tests the two skeleton components, SkeletonAnimation and SkeletonGraphic, alone and together
 * with an Animator, a tween and a copied tree. Each test gives a component the chest description
 * through SetSkeletonData, then lets time pass by stepping the harness. A frame lasts a sixteenth
 * of a second, which a float holds exactly, so animations end on whole frames and the frame before
 * an end can be told from the end itself. Lookups that must fail are made twice, to show that a
 * missing name is warned about once.
 */
#include "platform/skeleton.h"

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/testing/harness.h"
#include "platform/tween.h"

using namespace engine;
namespace et = engine::testing;

namespace {

// A chest as its template describes it: three animations, a skin per rarity, two bones.
std::shared_ptr<const SkeletonData> ChestData() {
  auto d = std::make_shared<SkeletonData>();
  d->name = "chest";
  // A bone is given as name, parent, x, y, rotation in degrees, then scale along x and y, and it
  // stands after its parent. The lid's turn and uneven scale matter for the gem: they show whether
  // a child's offset is scaled and turned by its parent.
  d->bones = {{"root", "", 0, 0, 0, 1, 1}, {"lid", "root", 0, 2, 90, 2, 1}, {"gem", "lid", 1, 0, 0, 1, 1}};
  d->slots = {{"lid", "lid", Color(1, 1, 1, 1)}};
  d->skins = {"common", "rare", "superRare", "legendary"};
  d->animations = {{"closed", 1.0f}, {"animate", 0.5f}, {"open", 0.75f}};
  return d;
}

class SkeletonTest : public ::testing::Test {
 protected:
  // Sixteen frames make a second, so "animate" takes 8 frames, "open" 12 and "closed" 16.
  void SetUp() override { harness.SetFrameTime(0.0625f); }
  et::Harness harness;
};

}  // namespace

TEST_F(SkeletonTest, SkinsByNameFromAnInitialSkinAndTheSetUpPose) {
  auto* chest = SceneObject::Create("chest")->AddComponent<SkeletonAnimation>();
  chest->SetSkeletonData(ChestData(), "rare");
  EXPECT_EQ(chest->initialSkinName(), "rare");
  EXPECT_EQ(chest->skeleton().skinName(), "rare");
  EXPECT_TRUE(chest->skeleton().SetSkin("legendary"));
  EXPECT_EQ(chest->skeleton().skinName(), "legendary");
  // Both calls fail and leave "legendary" on, but the pair adds a single warning to the log.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(chest->skeleton().SetSkin("golden"));
  EXPECT_EQ(chest->skeleton().skinName(), "legendary");
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 1u);

  // This overwrites the slot's colour in the skeleton, not in the template, so the set-up pose can
  // bring back the white that ChestData gave it.
  chest->skeleton().slots()[0].color = Color(0, 0, 0, 1);
  chest->skeleton().SetSlotsToSetupPose();
  EXPECT_EQ(chest->skeleton().slots()[0].color, Color::white());

  auto* plain = SceneObject::Create("plain")->AddComponent<SkeletonGraphic>();
  plain->SetSkeletonData(ChestData());
  EXPECT_EQ(plain->initialSkinName(), "common");  // the data's first skin
}

TEST_F(SkeletonTest, ACompleteNoticeNamesTheAnimationAfterASinglePlayAndAfterEachLoop) {
  auto* chest = SceneObject::Create("chest")->AddComponent<SkeletonGraphic>();
  chest->SetSkeletonData(ChestData());
  std::vector<std::string> completes;
  // The listener puts another animation on the same track from inside the notice, so the state
  // must bear being changed while it calls its listeners. The loops of the new animation then
  // reach this same listener.
  chest->AnimationState().AddCompleteListener([&](const TrackEntry& e) {
    completes.push_back(e.animationName);
    if (e.animationName == "animate") chest->AnimationState().SetAnimation(0, "open", true);
  });
  TrackEntry* entry = chest->AnimationState().SetAnimation(0, "animate", false);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->duration, 0.5f);  // from the template
  // Seven frames are 0.4375 s, just short of the end at 0.5 s; the eighth reaches it.
  harness.Step(7);
  EXPECT_TRUE(completes.empty());
  harness.Step();  // 0.5 s
  EXPECT_EQ(completes, (std::vector<std::string>{"animate"}));
  // These frames are two loops of 12, each with its own notice, and "open" stays on the track
  // after them.
  harness.Step(24);  // 1.5 s of the 0.75 s loop
  EXPECT_EQ(completes, (std::vector<std::string>{"animate", "open", "open"}));
  EXPECT_EQ(chest->AnimationState().GetCurrent(0)->animationName, "open");
}

TEST_F(SkeletonTest, NoNoticeReachesADestroyedObjectOrListener) {
  auto* chest = SceneObject::Create("chest")->AddComponent<SkeletonAnimation>();
  auto* popup = SceneObject::Create("popup");
  chest->SetSkeletonData(ChestData());
  int toPopup = 0, toChest = 0;
  // The popup is passed as the owner of this listener, so its destruction silences it, while the
  // listener below, added without an owner, goes on counting.
  chest->AnimationState().AddCompleteListener([&](const TrackEntry&) { ++toPopup; }, popup);
  chest->AnimationState().AddCompleteListener([&](const TrackEntry&) { ++toChest; });
  chest->AnimationState().SetAnimation(0, "closed", true);
  harness.Step(16);
  EXPECT_EQ(toPopup, 1);
  Engine::Destroy(popup);
  harness.Step(16);
  EXPECT_EQ(toPopup, 1);
  EXPECT_EQ(toChest, 2);
  harness.Step(15);
  // Destroy takes effect at the end of the frame, so the chest still exists during the 48th frame,
  // where its third loop of 16 ends. The count must stay at 2 even so.
  Engine::Destroy(chest->gameObject());  // gone at the end of the frame its loop ends
  harness.Step();
  EXPECT_EQ(toChest, 2);
}

TEST_F(SkeletonTest, BonesByNameHaveWorldPositionsThroughAMovedScaledParent) {
  auto* holder = SceneObject::Create("holder");
  holder->transform().SetLocalPosition({10, 5, 0});
  holder->transform().SetLocalScale({2, 3, 1});
  auto* object = SceneObject::Create("boss", holder);
  object->transform().SetLocalPosition({1, 0, 0});
  auto* skeleton = object->AddComponent<SkeletonAnimation>();
  skeleton->SetSkeletonData(ChestData());
  // lid: (0, 2) in the skeleton; gem: one unit along the lid's x, turned 90 degrees and doubled.
  struct Case {
    const char* bone;
    Vector3 world;
  };
  // The holder scales by 2 and 3, which puts the root at 10 + 2 * 1 = 12 and 5. The lid is at 5 +
  // 3 * 2 = 11. The gem's offset (1, 0) doubles to (2, 0), turns to (0, 2) and is added to the
  // lid's (0, 2), so its height is 5 + 3 * 4 = 17.
  for (const Case& c : {Case{"root", {12, 5, 0}}, Case{"lid", {12, 11, 0}}, Case{"gem", {12, 17, 0}}}) {
    SCOPED_TRACE(c.bone);
    Bone* bone = skeleton->skeleton().FindBone(c.bone);
    ASSERT_NE(bone, nullptr);
    Vector3 at = bone->GetWorldPosition(skeleton->transform());
    EXPECT_NEAR(at.x, c.world.x, 1e-4);
    EXPECT_NEAR(at.y, c.world.y, 1e-4);
  }
  // Four failed lookups follow, two for a bone and two for an animation, and they leave 2
  // warnings, one for each missing name.
  EXPECT_EQ(skeleton->skeleton().FindBone("bone82"), nullptr);
  EXPECT_EQ(skeleton->skeleton().FindBone("bone82"), nullptr);
  EXPECT_EQ(skeleton->AnimationState().SetAnimation(0, "fly", true), nullptr);
  EXPECT_EQ(skeleton->AnimationState().SetAnimation(0, "fly", true), nullptr);
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 2u);
}

TEST_F(SkeletonTest, ASkeletonPosedByAnAnimatorFollowsItsState) {
  auto* object = SceneObject::Create("monkey");
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "monkey";
  // The animator starts in the first state without a call to Play. Neither state name is an
  // animation in ChestData; the skeleton reports the state's name all the same.
  controller->states.resize(2);
  controller->states[0].name = "fly";
  controller->states[0].loop = true;
  controller->states[1].name = "death";
  controller->states[1].length = 0.5f;
  auto* animator = object->AddComponent<Animator>();
  animator->SetController(controller);
  auto* skeleton = object->AddComponent<SkeletonAnimation>();
  skeleton->SetSkeletonData(ChestData());
  skeleton->SetPosedByAnimator(true);
  harness.Step(4);
  EXPECT_EQ(skeleton->poseAnimation(), "fly");
  EXPECT_NEAR(skeleton->poseTime(), 0.25f, 1e-5);
  animator->Play("death");
  skeleton->skeleton().SetSkin("rare");
  skeleton->skeleton().SetSlotsToSetupPose();
  // Play changed the state between frames. This call takes the new state over at once, without a
  // step, so the pose time is 0 and not the 0.25 s of the old state.
  skeleton->ApplyAnimatorPose();
  EXPECT_EQ(skeleton->poseAnimation(), "death");
  EXPECT_EQ(skeleton->poseTime(), 0);
}

TEST_F(SkeletonTest, ASkeletonGraphicsColourIsAGraphicsColour) {
  auto* graphic = SceneObject::Create("preview")->AddComponent<SkeletonGraphic>();
  graphic->SetSkeletonData(ChestData());
  graphic->SetColor(Color::black());
  EXPECT_EQ(graphic->color(), Color::black());
  // Four frames are half of the 0.5 s, so a channel going from 0 to 1 is at 0.5.
  Tweens::ColorOf(*graphic, Color::white(), 0.5f)->SetEase(Ease::Linear);
  harness.Step(4);
  EXPECT_NEAR(graphic->color().r, 0.5f, 1e-5);
}

TEST_F(SkeletonTest, ACopiedTreesAnimatorAndSkeletonRunOnTheirOwn) {
  auto* original = SceneObject::Create("monkey");
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "monkey";
  controller->states.resize(2);
  controller->states[0].name = "fly";
  controller->states[1].name = "death";
  auto* animator = original->AddComponent<Animator>();
  animator->SetController(controller);
  auto* skeleton = original->AddComponent<SkeletonAnimation>();
  skeleton->SetSkeletonData(ChestData(), "rare");
  harness.Step();
  // The original leaves its default state before it is copied, so a copy that took over the
  // running state would show "death" instead of "fly".
  animator->Play("death");

  SceneObject* copy = Engine::Instantiate(*original);
  auto* copiedAnimator = copy->GetComponent<Animator>();
  auto* copiedSkeleton = copy->GetComponent<SkeletonAnimation>();
  ASSERT_NE(copiedAnimator, nullptr);
  ASSERT_NE(copiedSkeleton, nullptr);
  EXPECT_EQ(copiedSkeleton->skeleton().skinName(), "rare");
  int completes = 0;
  copiedSkeleton->AnimationState().AddCompleteListener([&](const TrackEntry&) { ++completes; });
  copiedSkeleton->AnimationState().SetAnimation(0, "animate", false);
  harness.Step(8);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(copiedAnimator->currentStateName(), "fly");  // from its default state
  EXPECT_EQ(animator->currentStateName(), "death");
  // A null entry means that nothing was ever set on the original's track, although the copy has
  // played to its end.
  EXPECT_EQ(skeleton->AnimationState().GetCurrent(0), nullptr);
}
