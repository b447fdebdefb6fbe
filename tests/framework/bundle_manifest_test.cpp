/*
 * Checks how version text is parsed and ranked, and how a bundle manifest travels between JSON
 * text and Bundle records. Parse takes the text, the folder that bundle paths are built on, and
 * the name to report in errors; it gives either a filled manifest or an empty optional with one
 * logged error. Write goes the other way, and its exact output is fed back into Parse to show that
 * the two agree.
 */
#include <gtest/gtest.h>

#include "support/deep_input.h"

#include "framework/bundle_manifest.h"
#include "platform/log.h"

using Pelleron::Core::Bundle;
using Pelleron::Core::BundleManifest;
using Pelleron::Core::Version;

namespace {

// Only well-formed text may be passed, because the optional is dereferenced without a test.
Version V(const std::string& text) { return *Version::Parse(text); }

TEST(Version, ParsesOneToFourNumbersAndRanksMissingPartsBelow) {
  // Text must come back exactly as given, so a version remembers how many parts it was written
  // with; 1.0 does not turn into 1.0.0.0.
  for (const char* good : {"1", "1.0", "1.0.0", "1.0.0.0", "12.3.45.6789"})
    EXPECT_EQ(Version::Parse(good)->ToString(), good);
  // 99999999999 has the right shape but does not fit in 32 bits, so it must be refused rather than
  // wrapped.
  for (const char* bad : {"", "1.", ".1", "1..2", "1.2.3.4.5", "a", "1.-2", " 1", "1.0b", "99999999999"})
    EXPECT_FALSE(Version::Parse(bad).has_value()) << bad;
  EXPECT_EQ(Version().ToString(), "0.0.0.0");
  EXPECT_LT(V("1.0"), V("1.0.0"));
  EXPECT_LT(V("1.0.0.9"), V("1.0.1"));
  // Parts compare as numbers; as text, 1.10 would sort before 1.9.
  EXPECT_LT(V("1.9"), V("1.10"));
  EXPECT_GT(V("2"), V("1.99.99.99"));
  EXPECT_EQ(V("1.2.3"), V("1.2.3"));
}

TEST(BundleManifest, ReadsEntriesInOrderWithDefaultsForMissingMembers) {
  // The members "extra" and "other" are unknown and must be ignored without a log entry.
  // 4294967295 is the largest unsigned 32-bit value, which a signed int could not hold. The empty
  // object asks for the defaults.
  const char* text = R"({"version": "1.2.0.0", "extra": true, "assetBundle": [
    {"name": "settings", "hash": "0123456789abcdef0123456789abcdef", "crc32": 4294967295,
     "dependencies": ["shared", "fonts"], "other": 1},
    {}
  ]})";
  engine::LogCapture log;
  auto m = BundleManifest::Parse(text, "/data/AssetBundles/Android", "Android.json");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_EQ(m->version, V("1.2.0.0"));
  ASSERT_EQ(m->bundles.size(), 2u);
  const Bundle& a = m->bundles[0];
  EXPECT_EQ(a.name, "settings");
  EXPECT_EQ(a.fileName, "/data/AssetBundles/Android/settings");
  EXPECT_EQ(a.hash.ToString(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(a.crc32, 4294967295u);
  EXPECT_EQ(a.dependencies, (std::vector<std::string>{"shared", "fonts"}));
  // The entry has no version of its own in the text; it takes the manifest's.
  EXPECT_EQ(a.version, V("1.2.0.0"));
  EXPECT_FALSE(a.remote);
  EXPECT_EQ(a.refCount, 0);
  const Bundle& b = m->bundles[1];
  EXPECT_EQ(b.name, "");
  EXPECT_FALSE(b.hash.isValid());
  EXPECT_EQ(b.crc32, 0u);
  EXPECT_TRUE(b.dependencies.empty());
}

TEST(BundleManifest, BadManifestLogsOneErrorNamingTheFileAndGivesNothing) {
  const std::string cases[] = {
      "",
      "{\"version\": \"1.0\", ",
      "{\"version\": \"1.0\", \"assetBundle\": " + test_support::DeepArrays(100000) + "}",
      "[1, 2]",
      R"({"assetBundle": []})",
      R"({"version": 1, "assetBundle": []})",
      R"({"version": "one", "assetBundle": []})",
      R"({"version": "1.0", "assetBundle": {}})",
      R"({"version": "1.0", "assetBundle": [3]})",
      R"({"version": "1.0", "assetBundle": [{"name": 3}]})",
      R"({"version": "1.0", "assetBundle": [{"name": "a", "crc32": -1}]})",
      R"({"version": "1.0", "assetBundle": [{"name": "a", "dependencies": [1]}]})",
      // Names that would reach outside the manifest's folder.
      R"({"version": "1.0", "assetBundle": [{"name": "../../x"}]})",
      R"({"version": "1.0", "assetBundle": [{"name": "sub/x"}]})",
      R"({"version": "1.0", "assetBundle": [{"name": "sub\\x"}]})",
      R"({"version": "1.0", "assetBundle": [{"name": ".."}]})",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // A fresh capture for each text keeps the count below at one instead of growing with the
    // cases.
    engine::LogCapture log;
    EXPECT_FALSE(BundleManifest::Parse(text, "/f", "/f/Android.json").has_value());
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Messages(engine::LogLevel::Error)[0].find("/f/Android.json"), std::string::npos);
  }
}

TEST(BundleManifest, WritesTheFixedLayoutThatReadsBack) {
  Bundle a, b;
  a.name = "settings";
  a.hash = engine::Hash128::Parse("000102030405060708090a0b0c0d0e0f");
  a.crc32 = 123;
  b.name = "frontend";
  // b keeps its default hash, which Write prints as 32 zeros.
  b.crc32 = 7;
  b.dependencies = {"shared", "animations"};
  const std::string text = BundleManifest::Write("1.0.0.2", {&a, &b});
  // The layout is compared character by character: tabs, a space before each colon, an empty line
  // before the closing bracket, and no newline at the end.
  EXPECT_EQ(text,
            "{\n"
            "\t\"version\" : \"1.0.0.2\",\n"
            "\t\"assetBundle\" :\n"
            "\t[\n"
            "\t\t{\n"
            "\t\t\t\"name\" : \"settings\",\n"
            "\t\t\t\"hash\" : \"000102030405060708090a0b0c0d0e0f\",\n"
            "\t\t\t\"crc32\" : 123,\n"
            "\t\t\t\"dependencies\" : []\n"
            "\t\t},\n"
            "\t\t{\n"
            "\t\t\t\"name\" : \"frontend\",\n"
            "\t\t\t\"hash\" : \"00000000000000000000000000000000\",\n"
            "\t\t\t\"crc32\" : 7,\n"
            "\t\t\t\"dependencies\" : [\"shared\", \"animations\"]\n"
            "\t\t}\n"
            "\n"
            "\t]}");
  auto back = BundleManifest::Parse(text, "/x", "x");
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->bundles.size(), 2u);
  EXPECT_EQ(back->bundles[0].hash, a.hash);
  EXPECT_EQ(back->bundles[1].dependencies, b.dependencies);
  EXPECT_EQ(BundleManifest::Write("1.0", {}), "{\n\t\"version\" : \"1.0\",\n\t\"assetBundle\" :\n\t[\n\n\t]}");
  EXPECT_TRUE(BundleManifest::Parse(BundleManifest::Write("1.0", {}), "/x", "x").has_value());
}

}  // namespace
