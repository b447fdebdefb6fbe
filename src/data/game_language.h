#pragma once
// The text languages of the game, and the device language they are chosen from at first start.
#include <optional>
#include <array>
#include <string>
#include <string_view>

#include "framework/enum_name.h"
#include "platform/application.h"

namespace Pelleron {

// The names are the language members of the language table and the stored "UserLanguage" values.
enum class GameLanguage {
  English = 0,
  French,
  Italian,
  German,
  Spanish,
  Portugese,
  Russian,
  Vietnamese,
  Thai,
  Korean,
  Japanese,
  Turkish,
  ChineseTraditional,
  ChineseSimplified,
  None,
  Hindi,
};

constexpr auto EnumEntries(GameLanguage) {
  return std::to_array<Core::EnumEntry<GameLanguage>>({
      {GameLanguage::English, "English"},
      {GameLanguage::French, "French"},
      {GameLanguage::Italian, "Italian"},
      {GameLanguage::German, "German"},
      {GameLanguage::Spanish, "Spanish"},
      {GameLanguage::Portugese, "Portugese"},
      {GameLanguage::Russian, "Russian"},
      {GameLanguage::Vietnamese, "Vietnamese"},
      {GameLanguage::Thai, "Thai"},
      {GameLanguage::Korean, "Korean"},
      {GameLanguage::Japanese, "Japanese"},
      {GameLanguage::Turkish, "Turkish"},
      {GameLanguage::ChineseTraditional, "ChineseTraditional"},
      {GameLanguage::ChineseSimplified, "ChineseSimplified"},
      {GameLanguage::None, "None"},
      {GameLanguage::Hindi, "Hindi"},
  });
}

struct TypesExtension {
  // The game language for a device language; languages the game lacks give Hindi for the Indian
  // cultures, else English. The culture is the process's current one.
  static GameLanguage Convert(engine::SystemLanguage language);
  // The same with the culture's two-letter language code given (empty when it could not be read).
  static GameLanguage Convert(engine::SystemLanguage language, std::string_view cultureTwoLetterName);
  // The current culture's two-letter code, lower-cased, from the locale of the process; empty when
  // none is set.
  static std::string CurrentCultureTwoLetterName();
};

}  // namespace Pelleron
