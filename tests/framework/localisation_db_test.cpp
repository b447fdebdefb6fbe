/*
 * Checks how LocalisationDB fills its tables, picks a language and looks texts up. Texts come in
 * through LoadLanguageTable, which reads JSON, or one by one through PutString; SetLanguage then
 * selects one language's table and GetString reads from it. That order is required: a language
 * without texts cannot be selected, and a lookup before any selection throws. The tables and the
 * selection are static, so they are shared by all calls until the harness restarts.
 */
#include <gtest/gtest.h>

#include "support/deep_input.h"

#include "framework/bundle_manager.h"
#include "framework/crc32.h"
#include "framework/localisation_db.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

namespace et = engine::testing;
using Pelleron::Core::BundleManager;
using Pelleron::Core::LocalisationDB;
using json = nlohmann::ordered_json;

namespace {

class LocalisationDBTest : public ::testing::Test {
 protected:
  // The language table of the packed "localisation" bundle.
  void LoadPackedTable() {
    BundleManager::RegisterLocalBundles();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(BundleManager::LoadBundle("localisation"));
    auto* table = BundleManager::LoadAsset<engine::TextAsset>("localisation", "localisation");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(LocalisationDB::LoadLanguageTable(table->text(), "localisation"));
  }
  // Built with the test bundles, which LoadPackedTable needs to find "localisation".
  et::Harness harness{et::WithTestBundles()};
};

TEST_F(LocalisationDBTest, TheTableOfAPackedBundleAnswersInTheCurrentLanguage) {
  LoadPackedTable();
  ASSERT_TRUE(LocalisationDB::SetLanguage("English"));
  EXPECT_EQ(LocalisationDB::GetString("menu_play"), "Play");
  EXPECT_EQ(LocalisationDB::GetString("level_count"), "3");  // a number keeps its JSON text
  EXPECT_EQ(LocalisationDB::GetString("no_such_key"), "no_such_key");
  EXPECT_EQ(LocalisationDB::GetString(""), "");
  ASSERT_TRUE(LocalisationDB::SetLanguage("French"));
  EXPECT_EQ(LocalisationDB::GetString("menu_quit"), "Quitter");
  EXPECT_EQ(LocalisationDB::GetString("menu_shop"), "menu_shop");  // French lacks it
  // A missing key gives back the key itself and logs nothing, neither for a text the language
  // lacks nor for an empty key.
  EXPECT_EQ(harness.log().Entries().size(), 0u);
}

TEST_F(LocalisationDBTest, LoadingTheSameTableTwiceWarnsOncePerKeyAndLanguageAndKeepsTheFirstTexts) {
  LoadPackedTable();
  // English already has menu_play from the table, so "Start" is refused. PutString does so without
  // a warning; only loading a table warns.
  LocalisationDB::PutString("English", "menu_play", "Start");
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Warning), 0u);
  LoadPackedTable();
  // menu_play: 3 languages, menu_quit: 2, menu_shop: 1, level_count: 1.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Warning), 7u);
  auto warnings = harness.log().Messages(engine::LogLevel::Warning);
  // The warning names the key but not the language, so the same text appears once for each of the
  // three languages.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Key Exists for menu_play"), 3);
  LocalisationDB::SetLanguage("English");
  EXPECT_EQ(LocalisationDB::GetString("menu_play"), "Play");
}

TEST_F(LocalisationDBTest, SetLanguageChangesTheTableOnlyForALoadedOtherLanguage) {
  EXPECT_FALSE(LocalisationDB::SetLanguage("English"));
  LocalisationDB::PutString("English", "hello", "Hello");
  LocalisationDB::PutString("German", "hello", "Hallo");
  EXPECT_TRUE(LocalisationDB::SetLanguage("German"));
  // False means that the table did not change, so choosing the current language again also gives
  // false.
  EXPECT_FALSE(LocalisationDB::SetLanguage("German"));
  // A language never loaded keeps the current table, so lookups go on working.
  EXPECT_FALSE(LocalisationDB::SetLanguage("Klingon"));
  EXPECT_EQ(LocalisationDB::GetString("hello"), "Hallo");
  EXPECT_TRUE(LocalisationDB::SetLanguage("English"));
  EXPECT_EQ(LocalisationDB::GetString("hello"), "Hello");
}

TEST_F(LocalisationDBTest, LookupsBeforeAnyLanguageIsSetAreAnError) {
  LocalisationDB::PutString("English", "hello", "Hello");
  // EXPECT_THROW would check only the type of the exception; catching it here lets the message be
  // compared too.
  try {
    LocalisationDB::GetString("hello");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No language loaded!!!");
  }
}

TEST_F(LocalisationDBTest, KeysAreTheCrcOfTheirText) {
  // U+0141 and "A" share their low byte, so they share a CRC and the second is refused.
  EXPECT_TRUE(LocalisationDB::PutString("English", "A", "first"));
  // The bytes C5 81 are U+0141 in UTF-8. Its low byte is 0x41, the code of "A".
  EXPECT_FALSE(LocalisationDB::PutString("English", "\xC5\x81", "second"));
  // A key may also be given as its CRC, which meets the same entry and is refused in the same way.
  EXPECT_FALSE(LocalisationDB::PutString("English", Pelleron::Core::Crc32::Crc("A"), "third"));
  // Keys clash only within one language, so French takes "A" although English has it.
  EXPECT_TRUE(LocalisationDB::PutString("French", "A", "autre"));
  LocalisationDB::SetLanguage("English");
  EXPECT_EQ(LocalisationDB::GetString("\xC5\x81"), "first");
}

TEST_F(LocalisationDBTest, ABadTableLogsOneErrorNamingItAndLoadsNothing) {
  // A text nested far deeper than any table: refused, not read until the stack runs out.
  const std::string deep = R"({"localisation": {"a": {"English": )" + test_support::DeepArrays(100000) + "}}}";
  // In order: no text, JSON that breaks off, a root that is not an object, no "localisation"
  // member, one that is an array, and the deep nesting.
  const std::string cases[] = {"", "{\"localisation\": {\"a\": ", "[1]", "{\"texts\": {}}", "{\"localisation\": []}",
                               deep};
  for (const std::string& text : cases) {
    // Cut to 40 characters because the deep case would flood the failure message.
    SCOPED_TRACE(text.substr(0, 40));
    // Cleared for each case so that the count of one error below belongs to this text alone.
    harness.log().Clear();
    EXPECT_FALSE(LocalisationDB::LoadLanguageTable(text, "localisation.txt"));
    ASSERT_EQ(harness.log().Entries().size(), 1u);
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "localisation.txt"));
  }
  EXPECT_FALSE(LocalisationDB::SetLanguage("English"));
}

TEST_F(LocalisationDBTest, TheLanguageChangedEventCallsItsListenersInOrder) {
  std::string calls;
  int first = LocalisationDB::OnLanguageChanged.Add([&](bool v) { calls += v ? "1" : "0"; });
  LocalisationDB::OnLanguageChanged.Add([&](bool) { calls += "b"; });
  LocalisationDB::OnLanguageChanged.Invoke(true);
  LocalisationDB::OnLanguageChanged.Remove(first);
  // With the first listener gone this adds only "b" to "1b"; had it stayed, the result would be
  // "1b0b".
  LocalisationDB::OnLanguageChanged.Invoke(false);
  EXPECT_EQ(calls, "1bb");
}

TEST_F(LocalisationDBTest, ARestartForgetsEveryTable) {
  LocalisationDB::PutString("English", "hello", "Hello");
  LocalisationDB::SetLanguage("English");
  // The selection goes with the tables, so the lookup throws instead of giving back its key.
  harness.Restart();
  EXPECT_THROW(LocalisationDB::GetString("hello"), std::runtime_error);
}

}  // namespace
