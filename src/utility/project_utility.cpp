/*
 * Reads, writes and deletes files by name in the persistent data folder, and turns BSON bytes into
 * JSON. PathOf puts the folder in front of a name, so callers pass names rather than full paths.
 * Trouble with a file shows in the return value or is passed over, while ReadBsonDocument throws
 * JsonReadError.
 */
#include "utility/project_utility.h"

#include <cstdio>
#include <filesystem>

#include "platform/application.h"
#include "platform/atomic_file.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/read_file.h"

namespace Pelleron {

std::string ProjectUtility::PersistentPath() { return engine::Application::persistentDataPath() + "/"; }

bool ProjectUtility::FileExists(std::string_view name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathOf(name), ec);
}

std::string ProjectUtility::ReadFile(std::string_view name) {
  std::string bytes;
  // A failed read gives the same "" as an empty file; FileExists tells the two apart.
  if (engine::ReadWholeFile(PathOf(name), bytes) != engine::FileRead::Done) return "";
  return bytes;
}

bool ProjectUtility::WriteFile(std::string_view data, std::string_view name) {
  static engine::WriteFailureReport failures;
  std::string error;
  if (engine::WriteFileAtomic(PathOf(name), data, &error)) {
    failures.Succeeded();
    return true;
  }
  failures.Failed("[ProjectUtility] Could not write \"" + std::string(name) + "\": " + error);
  return false;
}

void ProjectUtility::DeleteFile(std::string_view name) {
  std::error_code ec;
  std::filesystem::remove(PathOf(name), ec);
}

Json ProjectUtility::ReadBsonDocument(const uint8_t* bytes, size_t size) {
  if (size < 5) throw JsonReadError("", "not a BSON document: " + std::to_string(size) + " bytes");
  // The length is little-endian: bytes 22, 1, 0, 0 give 22 + 256 = 278.
  uint32_t length = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                    static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  // Five bytes is the smallest document, a four-byte length and a closing zero; the upper bound
  // keeps the parser inside the buffer.
  if (length < 5 || length > size) {
    throw JsonReadError("", "not a BSON document: it claims " + std::to_string(length) + " bytes of " +
                                std::to_string(size));
  }
  auto read = engine::ReadBson<Json>(bytes, length);
  if (!read.ok()) throw JsonReadError(read.path, "not a BSON document: " + read.reason);
  return std::move(read.value);
}

}  // namespace Pelleron
