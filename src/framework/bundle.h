#pragma once
// One registered asset bundle: what a manifest says of it and whether it is loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/version.h"
#include "platform/hash128.h"

namespace engine {
class AssetBundle;
}

namespace Pelleron::Core {

struct Bundle {
  std::string name;
  Version version;
  engine::Hash128 hash;
  uint32_t crc32 = 0;  // kept from the manifest, never compared
  std::vector<std::string> dependencies;
  std::string fileName;  // the manifest's folder, "/", the name
  bool remote = false;   // never loaded
  int refCount = 0;
  std::shared_ptr<engine::AssetBundle> bundleHandle;  // set while loaded
};

}  // namespace Pelleron::Core
