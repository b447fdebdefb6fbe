/*
 * Fills one text table per language and looks texts up in the table currently chosen.
 * LoadLanguageTable parses a file's text and hands its inner object to LoadLanguage, which files
 * each text through PutString. SetLanguage points m_Language at one of those tables and GetString
 * reads through that pointer, so a language must be loaded before it can be chosen. The tables,
 * the pointer and the listeners are static, shared by the whole process.
 */
#include "framework/localisation_db.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/crc32.h"
#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/log.h"

namespace Pelleron::Core {
using json = nlohmann::ordered_json;

LocalisationDB::LanguageChangedEvent LocalisationDB::OnLanguageChanged;

int LocalisationDB::LanguageChangedEvent::Add(Listener listener) {
  m_listeners.emplace_back(m_next, std::move(listener));
  // Clear does not rewind the counter, so an id kept from before a Clear matches no later
  // listener.
  return m_next++;
}

void LocalisationDB::LanguageChangedEvent::Remove(int id) {
  m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; }),
                    m_listeners.end());
}

// A listener removed during the round is still called in it, and one added waits for the next
// Invoke.
void LocalisationDB::LanguageChangedEvent::Invoke(bool value) const {
  const auto listeners = m_listeners;  // a listener may add or remove others
  for (const auto& [id, listener] : listeners)
    if (listener) listener(value);
}

void LocalisationDB::InstallReset() {
  // Keeps the repeated calls from PutString and SetLanguage from adding a hook each time.
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Engine::AddResetHook(engine::ResetStep::Framework, [] { Reset(); });
}

void LocalisationDB::Reset() {
  // The pointer aims into m_Languages, so it must not outlive the clearing of the tables.
  m_Language = nullptr;
  m_Languages.clear();
  OnLanguageChanged.Clear();
}

void LocalisationDB::LoadLanguage(const json& table) {
  if (!table.is_object()) return;
  for (const auto& [key, languages] : table.items()) {
    if (!languages.is_object()) continue;
    for (const auto& [language, text] : languages.items()) {
      // Strings are taken with get because dump would keep their quotes; a number 5 becomes "5".
      const std::string value = text.is_string() ? text.get<std::string>() : text.dump();
      if (!PutString(language, key, value)) engine::Log::Warning("Key Exists for " + key);
    }
  }
}

bool LocalisationDB::LoadLanguageTable(const std::string& text, const std::string& source) {
  auto read = engine::ReadJsonText<json>(text);
  if (!read.ok()) {
    engine::Log::Error("Language table " + source + " is not valid JSON (" + read.Describe() +
                       "); no text of it is loaded");
    return false;
  }
  const json& root = read.value;
  auto table = root.is_object() ? root.find("localisation") : root.end();
  if (!root.is_object() || table == root.end() || !table->is_object()) {
    engine::Log::Error("Language table " + source + " has no \"localisation\" object; no text of it is loaded");
    return false;
  }
  LoadLanguage(*table);
  return true;
}

bool LocalisationDB::PutString(const std::string& language, const std::string& key, const std::string& value) {
  return PutString(language, Crc32::Crc(key), value);
}

bool LocalisationDB::PutString(const std::string& language, uint32_t key, const std::string& value) {
  InstallReset();
  // Indexing creates the language's table on its first text, and emplace leaves an existing entry
  // alone, giving false.
  return m_Languages[language].emplace(key, value).second;
}

bool LocalisationDB::SetLanguage(const std::string& language) {
  InstallReset();
  auto it = m_Languages.find(language);
  if (it == m_Languages.end()) return false;
  if (m_Language == &it->second) return false;
  // Map elements keep their address when other languages are added, so the pointer stays valid,
  // and texts added later to this language are found at once.
  m_Language = &it->second;
  return true;
}

std::string LocalisationDB::GetString(const std::string& key) {
  // Tested before the empty key, so even "" throws while no language is set.
  if (!m_Language) throw std::runtime_error("No language loaded!!!");
  if (key.empty()) return "";
  auto it = m_Language->find(Crc32::Crc(key));
  return it == m_Language->end() ? key : it->second;
}

}  // namespace Pelleron::Core
