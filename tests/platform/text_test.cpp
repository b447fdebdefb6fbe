/*
 * Tests text layout: wrapping, preferred and automatic size, rich text tags, malformed UTF-8 and
 * alignment. Most tests call MakeText for a text of size 20 in a given rectangle, change a
 * property and read the result back. The expected figures rest on simple metrics: a character is
 * half the font size wide, and a line is 1.25 times the font size high. Lines and sizes are read
 * straight from the component, while tests that look at its mesh update the canvases first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/testing/harness.h"
#include "platform/text.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

class TextTest : public ::testing::Test {
 protected:
  // Size 20: each character 10 wide, each line 25 high.
  template <class T = SdfText>
  T* MakeText(const std::string& text, Vector2 rect) {
    // Each call makes a new object, so no case inherits settings from the one before.
    SceneObject* o = SceneObject::Create("text");
    o->transform().SetSizeDelta(rect);
    auto* t = o->AddComponent<T>();
    t->fontSize = 20;
    t->SetText(text);
    return t;
  }
  engine::testing::Harness harness;
};

TEST_F(TextTest, WrapBreaksAtSpacesThenInsideLongWords) {
  struct Case {
    const char* name;
    std::string text;
    Vector2 rect;
    bool wrap;
    TextOverflow overflow;
    Lines lines;
  };
  // A width of 100 holds ten characters. "the quick" takes 90 and with " brown" it would take 150,
  // so the line breaks there and the space is dropped. The 16 letters without a space are cut
  // after ten. A height of 30 holds one line of 25: Truncate drops the second line, Overflow keeps
  // it.
  const Case cases[] = {
      {"words to the width", "the quick brown fox", {100, 100}, true, TextOverflow::Overflow, {"the quick", "brown fox"}},
      {"a word longer than a line", "abcdefghijklmnop", {100, 100}, true, TextOverflow::Overflow, {"abcdefghij", "klmnop"}},
      {"line breaks kept", "ab\ncd", {100, 100}, true, TextOverflow::Overflow, {"ab", "cd"}},
      {"no wrap", "the quick brown fox", {100, 100}, false, TextOverflow::Overflow, {"the quick brown fox"}},
      {"truncated to the height", "the quick brown fox", {100, 30}, true, TextOverflow::Truncate, {"the quick"}},
      {"overflowing the height", "the quick brown fox", {100, 30}, true, TextOverflow::Overflow, {"the quick", "brown fox"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both text components must break the same text in the same way.
    for (TextGraphic* text : {static_cast<TextGraphic*>(MakeText<SdfText>(c.text, c.rect)),
                              static_cast<TextGraphic*>(MakeText<LegacyText>(c.text, c.rect))}) {
      text->SetWordWrap(c.wrap);
      text->SetOverflow(c.overflow);
      EXPECT_EQ(text->renderedLines(), c.lines);
    }
  }
}

TEST_F(TextTest, PreferredSizeIsTheUnwrappedWidthAndTheWrappedHeight) {
  SdfText* text = MakeText("the quick brown fox", {100, 100});
  // The width is 19 characters of 10, although the rectangle is only 100 wide. The height counts
  // the two wrapped lines of 25. Axis 0 below asks the layout group for the width.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 190);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 50);
  EXPECT_FLOAT_EQ(LayoutGroup::PreferredSize(text->transform(), 0), 190);
}

TEST_F(TextTest, AutoSizeTakesTheLargestWholeSizeThatFits) {
  struct Case {
    const char* name;
    float min, max;
    float size;
  };
  // At 21 the two lines are 52.5 high in a rectangle 50 high; at 20 they fit.
  const Case cases[] = {{"fits below the maximum", 10, 40, 20}, {"the maximum fits", 10, 15, 15}, {"nothing fits: the minimum", 25, 40, 25}};
  // In the second case 15 would leave room to grow, but the maximum stops it. In the third, size
  // 25 needs four lines of 31.25, far more than 50, and the minimum is used even so.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdfText* text = MakeText("the quick brown fox", {100, 50});
    text->SetAutoSize(true, c.min, c.max);
    EXPECT_FLOAT_EQ(text->renderedFontSize(), c.size);
  }
}

TEST_F(TextTest, AutoSizeFollowsEveryChangeOfWhatItIsFoundFrom) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetSizeDelta({100, 50});
  SceneObject* o = SceneObject::Create("text", parent);
  // Anchored to opposite corners with no size of its own, the text takes its parent's size. The
  // last two steps can thus change its rectangle without touching the text.
  o->transform().SetAnchors({0, 0}, {1, 1});
  o->transform().SetSizeDelta({0, 0});
  auto* text = o->AddComponent<SdfText>();
  text->SetText("the quick brown fox");
  text->SetAutoSize(true, 10, 40);
  struct Step {
    const char* what;
    std::function<void()> change;
    float size;
  };
  // The steps build on one another, so their order matters. Unwrapped, 19 characters are 95 wide
  // at size 10 and 104.5 at 11. "fox" at 40 is 60 by 50 and fits. A parent 25 high allows 20,
  // since 20 * 1.25 = 25, and one 15 wide allows 10, since three characters of 5 make 15.
  const Step steps[] = {
      {"as made", [] {}, 20},
      {"no wrap: one line of 19", [&] { text->SetWordWrap(false); }, 10},
      {"wrapped again", [&] { text->SetWordWrap(true); }, 20},
      {"a lower maximum", [&] { text->SetAutoSize(true, 10, 15); }, 15},
      {"a minimum that does not fit", [&] { text->SetAutoSize(true, 25, 40); }, 25},
      {"the first range again", [&] { text->SetAutoSize(true, 10, 40); }, 20},
      {"a shorter text", [&] { text->SetText("fox"); }, 40},
      {"the parent lower", [&] { parent->transform().SetSizeDelta({100, 25}); }, 20},
      {"the parent narrower", [&] { parent->transform().SetSizeDelta({15, 25}); }, 10},
  };
  for (const Step& step : steps) {
    step.change();
    // The size is read before the canvases are updated, so it must be right as soon as something
    // changes. The mesh is checked afterwards, to show that it was rebuilt at the same size.
    EXPECT_FLOAT_EQ(text->renderedFontSize(), step.size) << step.what;
    Canvas::ForceUpdateCanvases();
    ASSERT_FALSE(text->mesh().quads.empty()) << step.what;
    EXPECT_FLOAT_EQ(text->mesh().quads[0].height, TextLayout::LineHeight(step.size)) << step.what;
  }
}

TEST_F(TextTest, RichTextTagsAreTakenOutOfThePlainText) {
  // Known tags go whatever their letter case, as the opening SIZE shows. An unknown tag and a "<"
  // that is never closed stay as text.
  SdfText* text = MakeText("<b>Hi</b> <color=#AFFF9E>3</color> <SIZE=40>x</size> <x> a<b", {400, 100});
  EXPECT_EQ(text->plainText(), "Hi 3 x <x> a<b");
  text->SetRichText(false);
  EXPECT_EQ(text->plainText(), text->text());
}

TEST_F(TextTest, BytesThatAreNotUtf8ShowAsReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    const char* name;
    std::string in, out;
  };
  // There is one replacement for each bad byte, not one for each broken sequence, so the three
  // bytes of a surrogate give three. The first literal is written in two pieces because a hex
  // escape takes in every hex digit after it, and "b" is one.
  const Case cases[] = {
      {"stray bytes", "a\xFF" "b\xC3", "a" + r + "b" + r},
      {"overlong slash", "\xC0\xAF", r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"truncated at the end", "x\xE2\x82", "x" + r + r},
      {"well formed stays", "\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeText(c.in, {400, 100})->plainText(), c.out);
  }
  EXPECT_EQ(MakeText("\xFF\xFF", {400, 100})->preferredWidth(), 20);  // one character each
}

TEST_F(TextTest, ANonFiniteSizeReadsAsZero) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SdfText* text = MakeText("abc", {100, 100});
    text->fontSize = bad;
    EXPECT_EQ(text->renderedFontSize(), 0);
    EXPECT_EQ(text->preferredWidth(), 0);
    EXPECT_EQ(text->preferredHeight(), 0);
    // Here the limits are not finite either, and the result must still be 0.
    text->SetAutoSize(true, bad, bad);
    EXPECT_EQ(text->renderedFontSize(), 0);
  }
}

TEST_F(TextTest, AlignmentPlacesTheLinesInTheRectangle) {
  struct Case {
    TextAnchor alignment;
    // Position is the lower left corner with y upwards, then width and height. For UpperLeft the
    // top edge is at 50, so y is 50 - 25 = 25; for LowerRight x is 100 - 40 = 60.
    Rect quad;
  };
  // 200 x 100 around its centre; "abcd" is 40 x 25.
  const Case cases[] = {{TextAnchor::UpperLeft, {-100, 25, 40, 25}},
                        {TextAnchor::MiddleCenter, {-20, -12.5f, 40, 25}},
                        {TextAnchor::LowerRight, {60, -50, 40, 25}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    SdfText* text = MakeText("abcd", {200, 100});
    text->SetAlignment(c.alignment);
    Canvas::ForceUpdateCanvases();
    ASSERT_EQ(text->mesh().quads.size(), 1u);
    EXPECT_EQ(text->mesh().quads[0], c.quad);
  }
}

}  // namespace
