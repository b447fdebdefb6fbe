// The packer half of the bundle manifest: every bundle folder packed, then the manifest written.
#include <algorithm>
#include <filesystem>
#include <set>

#include "framework/bundle_manifest.h"
#include "framework/crc32.h"
#include "platform/atomic_file.h"
#include "platform/bundle_file.h"

namespace Pelleron::Core {
namespace fs = std::filesystem;

// Stops at the first failure and writes the manifest last, so a failed run can leave new bundle
// files in the folder but no manifest that lists them.
bool BundleManifest::Build(const std::string& sourceRoot, const std::string& outFolder, const std::string& version,
                           const std::string& manifestName, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!Version::Parse(version)) return fail("\"" + version + "\" is not a version");
  std::error_code ec;
  if (!fs::is_directory(sourceRoot, ec)) return fail(sourceRoot + " is not a folder");
  fs::create_directories(outFolder, ec);
  if (ec) return fail("cannot make " + outFolder + ": " + ec.message());

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(sourceRoot, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && !name.empty() && name[0] != '.') names.push_back(name);
  }
  if (ec) return fail("cannot list " + sourceRoot + ": " + ec.message());
  // Sorted so that the manifest's order does not hang on the order in which the file system lists
  // the folders.
  std::sort(names.begin(), names.end());
  // Holds all the names before packing starts, so "a" may depend on "b" although "b" is packed
  // later.
  const std::set<std::string> known(names.begin(), names.end());

  std::vector<Bundle> bundles;
  for (const std::string& name : names) {
    engine::PackResult packed;
    const std::string file = outFolder + "/" + name;
    std::string why;
    if (!engine::BundleFile::Pack(sourceRoot + "/" + name, name, file, &packed, &why)) return fail(why);
    for (const std::string& dependency : packed.dependencies)
      if (!known.count(dependency) || dependency == name)
        return fail("bundle \"" + name + "\" depends on \"" + dependency + "\", which is not another bundle folder");
    Bundle& b = bundles.emplace_back();
    b.name = name;
    b.hash = packed.hash;
    // Read from the finished file, so this must follow Pack, which supplies the hash itself.
    b.crc32 = Crc32::FileCrc(file);
    b.dependencies = packed.dependencies;
  }
  std::vector<const Bundle*> listed;
  // Pointers are taken only now that the vector is complete: an emplace_back above could move the
  // records and leave earlier pointers dangling.
  for (const Bundle& b : bundles) listed.push_back(&b);
  std::string why;
  if (!engine::WriteFileAtomic(outFolder + "/" + manifestName, Write(version, listed), &why)) return fail(why);
  return true;
}

}  // namespace Pelleron::Core
