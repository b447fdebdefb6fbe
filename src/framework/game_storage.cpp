/*
 * Forwards the static GameStorage calls to one shared LocalGameStorage, which keeps the values in
 * the engine's player preferences. The Set functions only change a value; the Put functions change
 * it and then save, so a run of changes is better made with Set and closed by one Store.
 */
#include "framework/game_storage.h"

#include "platform/preferences.h"

namespace Pelleron::Core {

void LocalGameStorage::Set(const std::string& key, const std::string& value) { engine::PlayerPrefs::SetString(key, value); }
void LocalGameStorage::Set(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }
void LocalGameStorage::Set(const std::string& key, float value) { engine::PlayerPrefs::SetFloat(key, value); }
void LocalGameStorage::Set(const std::string& key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }

std::string LocalGameStorage::Get(const std::string& key, const std::string& defValue) {
  return engine::PlayerPrefs::GetString(key, defValue);
}
int LocalGameStorage::Get(const std::string& key, int defValue) { return engine::PlayerPrefs::GetInt(key, defValue); }
float LocalGameStorage::Get(const std::string& key, float defValue) {
  return engine::PlayerPrefs::GetFloat(key, defValue);
}
bool LocalGameStorage::Get(const std::string& key, bool defValue) {
  // With defValue true, a missing key gives true and a stored 0 gives false; a stored -1 reads as
  // missing and also gives true.
  int stored = engine::PlayerPrefs::GetInt(key, -1);
  if (stored == -1) return defValue;
  return stored == 1;
}

bool LocalGameStorage::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }

void LocalGameStorage::Save(const std::function<void()>& callback) {
  engine::PlayerPrefs::Save();
  // Runs before Save returns. The test is needed because Store passes an empty function by
  // default, and calling one throws std::bad_function_call.
  if (callback) callback();
}

void LocalGameStorage::DeleteAll() { engine::PlayerPrefs::DeleteAll(); }

std::unique_ptr<LocalGameStorage> GameStorage::s_localStorage;

LocalGameStorage& GameStorage::Local() {
  if (!s_localStorage) s_localStorage = std::make_unique<LocalGameStorage>();
  return *s_localStorage;
}

std::string GameStorage::GetString(const std::string& key, const std::string& defValue) {
  return Local().Get(key, defValue);
}

void GameStorage::SetInt(const std::string& key, int value) { Local().Set(key, value); }
void GameStorage::SetLong(const std::string& key, int64_t value) {
  // Values that fit an int survive unchanged, negative ones included. Larger ones wrap: 3000000000
  // is stored as -1294967296, and GetInt returns that number.
  Local().Set(key, static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
}
void GameStorage::SetFloat(const std::string& key, float value) { Local().Set(key, value); }

void GameStorage::PutString(const std::string& key, const std::string& value) {
  SetString(key, value);
  // The save must follow the set, or it would miss the new value; the other Put functions keep the
  // same order.
  Store();
}
void GameStorage::PutInt(const std::string& key, int value) {
  SetInt(key, value);
  Store();
}
void GameStorage::PutLong(const std::string& key, int64_t value) {
  SetLong(key, value);
  Store();
}
void GameStorage::PutFloat(const std::string& key, float value) {
  SetFloat(key, value);
  Store();
}

void GameStorage::Store(const std::function<void()>& callback) { Local().Save(callback); }
bool GameStorage::HasKey(const std::string& key) { return Local().HasKey(key); }
void GameStorage::DeleteAll() { Local().DeleteAll(); }

}  // namespace Pelleron::Core
