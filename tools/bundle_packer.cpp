// bundle_packer --version V SOURCE_ROOT OUT_FOLDER
// Packs every folder SOURCE_ROOT/<name>/ into OUT_FOLDER/<name> and writes OUT_FOLDER/Android.json.
#include <cstdio>
#include <string>

#include "framework/bundle_manifest.h"
#include "platform/application.h"

// Returns 0 on success, 1 when the build fails and 2 for wrong arguments.
int main(int argc, char** argv) {
  std::string version, source, out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--version" && i + 1 < argc) {
      version = argv[++i];
    } else if (source.empty()) {
      source = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      // A third folder argument is an error; emptying source makes the check below print the
      // usage.
      source.clear();
      break;
    }
  }
  if (version.empty() || source.empty() || out.empty()) {
    std::fprintf(stderr, "usage: bundle_packer --version V SOURCE_ROOT OUT_FOLDER\n");
    return 2;
  }
  std::string error;
  // The manifest is named after the platform that the engine reports, so "Android" gives
  // Android.json.
  const std::string manifest = engine::Application::platform() + ".json";
  if (!Pelleron::Core::BundleManifest::Build(source, out, version, manifest, &error)) {
    std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
