/*
 * Checks how DataBuffer lays out numbers and texts in bytes, and how its position, length and
 * capacity move. Writes and reads share one position, so a test that reads back what it wrote sets
 * the position to 0 first. Spare capacity is part of the public buffer, so Trim comes before a
 * comparison of its bytes. A number read that does not fit answers zero and leaves the position
 * where it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "server/data_buffer.h"
#include "server_test_util.h"

using Pelleron::Bytes;
using Pelleron::DataBuffer;
using server_test::Hex;

TEST(DataBuffer, NumbersLandInTheBuffersByteOrderAndReadBack) {
  struct Case {
    bool little;
    std::function<void(DataBuffer&)> write;
    const char* bytes;
    // Compares inside the lambda, so that reads of different types fit one table.
    std::function<bool(DataBuffer&)> readsBack;
  };
  const Case cases[] = {
      {true, [](DataBuffer& b) { b.Write(int32_t{1}); }, "01 00 00 00", [](DataBuffer& b) { return b.ReadInt() == 1; }},
      {false, [](DataBuffer& b) { b.Write(int32_t{1}); }, "00 00 00 01", [](DataBuffer& b) { return b.ReadInt() == 1; }},
      {true, [](DataBuffer& b) { b.Write(int32_t{-2}); }, "fe ff ff ff", [](DataBuffer& b) { return b.ReadInt() == -2; }},
      {false, [](DataBuffer& b) { b.Write(uint32_t{0x01020304}); }, "01 02 03 04",
       [](DataBuffer& b) { return b.ReadUInt() == 0x01020304u; }},
      {true, [](DataBuffer& b) { b.Write(int16_t{-2}); }, "fe ff", [](DataBuffer& b) { return b.ReadShort() == -2; }},
      {false, [](DataBuffer& b) { b.Write(uint16_t{0x0102}); }, "01 02",
       [](DataBuffer& b) { return b.ReadUShort() == 0x0102; }},
      {true, [](DataBuffer& b) { b.Write(int64_t{-1} << 40); }, "00 00 00 00 00 ff ff ff",
       [](DataBuffer& b) { return b.ReadLong() == (int64_t{-1} << 40); }},
      {false, [](DataBuffer& b) { b.Write(uint64_t{0x0102030405060708}); }, "01 02 03 04 05 06 07 08",
       [](DataBuffer& b) { return b.ReadULong() == 0x0102030405060708u; }},
      {true, [](DataBuffer& b) { b.Write(1.0f); }, "00 00 80 3f", [](DataBuffer& b) { return b.ReadFloat() == 1.0f; }},
      {false, [](DataBuffer& b) { b.Write(1.0f); }, "3f 80 00 00", [](DataBuffer& b) { return b.ReadFloat() == 1.0f; }},
      {false, [](DataBuffer& b) { b.Write(-2.5); }, "c0 04 00 00 00 00 00 00",
       [](DataBuffer& b) { return b.ReadDouble() == -2.5; }},
      {false, [](DataBuffer& b) { b.Write(uint8_t{0xab}); }, "ab", [](DataBuffer& b) { return b.ReadByte() == 0xab; }},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(row++);
    DataBuffer buffer;
    // Has to come before the write: the setting governs how the bytes are laid down as well as how
    // they are read.
    buffer.isLittleEndian(c.little);
    c.write(buffer);
    // A small write leaves a capacity of 32, whose unused tail would otherwise show up in the hex
    // text.
    buffer.Trim();
    EXPECT_EQ(Hex(buffer.buffer), c.bytes);
    buffer.position(0);
    EXPECT_TRUE(c.readsBack(buffer));
    EXPECT_EQ(buffer.position(), buffer.length());
  }
}

TEST(DataBuffer, ShortReadsAnswerZeroAndLeaveThePosition) {
  DataBuffer buffer;
  buffer.Attach({1, 2, 3});
  EXPECT_EQ(buffer.ReadInt(), 0);
  EXPECT_EQ(buffer.ReadUInt(), 0u);
  EXPECT_EQ(buffer.ReadLong(), 0);
  EXPECT_EQ(buffer.ReadFloat(), 0.0f);
  EXPECT_EQ(buffer.ReadDouble(), 0.0);
  EXPECT_EQ(buffer.position(), 0);
  uint8_t four[4];
  EXPECT_FALSE(buffer.ReadData(four, 4));
  EXPECT_EQ(buffer.position(), 0);
  // A fresh buffer reads little-endian: bytes 01 02 give 0x0201.
  EXPECT_EQ(buffer.ReadShort(), 0x0201);  // two bytes do fit
  EXPECT_EQ(buffer.ReadShort(), 0);
  EXPECT_EQ(buffer.position(), 2);
  EXPECT_EQ(buffer.ReadByte(), 3);
  // A zero at the end looks like a stored zero; only the unmoved position tells them apart.
  EXPECT_EQ(buffer.ReadByte(), 0);
  EXPECT_EQ(buffer.position(), 3);
  EXPECT_TRUE(buffer.ReadData().empty());
}

TEST(DataBuffer, TextsAreZeroTerminatedUtf8) {
  DataBuffer buffer;
  buffer.Write("c1");
  buffer.Write("");
  buffer.Write("\xc3\xa9");  // é
  buffer.Trim();
  // The fourth byte is the whole of the empty text: its terminator.
  EXPECT_EQ(Hex(buffer.buffer), "63 31 00 00 c3 a9 00");
  buffer.position(0);
  EXPECT_EQ(buffer.ReadString(), "c1");
  EXPECT_EQ(buffer.ReadString(), "");
  EXPECT_EQ(buffer.ReadString(), "\xc3\xa9");
  EXPECT_EQ(buffer.ReadString(), "");  // at the end
  EXPECT_EQ(buffer.position(), buffer.length());
}

TEST(DataBuffer, ATextWithoutTerminatorRunsToTheEndLessItsLastByte) {
  struct Case {
    Bytes bytes;
    std::string text;
  } cases[] = {{{'a', 'b', 'c'}, "ab"}, {{'a'}, ""}, {{0}, ""}};
  for (const auto& c : cases) {
    DataBuffer buffer;
    buffer.Attach(c.bytes);
    // The text abc reads as ab, because the last byte is taken for the terminator whatever it
    // holds; a lone letter therefore gives an empty text, just as a lone zero byte does.
    EXPECT_EQ(buffer.ReadString(), c.text);
    EXPECT_EQ(buffer.position(), buffer.length());
  }
}

TEST(DataBuffer, GrowthTakesAtLeastTheStepAndTrimCutsToTheLength) {
  DataBuffer big;
  big.WriteData(Bytes(40, 7));
  EXPECT_EQ(big.capacity(), 40);  // 0 + max(32, 0 + 40)
  EXPECT_EQ(big.length(), 40);
  big.Trim();
  EXPECT_EQ(big.buffer.size(), 40u);

  DataBuffer small;
  small.Write(int32_t{5});
  EXPECT_EQ(small.capacity(), 32);
  EXPECT_EQ(small.length(), 4);
  small.Write(int32_t{6});  // fits: no growth
  EXPECT_EQ(small.capacity(), 32);
  small.Trim();
  EXPECT_EQ(Hex(small.buffer), "05 00 00 00 06 00 00 00");
  // Trim took the spare room away, so even one byte makes the buffer grow again.
  small.Write(uint8_t{1});  // full: length 8 + max(32, 0 + 1)
  EXPECT_EQ(small.capacity(), 40);

  DataBuffer text;
  // Growing first for the 40 letters and then for the zero byte would end at 40 + 32 = 72.
  text.Write(std::string(40, 'a'));  // one growth for the text and its zero byte: 0 + max(32, 0 + 41)
  EXPECT_EQ(text.capacity(), 41);
  EXPECT_EQ(text.length(), 41);
}

TEST(DataBuffer, AWriteAfterSeekingBackOverwritesAndKeepsTheLongerLength) {
  DataBuffer buffer;
  buffer.Write(int32_t{0x11111111});
  buffer.Write(int32_t{0x22222222});
  buffer.Seek(2, DataBuffer::SEEK::Set);
  // Replaces byte 2 and leaves the position at 3; the length stays 8, because it grows only when a
  // write passes it.
  buffer.Write(uint8_t{0xff});
  EXPECT_EQ(buffer.length(), 8);
  EXPECT_EQ(buffer.position(), 3);
  buffer.Seek(-1, DataBuffer::SEEK::End);
  // Starts at 7, the last byte, and covers 7 and 8, so the length becomes 9.
  buffer.Write(uint16_t{0xabab});  // past the old end
  EXPECT_EQ(buffer.length(), 9);
  buffer.Trim();
  EXPECT_EQ(Hex(buffer.buffer), "11 11 ff 11 22 22 22 ab ab");
}

TEST(DataBuffer, PositionAndSeekStayWithinTheLength) {
  DataBuffer buffer;
  buffer.Attach({1, 2, 3, 4});
  buffer.position(10);
  EXPECT_EQ(buffer.position(), 4);
  buffer.position(-3);
  EXPECT_EQ(buffer.position(), 0);
  buffer.Seek(3, DataBuffer::SEEK::Current);
  EXPECT_EQ(buffer.position(), 3);
  buffer.Seek(5, DataBuffer::SEEK::Current);
  EXPECT_EQ(buffer.position(), 4);
  buffer.Seek(-10, DataBuffer::SEEK::End);
  EXPECT_EQ(buffer.position(), 0);
  // 4 + 2147483647 does not fit in a signed 32-bit number; a sum that wrapped would turn negative
  // and land at 0 instead of 4.
  buffer.Seek(2147483647, DataBuffer::SEEK::End);
  EXPECT_EQ(buffer.position(), 4);
}

TEST(DataBuffer, ResizeAttachDetachAndRawReads) {
  DataBuffer buffer;
  buffer.Attach({1, 2, 3, 4, 5});
  buffer.position(4);
  buffer.Resize(2);
  EXPECT_EQ(buffer.length(), 2);
  EXPECT_EQ(buffer.position(), 2);
  buffer.Resize(0);
  EXPECT_EQ(buffer.length(), 0);
  EXPECT_EQ(buffer.capacity(), 0);

  buffer.Attach({9, 8, 7, 6});
  uint8_t two[2];
  // The third argument reverses the bytes: 9, 8 arrive as 8, 9, and the position still moves by
  // two.
  ASSERT_TRUE(buffer.ReadData(two, 2, true));
  EXPECT_EQ(two[0], 8);
  EXPECT_EQ(two[1], 9);
  EXPECT_EQ(Hex(buffer.ReadData()), "07 06");
  EXPECT_EQ(buffer.position(), 4);

  buffer.Detach();
  EXPECT_EQ(buffer.length(), 0);
  EXPECT_EQ(buffer.position(), 0);
  EXPECT_TRUE(buffer.buffer.empty());
}
