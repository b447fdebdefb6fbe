#pragma once
// Binding to the native wallet library "sv", loaded by name when first used. The library is not
// part of the game: without it every call answers nothing, and one warning says so.
#include <optional>
#include <string>

namespace Pelleron {

class SVLib {
 public:
  static constexpr const char* dllName = "sv";

  // Owns one text returned by the library and hands it back to the library exactly once: on
  // Dispose, or at the latest when the handle is destroyed. A null answer is never handed back.
  class StringHandle {
   public:
    using Release = void (*)(char*);
    StringHandle() = default;
    // `release` is the library's own release function, kept so that the text goes back to the
    // library that made it.
    StringHandle(char* handle, Release release) : m_handle(handle), m_release(release) {}
    StringHandle(StringHandle&& other) noexcept;
    StringHandle& operator=(StringHandle&& other) noexcept;
    StringHandle(const StringHandle&) = delete;
    StringHandle& operator=(const StringHandle&) = delete;
    ~StringHandle();

    // The text, decoded once; nullopt for a null answer. Stays readable after Dispose.
    const std::optional<std::string>& ToString() const { return ReadHandle(); }
    const std::optional<std::string>& ReadHandle() const;
    bool IsInvalid() const { return false; }
    bool IsClosed() const { return m_closed; }
    void Dispose();

   private:
    bool ReleaseHandle();

    char* m_handle = nullptr;
    Release m_release = nullptr;
    bool m_closed = false;
    mutable std::optional<std::string> m_string;
    mutable bool m_read = false;
  };

  // The native functions, each looked up on its first use.
  static StringHandle svlib_public_key_to_address(const std::string& public_key_hex);
  static StringHandle svlib_address_to_public_key(const std::string& address);
  static StringHandle svlib_mnemonic_encode(const std::string& address);
  static StringHandle svlib_mnemonic_decode(const std::string& address);
  static StringHandle sv_lib_hex_decode(const std::string& data);
  static StringHandle sv_lib_hex_encode(const std::string& data);

  static std::optional<std::string> public_key_to_address(const std::string& public_key);
  static std::optional<std::string> address_to_public_key(const std::string& address);

  // Where the library is looked for: by default its file name "libsv.so", found through the
  // system's library search. Setting it forgets the library and functions loaded so far (texts
  // already returned still go back to the library that made them).
  static void SetLibraryPath(const std::string& path);
  static std::string LibraryPath();
};

}  // namespace Pelleron
