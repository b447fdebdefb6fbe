/*
 * These tests drive the static PlayerPrefs store against a real folder that the harness supplies.
 * The usual path is set, Save, Reload and read back, where Reload throws away what is in memory
 * and takes the file's word instead. Tests of bad input write the file's bytes directly, and tests
 * of failing saves block the temporary path or inject a flush error. Log captures check that each
 * failure is reported, and how often. The last test calls the atomic file writer directly, without
 * PlayerPrefs.
 */
#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include "platform/application.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/testing/harness.h"
#include "support/deep_input.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Gives each test the harness's persistent folder. The harness is a member, so it is constructed
// before SetUp asks it for the path.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = harness.persistentPath(); }
  fs::path File() const { return m_folder / PlayerPrefs::kFileName; }
  void WriteFile(const std::string& text) {
    std::ofstream out(File(), std::ios::binary);
    out << text;
  }
  std::string ReadFile() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Tells whether a path still names the same file. A replacement written beside the old file and
  // renamed over it has another inode number, even within one clock tick. Returns 0 when stat
  // fails.
  static ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }

  engine::testing::Harness harness;
  fs::path m_folder;
};

TEST_F(PreferencesTest, SavedValuesOfEveryKindSurviveAReload) {
  PlayerPrefs::SetString("text", "caf\xc3\xa9 \"quoted\"");
  // The lowest int is spelled as a subtraction because 2147483648 does not fit an int, so its
  // negation would not be an int constant.
  PlayerPrefs::SetInt("int", -2147483647 - 1);
  PlayerPrefs::SetFloat("float", 0.7f);
  // 1e-40f is below the smallest normal float, so it comes back exact only if subnormals survive
  // the trip through text.
  PlayerPrefs::SetFloat("tiny", 1e-40f);
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  ASSERT_TRUE(PlayerPrefs::Save());

  engine::LogCapture log;
  PlayerPrefs::Reload();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(PlayerPrefs::FilePath(), File().string());
  EXPECT_EQ(PlayerPrefs::GetString("text"), "caf\xc3\xa9 \"quoted\"");
  EXPECT_EQ(PlayerPrefs::GetInt("int"), -2147483647 - 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("float"), 0.7f);
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-40f);
  // NaN compares unequal to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(PreferencesTest, AKeyReadAsAnotherKindGivesTheDefault) {
  PlayerPrefs::SetInt("k", 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  PlayerPrefs::SetString("k", "x");  // a key holds one value of one kind
  EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "x");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 4), 4);
}

TEST_F(PreferencesTest, ChangesWithoutSaveAreLostOnReload) {
  PlayerPrefs::SetInt("kept", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("lost", 2);
  // The delete is as provisional as the set: both change memory only, so the reload must bring
  // "kept" back as well as drop "lost".
  PlayerPrefs::DeleteKey("kept");
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  EXPECT_TRUE(PlayerPrefs::HasKey("lost"));

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("lost"));

  // DeleteAll followed by Save shows the other half: once saved, a removal lasts through a reload.
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
}

TEST_F(PreferencesTest, ReloadOnAnotherFolderStartsEmpty) {
  PlayerPrefs::SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  fs::create_directory(m_folder / "other");
  // The new folder takes effect at the Reload. The Save after it must then land in "other",
  // although no value has been set there.
  engine::Application::SetPersistentDataPath((m_folder / "other").string());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(fs::exists(m_folder / "other" / PlayerPrefs::kFileName));
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideUnderANameOfItsOwnAndReplacedByEmptyPreferences) {
  const std::string deep = "{\"a\": " + test_support::DeepArrays(100000) + "}";
  // One flipped byte of a stored tutorial flag and language.
  const std::string flipped = R"({"TutorialComplete": {"int": 1}, "language": {"string": "French"}})";
  // Cut-off JSON, a valid document whose top level is no object, binary junk, an empty file,
  // nesting 100000 deep, and a stray byte. In the last one, index 20 is the space after the first
  // colon, so the bad byte sits between tokens and not inside a string.
  const std::string damaged[] = {"{\"a\": {\"int\": 1", "[1, 2]", "\x01garbage", "",
                                 deep, flipped.substr(0, 20) + "\x80" + flipped.substr(21)};
  std::vector<std::string> kept;
  for (const std::string& text : damaged) {
    // Only the first 30 characters go in the trace, or the deep input would flood a failure
    // message.
    SCOPED_TRACE(text.substr(0, 30));
    WriteFile(text);
    engine::LogCapture log;
    PlayerPrefs::Reload();
    // The first damaged file gets ".bad" and later ones a counter, so the second is ".bad.1" and
    // the sixth ".bad.5". No earlier copy may be overwritten.
    const std::string aside = File().string() + ".bad" + (kept.empty() ? "" : "." + std::to_string(kept.size()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "damaged"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kept as " + aside));
    // The first text holds a readable "a" before it breaks off, so this also shows that nothing is
    // taken from a file that fails to parse as a whole.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(fs::exists(File()));
    kept.push_back(aside);
  }
  PlayerPrefs::SetInt("a", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
  // Compared after the later save and reload, so those must not have touched the copies either.
  // Each must hold the damaged bytes exactly.
  for (size_t i = 0; i < kept.size(); ++i) {
    std::ifstream in(kept[i], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged[i]) << kept[i];
  }
}

TEST_F(PreferencesTest, ADamagedValueIsDroppedAndTheOthersKept) {
  WriteFile(R"({"good": {"int": 1}, "big": {"int": 4294967296}, "odd": [1], "f": {"float": "x"},
               "two": {"int": 1, "string": "s"}, "s": {"string": 5}, "last": {"string": "ok"}})");
  engine::LogCapture log;
  PlayerPrefs::Reload();
  // One error for each of "big", "odd", "f", "two" and "s". 4294967296 is 2 to the 32nd, which
  // would turn into 0 if it were cut to 32 bits instead of refused. "two" is dropped because it
  // names two kinds for one key.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 5u);
  EXPECT_TRUE(log.Contains("\"big\""));
  // The good values stand first and last, so reading must carry on past every bad entry between
  // them.
  EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("last"), "ok");
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_FALSE(PlayerPrefs::HasKey("two"));
}

TEST_F(PreferencesTest, AFailedSaveReportsAndLeavesTheOldFile) {
  PlayerPrefs::SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = ReadFile();
  // A folder where the temporary file would go makes the write fail, even for root.
  fs::create_directory(engine::AtomicTempPath(File().string()));
  PlayerPrefs::SetInt("k", 2);
  engine::LogCapture log;
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be saved"));
  // The failed save must not roll memory back: the new value stays readable and can go out with a
  // later save.
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
  EXPECT_EQ(ReadFile(), before);
  // A folder that stays unwritable says so once, not at every save; a save that lands ends that.
  PlayerPrefs::SetInt("k", 3);
  EXPECT_FALSE(PlayerPrefs::Save());
  // The capture spans both failed saves, so a count of 1 means that the second one stayed silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  // Removing the blocking folder lets one save land, which arms the report again. The next failure
  // then brings the count to 2.
  fs::remove(engine::AtomicTempPath(File().string()));
  EXPECT_TRUE(PlayerPrefs::Save());
  fs::create_directory(engine::AtomicTempPath(File().string()));
  PlayerPrefs::SetInt("k", 4);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

// The file is replaced only when its bytes change: a save of the same values keeps the same file.
TEST_F(PreferencesTest, ASaveOfUnchangedValuesLeavesTheFileAlone) {
  PlayerPrefs::SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const ino_t inode = InodeOf(File());
  // Setting a key to the value it already has must not lead to a new file.
  PlayerPrefs::SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(InodeOf(File()), inode);

  PlayerPrefs::SetInt("k", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  // The old file still exists while its replacement is written, so the two cannot share an inode
  // number.
  EXPECT_NE(InodeOf(File()), inode);
  // A file changed by someone else is written again, even with values this process saved before.
  WriteFile("{}\n");
  // The value equals the one last saved, so a check against remembered bytes alone would skip this
  // write and leave "{}" on disk.
  PlayerPrefs::SetInt("k", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
}

TEST_F(PreferencesTest, AFailedFolderFlushIsAFailedSave) {
  PlayerPrefs::SetInt("k", 1);
  engine::testing::SetFolderFlushFailure(EIO);
  engine::LogCapture log;
  const bool saved = PlayerPrefs::Save();
  // The injected failure is process-wide, so it is cleared before the checks and cannot reach
  // later tests.
  engine::testing::SetFolderFlushFailure(0);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot flush the folder"));
}

// A writer killed at random moments never leaves a torn file: each reload sees one whole save.
TEST_F(PreferencesTest, AWriterKilledMidSaveLeavesTheOldOrTheNewFile) {
  // A first save gives every round a file to find. It has no blob, which is why the blob is
  // compared only when n is 0 or more.
  PlayerPrefs::SetInt("n", -1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // The fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // the machine.
  std::mt19937 random(7);
  int lastSeen = -1;
  bool sawProgress = false;
  for (int round = 0; round < 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop by itself. Only the kill ends it, so it runs no test
    // teardown on the parent's folder.
    if (child == 0) {
      engine::Log::SetEchoToStderr(false);
      for (int n = lastSeen + 1;; ++n) {
        // The blob's letter follows from n, for example 'b' for 27, so bytes mixed from two saves
        // would show as a mismatch.
        PlayerPrefs::SetInt("n", n);
        // Big enough that a write takes several system calls.
        PlayerPrefs::SetString("blob", std::string(200000, static_cast<char>('a' + n % 26)));
        PlayerPrefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 8000)(random)));
    if (round == 59 && !sawProgress) {
      // On a loaded machine no save may have finished yet: let one land before the last kill.
      auto before = fs::last_write_time(File());
      // Waits at most 2000 times 5 ms, about 10 seconds, for the file's time to change.
      for (int i = 0; i < 2000 && fs::last_write_time(File()) == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child and makes sure that it is gone before the file is read.
    waitpid(child, &status, 0);

    engine::LogCapture log;
    PlayerPrefs::Reload();
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 0u) << "round " << round;
    // The default of -100 lies below any lastSeen, so a lost key fails the next check. Values may
    // only stay or grow, since each child starts at lastSeen + 1.
    int n = PlayerPrefs::GetInt("n", -100);
    ASSERT_GE(n, lastSeen);
    if (n >= 0) {
      ASSERT_EQ(PlayerPrefs::GetString("blob"), std::string(200000, static_cast<char>('a' + n % 26)));
    }
    if (n > lastSeen) sawProgress = true;
    lastSeen = n;
  }
  EXPECT_TRUE(sawProgress);
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  std::string pattern = (fs::temp_directory_path() / "pelleron-atomic-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern is the real folder name from here on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string path = pattern + "/f.bin";
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string(5000, 'x')));
  // The second text is shorter, so any tail left from the 5000 bytes would show.
  ASSERT_TRUE(engine::WriteFileAtomic(path, "short"));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "short");
  EXPECT_FALSE(fs::exists(engine::AtomicTempPath(path)));

  std::string error;
  EXPECT_FALSE(engine::WriteFileAtomic(pattern + "/missing/f.bin", "x", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);

  // The new bytes are in place, but without the folder's flush a crash may bring the old ones back.
  engine::testing::SetFolderFlushFailure(EIO);
  const bool written = engine::WriteFileAtomic(path, "flushless", &error);
  engine::testing::SetFolderFlushFailure(0);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot flush the folder of " + path), std::string::npos) << error;
  fs::remove_all(pattern);
}

}  // namespace
