#pragma once
// The texts of the current language, one table per language keyed by the CRC-32 of the text key.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Pelleron::Core {

class LocalisationDB {
 public:
  using LanguageFile = std::unordered_map<uint32_t, std::string>;

  // The language-changed event (raised by the application object); listeners run in the order
  // they were added.
  class LanguageChangedEvent {
   public:
    using Listener = std::function<void(bool)>;
    int Add(Listener listener);
    void Remove(int id);
    void Invoke(bool value) const;
    void Clear() { m_listeners.clear(); }

   private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_next = 1;
  };
  static LanguageChangedEvent OnLanguageChanged;

  // Text key → {language name → text}; a text that is not a JSON string is kept as its JSON
  // text. A key whose CRC-32 a language already holds keeps its first text and logs
  // "Key Exists for " and the key.
  static void LoadLanguage(const nlohmann::ordered_json& table);
  // A language table file: {"localisation": {...}}. False, with one error line naming `source`
  // and nothing loaded, for text that is not JSON or has no "localisation" object.
  static bool LoadLanguageTable(const std::string& text, const std::string& source);

  static bool PutString(const std::string& language, const std::string& key, const std::string& value);
  static bool PutString(const std::string& language, uint32_t key, const std::string& value);

  // True when the current table changed. A language that was never loaded changes nothing and
  // gives false, so lookups keep working in the current language.
  static bool SetLanguage(const std::string& language);

  // "" for an empty key, the key itself when the table lacks it; throws "No language loaded!!!"
  // before a language is set.
  static std::string GetString(const std::string& key);

  // Back to no tables and no language (a fresh process).
  static void Reset();

 private:
  static void InstallReset();
  static inline const LanguageFile* m_Language = nullptr;
  static inline std::map<std::string, LanguageFile> m_Languages;
};

}  // namespace Pelleron::Core
