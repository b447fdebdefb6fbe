#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {
FileRead Fail(FileRead outcome, std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return outcome;
}
}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const FileRead outcome = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    return Fail(outcome, error, "cannot open " + path);
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  // Read to the end rather than to the size seen: a file can grow while it is read.
  char block[16384];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof(block));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(FileRead::Failed, error, "cannot read " + path);
      ::close(fd);
      bytes.clear();
      return FileRead::Failed;
    }
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return FileRead::Done;
}

}  // namespace engine
