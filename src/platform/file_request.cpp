/*
 * Waits for the whole read and maps its outcome to a result: ok with the bytes, or ok left false
 * with an error naming the path.
 */
#include "platform/file_request.h"

#include "platform/read_file.h"

namespace engine {

FileRequestResult FileRequest::Get(const std::string& path) {
  FileRequestResult result;
  std::string bytes;
  switch (ReadWholeFile(path, bytes)) {
    case FileRead::Missing: result.error = "No file " + path; return result;
    case FileRead::Failed: result.error = "Cannot read " + path; return result;
    case FileRead::Done: break;
  }
  result.body.assign(bytes.begin(), bytes.end());
  result.ok = true;
  return result;
}

}  // namespace engine
