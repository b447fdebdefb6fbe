#pragma once
// Raises one skill of an owned character (a power skill or its weapon) by one level for gold.
#include <string>

#include "server/server_base.h"
#include "server/skill_rules.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

class SkillServer : public ServerBase<SkillServer> {
 public:
  // Posted: 1.0 s later the patch is merged, then the callback hears the flag.
  static void UpgradeSkill(const std::string& characterId, const std::string& skillId, RequestCallback callback);

  // User id; character id; skill id.
  void Internal_UpgradeSkill(const Bytes& raw, const ReplyCallback& callback);

  // The base's, then the power skills' upgrade rules.
  void OnAwake() override;

  // Skill id -> its upgrade rule; a skill not in it follows the weapon rule.
  OrderedDictionary<SkillRules::UpgradeRule> m_setupFuncs;
};

}  // namespace Pelleron
