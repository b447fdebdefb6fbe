#pragma once
// The small named values shared by the data files, the user record, the request layer, the run and
// the front end, with their text forms and their JSON converters.
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "utility/member_table.h"

namespace Pelleron {

// A currency of the bank and the reward that pays it in.
struct Currency {
  std::string m_CurrencyName;
  std::string m_CurrencyReward;

  static const Currency Gold;
  static const Currency Pearls;
  static const Currency ExtraLives;

  Currency() = default;
  // Refuses any name but the three (the ToReward message).
  explicit Currency(std::string_view name);

  static std::string ToReward(std::string_view name);
  std::string ToReward() const { return ToReward(m_CurrencyName); }
  // From a text that may carry a prefix: "bank.gold" is gold.
  static Currency FromString(std::string_view text);
  const std::string& ToString() const { return m_CurrencyName; }

  bool operator==(const Currency& o) const { return m_CurrencyName == o.m_CurrencyName; }
};

// Values go in steps of 10. A rarity that was never set has no name and the value 0.
struct Rarity {
  std::string m_RarityName;
  int m_intValue = 0;

  static const Rarity Common;
  static const Rarity Rare;
  static const Rarity SuperRare;
  static const Rarity Legendary;

  Rarity() = default;
  explicit Rarity(std::string_view name);
  Rarity(std::string name, int value) : m_RarityName(std::move(name)), m_intValue(value) {}

  static Rarity FromString(std::string_view text);
  static Rarity FromInt(int value);
  // The display colour by value band: white, blue (1..10), red (11..20), gold (21..30), white.
  static engine::Color Color(const Rarity& rarity);
  int ToInt() const { return m_intValue; }
  const std::string& ToString() const { return m_RarityName; }

  // Only the values are compared: a nameless rarity equals Common.
  bool operator==(const Rarity& o) const { return m_intValue == o.m_intValue; }
};

struct EntityType {
  std::string m_EntityType;

  static const EntityType Minion;
  static const EntityType Mob;
  static const EntityType Elite;
  static const EntityType Boss;
  static const EntityType Character;
  static const EntityType Player;

  EntityType() = default;
  explicit EntityType(std::string text) : m_EntityType(std::move(text)) {}
  static EntityType FromString(std::string_view text);
  const std::string& ToString() const { return m_EntityType; }
  bool operator==(const EntityType& o) const { return m_EntityType == o.m_EntityType; }
};

struct EquipmentSlot {
  std::string m_SlotName;
  int m_SlotNumber = 0;
  std::string m_Slot;

  static const EquipmentSlot Weapon;
  static const EquipmentSlot Armour;
  static const EquipmentSlot Accessory;

  EquipmentSlot() = default;
  explicit EquipmentSlot(std::string_view name);

  static int Slot(std::string_view name);
  static std::string Slot(int number);
  static EquipmentSlot FromString(std::string_view text);
  int ToInt() const { return Slot(m_SlotName); }
  const std::string& ToString() const { return m_SlotName; }
  bool operator==(const EquipmentSlot& o) const { return m_SlotName == o.m_SlotName; }
};

// Exactly two instances exist; code compares them by identity.
class GashaType {
 public:
  static const GashaType Standard;
  static const GashaType Premium;

  static const GashaType& FromString(std::string_view text);
  // A null instance is refused.
  static const std::string& ToString(const GashaType* type);
  const std::string& ToString() const { return m_TypeName; }

  GashaType(const GashaType&) = delete;
  GashaType& operator=(const GashaType&) = delete;

 private:
  explicit GashaType(std::string name) : m_TypeName(std::move(name)) {}
  std::string m_TypeName;
};

// A version text ("1.0", "1.0.1", "1.0.1.2"); two versions are equal when their texts are.
class GameVersion {
 public:
  // Two to four components; an absent one is -1.
  struct Version {
    int major = -1, minor = -1, build = -1, revision = -1;
  };

  // The application's own version.
  GameVersion();
  // An empty text means the application's own version; a text that is not a version is refused.
  explicit GameVersion(std::string_view text);
  explicit GameVersion(const Version& version);

  static std::optional<Version> TryParse(std::string_view text);

  const std::string& ToString() const { return m_versionStr; }
  const Version& version() const { return m_version; }
  bool Equals(const GameVersion* other) const { return other && other->m_versionStr == m_versionStr; }
  size_t GetHashCode() const { return std::hash<std::string>{}(m_versionStr); }

  bool operator==(const GameVersion& o) const { return m_versionStr == o.m_versionStr; }
  bool operator==(std::string_view text) const { return m_versionStr == text; }

  std::string m_versionStr;
  Version m_version;
};

// The bundles the start-up loads after the first scene.
struct BundleName {
  static constexpr const char* shared = "shared";
  static constexpr const char* animations = "animations";
};

// ---- Converters.
template <>
struct JsonTraits<Currency> {
  static void Read(const Json& j, Currency& out);
  static void Write(const Currency& v, Json& out, bool) { out = v.m_CurrencyName; }
};

template <>
struct JsonTraits<Rarity> {
  static void Read(const Json& j, Rarity& out);
  // A nameless rarity writes as null, which the reader refuses.
  static void Write(const Rarity& v, Json& out, bool);
};

template <>
struct JsonTraits<GameVersion> {
  static void Read(const Json& j, GameVersion& out);
  static void Write(const GameVersion& v, Json& out, bool) { out = v.ToString(); }
};

// A member that may hold no version: missing from the JSON it stays empty, but a JSON null reads
// as the application's version.
template <>
struct JsonTraits<std::optional<GameVersion>> {
  static void Read(const Json& j, std::optional<GameVersion>& out);
  static void Write(const std::optional<GameVersion>& v, Json& out, bool);
};

// The colour of a visual record: the text "[r,g,b]" or "[r,g,b,a]" of integers 0 to 255 (alpha 255
// when left out). Components are not clamped above ("510" gives 2.0).
struct ColorConverter {
  static engine::Color ReadColor(const Json& token);
  // Components rounded to two decimals, half to even.
  static std::string WriteColor(const engine::Color& color);
};

template <>
struct JsonTraits<engine::Color> {
  static void Read(const Json& j, engine::Color& out) { out = ColorConverter::ReadColor(j); }
  static void Write(const engine::Color& v, Json& out, bool) { out = ColorConverter::WriteColor(v); }
};

// ---- Static instances (inline: initialised before any static that includes this header).
inline const Currency Currency::Gold{"gold"};
inline const Currency Currency::Pearls{"pearls"};
inline const Currency Currency::ExtraLives{"extraLives"};

inline const Rarity Rarity::Common{"common", 0};
inline const Rarity Rarity::Rare{"rare", 10};
inline const Rarity Rarity::SuperRare{"superRare", 20};
inline const Rarity Rarity::Legendary{"legendary", 30};

inline const EntityType EntityType::Minion{"minion"};
inline const EntityType EntityType::Mob{"mob"};
inline const EntityType EntityType::Elite{"elite"};
inline const EntityType EntityType::Boss{"boss"};
inline const EntityType EntityType::Character{"character"};
inline const EntityType EntityType::Player{"player"};

inline const EquipmentSlot EquipmentSlot::Weapon{"weapon"};
inline const EquipmentSlot EquipmentSlot::Armour{"armour"};
inline const EquipmentSlot EquipmentSlot::Accessory{"accessory"};

inline const GashaType GashaType::Standard{"standard"};
inline const GashaType GashaType::Premium{"premium"};

}  // namespace Pelleron
