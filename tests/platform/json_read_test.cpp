/*
 * Reads JSON text and BSON at, just past and far past the nesting bound, plus malformed input, and
 * checks what the result object reports. A good read answers ok; a refused one gives a plain
 * reason and, for text, a null value and in some cases the path to the fault. The deep inputs come
 * from shared builders and from a local one for objects.
 */
#include "platform/json_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/deep_input.h"

namespace {

using Json = nlohmann::ordered_json;

using test_support::DeepArrays;
using test_support::DeepBson;

// Objects(2) gives {"k":{"k":0}}; the zero in the middle completes the innermost member.
std::string Objects(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "{\"k\":";
  text += "0";
  text += std::string(depth, '}');
  return text;
}

TEST(JsonRead, TextsAreReadUpToTheNestingBoundAndRefusedPastIt) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    // An empty path means the path is not checked. Otherwise it leads to the failing spot: a[1].b
    // is member b of the second element of a.
    const char* path;
    const char* reason;
  } cases[] = {
      {"arrays at the bound", DeepArrays(engine::kMaxJsonNesting), true, "", ""},
      {"objects at the bound", Objects(engine::kMaxJsonNesting), true, "", ""},
      {"arrays one past the bound", DeepArrays(engine::kMaxJsonNesting + 1), false, "", "nested deeper than 64 levels"},
      {"arrays 100,000 deep", DeepArrays(100000), false, "", "nested deeper than 64 levels"},
      {"a number past a double", R"({"a": [1, {"b": 1e400}]})", false, "a[1].b", "number overflow parsing '1e400'"},
      {"a missing element", R"({"a": [1, ]})", false, "a[1]", "syntax error"},
      {"text after the value", R"({} x)", false, "", "syntax error"},
      {"a comment where none is allowed", "// c\n{}", false, "", "syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = engine::ReadJsonText<Json>(c.text);
    EXPECT_EQ(read.ok(), c.ok) << read.Describe();
    if (c.ok) continue;
    if (*c.path) {
      EXPECT_EQ(read.path, c.path);
    }
    EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
    // The JSON library's own exception prefix must not leak into the reason.
    EXPECT_EQ(read.reason.find("[json.exception"), std::string::npos) << read.reason;
    EXPECT_TRUE(read.value.is_null());
  }
  EXPECT_TRUE(engine::ReadJsonText<Json>("// c\n{}", engine::JsonComments::Allowed).ok());
}


TEST(JsonRead, BsonIsReadUpToTheNestingBoundAndRefusedPastIt) {
  // The top document is a level of its own.
  auto atBound = DeepBson(engine::kMaxJsonNesting - 1);
  auto read = engine::ReadBson<Json>(atBound.data(), atBound.size());
  EXPECT_TRUE(read.ok()) << read.Describe();
  EXPECT_EQ(Json::to_bson(read.value), atBound);

  // With the top document counted, a depth equal to the bound is already one level too many.
  for (size_t depth : {size_t{engine::kMaxJsonNesting}, size_t{100000}}) {
    auto deep = DeepBson(depth);
    read = engine::ReadBson<Json>(deep.data(), deep.size());
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.reason, "nested deeper than 64 levels");
  }

  const std::vector<uint8_t> unknownType = {0x08, 0x00, 0x00, 0x00, 0x7e, 'a', 0x00, 0x00};
  read = engine::ReadBson<Json>(unknownType.data(), unknownType.size());
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.reason.find("[json.exception"), std::string::npos) << read.reason;
}

}  // namespace
