#include "platform/file_request.h"

#include <fstream>
#include <iterator>

namespace engine {

FileRequestResult FileRequest::Get(const std::string& path) {
  FileRequestResult result;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = "No file " + path;
    return result;
  }
  result.body.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    result.body.clear();
    result.error = "Cannot read " + path;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace engine
