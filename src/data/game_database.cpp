/*
 * Fills one model per data file from JSON, then links the records that name one another by id. The
 * constructor maps lower-cased file names to parsers, Load picks one by name, and Resolve walks
 * the loaded models to collect record sources and pending references before it swaps ids for
 * records. Refused files and unresolved ids go to the same error list, but only a refused file
 * raises the load-failed flag.
 */
#include "data/game_database.h"

#include <algorithm>
#include <cctype>

#include "platform/ascii.h"
#include "platform/log.h"

namespace Pelleron {

template <class M>
void GameDatabase::RegisterParser(const char* fileName, std::shared_ptr<M> GameDatabase::*field) {
  m_RuntimeParsers.Set(engine::AsciiLower(fileName), [field](GameDatabase& db, std::string_view json) {
    // The parse finishes before the assignment, so a throw leaves the old model in place.
    db.*field = std::make_shared<M>(ParseJson<M>(json));
  });
}

GameDatabase::GameDatabase()
    : EmptyImage(std::make_shared<VisualData>()), EmptyPrice(std::make_shared<PriceData>()) {
  RegisterParser("AdsDataModel", &GameDatabase::adsData);
  RegisterParser("CharacterDataModel", &GameDatabase::characterData);
  RegisterParser("GashaDataModel", &GameDatabase::gashaData);
  RegisterParser("GameplayDataModel", &GameDatabase::gameplayData);
  RegisterParser("GeneralDataModel", &GameDatabase::generalData);
  RegisterParser("ItemsDataModel", &GameDatabase::itemData);
  RegisterParser("SkinsDataModel", &GameDatabase::skinData);
  // The key is the name of the file, not of the class: this one fills a SkillUpgradeModel.
  RegisterParser("SkillUpgradeDataModel", &GameDatabase::skillUpgradeData);
  RegisterParser("LevelDataModel", &GameDatabase::levelData);
  RegisterParser("LootDataModel", &GameDatabase::lootData);
  RegisterParser("StatsUpgradeDataModel", &GameDatabase::statsUpgradeDataModel);
  RegisterParser("WeaponsDataModel", &GameDatabase::weaponData);
  RegisterParser("VaultDataModel", &GameDatabase::vaultData);
  RegisterParser("RewardDataModel", &GameDatabase::rewardData);
  RegisterParser("VisualDataModel", &GameDatabase::visualData);
  RegisterParser("OnChainDataModel", &GameDatabase::onchainData);
}

void GameDatabase::Error(const std::string& line) {
  m_Errors.push_back(line);
  engine::Log::Error(line);
}

bool GameDatabase::Load(std::string_view property, std::string_view json) {
  auto* parser = m_RuntimeParsers.Find(engine::AsciiLower(property));
  if (!parser) return true;
  try {
    (*parser)(*this, json);
    return true;
  } catch (const JsonReadError& e) {
    Error("[GameDatabase] Could not load \"" + std::string(property) + "\": " + e.what());
  } catch (const std::exception& e) {
    Error("[GameDatabase] Could not load \"" + std::string(property) + "\": " + e.what());
  }
  m_LoadFailed = true;
  return false;
}

std::string GameDatabase::CutAssetName(std::string_view assetName) {
  std::string name(assetName);
  size_t slash = name.rfind('/');
  if (slash != std::string::npos && slash != 0) name = name.substr(slash + 1);
  // Searches again after each cut, since a cut can join up a new match: ".t.txtxt" becomes ".txt",
  // then an empty name. The match is case-sensitive, so ".TXT" stays.
  for (size_t at; (at = name.find(".txt")) != std::string::npos;) name.erase(at, 4);
  return name;
}

bool GameDatabase::LoadAll(const std::vector<std::pair<std::string, std::string>>& textAssets) {
  bool ok = true;
  // Load stands left of the &&, so a refused file does not keep the later ones from loading.
  for (const auto& [name, text] : textAssets) ok = Load(CutAssetName(name), text) && ok;
  return ok;
}

// A Load after this would put in a fresh model whose references are not linked.
void GameDatabase::Resolve() {
  ResolveWalk walk;
  auto visit = [&walk](auto& model) {
    if (!model) return;
    using M = std::remove_reference_t<decltype(*model)>;
    walk.SetContext(std::string(M::Members().className()));
    WalkValue(*model, walk);
  };
  visit(statsUpgradeDataModel);
  visit(adsData);
  visit(characterData);
  visit(generalData);
  visit(itemData);
  visit(skinData);
  visit(skillUpgradeData);
  visit(levelData);
  visit(lootData);
  visit(gashaData);
  visit(gameplayData);
  visit(vaultData);
  visit(rewardData);
  visit(weaponData);
  visit(visualData);
  visit(onchainData);

  m_DataSources = std::move(walk.sources);
  m_SharedData = std::move(walk.references);

  // A record's id is its key in its file.
  for (const auto& source : m_DataSources) source.setIds(source.dictionary);

  for (auto& [type, pending] : m_SharedData) {
    const DataSourceInfo* source = nullptr;
    for (const auto& s : m_DataSources) {
      // There is no break, so when several sources hold the same type the last one in the list is
      // searched. With no source at all, each reference of that type ends up as an error below.
      if (s.type == type) source = &s;
    }
    for (auto& ref : pending) {
      // A reference without a record counts as one with an empty id: it is reported, not looked
      // up.
      const std::string& id = ref.Data ? ref.Data->ID : std::string();
      std::shared_ptr<SharedData> found = source && !id.empty() ? source->find(source->dictionary, id) : nullptr;
      if (found) {
        ref.assign(ref.slot, found);
        continue;
      }
      // The record stays id-only; say so, since everything that follows it would read empty values.
      Error("[GameDatabase] " + ref.Context + ": " + ref.PropInfo +
            (id.empty() ? " names no id" : " names the missing id \"" + id + "\""));
    }
  }
}

std::shared_ptr<CharacterDataModel::Character> GameDatabase::GetCharacterData(std::string_view key) const {
  if (!characterData) return nullptr;
  return FindFromDataSource(characterData->characterData, key);
}

std::shared_ptr<VisualData> GameDatabase::GetVisualData_Visual(std::string_view key) const {
  // An absent model and an unknown key both end in EmptyImage. Callers then share that one object,
  // so a change made through one result shows in the others.
  std::shared_ptr<VisualData> found = visualData ? FindFromDataSource(visualData->visuals, key) : nullptr;
  return found ? found : EmptyImage;
}

std::string GameDatabase::GetID(std::string_view id) {
  // Cuts at the first dot only: "a.b.c" gives "b.c", "a." gives an empty string, and an id without
  // a dot comes back whole.
  size_t dot = id.find('.');
  return std::string(dot == std::string_view::npos ? id : id.substr(dot + 1));
}

}  // namespace Pelleron
