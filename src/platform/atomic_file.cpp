#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/log.h"

namespace engine {
namespace {
// One temporary name per target, so writers in this process take turns.
std::mutex& WriteMutex() {
  static std::mutex m;
  return m;
}

std::atomic<int> g_folderFlushFailure{0};

bool FailWithErrno(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The rename itself lives in the folder's entry list; flushing the folder makes it durable. Until
// it is flushed a crash may bring back the old file, so a failure here is a failed save.
bool SyncFolder(const std::string& path, std::string* error) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(error, "cannot open the folder of " + path);
  bool flushed = ::fsync(fd) == 0;
  if (const int injected = g_folderFlushFailure.load()) {
    errno = injected;
    flushed = false;
  }
  if (!flushed) FailWithErrno(error, "cannot flush the folder of " + path);
  ::close(fd);
  return flushed;
}
}  // namespace

void testing::SetFolderFlushFailure(int errorNumber) { g_folderFlushFailure = errorNumber; }

std::string AtomicTempPath(const std::string& path) { return path + ".tmp"; }

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  std::lock_guard<std::mutex> lock(WriteMutex());
  const std::string temp = AtomicTempPath(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FailWithErrno(error, "cannot create " + temp);
  if (!WriteAll(fd, bytes)) {
    FailWithErrno(error, "cannot write " + temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::fsync(fd) != 0) {
    FailWithErrno(error, "cannot flush " + temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    FailWithErrno(error, "cannot close " + temp);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    FailWithErrno(error, "cannot replace " + path);
    ::unlink(temp.c_str());
    return false;
  }
  return SyncFolder(path, error);
}

void WriteFailureReport::Failed(const std::string& errorLine) {
  if (m_reported.exchange(true)) return;
  Log::Error(errorLine + " (later failures are not logged until a write succeeds)");
}

std::string SetAsideFile(const std::string& path, std::string* error) {
  std::lock_guard<std::mutex> lock(WriteMutex());
  for (int copy = 0;; ++copy) {
    const std::string aside = path + ".bad" + (copy == 0 ? "" : "." + std::to_string(copy));
    // A hard link refuses a name that exists, so no earlier copy can be replaced.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      if (::unlink(path.c_str()) != 0) {
        FailWithErrno(error, "cannot move " + path);
        ::unlink(aside.c_str());
        return "";
      }
      SyncFolder(path, nullptr);
      return aside;
    }
    if (errno == EPERM || errno == EOPNOTSUPP) {
      // A folder without hard links: look before the rename instead.
      std::error_code ec;
      if (std::filesystem::exists(aside, ec)) continue;
      if (::rename(path.c_str(), aside.c_str()) == 0) {
        SyncFolder(path, nullptr);
        return aside;
      }
    }
    if (errno != EEXIST) {
      FailWithErrno(error, "cannot keep " + path + " as " + aside);
      return "";
    }
  }
}

}  // namespace engine
