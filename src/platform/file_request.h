#pragma once
// Reading a packaged file the way the engine does on devices whose streaming assets lie inside
// the package and cannot be listed: asked for by path, answered whole.
#include <string>

namespace engine {

struct FileRequestResult {
  bool ok = false;
  std::string body;   // the file's bytes
  std::string error;  // why it failed
};

class FileRequest {
 public:
  // Waits until the read is done.
  static FileRequestResult Get(const std::string& path);
};

}  // namespace engine
