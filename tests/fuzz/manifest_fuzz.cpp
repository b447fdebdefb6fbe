// "Android.json": the manifest of the bundle files beside it.
#include "framework/bundle_manifest.h"
#include "fuzz_support.h"

using Pelleron::Core::BundleManifest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();  // the quiet log
  auto manifest = BundleManifest::Parse(std::string(fuzz::Text(data, size)), "/bundles", "Android.json");
  if (!manifest) return 0;
  for (const auto& bundle : manifest->bundles) {
    // A bundle's file stays in the manifest's folder.
    if (bundle.fileName.find("..") != std::string::npos || bundle.fileName.rfind("/bundles/", 0) != 0 ||
        bundle.fileName.find('/', 9) != std::string::npos)
      fuzz::Finding("a bundle file outside the folder: " + bundle.fileName);
  }
  return 0;
}
