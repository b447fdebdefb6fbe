/*
 * Turns a raw text answer into a typed record through a chain of checks: length and prefix,
 * Base64, UTF-8, JSON syntax, then the type of each known member. DecodeAnswer runs the chain in
 * that order, and the first failing stage ends it with a message in the error text. The helpers
 * share one convention: they return false or nothing on failure and write the reason to a string
 * the caller passes in. EncodeBase64 goes the other way and uses the same alphabet as the decoder.
 */
#include "frontend/api_request_result.h"

#include <array>
#include <cstdint>

#include "platform/json_read.h"
#include "platform/text_layout.h"

namespace Pelleron {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet at compile time, so 'A' gives 0 and '/' gives 63. Other bytes stay -1, '='
// among them, which is why DecodeBase64 must deal with padding before it looks a character up.
constexpr std::array<int8_t, 256> DecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = DecodeTable();

std::string Hex(unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

// Reads one text member into `out`; false with `error` set when it is there but not a text.
bool Text(const Json& object, const char* name, const std::string& path, std::string& out, std::string& error) {
  // An absent member counts as success and leaves `out` as it was. A member that is present but
  // null is not a string, so it fails.
  auto it = object.find(name);
  if (it == object.end()) return true;
  if (!it->is_string()) {
    error = "member \"" + path + name + "\" is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadInfo(const Json& json, LoginInfo& info, std::string& error) {
  return Text(json, "origin", "info.", info.origin, error) && Text(json, "paymail", "info.", info.paymail, error) &&
         Text(json, "owner", "info.", info.owner, error);
}

bool ReadItem(const Json& json, const std::string& path, OnChainItem& item, std::string& error) {
  if (!json.is_object()) {
    error = "member \"" + path + "\" is not an object";
    return false;
  }
  const std::string prefix = path + ".";
  return Text(json, "location", prefix, item.location, error) && Text(json, "origin", prefix, item.origin, error) &&
         Text(json, "owner", prefix, item.owner, error) && Text(json, "contract", prefix, item.contract, error);
}

// Members read before a failure stay in `out`, so the caller must drop the record when this
// returns false.
bool ReadResult(const Json& json, APIRequestResult& out, std::string& error) {
  if (!Text(json, "action", "", out.action, error) || !Text(json, "result", "", out.result, error)) return false;
  if (auto it = json.find("info"); it != json.end()) {
    if (!it->is_object()) {
      error = "member \"info\" is not an object";
      return false;
    }
    if (!ReadInfo(*it, out.info, error)) return false;
  }
  if (auto it = json.find("items"); it != json.end()) {
    if (!it->is_array()) {
      error = "member \"items\" is not an array";
      return false;
    }
    out.items.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      // Each item is read into a local and added only when complete. The index goes into the path,
      // so a bad owner in the third item is reported as "items[2].owner".
      OnChainItem item;
      if (!ReadItem((*it)[i], "items[" + std::to_string(i) + "]", item, error)) return false;
      out.items.push_back(std::move(item));
    }
  }
  return true;
}

}  // namespace

// Four characters of 6 bits make 24 bits, cut into three bytes. "TWE=" has the values 19, 22 and 4
// plus one padding place, which gives 4D 61 00; the last byte is dropped and "Ma" remains.
std::optional<std::string> DecodeBase64(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() % 4 != 0) {
    return fail("Base64 text of " + std::to_string(text.size()) + " characters is not whole groups of four");
  }
  size_t padding = 0;
  // Looks at the last two characters only, so padding is never above 2. In "A===" the '=' at 1
  // lies before 4 - 2 and is refused below.
  if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t group = 0; group < text.size(); group += 4) {
    const bool last = group + 4 == text.size();
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
      const size_t at = group + i;
      const unsigned char c = static_cast<unsigned char>(text[at]);
      if (c == '=') {
        if (!last || at < text.size() - padding) {
          return fail("Base64 padding \"=\" at character " + std::to_string(at) + " before the end");
        }
        // Padding still takes its six bit places, so the real characters keep their positions in
        // the 24 bits.
        bits <<= 6;
        continue;
      }
      const int8_t v = kDecode[c];
      if (v < 0) return fail("character " + Hex(c) + " at " + std::to_string(at) + " is not in the Base64 alphabet");
      bits = bits << 6 | static_cast<uint32_t>(v);
    }
    const size_t keep = last ? 3 - padding : 3;
    // The bits below the last kept byte must be zero: otherwise two texts would give one answer.
    if (last && padding > 0 && (bits & ((1u << (8 * padding)) - 1)) != 0) {
      return fail("Base64 text has stray bits in its last group");
    }
    for (size_t i = 0; i < keep; ++i) bytes.push_back(static_cast<char>(bits >> (16 - 8 * i) & 0xFF));
  }
  return bytes;
}

// Missing bytes of the last group count as zero bits, so the output passes the decoder's stray-bit
// check. The single byte "M" (4D) gives 19, 16 and two paddings: "TQ==".
std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to unsigned char keeps a byte of 80 hex or more from being sign-extended over the
    // neighbouring bits.
    uint32_t bits = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) bits |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) bits |= static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[bits >> 18 & 63]);
    out.push_back(kAlphabet[bits >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[bits >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[bits & 63] : '=');
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes, size_t* badOffset) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    // A length of 0 marks a malformed sequence; it must end the loop, since `i` would no longer
    // advance.
    const size_t length = engine::TextLayout::ReadSequence(bytes, i, &cp);
    if (length == 0) {
      if (badOffset) *badOffset = i;
      return false;
    }
    i += length;
  }
  return true;
}

DecodedAnswer DecodeAnswer(std::string_view prefix, std::string_view raw) {
  DecodedAnswer out;
  // Any text starts with an empty prefix, so the starts_with check below would let this case
  // through.
  if (prefix.empty()) {
    out.error = "no answer prefix is set up, so no answer can be read";
    return out;
  }
  if (raw.size() > kMaxAnswerBytes) {
    out.error = "answer of " + std::to_string(raw.size()) + " bytes is longer than " +
                std::to_string(kMaxAnswerBytes);
    return out;
  }
  if (!raw.starts_with(prefix)) {
    const size_t inside = raw.find(prefix);
    out.error = inside == std::string_view::npos
                    ? "answer does not begin with \"" + std::string(prefix) + "\""
                    : "answer has \"" + std::string(prefix) + "\" at byte " + std::to_string(inside) +
                          ", not at its start";
    return out;
  }
  std::string error;
  // Only the part after the prefix is decoded, so character positions in Base64 errors count from
  // there and not from the start of `raw`.
  std::optional<std::string> bytes = DecodeBase64(raw.substr(prefix.size()), &error);
  if (!bytes) {
    out.error = error;
    return out;
  }
  size_t bad = 0;
  if (!IsValidUtf8(*bytes, &bad)) {
    out.error = "decoded answer is not UTF-8 (bad sequence at byte " + std::to_string(bad) + ")";
    return out;
  }
  engine::JsonReadResult<Json> json = engine::ReadJsonText<Json>(*bytes);
  if (!json.ok()) {
    out.error = "decoded answer is not JSON: " + json.Describe();
    return out;
  }
  if (!json.value.is_object()) {
    out.error = "decoded answer is JSON but not an object";
    return out;
  }
  // Filled apart from `out`, so a record that fails halfway never reaches `out.value` and ok()
  // stays false.
  APIRequestResult result;
  if (!ReadResult(json.value, result, out.error)) return out;
  out.value = std::move(result);
  return out;
}

}  // namespace Pelleron
