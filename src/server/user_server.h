#pragma once
// Creating the user record on the very first launch and loading it on every later one, bringing a
// record saved by an older version up to the application's version step by step.
#include <functional>
#include <string>

#include "server/server_base.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

class UserServer : public ServerBase<UserServer> {
 public:
  // A step takes the record's JSON object and answers whether it succeeded; the last thing it does
  // is set "currentVersion" to its target.
  using SaveUpgradeStep = std::function<bool(Json& userData)>;

  UserServer();

  // Posted: 1.0 s later the whole record is merged into App's, then the callback hears the flag.
  static void CreateUser(RequestCallback callback);
  // Merged at once; the callback hears the flag 1.0 s later. The id plays no part.
  static void GetUser(const std::string& userId, RequestCallback callback);

  // A readable "data.dat" is adopted as it is (a lost "general.dat" must not cost the player the
  // progress); a damaged one is kept as "data.dat.bad" ("data.dat.bad.1", ... when that name is
  // taken: no kept copy is ever overwritten) and a new record is made from "default_save"
  // of bundle "shared".
  void Internal_CreateUser(const ReplyCallback& callback);
  // No file: (false, 410, ""). A record of another version is upgraded; when the chain fails or has
  // no step for the saved version: (false, 510, "Save Upgrade Failed") with the file untouched.
  void Internal_GetUser(const std::string& userId, const ReplyCallback& callback);
  // Runs the chain on the record's JSON object until its "currentVersion" is the application's.
  bool Internal_SaveUpgrade(Json& userData);

  static bool SaveUpgrade_0_0_2(Json& userData);
  static bool SaveUpgrade_0_0_3(Json& userData);
  static bool SaveUpgrade_0_0_4(Json& userData);
  static bool SaveUpgrade_0_0_5(Json& userData);
  static bool SaveUpgrade_0_0_6(Json& userData);
  static bool SaveUpgrade_0_0_7(Json& userData);
  static bool SaveUpgrade_0_0_8(Json& userData);
  static bool SaveUpgrade_0_0_9(Json& userData);
  static bool SaveUpgrade_1_0_0(Json& userData);
  static bool SaveUpgrade_1_0_1(Json& userData);

  static inline const std::string s_upgradeFailed = "Save Upgrade Failed";

  // Saved version -> the step that starts from it.
  static inline OrderedDictionary<SaveUpgradeStep> s_saveUpgrade;

 private:
  // "default_save" read as a record; a ServerError when the bundle or the asset is missing.
  static UserDataModel LoadDefaultSave();
};

}  // namespace Pelleron
