#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "framework/crc32.h"
#include "framework/pair.h"
#include "framework/utilities.h"
#include "platform/testing/harness.h"

using namespace Pelleron::Core;

TEST(Crc32, KnownValuesOverTheLowByteOfEachUnit) {
  struct Case {
    std::u16string text;
    uint32_t crc;
  } cases[] = {
      {u"", 0u},
      {u"abc", 0x352441C2u},
      {u"123456789", 0xCBF43926u},
  };
  for (const auto& c : cases) EXPECT_EQ(Crc32::Crc(std::u16string_view(c.text)), c.crc);
  EXPECT_EQ(Crc32::Crc(u"A"), Crc32::Crc(u"\u0141"));
  EXPECT_EQ(Crc32::Crc("abc"), 0x352441C2u);
  EXPECT_EQ(Crc32::Crc("\xC5\x81"), Crc32::Crc(u"A"));  // U+0141 written in UTF-8
}

TEST(Crc32, FileCrcIsTheStandardCrcOfTheBytes) {
  engine::testing::Harness harness;
  std::string path = harness.persistentPath() + "/f.bin";
  std::string bytes(10000, 'x');
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(Crc32::FileCrc(path), Crc32::Bytes(bytes.data(), bytes.size()));
  std::ofstream(harness.persistentPath() + "/empty.bin");
  EXPECT_EQ(Crc32::FileCrc(harness.persistentPath() + "/empty.bin"), 0u);
  EXPECT_THROW(Crc32::FileCrc(harness.persistentPath() + "/missing"), std::runtime_error);
}

TEST(Pair, AbsentMembersEqualOnlyAbsentOnesAndHashAddsAPresentSecond) {
  using P = Pair<int, std::optional<std::string>>;
  const P absent3(3, std::nullopt), otherAbsent3(3, std::nullopt);
  const P text3(3, std::string("a")), text4(4, std::string("a"));
  EXPECT_EQ(absent3, otherAbsent3);
  EXPECT_NE(text3, absent3);
  EXPECT_NE(text3, text4);
  EXPECT_EQ(absent3.Hash(), std::hash<int>{}(3));
  EXPECT_EQ(text3.Hash(), std::hash<int>{}(3) + std::hash<std::string>{}("a"));
  nlohmann::ordered_json j = Pair<std::string, int>("bank_gold", 5);
  EXPECT_EQ(j.dump(), R"({"first":"bank_gold","second":5})");
  EXPECT_EQ((j.get<Pair<std::string, int>>()), (Pair<std::string, int>("bank_gold", 5)));
}

TEST(Utilities, SetLayerWithChildrenReachesInactiveDescendantsAndSafeInvokeSkipsUnset) {
  engine::testing::Harness harness;
  auto* root = engine::SceneObject::Create("root");
  auto* child = engine::SceneObject::Create("child", root);
  auto* grandchild = engine::SceneObject::Create("grandchild", child);
  child->SetActive(false);
  SceneObjectExtension::SetLayer(root, 5, false);
  EXPECT_EQ(child->layer(), 0);
  TransformObjectExtension::SetLayer(&root->transform(), 7, true);
  EXPECT_EQ(root->layer(), 7);
  EXPECT_EQ(grandchild->layer(), 7);
  SceneObjectExtension::SetLayer(nullptr, 1, true);

  std::function<void(int, int)> unset;
  SafeInvoke(unset, 1, 2);
  int sum = 0;
  std::function<void(int, int)> set = [&](int a, int b) { sum = a + b; };
  SafeInvoke(set, 1, 2);
  EXPECT_EQ(sum, 3);
}
