#pragma once
// The player's whole progress. Its JSON form is the save file, the default record and the shape
// of every patch; the members are in the order they are written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/shared_data.h"
#include "data/value_types.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

using DictionaryStrInt = OrderedDictionary<int>;
using DictionaryStrDecimal = OrderedDictionary<double>;
using DictionaryStrStr = OrderedDictionary<std::string>;

// One owned character.
class CharacterInfo {
 public:
  int level = 0;
  int points = 0;                   // experience toward the next level
  std::optional<std::string> skin;  // the chosen skin; "" is the default skin, none: never chosen
  OrderedDictionary<int> skills;    // skill id -> level
  OrderedDictionary<std::string> slots;  // slot name -> item id; "" marks an emptied slot

  // Adds a skill; an id it has already is an error.
  CharacterInfo& AddSkill(const std::string& skill, int level);
  // The skill must exist (callers check HasSkill).
  void UpgradeSkill(std::string_view skillID);
  // An empty id is an error.
  bool HasSkill(std::string_view skillID) const;
  int SkillLevel(std::string_view key) const;
  // The item in the slot ("" for an emptied one), or `defValue` when the slot was never set.
  std::string GetSlot(std::string_view slot, const std::string& defValue) const;
  void SetSlot(std::string_view slot, const std::string& equipment);
  void SetSkin(const std::string& skinId) { skin = skinId; }

  bool operator==(const CharacterInfo&) const = default;

  static const MemberTable<CharacterInfo>& Members();
};

class ItemInfo {
 public:
  int level = 0;
  ItemInfo() = default;
  explicit ItemInfo(int itemLevel) : level(itemLevel) {}
  bool operator==(const ItemInfo&) const = default;
  static const MemberTable<ItemInfo>& Members();
};

// One unopened loot chest. It must carry a rarity: a nameless one writes as null, which no read
// accepts back.
class LootInfo {
 public:
  Rarity rarity;
  std::string table;  // its table in the loot chest file
  LootInfo() = default;
  LootInfo(Rarity chestRarity, std::string chestTable, bool /*acquired*/)
      : rarity(std::move(chestRarity)), table(std::move(chestTable)) {}
  // Equal chests write the same: the rarity's name counts, not only its value.
  bool operator==(const LootInfo& o) const {
    return rarity.m_RarityName == o.rarity.m_RarityName && rarity.m_intValue == o.rarity.m_intValue &&
           table == o.table;
  }
  static const MemberTable<LootInfo>& Members();
};

using DictionaryStrItemInfo = OrderedDictionary<ItemInfo>;
using DictionaryStrLootInfo = OrderedDictionary<LootInfo>;
using DictionaryCharInfo = OrderedDictionary<CharacterInfo>;

class UserDataModel : public DBObject {
 public:
  struct PlayerData {
    int rank = 0;
    std::optional<std::string> character;  // the selected character id
    int exp = 0;
    int sessionsStarted = 0;
    int sessionsEnded = 0;
    bool operator==(const PlayerData&) const = default;
    static const MemberTable<PlayerData>& Members();
  };

  struct Stats {
    int advertiseIndex = 0;
    std::optional<std::string> spender;
    int numIAPPurchases = 0;
    int numOfSessions = 0;
    std::optional<OrderedDictionary<int>> global;

    int GetStat(std::string_view key, int defValue) const;
    bool operator==(const Stats&) const = default;
    static const MemberTable<Stats>& Members();
  };

  // The window of one rewarded-advert key.
  struct Ads {
    int resetTime = 0;  // UTC seconds at which the window ends; 0 before the first view
    int count = 0;
    bool operator==(const Ads&) const = default;
    static const MemberTable<Ads>& Members();
  };

  std::optional<std::string> UID;
  std::optional<GameVersion> originalVersion;
  std::optional<GameVersion> currentVersion;
  DictionaryStrInt achievements;
  OrderedDictionary<Ads> ads;
  DictionaryStrInt bank;
  DictionaryCharInfo characters;
  DictionaryStrInt skins;
  PlayerData player;
  DictionaryStrItemInfo items;
  DictionaryStrLootInfo loot;  // a patch that names it replaces it whole
  Stats stats;

  CharacterInfo* GetCharacter(std::string_view key);
  const CharacterInfo* GetCharacter(std::string_view key) const;
  std::string GetCharacterKey(int index) const;
  bool HasItem(std::string_view item) const { return items.ContainsKey(item); }
  int GetItemLevel(std::string_view item) const;
  // The chosen skin of an owned character; "" when it is not owned or has none.
  std::string GetSkin(std::string_view characterId) const;
  bool HasSkin(std::string_view skinId) const { return skins.ContainsKey(skinId); }
  // Gives the record a new random id unless it has one.
  void NewPlayer(const std::optional<GameVersion>& version);
  void SetVersion(const GameVersion& version) { currentVersion = version; }
  bool HasAds(std::string_view key) const { return ads.ContainsKey(key); }
  Ads& GetAds(std::string_view key) { return ads.at(key); }
  void PutAds(std::string_view key, const Ads& value) { ads.Set(key, value); }
  bool HasAchievement(std::string_view key) const { return achievements.ContainsKey(key); }
  int GetSkillLevel(std::string_view characterId, std::string_view id) const;
  // The bank must hold the currency (a missing one is an error).
  bool Spend(const Currency& currency, int amount);
  bool HasFunds(const Currency& currency, int amount) const;

  // A new random id: 36 characters, lower-case hexadecimal with hyphens.
  static std::string NewGuid();
  // The ids that follow come from this seed, so a seeded run makes the same new player.
  static void SeedGuids(uint64_t seed);
  // An id as the game writes and stores it: 1 to 64 printable ASCII characters, no space or line
  // end. Anything else in the id file is damage, not an id.
  static bool IsWellFormedId(std::string_view id);

  // Member by member; equal records write the same document.
  bool operator==(const UserDataModel&) const = default;

  static const MemberTable<UserDataModel>& Members();
};

extern template class MemberTable<CharacterInfo>;
extern template class MemberTable<ItemInfo>;
extern template class MemberTable<LootInfo>;
extern template class MemberTable<UserDataModel::PlayerData>;
extern template class MemberTable<UserDataModel::Stats>;
extern template class MemberTable<UserDataModel::Ads>;
extern template class MemberTable<UserDataModel>;

}  // namespace Pelleron
