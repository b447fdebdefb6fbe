#pragma once
// Reading a whole file at once: every reader of the game's own files (the save, preferences,
// bundles, data files, settings) goes through this one function.
#include <string>

namespace engine {

enum class FileRead {
  Done,     // `bytes` holds the whole file
  Missing,  // there is no such file
  Failed,   // it exists but could not be opened or read; `bytes` is empty
};

// Replaces `bytes` with the file's bytes. On Missing and Failed, `error` (when given) says why.
FileRead ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

}  // namespace engine
