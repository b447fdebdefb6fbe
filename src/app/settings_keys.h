/*
 * Pairs two sets of flags with their texts: the enums hold the values, and the EnumEntries
 * overloads return a table of value and name for each enum. The unnamed argument only selects the
 * overload by its type; its value is not used.
 */
#pragma once
// Flags kept in the stored preferences under the names of these members.
#include <array>

#include "framework/enum_name.h"

namespace Pelleron {

enum class SettingsSaveKey {
  None = 0,
  MusicState = 1,
  SoundState = 2,
  NotificationState = 3,
  TutorialComplete = 4,
  NewCharacters_0_0_5 = 5,
  HudShowScore = 6,
};

enum class OnboardingKey { None = 0, FirstTimeLoot = 1, StoreReview = 2, FirstEquip = 3, FirstAttack = 4 };

// A new member needs its own entry here. Changing a text changes the name the flag is stored
// under, so a flag saved earlier would no longer be found.
constexpr auto EnumEntries(SettingsSaveKey) {
  using K = SettingsSaveKey;
  return std::to_array<Core::EnumEntry<K>>({
      {K::None, "None"},
      {K::MusicState, "MusicState"},
      {K::SoundState, "SoundState"},
      {K::NotificationState, "NotificationState"},
      {K::TutorialComplete, "TutorialComplete"},
      {K::NewCharacters_0_0_5, "NewCharacters_0_0_5"},
      {K::HudShowScore, "HudShowScore"},
  });
}

constexpr auto EnumEntries(OnboardingKey) {
  using K = OnboardingKey;
  return std::to_array<Core::EnumEntry<K>>({
      {K::None, "None"},
      {K::FirstTimeLoot, "FirstTimeLoot"},
      {K::StoreReview, "StoreReview"},
      {K::FirstEquip, "FirstEquip"},
      {K::FirstAttack, "FirstAttack"},
  });
}

}  // namespace Pelleron
