/*
 * Shared steps of the rules: reading the record into an outcome, taking a price from the bank, and
 * adding record parts to a patch. The patch helpers copy the state at the moment of the call, so
 * they belong after the change they are to save.
 */
#include "server/request_rules.h"

namespace Pelleron::Rules {

RuleOutcome WithRecord(const UserLookup& findUser) {
  RuleOutcome outcome;
  outcome.record = findUser();
  if (!outcome.record) return RuleOutcome::Refused("no user record");
  return outcome;
}

RuleOutcome WithCharacter(const UserLookup& findUser, std::string_view characterId) {
  RuleOutcome outcome = WithRecord(findUser);
  if (outcome.done() && !outcome.record->GetCharacter(characterId)) {
    return RuleOutcome::Refused("the character is not owned");
  }
  return outcome;
}

bool Pay(UserDataModel& user, const Currency& currency, int amount) {
  if (!user.bank.ContainsKey(currency.m_CurrencyName)) return false;
  return user.Spend(currency, amount);
}

void PatchCharacter(Json& patch, std::string_view characterId, const CharacterInfo& character) {
  // Indexing creates a null member when there is none, which then becomes an object. An existing
  // object is kept, so characters patched earlier stay.
  Json& characters = patch["characters"];
  if (!characters.is_object()) characters = Json::object();
  characters[std::string(characterId)] = PartJson(character);
}

void PatchBalance(Json& patch, const UserDataModel& user, const Currency& currency) {
  Json& bank = patch["bank"];
  if (!bank.is_object()) bank = Json::object();
  // Writes the resulting balance, not the difference. The currency must be in the bank, which a
  // successful Pay has shown.
  bank[currency.m_CurrencyName] = user.bank.at(currency.m_CurrencyName);
}

}  // namespace Pelleron::Rules
