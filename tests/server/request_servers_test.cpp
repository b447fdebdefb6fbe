/*
 * Checks two things that hold across the servers as a group: that their entry points refuse a
 * payload cut inside its first text, and the order in which the start-up scan creates the modules.
 * The first test runs on the fixture's live servers and saved record. The second needs no server,
 * but it clears and refills the process-wide scan table.
 */
#include <algorithm>

#include "content/content.h"
#include "framework/reflection.h"
#include "request_server_fixture.h"
#include "server/gasha_server.h"

namespace request_test {
namespace {

class RequestServersTest : public RequestServerTest {};

TEST_F(RequestServersTest, EveryServerHalfRefusesADamagedPayload) {
  engine::LogCapture log;
  using Half = std::function<void(const Bytes&, const ReplyCallback&)>;
  const std::vector<std::pair<const char*, Half>> halves = {
      {"Unlock", [](auto& raw, auto& reply) { CharacterServer::instance()->Internal_Unlock(raw, reply); }},
      {"Change", [](auto& raw, auto& reply) { CharacterServer::instance()->Internal_Change(raw, reply); }},
      {"BuySkin", [](auto& raw, auto& reply) { CharacterServer::instance()->Internal_BuySkin(raw, reply); }},
      {"UpgradeSkill", [](auto& raw, auto& reply) { SkillServer::instance()->Internal_UpgradeSkill(raw, reply); }},
      {"Equip", [](auto& raw, auto& reply) { ItemServer::instance()->Internal_Equip(raw, reply); }},
      {"Unequip", [](auto& raw, auto& reply) { ItemServer::instance()->Internal_Unequip(raw, reply); }},
      {"Collect", [](auto& raw, auto& reply) { LootServer::instance()->Internal_CollectLoot(raw, reply); }},
      {"Roll", [](auto& raw, auto& reply) { GashaServer::instance()->Internal_Roll(raw, reply); }},
      {"ClaimReward", [](auto& raw, auto& reply) { AdServer::instance()->Interal_ClaimReward(raw, reply); }},
      {"Collect achievements", [](auto& raw, auto& reply) { OnChainServer::instance()->Interal_Collect(raw, reply); }},
      {"ClaimPack", [](auto& raw, auto& reply) { IAPServer::instance()->Internal_ClaimPack(raw, reply); }},
      {"EndSession", [](auto& raw, auto& reply) { SessionServer::instance()->Internal_EndSession(raw, reply); }},
  };
  // The helper saves the fixture record anew for each half, so a write by one cannot hide behind
  // the bytes left by another.
  for (const auto& [name, half] : halves) {
    SCOPED_TRACE(name);
    ExpectDamagedPayloadRefused(half);
  }
}

// The modules of the start-up scan come to life in this order: sort value first, then scan order.
TEST(RequestServerScan, CreatesTheServersInTheirOrderWithCharacterServerLast) {
  Core::TypeScan::Clear();
  Content::RegisterAll();
  // The table was just cleared, so if it is still empty, RegisterAll added nothing this time.
  // There is no order to check then, and comparing would fail for no fault in it.
  if (Core::TypeScan::All().empty()) GTEST_SKIP() << "the scan table was registered earlier in this process";
  std::vector<const Core::ScanType*> modules;
  // The pointers lead into the scan table, so it must not change until the names are read. Types
  // without a sort value are not started by the scan and are left out.
  for (const auto& type : Core::TypeScan::All()) {
    if (type.autoStartSort) modules.push_back(&type);
  }
  // The sort must be stable: modules with equal sort values keep their scan order, which the
  // expected list relies on.
  std::stable_sort(modules.begin(), modules.end(),
                   [](const auto* a, const auto* b) { return *a->autoStartSort < *b->autoStartSort; });
  std::vector<std::string> names;
  for (const auto* type : modules) names.push_back(type->simpleName);
  EXPECT_EQ(names, (std::vector<std::string>{"AdServer", "DataModels", "GashaServer", "IAPServer", "ItemServer",
                                             "LootServer", "OnChainServer", "SessionServer", "SkillServer",
                                             "UserServer", "AdvertisementModule", "CharacterServer"}));
}

}  // namespace
}  // namespace request_test
