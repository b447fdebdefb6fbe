#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a temporary file in the same folder,
// are flushed to the disk, and the temporary file is renamed over the old one. A crash at any
// moment leaves either the old file or the new one.
#include <atomic>
#include <string>
#include <string_view>

namespace engine {

// False when the file could not be written; `error` (when given) then says why, and the old file
// is untouched. False too when the new file is in place but its folder could not be flushed, so
// the replacement might not survive a crash.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Moves a damaged file out of the way under a name no earlier copy holds: "<path>.bad", then
// "<path>.bad.1", "<path>.bad.2", ... None is ever overwritten. The new path, or "" (with `error`
// saying why) when the file could not be moved; it is then where it was.
std::string SetAsideFile(const std::string& path, std::string* error = nullptr);

// Logs failed writes of one kind once, not at every save (a read-only data folder would otherwise
// say so each time); a write that succeeds ends the quiet, so the next failure is logged again.
class WriteFailureReport {
 public:
  void Failed(const std::string& errorLine);
  void Succeeded() { m_reported = false; }

 private:
  std::atomic<bool> m_reported{false};
};

// The temporary file WriteFileAtomic uses for `path` (left behind only by a crash mid-write).
std::string AtomicTempPath(const std::string& path);

namespace testing {
// While not 0, every folder flush fails with this error number: a real failing disk cannot be had
// in a test, and a failed flush must fail the save.
void SetFolderFlushFailure(int errorNumber);
}  // namespace testing

}  // namespace engine
