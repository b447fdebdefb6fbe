/*
 * Keeps typed values by key in one process-wide map and mirrors them to a JSON file. Public calls
 * take the shared mutex and most then go through Loaded, which reads the file on first use; Reload
 * and Unload work on the state directly. Setters and deletes change just the map, while Save turns
 * the whole map into text and replaces the file if the text differs. Loaded and LoadLocked take no
 * lock themselves: the caller must already hold the mutex, and locking it twice on one thread
 * would hang or worse.
 */
#include "platform/preferences.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/application.h"
#include "platform/atomic_file.h"
#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/read_file.h"

namespace engine {
namespace {
using json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;

// File form: one object member per key, each an object naming its type:
//   {"game.volume": {"float": 0.7}, "AppLaunched": {"int": 5}, "UserLanguage": {"string": "English"}}
// JSON has no non-finite numbers, so those floats are written as the texts below.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// The mutex guards every other field. The path is fixed when the file is loaded, so Save writes
// back to the file the values came from even if the persistent folder has changed since.
struct Prefs {
  std::mutex mutex;
  bool loaded = false;
  bool resetHookInstalled = false;
  std::string path;
  std::map<std::string, Value> values;
};

// A function-local static is built on first use, so the mutex exists even for a call made during
// static initialisation.
Prefs& State() {
  static Prefs p;
  return p;
}

// Widening to double is exact, so a stored 0.7f may show as about 0.69999999 in the file but
// narrows back to the same float.
json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return static_cast<double>(f);
}

bool FloatFromJson(const json& j, float& out) {
  if (j.is_number()) {
    double d = j.get<double>();
    // A finite number beyond the float range, such as 1e39, is refused because casting it to float
    // would be undefined.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

// Exactly one member is required so that the type is never ambiguous: {"int": 5, "float": 1} is
// refused. On failure `out` keeps its old value.
bool EntryFromJson(const json& j, Value& out) {
  if (!j.is_object() || j.size() != 1) return false;
  auto it = j.begin();
  const std::string& type = it.key();
  const json& v = it.value();
  if (type == kInt) {
    // A number written with a fraction, such as 5.0, does not count as an integer here. The value
    // is read wide first, so 3000000000 fails the range check instead of wrapping.
    if (!v.is_number_integer()) return false;
    long long i = v.get<long long>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (type == kFloat) {
    float f = 0;
    if (!FloatFromJson(v, f)) return false;
    out = f;
    return true;
  }
  if (type == kString) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  }
  return false;
}

json EntryToJson(const Value& value) {
  json j = json::object();
  if (auto* i = std::get_if<int>(&value)) j[kInt] = *i;
  else if (auto* f = std::get_if<float>(&value)) j[kFloat] = FloatToJson(*f);
  else j[kString] = std::get<std::string>(value);
  return j;
}

// Marked as loaded before anything can fail, so a missing or damaged file leaves an empty map and
// is not read again on every access. The path is also set before the read, which gives Save its
// target when no file exists yet.
void LoadLocked(Prefs& p) {
  p.loaded = true;
  p.values.clear();
  p.path = (std::filesystem::path(Application::persistentDataPath()) / PlayerPrefs::kFileName).string();
  std::string text;
  const FileRead read = ReadWholeFile(p.path, text);
  if (read == FileRead::Missing) return;
  if (read == FileRead::Failed) {
    Log::Error("Stored preferences could not be read from " + p.path + "; starting with empty preferences");
    return;
  }
  auto parsed = ReadJsonText<json>(text);
  const json& root = parsed.value;
  if (!parsed.ok() || !root.is_object()) {
    // Moved aside now, so the next save cannot write over what the player had stored.
    std::string error;
    const std::string aside = SetAsideFile(p.path, &error);
    Log::Error("Stored preferences file " + p.path + " is damaged (" +
               (parsed.ok() ? std::string("not a JSON object") : parsed.Describe()) + "); " +
               (aside.empty() ? "it could not be kept aside: " + error : "it is kept as " + aside) +
               "; starting with empty preferences");
    return;
  }
  // A bad entry costs only its own key; the rest still load. The dropped key disappears from the
  // file at the next successful Save.
  for (const auto& [key, entry] : root.items()) {
    Value v;
    if (EntryFromJson(entry, v)) p.values[key] = std::move(v);
    else Log::Error("Stored preferences file " + p.path + ": damaged value of \"" + key + "\" dropped");
  }
}

// Unload leaves resetHookInstalled set, so the hook is added once however often the values are
// reloaded. The hook locks the mutex through Unload, so it must not run on a thread that already
// holds it.
Prefs& Loaded() {
  Prefs& p = State();
  if (!p.resetHookInstalled) {
    // A reset of the engine is a new process: the next use reads the file of whatever persistent
    // folder is set by then.
    p.resetHookInstalled = true;
    Engine::AddResetHook(ResetStep::Preferences, [] { PlayerPrefs::Unload(); });
  }
  if (!p.loaded) LoadLocked(p);
  return p;
}

// The type must match exactly, with no conversion: a key stored as int 5 gives GetFloat its
// default. The result is a copy, so it stays valid after the lock is released.
template <typename T>
T GetAs(const std::string& key, const T& defaultValue) {
  std::lock_guard<std::mutex> lock(State().mutex);
  Prefs& p = Loaded();
  auto it = p.values.find(key);
  if (it == p.values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

// Assignment replaces the type along with the value, so SetInt followed by SetFloat on one key
// leaves a float.
void SetValue(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(State().mutex);
  Loaded().values[key] = std::move(value);
}
}  // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { SetValue(key, value); }
void PlayerPrefs::SetInt(const std::string& key, int value) { SetValue(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { SetValue(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return GetAs<std::string>(key, defaultValue);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return GetAs<int>(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return GetAs<float>(key, defaultValue); }

bool PlayerPrefs::HasKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(State().mutex);
  return Loaded().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(State().mutex);
  Loaded().values.erase(key);
}

// The state still counts as loaded, so the old values do not come back from the file; a Save after
// this writes an empty object.
void PlayerPrefs::DeleteAll() {
  std::lock_guard<std::mutex> lock(State().mutex);
  Loaded().values.clear();
}

bool PlayerPrefs::Save() {
  std::lock_guard<std::mutex> lock(State().mutex);
  Prefs& p = Loaded();
  json root = json::object();
  // The map iterates in key order and ordered_json keeps insertion order, so equal values give
  // equal text, which the comparison below depends on.
  for (const auto& [key, value] : p.values) root[key] = EntryToJson(value);
  // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
  // default handler would throw.
  const std::string text = root.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
  // Saving unchanged values is frequent (every pause saves); the file already holds them.
  std::string stored;
  if (ReadWholeFile(p.path, stored) == FileRead::Done && stored == text) return true;
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(p.path).parent_path(), ec);
  static WriteFailureReport failures;
  if (!WriteFileAtomic(p.path, text, &error)) {
    failures.Failed("Stored preferences could not be saved: " + error);
    return false;
  }
  failures.Succeeded();
  return true;
}

// Calls LoadLocked rather than Loaded, which would skip the read when values are already in
// memory.
void PlayerPrefs::Reload() {
  std::lock_guard<std::mutex> lock(State().mutex);
  LoadLocked(State());
}

void PlayerPrefs::Unload() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().loaded = false;
  State().values.clear();
}

// Goes through Loaded because the path is set by the load, so asking for it can read the file.
std::string PlayerPrefs::FilePath() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return Loaded().path;
}

}  // namespace engine
