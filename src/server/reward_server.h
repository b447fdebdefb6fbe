#pragma once
// Reward application: every grant of a request goes through ApplyReward, which looks the reward id
// up in the reward data, lets the handler of its type check it, writes its effect into the request's
// working record and JSON patch and enters it in the request's reward list.
//
// A refused grant changes nothing: the handlers check everything (the item's levels, the balance
// staying within 32 bits, the list's sum too) before they write.
#include <memory>
#include <string>

#include "data/reward_data_model.h"
#include "data/user_data_model.h"
#include "server/server_base.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

class GashaType;

using RewardItemPtr = std::shared_ptr<RewardDataModel::RewardItem>;

class RewardHandlerBase {
 public:
  virtual ~RewardHandlerBase() = default;

  // Whether repeated grants of one id add up in one pair of the list.
  virtual bool Accumulate() const = 0;
  // Whether the reward can be granted; may replace id, reward and amount. Changes nothing else.
  // `set` is the patch so far, for the balances it already holds.
  virtual bool Can(std::string& id, RewardItemPtr& reward, int& amount, const UserDataModel& userData,
                   const Json& set, const PairIntList& accumlated) = 0;
  virtual void OnApply(std::string& id, RewardItemPtr& reward, int& amount, UserDataModel& userData, Json& set,
                       PairIntList& accumlated) = 0;
  // The id under which the grant enters the list.
  virtual std::string OnAccumulate(const std::string& id, const RewardItemPtr& reward) = 0;

  void Apply(std::string& id, RewardItemPtr& reward, int& amount, UserDataModel& userData, Json& set,
             PairIntList& accumlated);
  void FinalizeApply(const std::string& id, int amount, PairIntList& accumlated);
};

// Currencies: the patch always holds the new balance.
class BankRewardHandler : public RewardHandlerBase {
 public:
  bool Accumulate() const override { return true; }
  bool Can(std::string& id, RewardItemPtr& reward, int& amount, const UserDataModel& userData, const Json& set,
           const PairIntList& accumlated) override;
  void OnApply(std::string& id, RewardItemPtr& reward, int& amount, UserDataModel& userData, Json& set,
               PairIntList& accumlated) override;
  std::string OnAccumulate(const std::string& id, const RewardItemPtr&) override { return id; }
};

// Items: a new item starts at level 0, an owned one rises by the amount, never to its numLevels.
class ItemRewardHandler : public RewardHandlerBase {
 public:
  bool Accumulate() const override { return false; }
  bool Can(std::string& id, RewardItemPtr& reward, int& amount, const UserDataModel& userData, const Json& set,
           const PairIntList& accumlated) override;
  void OnApply(std::string& id, RewardItemPtr& reward, int& amount, UserDataModel& userData, Json& set,
               PairIntList& accumlated) override;
  std::string OnAccumulate(const std::string& id, const RewardItemPtr& reward) override;
};

// The reward application shared by every reward server.
class RewardGrant {
 public:
  RewardGrant();
  // False, with nothing written, when the id is not in the reward data, its type has no handler or
  // the handler refuses. A "gasha" reward draws the gasha type once (GashaServer.GashaRoll).
  bool ApplyReward(const std::string& id, int amount, UserDataModel& userData, Json& set, PairIntList& rewardItems);

  OrderedDictionary<std::shared_ptr<RewardHandlerBase>> m_rewardHandlers;
};

template <class T>
class RewardServer : public ServerBase<T>, public RewardGrant {};

// A gasha type's draw for a "gasha" reward, by the running GashaServer; false when there is none.
// All or nothing: a draw that fails halfway leaves the record, the patch and the list as they were.
bool GashaRollReward(const GashaType& type, UserDataModel& userData, Json& set, PairIntList& rewardItems);

}  // namespace Pelleron
