#pragma once
// What every fuzz target shares: a quiet log (a line per refused input would be most of the run
// time) and one scratch folder per process for the readers that take a file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/application.h"
#include "platform/log.h"

namespace fuzz {

// The scratch folder, made and set as the persistent folder on first use, removed at exit. It is
// made in memory (/dev/shm) where the machine has that, so the readers' writes and flushes of
// each input cost no disk time; else in the temporary folder.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / "pelleron-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    engine::Log::SetEchoToStderr(false);
    engine::Application::SetPersistentDataPath(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Writes the input where a reader expects its file.
inline std::string PutFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = (Folder() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// A reader broke its own promise: libFuzzer keeps the input as a crash.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
