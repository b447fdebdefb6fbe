/*
 * Exercises small framework helpers: CRC-32 over text and files, UTF-8 decoding, Pair, layer
 * changes, optional callbacks, shared waits and scroll snapping. Most stand alone, but the CRC of
 * narrow text depends on the decoding, since it must equal the CRC of the same text in UTF-16.
 * Tests that need files, scene objects or time create a Harness first and work inside it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "framework/crc32.h"
#include "framework/pair.h"
#include "framework/utilities.h"
#include "platform/layout_group.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "platform/ui_scroll.h"

using namespace Pelleron::Core;

TEST(Crc32, KnownValuesOverTheLowByteOfEachUnit) {
  // 0xCBF43926 is the well-known CRC-32 check value for the text 123456789.
  struct Case {
    std::u16string text;
    uint32_t crc;
  } cases[] = {
      {u"", 0u},
      {u"abc", 0x352441C2u},
      {u"123456789", 0xCBF43926u},
  };
  for (const auto& c : cases) EXPECT_EQ(Crc32::Crc(std::u16string_view(c.text)), c.crc);
  // U+0141 has the low byte 0x41, the code of A, and the high byte does not count.
  EXPECT_EQ(Crc32::Crc(u"A"), Crc32::Crc(u"\u0141"));
  EXPECT_EQ(Crc32::Crc("abc"), 0x352441C2u);
  EXPECT_EQ(Crc32::Crc("\xC5\x81"), Crc32::Crc(u"A"));  // U+0141 written in UTF-8
}

TEST(Utf8ToUtf16, WellFormedTextAndMalformedBytes) {
  // Literals such as "\xC3" "A" are split because a hex escape would take the A as another digit.
  // Each malformed byte gives one U+FFFD and decoding resumes at the next byte, so C3 C3 A9 yields
  // one replacement and then U+00E9. U+1F600 becomes two units, a surrogate pair.
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ascii", "Ab", u"Ab"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
      {"a lead byte before a letter", "\xC3" "A", u"\uFFFD" "A"},
      {"a three-byte lead with one continuation", "\xE2\x82" "A", u"\uFFFD\uFFFD" "A"},
      {"a lead byte at the end", "A\xF0\x9F", u"A\uFFFD\uFFFD"},
      {"a stray continuation byte", "\x80" "A", u"\uFFFD" "A"},
      {"a lead byte before another sequence", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Crc32, FileCrcIsTheStandardCrcOfTheBytes) {
  engine::testing::Harness harness;
  std::string path = harness.persistentPath() + "/f.bin";
  std::string bytes(10000, 'x');
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // FileCrc reads them.
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(Crc32::FileCrc(path), Crc32::Bytes(bytes.data(), bytes.size()));
  std::ofstream(harness.persistentPath() + "/empty.bin");
  EXPECT_EQ(Crc32::FileCrc(harness.persistentPath() + "/empty.bin"), 0u);
  // Throwing keeps an absent file apart from an empty one, whose CRC is 0.
  EXPECT_THROW(Crc32::FileCrc(harness.persistentPath() + "/missing"), std::runtime_error);
}

TEST(Pair, AbsentMembersEqualOnlyAbsentOnesAndHashAddsAPresentSecond) {
  using P = Pair<int, std::optional<std::string>>;
  const P absent3(3, std::nullopt), otherAbsent3(3, std::nullopt);
  const P text3(3, std::string("a")), text4(4, std::string("a"));
  EXPECT_EQ(absent3, otherAbsent3);
  EXPECT_NE(text3, absent3);
  EXPECT_NE(text3, text4);
  // An absent second adds nothing, leaving just the hash of the first.
  EXPECT_EQ(absent3.Hash(), std::hash<int>{}(3));
  EXPECT_EQ(text3.Hash(), std::hash<int>{}(3) + std::hash<std::string>{}("a"));
  nlohmann::ordered_json j = Pair<std::string, int>("bank_gold", 5);
  EXPECT_EQ(j.dump(), R"({"first":"bank_gold","second":5})");
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // template lists.
  EXPECT_EQ((j.get<Pair<std::string, int>>()), (Pair<std::string, int>("bank_gold", 5)));
}

TEST(Utilities, SetLayerWithChildrenReachesInactiveDescendantsAndSafeInvokeSkipsUnset) {
  engine::testing::Harness harness;
  auto* root = engine::SceneObject::Create("root");
  auto* child = engine::SceneObject::Create("child", root);
  auto* grandchild = engine::SceneObject::Create("grandchild", child);
  // With child inactive, grandchild is reached only if the walk ignores the active state.
  child->SetActive(false);
  SceneObjectExtension::SetLayer(root, 5, false);
  EXPECT_EQ(child->layer(), 0);
  TransformObjectExtension::SetLayer(&root->transform(), 7, true);
  EXPECT_EQ(root->layer(), 7);
  EXPECT_EQ(grandchild->layer(), 7);
  SceneObjectExtension::SetLayer(nullptr, 1, true);

  std::function<void(int, int)> unset;
  // Calling an empty std::function directly would throw std::bad_function_call.
  SafeInvoke(unset, 1, 2);
  int sum = 0;
  std::function<void(int, int)> set = [&](int a, int b) { sum = a + b; };
  SafeInvoke(set, 1, 2);
  EXPECT_EQ(sum, 3);
}

TEST(Utilities, SharedTimedWaitsCountRealTime) {
  engine::testing::Harness harness;
  struct Host : engine::SceneComponent {};
  auto* host = engine::SceneObject::Create("host")->AddComponent<Host>();
  std::vector<double> resumed;
  // The vector comes in as a parameter because a coroutine copies its parameters into its frame,
  // whereas captures stay in the lambda object.
  auto run = [](std::vector<double>* out) -> engine::Routine {
    co_await WaitFor::HalfSecond;
    out->push_back(engine::Time::realtimeSinceStartup());
    co_await WaitFor::OneSecond;
    out->push_back(engine::Time::realtimeSinceStartup());
    co_await WaitFor::TwoSeconds;
    out->push_back(engine::Time::realtimeSinceStartup());
  };
  // At scale 0 game time stands still, so waits that counted scaled time would never end.
  engine::Time::SetTimeScale(0);
  host->StartRoutine(run(&resumed));
  harness.RunFor(4.0f);
  ASSERT_EQ(resumed.size(), 3u);
  // The waits add up: 0.5, then 0.5 + 1 = 1.5, then 1.5 + 2 = 3.5. The tolerance grows by 0.02
  // with each wait, leaving room for every one to end slightly late.
  EXPECT_NEAR(resumed[0], 0.5, 0.02);
  EXPECT_NEAR(resumed[1], 1.5, 0.04);
  EXPECT_NEAR(resumed[2], 3.5, 0.06);
}

TEST(Utilities, SnapPositionIsTheNegatedSumAndCanBringTheLayoutUpToDateFirst) {
  engine::testing::Harness harness;
  // A layout that places its one child when the canvases are brought up to date.
  struct PlaceChild : engine::LayoutGroup {
    void SetLayoutVertical() override {
      for (engine::Transform* child : rectChildren()) child->SetLocalPosition({30, -200, 0});
    }
  };
  auto* view = engine::SceneObject::Create("scroll");
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  auto* viewport = engine::SceneObject::Create("viewport", view);
  viewport->transform().SetLocalPosition({10, 20, 0});
  scroll->viewport = viewport;
  auto* content = engine::SceneObject::Create("content", viewport);
  content->AddComponent<PlaceChild>();
  auto* child = engine::SceneObject::Create("item", content);
  child->transform().SetLocalPosition({1, -5, 0});

  // The layout has not run yet: viewport (10, 20) plus child (1, -5) is (11, 15), negated to (-11,
  // -15).
  EXPECT_EQ(ScrollRectExtension::GetSnapToPositionToBringChildIntoView(scroll, &child->transform(), false),
            (engine::Vector2{-11, -15}));
  // Passing true runs the layout first, which moves the child to (30, -200); the sum (40, -180) is
  // negated to (-40, 180).
  EXPECT_EQ(ScrollRectExtension::GetSnapToPositionToBringChildIntoView(scroll, &child->transform(), true),
            (engine::Vector2{-40, 180}));
}
