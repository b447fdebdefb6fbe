/*
 * Checks how GameStorage puts longs, booleans, enumerations and typed keys into the platform's
 * preferences, and when they reach the disk. Some tests go through engine::PlayerPrefs directly to
 * see or forge the stored form behind the typed calls. A Set lives in memory until a Put or Store
 * writes it, and Relaunch drops whatever was not written. Reading the same key before and after
 * Relaunch therefore tells the two states apart.
 */
#include "framework/game_storage.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/preferences.h"
#include "platform/testing/harness.h"

using Pelleron::Core::GameStorage;

namespace StorageTestTypes {
// The values have a gap, so an entry's position in the table below is not its value: Boss is third
// but has the value 5.
enum class Track { Menu = 0, Ingame = 1, Boss = 5 };
// Kept in the enumeration's own namespace so that an unqualified call finds it through the
// argument's type; the value passed is ignored.
constexpr auto EnumEntries(Track) {
  return std::to_array<Pelleron::Core::EnumEntry<Track>>(
      {{Track::Menu, "Menu"}, {Track::Ingame, "Ingame"}, {Track::Boss, "Boss"}});
}
enum class Flag { None = 0, MusicState = 1 };
constexpr auto EnumEntries(Flag) {
  return std::to_array<Pelleron::Core::EnumEntry<Flag>>({{Flag::None, "None"}, {Flag::MusicState, "MusicState"}});
}
}  // namespace StorageTestTypes
using StorageTestTypes::Flag;
using StorageTestTypes::Track;

namespace {

class GameStorageTest : public ::testing::Test {
 protected:
  // What a new launch of the game on the same device sees.
  void Relaunch() { harness.Restart(); }

  engine::testing::Harness harness;
};

TEST_F(GameStorageTest, LongsKeepTheirLow32Bits) {
  struct Case {
    int64_t stored;
    int read;
  };
  // 4294967301 is 2^32 + 5, which leaves 5, and -2^32 leaves 0. 2147483648 is 2^31, which wraps to
  // the lowest int, written as -2147483647 - 1 because its positive digits alone do not fit an
  // int.
  const Case cases[] = {
      {4294967301LL, 5}, {-1, -1}, {2147483648LL, -2147483647 - 1}, {1700000000, 1700000000}, {-4294967296LL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GameStorage::PutLong("AppLaunched", c.stored);
    EXPECT_EQ(GameStorage::GetInt("AppLaunched", 0), c.read);
    Relaunch();
    EXPECT_EQ(GameStorage::GetInt("AppLaunched", 0), c.read);
  }
  GameStorage::SetLong("other", 4294967302LL);
  EXPECT_EQ(GameStorage::GetInt("other", 0), 6);
}

TEST_F(GameStorageTest, BooleansAreOneOrZeroAndOnlyOneReadsTrue) {
  GameStorage::SetBool("t", true);
  GameStorage::SetBool("f", false);
  // The default of 7 is neither 0 nor 1, so a missing key could not pass for a stored flag.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("t", 7), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("f", 7), 0);

  struct Case {
    const char* key;
    int stored;  // written by other means
    bool defValue;
    bool read;
  };
  // The default differs from the expected result in four of the five rows, which shows that a
  // stored number decides by itself: 2 and -1 read false even when the default is true.
  const Case cases[] = {{"two", 2, true, false},     {"one", 1, false, true},   {"zero", 0, true, false},
                        {"minus", -1, false, false}, {"minus2", -1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine::PlayerPrefs::SetInt(c.key, c.stored);
    EXPECT_EQ(GameStorage::GetBool(std::string(c.key), c.defValue), c.read);
  }
  // A missing flag, or one stored as another kind, reads as the default until first written.
  EXPECT_TRUE(GameStorage::GetBool("missing", true));
  EXPECT_FALSE(GameStorage::GetBool("missing", false));
  engine::PlayerPrefs::SetString("text", "1");
  EXPECT_TRUE(GameStorage::GetBool("text", true));
}

TEST_F(GameStorageTest, EnumerationsAreStoredByName) {
  GameStorage::PutEnum("game.music", Track::Boss);
  EXPECT_EQ(GameStorage::GetString("game.music", ""), "Boss");
  Relaunch();
  EXPECT_EQ(GameStorage::GetEnum("game.music", Track::Menu), Track::Boss);

  EXPECT_EQ(GameStorage::GetEnum("missing", Track::Ingame), Track::Ingame);
  // An empty text counts as no value and gives the default, while a text that names no member
  // throws.
  GameStorage::SetString("game.music", "");
  EXPECT_EQ(GameStorage::GetEnum("game.music", Track::Ingame), Track::Ingame);
  // Names match by exact case, and "5" is refused although it is the number of Boss.
  for (const char* text : {"boss", "Unknown", "5"}) {
    GameStorage::SetString("game.music", text);
    EXPECT_THROW(GameStorage::GetEnum("game.music", Track::Menu), std::invalid_argument) << text;
  }
}

TEST_F(GameStorageTest, KeysGivenAsValuesAreStoredUnderTheirText) {
  GameStorage::PutBool(Flag::MusicState, true);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("MusicState"));
  EXPECT_TRUE(GameStorage::GetBool(Flag::MusicState, false));
  EXPECT_TRUE(GameStorage::GetBool("MusicState", false));
  GameStorage::SetString(Track::Ingame, "x");
  EXPECT_EQ(GameStorage::GetString("Ingame", ""), "x");
  // The number 7 used as a key becomes the text "7", so both calls reach the same entry.
  GameStorage::SetInt("7", 3);
  EXPECT_EQ(GameStorage::GetInt(7, 0), 3);
  // A value naming no member is keyed by its number.
  EXPECT_EQ(Pelleron::Core::StorageKey(static_cast<Flag>(9)), "9");
}

TEST_F(GameStorageTest, ASetIsSeenAtOnceButReachesTheDiskOnlyWithTheNextWrite) {
  GameStorage::SetFloat("game.volume", 0.25f);
  GameStorage::SetInt("character.first", 3);
  EXPECT_EQ(GameStorage::GetFloat("game.volume", 0.7f), 0.25f);
  // Nothing has written the two Sets yet, so the relaunch loses them and the defaults come back.
  Relaunch();
  EXPECT_EQ(GameStorage::GetFloat("game.volume", 0.7f), 0.7f);
  EXPECT_FALSE(GameStorage::HasKey("character.first"));

  GameStorage::SetFloat("game.volume", 0.25f);
  GameStorage::PutString("character.second", "skin_2");  // writes the earlier Set too
  Relaunch();
  EXPECT_EQ(GameStorage::GetFloat("game.volume", 0.7f), 0.25f);
  EXPECT_EQ(GameStorage::GetString("character.second", ""), "skin_2");

  // Stored as 0 and read back with a default of 1, so the last check cannot pass on a missing key.
  GameStorage::SetInt("game.consent", 0);
  int called = 0;
  // The callback has run by the time Store returns, as the count is checked right after it.
  GameStorage::Store([&] { ++called; });
  EXPECT_EQ(called, 1);
  Relaunch();
  EXPECT_EQ(GameStorage::GetInt("game.consent", 1), 0);
}

TEST_F(GameStorageTest, DeleteAllRemovesEveryKey) {
  GameStorage::PutInt("a", 1);
  GameStorage::PutFloat("b", 2.0f);
  GameStorage::DeleteAll();
  EXPECT_FALSE(GameStorage::HasKey("a"));
  EXPECT_FALSE(GameStorage::HasKey("b"));
  // PutInt had already written "a" to the disk, so the deletion is stored as well before the
  // relaunch.
  GameStorage::Store();
  Relaunch();
  EXPECT_FALSE(GameStorage::HasKey("a"));
}

}  // namespace
