/*
 * Runs one table for equip and one for unequip, first against ItemRules and then through
 * ItemServer with an encoded payload, so both layers have to agree on refusals and patches. The
 * rows follow the order of the checks: the item in the data, the user record, ownership, and for
 * unequip the slot's content. A row for a later check passes the earlier ones, so its refusal text
 * shows which check stopped it.
 */
#include "request_server_fixture.h"
#include "server/item_rules.h"

namespace request_test {
namespace {

std::function<void(UserDataModel&)> C1Holds(const char* slot, const char* item) {
  return [=](UserDataModel& u) { u.characters.at("c1").SetSlot(slot, item); };
}

// c1 of the fixture with these slots.
std::string C1Slots(const char* slots) {
  // Builds the expected patch: a changed slot sends the whole of c1, level and skills included,
  // not the slot alone.
  return std::string(R"({"characters": {"c1": {"level": 1, "points": 0, "skin": "s1",
      "skills": {"w1": 0, "doubleUp": 0, "dualShot": 0, "hyper": 0, "magnetUp": 0}, "slots": )") +
         slots + "}}}";
}

class ItemRequestsTest : public RequestServerTest {};

TEST_F(ItemRequestsTest, EquipChecksInOrderAndReplacesWhateverTheSlotHeld) {
  const std::string sword = C1Slots(R"({"weapon": "sword"})");
  const std::string axeAndShield = C1Slots(R"({"armour": "shield", "weapon": "axe"})");
  // A row gives a name, a change to the fixture's record or nullptr, the item and character, then
  // the refusal text or the expected patch. The no-record row adds an empty reward list and false
  // for the missing record.
  const std::vector<RuleCase> cases = {
      {"an item the data lacks", nullptr, {"nothing", "c1"}, "no such item, or not enabled"},
      {"an item not enabled", nullptr, {"ring", "c1"}, "no such item, or not enabled"},
      {"no record", nullptr, {"sword", "c1"}, "no user record", "[]", false},
      {"a character not owned", nullptr, {"sword", "c2"}, "the character or the item is not owned"},
      {"an item not owned", nullptr, {"shield", "c1"}, "the character or the item is not owned"},
      {"into an empty slot", nullptr, {"sword", "c1"}, sword.c_str()},
      {"over another item, without an unequip", C1Holds("weapon", "axe"), {"sword", "c1"}, sword.c_str()},
      {"the slot its type names",
       [](UserDataModel& u) {
         // The fixture's user does not own the shield. The axe then goes to the weapon slot, and
         // the armour slot keeps its shield.
         u.items.Set("shield", ItemInfo());
         u.characters.at("c1").SetSlot("armour", "shield");
       },
       {"axe", "c1"},
       axeAndShield.c_str()},
  };
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return ItemRules::Equip(Model<ItemsDataModel>(), find, a[0], a[1]);
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        ItemServer::instance()->Internal_Equip(RequestPayload::ItemEquip(kUser, a[0], a[1]), reply);
      },
      false);
}

TEST_F(ItemRequestsTest, UnequipChecksInOrderAndLeavesTheSlotEmpty) {
  auto c2HoldsSword = [](UserDataModel& u) { u.characters.Set("c2", CharacterInfo()).SetSlot("weapon", "sword"); };
  // The slot's key stays in the record, with an empty text.
  const std::string emptied = C1Slots(R"({"weapon": ""})");
  // The row for an item not owned puts the shield in the slot, so that ownership alone can refuse
  // it.
  const std::vector<RuleCase> cases = {
      {"an item the data lacks", nullptr, {"nothing", "c1"}, "no such item, or not enabled"},
      {"an item not enabled", C1Holds("accessory", "ring"), {"ring", "c1"}, "no such item, or not enabled"},
      {"no record", C1Holds("weapon", "sword"), {"sword", "c1"}, "no user record", "[]", false},
      {"a character not owned", nullptr, {"sword", "c2"}, "the character or the item is not owned"},
      {"an item not owned", C1Holds("armour", "shield"), {"shield", "c1"}, "the character or the item is not owned"},
      {"a slot never set", nullptr, {"sword", "c1"}, "the slot does not hold the item"},
      {"a slot holding another item", C1Holds("weapon", "axe"), {"sword", "c1"}, "the slot does not hold the item"},
      {"the item in another character's slot", c2HoldsSword, {"sword", "c1"}, "the slot does not hold the item"},
      {"the slot holding it", C1Holds("weapon", "sword"), {"sword", "c1"}, emptied.c_str()},
  };
  RunRuleTable(cases, [&](const UserLookup& find, const std::vector<std::string>& a) {
    return ItemRules::Unequip(Model<ItemsDataModel>(), find, a[0], a[1]);
  });
  RunServerTable(
      cases,
      [](const std::vector<std::string>& a, const ReplyCallback& reply) {
        ItemServer::instance()->Internal_Unequip(RequestPayload::ItemUnequip(kUser, a[0], a[1]), reply);
      },
      false);
}

}  // namespace
}  // namespace request_test
