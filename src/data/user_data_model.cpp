/*
 * Implements the player's record: lookups with defaults, spending from the bank, creation and
 * checking of player ids, and the member tables that shape the saved JSON. Lookups go through the
 * ordered dictionaries and mostly answer a missing entry with a default, while currency access
 * requires the entry to exist. A new player gets an id from one random generator that all threads
 * share behind a mutex.
 */
#include "data/user_data_model.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>

namespace Pelleron {

// ---- CharacterInfo

CharacterInfo& CharacterInfo::AddSkill(const std::string& skill, int skillLevel) {
  // Returns the character itself so that calls can be chained.
  skills.Add(skill, skillLevel);
  return *this;
}

// Raises the stored level in place by one; no cost is taken and no maximum is checked here.
void CharacterInfo::UpgradeSkill(std::string_view skillID) { skills.at(skillID) += 1; }

bool CharacterInfo::HasSkill(std::string_view skillID) const {
  if (skillID.empty()) throw std::invalid_argument("SkillID is null or empty");
  return skills.ContainsKey(skillID);
}

// An unknown skill gives 0, the same as a skill stored at level 0; use HasSkill to tell them
// apart.
int CharacterInfo::SkillLevel(std::string_view key) const {
  const int* value = skills.Find(key);
  return value ? *value : 0;
}

std::string CharacterInfo::GetSlot(std::string_view slot, const std::string& defValue) const {
  const std::string* value = slots.Find(slot);
  return value ? *value : defValue;
}

void CharacterInfo::SetSlot(std::string_view slot, const std::string& equipment) { slots.Set(slot, equipment); }

const MemberTable<CharacterInfo>& CharacterInfo::Members() {
  static const MemberTable<CharacterInfo> table = MemberTable<CharacterInfo>("CharacterInfo")
                                                      .Add("level", &CharacterInfo::level)
                                                      .Add("points", &CharacterInfo::points)
                                                      .Add("skin", &CharacterInfo::skin)
                                                      .Add("skills", &CharacterInfo::skills)
                                                      .Add("slots", &CharacterInfo::slots);
  return table;
}

const MemberTable<ItemInfo>& ItemInfo::Members() {
  static const MemberTable<ItemInfo> table = MemberTable<ItemInfo>("ItemInfo").Add("level", &ItemInfo::level);
  return table;
}

const MemberTable<LootInfo>& LootInfo::Members() {
  static const MemberTable<LootInfo> table =
      MemberTable<LootInfo>("LootInfo").Add("rarity", &LootInfo::rarity).Add("table", &LootInfo::table);
  return table;
}

// ---- UserDataModel parts

const MemberTable<UserDataModel::PlayerData>& UserDataModel::PlayerData::Members() {
  static const MemberTable<PlayerData> table = MemberTable<PlayerData>("UserDataModel.PlayerData")
                                                   .Add("rank", &PlayerData::rank)
                                                   .Add("character", &PlayerData::character)
                                                   .Add("exp", &PlayerData::exp)
                                                   .Add("sessionsStarted", &PlayerData::sessionsStarted)
                                                   .Add("sessionsEnded", &PlayerData::sessionsEnded);
  return table;
}

// The default covers both a record with no global table and a table without the key. A stored 0 is
// returned as 0.
int UserDataModel::Stats::GetStat(std::string_view key, int defValue) const {
  if (!global) return defValue;
  const int* value = global->Find(key);
  return value ? *value : defValue;
}

const MemberTable<UserDataModel::Stats>& UserDataModel::Stats::Members() {
  static const MemberTable<Stats> table = MemberTable<Stats>("UserDataModel.Stats")
                                              .Add("advertiseIndex", &Stats::advertiseIndex)
                                              .Add("spender", &Stats::spender)
                                              .Add("numIAPPurchases", &Stats::numIAPPurchases)
                                              .Add("numOfSessions", &Stats::numOfSessions)
                                              .Add("global", &Stats::global);
  return table;
}

const MemberTable<UserDataModel::Ads>& UserDataModel::Ads::Members() {
  static const MemberTable<Ads> table =
      MemberTable<Ads>("UserDataModel.Ads").Add("resetTime", &Ads::resetTime).Add("count", &Ads::count);
  return table;
}

// ---- UserDataModel

CharacterInfo* UserDataModel::GetCharacter(std::string_view key) { return characters.Find(key); }
const CharacterInfo* UserDataModel::GetCharacter(std::string_view key) const { return characters.Find(key); }

// The index follows the dictionary's own order. A negative index is ruled out before the cast, and
// an index past the end gives an empty text, so with two characters only 0 and 1 name one.
std::string UserDataModel::GetCharacterKey(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= characters.size()) return "";
  return characters.EntryAt(static_cast<size_t>(index)).first;
}

int UserDataModel::GetItemLevel(std::string_view item) const {
  const ItemInfo* info = items.Find(item);
  return info ? info->level : 0;
}

std::string UserDataModel::GetSkin(std::string_view characterId) const {
  const CharacterInfo* info = characters.Find(characterId);
  return info && info->skin ? *info->skin : "";
}

// The version is not used. An id that is already set is kept, so a repeated call does not change
// who the player is.
void UserDataModel::NewPlayer(const std::optional<GameVersion>&) {
  if (!UID || UID->empty()) UID = NewGuid();
}

int UserDataModel::GetSkillLevel(std::string_view characterId, std::string_view id) const {
  const CharacterInfo* info = characters.Find(characterId);
  return info ? info->SkillLevel(id) : 0;
}

// Takes the amount only when the balance covers it: from 100, spending 100 leaves 0, while 101
// returns false and changes nothing.
bool UserDataModel::Spend(const Currency& currency, int amount) {
  // A negative amount would pass the balance check and add money: 100 less -50 is 150.
  if (amount <= 0) return false;
  // A reference, so the subtraction below changes the bank itself.
  int& balance = bank.at(currency.m_CurrencyName);
  if (balance < amount) return false;
  balance -= amount;
  return true;
}

// A zero amount passes here on a zero balance although Spend refuses it, so the result of Spend
// decides whether a payment was made.
bool UserDataModel::HasFunds(const Currency& currency, int amount) const {
  return bank.at(currency.m_CurrencyName) >= amount;
}

namespace {
// One generator for every thread (requests run on workers), seeded from the device until a seed is given.
std::mutex s_guidMutex;
// The static's construction is thread-safe but drawing from it is not, so callers hold
// s_guidMutex.
std::mt19937_64& GuidGenerator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}
}  // namespace

// Restarts the sequence for all threads, since they share the generator.
void UserDataModel::SeedGuids(uint64_t seed) {
  std::lock_guard<std::mutex> lock(s_guidMutex);
  GuidGenerator().seed(seed);
}

std::string UserDataModel::NewGuid() {
  uint64_t high, low;
  {
    std::lock_guard<std::mutex> lock(s_guidMutex);
    // Both halves are drawn under one lock, so ids made by other threads cannot split the pair.
    // The order, high then low, also decides which id a seed gives.
    high = GuidGenerator()();
    low = GuidGenerator()();
  }
  // Version 4, variant 10xx, as random ids are.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b; the line before
  // makes the third group start with 4.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // 32 digits, 4 hyphens and the terminating null.
  char text[37];
  // The high half fills the groups of 8, 4 and 4 digits, the low half those of 4 and 12. Zero
  // padding keeps the length fixed even when a group has leading zeros.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

bool UserDataModel::IsWellFormedId(std::string_view id) {
  constexpr size_t kMaxIdLength = 64;
  if (id.empty() || id.size() > kMaxIdLength) return false;
  // Bytes from 0x80 up fail either way: as signed char they are negative and fail the first test,
  // as unsigned the second.
  return std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

const MemberTable<UserDataModel>& UserDataModel::Members() {
  using U = UserDataModel;
  // The order of these entries is the order in which the members are written, so moving one
  // changes the saved document. Loot alone is marked against merging.
  static const MemberTable<U> table = MemberTable<U>("UserDataModel")
                                          .Add("UID", &U::UID)
                                          .Add("originalVersion", &U::originalVersion)
                                          .Add("currentVersion", &U::currentVersion)
                                          .Add("achievements", &U::achievements)
                                          .Add("ads", &U::ads)
                                          .Add("bank", &U::bank)
                                          .Add("characters", &U::characters)
                                          .Add("skins", &U::skins)
                                          .Add("player", &U::player)
                                          .Add("items", &U::items)
                                          .Add("loot", &U::loot, Mark::NoMerge)
                                          .Add("stats", &U::stats);
  return table;
}

// The header declares these instantiations extern, so they are generated once, here; a new record
// type needs a line in both places.
template class MemberTable<CharacterInfo>;
template class MemberTable<ItemInfo>;
template class MemberTable<LootInfo>;
template class MemberTable<UserDataModel::PlayerData>;
template class MemberTable<UserDataModel::Stats>;
template class MemberTable<UserDataModel::Ads>;
template class MemberTable<UserDataModel>;

}  // namespace Pelleron
