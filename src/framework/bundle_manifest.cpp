/*
 * Turns manifest text into bundle records and back. Parse checks the JSON member by member and
 * gives up at the first one of the wrong kind, so a caller gets the complete list or nothing.
 * Write lays the text out by hand, with names passed through the JSON writer, in a form that Parse
 * reads back. What belongs to the device, such as the folder and the load state, is not in the
 * text.
 */
#include "framework/bundle_manifest.h"

#include <nlohmann/json.hpp>

#include "platform/json_read.h"
#include "platform/log.h"

namespace Pelleron::Core {
using json = nlohmann::ordered_json;

std::optional<BundleManifest> BundleManifest::Parse(const std::string& text, const std::string& folder,
                                                    const std::string& source) {
  auto bad = [&](const std::string& why) -> std::optional<BundleManifest> {
    engine::Log::Error("Bundle manifest " + source + " " + why + "; none of its bundles are registered");
    return std::nullopt;
  };
  auto read = engine::ReadJsonText<json>(text);
  if (!read.ok()) return bad("is not valid JSON (" + read.Describe() + ")");
  const json& root = read.value;
  if (!root.is_object()) return bad("is not a JSON object");
  auto version = root.find("version");
  if (version == root.end()) return bad("has no \"version\"");
  // One version stands for the whole file: each record gets it below, and an entry has none of its
  // own.
  std::optional<Version> parsed = version->is_string() ? Version::Parse(version->get<std::string>()) : std::nullopt;
  if (!parsed) return bad("has a \"version\" that is not a version");

  BundleManifest manifest;
  manifest.version = *parsed;
  auto list = root.find("assetBundle");
  // A manifest without the list is valid and holds no bundles.
  if (list == root.end()) return manifest;
  if (!list->is_array()) return bad("has an \"assetBundle\" that is not an array");
  for (const json& entry : *list) {
    if (!entry.is_object()) return bad("has a bundle entry that is not an object");
    Bundle b;
    b.version = *parsed;
    if (auto it = entry.find("name"); it != entry.end()) {
      if (!it->is_string()) return bad("has a bundle \"name\" that is not a text");
      b.name = it->get<std::string>();
      // The name becomes a file name in the manifest's folder and must not lead out of it.
      if (b.name.find_first_of("/\\") != std::string::npos || b.name.find("..") != std::string::npos)
        return bad("has a bundle \"name\" that is not a plain file name: " + json(b.name).dump());
    }
    if (auto it = entry.find("hash"); it != entry.end()) {
      if (!it->is_string()) return bad("has a bundle \"hash\" that is not a text");
      b.hash = engine::Hash128::Parse(it->get<std::string>());
    }
    if (auto it = entry.find("crc32"); it != entry.end()) {
      // Tested at 64 bits before narrowing: 4294967295 passes, while 4294967296 is refused and not
      // cut down to 0. Negative numbers and fractions fail the unsigned test.
      if (!it->is_number_unsigned() || it->get<uint64_t>() > 0xFFFFFFFFull)
        return bad("has a bundle \"crc32\" that is not an unsigned 32-bit number");
      b.crc32 = static_cast<uint32_t>(it->get<uint64_t>());
    }
    if (auto it = entry.find("dependencies"); it != entry.end()) {
      if (!it->is_array()) return bad("has bundle \"dependencies\" that are not an array");
      for (const json& d : *it) {
        if (!d.is_string()) return bad("has a bundle dependency that is not a text");
        b.dependencies.push_back(d.get<std::string>());
      }
    }
    // Built from the folder passed in, so the same text works in the persistent and in the
    // streaming folder.
    b.fileName = folder + "/" + b.name;
    manifest.bundles.push_back(std::move(b));
  }
  return manifest;
}

// The pointers are dereferenced unchecked, so none may be null.
std::string BundleManifest::Write(const std::string& version, const std::vector<const Bundle*>& bundles) {
  // Texts go through the JSON writer so that a quote or backslash in a name cannot break the file.
  auto quoted = [](const std::string& s) { return json(s).dump(); };
  std::string out = "{\n";
  out += "\t\"version\" : " + quoted(version) + ",\n";
  out += "\t\"assetBundle\" :\n";
  out += "\t[\n";
  for (size_t i = 0; i < bundles.size(); ++i) {
    const Bundle& b = *bundles[i];
    out += "\t\t{\n";
    out += "\t\t\t\"name\" : " + quoted(b.name) + ",\n";
    out += "\t\t\t\"hash\" : \"" + b.hash.ToString() + "\",\n";
    out += "\t\t\t\"crc32\" : " + std::to_string(b.crc32) + ",\n";
    out += "\t\t\t\"dependencies\" : [";
    for (size_t d = 0; d < b.dependencies.size(); ++d) {
      if (d > 0) out += ", ";
      out += quoted(b.dependencies[d]);
    }
    out += "]\n";
    out += "\t\t}";
    // JSON allows no comma after the last entry: with three bundles the first two get one.
    out += i + 1 < bundles.size() ? ",\n" : "\n";
  }
  out += "\n\t]}";
  return out;
}

}  // namespace Pelleron::Core
