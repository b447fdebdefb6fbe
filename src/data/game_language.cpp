/*
 * Chooses the game's language from the system language and, where that has no direct match, from a
 * culture code. The one-argument Convert takes the code from the locale environment variables and
 * hands both to the other overload, which ends in English when nothing fits.
 */
#include "data/game_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace Pelleron {

GameLanguage TypesExtension::Convert(engine::SystemLanguage language) {
  return Convert(language, CurrentCultureTwoLetterName());
}

GameLanguage TypesExtension::Convert(engine::SystemLanguage language, std::string_view culture) {
  using S = engine::SystemLanguage;
  switch (language) {
    // Chinese with no script given shares the Simplified result.
    case S::Chinese:
    case S::ChineseSimplified: return GameLanguage::ChineseSimplified;
    case S::ChineseTraditional: return GameLanguage::ChineseTraditional;
    case S::English: return GameLanguage::English;
    case S::French: return GameLanguage::French;
    case S::German: return GameLanguage::German;
    case S::Italian: return GameLanguage::Italian;
    case S::Korean: return GameLanguage::Korean;
    case S::Portuguese: return GameLanguage::Portugese;
    case S::Spanish: return GameLanguage::Spanish;
    case S::Thai: return GameLanguage::Thai;
    case S::Turkish: return GameLanguage::Turkish;
    case S::Vietnamese: return GameLanguage::Vietnamese;
    default: break;
  }
  std::string code(culture);
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  // Whole codes are compared, so "hi" matches but "hi_IN" does not: a caller must pass the code
  // without its region. A system language handled above never gets here, whatever the culture.
  for (const char* indian : {"ta", "sa", "kn", "ur", "gu", "pa", "mr", "ml", "hi", "kok"}) {
    if (code == indian) return GameLanguage::Hindi;
  }
  return GameLanguage::English;
}

std::string TypesExtension::CurrentCultureTwoLetterName() {
  // POSIX locale names: "hi_IN.UTF-8", "kok_IN", "C".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, and the next one is tried.
    if (!value || !*value) continue;
    std::string name(value);
    // "hi_IN.UTF-8" becomes "hi" and "C.UTF-8" becomes "C"; a name with none of these marks stays
    // whole.
    name = name.substr(0, name.find_first_of("_.@"));
    // Ends the search: with LC_ALL=C, a LANG of "hi_IN" is not read.
    if (name == "C" || name == "POSIX") return "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
  }
  return "";
}

}  // namespace Pelleron
