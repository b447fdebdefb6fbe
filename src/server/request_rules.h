#pragma once
// What the rules of every request share: how they reach the saved record, what they decide, and
// the small steps they have in common (paying from the bank, the JSON of a record part).
//
// A request's rules are a plain function over the server side's data and the saved record, so they
// run and are tested without the request machinery around them. The server half reads its payload,
// hands the rules the models and a way to read the record, and commits what they decide.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/user_data_model.h"
#include "data/value_types.h"
#include "framework/pair.h"
#include "utility/member_table.h"

namespace Pelleron {

// Reads the saved record; none when there is no record for the request. The rules call it once, at
// the place in their checks where the record is needed, so a request refused on the data alone
// never reads the file.
using UserLookup = std::function<std::optional<UserDataModel>()>;

// Grants one reward into the working record, the patch and the reward list (the reward servers'
// ApplyReward); false when it cannot be granted, with nothing written.
using RewardApplier = std::function<bool(const std::string& id, int amount, UserDataModel& userData, Json& set,
                                         Core::PairIntList& rewardItems)>;

// What a request's rules decided. Done: `record` is the record read from the file with the changes
// the request makes in place, and `patch` holds every one of them: the patch alone is merged into
// the stored record and saved. `rewardItems` is the reward list of the requests that grant rewards.
// Refused: `refusal` says why (it never leaves the server).
struct RuleOutcome {
  std::string refusal;
  std::optional<UserDataModel> record;
  Json patch = Json::object();
  Core::PairIntList rewardItems;

  bool done() const { return refusal.empty(); }
  static RuleOutcome Refused(std::string reason) {
    RuleOutcome outcome;
    outcome.refusal = std::move(reason);
    return outcome;
  }
};

namespace Rules {

// The first step of the rules that need the record: an outcome holding the record `findUser`
// reads; refused ("no user record") when there is none.
RuleOutcome WithRecord(const UserLookup& findUser);
// The same for a request about one of the record's characters: refused ("the character is not
// owned") as well when the record does not own `characterId`.
RuleOutcome WithCharacter(const UserLookup& findUser, std::string_view characterId);

// Takes `amount` of the currency from the record's bank: refused (false, nothing changed) for an
// amount of 0 or less, a balance below it, or a bank without the currency.
bool Pay(UserDataModel& user, const Currency& currency, int amount);

// The JSON of a record part as patches carry it: null members left out.
template <class T>
Json PartJson(const T& part) {
  return WriteJson(part, false);
}

// {"characters": {id: the whole character record}}, added to `patch`.
void PatchCharacter(Json& patch, std::string_view characterId, const CharacterInfo& character);
// "bank" = {currency: the record's balance}, added to `patch`.
void PatchBalance(Json& patch, const UserDataModel& user, const Currency& currency);

}  // namespace Rules
}  // namespace Pelleron
