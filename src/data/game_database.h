#pragma once
// All rules of the game: one model per JSON data file of bundle "settings", with the records that
// name one another by id linked once every file is in.
//
// Fill it with Load (one call per text asset, any order; LoadAll cuts the asset names first), then
// call Resolve once. A refused file is logged with the file and the member at fault, leaves its
// model as it was, and makes loadFailed() true; the game goes on with what did load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/ads_data_model.h"
#include "data/character_data_model.h"
#include "data/gameplay_data_model.h"
#include "data/gasha_data_model.h"
#include "data/general_data_model.h"
#include "data/items_data_model.h"
#include "data/level_data_model.h"
#include "data/loot_data_model.h"
#include "data/on_chain_data_model.h"
#include "data/price_data.h"
#include "data/reward_data_model.h"
#include "data/shared_data.h"
#include "data/skill_upgrade_model.h"
#include "data/skins_data_model.h"
#include "data/stats_upgrade_data_model.h"
#include "data/vault_data_model.h"
#include "data/visual_data_model.h"
#include "data/weapons_data_model.h"

namespace Pelleron {

class GameDatabase : public DBObject {
 public:
  GameDatabase();

  // A missing file leaves its model null.
  std::shared_ptr<StatsUpgradeDataModel> statsUpgradeDataModel;
  std::shared_ptr<AdsDataModel> adsData;
  std::shared_ptr<CharacterDataModel> characterData;
  std::shared_ptr<GeneralDataModel> generalData;
  std::shared_ptr<ItemsDataModel> itemData;
  std::shared_ptr<SkinsDataModel> skinData;
  std::shared_ptr<SkillUpgradeModel> skillUpgradeData;
  std::shared_ptr<LevelDataModel> levelData;
  std::shared_ptr<LootDataModel> lootData;
  std::shared_ptr<GashaDataModel> gashaData;
  std::shared_ptr<GameplayDataModel> gameplayData;
  std::shared_ptr<VaultDataModel> vaultData;
  std::shared_ptr<RewardDataModel> rewardData;
  std::shared_ptr<WeaponsDataModel> weaponData;
  std::shared_ptr<VisualDataModel> visualData;
  std::shared_ptr<OnChainDataModel> onchainData;

  // Lower-cased file name -> reader of that file's JSON text into a database (throws
  // JsonReadError). The database is a parameter so that a copied database fills itself.
  OrderedDictionary<std::function<void(GameDatabase&, std::string_view)>> m_RuntimeParsers;
  std::shared_ptr<VisualData> EmptyImage;
  std::shared_ptr<PriceData> EmptyPrice;
  // Filled by Resolve.
  std::vector<DataSourceInfo> m_DataSources;
  std::vector<std::pair<std::type_index, std::vector<SharedPropInfo>>> m_SharedData;

  // Reads one file into its model, by file name without regard to case; a name that matches no
  // model is ignored (true). False when the text was refused.
  bool Load(std::string_view property, std::string_view json);
  // Every (asset name, text) of the bundle, each name cut first. False when any file was refused.
  bool LoadAll(const std::vector<std::pair<std::string, std::string>>& textAssets);
  // The asset name after its last "/" (unless that "/" is the first character), every ".txt" removed.
  static std::string CutAssetName(std::string_view assetName);

  // Links the references. Once, after the last Load.
  void Resolve();

  bool loadFailed() const { return m_LoadFailed; }
  // Every error line of the loads and of the linking, as logged.
  const std::vector<std::string>& errors() const { return m_Errors; }

  std::shared_ptr<CharacterDataModel::Character> GetCharacterData(std::string_view key) const;
  std::shared_ptr<VisualData> GetVisualData_Visual(std::string_view key) const;
  static std::string GetID(std::string_view id);

  template <class R>
  static std::shared_ptr<R> FindFromDataSource(const OrderedDictionary<std::shared_ptr<R>>& source,
                                               std::string_view id) {
    for (const auto& [key, record] : source) {
      if (key == id) return record;
    }
    return nullptr;
  }

 private:
  template <class M>
  void RegisterParser(const char* fileName, std::shared_ptr<M> GameDatabase::*field);
  void Error(const std::string& line);

  bool m_LoadFailed = false;
  std::vector<std::string> m_Errors;
};

}  // namespace Pelleron
