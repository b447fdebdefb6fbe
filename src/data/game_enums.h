/*
 * Pairs each enumeration with a table of its values and their spellings, so that code can go
 * between a value and the text in a data file. The tables are overloads of one function, chosen by
 * the enum type of an argument whose value is not used. Enum and table are separate lists that
 * must be changed together, as the compiler does not compare them.
 */
#pragma once
// Enumerations that the data files name. They live here, below every subsystem that uses them,
// because the data models hold them.
#include <array>

#include "framework/enum_name.h"

namespace Pelleron {

// Colour family of a weapon's quality effect.
enum class ColorStyle { Blue = 0, Green = 1, Pink = 2, Yellow = 3 };

// The sprite atlases; the value names are the atlas asset names in bundle "shared".
enum class AtlasName {
  // Zero, so a value-initialised AtlasName is None.
  None = 0,
  shared_ui_atlas_1 = 1,
  shared_ui_atlas_2 = 2,
  skin_icon_atlas = 3,
  item_bank_atlas = 4,
  bullet_angel_atlas = 5,
  bullet_dragon_atlas = 6,
  bullet_ninja_atlas = 7,
  bullet_heart_atlas = 8,
  bullet_flames_atlas = 9,
  bullet_couple_atlas = 10,
  bullet_whale_atlas = 11,
  bullet_villain_atlas = 12,
  bullet_plane_atlas = 13,
  shared_ingame_atlas_1 = 14,
  potions_atlas = 15,
  skills_atlas = 16,
  onchain_atlas = 17,
  // Values do not follow the name groups: the other bullet atlases hold 5 to 13, this one 18, so a
  // range test on the numbers would miss it.
  bullet_pigeon_atlas = 18,
};

// Music tracks; the value names are the audio asset names in bundle "music".
enum class MusicFile {
  // Spelled in lower case, unlike None in AtlasName; the name table below keeps that difference.
  none = 0,
  quenbrook_1 = 1,
  quenbrook_2 = 2,
  quenbrook_3 = 3,
  tires_on_fire = 4,
  flying_cars = 5,
  drive_real_fast = 6,
  // The number in a track's name is not its value: quenbrook_3 is 3, but quenbrook_4 is 7.
  quenbrook_4 = 7,
  fate = 8,
};

// A character's special skill in a run.
enum class CharacterSkill {
  Unknown = 0,
  ImprovedMagnets = 1,
  ImprovedDualShot = 2,
  Revival = 3,
  ExtraBullet2 = 4,
  ImprovedTripleShot = 5,
  AOEDamage = 6,
  AllStar = 7,
  Pirate = 8,
  FinancialWisdom = 9,
};

// Has no neutral value to list: a zeroed ColorStyle is Blue, so an unset one cannot be told from a
// chosen Blue.
constexpr auto EnumEntries(ColorStyle) {
  return std::to_array<Core::EnumEntry<ColorStyle>>({
      {ColorStyle::Blue, "Blue"},
      {ColorStyle::Green, "Green"},
      {ColorStyle::Pink, "Pink"},
      {ColorStyle::Yellow, "Yellow"},
  });
}

// These strings double as asset names, so a renamed atlas needs its enumerator, its string and the
// asset changed together. The array takes its length from the rows, 19 for the values 0 to 18, and
// a forgotten row still compiles but leaves that value without a name.
constexpr auto EnumEntries(AtlasName) {
  return std::to_array<Core::EnumEntry<AtlasName>>({
      {AtlasName::None, "None"},
      {AtlasName::shared_ui_atlas_1, "shared_ui_atlas_1"},
      {AtlasName::shared_ui_atlas_2, "shared_ui_atlas_2"},
      {AtlasName::skin_icon_atlas, "skin_icon_atlas"},
      {AtlasName::item_bank_atlas, "item_bank_atlas"},
      {AtlasName::bullet_angel_atlas, "bullet_angel_atlas"},
      {AtlasName::bullet_dragon_atlas, "bullet_dragon_atlas"},
      {AtlasName::bullet_ninja_atlas, "bullet_ninja_atlas"},
      {AtlasName::bullet_heart_atlas, "bullet_heart_atlas"},
      {AtlasName::bullet_flames_atlas, "bullet_flames_atlas"},
      {AtlasName::bullet_couple_atlas, "bullet_couple_atlas"},
      {AtlasName::bullet_whale_atlas, "bullet_whale_atlas"},
      {AtlasName::bullet_villain_atlas, "bullet_villain_atlas"},
      {AtlasName::bullet_plane_atlas, "bullet_plane_atlas"},
      {AtlasName::shared_ingame_atlas_1, "shared_ingame_atlas_1"},
      {AtlasName::potions_atlas, "potions_atlas"},
      {AtlasName::skills_atlas, "skills_atlas"},
      {AtlasName::onchain_atlas, "onchain_atlas"},
      {AtlasName::bullet_pigeon_atlas, "bullet_pigeon_atlas"},
  });
}

// Rows stand in value order, 0 to 8, and each carries its own value, so the pairing does not rest
// on the position.
constexpr auto EnumEntries(MusicFile) {
  return std::to_array<Core::EnumEntry<MusicFile>>({
      {MusicFile::none, "none"},
      {MusicFile::quenbrook_1, "quenbrook_1"},
      {MusicFile::quenbrook_2, "quenbrook_2"},
      {MusicFile::quenbrook_3, "quenbrook_3"},
      {MusicFile::tires_on_fire, "tires_on_fire"},
      {MusicFile::flying_cars, "flying_cars"},
      {MusicFile::drive_real_fast, "drive_real_fast"},
      {MusicFile::quenbrook_4, "quenbrook_4"},
      {MusicFile::fate, "fate"},
  });
}

// Unknown is an ordinary row, so the text "Unknown" is a listed name and not a sign of a failed
// lookup.
constexpr auto EnumEntries(CharacterSkill) {
  return std::to_array<Core::EnumEntry<CharacterSkill>>({
      {CharacterSkill::Unknown, "Unknown"},
      {CharacterSkill::ImprovedMagnets, "ImprovedMagnets"},
      {CharacterSkill::ImprovedDualShot, "ImprovedDualShot"},
      {CharacterSkill::Revival, "Revival"},
      {CharacterSkill::ExtraBullet2, "ExtraBullet2"},
      {CharacterSkill::ImprovedTripleShot, "ImprovedTripleShot"},
      {CharacterSkill::AOEDamage, "AOEDamage"},
      {CharacterSkill::AllStar, "AllStar"},
      {CharacterSkill::Pirate, "Pirate"},
      {CharacterSkill::FinancialWisdom, "FinancialWisdom"},
  });
}

}  // namespace Pelleron
