/*
 * Pins the wire format of request payloads from both ends: the packers against literal bytes, then
 * PayloadReader against packed and against damaged payloads. The first test compares with hex
 * written out by hand, because a round trip alone would still pass if packer and reader changed
 * together. The format has three parts, read strictly in order: texts closed by a zero byte,
 * four-byte little-endian counts, and a BSON document as the unframed tail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/value_types.h"
#include "server/request_payload.h"
#include "server_test_util.h"

using Pelleron::Bytes;
using Pelleron::GashaType;
using Pelleron::PayloadReader;
using Pelleron::RequestPayload;
using server_test::Hex;

// Every request's payload as its client entry packs it, for the user "u".
TEST(RequestPayload, EveryRequestPacksItsFieldsByteForByte) {
  // The length in front counts the whole document, its own four bytes and the closing zero: 4 + 1
  // = 5. SessionEnd appends these bytes as they are, with no length of its own before them.
  const Bytes session = {0x05, 0x00, 0x00, 0x00, 0x00};  // an empty BSON document
  struct Row {
    const char* request;
    Bytes payload;
    const char* bytes;
  };
  // An empty text still takes its terminator: CharacterChange with no skin ends in a lone 00, so
  // the reader finds as many fields as with a skin. The gasha type travels as its lower-case name,
  // not as a number.
  const Row rows[] = {
      {"UserServer.CreateUser", RequestPayload::CreateUser(), ""},
      {"UserServer.GetUser", RequestPayload::GetUser(), ""},
      {"SessionServer.Start", RequestPayload::SessionStart("u"), "75 00"},
      {"SessionServer.End", RequestPayload::SessionEnd("u", session), "75 00 05 00 00 00 00"},
      {"CharacterServer.Unlock", RequestPayload::CharacterUnlock("u", "c1"), "75 00 63 31 00"},
      {"CharacterServer.Change", RequestPayload::CharacterChange("u", "c1", ""), "75 00 63 31 00 00"},
      {"CharacterServer.BuySkin", RequestPayload::CharacterBuySkin("u", "c1", "s2"), "75 00 63 31 00 73 32 00"},
      {"SkillServer.UpgradeSkill", RequestPayload::SkillUpgrade("u", "c1", "hyper"),
       "75 00 63 31 00 68 79 70 65 72 00"},
      {"ItemServer.Equip", RequestPayload::ItemEquip("u", "i1", "c1"), "75 00 69 31 00 63 31 00"},
      {"ItemServer.Unequip", RequestPayload::ItemUnequip("u", "i1", "c2"), "75 00 69 31 00 63 32 00"},
      {"LootServer.Collect", RequestPayload::LootCollect("u", "k"), "75 00 6b 00"},
      {"GashaServer.Roll", RequestPayload::GashaRoll("u", GashaType::Premium),
       "75 00 70 72 65 6d 69 75 6d 00"},
      {"GashaServer.Roll standard", RequestPayload::GashaRoll("u", GashaType::Standard),
       "75 00 73 74 61 6e 64 61 72 64 00"},
      {"AdServer.ClaimReward", RequestPayload::AdClaimReward("u", "ad"), "75 00 61 64 00"},
      {"OnChainServer.Collect", RequestPayload::OnChainCollect("u", {"a", "bc"}),
       "75 00 02 00 00 00 61 00 62 63 00"},
      // BSON {"productId": "p"}: length 22, a string element, the name, the string's length 2, "p".
      {"IAPServer.ClaimPack", RequestPayload::IAPClaimPack("u", "p"),
       "75 00 16 00 00 00 02 70 72 6f 64 75 63 74 49 64 00 02 00 00 00 70 00 00"},
  };
  for (const auto& row : rows) EXPECT_EQ(Hex(row.payload), row.bytes) << row.request;
}

TEST(RequestPayload, TheReaderTakesBackWhatThePackerWrote) {
  PayloadReader change(RequestPayload::CharacterChange("u", "c1", ""));
  EXPECT_EQ(change.Text(), "u");
  EXPECT_EQ(change.Text(), "c1");
  EXPECT_EQ(change.Text(), "");
  EXPECT_TRUE(change.ok());

  PayloadReader keys(RequestPayload::OnChainCollect("u", {"a", "", "bc"}));
  EXPECT_EQ(keys.Text(), "u");
  // The argument is the least number of bytes one counted field can take, 1 for an empty text's
  // terminator. Three keys in the 2 + 1 + 3 bytes left pass that bound.
  ASSERT_EQ(keys.Count(1), 3);
  EXPECT_EQ(keys.Text(), "a");
  EXPECT_EQ(keys.Text(), "");
  EXPECT_EQ(keys.Text(), "bc");
  EXPECT_TRUE(keys.ok());

  PayloadReader pack(RequestPayload::IAPClaimPack("u", "p"));
  EXPECT_EQ(pack.Text(), "u");
  // from_bson rejects trailing bytes, so Rest must begin right after the user's terminator and
  // hold exactly the document.
  auto document = nlohmann::ordered_json::from_bson(pack.Rest());
  EXPECT_EQ(document.dump(), R"({"productId":"p"})");
  EXPECT_TRUE(pack.ok());
}

TEST(RequestPayload, DamagedPayloadsAreMarkedAndReadAsNothing) {
  struct Case {
    const char* what;
    Bytes payload;
    int texts;       // texts read before the count
    bool count;      // then a count of one-byte fields
  } cases[] = {
      {"empty where a text is due", {}, 1, false},
      {"cut short before the second text", {0x75, 0x00}, 2, false},
      {"no terminator", {0x75, 0x00, 0x63, 0x31}, 2, false},
      {"count cut short", {0x75, 0x00, 0x02, 0x00}, 1, true},
      {"negative count", {0x75, 0x00, 0xff, 0xff, 0xff, 0xff}, 1, true},
      {"count larger than the bytes left", {0x75, 0x00, 0x00, 0x00, 0x00, 0x40, 0x61, 0x00}, 1, true},
      {"huge count", {0x75, 0x00, 0xff, 0xff, 0xff, 0x7f}, 1, true},
  };
  // The texts read include the one that fails: "cut short before the second text" reads "u", then
  // finds no bytes left. The oversized count is 0x40000000 with two bytes behind it, and the
  // negative one is -1; each must come back as 0, so that a loop over it does nothing.
  for (const auto& c : cases) {
    PayloadReader reader(c.payload);
    for (int i = 0; i < c.texts; ++i) reader.Text();
    if (c.count) {
      EXPECT_EQ(reader.Count(1), 0) << c.what;
    }
    EXPECT_FALSE(reader.ok()) << c.what;
    // Failure sticks. After the oversized count the bytes 61 00 are still there and would read as
    // "a" if the reader went on.
    EXPECT_EQ(reader.Text(), "") << c.what;
    EXPECT_TRUE(reader.Rest().empty()) << c.what;
  }
}
