/*
 * Keeps a growable byte array with one position shared by reads and writes, and a written length
 * that may be smaller than the storage. Writes go through Put, which makes room, copies, moves the
 * position and stretches the length if needed; reads stay between position and length. To read
 * back what was just written, the position has to be moved back first. The pointer arithmetic
 * depends on 0 <= position <= length <= storage size.
 */
#include "server/data_buffer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "platform/read_file.h"

namespace Pelleron {

namespace {
constexpr bool kMachineIsLittle = std::endian::native == std::endian::little;
}

void DataBuffer::Seek(int offset, SEEK from) {
  // Summed in 64 bits so that a large offset cannot overflow before the clamp. With length 10 and
  // position 4, an offset of -6 from Current gives -2 and lands on 0.
  int64_t base = from == SEEK::Set ? 0 : (from == SEEK::Current ? m_position : m_length);
  int64_t target = std::clamp<int64_t>(base + offset, 0, m_length);
  m_position = static_cast<int>(target);
}

void DataBuffer::Trim() { buffer.resize(static_cast<size_t>(m_length)); }

void DataBuffer::Attach(Bytes data) {
  if (data.size() > static_cast<size_t>(INT_MAX)) throw std::length_error("DataBuffer: data too large");
  buffer = std::move(data);
  m_position = 0;
  m_length = static_cast<int>(buffer.size());
}

void DataBuffer::Detach() {
  buffer.clear();
  buffer.shrink_to_fit();
  m_position = 0;
  m_length = 0;
}

void DataBuffer::Resize(int size) {
  if (size <= 0) {
    buffer.clear();
    m_length = 0;
  } else {
    buffer.resize(static_cast<size_t>(size));
    m_length = size;
  }
  // Clamp measures against m_length, so this has to follow the new length.
  m_position = Clamp(m_position);
}

void DataBuffer::GrowBuffer(int size) {
  // With 30 bytes written in a storage of 32, a write of 8 at the end asks for 2 + 8 = 10; the
  // growth step of 32 is larger, so the storage becomes 62.
  int64_t capacity = static_cast<int64_t>(m_length) + std::max(m_growSize, size);
  if (capacity > INT_MAX) throw std::length_error("DataBuffer: capacity beyond 2 GiB");
  buffer.resize(static_cast<size_t>(capacity));
}

bool DataBuffer::LoadFile(const std::string& fileName) {
  std::string text;
  if (engine::ReadWholeFile(fileName, text) != engine::FileRead::Done) return false;
  // A failed read leaves the old content in place, while an empty file replaces it and still
  // answers false.
  Attach(Bytes(text.begin(), text.end()));
  return m_length > 0;
}

void DataBuffer::EnsureRoom(size_t need) {
  size_t free = buffer.size() - static_cast<size_t>(m_position);
  if (need <= free) return;
  if (need > static_cast<size_t>(INT_MAX) - free) throw std::length_error("DataBuffer: write beyond 2 GiB");
  GrowBuffer(static_cast<int>(free + need));
}

void DataBuffer::Put(const uint8_t* data, size_t size, bool reverse) {
  EnsureRoom(size);
  uint8_t* out = buffer.data() + m_position;
  if (reverse) {
    std::reverse_copy(data, data + size, out);
  } else if (size > 0) {
    std::memcpy(out, data, size);
  }
  m_position += static_cast<int>(size);
  // Overwriting inside the written part keeps the length: at position 2 of 10, four bytes move the
  // position to 6 and the length stays 10.
  m_length = std::max(m_length, m_position);
}

void DataBuffer::WriteData(const uint8_t* data, int size, bool reverse) {
  if (size <= 0) return;
  Put(data, static_cast<size_t>(size), reverse);
}

bool DataBuffer::ReadData(uint8_t* data, int size, bool reverse) {
  if (size < 0 || m_length - m_position < size) return false;
  const uint8_t* in = buffer.data() + m_position;
  if (reverse) {
    std::reverse_copy(in, in + size, data);
  } else if (size > 0) {
    std::memcpy(data, in, static_cast<size_t>(size));
  }
  m_position += size;
  return true;
}

Bytes DataBuffer::ReadData() {
  Bytes rest(buffer.begin() + m_position, buffer.begin() + m_length);
  m_position = m_length;
  return rest;
}

void DataBuffer::WriteNumber(const void* value, size_t size) {
  // Reverses only when the two orders differ: the int32 1 from a little-endian machine enters a
  // big-endian buffer as 00 00 00 01.
  Put(static_cast<const uint8_t*>(value), size, kMachineIsLittle != m_isLittleEndian);
}

void DataBuffer::Write(float value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(double value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(int64_t value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(uint64_t value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(int32_t value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(uint32_t value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(int16_t value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(uint16_t value) { WriteNumber(&value, sizeof value); }
void DataBuffer::Write(uint8_t value) { Put(&value, 1, false); }

void DataBuffer::Write(std::string_view text) {
  // Room for the text and its zero is made in one go, so a refusal for size leaves neither behind.
  EnsureRoom(text.size() + 1);
  Put(reinterpret_cast<const uint8_t*>(text.data()), text.size(), false);
  const uint8_t zero = 0;
  Put(&zero, 1, false);
}

uint64_t DataBuffer::ReadInteger(size_t size, bool& ok) {
  ok = static_cast<size_t>(m_length - m_position) >= size;
  if (!ok) return 0;
  const uint8_t* in = buffer.data() + m_position;
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    if (m_isLittleEndian) {
      // Built by shifts, so the machine's own order does not matter: bytes 34 12 (hex) give 0x34,
      // then 0x1234.
      value |= static_cast<uint64_t>(in[i]) << (8 * i);
    } else {
      value = (value << 8) | in[i];
    }
  }
  m_position += static_cast<int>(size);
  return value;
}

bool DataBuffer::ReadScratch(size_t size) {
  if (static_cast<size_t>(m_length - m_position) < size) return false;
  return ReadData(m_tmpData, static_cast<int>(size), kMachineIsLittle != m_isLittleEndian);
}

int64_t DataBuffer::ReadLong() { return static_cast<int64_t>(ReadULong()); }
uint64_t DataBuffer::ReadULong() {
  bool ok;
  return ReadInteger(8, ok);
}
int32_t DataBuffer::ReadInt() { return static_cast<int32_t>(ReadUInt()); }
uint32_t DataBuffer::ReadUInt() {
  bool ok;
  return static_cast<uint32_t>(ReadInteger(4, ok));
}
int16_t DataBuffer::ReadShort() { return static_cast<int16_t>(ReadUShort()); }
uint16_t DataBuffer::ReadUShort() {
  bool ok;
  return static_cast<uint16_t>(ReadInteger(2, ok));
}
uint8_t DataBuffer::ReadByte() {
  bool ok;
  return static_cast<uint8_t>(ReadInteger(1, ok));
}

float DataBuffer::ReadFloat() {
  float value = 0;
  if (ReadScratch(sizeof value)) std::memcpy(&value, m_tmpData, sizeof value);
  return value;
}

double DataBuffer::ReadDouble() {
  double value = 0;
  if (ReadScratch(sizeof value)) std::memcpy(&value, m_tmpData, sizeof value);
  return value;
}

std::string DataBuffer::ReadString() {
  const uint8_t* begin = buffer.data() + m_position;
  const uint8_t* end = buffer.data() + m_length;
  const uint8_t* zero = std::find(begin, end, uint8_t{0});
  // The zero counts as consumed but is dropped from the result: "ab" and its zero consume 3 and
  // return 2 characters, and a lone zero consumes 1 and returns the empty text.
  size_t consumed = static_cast<size_t>(zero == end ? end - begin : zero - begin + 1);
  m_position += static_cast<int>(consumed);
  if (consumed < 2) return {};
  return std::string(reinterpret_cast<const char*>(begin), consumed - 1);
}

}  // namespace Pelleron
