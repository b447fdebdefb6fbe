/*
 * Loads a native library when a function is first needed and calls its text functions by name.
 * Each svlib wrapper hands a name and an argument to Call, which gets the address from Function
 * and wraps the returned text in a StringHandle together with the library's release function. The
 * path, the handle and the addresses found so far sit in one record guarded by a mutex. A missing
 * library or function gives an empty handle, whose text reads as nullopt.
 */
#include "services/sv_lib.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <mutex>
#include <utility>

#include "platform/log.h"

namespace Pelleron {

namespace {

using TextFunction = char* (*)(const char*);
using FreeFunction = void (*)(char*);

// State shared by Function, SetLibraryPath and LibraryPath. Each of them locks the mutex before
// touching the other fields.
struct NativeLibrary {
  std::mutex mutex;
  std::string path = std::string("lib") + SVLib::dllName + ".so";
  void* handle = nullptr;
  // Stays true after a failed load too, so a missing library costs one dlopen and one warning
  // instead of one per call. SetLibraryPath clears it.
  bool tried = false;
  std::map<std::string, void*> functions;  // a missing function is kept as null
};

// A function-local static is built on the first call, once even when several threads arrive
// together.
NativeLibrary& Library() {
  static NativeLibrary library;
  return library;
}

// "Native library "<name>" ..." warning lines. Appended, not chained with +: GCC 12 reports a
// false -Warray-bounds on the chain once it is inlined here.
std::string LibraryLine(std::string_view middle, const std::string& rest) {
  std::string line = "Native library \"";
  line.append(SVLib::dllName).append(middle).append(rest);
  return line;
}

// Returns the address of a named function, or null. The lock is held through dlopen and dlsym, so
// two threads making their first call cannot load the library twice.
void* Function(const char* name) {
  auto& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  if (!library.tried) {
    library.tried = true;
    library.handle = dlopen(library.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
      // dlerror describes the latest failure and clears it, so it is read once and kept. It may
      // answer null, in which case the path is logged instead.
      const char* reason = dlerror();
      engine::Log::Warning(LibraryLine("\" could not be loaded, its calls answer nothing: ",
                                       reason ? std::string(reason) : library.path));
    }
  }
  if (!library.handle) return nullptr;
  auto found = library.functions.find(name);
  if (found != library.functions.end()) return found->second;
  void* function = dlsym(library.handle, name);
  if (!function) {
    engine::Log::Warning(LibraryLine("\" has no function ", std::string(name) + ", its calls answer nothing"));
  }
  // Null is stored as well, so the next call for a missing function returns from the map above
  // without a second warning.
  library.functions.emplace(name, function);
  return function;
}

// The lock is held only inside each Function call. The native function runs without it, so a slow
// call does not block look-ups by other threads.
SVLib::StringHandle Call(const char* name, const std::string& argument) {
  auto function = reinterpret_cast<TextFunction>(Function(name));
  if (!function) return SVLib::StringHandle();
  // The library reads the argument during the call only; the string's own buffer serves.
  char* text = function(argument.c_str());
  if (!text) return SVLib::StringHandle();
  return SVLib::StringHandle(text, reinterpret_cast<FreeFunction>(Function("sv_free_string")));
}

}  // namespace

// The source is left null and closed, so its destructor releases nothing and the text has a single
// owner. The copied text moves along with its m_read flag.
SVLib::StringHandle::StringHandle(StringHandle&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_release(other.m_release),
      m_closed(std::exchange(other.m_closed, true)),
      m_string(std::move(other.m_string)),
      m_read(other.m_read) {}

SVLib::StringHandle& SVLib::StringHandle::operator=(StringHandle&& other) noexcept {
  if (this != &other) {
    // The text held so far goes back to its library before being replaced. The self-check above
    // keeps an object from releasing the text it is about to take.
    Dispose();
    m_handle = std::exchange(other.m_handle, nullptr);
    m_release = other.m_release;
    m_closed = std::exchange(other.m_closed, true);
    m_string = std::move(other.m_string);
    m_read = other.m_read;
  }
  return *this;
}

SVLib::StringHandle::~StringHandle() { Dispose(); }

// Const for callers, but the first call fills the mutable copy. An empty text gives an empty
// string, while a null answer gives nullopt.
const std::optional<std::string>& SVLib::StringHandle::ReadHandle() const {
  if (m_read) return m_string;
  if (m_handle && !m_closed) m_string = std::string(m_handle, std::strlen(m_handle));
  // Set for a null answer too, so the result is settled by the first read.
  m_read = true;
  return m_string;
}

void SVLib::StringHandle::Dispose() {
  if (m_closed) return;
  // The text is copied before the library frees it, so a handle read only after its release
  // still answers the text instead of reading freed memory.
  ReadHandle();
  ReleaseHandle();
  // Set only after ReadHandle, which copies the text only while the handle is open. Closing first
  // would lose an unread text.
  m_closed = true;
  m_handle = nullptr;
}

// Does not guard against a second release itself. Dispose does, by returning early once the handle
// is closed.
bool SVLib::StringHandle::ReleaseHandle() {
  if (m_handle && m_release) m_release(m_handle);
  return true;
}

SVLib::StringHandle SVLib::svlib_public_key_to_address(const std::string& public_key_hex) {
  return Call("svlib_public_key_to_address", public_key_hex);
}

SVLib::StringHandle SVLib::svlib_address_to_public_key(const std::string& address) {
  return Call("svlib_address_to_public_key", address);
}

SVLib::StringHandle SVLib::svlib_mnemonic_encode(const std::string& address) {
  return Call("svlib_mnemonic_encode", address);
}

SVLib::StringHandle SVLib::svlib_mnemonic_decode(const std::string& address) {
  return Call("svlib_mnemonic_decode", address);
}

SVLib::StringHandle SVLib::sv_lib_hex_decode(const std::string& data) {
  return Call("sv_lib_hex_decode", data);
}

SVLib::StringHandle SVLib::sv_lib_hex_encode(const std::string& data) {
  return Call("sv_lib_hex_encode", data);
}

std::optional<std::string> SVLib::public_key_to_address(const std::string& public_key) {
  // ToString returns a reference into a temporary handle. Returning by value copies the text
  // before that handle is destroyed at the end of the statement.
  return svlib_public_key_to_address(public_key).ToString();
}

std::optional<std::string> SVLib::address_to_public_key(const std::string& address) {
  return svlib_address_to_public_key(address).ToString();
}

void SVLib::SetLibraryPath(const std::string& path) {
  auto& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  // The old library stays mapped: texts it returned may still be waiting for their release.
  library.path = path;
  // Handle, flag and addresses are reset together. Cached addresses would otherwise still lead
  // into the old library, and the next Function call would not try the new path.
  library.handle = nullptr;
  library.tried = false;
  library.functions.clear();
}

std::string SVLib::LibraryPath() {
  auto& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  // The copy is made while the lock is held, so a concurrent SetLibraryPath cannot change it
  // halfway.
  return library.path;
}

}  // namespace Pelleron
