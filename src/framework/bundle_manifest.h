#pragma once
// The bundle manifest "<platform>.json": the version of every bundle in one folder, and per
// bundle its name, content hash, file checksum and dependencies.
#include <optional>
#include <string>
#include <vector>

#include "framework/bundle.h"

namespace Pelleron::Core {

struct BundleManifest {
  Version version;
  std::vector<Bundle> bundles;  // in file order, each with fileName = folder + "/" + name

  // Nothing, and one error line naming `source`, for text that is not a JSON object, lacks a
  // valid "version" or has members of the wrong kind; missing entry members take their defaults.
  static std::optional<BundleManifest> Parse(const std::string& text, const std::string& folder,
                                             const std::string& source);

  // The manifest text in its fixed layout (tabs and line feeds, no final line feed).
  static std::string Write(const std::string& version, const std::vector<const Bundle*>& bundles);

  // The packer: packs every folder under `sourceRoot` (names starting with '.' left out) into
  // one bundle file of that name in `outFolder` and writes the manifest `manifestName` there.
  // False, with the reason, for a folder that does not pack or a dependency that is not one of
  // the folders.
  static bool Build(const std::string& sourceRoot, const std::string& outFolder, const std::string& version,
                    const std::string& manifestName, std::string* error);
};

}  // namespace Pelleron::Core
