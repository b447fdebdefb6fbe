/*
 * Creates, loads and upgrades the player's single saved record. The client calls start a request
 * and pass a reply callback to the server halves, which read the save file, decide by its state
 * (found, missing or damaged) and answer with the whole record under "userData". A record from
 * another app version goes through a chain of steps, each looked up by the version the record
 * carries and each writing the next one. The step table is static and shared by the instances.
 */
#include "server/user_server.h"

#include <filesystem>

#include "framework/bundle_manager.h"
#include "platform/application.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "utility/project_utility.h"

namespace Pelleron {

namespace {

// The last thing every step does.
bool SetVersion(Json& userData, const char* version) {
  userData["currentVersion"] = version;
  return true;
}

// The chest steps need an existing "loot" object; they do not create one, and a record without it
// stops the chain.
bool HasLoot(const Json& userData) {
  auto loot = userData.find("loot");
  return loot != userData.end() && loot->is_object();
}

// Adds the chest `key` (a rare chest of the loot table of the same name) unless it is there.
bool AddUpgradeChest(Json& userData, const char* key, const char* version) {
  // A false answer leaves the version as it was, and the chain then fails as a whole. This covers
  // a missing loot table as well as a chest already there.
  if (!HasLoot(userData) || userData["loot"].contains(key)) return false;
  userData["loot"][key] = Json::object({{"rarity", "rare"}, {"table", key}});
  return SetVersion(userData, version);
}

Json WholeRecord(const UserDataModel& record) { return Json::object({{"userData", WriteJson(record, false)}}); }

}  // namespace

// The table is static, so a second instance finds it filled and leaves it. The key is the version
// a record has now, the value the step that takes it to the next. A new version needs a new entry
// here, or records of the version before cannot reach it.
UserServer::UserServer() {
  if (!s_saveUpgrade.empty()) return;
  s_saveUpgrade.Set("0.0.1", &SaveUpgrade_0_0_2);
  s_saveUpgrade.Set("0.0.2", &SaveUpgrade_0_0_3);
  s_saveUpgrade.Set("0.0.3", &SaveUpgrade_0_0_4);
  s_saveUpgrade.Set("0.0.4", &SaveUpgrade_0_0_5);
  s_saveUpgrade.Set("0.0.5", &SaveUpgrade_0_0_6);
  s_saveUpgrade.Set("0.0.6", &SaveUpgrade_0_0_7);
  s_saveUpgrade.Set("0.0.7", &SaveUpgrade_0_0_8);
  s_saveUpgrade.Set("0.0.8", &SaveUpgrade_0_0_9);
  s_saveUpgrade.Set("0.0.9", &SaveUpgrade_1_0_0);
  s_saveUpgrade.Set("1.0.0", &SaveUpgrade_1_0_1);
}

// ---- Client halves

void UserServer::CreateUser(RequestCallback callback) {
  UserServer* server = ForRequest("UserServer.CreateUser");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_CreateUser(server->Posted(std::move(callback)));
}

void UserServer::GetUser(const std::string& userId, RequestCallback callback) {
  UserServer* server = ForRequest("UserServer.GetUser");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_GetUser(userId, server->MergedAtOnce(std::move(callback)));
}

// ---- Server halves

UserDataModel UserServer::LoadDefaultSave() {
  // Throws rather than answering an error, so callers have to run inside something that catches,
  // as Internal_CreateUser does with Guarded.
  auto* text = Core::BundleManager::LoadAsset<engine::TextAsset>(BundleName::shared, "default_save");
  if (!text) throw ServerError("\"default_save\" of bundle \"shared\" is missing");
  return ProjectUtility::ReadJson<UserDataModel>(text->text());
}

void UserServer::Internal_CreateUser(const ReplyCallback& callback) {
  Guarded("UserServer.CreateUser", callback, [](const ReplyCallback& reply) {
    SavedRecord saved = ReadSaveFile();
    // An existing readable record is never replaced by a new one. It is answered as it is, or, if
    // it has no UID, made a new player's and saved first.
    if (saved.state == SavedRecord::State::Found) {
      UserDataModel record = std::move(saved.record);
      if (record.UID.value_or("").empty()) {
        record.NewPlayer(record.currentVersion);
        if (!Save(record)) return ERROR_RETURN("the record could not be saved", reply);
      }
      engine::Log::Warning("[UserServer] \"" + m_serverUserData + "\" already holds the record of \"" +
                           record.UID.value_or("") + "\"; it is taken up instead of a new one");
      return Reply(true, ServerStatus::Done, Write(WholeRecord(record)), reply);
    }

    UserDataModel record = LoadDefaultSave();
    record.NewPlayer(record.currentVersion);
    // Saving writes a new record in place of the old one, so the damaged file has to be moved away
    // first. If that fails nothing is saved, and the damaged data stays where it is.
    if (saved.state == SavedRecord::State::Damaged) {
      std::string error;
      const std::string aside = engine::SetAsideFile(ProjectUtility::PathOf(m_serverUserData), &error);
      if (aside.empty()) {
        engine::Log::Error("[UserServer] The damaged \"" + m_serverUserData + "\" could not be set aside: " + error);
        return ERROR_RETURN("the damaged record could not be kept", reply);
      }
      engine::Log::Warning("[UserServer] The damaged \"" + m_serverUserData + "\" is kept as \"" +
                           std::filesystem::path(aside).filename().string() + "\"; a new record is made");
    }
    if (!Save(record)) return ERROR_RETURN("the record could not be saved", reply);
    Reply(true, ServerStatus::Done, Write(WholeRecord(record)), reply);
  });
}

void UserServer::Internal_GetUser(const std::string& /*userId*/, const ReplyCallback& callback) {
  Guarded("UserServer.GetUser", callback, [this](const ReplyCallback& reply) {
    SavedRecord saved = ReadSaveFile();
    // A missing file is an ordinary refusal, kept apart from a damaged one, which is reported as
    // an error.
    if (saved.state == SavedRecord::State::Missing) return Reply(false, ServerStatus::Refused, Write(""), reply);
    if (saved.state == SavedRecord::State::Damaged) return ERROR_RETURN("the saved record is damaged", reply);

    const std::string appVersion = engine::Application::version();
    // A record already at the app's version is answered without writing the file or running a
    // step.
    if (saved.record.currentVersion && saved.record.currentVersion->ToString() == appVersion) {
      return Reply(true, ServerStatus::Done, Write(WholeRecord(saved.record)), reply);
    }
    // The chain works on the document as stored, so a member the file lacks is seen as missing.
    Json upgraded = saved.document;
    if (!Internal_SaveUpgrade(upgraded)) {
      engine::Log::Error("[UserServer] The record saved as " +
                         (saved.record.currentVersion ? "\"" + saved.record.currentVersion->ToString() + "\""
                                                      : std::string("no version")) +
                         " cannot be brought up to \"" + appVersion + "\"");
      return Reply(false, ServerStatus::UpgradeFailed, Write(s_upgradeFailed), reply);
    }
    // Parsing before saving means an upgraded document that does not fit the model never reaches
    // the file. The reply carries the upgraded document itself rather than the parsed record, and
    // is sent once the save has worked.
    UserDataModel record = ReadJson<UserDataModel>(upgraded);
    Bytes body = Write(Json::object({{"userData", upgraded}}));
    if (!Save(record)) return ERROR_RETURN("the record could not be saved", reply);
    Reply(true, ServerStatus::Done, body, reply);
  });
}

// Works in place and may stop halfway with some steps applied, so the caller passes a copy and
// drops it on false. A record at "0.0.8" under app version "1.0.1" takes three steps: to "0.0.9",
// "1.0.0" and "1.0.1".
bool UserServer::Internal_SaveUpgrade(Json& userData) {
  if (!userData.is_object()) return false;
  const std::string target = engine::Application::version();
  // Each step moves the version on, so the chain can run each step at most once.
  for (size_t steps = 0;; ++steps) {
    auto version = userData.find("currentVersion");
    if (version == userData.end() || !version->is_string()) return false;
    const std::string text = version->get<std::string>();
    // Tested before the lookup, so the newest version needs no entry in the table. A record newer
    // than the app does not meet its target, runs out of steps and is refused.
    if (text == target) return true;
    const SaveUpgradeStep* step = s_saveUpgrade.Find(text);
    // The step count is a guard against a step that fails to move the version on: with ten
    // entries, an eleventh step is refused instead of looping forever.
    if (!step || steps >= s_saveUpgrade.size() || !(*step)(userData)) return false;
  }
}

// ---- The steps

bool UserServer::SaveUpgrade_0_0_2(Json& userData) { return SetVersion(userData, "0.0.2"); }

bool UserServer::SaveUpgrade_0_0_3(Json& userData) {
  // Existing stats are kept as they are, even if some of these members are missing from them.
  if (!userData.contains("stats")) {
    userData["stats"] = Json::object({{"advertiseIndex", 0},
                                      {"spender", ""},
                                      {"numIAPPurchases", 0},
                                      {"numOfSessions", 0},
                                      {"global", Json::object()}});
  }
  return SetVersion(userData, "0.0.3");
}

bool UserServer::SaveUpgrade_0_0_4(Json& userData) { return SetVersion(userData, "0.0.4"); }

bool UserServer::SaveUpgrade_0_0_5(Json& userData) { return AddUpgradeChest(userData, "upgrade_0_0_5", "0.0.5"); }

bool UserServer::SaveUpgrade_0_0_6(Json& userData) {
  if (!HasLoot(userData)) return false;
  // Takes back the chest the step before added; erasing a key that is not there does nothing. A
  // record that starts at "0.0.4" therefore gains and loses this chest within one chain.
  userData["loot"].erase("upgrade_0_0_5");
  return SetVersion(userData, "0.0.6");
}

bool UserServer::SaveUpgrade_0_0_7(Json& userData) { return SetVersion(userData, "0.0.7"); }

bool UserServer::SaveUpgrade_0_0_8(Json& userData) { return SetVersion(userData, "0.0.8"); }

// Unlike the earlier chest, this one is not removed by a later step, so it is still in the record
// when the chain ends.
bool UserServer::SaveUpgrade_0_0_9(Json& userData) { return AddUpgradeChest(userData, "upgrade_0_0_9", "0.0.9"); }

bool UserServer::SaveUpgrade_1_0_0(Json& userData) { return SetVersion(userData, "1.0.0"); }

bool UserServer::SaveUpgrade_1_0_1(Json& userData) { return SetVersion(userData, "1.0.1"); }

}  // namespace Pelleron
