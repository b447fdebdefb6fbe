/*
 * Holds the part of the JSON layer that needs no record type: the read error, token descriptions
 * for messages, the text parser and the readers of plain values. A reader throws with an empty
 * member path, and each enclosing level prepends its own part while the error passes outward, so
 * the final message names the full path. ResolveWalk::Path builds the same notation from a stack
 * of parts.
 */
#include "utility/member_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/json_read.h"

namespace Pelleron {

JsonReadError::JsonReadError(std::string member, std::string reason)
    : m_member(std::move(member)), m_reason(std::move(reason)) {
  Compose();
}

// Parts arrive innermost first. "cost", then "[2]", then "weaponLevel" grows to "[2].cost" and
// "weaponLevel[2].cost": a dot separates names, but an index joins directly to the name before it.
void JsonReadError::Prepend(std::string_view part) {
  if (m_member.empty()) {
    m_member = std::string(part);
  } else if (m_member.front() == '[') {
    m_member = std::string(part) + m_member;
  } else {
    m_member = std::string(part) + "." + m_member;
  }
  // what() returns a pointer into m_what, so the stored message is rebuilt after each change of
  // the path.
  Compose();
}

void JsonReadError::Compose() {
  m_what = m_member.empty() ? m_reason : "member \"" + m_member + "\": " + m_reason;
}

std::string TokenKind(const Json& token) {
  // The library's type_name() says "number" for both kinds; a refused 2.5 should read as a float
  // in the message.
  if (token.is_number_integer()) return "integer";
  if (token.is_number_float()) return "float";
  return token.type_name();
}

std::string TokenText(const Json& token) {
  if (token.is_string()) return token.get<std::string>();
  if (token.is_number() || token.is_boolean()) return token.dump();
  return "";
}

void ThrowTypeError(const Json& found, std::string_view expected) {
  std::string text = TokenText(found);
  // Numbers and booleans are quoted, as in "expected integer, found float 2.5"; a string is
  // reported by its kind alone.
  throw JsonReadError("", "expected " + std::string(expected) + ", found " + TokenKind(found) +
                              (text.empty() || found.is_string() ? "" : " " + text));
}

void AppendMember(Json& object, std::string_view key, Json&& value) {
  // Keys of a table or a dictionary are unique already: skip the object's own duplicate search.
  auto& members = object.get_ref<Json::object_t&>();
  // The cast reaches the vector beneath the ordered object, so the member goes last. The caller
  // must make sure that the key is not there yet.
  static_cast<Json::object_t::Container&>(members).emplace_back(std::string(key), std::move(value));
}

Json ParseJsonText(std::string_view text) {
  auto read = engine::ReadJsonText<Json>(text, engine::JsonComments::Allowed);
  if (!read.ok()) throw JsonReadError(read.path, "not valid JSON: " + read.reason);
  return std::move(read.value);
}

std::string ResolveWalk::Path() const {
  std::string path;
  for (const auto& part : m_path) {
    if (!path.empty() && part.front() != '[') path += '.';
    path += part;
  }
  return path;
}

namespace {

template <class I>
I ReadInteger(const Json& j, std::string_view expected) {
  if (j.is_number_integer()) {
    // Unsigned values are compared as unsigned: read as int64_t, one above that type's maximum
    // would turn negative and could pass the range test.
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
    } else {
      auto v = j.get<int64_t>();
      if (v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max()) return static_cast<I>(v);
    }
    throw JsonReadError("", "value " + j.dump() + " is out of range for " + std::string(expected));
  }
  if (j.is_number_float()) {
    // A whole number written with a fraction part ("3.0") is still that number.
    double d = j.get<double>();
    // A fraction such as 2.5, or 1e10 for an int, falls through to the type error.
    if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
        d <= static_cast<double>(std::numeric_limits<I>::max())) {
      return static_cast<I>(d);
    }
  }
  ThrowTypeError(j, expected);
}

}  // namespace

void JsonTraits<bool>::Read(const Json& j, bool& out) {
  if (!j.is_boolean()) ThrowTypeError(j, "boolean");
  out = j.get<bool>();
}

void JsonTraits<int>::Read(const Json& j, int& out) { out = ReadInteger<int>(j, "integer"); }

void JsonTraits<int64_t>::Read(const Json& j, int64_t& out) { out = ReadInteger<int64_t>(j, "integer"); }

void JsonTraits<float>::Read(const Json& j, float& out) {
  if (!j.is_number()) ThrowTypeError(j, "number");
  out = j.get<float>();
}

// A float goes out as the shortest decimal that reads back as the same float, not as the double
// nearest to it (0.1f would otherwise write as 0.10000000149011612).
void JsonTraits<float>::Write(float v, Json& out, bool) {
  char buffer[32];
  // Nine significant digits are enough for any finite float to read back unchanged, so the loop
  // tries fewer first. 0.1f already matches at six digits, as "0.1".
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buffer, nullptr) == v) break;
  }
  out = std::strtod(buffer, nullptr);
}

void JsonTraits<double>::Read(const Json& j, double& out) {
  if (!j.is_number()) ThrowTypeError(j, "number");
  out = j.get<double>();
}

void JsonTraits<std::string>::Read(const Json& j, std::string& out) {
  // Null reads as an empty string here, whereas the boolean and number readers refuse it.
  if (j.is_null()) {
    out.clear();
    return;
  }
  if (!j.is_string()) ThrowTypeError(j, "string");
  out = j.get_ref<const std::string&>();
}

}  // namespace Pelleron
