#pragma once
// The files of the persistent data folder: plain text, BSON and JSON, and a deep copy through BSON.
//
// Every write goes to a temporary file in the same folder, is flushed to the disk and renamed over
// the old file, so a crash at any moment leaves the old file or the new one, never a torn one.
// A BSON file is read as the one document its first four bytes measure; bytes after it are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utility/member_table.h"

namespace Pelleron {

class ProjectUtility {
 public:
  // The user id of this installation, as UTF-8 text without a line end; missing for a new player.
  static constexpr const char* GeneralFile = "general.dat";

  // The persistent data folder followed by "/".
  static std::string PersistentPath();
  static std::string PathOf(std::string_view name) { return PersistentPath() + std::string(name); }

  static bool FileExists(std::string_view name);
  // The file's text; "" when it is missing.
  static std::string ReadFile(std::string_view name);
  // Replaces the whole file. False (with an error line) when it could not be written; the old file
  // is then as it was.
  static bool WriteFile(std::string_view data, std::string_view name);
  static void DeleteFile(std::string_view name);

  // The JSON of a value with null members left out, as BSON bytes.
  template <class T>
  static std::vector<uint8_t> WriteBson(const T& value) {
    return Json::to_bson(WriteJson(value, false));
  }
  template <class T>
  static bool WriteBson(const T& value, std::string_view name) {
    auto bytes = WriteBson(value);
    return WriteFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
  }

  // The first BSON document of `bytes` as JSON; JsonReadError when there is none.
  static Json ReadBsonDocument(const uint8_t* bytes, size_t size);

  // A T from BSON bytes; none for no bytes. A damaged document is a JsonReadError.
  template <Record T>
  static std::optional<T> ReadBson(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return std::nullopt;
    return Pelleron::ReadJson<T>(ReadBsonDocument(bytes.data(), bytes.size()));
  }
  // A T from a BSON file; none when the file is missing.
  template <Record T>
  static std::optional<T> ReadBson(std::string_view name) {
    if (!FileExists(name)) return std::nullopt;
    std::string bytes = ReadFile(name);
    return Pelleron::ReadJson<T>(ReadBsonDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }

  // A JSON text read as an object, then as a T.
  template <Record T>
  static T ReadJson(std::string_view text) {
    Json json = ParseJsonText(text);
    if (!json.is_object()) ThrowTypeError(json, "object");
    return Pelleron::ReadJson<T>(json);
  }

  // An independent copy in which members that were null are absent (read back as defaults).
  template <Record T>
  static T DeepClone(const T& value) {
    return *ReadBson<T>(WriteBson(value));
  }
};

}  // namespace Pelleron
