/*
 * Builds request payloads and reads them back. The writers append fields to a DataBuffer and give
 * away its trimmed bytes; PayloadReader checks that each text or count is there in full before
 * reading it. Both sides must agree on the order of fields, since the bytes carry no names or
 * types.
 */
#include "server/request_payload.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/value_types.h"

namespace Pelleron {

Bytes RequestPayload::Texts(std::initializer_list<std::string_view> texts) { return TextsThenRaw(texts, {}); }

Bytes RequestPayload::TextsThenRaw(std::initializer_list<std::string_view> texts, const Bytes& raw) {
  DataBuffer buffer;
  for (std::string_view text : texts) buffer.Write(text);
  buffer.WriteData(raw);
  // The vector travels without a separate length, so it has to be trimmed before it is moved out.
  buffer.Trim();
  return std::move(buffer.buffer);
}

Bytes RequestPayload::GashaRoll(std::string_view userId, const GashaType& type) {
  return Texts({userId, type.ToString()});
}

Bytes RequestPayload::OnChainCollect(std::string_view userId, const std::vector<std::string>& keys) {
  DataBuffer buffer;
  buffer.Write(userId);
  // The cast fixes the count at the four bytes PayloadReader::Count reads. User "u1" with keys "a"
  // and "bc" gives 3 + 4 + 2 + 3 = 12 bytes.
  buffer.Write(static_cast<int32_t>(keys.size()));
  for (const auto& key : keys) buffer.Write(key);
  buffer.Trim();
  return std::move(buffer.buffer);
}

Bytes RequestPayload::IAPClaimPack(std::string_view userId, std::string_view productId) {
  nlohmann::ordered_json pack = nlohmann::ordered_json::object();
  pack["productId"] = std::string(productId);
  return TextsThenRaw({userId}, nlohmann::ordered_json::to_bson(pack));
}

PayloadReader::PayloadReader(Bytes raw) { m_buffer.Attach(std::move(raw)); }

std::string PayloadReader::Text() {
  if (!m_ok) return {};
  const auto begin = m_buffer.buffer.begin() + m_buffer.position();
  const auto end = m_buffer.buffer.begin() + m_buffer.length();
  // The zero byte is looked for first, so ReadString runs only on a text that ends inside the
  // payload. A zero inside a text would end it early and shift the fields behind it.
  if (std::find(begin, end, uint8_t{0}) == end) {
    m_ok = false;
    return {};
  }
  return m_buffer.ReadString();
}

int32_t PayloadReader::Count(int minFieldSize) {
  if (!m_ok) return 0;
  const int64_t left = m_buffer.length() - m_buffer.position();
  if (left < 4) {
    m_ok = false;
    return 0;
  }
  const int32_t count = m_buffer.ReadInt();
  // `left` still includes the count's own four bytes. With 9 bytes left and fields of at least 1
  // byte, a count of 5 passes and 6 is refused. The product is taken in 64 bits so that a huge
  // count cannot overflow past the test.
  if (count < 0 || static_cast<int64_t>(count) * std::max(minFieldSize, 1) > left - 4) {
    m_ok = false;
    return 0;
  }
  return count;
}

Bytes PayloadReader::Rest() {
  if (!m_ok) return {};
  return m_buffer.ReadData();
}

}  // namespace Pelleron
