#pragma once
// Names of enumeration members, for the places that store or show a member by its name.
//
// An enumeration gets names from a function found by argument-dependent lookup, declared in the
// enumeration's own namespace:
//
//   enum class Flag { None = 0, Music = 1 };
//   constexpr auto EnumEntries(Flag) {
//     return std::to_array<Pelleron::Core::EnumEntry<Flag>>({{Flag::None, "None"}, {Flag::Music, "Music"}});
//   }
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Pelleron::Core {

template <typename E>
struct EnumEntry {
  E value;
  std::string_view name;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { *EnumEntries(e).begin() } -> std::convertible_to<EnumEntry<E>>;
};

// The member's name; a value that names no member reads as its number, so a value from a newer
// file still has a text.
template <NamedEnum E>
std::string EnumName(E value) {
  for (const auto& entry : EnumEntries(E{})) {
    if (entry.value == value) return std::string(entry.name);
  }
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The member named exactly `name` (case-sensitive), or nothing.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& entry : EnumEntries(E{})) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

}  // namespace Pelleron::Core
