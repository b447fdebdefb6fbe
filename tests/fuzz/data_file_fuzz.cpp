// The data files of bundle "settings": the first byte picks the file, the rest is its text.
#include <iterator>

#include "data/game_database.h"
#include "fuzz_support.h"

namespace {
constexpr const char* kFiles[] = {
    "AdsDataModel",     "CharacterDataModel", "GashaDataModel",        "GameplayDataModel",
    "GeneralDataModel", "ItemsDataModel",     "SkinsDataModel",        "SkillUpgradeDataModel",
    "LevelDataModel",   "LootDataModel",      "StatsUpgradeDataModel", "WeaponsDataModel",
    "VaultDataModel",   "RewardDataModel",    "VisualDataModel",       "OnChainDataModel"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::Folder();  // the quiet log
  Pelleron::GameDatabase db;
  db.Load(kFiles[data[0] % std::size(kFiles)], fuzz::Text(data + 1, size - 1));
  db.Resolve();
  return 0;
}
