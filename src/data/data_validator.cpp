// The data validator: one checker over the whole data set. Its checks share the two loaded
// databases, the language keys collected and one list of failures, and they run in the order
// written here, so they stay together in one file (longer than our usual size) rather than
// passing that state between files.
#include "data/data_validator.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "data/game_database.h"
#include "data/game_enums.h"
#include "data/game_language.h"
#include "data/localisation_data.h"
#include "data/user_data_model.h"
#include "framework/crc32.h"
#include "framework/enum_name.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/bundle_file.h"
#include "platform/log.h"
#include "platform/read_file.h"

namespace Pelleron {

namespace {

// ---- What the code names. These ids and names appear in the game's code, not in the data, so
// the data must provide them.
// Names the front end asks bundle "shared" for beside those in the data.
constexpr const char* kRevealEffect = "ui_golden_circle_1";
// Looked up as a sprite of atlas shared_ui_atlas_2, whereas kRevealEffect is looked up among the
// bundle's templates.
constexpr const char* kHiddenPortrait = "hidden_portrait";

// Load matches each settings text against this list without regard to case and then reports each
// name that no text matched. ForEachModel repeats the same sixteen names with their database
// members, so a new model has to be added in both places.
constexpr std::string_view kSettingsFiles[] = {
    "AdsDataModel",     "CharacterDataModel", "GashaDataModel",        "GameplayDataModel",
    "GeneralDataModel", "ItemsDataModel",     "SkinsDataModel",        "SkillUpgradeDataModel",
    "LevelDataModel",   "LootDataModel",      "StatsUpgradeDataModel", "WeaponsDataModel",
    "VaultDataModel",   "RewardDataModel",    "VisualDataModel",       "OnChainDataModel"};
// CheckCodeIds wants an upgrade record for each of these, and CheckDefaultSave wants them among
// the skills of each owned character.
constexpr std::string_view kPowerSkills[] = {"doubleUp", "dualShot", "hyper", "magnetUp"};
// The order matters: CheckCodeIds pairs kBankRewards[i] with kCurrencies[i], so "bank_pearls" at
// index 1 must pay "pearls" at index 1. A currency inserted in one list needs its partner at the
// same index of the other.
constexpr std::string_view kCurrencies[] = {"gold", "pearls", "extraLives"};
// Currencies a reward card can show (extra lives have no icon).
constexpr std::string_view kShownCurrencies[] = {"gold", "pearls"};
constexpr std::string_view kBankRewards[] = {"bank_gold", "bank_pearls", "bank_extraLives"};
// The chest of a new player's record and the chests the save upgrades add.
constexpr std::string_view kChestTables[] = {"starter_loot", "upgrade_0_0_5", "upgrade_0_0_9"};
// The drop tables of every wave enemy (base, drop) and of the boss (base, drop).
constexpr std::string_view kRunLootTables[] = {"goldLoot1", "skillsLoot1", "goldManyLoot1", "bossLoot"};
constexpr std::string_view kBounties[] = {"gold", "gold_many", "randomSkill", "magnet",
                                          "doubleShot", "tripleShot", "rampage"};
constexpr std::string_view kStatGroups[] = {"atk_speed", "atk_power", "atk_damage", "crit_chance", "xp",
                                            "coin",      "gun",       "magnet",     "comet",       "dualshot",
                                            "gold",      "extraItem", "revive",     "score"};
// Serves both for an item's type and for the slot names in the new player's record, so the two
// sides keep to the same three names.
constexpr std::string_view kSlots[] = {"weapon", "armour", "accessory"};
// Compared exactly, case included: "superRare" passes and "superrare" does not. Category rewards
// and the chests of the new player's record are held against this list.
constexpr std::string_view kRarities[] = {"common", "rare", "superRare", "legendary"};
constexpr std::string_view kGeneralSettings[] = {"minNumPurchases", "minFirstSessions", "resultsInterval"};
constexpr std::string_view kGashaTypes[] = {"standard", "premium"};
constexpr std::string_view kResultsAdvert = "results_gold";
// Advert kinds an advertiser keeps, and the one network the game provides an advertiser for.
constexpr AdPlacementType kKeptPlacements[] = {AdPlacementType::Interstitial, AdPlacementType::RewardVideo,
                                               AdPlacementType::RewardVideo_Interstitial};
constexpr AdSupportedNetworks kProvidedNetwork = AdSupportedNetworks::MainAds;
// The bullets' trail effects the weapon picks by the character's colour profile, cheapest first:
// common, rare, super rare, legendary.
struct ColourTrails {
  ColorStyle colour;
  std::string_view names[4];
};
constexpr ColourTrails kTrails[] = {
    {ColorStyle::Blue, {"CartoonFireTorchIntenseBlue", "MagicMissileBlue", "MagicMissileBlue", "MagicMissileSoftBlue"}},
    {ColorStyle::Green, {"CartoonFireTorchIntenseGreen", "MagicMissileGreen", "MagicMissileGreen", "MagicMissileSoftGreen"}},
    {ColorStyle::Pink, {"CartoonFireTorchIntensePink", "MagicMissilePink", "MagicMissilePink", "MagicMissileSoftPink"}},
    {ColorStyle::Yellow, {"CartoonFireTorchIntenseYellow", "MagicMissileFire", "MagicMissileFire", "MagicMissileSoftFire"}},
};
// Bounds of the run's counts: beyond them one death or one round fills the world with objects.
constexpr int kMostMeteorsPerRound = 10;
// Together the two meteor bounds let a waveSet row ask for at most 10 rounds of 10 meteors, 100 in
// all.
constexpr int kMostMeteorRounds = 10;
constexpr int kMostDropQuantity = 1000;

// Text keys of the code, with the number of format arguments each is shown with.
struct CodeKey {
  std::string_view key;
  // Arguments are numbered from 0, so 2 stands for {0} and {1}, and 0 asks for no placeholder.
  int arguments;
};
constexpr CodeKey kCodeTextKeys[] = {
    {"LVL", 1},
    {"UI_FREE", 0},
    {"UI_VERSION", 1},
    {"UI_FREE_GOLD", 1},
    {"UI_AD_COUNTDOWN", 1},
    {"UI_BUSY", 0},
    {"STR_LOADING", 0},
    {"STR_UI_VALUEREMAINING", 2},
    {"STR_UI_TIMETEXT_DH", 2},
    {"STR_UI_TIMETEXT_HM", 2},
    {"STR_UI_TIMETEXT_S", 1},
    {"STR_UI_TIMETEXT_MS", 2},
    {"STR_UI_TIMEREMAININGTEXT_DH", 2},
    {"STR_UI_TIMEREMAININGTEXT_HM", 2},
    {"STR_UI_TIMEREMAININGTEXT_S", 1},
    {"STR_UI_TIMEREMAININGTEXT_MS", 2},
    {"upgradeSkill", 0},
    {"great", 0},
    {"well_done", 0},
    {"good_job", 0},
    {"smooth", 0},
};

// The array's length is deduced from the argument, so a list can grow without a change in the
// callers.
template <size_t N>
bool OneOf(std::string_view value, const std::string_view (&set)[N]) {
  return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

template <size_t N>
std::string List(const std::string_view (&set)[N]) {
  // Used in failure messages: the names "gold" and "pearls" become "gold, pearls". The text being
  // still empty tells that no separator is needed yet.
  std::string out;
  for (auto s : set) out += (out.empty() ? "" : ", ") + std::string(s);
  return out;
}

// The placeholders {0}, {1}, ... a format text uses.
std::set<int> Placeholders(const std::string& text) {
  // Traced on "{0}/{1:00}": at i = 0 the digit gives 0 and the closing brace accepts it; at i = 4
  // the digit gives 1 and the colon of a format part accepts it, so the set holds 0 and 1. "{a}"
  // adds nothing, and neither does a text that ends in "{2".
  std::set<int> found;
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    // isdigit takes the value of an unsigned char. A byte of a UTF-8 text can be negative as a
    // plain char, which the function does not accept, hence the cast.
    if (text[i] != '{' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    size_t j = i + 1;
    int n = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) n = n * 10 + (text[j++] - '0');
    if (j < text.size() && (text[j] == '}' || text[j] == ':')) found.insert(n);
  }
  return found;
}

std::string PlaceholderText(const std::set<int>& set) {
  std::string out;
  // The set is sorted, so 1 and 0 are written as "{0}{1}" however the text used them. An empty set
  // becomes the word "none" to keep the message readable.
  for (int n : set) out += "{" + std::to_string(n) + "}";
  return out.empty() ? "none" : out;
}

// A reference as it was written: "category.id" or "id".
std::string WrittenId(const std::shared_ptr<SharedData>& record) {
  // A null record gives an empty id, which DataFailure::ToString then leaves out of the line.
  // Category "skins" with ID "a" gives "skins.a".
  if (!record) return "";
  return record->Category.empty() ? record->ID : record->Category + "." + record->ID;
}

// The data file of a model class.
std::string FileOf(std::string_view modelClass) {
  // Failures name data files while a reference carries the name of its class. This class is the
  // one translated here; other names pass through unchanged.
  return modelClass == "SkillUpgradeModel" ? "SkillUpgradeDataModel" : std::string(modelClass);
}

// Supplies the words for the missing-record message of CheckReferences. A type outside the four
// listed is just called a record.
std::string TypeLabel(std::type_index type) {
  if (type == typeid(RewardDataModel::RewardItem)) return "reward of RewardDataModel";
  if (type == typeid(WeaponData)) return "weapon of WeaponsDataModel";
  if (type == typeid(StatsUpgrade)) return "stat upgrade of StatsUpgradeDataModel";
  if (type == typeid(CharacterDataModel::Character)) return "character of CharacterDataModel";
  return "record";
}

// A text key that the data or the code names, and where it is named.
struct NamedKey {
  // The file and member tell where the key is named, and a key missing from the language table is
  // reported there. Trouble with the texts of an existing key is reported on the language table
  // instead.
  std::string key;
  std::string file;
  std::string member;
  int arguments = 0;
};

// Keeps the state that the checks share. Each check reads the loaded models and appends to
// m_failures, and the model pointers are tested before use because a model may be absent. The data
// set is held by reference, so it must outlive the checker.
class Checker {
 public:
  explicit Checker(const DataSet& data) : m_data(data) {}

  std::vector<DataFailure> Run() {
    // Has to come first, since it fills both databases that the checks read. No later check needs
    // the result of another, but their order is the order in which failures appear in the report.
    Load();
    CheckSecondLoad();
    CheckReferences();
    CheckCodeIds();
    CheckIdsWithoutDots();
    CheckCharacters();
    CheckItemRewards();
    CheckRewardRecords();
    CheckReachableLevels();
    CheckExperience();
    CheckPrices();
    CheckLevels();
    CheckTablesNotEmpty();
    CheckGashaAmounts();
    CheckRunValues();
    CheckGrantedRewards();
    CheckAdverts();
    CheckGeneralSettings();
    CheckDefaultSave();
    CheckLanguageTable();
    CheckGashaCurrency();
    CheckFrontEndAssets();
    CheckRunTemplates();
    // The list is moved out of the member, so one Checker serves for one Run.
    return std::move(m_failures);
  }

 private:
  // Takes its strings by value and moves them on, so callers can pass literals and temporaries.
  // Nothing stops at a failure: the checks go on, and one run lists all that they find.
  void Fail(std::string file, std::string member, std::string id, std::string message) {
    m_failures.push_back({std::move(file), std::move(member), std::move(id), std::move(message)});
  }

  // ---- Loading: the game's two databases, filled the same way from the same texts.
  void Load() {
    // Holds the spelling of kSettingsFiles and not that of the text's name. The loop after the
    // loading can therefore compare exactly, although a text called "lootdatamodel" still counts
    // as "LootDataModel".
    std::set<std::string> present;
    for (const auto& [name, text] : m_data.settings) {
      std::string cut = GameDatabase::CutAssetName(name);
      for (auto file : kSettingsFiles) {
        if (engine::AsciiLower(file) == engine::AsciiLower(cut)) present.insert(std::string(file));
      }
      // Tells whether this text added an error line. If it was refused without one, back() would
      // give the line of an earlier text, so the word "refused" is used instead.
      size_t before = m_db.errors().size();
      if (!m_db.Load(cut, text)) {
        std::string line = m_db.errors().size() > before ? m_db.errors().back() : "refused";
        FailFromLoadError(cut, line);
      }
      // Gets the same names and texts in the same order. Its result is not looked at, because the
      // first database has already reported a refusal.
      m_second.Load(cut, text);
    }
    for (auto file : kSettingsFiles) {
      if (!present.count(std::string(file))) Fail(std::string(file), "", "", "the data file is missing from bundle settings");
    }
    // Done once all texts are loaded: a record may refer to one in another file, as a character
    // does to its weapon, so references cannot be settled file by file.
    m_db.Resolve();
    m_second.Resolve();
  }

  // The database's error line: ... Could not load "<file>": member "<path>": <reason>.
  void FailFromLoadError(const std::string& file, const std::string& line) {
    // Traced on the ending "LootDataModel": member "lootTable.a": wrong type. The part after the
    // marker is kept, the 8 characters of the word member, a space and a quote are skipped,
    // lootTable.a becomes the member, and end + 3 steps over quote, colon and space to leave wrong
    // type. A line without the marker is reported whole.
    std::string what = line;
    std::string marker = "\"" + file + "\": ";
    if (size_t at = line.find(marker); at != std::string::npos) what = line.substr(at + marker.size());
    std::string member;
    if (what.rfind("member \"", 0) == 0) {
      size_t end = what.find("\": ", 8);
      if (end != std::string::npos) {
        member = what.substr(8, end - 8);
        what = what.substr(end + 3);
      }
    }
    Fail(file, member, "", "the file cannot be read: " + what);
  }

  // The models have different types, so f must accept the model as auto&. The order of the calls
  // is fixed, and CheckSecondLoad relies on it to match two passes by index.
  template <class F>
  static void ForEachModel(GameDatabase& db, F f) {
    f("AdsDataModel", db.adsData);
    f("CharacterDataModel", db.characterData);
    f("GashaDataModel", db.gashaData);
    f("GameplayDataModel", db.gameplayData);
    f("GeneralDataModel", db.generalData);
    f("ItemsDataModel", db.itemData);
    f("SkinsDataModel", db.skinData);
    f("SkillUpgradeDataModel", db.skillUpgradeData);
    f("LevelDataModel", db.levelData);
    f("LootDataModel", db.lootData);
    f("StatsUpgradeDataModel", db.statsUpgradeDataModel);
    f("WeaponsDataModel", db.weaponData);
    f("VaultDataModel", db.vaultData);
    f("RewardDataModel", db.rewardData);
    f("VisualDataModel", db.visualData);
    f("OnChainDataModel", db.onchainData);
  }

  // Both databases must hold the same rules, each its own copy.
  void CheckSecondLoad() {
    // The first database is written out as JSON, model by model, and the second is compared with
    // it at the same index. A model absent from both gives null on either side and passes.
    std::vector<Json> first;
    ForEachModel(m_db, [&](const char*, auto& model) { first.push_back(model ? WriteJson(*model) : Json()); });
    size_t i = 0;
    ForEachModel(m_second, [&](const char* file, auto& model) {
      Json second = model ? WriteJson(*model) : Json();
      if (second != first[i]) Fail(file, "", "", "a second database loaded from the same text holds other values");
      ++i;
    });
    // Equal values would also come from one model held by both databases, so the pointers are
    // compared as well. The character model is the one looked at in this way.
    if (m_db.characterData && m_db.characterData == m_second.characterData) {
      Fail("CharacterDataModel", "", "", "the two databases share their records");
    }
  }

  // ---- References.
  void CheckReferences() {
    // m_SharedData groups the recorded references by record type, each with the class and member
    // that hold it. A reference passes only if its type has a data source, an id was written, and
    // that source finds the id.
    for (const auto& [type, pending] : m_db.m_SharedData) {
      const DataSourceInfo* source = nullptr;
      for (const auto& s : m_db.m_DataSources) {
        if (s.type == type) source = &s;
      }
      for (const auto& ref : pending) {
        const std::string id = ref.Data ? ref.Data->ID : std::string();
        if (source && !id.empty() && source->find(source->dictionary, id)) continue;
        Fail(FileOf(ref.Context), ref.PropInfo, WrittenId(ref.Data),
             id.empty() ? "names no id; it must name a " + TypeLabel(type) : "names a missing " + TypeLabel(type));
      }
    }
    // Gasha rolls, vault packs and advert rules keep a reward's id as plain text and not as a
    // record pointer, so their ids are looked up one by one here.
    if (auto* rewards = Rewards()) {
      auto reward = [&](const std::string& file, const std::string& member, const std::string& id) {
        if (!rewards->rewards.ContainsKey(id)) Fail(file, member, id, "names a missing reward of RewardDataModel");
      };
      if (auto& gasha = m_db.gashaData) {
        ForEachRoll(*gasha, [&](const std::string& member, const GashaDataModel::GashaRoll& roll) {
          reward("GashaDataModel", member + ".reward", roll.reward);
          reward("GashaDataModel", member + ".replacement", roll.replacement);
        });
      }
      if (auto& vault = m_db.vaultData) {
        for (const auto& [id, pack] : vault->iaps) reward("VaultDataModel", "iaps." + id + ".reward", pack.reward);
      }
      if (auto& ads = m_db.adsData) {
        for (const auto& [key, rule] : ads->rewardData) {
          reward("AdsDataModel", "rewardData." + key + ".rewardType", rule.rewardType);
        }
      }
    }
    if (auto& items = m_db.itemData) {
      for (const auto& [id, item] : items->itemData) {
        for (size_t i = 0; i < item->statUpgradeId.size(); ++i) {
          const std::string& stat = item->statUpgradeId[i];
          // If the stat upgrade model is absent, each id is reported, since there is nothing to
          // find it in.
          if (!Stats() || !Stats()->statsUpgrade.ContainsKey(stat)) {
            Fail("ItemsDataModel", "itemData." + id + ".statUpgradeId[" + std::to_string(i) + "]", stat,
                 "names a missing stat upgrade of StatsUpgradeDataModel");
          }
        }
        if (!OneOf(item->type, kSlots)) {
          Fail("ItemsDataModel", "itemData." + id + ".type", item->type, "is not an equipment slot (" + List(kSlots) + ")");
        }
      }
    }
    if (auto& stats = m_db.statsUpgradeDataModel) {
      for (const auto& [id, stat] : stats->statsUpgrade) {
        if (!OneOf(stat->group, kStatGroups)) {
          Fail("StatsUpgradeDataModel", "statsUpgrade." + id + ".group", stat->group, "is not a stat group");
        }
      }
    }
    if (auto& gameplay = m_db.gameplayData) {
      for (const auto& [name, table] : gameplay->loot) {
        // A null table is passed over because CheckTablesNotEmpty reports it.
        if (!table) continue;
        for (size_t i = 0; i < table->drops.size(); ++i) {
          const auto& bounty = table->drops[i].bounty;
          if (!OneOf(bounty, kBounties)) {
            Fail("GameplayDataModel", "loot." + name + ".drops[" + std::to_string(i) + "].bounty", bounty,
                 "names no loot handler (" + List(kBounties) + ")");
          }
        }
      }
    }
    if (auto& onchain = m_db.onchainData) {
      for (size_t i = 0; i < onchain->sharedContracts.size(); ++i) {
        // A shared contract names its achievement by the key it has in the same file, so no other
        // model is needed for this lookup.
        const auto& parent = onchain->sharedContracts[i].parent;
        if (!onchain->achievements.ContainsKey(parent)) {
          Fail("OnChainDataModel", "sharedContracts[" + std::to_string(i) + "].parent", parent,
               "names a missing achievement");
        }
      }
    }
  }

  // Ids the code asks for by name.
  void CheckCodeIds() {
    if (auto* rewards = Rewards()) {
      for (size_t i = 0; i < std::size(kBankRewards); ++i) {
        std::string id(kBankRewards[i]);
        // Presence is not enough: the record must have type "bank" and pay the currency at the
        // same index. A "bank_gold" whose key is "pearls" is reported.
        auto record = rewards->rewards.Find(id);
        if (!record) {
          Fail("RewardDataModel", "rewards", id, "the reward the code grants is missing");
        } else if ((*record)->type != "bank" || (*record)->key != kCurrencies[i]) {
          Fail("RewardDataModel", "rewards." + id, id, "must be the bank reward of " + std::string(kCurrencies[i]));
        }
      }
    }
    if (auto& loot = m_db.lootData) {
      for (auto table : kChestTables) {
        if (!loot->lootTable.ContainsKey(table)) Fail("LootDataModel", "lootTable", std::string(table), "the chest table the code names is missing");
      }
    }
    if (auto& gameplay = m_db.gameplayData) {
      for (auto table : kRunLootTables) {
        if (!gameplay->loot.ContainsKey(table)) Fail("GameplayDataModel", "loot", std::string(table), "the drop table the run rolls is missing");
      }
    }
    if (auto& skills = m_db.skillUpgradeData) {
      for (auto skill : kPowerSkills) {
        if (!skills->skillUpgradeData.ContainsKey(skill)) Fail("SkillUpgradeDataModel", "skillUpgradeData", std::string(skill), "the power skill is missing");
      }
    }
    if (auto& gasha = m_db.gashaData) {
      for (auto type : kGashaTypes) {
        if (!gasha->gashaType.ContainsKey(type)) Fail("GashaDataModel", "gashaType", std::string(type), "the gasha kind is missing");
      }
    }
  }

  // A key with "." can never be found: a reference is matched by its part after the ".".
  void CheckIdsWithoutDots() {
    // Generic, because the dictionaries hold different record types and only their keys are read.
    // An id such as "gun.1" would be searched for as "1" and so miss its own record.
    auto check = [&](const std::string& file, const std::string& member, const auto& dictionary) {
      for (const auto& [key, record] : dictionary) {
        if (key.find('.') != std::string::npos) Fail(file, member, key, "an id with \".\" can never be referred to");
      }
    };
    if (m_db.characterData) check("CharacterDataModel", "characterData", m_db.characterData->characterData);
    if (m_db.itemData) check("ItemsDataModel", "itemData", m_db.itemData->itemData);
    if (m_db.rewardData) check("RewardDataModel", "rewards", m_db.rewardData->rewards);
    if (m_db.skinData) check("SkinsDataModel", "skinData", m_db.skinData->skinData);
    if (m_db.statsUpgradeDataModel) check("StatsUpgradeDataModel", "statsUpgrade", m_db.statsUpgradeDataModel->statsUpgrade);
    if (m_db.visualData) check("VisualDataModel", "visuals", m_db.visualData->visuals);
    if (m_db.weaponData) check("WeaponsDataModel", "weaponData", m_db.weaponData->weaponData);
  }

  void CheckCharacters() {
    auto& characters = m_db.characterData;
    if (!characters) return;
    // Counts records, not correct numbers, so one wrong number does not spoil the rest: for 0, 2,
    // 2 the second record fails with 1 expected and the third passes with 2.
    int expected = 0;
    for (const auto& [id, c] : characters->characterData) {
      const std::string at = "characterData." + id;
      // The front end uses a character's number both as its key's position and to find its key.
      if (c->gameID != expected) {
        Fail("CharacterDataModel", at + ".gameID", id,
             "characters are numbered 0, 1, 2 ... in file order; expected " + std::to_string(expected));
      }
      ++expected;
      if (c->rarity.m_RarityName.empty()) Fail("CharacterDataModel", at + ".rarity", id, "has no rarity");
      if (m_db.visualData && !m_db.visualData->visuals.ContainsKey(id)) {
        Fail("VisualDataModel", "visuals", id, "the character has no visual record");
      }
      // The special skin: its reward record's key is a skin of this character.
      if (c->skin && !c->skin->key.empty() && m_db.skinData) {
        // Followed in both directions: the reward's key leads to a skin, and that skin must name
        // this same character. A skin that names no character fails in the same way as one that
        // names another.
        auto skin = m_db.skinData->skinData.Find(c->skin->key);
        if (!skin) {
          Fail("CharacterDataModel", at + ".skin", c->skin->ID, "its key \"" + c->skin->key + "\" names no skin of SkinsDataModel");
        } else if (!(*skin)->character || (*skin)->character->ID != id) {
          Fail("SkinsDataModel", "skinData." + c->skin->key + ".character", c->skin->key,
               "the special skin of " + id + " belongs to another character, so it can never be bought");
        }
      }
    }
    if (characters->characterData.empty()) Fail("CharacterDataModel", "characterData", "", "there is no character");
  }

  // A category reward is replaced by the item's own reward record; a plain one names an item.
  void CheckItemRewards() {
    auto* rewards = Rewards();
    auto& items = m_db.itemData;
    if (!rewards || !items) return;
    for (const auto& [id, item] : items->itemData) {
      // Counted over all rewards, because type, isCategory and key decide and the reward's own id
      // does not. Both 0 and 2 are refused: with none there is no record to stand for the item,
      // and with two there is no single one.
      int count = 0;
      for (const auto& [rid, reward] : rewards->rewards) {
        if (reward->type == "item" && !reward->isCategory && reward->key == id) ++count;
      }
      if (count != 1) {
        Fail("RewardDataModel", "rewards", id,
             count == 0 ? "the item has no \"item\" reward whose key is its id"
                        : "the item has " + std::to_string(count) + " \"item\" rewards; exactly one may name it");
      }
    }
  }

  void CheckRewardRecords() {
    auto* rewards = Rewards();
    if (!rewards) return;
    // Ids of the rewards that characters name as their special skin. Such a record may have a type
    // other than bank, item or gasha, which the last branch of the loop would otherwise refuse.
    std::set<std::string> specialSkins;
    if (m_db.characterData) {
      for (const auto& [id, c] : m_db.characterData->characterData) {
        if (c->skin) specialSkins.insert(c->skin->ID);
      }
    }
    for (const auto& [id, reward] : rewards->rewards) {
      const std::string at = "rewards." + id;
      if (reward->type == "bank") {
        if (!OneOf(reward->key, kCurrencies)) Fail("RewardDataModel", at + ".key", id, "a bank reward pays a currency (" + List(kCurrencies) + ")");
      } else if (reward->type == "item") {
        // isCategory decides what the key means: a rarity such as "rare" for a category, an item
        // id otherwise.
        if (reward->isCategory) {
          if (!OneOf(reward->key, kRarities)) Fail("RewardDataModel", at + ".key", id, "a category reward names a rarity (" + List(kRarities) + ")");
        } else if (!m_db.itemData || !m_db.itemData->itemData.ContainsKey(reward->key)) {
          Fail("RewardDataModel", at + ".key", id, "names a missing item of ItemsDataModel");
        }
      } else if (reward->type == "gasha") {
        // Every key but "premium" draws the standard gasha, so a key such as "other" needs
        // gashaType "standard" to exist.
        std::string kind = reward->key == "premium" ? "premium" : "standard";
        if (m_db.gashaData && !m_db.gashaData->gashaType.ContainsKey(kind)) {
          Fail("RewardDataModel", at + ".key", id, "the " + kind + " gasha it draws is missing");
        }
      } else if (!specialSkins.count(id)) {
        Fail("RewardDataModel", at + ".type", id, "a reward of type \"" + reward->type + "\" can never be granted");
      }
    }
  }

  // ---- Tables long enough for every level that can be reached.
  void CheckReachableLevels() {
    if (auto& weapons = m_db.weaponData) {
      const auto& rows = weapons->weaponLevel;
      for (const auto& [id, weapon] : weapons->weaponData) {
        // A run reads the row of the level the weapon reaches.
        const int level = TopWeaponLevel(*weapon, rows);
        // Traced with maxLevel 2 and prices above 0: the climb goes 0, 1, 2 and ends on 3, so rows
        // 0 to 3 are needed. With three rows it also ends on 3, which is no row, and the weapon is
        // reported. An empty table fails at level 0.
        if (level >= static_cast<int>(rows.size())) {
          Fail("WeaponsDataModel", "weaponLevel", id,
               "level " + std::to_string(level) + " can be reached but the table has " + std::to_string(rows.size()) +
                   " rows");
        }
        if (weapon->maxLevel < 1) Fail("WeaponsDataModel", "weaponData." + id + ".maxLevel", id, "the weapon has no level to upgrade to");
      }
    }
    if (auto& skills = m_db.skillUpgradeData) {
      for (const auto& [id, skill] : skills->skillUpgradeData) {
        const std::string at = "skillUpgradeData." + id;
        // Levels 0 .. maxLevel are reached; the price of going from L is shown as costs[L] and
        // charged as costs[L + 1].
        size_t need = static_cast<size_t>(std::max(skill->maxLevel, 0)) + 1;
        // A maxLevel of 4 needs 5 prices. A negative maxLevel is raised to 0 before the
        // conversion, which would otherwise wrap it to a huge size.
        if (skill->costs.size() < need) {
          Fail("SkillUpgradeDataModel", at + ".costs", id,
               "has " + std::to_string(skill->costs.size()) + " prices; maxLevel " + std::to_string(skill->maxLevel) +
                   " needs " + std::to_string(need));
        }
        // The stat upgrade and its values can each be absent, so both are tested before the size
        // is read. The failure is put on the stat upgrade's file, as that is where the values
        // would be added.
        if (skill->stats && skill->stats->values && skill->stats->values->size() < need) {
          Fail("StatsUpgradeDataModel", "statsUpgrade." + skill->stats->ID + ".values", skill->stats->ID,
               "has " + std::to_string(skill->stats->values->size()) + " values; skill " + id + " shows " +
                   std::to_string(need) + " levels");
        }
      }
    }
    if (auto& items = m_db.itemData) {
      for (const auto& [id, item] : items->itemData) {
        // Leaving the item here also protects the comparison below, where a negative count
        // converted to size_t would become huge and make every list of values look too short.
        if (item->numLevels < 1) {
          Fail("ItemsDataModel", "itemData." + id + ".numLevels", id, "an item needs at least one level");
          continue;
        }
        for (const auto& statId : item->statUpgradeId) {
          // A missing id is left to CheckReferences. An item with numLevels 5 needs 5 values,
          // whereas a skill with maxLevel 5 needs 6, because a skill's level 0 is counted on top
          // of its maxLevel.
          auto stat = Stats() ? Stats()->statsUpgrade.Find(statId) : nullptr;
          if (!stat || !(*stat)->values) continue;
          if ((*stat)->values->size() < static_cast<size_t>(item->numLevels)) {
            Fail("StatsUpgradeDataModel", "statsUpgrade." + statId + ".values", statId,
                 "has " + std::to_string((*stat)->values->size()) + " values; item " + id + " has " +
                     std::to_string(item->numLevels) + " levels");
          }
        }
      }
    }
  }

  void CheckExperience() {
    auto& levels = m_db.levelData;
    if (!levels) return;
    if (levels->expLevel.empty()) Fail("LevelDataModel", "expLevel", "", "the level table has no row");
    for (size_t i = 0; i < levels->expLevel.size(); ++i) {
      const auto& row = levels->expLevel[i];
      // Pairs each rarity's value with its member name, so that a failure can point at a single
      // cell such as expLevel[3].rare.
      const std::pair<const char*, int> columns[] = {
          {"common", row.common}, {"rare", row.rare}, {"superRare", row.superRare}, {"legendary", row.legendary}};
      for (const auto& [name, value] : columns) {
        if (value <= 0) {
          Fail("LevelDataModel", "expLevel[" + std::to_string(i) + "]." + name, "",
               "experience must be above 0 (a character stops levelling at this row)");
        }
      }
    }
  }

  // A price of 0 is never paid: the purchase is refused.
  void CheckPrices() {
    auto price = [&](const std::string& file, const std::string& member, const std::string& id, long value) {
      if (value <= 0) Fail(file, member, id, "the price must be above 0 (a price of 0 is never paid)");
    };
    if (auto& characters = m_db.characterData) {
      for (const auto& [id, c] : characters->characterData) {
        // Only enabled characters need a price. Skins are held to the rule below whether they are
        // enabled or not.
        if (c->enabled) price("CharacterDataModel", "characterData." + id + ".unlockCost", id, c->unlockCost);
      }
    }
    if (auto& skins = m_db.skinData) {
      for (const auto& [id, skin] : skins->skinData) price("SkinsDataModel", "skinData." + id + ".unlockCost", id, skin->unlockCost);
    }
    if (auto& weapons = m_db.weaponData) {
      // All weapons share one table of rows, so it is checked up to the highest maxLevel among
      // them. With weapons of maxLevel 2 and 4, top is 4 and rows 0 to 3 must carry a price. The
      // size test ends the loop sooner when the table is shorter.
      int top = 0;
      for (const auto& [id, weapon] : weapons->weaponData) top = std::max(top, weapon->maxLevel);
      for (int i = 0; i < top && i < static_cast<int>(weapons->weaponLevel.size()); ++i) {
        price("WeaponsDataModel", "weaponLevel[" + std::to_string(i) + "].cost", "", weapons->weaponLevel[i].cost);
      }
    }
    if (auto& skills = m_db.skillUpgradeData) {
      for (const auto& [id, skill] : skills->skillUpgradeData) {
        // Prices past index maxLevel are left alone, as CheckReachableLevels counts levels only up
        // to there. With maxLevel 2, costs[0] to costs[2] are checked and a 0 in costs[3] passes.
        for (size_t i = 0; i < skill->costs.size() && static_cast<int>(i) <= skill->maxLevel; ++i) {
          price("SkillUpgradeDataModel", "skillUpgradeData." + id + ".costs[" + std::to_string(i) + "]", id, skill->costs[i]);
        }
      }
    }
    if (auto& gasha = m_db.gashaData) {
      for (const auto& [type, info] : gasha->gashaType) price("GashaDataModel", "gashaType." + type + ".cost", type, info.cost);
    }
  }

  void CheckLevels() {
    auto& gameplay = m_db.gameplayData;
    if (!gameplay) return;
    // The count and the search for the starter level are separate: the starter may be a disabled
    // level and still satisfy the second test, though it then adds nothing to the count.
    int enabled = 0;
    bool starter = false;
    for (const auto& level : gameplay->levels) {
      if (level.enabled) ++enabled;
      if (level.scene == GameplayDataModel::StarterLevel) starter = true;
    }
    if (enabled < 2) {
      Fail("GameplayDataModel", "levels", "",
           std::to_string(enabled) + " enabled levels; a run changes to another level after each boss, which needs 2");
    }
    if (!starter) Fail("GameplayDataModel", "levels", std::string(GameplayDataModel::StarterLevel), "the tutorial run's level is missing");
  }

  // Tables the game draws from or indexes by level.
  void CheckTablesNotEmpty() {
    if (auto& gameplay = m_db.gameplayData) {
      if (gameplay->waveSet.empty()) Fail("GameplayDataModel", "waveSet", "", "there is no wave set");
      if (gameplay->waveEntity.empty()) Fail("GameplayDataModel", "waveEntity", "", "there is no wave enemy");
      if (gameplay->bossEntity.empty()) Fail("GameplayDataModel", "bossEntity", "", "there is no boss");
      for (const auto& [name, table] : gameplay->loot) {
        // A null table and a table without drops give the same failure, so the loops over drops
        // elsewhere can skip null.
        if (!table || table->drops.empty()) Fail("GameplayDataModel", "loot." + name + ".drops", name, "the drop table is empty");
      }
    }
    if (auto& loot = m_db.lootData) {
      for (const auto& [id, table] : loot->lootTable) {
        if (table.loot.empty()) Fail("LootDataModel", "lootTable." + id + ".loot", id, "a chest of an empty table cannot be opened");
        if (table.rarity.m_RarityName.empty()) Fail("LootDataModel", "lootTable." + id + ".rarity", id, "the chest has no rarity");
      }
    }
    if (auto& gasha = m_db.gashaData) {
      const std::pair<const char*, const std::vector<GashaDataModel::GashaRoll>*> tables[] = {
          {"premiumRolls", &gasha->premiumRolls}, {"standardRolls", &gasha->standardRolls}};
      for (const auto& [name, rolls] : tables) {
        // A table can have rows and still yield nothing, because only a chance above 0 can be
        // drawn. Chances of 0, 0 and 5 pass; 0 and -1 do not. The empty table is told apart so
        // that its message fits.
        bool wins = std::any_of(rolls->begin(), rolls->end(), [](const auto& r) { return r.chance > 0; });
        if (rolls->empty()) {
          Fail("GashaDataModel", name, "", "the roll table is empty");
        } else if (!wins) {
          Fail("GashaDataModel", name, "", "no entry of the roll table can be drawn (every chance is 0 or less)");
        }
      }
    }
  }

  void CheckGashaAmounts() {
    auto& gasha = m_db.gashaData;
    if (!gasha) return;
    ForEachRoll(*gasha, [&](const std::string& member, const GashaDataModel::GashaRoll& roll) {
      // Equal ends pass and stand for a fixed amount. The replacement has its own pair of ends and
      // is held to the same rule.
      if (roll.minAmount > roll.maxAmount) Fail("GashaDataModel", member + ".minAmount", roll.reward, "minAmount is above maxAmount");
      if (roll.replacementMinAmount > roll.replacementMaxAmount) {
        Fail("GashaDataModel", member + ".replacementMinAmount", roll.replacement,
             "replacementMinAmount is above replacementMaxAmount");
      }
      Percent("GashaDataModel", member + ".chance", roll.reward, roll.chance);
    });
  }

  // ---- The numbers a run plays with.
  void CheckRunValues() {
    auto& gameplay = m_db.gameplayData;
    // Tested once for the four helpers, which take the model by reference and so need it to exist.
    if (gameplay) {
      CheckWaveSets(*gameplay);
      CheckWaveEnemies(*gameplay);
      CheckBosses(*gameplay);
      CheckDropTables(*gameplay);
    }
    if (auto& weapons = m_db.weaponData) {
      for (size_t i = 0; i < weapons->weaponLevel.size(); ++i) {
        const auto& row = weapons->weaponLevel[i];
        const std::string at = "weaponLevel[" + std::to_string(i) + "]";
        // The speed is the time between two volleys.
        Positive("WeaponsDataModel", at + ".speed", "", row.speed, "the weapon's firing interval");
        if (row.damage <= 0) Fail("WeaponsDataModel", at + ".damage", "", "must be above 0 (a hit of 0 hurts no enemy)");
      }
    }
  }

  void CheckWaveSets(const GameplayDataModel& gameplay) {
    const std::string file = "GameplayDataModel";
    for (size_t i = 0; i < gameplay.waveSet.size(); ++i) {
      const auto& set = gameplay.waveSet[i];
      const std::string at = "waveSet[" + std::to_string(i) + "]";
      // A period of 0 or less ends in every frame and sends a formation each time.
      if (!(set.duration() > 0)) {
        // The failure names the factor to correct: baseDuration 30 with baseMultiplier 0 gives a
        // period of 0 and names baseMultiplier, while a baseDuration of 0 is named itself whatever
        // the multiplier.
        Fail(file, at + (set.baseDuration > 0 ? ".baseMultiplier" : ".baseDuration"), "",
             "the wave period baseDuration x baseMultiplier is " + Number(set.duration()) + "; it must be above 0");
      }
      if (set.minEntry < 0) Fail(file, at + ".minEntry", "", "must not be below 0");
      Bounded(file, at + ".perRoundMeteor", "", set.perRoundMeteor, 0, kMostMeteorRounds, "meteor rounds");
      Bounded(file, at + ".minMeteor", "", set.minMeteor, 0, kMostMeteorsPerRound, "meteors of a round");
      Bounded(file, at + ".maxMeteor", "", set.maxMeteor, 0, kMostMeteorsPerRound, "meteors of a round");
      // Needed besides the bounds: minMeteor 8 and maxMeteor 3 are each within 0 to 10 and yet
      // make no range.
      Ordered(file, at, "", "minMeteor", set.minMeteor, "maxMeteor", set.maxMeteor);
      // Only the start of each delay and spacing is held against 0. As the start may not lie above
      // the end either, an end below 0 fails the order test.
      NotNegative(file, at + ".minMeteorStart", "", set.minMeteorStart, "a delay");
      NotNegative(file, at + ".minMeteorSpacerStart", "", set.minMeteorSpacerStart, "a spacing");
      Ordered(file, at, "", "minMeteorStart", set.minMeteorStart, "minMeteorEnd", set.minMeteorEnd);
      Ordered(file, at, "", "minMeteorSpacerStart", set.minMeteorSpacerStart, "minMeteorSpacerEnd", set.minMeteorSpacerEnd);
    }
  }

  void CheckWaveEnemies(const GameplayDataModel& gameplay) {
    const std::string file = "GameplayDataModel";
    for (size_t i = 0; i < gameplay.waveEntity.size(); ++i) {
      const auto& row = gameplay.waveEntity[i];
      const std::string at = "waveEntity[" + std::to_string(i) + "]";
      // An enemy is alive while its health is above 0: at 0 it can never be hit or killed.
      if (row.health <= 0) Fail(file, at + ".health", "", "must be above 0 (an enemy without health can never be killed)");
      // The score grows as e^((level + 1) / factor).
      if (!(row.factor > 0)) {
        Fail(file, at + ".factor", "", "must be above 0 (the score is e^((level + 1) / factor))");
      } else if (row.fixedScore >= 0 && row.baseScore >= 0) {
        // The score is worked out in tens, as a double, and held against INT_MAX / 10, which is
        // 214748364. Row 0 with factor 1, fixedScore 0 and baseScore 10 gives e x 10 / 10, about
        // 2.7. Row 20 with the same values gives e^21, about 1.3 billion, and fails. An
        // exponential too large for a double becomes infinity, which isfinite catches.
        double tens = (row.fixedScore + std::exp((static_cast<double>(i) + 1) / row.factor) * row.baseScore) / 10;
        if (!std::isfinite(tens) || tens > INT_MAX / 10)
          Fail(file, at + ".factor", "", "the score at level " + std::to_string(i) + " does not fit a score, so a kill pays none");
      }
      if (row.fixedScore < 0) Fail(file, at + ".fixedScore", "", "must not be below 0");
      if (row.baseScore < 0) Fail(file, at + ".baseScore", "", "must not be below 0");
      if (row.minExp < 0) Fail(file, at + ".minExp", "", "must not be below 0");
      Ordered(file, at, "", "minExp", row.minExp, "maxExp", row.maxExp);
    }
  }

  void CheckBosses(const GameplayDataModel& gameplay) {
    const std::string file = "GameplayDataModel";
    for (size_t i = 0; i < gameplay.bossEntity.size(); ++i) {
      const auto& row = gameplay.bossEntity[i];
      const std::string at = "bossEntity[" + std::to_string(i) + "]";
      if (row.health <= 0) Fail(file, at + ".health", "", "must be above 0 (a boss without health can never be killed)");
      // The boss takes damage x (1 - dmgDebuff): from 1 on no hit hurts it and the fight never ends.
      if (!(row.dmgDebuff < 1)) Fail(file, at + ".dmgDebuff", "", "must be below 1 (the boss would take no damage)");
      // Testing the shorter delay is enough, because the next line refuses a longer one that lies
      // below it.
      Positive(file, at + ".minAttackDelay", "", row.minAttackDelay, "the time between two attacks");
      Ordered(file, at, "", "minAttackDelay", row.minAttackDelay, "maxAttackDelay", row.maxAttackDelay);
    }
  }

  void CheckDropTables(const GameplayDataModel& gameplay) {
    const std::string file = "GameplayDataModel";
    for (const auto& [name, table] : gameplay.loot) {
      if (!table) continue;
      for (size_t i = 0; i < table->drops.size(); ++i) {
        const auto& drop = table->drops[i];
        const std::string at = "loot." + name + ".drops[" + std::to_string(i) + "]";
        Percent(file, at + ".chance", name, drop.chance);
        // A quantity starts at 1, unlike the meteor counts that may be 0, so a drop with minValue
        // 0 is refused.
        Bounded(file, at + ".minValue", name, drop.minValue, 1, kMostDropQuantity, "a drop's quantity");
        Bounded(file, at + ".maxValue", name, drop.maxValue, 1, kMostDropQuantity, "a drop's quantity");
        Ordered(file, at, name, "minValue", drop.minValue, "maxValue", drop.maxValue);
      }
    }
  }

  static std::string Number(double value) {
    std::ostringstream out;
    // The stream's default format keeps six significant digits and drops trailing zeros: 0.5 is
    // written "0.5", where std::to_string would give "0.500000".
    out << value;
    return out.str();
  }

  // A rule on a value: NaN fails each of them, as no comparison holds for it.
  void Positive(const std::string& file, const std::string& member, const std::string& id, double value,
                const std::string& what) {
    if (!(value > 0)) Fail(file, member, id, what + " must be above 0, not " + Number(value));
  }
  void NotNegative(const std::string& file, const std::string& member, const std::string& id, double value,
                   const std::string& what) {
    if (!(value >= 0)) Fail(file, member, id, what + " must not be below 0, not " + Number(value));
  }
  void Percent(const std::string& file, const std::string& member, const std::string& id, double value) {
    if (!(value >= 0 && value <= 100)) Fail(file, member, id, "a chance is a percent from 0 to 100, not " + Number(value));
  }
  void Bounded(const std::string& file, const std::string& member, const std::string& id, int value, int least,
               int most, const std::string& what) {
    // Both ends belong to the range: from 0 to 10, the values 0 and 10 pass and 11 fails.
    if (value < least || value > most) {
      Fail(file, member, id,
           what + " must be from " + std::to_string(least) + " to " + std::to_string(most) + ", not " + std::to_string(value));
    }
  }
  void Ordered(const std::string& file, const std::string& at, const std::string& id, const std::string& lowName,
               double low, const std::string& highName, double high) {
    // Equal ends pass, as the range then holds one value. Integer members arrive here as doubles,
    // which hold every 32-bit int exactly. The failure is put on the lower member.
    if (low > high) {
      Fail(file, at + "." + lowName, id,
           lowName + " " + Number(low) + " is above " + highName + " " + Number(high) + " (the range is upside down)");
    }
  }

  // Granted rewards end on a reward card, which shows gold, pearls and items; a level reward must
  // moreover always be grantable, or the character can never pass that level.
  void CheckGrantedRewards() {
    auto* rewards = Rewards();
    if (!rewards) return;
    // Tells how strict the place of a reward is: BankOnly for level rewards, ShownNoGasha for
    // gasha entries and their replacements, Shown for chests, adverts, achievements and vault
    // packs.
    enum Allow { BankOnly, Shown, ShownNoGasha };
    auto check = [&](const std::string& file, const std::string& member, const std::string& id, Allow allow) {
      auto record = rewards->rewards.Find(id);
      if (!record) return;  // reported as a missing reference
      const auto& r = **record;
      // Settled before the mode is looked at, so the currency rule holds everywhere: gold passes
      // even as a level reward, and extraLives is refused even in a chest.
      if (r.type == "bank") {
        if (!OneOf(r.key, kShownCurrencies)) Fail(file, member, id, "a reward card cannot show " + r.key);
        return;
      }
      if (allow == BankOnly) {
        Fail(file, member, id, "a level reward must be a bank reward of gold or pearls: any other can be refused, and the character could never pass the level");
      } else if (r.type == "gasha" && allow == ShownNoGasha) {
        Fail(file, member, id, "a gasha entry cannot grant another gasha draw");
      }
    };
    if (auto& levels = m_db.levelData) {
      for (size_t i = 0; i < levels->expLevel.size(); ++i) {
        // A level, a chest entry or an achievement may carry no reward, so a null pointer is
        // skipped and not reported.
        if (levels->expLevel[i].reward) {
          check("LevelDataModel", "expLevel[" + std::to_string(i) + "].reward", levels->expLevel[i].reward->ID, BankOnly);
        }
      }
    }
    if (auto& loot = m_db.lootData) {
      for (const auto& [id, table] : loot->lootTable) {
        for (size_t i = 0; i < table.loot.size(); ++i) {
          if (table.loot[i].item) {
            check("LootDataModel", "lootTable." + id + ".loot[" + std::to_string(i) + "].item", table.loot[i].item->ID, Shown);
          }
        }
      }
    }
    if (auto& gasha = m_db.gashaData) {
      ForEachRoll(*gasha, [&](const std::string& member, const GashaDataModel::GashaRoll& roll) {
        check("GashaDataModel", member + ".reward", roll.reward, ShownNoGasha);
        check("GashaDataModel", member + ".replacement", roll.replacement, ShownNoGasha);
      });
    }
    if (auto& ads = m_db.adsData) {
      for (const auto& [key, rule] : ads->rewardData) check("AdsDataModel", "rewardData." + key + ".rewardType", rule.rewardType, Shown);
    }
    if (auto& onchain = m_db.onchainData) {
      for (const auto& [key, a] : onchain->achievements) {
        if (a.reward) check("OnChainDataModel", "achievements." + key + ".reward", a.reward->ID, Shown);
      }
    }
    if (auto& vault = m_db.vaultData) {
      for (const auto& [id, pack] : vault->iaps) check("VaultDataModel", "iaps." + id + ".reward", pack.reward, Shown);
    }
  }

  void CheckAdverts() {
    auto& ads = m_db.adsData;
    if (!ads) return;
    // Only its presence is tested here; the values of its rule go through the loop below with all
    // the others.
    auto results = ads->rewardData.Find(kResultsAdvert);
    if (!results) Fail("AdsDataModel", "rewardData", std::string(kResultsAdvert), "the results screen's free-gold advert is missing");
    for (const auto& [key, rule] : ads->rewardData) {
      const std::string at = "rewardData." + key;
      // The three tests of this loop apply to enabled adverts only, so a disabled rule may hold
      // any values.
      if (rule.enabled && rule.feature != "claimable") {
        Fail("AdsDataModel", at + ".feature", key, "an enabled advert whose reward is not \"claimable\" can never be claimed");
      }
      if (rule.enabled && rule.dailyMax < 1) Fail("AdsDataModel", at + ".dailyMax", key, "an enabled advert allows no view");
      if (rule.enabled && rule.resetTime <= 5) Fail("AdsDataModel", at + ".resetTime", key, "the window must be longer than 5 seconds");
    }
    // Start-up waits for every network it starts: one the game provides, with placements it keeps.
    bool starts = false;
    for (const auto& [network, settings] : ads->networks) {
      if (!settings.enabledAndroid) continue;
      // Holds the placement kinds already met for this network, and a failed insert reveals a
      // second one. Two RewardVideo placements are reported, while one RewardVideo and one
      // Interstitial pass.
      std::set<AdPlacementType> kept;
      for (size_t i = 0; i < ads->placements.size(); ++i) {
        const auto& p = ads->placements[i];
        // Placements that are off, belong to another network, are for iOS or the editor only, or
        // have type None or Native are dropped. They neither count as a second placement nor help
        // a network to start.
        bool keptHere = p.network == network && p.enabled &&
                        (p.platform == AdPlatform::Android || p.platform == AdPlatform::All) &&
                        std::find(std::begin(kKeptPlacements), std::end(kKeptPlacements), p.type) != std::end(kKeptPlacements);
        if (!keptHere) continue;
        if (!kept.insert(p.type).second) {
          Fail("AdsDataModel", "placements[" + std::to_string(i) + "]", p.key,
               "a second " + Core::EnumName(p.type) + " placement for " + Core::EnumName(network) + " on Android stops advertising from starting");
        }
      }
      // When the provided network is on but keeps no placement, neither branch acts. starts then
      // stays false, and the test after the loop reports it.
      if (network != kProvidedNetwork) {
        Fail("AdsDataModel", "networks." + Core::EnumName(network), Core::EnumName(network),
             "the game has no advertiser for this network, so advertising never finishes starting");
      } else if (!kept.empty()) {
        starts = true;
      }
    }
    if (!starts) Fail("AdsDataModel", "networks", Core::EnumName(kProvidedNetwork), "no network with Android placements is on: adverts never start");
  }

  void CheckGeneralSettings() {
    auto& general = m_db.generalData;
    if (!general) return;
    for (auto name : kGeneralSettings) {
      if (!general->settings.ContainsKey(name)) Fail("GeneralDataModel", "settings", std::string(name), "the setting the code reads is missing");
    }
    // Find gives null for an absent setting, which the loop above has already reported, so the
    // value is read only when there is one.
    if (auto* purchases = general->settings.Find("minNumPurchases"); purchases && purchases->ToInt() < 1) {
      Fail("GeneralDataModel", "settings.minNumPurchases.value", "minNumPurchases",
           "below 1 every player counts as a buyer and is never offered an advert");
    }
  }

  // ---- The new player's record, read as the game reads it (a member of the wrong type is refused
  // there, with its path); what is left to check is what it names in the data.
  void CheckDefaultSave() {
    const std::string file = "default_save";
    if (!m_data.defaultSave) {
      Fail(file, "", "", "the new player's record is missing from bundle shared");
      return;
    }
    UserDataModel save;
    try {
      save = ParseJson<UserDataModel>(*m_data.defaultSave);
    } catch (const JsonReadError& e) {
      Fail(file, e.member(), "", "the file cannot be read: " + e.reason());
      return;
    }
    const std::string version = save.currentVersion ? save.currentVersion->ToString() : "";
    // Compared as text, so the two versions must be written alike.
    if (version != engine::Application::version()) {
      Fail(file, "currentVersion", version,
           "a new record must carry the application's version " + engine::Application::version());
    }
    for (auto currency : kCurrencies) {
      // A null pointer means that the bank does not list the currency, which is refused, whereas a
      // listed balance of 0 is accepted.
      const int* balance = save.bank.Find(currency);
      if (!balance || *balance < 0) {
        Fail(file, "bank", std::string(currency), "the bank must hold a balance of every currency");
      }
    }
    if (save.characters.empty()) Fail(file, "characters", "", "a new player owns no character");
    for (const auto& [id, character] : save.characters) {
      const std::string at = "characters." + id;
      // Without the data record there is no weapon or enabled flag to compare with, so the rest of
      // this character's tests are skipped.
      auto data = m_db.GetCharacterData(id);
      if (!data) {
        Fail(file, at, id, "names a missing character of CharacterDataModel");
        continue;
      }
      if (!data->enabled) Fail(file, at, id, "an owned character must be enabled");
      // A weapon is kept among the character's skills under its own id, so it can be looked up in
      // the same dictionary as the power skills.
      std::vector<std::string> needed;
      if (data->weapon && !data->weapon->ID.empty()) needed.push_back(data->weapon->ID);
      for (auto s : kPowerSkills) needed.emplace_back(s);
      for (const auto& skill : needed) {
        if (!character.skills.ContainsKey(skill)) {
          Fail(file, at + ".skills", skill, "an owned character has its weapon and the four power skills");
        }
      }
      for (const auto& [slot, item] : character.slots) {
        if (!OneOf(slot, kSlots)) Fail(file, at + ".slots", slot, "is not an equipment slot");
        // A slot may be empty; only a filled one has to name an item of the data.
        if (!item.empty() && !HasItem(item)) {
          Fail(file, at + ".slots." + slot, item, "names a missing item of ItemsDataModel");
        }
      }
    }
    const std::string selected = save.player.character.value_or("");
    // Ownership is looked up in the record itself: a character that exists in the data but is not
    // among the record's characters is refused.
    if (!save.characters.ContainsKey(selected)) {
      Fail(file, "player.character", selected, "the selected character must be owned");
    }
    for (const auto& [id, item] : save.items) {
      if (!HasItem(id)) Fail(file, "items", id, "names a missing item of ItemsDataModel");
    }
    for (const auto& [id, skin] : save.skins) {
      if (!m_db.skinData || !m_db.skinData->skinData.ContainsKey(id)) {
        Fail(file, "skins", id, "names a missing skin of SkinsDataModel");
      }
    }
    for (const auto& [id, chest] : save.loot) {
      const std::string at = "loot." + id;
      // Held against the fixed list and not just tested for being present, so a misspelt rarity is
      // refused too.
      if (!OneOf(chest.rarity.m_RarityName, kRarities)) {
        Fail(file, at + ".rarity", id, "a chest must carry a rarity (a record holding one without cannot be merged)");
      }
      if (!m_db.lootData || !m_db.lootData->lootTable.ContainsKey(chest.table)) {
        Fail(file, at + ".table", chest.table, "names a missing table of LootDataModel");
      }
    }
  }

  // Also false when the item model is absent, so each item named by the new player's record is
  // reported in that case.
  bool HasItem(const std::string& id) const { return m_db.itemData && m_db.itemData->itemData.ContainsKey(id); }

  // ---- The language table.
  void CheckLanguageTable() {
    const std::string file = "localisation";
    if (!m_data.localisation) {
      Fail(file, "", "", "the language table is missing from bundle localisation");
      return;
    }
    LocalisationData table;
    try {
      table = ParseJson<LocalisationData>(*m_data.localisation);
    } catch (const std::exception& e) {
      Fail(file, "", "", std::string("the file cannot be read: ") + e.what());
      return;
    }
    // None is a value of the enumeration but not a language of the table. The others keep the
    // enumeration's order, which decides whose placeholders become the measure below.
    std::vector<std::string> languages;
    for (const auto& entry : EnumEntries(GameLanguage{})) {
      if (entry.value != GameLanguage::None) languages.emplace_back(entry.name);
    }
    // The tables are keyed by the CRC-32 of the text key: of two keys with one CRC-32 the later
    // one's texts are dropped and it shows the earlier one's.
    std::map<uint32_t, std::string> crcs;
    for (const auto& [key, texts] : table.localisation) {
      if (!texts.is_object()) Fail(file, "localisation." + key, key, "a key holds an object of texts by language");
      // emplace does not overwrite. On a clash it returns the earlier entry, whose key becomes the
      // failure's id, while the member names the later key.
      auto [at, fresh] = crcs.emplace(Core::Crc32::Crc(key), key);
      if (!fresh) Fail(file, "localisation." + key, at->second, "has the CRC-32 of the earlier key, so its texts are dropped");
    }
    CollectTextKeys();
    std::set<std::string> seen;
    for (const auto& named : m_keys) {
      // A key named in several places is checked once, with the place and argument count collected
      // first. The code's keys are collected before those of the data, so for a key named by both
      // the code's argument count applies.
      if (!seen.insert(named.key).second) continue;
      const Json* texts = table.localisation.Find(named.key);
      if (!texts) {
        Fail(named.file, named.member, named.key, "the text key is missing from the language table");
        continue;
      }
      // The loop over the whole table has already reported a key that holds no object.
      if (!texts->is_object()) continue;
      std::optional<std::set<int>> english;
      for (const auto& language : languages) {
        const std::string at = "localisation." + named.key;
        auto it = texts->find(language);
        // Three cases count as no text: no entry for the language, a value that is not a string,
        // and an empty string. Such a language also takes no part in the placeholder comparison.
        if (it == texts->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
          Fail(file, at, language, "no text in " + language);
          continue;
        }
        const std::string& text = it->get_ref<const std::string&>();
        if (text == named.key) Fail(file, at, language, "the text is its own key");
        std::set<int> used = Placeholders(text);
        // With arguments 2 the text must use {0} and {1}. A placeholder beyond these is not
        // reported here; it shows up in the comparison below if the languages differ in it.
        for (int n = 0; n < named.arguments; ++n) {
          if (!used.count(n)) Fail(file, at, language, "the text does not show its argument {" + std::to_string(n) + "}");
        }
        // Set from the first language that has a text, which is then not compared itself. Sets are
        // equal whatever the order of use, so a translation may put {1} before {0}.
        if (!english) {
          english = used;
        } else if (used != *english) {
          Fail(file, at, language, "uses the placeholders " + PlaceholderText(used) + ", the first language " + PlaceholderText(*english));
        }
      }
    }
  }

  void CollectTextKeys() {
    // Drops empty keys, so a record may leave a text member empty without being reported.
    auto add = [&](std::string key, std::string file, std::string member, int arguments = 0) {
      if (key.empty()) return;
      m_keys.push_back({std::move(key), std::move(file), std::move(member), arguments});
    };
    for (const auto& k : kCodeTextKeys) add(std::string(k.key), "code", "text key", k.arguments);
    if (auto& characters = m_db.characterData) {
      for (const auto& [id, c] : characters->characterData) {
        const std::string at = "characterData." + id;
        add(id, "CharacterDataModel", at);  // the character's name
        add(c->locTitle, "CharacterDataModel", at + ".locTitle");
        add(c->musicName, "CharacterDataModel", at + ".musicName");
        // The enumeration member's name serves as the text key, so renaming a member also changes
        // the key that the language table must hold.
        add(Core::EnumName(c->characterSkill), "CharacterDataModel", at + ".characterSkill");
      }
    }
    if (auto& items = m_db.itemData) {
      for (const auto& [id, item] : items->itemData) {
        const std::string at = "itemData." + id;
        add(item->locName, "ItemsDataModel", at + ".locName");
        add(item->locDesc, "ItemsDataModel", at + ".locDesc");
        add(item->type, "ItemsDataModel", at + ".type");
        // A stat upgrade's id is itself a text key, shown with one value, so each language's text
        // needs {0}.
        for (const auto& stat : item->statUpgradeId) add(stat, "ItemsDataModel", at + ".statUpgradeId", 1);
      }
    }
    if (auto* rewards = Rewards()) {
      // A reward card's title is the reward's key: a currency name or an item id.
      for (const auto& [id, reward] : rewards->rewards) {
        if (reward->type == "bank" || (reward->type == "item" && !reward->isCategory)) {
          add(reward->key, "RewardDataModel", "rewards." + id + ".key");
        }
      }
    }
    if (auto& skills = m_db.skillUpgradeData) {
      for (const auto& [id, skill] : skills->skillUpgradeData) {
        add(skill->locDesc, "SkillUpgradeDataModel", "skillUpgradeData." + id + ".locDesc");
        // Shown with two values, so the text needs {0} and {1}; the description above asks for
        // none.
        add(skill->locValue, "SkillUpgradeDataModel", "skillUpgradeData." + id + ".locValue", 2);
      }
    }
    if (auto& onchain = m_db.onchainData) {
      for (const auto& [key, a] : onchain->achievements) {
        add(a.loc_name, "OnChainDataModel", "achievements." + key + ".loc_name");
        add(a.loc_desc, "OnChainDataModel", "achievements." + key + ".loc_desc");
      }
    }
  }

  // The menu checks the cost's currency before a roll, but the request always charges pearls: a
  // roll priced in another currency would pass the menu's check and then be refused.
  void CheckGashaCurrency() {
    auto& gasha = m_db.gashaData;
    if (!gasha) return;
    for (const auto& [name, info] : gasha->gashaType) {
      if (info.costType.m_CurrencyName != Currency::Pearls.m_CurrencyName)
        Fail("GashaDataModel", "gashaType." + name + ".costType", name,
             "the gasha costs " + info.costType.m_CurrencyName + ", but a roll is always paid in pearls");
    }
  }

  // ---- The sprites and templates the front end takes from the bundles by the names in the data.
  void CheckFrontEndAssets() {
    if (!m_data.bundles) return;
    const BundleAssets* shared = Bundle("shared");
    const BundleAssets* animations = Bundle("animations");
    // Stays silent when the bundle or the atlas is absent, so that one missing atlas does not give
    // a failure for each of its sprites. The loop over AtlasName below is what reports absent
    // atlases.
    auto sprite = [&](const char* atlas, const std::string& name, const std::string& file, const std::string& member) {
      if (!shared) return;
      auto found = shared->atlases.find(atlas);
      if (found != shared->atlases.end() && !found->second.count(name))
        Fail(file, member, name, std::string("the sprite is missing from atlas ") + atlas + " of bundle shared");
    };
    if (shared) {
      // None is excepted because it stands for no atlas. It is also the default of a character's
      // weaponAtlas, and an enabled character left at it is reported further down, when that atlas
      // is looked up by name.
      for (const auto& entry : EnumEntries(AtlasName{})) {
        if (entry.value != AtlasName::None && !shared->atlases.count(std::string(entry.name)))
          Fail("bundle shared", "atlases", std::string(entry.name), "the atlas is missing from bundle shared");
      }
      if (!shared->templates.count(kRevealEffect))
        Fail("bundle shared", "templates", kRevealEffect, "the reveal effect of the character previews is missing");
      sprite("shared_ui_atlas_2", kHiddenPortrait, "bundle shared", "atlases.shared_ui_atlas_2");
    }
    if (auto& characters = m_db.characterData) {
      for (const auto& [key, c] : characters->characterData) {
        // A disabled character may name assets that the bundles do not hold.
        if (!c || !c->enabled) continue;
        const std::string at = "characterData." + key;
        if (animations) {
          // The previews are templates of bundle animations, while the icons after them are
          // sprites in atlases of bundle shared. Each name is paired with its member's suffix to
          // complete the path in the failure.
          const std::pair<const char*, const std::string*> previews[] = {
              {".fe_flyer", &c->fe_flyer}, {".fe_fb_best", &c->fe_fb_best}, {".fe_fb_ok", &c->fe_fb_ok}};
          for (const auto& [member, name] : previews) {
            if (!animations->templates.count(*name))
              Fail("CharacterDataModel", at + member, *name, "the template is missing from bundle animations");
          }
        }
        sprite("shared_ui_atlas_2", c->iconSmall, "CharacterDataModel", at + ".iconSmall");
        sprite("skin_icon_atlas", c->defaultSkin, "CharacterDataModel", at + ".defaultSkin");
        if (shared && !shared->atlases.count(Core::EnumName(c->weaponAtlas)))
          Fail("CharacterDataModel", at + ".weaponAtlas", Core::EnumName(c->weaponAtlas),
               "the atlas is missing from bundle shared");
      }
    }
    if (auto& skins = m_db.skinData) {
      for (const auto& [id, skin] : skins->skinData)
        if (skin && skin->enabled) sprite("skin_icon_atlas", skin->icon, "SkinsDataModel", "skinData." + id + ".icon");
    }
    if (auto& visuals = m_db.visualData) {
      for (const auto& [key, visual] : visuals->visuals)
        if (visual) sprite("skills_atlas", visual->powerIcon, "VisualDataModel", "visuals." + key + ".powerIcon");
    }
    if (auto& items = m_db.itemData) {
      // The data keeps the icon without its ending: "helmet" is looked up as "helmet_sm", while
      // the failure points at the icon member.
      for (const auto& [id, item] : items->itemData)
        if (item) sprite("shared_ui_atlas_1", item->icon + "_sm", "ItemsDataModel", "itemData." + id + ".icon");
    }
    if (auto& onchain = m_db.onchainData) {
      // The sprite is named after the achievement's key, as no icon member is read for it. An
      // animated achievement needs no sprite here.
      for (const auto& [key, a] : onchain->achievements)
        if (!a.animated) sprite("onchain_atlas", key, "OnChainDataModel", "achievements." + key);
    }
  }

  // ---- The templates a run loads by the names in the data: the level backgrounds, bullets and
  // trails from bundle "shared", the characters and their skins from bundle "animations".
  void CheckRunTemplates() {
    if (!m_data.bundles) return;
    const BundleAssets* shared = Bundle("shared");
    const BundleAssets* animations = Bundle("animations");
    // Passes over a null bundle, since Bundle has reported it on the way here.
    auto need = [&](const BundleAssets* bundle, const char* bundleName, const std::string& name, const std::string& file,
                    const std::string& member, const std::string& what) {
      if (bundle && !bundle->templates.count(name))
        Fail(file, member, name, what + " is missing from bundle " + bundleName);
    };
    if (auto& gameplay = m_db.gameplayData) {
      for (size_t i = 0; i < gameplay->levels.size(); ++i) {
        const auto& level = gameplay->levels[i];
        // The tutorial's level is played whether enabled or not; another disabled one is never drawn.
        if (level.enabled || level.scene == GameplayDataModel::StarterLevel)
          need(shared, "shared", level.scene, "GameplayDataModel", "levels[" + std::to_string(i) + "].scene",
               "the level's background template");
      }
    }
    // Ids of the enabled characters, filled by the character loop and read by the skin loop after
    // it, so the two loops must keep this order.
    std::set<std::string> playable;
    if (auto& characters = m_db.characterData) {
      for (const auto& [key, c] : characters->characterData) {
        if (!c || !c->enabled) continue;
        playable.insert(key);
        const std::string at = "characterData." + key;
        need(animations, "animations", c->gamePrefab, "CharacterDataModel", at + ".gamePrefab", "the run template");
        // The character's number picks the bullet: gameID 3 asks for PF_Bullet_03 and gameID 12
        // for PF_Bullet_12. Renumbering a character therefore changes the template that it needs.
        need(shared, "shared", "PF_Bullet_" + TwoDigits(c->gameID), "CharacterDataModel", at + ".gameID",
             "the bullet template");
        BulletSprites(shared, at, *c);
        for (const auto& trails : kTrails) {
          if (trails.colour != c->colorProfile) continue;
          // Within a colour the rare and super rare trails have the same name. The set reduces the
          // four names for Blue to three, so a missing one is reported once. All of them are asked
          // for, whatever the character's rarity.
          std::set<std::string_view> named(std::begin(trails.names), std::end(trails.names));
          for (auto trail : named)
            need(shared, "shared", std::string(trail), "CharacterDataModel", at + ".colorProfile", "the bullets' trail");
        }
      }
    }
    if (auto& skins = m_db.skinData) {
      for (const auto& [id, skin] : skins->skinData) {
        // A skin is worn only by its own character, which must be playable.
        if (!skin || !skin->character || !playable.count(skin->character->ID)) continue;
        const std::string at = "skinData." + id;
        need(animations, "animations", skin->gamePrefab, "SkinsDataModel", at + ".gamePrefab", "the run template");
        // An override may be left empty, and then there is no trail of the skin's own to look for.
        if (!skin->vfxOverride.empty())
          need(shared, "shared", skin->vfxOverride, "SkinsDataModel", at + ".vfxOverride", "the bullets' trail");
      }
    }
  }

  // A bullet at weapon level L shows the sprite L / 2 + L % 2, two digits, of the weapon's atlas,
  // in a run and in the front end's previews alike.
  void BulletSprites(const BundleAssets* shared, const std::string& at, const CharacterDataModel::Character& c) {
    auto& weapons = m_db.weaponData;
    if (!shared || !weapons || !c.weapon) return;
    auto weapon = weapons->weaponData.Find(c.weapon->ID);
    const std::string atlasName = Core::EnumName(c.weaponAtlas);
    auto atlas = shared->atlases.find(atlasName);
    if (!weapon || !*weapon || atlas == shared->atlases.end()) return;  // reported elsewhere
    // The same climb as in CheckReachableLevels, so sprites are asked for only up to a level that
    // the prices allow.
    const int top = TopWeaponLevel(**weapon, weapons->weaponLevel);
    // Sprites already reported. Two levels can share one, and the failure then names the lower of
    // them.
    std::set<std::string> told;
    for (int level = 0; level <= top; ++level) {
      // Levels 0 to 5 give 00, 01, 01, 02, 02, 03: an odd level brings a new sprite and the even
      // level after it keeps that sprite.
      const std::string sprite = TwoDigits(level / 2 + level % 2);
      if (!atlas->second.count(sprite) && told.insert(sprite).second)
        Fail("CharacterDataModel", at + ".weaponAtlas", sprite,
             "the bullet sprite of weapon level " + std::to_string(level) + " is missing from atlas " + atlasName +
                 " of bundle shared");
    }
  }

  static std::string TwoDigits(int n) {
    // 7 becomes "07" and 12 stays "12". Numbers above 99 and negative ones are written as they
    // are, without padding or cutting.
    std::string digits = std::to_string(n);
    return n >= 0 && n < 10 ? "0" + digits : digits;
  }

  const BundleAssets* Bundle(const std::string& name) {
    // Needs m_data.bundles to be set, which both callers test first. Each call for a missing
    // bundle adds a failure, so a check should fetch its bundles once and keep the pointers, which
    // point into the data set.
    auto found = m_data.bundles->find(name);
    if (found != m_data.bundles->end()) return &found->second;
    Fail("bundle " + name, "", "", "the bundle is missing");
    return nullptr;
  }

  // ---- Helpers.
  // The highest level a weapon reaches: the upgrade request raises level L while L is not above
  // maxLevel, a row L exists and its price can be paid.
  static int TopWeaponLevel(const WeaponData& weapon, const std::vector<WeaponsDataModel::WeaponLevel>& rows) {
    // The size is tested before the row is read, so the climb cannot run past the table. Prices
    // 10, 20 and 0 with maxLevel 5 give level 2, as the third row cannot be paid. The result can
    // reach maxLevel + 1 or the number of rows, so test it before using it as an index.
    int level = 0;
    while (level <= weapon.maxLevel && level < static_cast<int>(rows.size()) && rows[level].cost > 0) ++level;
    return level;
  }

  // The database keeps ownership; callers test for null, which means that the model is absent.
  RewardDataModel* Rewards() { return m_db.rewardData.get(); }
  StatsUpgradeDataModel* Stats() { return m_db.statsUpgradeDataModel.get(); }

  // Calls f for the premium rolls and then the standard ones, with a path such as premiumRolls[0]
  // that callers extend by a member name. The tables are reached through pointers, so no roll is
  // copied.
  template <class F>
  static void ForEachRoll(const GashaDataModel& gasha, F f) {
    const std::pair<const char*, const std::vector<GashaDataModel::GashaRoll>*> tables[] = {
        {"premiumRolls", &gasha.premiumRolls}, {"standardRolls", &gasha.standardRolls}};
    for (const auto& [name, rolls] : tables) {
      for (size_t i = 0; i < rolls->size(); ++i) f(std::string(name) + "[" + std::to_string(i) + "]", (*rolls)[i]);
    }
  }

  const DataSet& m_data;
  GameDatabase m_db;
  // Loaded only to be compared with m_db in CheckSecondLoad; the other checks read m_db.
  GameDatabase m_second;
  std::vector<DataFailure> m_failures;
  // Filled by CollectTextKeys during CheckLanguageTable. It may hold the same key several times,
  // and the reading loop skips the repeats.
  std::vector<NamedKey> m_keys;
};

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::string bytes;
  // Any outcome but Done counts as no text, so a caller cannot tell a missing file from one that
  // failed to read.
  if (engine::ReadWholeFile(path.string(), bytes) != engine::FileRead::Done) return std::nullopt;
  return bytes;
}

// The text asset of that name in a bundle folder: the file whose name without extension it is.
std::optional<std::string> ReadAsset(const std::filesystem::path& folder, std::string_view name) {
  std::error_code ec;
  // A folder that cannot be opened sets ec and gives an empty walk, so it ends in nullopt like a
  // folder without the asset. stem drops the last extension: "default_save.json" matches
  // "default_save".
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().stem() == name) return ReadText(entry.path());
  }
  return std::nullopt;
}

}  // namespace

std::string DataFailure::ToString() const {
  // An empty member or id is left out with its punctuation. File "SkinsDataModel", member
  // "skinData.a.icon", id "b" and message "m" give "SkinsDataModel: skinData.a.icon [b]: m".
  std::string out = file;
  if (!member.empty()) out += ": " + member;
  if (!id.empty()) out += " [" + id + "]";
  return out + ": " + message;
}

namespace {

// The templates and atlas sprites a bundle's description names.
BundleAssets AssetsOf(const engine::BundleDescription& description) {
  BundleAssets assets;
  assets.templates.insert(description.templates.begin(), description.templates.end());
  for (const auto& atlas : description.atlases) {
    // Creates the entry even for an atlas without sprites, so the atlas counts as present and only
    // the names looked up in it fail. Two atlases of one name are merged.
    auto& sprites = assets.atlases[atlas.name];
    for (const auto& sprite : atlas.sprites) sprites.insert(sprite.name);
  }
  return assets;
}

}  // namespace

std::optional<DataSet> DataSet::ReadFolder(const std::string& bundlesDir, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path root(bundlesDir);
  std::error_code ec;
  // settings/ is the one folder that must exist. A missing language table or new player's record
  // just leaves its member empty, and the checker reports it as a failure of the data.
  if (!fs::is_directory(root / "settings", ec)) {
    if (error) *error = "no bundle folder settings/ under " + bundlesDir;
    return std::nullopt;
  }
  DataSet data;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(root / "settings", ec)) {
    // Names that begin with a dot are passed over. A directory entry's file name is not empty, so
    // front() has a character to read.
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
  }
  // directory_iterator promises no order. Sorting fixes the order of loading, and with it the
  // order of the reported failures.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    auto text = ReadText(path);
    if (!text) {
      if (error) *error = "cannot read " + path.string();
      return std::nullopt;
    }
    // The name keeps its extension, which Load removes with GameDatabase::CutAssetName.
    data.settings.emplace_back(path.filename().string(), std::move(*text));
  }
  data.localisation = ReadAsset(root / "localisation", "localisation");
  data.defaultSave = ReadAsset(root / "shared", "default_save");
  // Makes the member present though still empty, which turns the asset checks on. A bundle whose
  // description cannot be read as a file is skipped in the loop and then reported by the checker
  // as missing.
  data.bundles.emplace();
  for (const char* bundle : {"shared", "animations"}) {
    auto text = ReadText(root / bundle / engine::BundleFile::kIndexName);
    if (!text) continue;
    // The last argument turns exceptions off, so text that is not JSON comes back as a discarded
    // value for the test below. The reason is empty in that case, and the message ends without
    // one.
    auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
    engine::BundleDescription description;
    std::string why;
    if (json.is_discarded() || !engine::BundleDescription::FromJson(json, &description, &why)) {
      if (error) *error = std::string("the description of bundle ") + bundle + " cannot be read" + (why.empty() ? "" : ": " + why);
      return std::nullopt;
    }
    (*data.bundles)[bundle] = AssetsOf(description);
  }
  return data;
}

bool DataSet::ReadPackedBundles(const std::string& packedDir, std::string* error) {
  namespace fs = std::filesystem;
  // Discards what ReadFolder took from the bundle folders, so that names are then looked up in the
  // packed bundles alone. A packed file that does not exist is skipped and later reported as a
  // missing bundle.
  bundles.emplace();
  for (const char* bundle : {"shared", "animations"}) {
    const fs::path file = fs::path(packedDir) / bundle;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    engine::BundleContents contents;
    std::string why;
    // Returning here can leave bundles partly filled, so the data set is not to be used after
    // false; RunDataValidator drops it.
    if (!engine::BundleFile::Read(file.string(), &contents, &why)) {
      if (error) *error = "the packed bundle " + file.string() + " cannot be read: " + why;
      return false;
    }
    (*bundles)[bundle] = AssetsOf(contents.description);
  }
  return true;
}

std::vector<DataFailure> ValidateDataSet(const DataSet& data) {
  // The checker lives for this one call, within the lifetime of data, so the reference it keeps
  // stays valid. The returned failures own their strings and can outlive the data set.
  return Checker(data).Run();
}

// Returns 0 only if the data set was read and no check failed. It returns 1 both for a set that
// cannot be read and for one with failures; the text written to out tells the two apart.
int RunDataValidator(const std::string& bundlesDir, std::ostream& out, const std::string& packedDir) {
  std::string error;
  auto data = DataSet::ReadFolder(bundlesDir, &error);
  // The order of the conditions matters: packed bundles are read only after the folder was read
  // and only if a directory is given. Dropping the data set on failure sends both kinds of read
  // error through the same message.
  if (data && !packedDir.empty() && !data->ReadPackedBundles(packedDir, &error)) data.reset();
  if (!data) {
    out << "data set: " << error << "\n";
    return 1;
  }
  out << "sprites and templates looked up in "
      << (packedDir.empty() ? "the bundle folders' descriptions (no packed bundles)" : "the packed bundles of " + packedDir)
      << "\n";
  auto failures = ValidateDataSet(*data);
  for (const auto& f : failures) out << f.ToString() << "\n";
  if (failures.empty()) {
    out << "data set " << bundlesDir << ": OK\n";
    return 0;
  }
  out << "data set " << bundlesDir << ": " << failures.size() << (failures.size() == 1 ? " failure" : " failures")
      << "\n";
  return 1;
}

}  // namespace Pelleron
