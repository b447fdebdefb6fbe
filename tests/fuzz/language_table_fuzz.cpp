// The language table of bundle "localisation".
#include "framework/localisation_db.h"
#include "fuzz_support.h"

using Pelleron::Core::LocalisationDB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();  // the quiet log
  if (LocalisationDB::LoadLanguageTable(std::string(fuzz::Text(data, size)), "localisation.txt") &&
      LocalisationDB::SetLanguage("English")) {
    (void)LocalisationDB::GetString("menu_play");
  }
  LocalisationDB::Reset();
  return 0;
}
