#pragma once
// The game's small settings in the device's stored preferences, with one encoding for each kind
// of value: booleans as the integers 1 and 0, enumerations by member name, 64-bit integers by
// their low 32 bits. Setting a value and writing the preferences to disk are separate steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/enum_name.h"

namespace Pelleron::Core {

class Storage {
 public:
  virtual ~Storage() = default;

  virtual void Set(const std::string& key, const std::string& value) = 0;
  virtual void Set(const std::string& key, int value) = 0;
  virtual void Set(const std::string& key, float value) = 0;
  virtual void Set(const std::string& key, bool value) = 0;
  virtual std::string Get(const std::string& key, const std::string& defValue) = 0;
  virtual int Get(const std::string& key, int defValue) = 0;
  virtual float Get(const std::string& key, float defValue) = 0;
  virtual bool Get(const std::string& key, bool defValue) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void Save(const std::function<void()>& callback) = 0;
  virtual void DeleteAll() = 0;

  // A text literal would otherwise pick the bool overloads.
  void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
  std::string Get(const std::string& key, const char* defValue) { return Get(key, std::string(defValue)); }
};

class LocalGameStorage : public Storage {
 public:
  using Storage::Get;
  using Storage::Set;

  void Set(const std::string& key, const std::string& value) override;
  void Set(const std::string& key, int value) override;
  void Set(const std::string& key, float value) override;
  void Set(const std::string& key, bool value) override;
  std::string Get(const std::string& key, const std::string& defValue) override;
  int Get(const std::string& key, int defValue) override;
  float Get(const std::string& key, float defValue) override;
  // -1 marks a missing boolean; 1 is true and every other stored integer false.
  bool Get(const std::string& key, bool defValue) override;
  bool HasKey(const std::string& key) override;
  // The callback runs even when the write failed (the failure is in the log).
  void Save(const std::function<void()>& callback) override;
  void DeleteAll() override;
};

// The text under which a value given as a key is stored: texts as they are, enumeration members
// by name, integers by their decimal text.
template <typename K>
std::string StorageKey(const K& key) {
  if constexpr (std::is_convertible_v<const K&, std::string_view>) {
    return std::string(std::string_view(key));
  } else if constexpr (NamedEnum<K>) {
    return EnumName(key);
  } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
    return std::to_string(key);
  } else {
    static_assert(!sizeof(K), "a storage key is a text, a named enumeration member or an integer");
  }
}

class GameStorage {
 public:
  static std::string GetString(const std::string& key, const std::string& defValue);
  template <typename K>
  static bool GetBool(const K& key, bool defValue) {
    return Local().Get(StorageKey(key), defValue);
  }
  template <typename K>
  static int GetInt(const K& key, int defValue) {
    return Local().Get(StorageKey(key), defValue);
  }
  template <typename K>
  static float GetFloat(const K& key, float defValue) {
    return Local().Get(StorageKey(key), defValue);
  }
  // Throws std::invalid_argument when the stored text names no member of T.
  template <NamedEnum T>
  static T GetEnum(const std::string& key, T defValue) {
    std::string text = GetString(key, "");
    if (text.empty()) return defValue;
    if (auto value = EnumFromName<T>(text)) return *value;
    throw std::invalid_argument("Requested value '" + text + "' was not found.");
  }

  template <typename K>
  static void SetBool(const K& key, bool value) {
    Local().Set(StorageKey(key), value);
  }
  template <typename K>
  static void SetString(const K& key, const std::string& value) {
    Local().Set(StorageKey(key), value);
  }
  static void SetInt(const std::string& key, int value);
  // Keeps the low 32 bits: 4294967301 is stored as 5.
  static void SetLong(const std::string& key, int64_t value);
  static void SetFloat(const std::string& key, float value);

  template <typename K>
  static void PutBool(const K& key, bool value) {
    SetBool(key, value);
    Store();
  }
  static void PutString(const std::string& key, const std::string& value);
  static void PutInt(const std::string& key, int value);
  static void PutLong(const std::string& key, int64_t value);
  static void PutFloat(const std::string& key, float value);
  template <NamedEnum T>
  static void PutEnum(const std::string& key, T value) {
    SetString(key, EnumName(value));
    Store();
  }

  static void Store(const std::function<void()>& callback = nullptr);
  static bool HasKey(const std::string& key);
  static void DeleteAll();

  // The one store behind the facade, made at first use.
  static LocalGameStorage& Local();

 private:
  static std::unique_ptr<LocalGameStorage> s_localStorage;
};

}  // namespace Pelleron::Core
