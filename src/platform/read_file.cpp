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
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // Read to the end rather than to the size seen: a file can grow while it is read. A regular file
  // read to exactly the size seen, by a read that did not fill the room asked for, has met its end,
  // so the read that would only say so is left out (a file whose size says nothing, such as one
  // the system makes up as it is read, is read to the end).
  const size_t seen = regular ? static_cast<size_t>(info.st_size) : 0;
  size_t room = seen > 0 ? seen + 1 : 16384;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + room);
    ssize_t n = ::read(fd, bytes.data() + had, room);
    if (n < 0) {
      if (errno == EINTR) {
        bytes.resize(had);
        continue;
      }
      Fail(FileRead::Failed, error, "cannot read " + path);
      ::close(fd);
      bytes.clear();
      return FileRead::Failed;
    }
    bytes.resize(had + static_cast<size_t>(n));
    if (n == 0 || (seen > 0 && bytes.size() == seen && static_cast<size_t>(n) < room)) break;
    room = 16384;
  }
  ::close(fd);
  return FileRead::Done;
}

}  // namespace engine
