#pragma once
// The device's stored preferences: small text, integer and float values by key, kept across
// launches in one file of the persistent folder. Values change in memory at once; only Save
// writes the file (atomically). Reading a key as another type than it was stored gives the
// default, as does a missing key.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "playerprefs.json";

  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);

  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes every value to the file. False (and an error line) when the file could not be
  // written; the values stay in memory and the old file stays as it was.
  static bool Save();

  // Forgets every value not saved and reads the file of the current persistent folder again:
  // what a new process would see. The harness calls it between runs and to "restart".
  static void Reload();
  // Forgets every value not saved; the next use reads the file of the persistent folder set by
  // then. Engine::Reset does this, so a harness restart sees only what was saved.
  static void Unload();

  // The file the values were read from (and are saved to).
  static std::string FilePath();
};

}  // namespace engine
