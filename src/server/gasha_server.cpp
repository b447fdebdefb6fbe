/*
 * Draws rewards from a gasha type's table and applies them to a working record, a patch and a
 * reward list. GashaRollReward is the entry for a gasha granted as a reward; it runs GashaRoll on
 * copies, and a reward drawn there may lead back into it. m_rollDepth on the shared server counts
 * that recursion.
 */
#include "server/gasha_server.h"

#include "data/gasha_data_model.h"
#include "data/value_types.h"
#include "platform/log.h"

namespace Pelleron {

bool GashaServer::GashaRoll(const GashaType& gashaType, UserDataModel& userData, Json& set,
                            PairIntList& rewardItems) {
  const GashaDataModel& gasha = GetModel<GashaDataModel>();
  const GashaDataModel::GashaInfo* info = gasha.gashaType.Find(gashaType.ToString());
  if (!info) return false;
  if (info->numRolls <= 0) return true;
  // The outermost draw sees 0, so with a limit of 4 it may hold three nested levels; the next one
  // finds 4 and is refused.
  if (m_rollDepth >= s_maxNestedRolls) {
    engine::Log::Error("[GashaServer] Gasha rewards nest deeper than " + std::to_string(s_maxNestedRolls) +
                       " draws; the " + gashaType.ToString() + " draw is refused");
    return false;
  }
  ++m_rollDepth;
  // Lowers the count on every way out, including the early returns in the loop.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{m_rollDepth};
  for (int i = 0; i < info->numRolls; ++i) {
    const GashaDataModel::GashaRoll* entry = gasha.Draw(gashaType.ToString());
    if (!entry) return false;
    if (ApplyReward(entry->reward, entry->amount(), userData, set, rewardItems)) continue;
    if (!ApplyReward(entry->replacement, entry->replacementAmount(), userData, set, rewardItems)) return false;
  }
  return true;
}

bool GashaRollReward(const GashaType& type, UserDataModel& userData, Json& set, PairIntList& rewardItems) {
  GashaServer* server = GashaServer::instance();
  if (!server) {
    engine::Log::Error("[GashaServer] A gasha reward needs the gasha server, which is not running");
    return false;
  }
  // A draw that fails halfway must leave nothing behind: the grant as a whole is refused.
  UserDataModel record = userData;
  Json patch = set;
  PairIntList list = rewardItems;
  if (!server->GashaRoll(type, record, patch, list)) return false;
  userData = std::move(record);
  set = std::move(patch);
  rewardItems = std::move(list);
  return true;
}

}  // namespace Pelleron
