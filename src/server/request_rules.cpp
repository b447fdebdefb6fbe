#include "server/request_rules.h"

namespace Pelleron::Rules {

bool Pay(UserDataModel& user, const Currency& currency, int amount) {
  if (!user.bank.ContainsKey(currency.m_CurrencyName)) return false;
  return user.Spend(currency, amount);
}

void PatchCharacter(Json& patch, std::string_view characterId, const CharacterInfo& character) {
  Json& characters = patch["characters"];
  if (!characters.is_object()) characters = Json::object();
  characters[std::string(characterId)] = PartJson(character);
}

void PatchBalance(Json& patch, const UserDataModel& user, const Currency& currency) {
  Json& bank = patch["bank"];
  if (!bank.is_object()) bank = Json::object();
  bank[currency.m_CurrencyName] = user.bank.at(currency.m_CurrencyName);
}

}  // namespace Pelleron::Rules
