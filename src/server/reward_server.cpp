/*
 * Turns a reward id into changes to a request's working record, its JSON patch and its reward
 * list. ApplyReward picks a handler by the reward's type; Can settles the final id, reward and
 * amount through its references, and Apply then writes with those same values. Several grants may
 * share one patch, so later ones build on earlier ones: new currency balances live in the patch
 * alone, while item levels are kept in both record and patch. Can must therefore run right before
 * its Apply, against the current state.
 */
#include "server/reward_server.h"

#include <climits>
#include <vector>

#include "data/items_data_model.h"
#include "data/value_types.h"
#include "utility/rng.h"

namespace Pelleron {

namespace {

bool FitsInt32(int64_t value) { return value >= INT_MIN && value <= INT_MAX; }

// The level an item has after a grant of `amount`: the owned level plus the amount, or 0 for an
// item not owned yet. In 64 bits, so that a huge amount is seen as too high rather than wrapping.
int64_t LevelAfterGrant(const UserDataModel& userData, const std::string& itemId, int amount) {
  const ItemInfo* owned = userData.items.Find(itemId);
  return owned ? static_cast<int64_t>(owned->level) + amount : 0;
}

}  // namespace

// ---- RewardHandlerBase

void RewardHandlerBase::Apply(std::string& id, RewardItemPtr& reward, int& amount, UserDataModel& userData, Json& set,
                              PairIntList& accumlated) {
  OnApply(id, reward, amount, userData, set, accumlated);
  FinalizeApply(OnAccumulate(id, reward), amount, accumlated);
}

// Two grants of 50 and 30 under one accumulating id end as a single pair of 80. The match is on
// the list id, so two reward ids paying the same currency stay separate pairs.
void RewardHandlerBase::FinalizeApply(const std::string& id, int amount, PairIntList& accumlated) {
  if (Accumulate()) {
    for (auto& pair : accumlated) {
      if (pair.first == id) {
        pair.second += amount;
        return;
      }
    }
  }
  accumlated.emplace_back(id, amount);
}

// ---- Bank

namespace {
bool IsBankKey(const std::string& key) { return key == "gold" || key == "pearls" || key == "extraLives"; }

// The balance the patch or, when it has none yet, the record holds.
int64_t CurrentBalance(const std::string& key, const UserDataModel& userData, const Json& set) {
  // The patch comes first because a bank grant leaves an existing record balance as it was. With
  // 100 in the record and 130 in the patch after a grant of 30, a further 20 must be checked
  // against 130.
  auto bank = set.find("bank");
  if (bank != set.end() && bank->is_object()) {
    auto entry = bank->find(key);
    if (entry != bank->end()) return entry->get<int>();
  }
  const int* balance = userData.bank.Find(key);
  return balance ? *balance : 0;
}
}  // namespace

bool BankRewardHandler::Can(std::string&, RewardItemPtr& reward, int& amount, const UserDataModel& userData,
                            const Json& set, const PairIntList&) {
  if (!reward || !IsBankKey(reward->key)) return false;
  return FitsInt32(CurrentBalance(reward->key, userData, set) + amount);
}

void BankRewardHandler::OnApply(std::string&, RewardItemPtr& reward, int& amount, UserDataModel& userData, Json& set,
                                PairIntList&) {
  const std::string& key = reward->key;
  int* held = userData.bank.Find(key);
  // A currency the record lacks is entered at 0; the sum itself goes only into the patch. Adding
  // it to the record too would count it twice when the patch has no entry for a later reader of
  // both.
  const int balance = held ? *held : userData.bank.Set(key, 0);
  auto bank = set.find("bank");
  if (bank != set.end() && bank->is_object()) {
    auto entry = bank->find(key);
    if (entry != bank->end()) {
      *entry = entry->get<int>() + amount;
    } else {
      (*bank)[key] = balance + amount;
    }
  } else {
    set["bank"] = Json::object({{key, balance + amount}});
  }
}

// ---- Item

bool ItemRewardHandler::Can(std::string& id, RewardItemPtr& reward, int& amount, const UserDataModel& userData,
                            const Json&, const PairIntList&) {
  if (!reward) return false;
  const ItemsDataModel& items = RequestServer::GetModel<ItemsDataModel>();
  if (!reward->isCategory) {
    auto item = items.itemData.Find(reward->key);
    if (!item || !*item) return false;
    // With numLevels 5, an owned level 3 plus 1 gives 4 and passes, while 3 plus 2 gives 5 and is
    // refused.
    if (LevelAfterGrant(userData, reward->key, amount) >= (*item)->numLevels) return false;
    id = reward->key;
    return true;
  }

  Rarity rarity;
  try {
    // For a category the key names a rarity instead of an item; a name that does not convert is a
    // refusal, not an exception for the caller.
    rarity = Rarity::FromString(reward->key);
  } catch (const ConversionError&) {
    return false;
  }
  if (userData.items.size() == items.itemData.size()) return false;
  std::vector<std::pair<std::string, std::shared_ptr<ItemData>>> candidates;
  for (const auto& [itemId, item] : items.itemData) {
    if (!item || !(item->rarity == rarity)) continue;
    const ItemInfo* owned = userData.items.Find(itemId);
    if (!owned || owned->level < item->numLevels) candidates.emplace_back(itemId, item);
  }
  while (!candidates.empty()) {
    const size_t pick = static_cast<size_t>(Rng::Range(0, static_cast<int>(candidates.size())));
    const auto& [itemId, item] = candidates[pick];
    if (LevelAfterGrant(userData, itemId, amount) < item->numLevels) {
      RewardItemPtr record = RequestServer::GetModel<RewardDataModel>().Find("item", itemId);
      if (!record) return false;
      reward = std::move(record);
      id = itemId;
      amount = 1;
      return true;
    }
    // Each failed pick leaves the list, so the loop ends even when no candidate can take the
    // amount.
    candidates.erase(candidates.begin() + static_cast<long>(pick));
  }
  return false;
}

void ItemRewardHandler::OnApply(std::string& id, RewardItemPtr&, int& amount, UserDataModel& userData, Json& set,
                                PairIntList&) {
  // The record changes first because a new patch entry below copies its level from there. A new
  // item enters at 0 whatever the amount.
  if (ItemInfo* owned = userData.items.Find(id)) {
    *owned = ItemInfo(owned->level + amount);
  } else {
    userData.items.Set(id, ItemInfo(0));
  }
  auto items = set.find("items");
  if (items == set.end() || !items->is_object()) {
    set["items"] = Json::object();
    // Searched again, since the earlier iterator does not point at the object just assigned.
    items = set.find("items");
  }
  auto entry = items->find(id);
  if (entry == items->end()) {
    (*items)[id] = Json::object({{"level", userData.items.at(id).level}});
  } else if (entry->is_object() && entry->contains("level")) {
    (*entry)["level"] = (*entry)["level"].get<int>() + amount;
  }
}

// Can has replaced the id with the item's key, so the list id comes from the reward record.
std::string ItemRewardHandler::OnAccumulate(const std::string&, const RewardItemPtr& reward) {
  return reward ? reward->ID : std::string();
}

// ---- The grant

RewardGrant::RewardGrant() {
  m_rewardHandlers.Set("bank", std::make_shared<BankRewardHandler>());
  m_rewardHandlers.Set("item", std::make_shared<ItemRewardHandler>());
}

bool RewardGrant::ApplyReward(const std::string& id, int amount, UserDataModel& userData, Json& set,
                              PairIntList& rewardItems) {
  RewardItemPtr reward = GameDatabase::FindFromDataSource(RequestServer::GetModel<RewardDataModel>().rewards, id);
  if (!reward) return false;
  if (reward->type == "gasha") {
    return GashaRollReward(reward->key == "premium" ? GashaType::Premium : GashaType::Standard, userData, set,
                           rewardItems);
  }
  auto* handler = m_rewardHandlers.Find(reward->type);
  if (!handler || !*handler) return false;
  std::string grantId = id;
  int grantAmount = amount;
  if (!(*handler)->Can(grantId, reward, grantAmount, userData, set, rewardItems)) return false;
  // FinalizeApply adds without a check and runs after the effect is written, so the sum is tested
  // here: 2147483000 in the list plus 1000 exceeds 2147483647 and is refused while nothing has
  // changed.
  if ((*handler)->Accumulate()) {
    const std::string listId = (*handler)->OnAccumulate(grantId, reward);
    for (const auto& pair : rewardItems) {
      if (pair.first == listId && !FitsInt32(static_cast<int64_t>(pair.second) + grantAmount)) return false;
    }
  }
  (*handler)->Apply(grantId, reward, grantAmount, userData, set, rewardItems);
  return true;
}

}  // namespace Pelleron
