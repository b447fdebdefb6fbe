// The questions the front end and the run ask of the client's data and the user record. They
// read App's game database and record and change nothing.
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/app_utility.h"
#include "platform/log.h"
#include "services/ad_manager.h"
#include "utility/epoch.h"

namespace Pelleron {
namespace {

// Gives the table behind the pointer, or throws with its name, so that the queries below report
// absent data instead of reading through null. The result is a reference into the database, not a
// copy.
template <class M>
const M& Model(const std::shared_ptr<M>& model, const char* file) {
  if (!model) throw std::runtime_error(std::string("The game data has no ") + file);
  return *model;
}

// Checks ownership before the skill, so a missing character gets the caller's own message and a
// missing skill the common one. Once it has returned, the callers can read skills.at(skillID)
// knowing that the entry exists.
const CharacterInfo& OwnedWithSkill(const UserDataModel& user, std::string_view characterID,
                                    std::string_view skillID, const std::string& notOwned) {
  const CharacterInfo* info = user.GetCharacter(characterID);
  if (!info) throw std::runtime_error(notOwned);
  if (!info->skills.ContainsKey(skillID))
    throw std::runtime_error("Character [" + std::string(characterID) + "] does not have skill [" +
                             std::string(skillID) + "]");
  return *info;
}

// The price comes as a function because it is asked for only below the maximum: at the maximum the
// price table need not have a row. With maxLevel 5, level 4 gives UpgradeLevel 5 and the price of
// row 4; level 5 gives IsMaxed, Amount 0 and UpgradeLevel 5.
UpgradeCostData Cost(std::string_view skillID, int level, int maxLevel, const std::function<int()>& price) {
  UpgradeCostData cost;
  cost.ID = std::string(skillID);
  cost.IsMaxed = maxLevel < level + 1;
  cost.Amount = cost.IsMaxed ? 0 : price();
  cost.Currency = Currency::Gold;
  cost.Level = level;
  cost.UpgradeLevel = cost.IsMaxed ? level : level + 1;
  cost.CanUpgrade = !cost.IsMaxed;
  return cost;
}

// Points over the experience the row asks for; a row that asks for none (or a rarity it has no
// column for) gives no progress rather than a division by zero.
float Progress(const LevelDataModel& levels, int level, int points, const Rarity& rarity) {
  // A negative level must leave here, before the cast turns it into a huge index. The upper end is
  // not checked: both callers compare the level with the size of expLevel first.
  if (level < 0) return 0;
  const int exp = levels.expLevel[static_cast<size_t>(level)].Exp(rarity);
  if (exp <= 0) return 0;
  // 30 points against 120 give 0.25. Negative points are raised to 0, but nothing caps the top:
  // 150 against 120 give 1.25.
  const float progress = static_cast<float>(points) / static_cast<float>(exp);
  return progress < 0 ? 0 : progress;
}

}  // namespace

// The maximum comes from the character's own weapon, the price from the weapon level table that
// all characters share. The row read is that of the current level, so going from level 3 to 4
// costs what row 3 says.
UpgradeCostData App::GetWeaponUpgradeCost(std::string_view characterID, std::string_view skillID) const {
  const CharacterInfo& info =
      OwnedWithSkill(*UserData, characterID, skillID, "Cannot upgrade a skill for a character not owned");
  const int level = info.skills.at(skillID);
  auto character = GameDB->GetCharacterData(characterID);
  if (!character || !character->weapon)
    throw std::runtime_error("Character [" + std::string(characterID) + "] has no weapon in the game data");
  const GameDatabase& db = *GameDB;
  return Cost(skillID, level, character->weapon->maxLevel, [&] {
    return Model(db.weaponData, "WeaponsDataModel").weaponLevel.at(static_cast<size_t>(level)).cost;
  });
}

// Here both the maximum and the prices come from the skill's own entry, and the character only
// supplies the current level. As with weapons, costs is indexed by the level being left, not the
// one being reached.
UpgradeCostData App::GetNormalUpgradeCost(std::string_view characterID, std::string_view skillID) const {
  const CharacterInfo& info =
      OwnedWithSkill(*UserData, characterID, skillID, "Cannot upgrade a skill for a character not owned");
  const int level = info.skills.at(skillID);
  // Find gives a pointer to a stored pointer, so the entry may be absent or present but empty;
  // both are refused before the double dereference.
  const auto* entry = Model(GameDB->skillUpgradeData, "SkillUpgradeModel").skillUpgradeData.Find(skillID);
  if (!entry || !*entry) throw std::runtime_error("Skill [" + std::string(skillID) + "] is not in the skill upgrade data");
  const SkillUpgradeModel::SkillUpgrade& skill = **entry;
  return Cost(skillID, level, skill.maxLevel, [&] { return skill.costs.at(static_cast<size_t>(level)); });
}

int App::GetSkillLevel(std::string_view characterID, std::string_view skillID) const {
  const CharacterInfo& info =
      OwnedWithSkill(*UserData, characterID, skillID, "This character [" + std::string(characterID) + "] is not owned");
  return info.skills.at(skillID);
}

// A level below zero becomes a huge index in the cast, so it is left to at to refuse it along with
// levels past the end.
const WeaponsDataModel::WeaponLevel& App::GetWeaponLevel(int level) const {
  return Model(GameDB->weaponData, "WeaponsDataModel").weaponLevel.at(static_cast<size_t>(level));
}

bool App::HasFunds(const Currency& currency, int amount) const { return UserData->HasFunds(currency, amount); }

// Points are tested before the level, so no points means 0 even beyond the last row. With 10 rows,
// levels 0 to 9 are looked up and level 10 with some points counts as full.
float App::GetCharacterProgress(int level, int points, const Rarity& rarity) const {
  if (points <= 0) return 0;
  const LevelDataModel& levels = Model(GameDB->levelData, "LevelDataModel");
  if (level >= static_cast<int>(levels.expLevel.size())) return 1;
  return Progress(levels, level, points, rarity);
}

// Tests in the opposite order to the overload above: a character beyond the last row shows 1 even
// with no points.
float App::GetCharacterProgress(const CharacterInfo& characterInfo, const Rarity& rarity) const {
  const LevelDataModel& levels = Model(GameDB->levelData, "LevelDataModel");
  if (characterInfo.level >= static_cast<int>(levels.expLevel.size())) return 1;
  if (characterInfo.points == 0) return 0;
  return Progress(levels, characterInfo.level, characterInfo.points, rarity);
}

// Being in the record is not enough: a character that the player owns but the game data no longer
// lists counts as locked.
bool App::IsCharacterUnlocked(std::string_view key) const {
  return UserData->GetCharacter(key) != nullptr && GameDB->GetCharacterData(key) != nullptr;
}

// The index is a position in the character table, whereas CharacterIDFromIndex matches gameID; the
// two agree only if the table is ordered that way. A position outside the table becomes an empty
// key rather than an out-of-range access.
bool App::IsCharacterUnlocked(int index) const {
  const auto& characters = Model(GameDB->characterData, "CharacterDataModel").characterData;
  const bool inData = index >= 0 && static_cast<size_t>(index) < characters.size();
  return IsCharacterUnlocked(inData ? std::string_view(characters.EntryAt(static_cast<size_t>(index)).first)
                                    : std::string_view());
}

bool App::IsCharacterUnlocked(const Core::Pair<int, std::string>& pair) const { return IsCharacterUnlocked(pair.first); }

// Walks the table and returns the first key whose gameID matches, skipping empty entries; callers
// must expect an empty string when there is no match.
std::string App::CharacterIDFromIndex(int index) const {
  for (const auto& [key, character] : Model(GameDB->characterData, "CharacterDataModel").characterData)
    if (character && character->gameID == index) return key;
  return "";
}

std::string App::CharacterIDFromIndex(const Core::Pair<int, std::string>& pair) const {
  return CharacterIDFromIndex(pair.first);
}

// A key without a rule counts as switched off.
bool App::Advert_Enabled(std::string_view adkey) const {
  const AdsDataModel::RewardData* rule = Model(GameDB->adsData, "AdsDataModel").rewardData.Find(adkey);
  return rule && rule->enabled;
}

// The tests on the service, the key and the session count come before the rule lookup, so an empty
// key or a first-session player never reaches it.
bool App::Advert_CanUse(std::string_view adKey) const {
  if (!AdManager::IsInitialised() || adKey.empty()) return false;
  if (UserData->stats.numOfSessions < 2) return false;
  const AdsDataModel::RewardData& rule = Model(GameDB->adsData, "AdsDataModel").rewardData.at(adKey);
  if (!rule.enabled) return false;
  const UserDataModel::Ads* window = UserData->ads.Find(adKey);
  // A used-up window blocks only until its reset time. With dailyMax 3, count 3 and resetTime
  // 1000, the answer is no at 999 and yes at 1000. The count is only read here, not reset.
  return !window || window->count < rule.dailyMax || window->resetTime <= Epoch::Now();
}

// The result goes below zero once the window has run out: a resetTime of 1000 gives -60 at 1060.
// The reset time is widened to 64 bits before the subtraction.
int64_t App::Advert_TimeRemaining(std::string_view adKey) const {
  // Without a window there is nothing to count down: the key is as good as reset.
  const UserDataModel::Ads* window = UserData->ads.Find(adKey);
  return window ? static_cast<int64_t>(window->resetTime) - Epoch::UnixSeconds() : 0;
}

// A fixed threshold, unlike AppUtility::HasPurchasedIAP: if "minNumPurchases" were 3, a player
// with one purchase would get false from both.
bool App::IsNonSpender() const { return UserData->stats.numIAPPurchases <= 0; }

// Before the app or its general data exists the answer is a quiet false; only a missing setting in
// loaded data is logged.
bool AppUtility::HasPurchasedIAP() {
  const App* app = App::Instance();
  if (!app || !app->GameDB || !app->GameDB->generalData) return false;
  const GeneralDataModel::Value* threshold = app->GameDB->generalData->settings.Find("minNumPurchases");
  if (!threshold) {
    engine::Log::Error("General setting \"minNumPurchases\" is missing: counting the player as no spender");
    return false;
  }
  return app->UserData->stats.numIAPPurchases >= threshold->ToInt();
}

}  // namespace Pelleron
