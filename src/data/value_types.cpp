/*
 * Turns texts, numbers and JSON tokens into the small value types and back. The named kinds are
 * matched by exact, case-sensitive comparison, and a value that matches nothing ends in a
 * ConversionError instead of a default. The JSON readers at the end mostly check the token kind
 * and hand the text to the same constructors and FromString functions that other code calls, so
 * the accepted names stay in one place. Versions and colours are parsed number by number, and a
 * part with leftover characters is refused.
 */
#include "data/value_types.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/application.h"

namespace Pelleron {

namespace {

// Returns views into the caller's text, which must outlive them. Empty parts are kept and an empty
// text gives one empty part, so the result always has at least one element; AfterPrefix relies on
// that for parts[0].
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// "bank.gold" -> "gold": the second part once there are two or more.
std::string_view AfterPrefix(std::string_view text) {
  // Parts after the second are ignored: "a.b.c" gives "b". A text ending in its only dot, such as
  // "bank.", gives an empty name, which the callers then fail to match.
  auto parts = Split(text, '.');
  return parts.size() >= 2 ? parts[1] : parts[0];
}

}  // namespace

// ---- Currency

Currency::Currency(std::string_view name) : m_CurrencyName(name), m_CurrencyReward(ToReward(name)) {}

// Also serves as the constructor's name check, since the constructor fills m_CurrencyReward from
// it. It compares with literals and not with Gold, Pearls or ExtraLives, because those constants
// are themselves built through this function.
std::string Currency::ToReward(std::string_view name) {
  if (name == "gold") return "bank_gold";
  if (name == "pearls") return "bank_pearls";
  if (name == "extraLives") return "bank_extraLives";
  throw ConversionError("[CURRENCY] ToReward could not convert currency - [" + std::string(name) + "]");
}

Currency Currency::FromString(std::string_view text) {
  std::string_view name = AfterPrefix(text);
  if (name == "gold") return Gold;
  if (name == "pearls") return Pearls;
  if (name == "extraLives") return ExtraLives;
  // Reports the whole text, prefix included, not just the part that was compared.
  throw ConversionError("[CURRENCY] could not convert currency - [" + std::string(text) + "]");
}

// ---- Rarity

Rarity::Rarity(std::string_view name) : Rarity(FromString(name)) {}

// No prefix is cut here, unlike for currencies and entity types. The constructor from a name
// delegates to this function, so it refuses the same texts.
Rarity Rarity::FromString(std::string_view text) {
  for (const Rarity* r : {&Common, &Rare, &SuperRare, &Legendary}) {
    if (r->m_RarityName == text) return *r;
  }
  throw ConversionError("[RARITY] could not convert rarity - [" + std::string(text) + "]");
}

// Needs an exact value: 10 gives Rare, but 15 throws, although Color below accepts it.
Rarity Rarity::FromInt(int value) {
  for (const Rarity* r : {&Common, &Rare, &SuperRare, &Legendary}) {
    if (r->m_intValue == value) return *r;
  }
  throw ConversionError("[RARITY] could not convert rarity - [" + std::to_string(value) + "]");
}

engine::Color Rarity::Color(const Rarity& rarity) {
  const int v = rarity.m_intValue;
  // Bands are tested in rising order, so each test only needs its upper bound: 15 fails v <= 10,
  // passes v <= 20 and gives red. Common, with 0, is white, as is anything above 30.
  if (v <= 0) return {1, 1, 1, 1};
  if (v <= 10) return {0, 0, 1, 1};
  if (v <= 20) return {1, 0, 0, 1};
  if (v <= 30) return {1, 235.0f / 255, 4.0f / 255, 1};
  return {1, 1, 1, 1};
}

// ---- EntityType

EntityType EntityType::FromString(std::string_view text) {
  std::string_view name = AfterPrefix(text);
  for (const EntityType* e : {&Minion, &Mob, &Elite, &Boss, &Character, &Player}) {
    if (e->m_EntityType == name) return *e;
  }
  throw ConversionError("[EntityType] could not convert entity type - [" + std::string(text) + "]");
}

// ---- EquipmentSlot

EquipmentSlot::EquipmentSlot(std::string_view name) : m_SlotName(name), m_SlotNumber(Slot(name)), m_Slot(name) {}

// The constructor calls this for m_SlotNumber, so an unknown name throws before a slot exists.
// These numbers must stay the inverse of the overload below.
int EquipmentSlot::Slot(std::string_view name) {
  if (name == "weapon") return 0;
  if (name == "armour") return 1;
  if (name == "accessory") return 2;
  throw ConversionError("[EquipmentSlot] Slot could not convert EquipmentSlot - [" + std::string(name) + "]");
}

std::string EquipmentSlot::Slot(int number) {
  switch (number) {
    case 0: return "weapon";
    case 1: return "armour";
    case 2: return "accessory";
    default:
      throw ConversionError("[EquipmentSlot] Slot could not convert EquipmentSlot - [" + std::to_string(number) +
                            "]");
  }
}

EquipmentSlot EquipmentSlot::FromString(std::string_view text) {
  for (const EquipmentSlot* s : {&Weapon, &Armour, &Accessory}) {
    if (s->m_SlotName == text) return *s;
  }
  throw ConversionError("[EquipmentSlot] could not convert EquipmentSlot - [" + std::string(text) + "]");
}

// ---- GashaType

const GashaType& GashaType::FromString(std::string_view text) {
  if (text == "standard") return Standard;
  if (text == "premium") return Premium;
  throw ConversionError("[GashaType] could not convert gasha - [" + std::string(text) + "]");
}

const std::string& GashaType::ToString(const GashaType* type) {
  if (!type) throw ConversionError("[GashaType] Cannot convert a NULL type");
  return type->m_TypeName;
}

// ---- GameVersion

GameVersion::GameVersion() : GameVersion(std::string_view{}) {}

GameVersion::GameVersion(std::string_view text) {
  // The application's version is a temporary: copy it, never view it.
  m_versionStr = text.empty() ? engine::Application::version() : std::string(text);
  // The application's version goes through the same parse as a given text, so even the default
  // constructor throws if that version is malformed.
  auto parsed = TryParse(m_versionStr);
  if (!parsed) throw ConversionError("Failed to get game version");
  m_version = *parsed;
}

GameVersion::GameVersion(const Version& version)
    : m_versionStr(std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                   std::to_string(version.build)),
      m_version(version) {}

std::optional<GameVersion::Version> GameVersion::TryParse(std::string_view text) {
  // Walks the parts in place: every record read parses its versions.
  int values[4] = {-1, -1, -1, -1};
  size_t count = 0, start = 0;
  while (true) {
    const size_t at = text.find('.', start);
    const std::string_view part = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    // The count is tested before values is indexed, so a fifth part is refused instead of written
    // past the array. The empty test refuses "", "1." and "1..2".
    if (count == 4 || part.empty()) return std::nullopt;
    int& value = values[count++];
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character it can't use, so the end test is what refuses
    // "1.0b". It also accepts a minus sign, hence the test for negative values, which keeps -1
    // free to mean absent. A number too large for int sets ec.
    if (ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  // A lone number such as "1" is not a version.
  if (count < 2) return std::nullopt;
  return Version{values[0], values[1], values[2], values[3]};
}

// ---- Converters

engine::Color ColorConverter::ReadColor(const Json& token) {
  if (!token.is_string()) ThrowTypeError(token, "a colour text");
  std::string text;
  // Brackets are dropped wherever they stand, so they are optional: "255,0,0" reads the same as
  // "[255,0,0]".
  for (char c : token.get_ref<const std::string&>()) {
    if (c != '[' && c != ']') text += c;
  }
  auto parts = Split(text, ',');
  // Must come before the loop, which writes values[i] and has room for four.
  if (parts.size() >= 5) throw ConversionError("Cannot convert a color with 5 elements or more");
  // Defaults for components left out: "[255]" becomes {255, 0, 0, 255}, an opaque red. "[]" is
  // still refused, because Split gives one empty part.
  int values[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
    const char* begin = part.data();
    // from_chars does not accept a leading plus, so it is stepped over. A lone "+" then leaves no
    // digits and is refused.
    if (!part.empty() && part.front() == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, part.data() + part.size(), values[i]);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
      throw ConversionError("Cannot convert colour component \"" + std::string(parts[i]) + "\"");
    }
  }
  // Zero and negative values give 0, while the upper side is open: 255 gives 1.0.
  auto component = [](int v) { return v >= 1 ? static_cast<float>(v) / 255 : 0.0f; };
  return {component(values[0]), component(values[1]), component(values[2]), component(values[3])};
}

std::string ColorConverter::WriteColor(const engine::Color& color) {
  auto text = [](float v) {
    // For example 0.125 becomes 12.5, rounds to the even 12 and is written as 0.12.
    double rounded = std::nearbyint(static_cast<double>(v) * 100) / 100;  // the default rounding is to even
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", rounded);
    return std::string(buffer);
  };
  return "[" + text(color.r) + "," + text(color.g) + "," + text(color.b) + "," + text(color.a) + "]";
}

void JsonTraits<Currency>::Read(const Json& j, Currency& out) {
  // The JSON form is the bare name: no prefix is cut here.
  if (j.is_string()) {
    // Since the constructor knows only bare names, "bank.gold" throws here although
    // Currency::FromString takes it. A throw leaves out unchanged.
    out = Currency(j.get_ref<const std::string&>());
    return;
  }
  throw ConversionError("Unhandled type for currency  " + TokenKind(j));
}

void JsonTraits<Rarity>::Read(const Json& j, Rarity& out) {
  if (j.is_string()) {
    out = Rarity::FromString(j.get_ref<const std::string&>());
    return;
  }
  throw ConversionError("Unhandled type for rarity  " + TokenKind(j) + " -- " + TokenText(j));
}

void JsonTraits<Rarity>::Write(const Rarity& v, Json& out, bool) {
  // The name decides, not the value: an unset rarity shares the value 0 with Common and compares
  // equal to it, yet Common must be written as "common".
  if (v.m_RarityName.empty()) {
    out = nullptr;
  } else {
    out = v.m_RarityName;
  }
}

void JsonTraits<GameVersion>::Read(const Json& j, GameVersion& out) {
  if (j.is_string()) {
    // An empty text also ends as the application's version, through the constructor.
    out = GameVersion(j.get_ref<const std::string&>());
  } else if (j.is_null()) {
    out = GameVersion();
  } else {
    throw ConversionError("Unhandled type for GameVersionConverter  " + TokenKind(j) + " -- " + TokenText(j));
  }
}

void JsonTraits<std::optional<GameVersion>>::Read(const Json& j, std::optional<GameVersion>& out) {
  // A text is parsed once, not after a default version parsed first and then replaced.
  if (j.is_string()) {
    // emplace drops the old value first, so a text that is refused leaves the optional empty.
    out.emplace(j.get_ref<const std::string&>());
    return;
  }
  GameVersion version;
  ReadValue(j, version);
  // Reached only when ReadValue has not thrown, so on this path a refused token leaves the earlier
  // value in place.
  out = std::move(version);
}

void JsonTraits<std::optional<GameVersion>>::Write(const std::optional<GameVersion>& v, Json& out, bool) {
  if (v) {
    out = v->ToString();
  } else {
    out = nullptr;
  }
}

}  // namespace Pelleron
