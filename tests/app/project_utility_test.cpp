/*
 * Checks how player records are cloned, parsed and kept on disk as BSON. Most tests build a filled
 * record, send it through the utility and compare the JSON form of both sides, which covers the
 * whole record in one comparison. Others hand the reader damaged or oversized input. The last test
 * kills a writing process again and again to show that a file is replaced as a whole.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "data/user_data_model.h"
#include "platform/testing/harness.h"
#include "utility/project_utility.h"

using namespace Pelleron;

namespace {

// The number of characters controls the encoded size, so callers get a long or a short record of
// otherwise equal content. Index 0 must exist when the tests look at `character_0`.
UserDataModel FullRecord(int characters) {
  UserDataModel record;
  record.UID = "0b6f3c2e-5d1a-4f7e-9c3b-2a1d0e9f8c7b";
  record.originalVersion = GameVersion("1.0.0");
  record.currentVersion = GameVersion("1.0.1");
  record.achievements.Set("first", 0);
  record.ads.Set("results_gold", {1700000000, 2});
  record.bank.Set("gold", 1234);
  record.bank.Set("pearls", 56);
  record.bank.Set("extraLives", 0);
  for (int i = 0; i < characters; ++i) {
    CharacterInfo info;
    info.level = i;
    // Even characters have no skin and odd ones an empty one, which keeps "absent" and "present
    // but empty" apart: `character_0` loses the member in the file and `character_1` keeps it.
    info.skin = i % 2 ? std::optional<std::string>("") : std::nullopt;
    info.skills.Set("blaster", i);
    info.slots.Set("weapon", "sword");
    record.characters.Set("character_" + std::to_string(i), info);
  }
  record.skins.Set("gold_skin", 0);
  record.player.character = "character_0";
  record.items.Set("sword", ItemInfo(3));
  record.loot.Set("chest", LootInfo(Rarity::Legendary, "table_1", true));
  record.stats.numOfSessions = 9;
  record.stats.global = OrderedDictionary<int>{{"kills", 40}};
  return record;
}

// Walks arrays and object values depth first and stops at the first null; any other scalar ends
// its branch as false.
bool HasNull(const Json& j) {
  if (j.is_null()) return true;
  if (j.is_structured()) {
    for (const auto& e : j) {
      if (HasNull(e)) return true;
    }
  }
  return false;
}

class ProjectUtilityTest : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
};

}  // namespace

TEST_F(ProjectUtilityTest, BsonRoundTripOfAFullRecord) {
  UserDataModel record = FullRecord(3);
  ASSERT_TRUE(ProjectUtility::WriteBson(record, "data.dat"));
  auto read = ProjectUtility::ReadBson<UserDataModel>("data.dat");
  ASSERT_TRUE(read);
  // Null members are left out of the file, so they read back as defaults: the same record.
  EXPECT_EQ(WriteJson(*read), WriteJson(record));
  // The raw document is examined as well, because the typed reader fills in defaults and would
  // hide whether nulls had been written.
  std::string bytes = ProjectUtility::ReadFile("data.dat");
  Json stored = ProjectUtility::ReadBsonDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_FALSE(HasNull(stored));
  EXPECT_FALSE(stored["characters"]["character_0"].contains("skin"));
  EXPECT_EQ(stored["characters"]["character_1"]["skin"], "");
}

TEST_F(ProjectUtilityTest, AShorterRecordOverALongerFileReadsBackShorter) {
  ASSERT_TRUE(ProjectUtility::WriteBson(FullRecord(20), "data.dat"));
  UserDataModel shorter = FullRecord(1);
  ASSERT_TRUE(ProjectUtility::WriteBson(shorter, "data.dat"));
  EXPECT_EQ(WriteJson(*ProjectUtility::ReadBson<UserDataModel>("data.dat")), WriteJson(shorter));
  // Comparing contents alone would not notice leftover bytes, since the reader stops after the
  // first document. The file size must equal that of a fresh encoding.
  EXPECT_EQ(ProjectUtility::ReadFile("data.dat").size(), ProjectUtility::WriteBson(shorter).size());
}

TEST_F(ProjectUtilityTest, TheReaderTakesOnlyTheFirstDocument) {
  // A file an older writer left with the tail of a longer document after the new one.
  auto longer = ProjectUtility::WriteBson(FullRecord(20));
  auto shorter = ProjectUtility::WriteBson(FullRecord(2));
  std::vector<uint8_t> file = longer;
  // Overwrites only the front of the longer buffer. The total length stays that of twenty
  // characters, yet the reader must return the record with two.
  std::copy(shorter.begin(), shorter.end(), file.begin());
  auto read = ProjectUtility::ReadBson<UserDataModel>(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->characters.size(), 2u);

  // Input that holds no whole document throws: three bytes, a document without its last byte, and
  // six bytes that form none. Empty input and a missing file instead give an empty result.
  for (std::vector<uint8_t> damaged : {std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>(shorter.begin(), shorter.end() - 1),
                                       std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 0, 0}}) {
    EXPECT_THROW(ProjectUtility::ReadBson<UserDataModel>(damaged), JsonReadError);
  }
  EXPECT_FALSE(ProjectUtility::ReadBson<UserDataModel>(std::vector<uint8_t>{}));
  EXPECT_FALSE(ProjectUtility::ReadBson<UserDataModel>("missing.dat"));
}

TEST_F(ProjectUtilityTest, DeepCloneDropsNulls) {
  UserDataModel record = FullRecord(2);
  record.player.character.reset();
  UserDataModel clone = ProjectUtility::DeepClone(record);
  EXPECT_FALSE(clone.player.character.has_value());
  EXPECT_EQ(WriteJson(clone), WriteJson(record));
  // Changing the copy to 1 must leave the original at 1234, so the two share no bank data.
  clone.bank.at("gold") = 1;
  EXPECT_EQ(record.bank.at("gold"), 1234);
  // A null version is absent in the copy; it is not turned into the application's version.
  record.originalVersion.reset();
  EXPECT_FALSE(ProjectUtility::DeepClone(record).originalVersion.has_value());
}

TEST_F(ProjectUtilityTest, TextFilesAndGeneralDat) {
  EXPECT_FALSE(ProjectUtility::FileExists(ProjectUtility::GeneralFile));
  EXPECT_EQ(ProjectUtility::ReadFile(ProjectUtility::GeneralFile), "");
  ASSERT_TRUE(ProjectUtility::WriteFile("a1b2", ProjectUtility::GeneralFile));
  EXPECT_EQ(ProjectUtility::ReadFile(ProjectUtility::GeneralFile), "a1b2");
  // A shorter text replaces the longer one entirely; writing over it in place would have left
  // "x1b2".
  ASSERT_TRUE(ProjectUtility::WriteFile("x", ProjectUtility::GeneralFile));
  EXPECT_EQ(ProjectUtility::ReadFile(ProjectUtility::GeneralFile), "x");
  ProjectUtility::DeleteFile(ProjectUtility::GeneralFile);
  EXPECT_FALSE(ProjectUtility::FileExists(ProjectUtility::GeneralFile));
  EXPECT_EQ(ProjectUtility::PersistentPath(), harness.persistentPath() + "/");
}

TEST_F(ProjectUtilityTest, ReadJsonWantsAnObject) {
  EXPECT_EQ(ProjectUtility::ReadJson<UserDataModel>(R"({"bank":{"gold":3}})").bank.at("gold"), 3);
  // Valid JSON whose top level is an array is refused with the same error type as text that does
  // not parse.
  EXPECT_THROW(ProjectUtility::ReadJson<UserDataModel>("[1]"), JsonReadError);
  EXPECT_THROW(ProjectUtility::ReadJson<UserDataModel>("{"), JsonReadError);
}

// A writer killed at any moment leaves the old record or the new one, never a torn file.
TEST_F(ProjectUtilityTest, AKilledWriterLeavesAWholeRecord) {
  const UserDataModel records[2] = {FullRecord(40), FullRecord(3)};
  const Json expected[2] = {WriteJson(records[0], false), WriteJson(records[1], false)};
  // Written before the first fork, so even a child killed before it completes a write leaves a
  // whole record to read.
  ASSERT_TRUE(ProjectUtility::WriteBson(records[0], "data.dat"));

  // A fixed seed repeats the same series of delays, although where each kill lands still depends
  // on scheduling.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delay(0, 4000);  // microseconds
  for (int kill = 0; kill < 200; ++kill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot return into the test framework and run the
      // remaining tests a second time. Alternating a long and a short record makes a mixture of
      // the two detectable.
      for (int i = 0;; ++i) ProjectUtility::WriteBson(records[i % 2], "data.dat");
    }
    // With at most 4000 microseconds per round, 200 rounds ask for no more than 0.8 seconds of
    // sleep.
    usleep(static_cast<useconds_t>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the file is read, and reaps it so that ended
    // processes do not pile up over the rounds.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto read = ProjectUtility::ReadBson<UserDataModel>("data.dat");
    ASSERT_TRUE(read) << "kill " << kill;
    Json got = WriteJson(*read, false);
    ASSERT_TRUE(got == expected[0] || got == expected[1]) << "kill " << kill;
  }
}
