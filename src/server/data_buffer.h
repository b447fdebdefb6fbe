#pragma once
// The byte buffer that carries a request's arguments from the client half to the server half.
//
// Numbers land in the buffer's byte order (little-endian unless set otherwise) whatever the
// machine's; texts are UTF-8 followed by one zero byte; raw bytes go in as they are. A read that
// finds fewer bytes than it needs answers 0 (or the empty text) and leaves the position alone.
//
// A write that does not fit behind the position grows the storage to
//   length + max(growth step, free + need)
// (free = capacity - position), so the storage is usually larger than the written length until
// Trim cuts it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Pelleron {

using Bytes = std::vector<uint8_t>;

class DataBuffer {
 public:
  enum class SEEK { Set = 0, Current = 1, End = 2 };

  DataBuffer() = default;

  bool isLittleEndian() const { return m_isLittleEndian; }
  void isLittleEndian(bool littleEndian) { m_isLittleEndian = littleEndian; }

  int position() const { return m_position; }
  // Clamped to 0..length.
  void position(int value) { m_position = Clamp(value); }
  void Seek(int offset, SEEK from);

  int length() const { return m_length; }
  int size() const { return m_length; }
  int capacity() const { return static_cast<int>(buffer.size()); }

  // Cuts the storage to the written length.
  void Trim();
  void Attach(Bytes data);
  void Detach();
  void Resize(int size);
  void GrowBuffer(int size);
  // Adopts all bytes of the file; true when it holds at least one byte.
  bool LoadFile(const std::string& fileName);

  void WriteData(const uint8_t* data, int size, bool reverse = false);
  void WriteData(const Bytes& data, bool reverse = false) { WriteData(data.data(), static_cast<int>(data.size()), reverse); }
  // False, and nothing moves, when fewer than `size` bytes remain.
  bool ReadData(uint8_t* data, int size, bool reverse = false);
  // Everything from the position to the end; the position moves to the end.
  Bytes ReadData();

  void Write(float value);
  void Write(double value);
  void Write(int64_t value);
  void Write(uint64_t value);
  void Write(int32_t value);
  void Write(uint32_t value);
  void Write(int16_t value);
  void Write(uint16_t value);
  void Write(uint8_t value);
  void Write(std::string_view text);
  void Write(const char* text) { Write(std::string_view(text)); }
  void Write(const std::string& text) { Write(std::string_view(text)); }

  int64_t ReadLong();
  uint64_t ReadULong();
  int32_t ReadInt();
  uint32_t ReadUInt();
  int16_t ReadShort();
  uint16_t ReadUShort();
  uint8_t ReadByte();
  float ReadFloat();
  double ReadDouble();
  // Up to and including the next zero byte, or to the end when there is none; fewer than two bytes
  // consumed read as the empty text, otherwise the consumed bytes less the last one.
  std::string ReadString();

  Bytes buffer;
  int m_growSize = 32;

 private:
  int Clamp(int value) const { return value < 0 ? 0 : (value > m_length ? m_length : value); }
  void EnsureRoom(size_t need);
  void Put(const uint8_t* data, size_t size, bool reverse);
  // Numbers: machine order in, buffer order out.
  void WriteNumber(const void* value, size_t size);
  uint64_t ReadInteger(size_t size, bool& ok);
  bool ReadScratch(size_t size);

  bool m_isLittleEndian = true;
  int m_position = 0;
  int m_length = 0;
  uint8_t m_tmpData[8] = {};
};

}  // namespace Pelleron
