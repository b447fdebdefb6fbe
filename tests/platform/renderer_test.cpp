/*
 * These tests check what gets drawn and in which order, without looking at pixels. Scene objects
 * are given sprite, mesh or particle components, and the tests read back draw records, bounds,
 * materials and the contents of a render texture. Stepping the harness moves the frames on, which
 * is what makes cameras draw and particle systems age. The sorting layers are a global list, so
 * the fixture sets them before each test and puts back the single Default afterwards.
 */
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

using namespace engine;

namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override { SortingLayer::SetLayers({"Background", "Default", "VFX"}); }
  void TearDown() override { SortingLayer::SetLayers({"Default"}); }
  // Makes a root object at the origin, so a test that needs it elsewhere moves it afterwards.
  SpriteRenderer* Sprited(const std::string& name, Sprite* sprite, const std::string& layer, int order) {
    auto* r = SceneObject::Create(name)->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingLayerName(layer);
    r->sortingOrder = order;
    return r;
  }
  static std::vector<std::string> Paths(const std::vector<DrawRecord>& list) {
    std::vector<std::string> out;
    for (const DrawRecord& r : list) out.push_back(r.path);
    return out;
  }
  engine::testing::Harness harness;
  Sprite coin{"coin", 64, 32};
};

TEST_F(RendererTest, TheDrawListIsInSortingLayerThenOrderThenCreation) {
  // The layer decides first, so "vfx" comes last despite its order of -5. Order decides within a
  // layer, and the two equal entries in Default keep the order in which they were created.
  Sprited("vfx", &coin, "VFX", -5);
  Sprited("back-high", &coin, "Background", 3);
  Sprited("default", &coin, "Default", 0);
  Sprited("back-low", &coin, "Background", -10);
  Sprited("default-same", &coin, "Default", 0);
  // No layer is set, so the mesh sorts within Default, where its order of 1 puts it after both
  // sprites.
  SceneObject::Create("mesh")->AddComponent<MeshRenderer>()->sortingOrder = 1;
  Sprited("hidden", &coin, "Default", 0)->gameObject()->SetActive(false);
  Sprited("off", &coin, "Default", 0)->SetEnabled(false);
  EXPECT_EQ(Paths(DrawList::Build()),
            (std::vector<std::string>{"back-low", "back-high", "default", "default-same", "mesh", "vfx"}));

  // Cleared so that the warning found below can only come from the unknown layer name.
  harness.log().Clear();
  auto* r = Sprited("unknown", &coin, "Nowhere", 0);
  EXPECT_EQ(r->sortingLayerName(), "Default");
  EXPECT_TRUE(harness.log().Contains(LogLevel::Warning, "Nowhere"));
}

TEST_F(RendererTest, SpriteBoundsAreInWorldUnitsByPixelsPerUnit) {
  // 300 x 150 pixels at 150 per unit make 2 x 1 world units. A scale of -2 mirrors the sprite but
  // its size stays positive, and a quarter turn swaps width and height.
  Sprite big{"big", 300, 150, 150};
  struct Case {
    Sprite* sprite;
    Vector3 scale;
    float angle;
    Vector3 size;
  };
  const Case cases[] = {
      {&coin, {1, 1, 1}, 0, {0.64f, 0.32f, 0}},  // 100 pixels per unit by default
      {&big, {1, 1, 1}, 0, {2, 1, 0}},
      {&big, {-2, 0.5f, 1}, 0, {4, 0.5f, 0}},
      {&big, {1, 1, 1}, 90, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite->name() + " " + std::to_string(c.angle));
    auto* r = SceneObject::Create("s")->AddComponent<SpriteRenderer>();
    r->SetSprite(c.sprite);
    r->transform().SetLocalScale(c.scale);
    r->transform().SetLocalEulerAngles({0, 0, c.angle});
    r->transform().SetPosition({1, 2, 0});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.size.x, c.size.x, 1e-5);
    EXPECT_NEAR(b.size.y, c.size.y, 1e-5);
    EXPECT_EQ(b.center, (Vector3{1, 2, 0}));
  }
}

TEST_F(RendererTest, AnOwnMaterialIsACopyThatChangesNoOtherRenderer) {
  Material shared("Body");
  shared.SetFloat("_SkewH", 0);
  auto* a = Sprited("a", &coin, "Default", 0);
  auto* b = Sprited("b", &coin, "Default", 0);
  a->SetSharedMaterial(&shared);
  b->SetSharedMaterial(&shared);
  // The first call makes the copy and puts it in place of the shared material. From then on
  // sharedMaterial returns the copy as well, for this renderer only.
  Material* own = a->material();
  EXPECT_EQ(a->material(), own) << "made once";
  EXPECT_EQ(own->name(), "Body (Instance)");
  own->SetFloat("_SkewH", 0.05f);
  EXPECT_EQ(shared.GetFloat("_SkewH"), 0);
  EXPECT_EQ(b->sharedMaterial(), &shared);
  EXPECT_EQ(a->sharedMaterial(), own);

  SceneObject* copy = Engine::Instantiate(*a->gameObject());
  auto* copied = copy->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(copied->hasOwnMaterial());
  // The instantiated object gets a copy of its own with the changed value, so editing one never
  // shows on the other.
  EXPECT_NE(copied->material(), own);
  EXPECT_EQ(copied->material()->GetFloat("_SkewH"), 0.05f);
  // Setting a shared material gives up the renderer's own copy.
  a->SetSharedMaterial(&shared);
  EXPECT_FALSE(a->hasOwnMaterial());
  // Even a renderer that was never given a material must return one.
  EXPECT_NE(SceneObject::Create("bare")->AddComponent<MeshRenderer>()->material(), nullptr);
}

TEST_F(RendererTest, ARenderTextureKeepsWhatItsCameraSaw) {
  RenderTexture preview(256, 256);
  SceneObject* camObject = SceneObject::Create("preview camera");
  camObject->transform().SetPosition({100, 0, -10});
  auto* camera = camObject->AddComponent<Camera>();
  // A half height of 1 with aspect 1 sees x from 99 to 101. The bullet at 100.5 is inside, and the
  // sprite at the origin is far outside.
  camera->orthographicSize = 1;
  camera->SetAspect(1);
  camera->targetTexture = &preview;
  camera->SetEnabled(false);
  SceneObject* bullet = Sprited("bullet", &coin, "VFX", 0)->gameObject();
  bullet->transform().SetPosition({100.5f, 0, 0});
  Sprited("far away", &coin, "Default", 0);
  harness.Step();
  // -1 means never drawn: a disabled camera leaves its texture alone.
  EXPECT_EQ(preview.lastDrawnFrame(), -1);

  camera->SetEnabled(true);
  harness.Step();
  EXPECT_EQ(preview.lastDrawnFrame(), Time::frameCount());
  ASSERT_EQ(preview.contents().size(), 1u);
  EXPECT_EQ(preview.contents()[0].path, "bullet");
  EXPECT_EQ(preview.contents()[0].picture, "coin");
  EXPECT_EQ(preview.contents()[0].sortingLayer, "VFX");

  // Clears bit 7 only, so the bullet vanishes once it moves to layer 7. The texture must then be
  // emptied, not keep the previous frame's record.
  camera->cullingMask = ~(1 << 7);
  bullet->SetLayerValue(7);
  harness.Step();
  EXPECT_TRUE(preview.contents().empty());
}

// Counts the stop callbacks, so that a second one for the same stop would show.
class StopNotice : public ComponentBase<StopNotice> {
 public:
  int notices = 0;
  void OnParticleSystemStopped() override { ++notices; }
};

TEST_F(RendererTest, ParticlesStopAfterTheirDurationAndLifetimeWithOneNotice) {
  harness.SetFrameTime(0.1f);
  SceneObject* fx = SceneObject::Create("fx");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 1;
  ps->main.startLifetime = 0.5f;
  auto* notice = fx->AddComponent<StopNotice>();
  auto* child = SceneObject::Create("sparks", fx)->AddComponent<ParticleSystem>();
  child->main.loop = true;
  child->main.startLifetime = 0.3f;
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  // Emission ends at 1 s, and the last particles live 0.5 s more, until 1.5 s. At 1.4 s the system
  // still plays but no longer emits, and two more frames take it past the end.
  harness.Step(14);  // 1.4 s: the last particles still live
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  harness.Step(2);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(notice->notices, 1);
  harness.Step(10);
  EXPECT_EQ(notice->notices, 1);
  EXPECT_TRUE(child->isPlaying()) << "a looping system goes on";

  // Pause holds the clock for the whole tree; Stop with children fades them out.
  ps->Play();
  ps->Pause();
  EXPECT_TRUE(child->isPaused());
  // 3 s is far longer than the system's whole run, so it would have stopped if the pause did not
  // hold its clock.
  harness.Step(30);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isStopped());
  ps->Play();
  ps->Stop();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_FALSE(child->isEmitting());
  // 0.6 s outlasts both lifetimes, 0.5 s for the parent and 0.3 s for the looping child, which
  // ends only because Stop reached it.
  harness.Step(6);
  EXPECT_TRUE(child->isStopped());
  EXPECT_EQ(notice->notices, 2);

  // A system switched off with its object stops at once without a notice.
  ps->Play();
  fx->SetActive(false);
  harness.Step(30);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(notice->notices, 2);
  // Settings changed in main must go along with an instantiated copy, even of an inactive object.
  ps->main.startColor = Color(1, 0, 0, 1);
  EXPECT_EQ(Engine::Instantiate(*fx)->GetComponent<ParticleSystem>()->main.startColor, Color(1, 0, 0, 1));
}

}  // namespace
