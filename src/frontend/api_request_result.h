#pragma once
// The answer of a page of the game's web service: the page goes to "<scheme>:<Base64 text>", and
// the Base64 text is the UTF-8 JSON of an APIRequestResult. DecodeAnswer turns the raw answer into
// the record or a line naming what failed; it never throws.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelleron {

struct LoginInfo {
  std::string origin;
  std::string paymail;  // the account's payment handle
  std::string owner;    // the account id
};

struct OnChainItem {
  std::string location;
  std::string origin;
  std::string owner;
  std::string contract;  // the id of the collectible's contract
};

struct APIRequestResult {
  static constexpr const char* kSuccess = "success";

  std::string action;  // "request_login" or "request_get_items"
  std::string result;  // "success"; anything else is a failure
  LoginInfo info;
  std::vector<OnChainItem> items;

  bool succeeded() const { return result == kSuccess; }
};

struct DecodedAnswer {
  std::optional<APIRequestResult> value;
  std::string error;  // empty when decoded
  bool ok() const { return value.has_value(); }
};

// Longer answers are refused before they are decoded.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// `raw` must begin with `prefix` (cut once; the rest is never searched for it) and go on with
// standard Base64 with its padding, of valid UTF-8, of a JSON object. Known members must have
// their types (texts, an object, an array of objects); a missing member keeps its default and
// unknown ones are ignored. An empty prefix is a set-up fault and refused as such.
DecodedAnswer DecodeAnswer(std::string_view prefix, std::string_view raw);

// Strict standard Base64: the alphabet A-Z a-z 0-9 + /, whole groups of four with "=" padding
// only at the end, and no stray bits in the last group. None for anything else; `error` says why.
std::optional<std::string> DecodeBase64(std::string_view text, std::string* error);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// otherwise `badOffset` is where the first bad sequence starts.
bool IsValidUtf8(std::string_view bytes, std::size_t* badOffset);

// Standard Base64 with padding, for the simulated pages that write answers.
std::string EncodeBase64(std::string_view bytes);

}  // namespace Pelleron
