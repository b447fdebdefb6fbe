/*
 * Checks the quads and colours that images and texts put in their meshes, and the conversion
 * between float and byte colours. Quads are measured from the middle of the rectangle, so a 200 x
 * 100 image starts at (-100, -50). The tests bring a mesh up to date in three ways: by rebuilding
 * one image, by updating the canvases at once, or by stepping a whole frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/testing/harness.h"
#include "platform/ui_effects.h"

using namespace engine;

namespace {

class GraphicTest : public ::testing::Test {
 protected:
  Image* MakeImage(Vector2 size = {200, 100}) {
    SceneObject* o = SceneObject::Create("image");
    o->transform().SetSizeDelta(size);
    return o->AddComponent<Image>();
  }
  engine::testing::Harness harness;
};

TEST(Color8Test, ChannelsAreClampedScaledAndRoundedHalfToEven) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0.5 gives 127.5, which goes to the even 128; 0.25 gives 63.75 and so 64.
  EXPECT_EQ(Color8(Color(0, 1, 0.5f, 0.25f)), Color8(0, 255, 128, 64));
  // Out-of-range channels stop at 0 and 255, NaN becomes 0, and 191.25 goes down to 191.
  EXPECT_EQ(Color8(Color(-1, 2, nan, 0.75f)), Color8(0, 255, 0, 191));
  // Every channel value whose product lands on an exact half goes to the even neighbour.
  int halves = 0;
  for (int k = 0; k < 255; ++k) {
    const float c = (static_cast<float>(k) + 0.5f) / 255.0f;
    // The division is itself rounded, so for some k the product misses the half by a hair. Those
    // are skipped, as they are no ties.
    if (c * 255.0f != static_cast<float>(k) + 0.5f) continue;
    ++halves;
    // For example 126.5 goes down to 126 and 127.5 up to 128.
    EXPECT_EQ(Color8(Color(c, c, c, c)).r, k % 2 == 0 ? k : k + 1) << "k=" << k;
  }
  // Without this the loop could skip all values and still pass.
  EXPECT_GT(halves, 2);
  const Color back = Color8(51, 102, 255, 0);
  EXPECT_FLOAT_EQ(back.r, 0.2f);
  EXPECT_FLOAT_EQ(back.b, 1.0f);
  EXPECT_FLOAT_EQ(back.a, 0.0f);
}

TEST_F(GraphicTest, FilledImageCutsItsQuadFromTheOrigin) {
  struct Case {
    const char* name;
    Image::Type type;
    Image::FillMethod method;
    int origin;
    float amount;
    std::vector<Rect> quads;
  };
  // A quarter of 200 is 50 wide: from the left it starts at -100, from the right at 100 - 50 = 50.
  // Half the height is 50, starting at -50 for the bottom and at 0 for the top. An amount of zero
  // gives no quad at all, not one without width.
  const Case cases[] = {
      {"left quarter", Image::Type::Filled, Image::FillMethod::Horizontal, Image::kOriginLeft, 0.25f, {{-100, -50, 50, 100}}},
      {"right quarter", Image::Type::Filled, Image::FillMethod::Horizontal, Image::kOriginRight, 0.25f, {{50, -50, 50, 100}}},
      {"bottom half", Image::Type::Filled, Image::FillMethod::Vertical, Image::kOriginBottom, 0.5f, {{-100, -50, 200, 50}}},
      {"top half", Image::Type::Filled, Image::FillMethod::Vertical, Image::kOriginTop, 0.5f, {{-100, 0, 200, 50}}},
      {"empty", Image::Type::Filled, Image::FillMethod::Horizontal, Image::kOriginLeft, 0, {}},
      {"radial stays whole", Image::Type::Filled, Image::FillMethod::Radial360, 0, 0.3f, {{-100, -50, 200, 100}}},
      {"not filled ignores the amount", Image::Type::Simple, Image::FillMethod::Horizontal, 0, 0.3f, {{-100, -50, 200, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new image for each case, so no setting carries over to the next.
    Image* image = MakeImage();
    image->SetType(c.type);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    image->Rebuild();
    EXPECT_EQ(image->mesh().quads, c.quads);
  }
}

TEST_F(GraphicTest, FillAmountIsClampedAndANonNumberIsRefused) {
  Image* image = MakeImage();
  image->SetFillAmount(1.5f);
  EXPECT_EQ(image->fillAmount(), 1);
  image->SetFillAmount(-2);
  EXPECT_EQ(image->fillAmount(), 0);
  image->SetFillAmount(0.4f);
  // A NaN is neither below 0 nor above 1, so clamping by comparison would not catch it; the
  // earlier 0.4 shows that the call changed nothing.
  image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
}

TEST_F(GraphicTest, ShadowAndOutlineDrawCopiesBehindAndColourEffectTintsWhileOn) {
  Image* image = MakeImage();
  // Half transparent, so that the multiplied alpha of the effects can be told from their own alpha
  // of 1.
  image->SetColor({1, 1, 1, 0.5f});
  auto* shadow = image->gameObject()->AddComponent<Shadow>();
  shadow->SetEffectColor({0, 0, 0, 1});
  shadow->SetEffectDistance({2, -3});
  Canvas::ForceUpdateCanvases();
  // Quads are in drawing order: the shadow's copy first, moved by (2, -3) from (-100, -50) to
  // (-98, -53), then the image.
  ASSERT_EQ(image->mesh().quads.size(), 2u);
  EXPECT_EQ(image->mesh().quads[0], (Rect{-98, -53, 200, 100}));
  EXPECT_EQ(image->mesh().colors[0], (Color{0, 0, 0, 0.5f}));  // the graphic's alpha times the effect's
  EXPECT_EQ(image->mesh().quads[1], (Rect{-100, -50, 200, 100}));

  shadow->SetEnabled(false);
  auto* outline = image->gameObject()->AddComponent<Outline>();
  outline->SetEffectDistance({1, 1});
  auto* tint = image->gameObject()->AddComponent<ColorEffect>();
  tint->SetEffectColor({1, 0, 0, 1});
  Canvas::ForceUpdateCanvases();
  // Four outline copies, one for each diagonal, and the image last at index 4. The disabled shadow
  // adds none.
  ASSERT_EQ(image->mesh().quads.size(), 5u);
  EXPECT_EQ(image->mesh().quads[0], (Rect{-99, -49, 200, 100}));
  EXPECT_EQ(image->mesh().quads[3], (Rect{-101, -51, 200, 100}));
  EXPECT_EQ(image->mesh().colors[4], (Color{1, 0, 0, 0.5f}));

  tint->SetEnabled(false);
  // Switching an effect off must mark the mesh as stale, or the next update would keep the red
  // tint.
  EXPECT_TRUE(image->isVerticesDirty());
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(image->mesh().colors[4], (Color{1, 1, 1, 0.5f}));
}

TEST_F(GraphicTest, ACopyKeepsTheRaycastFlagAndRawImageKeepsItsTexture) {
  Image* image = MakeImage();
  // Not the value a new image starts with, so a copy that lost the flag would show.
  image->raycastTarget = false;
  auto* raw = SceneObject::Create("raw", image->gameObject())->AddComponent<RawImage>();
  Sprite texture("tex", 4, 4);
  raw->SetTexture(&texture);
  raw->SetUvRect({0, 0, 0.5f, 0.5f});
  SceneObject* copy = Engine::Instantiate(*image->gameObject());
  EXPECT_FALSE(copy->GetComponent<Image>()->raycastTarget);
  auto* rawCopy = copy->Find("raw")->GetComponent<RawImage>();
  // The copy points to the same sprite, not to a duplicate of it.
  EXPECT_EQ(rawCopy->texture(), &texture);
  EXPECT_EQ(rawCopy->uvRect(), (Rect{0, 0, 0.5f, 0.5f}));
}

TEST_F(GraphicTest, AResizedRectangleOrFontSizeRebuildsTheMesh) {
  Image* image = MakeImage();
  harness.Step();
  // Nothing is called on the image itself; the frame has to notice the new size.
  image->transform().SetSizeDelta({50, 20});  // as a layout group or a parent's resize would
  harness.Step();
  EXPECT_EQ(image->mesh().quads, (std::vector<Rect>{{-25, -10, 50, 20}}));

  SceneObject* o = SceneObject::Create("label");
  o->transform().SetSizeDelta({200, 100});
  auto* text = o->AddComponent<SdfText>();
  text->fontSize = 20;
  text->SetText("ab");
  harness.Step();
  // The first glyph's quad is as wide as the font size, so the width tells which size the mesh was
  // built with.
  EXPECT_EQ(text->mesh().quads.at(0).width, 20);
  text->fontSize = 40;
  harness.Step();
  EXPECT_EQ(text->mesh().quads.at(0).width, 40);
}

}  // namespace
