/*
 * Computes a 128-bit FNV-1a hash over bytes appended in pieces, whose running state can be read as
 * a result at any point, and converts hashes to and from hexadecimal text.
 */
#include "platform/hash128.h"

namespace engine {
namespace {
constexpr unsigned __int128 Make(uint64_t high, uint64_t low) {
  return (static_cast<unsigned __int128>(high) << 64) | low;
}
constexpr unsigned __int128 kOffsetBasis = Make(0x6c62272e07bb0142ULL, 0x62b821756295c58dULL);
constexpr unsigned __int128 kPrime = Make(0x0000000001000000ULL, 0x000000000000013bULL);

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Hash128 Hash128::Parse(std::string_view hex) {
  if (hex.size() != 32) return {};
  Hash128 h;
  for (size_t i = 0; i < 32; ++i) {
    int v = HexValue(hex[i]);
    if (v < 0) return {};
    uint64_t& half = i < 16 ? h.high : h.low;
    // Each digit moves the earlier ones up four bits, so the first of a half's 16 digits ends in
    // its top four.
    half = (half << 4) | static_cast<uint64_t>(v);
  }
  return h;
}

std::string Hash128::ToString() const {
  static const char* digits = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[15 - i] = digits[(high >> (4 * i)) & 0xF];
    out[31 - i] = digits[(low >> (4 * i)) & 0xF];
  }
  return out;
}

Hash128Builder::Hash128Builder() : m_state(kOffsetBasis) {}

void Hash128Builder::Append(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    // The xor must come before the multiplication: the reverse order is FNV-1 and gives other
    // hashes. The product wraps modulo 2^128.
    m_state ^= bytes[i];
    m_state *= kPrime;
  }
}

void Hash128Builder::AppendField(std::string_view text) {
  uint64_t size = text.size();
  unsigned char prefix[8];
  // Shifting fixes the order to lowest byte first on every machine: a length of 258 becomes 2, 1,
  // then six zeros.
  for (int i = 0; i < 8; ++i) prefix[i] = static_cast<unsigned char>(size >> (8 * i));
  Append(prefix, sizeof prefix);
  Append(text);
}

Hash128 Hash128Builder::Result() const {
  return {static_cast<uint64_t>(m_state >> 64), static_cast<uint64_t>(m_state)};
}

}  // namespace engine
