/*
 * Carries the start and the end of a run from static client calls to the server's handlers by way
 * of a byte payload. The start is acknowledged with an empty text. The end sends the run as BSON;
 * its handler unpacks it and leaves the decisions to SessionRules, handing over the data models
 * and a reward applier bound to this server.
 */
#include "server/session_server.h"

#include "platform/log.h"
#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/session_rules.h"
#include "utility/project_utility.h"

namespace Pelleron {

void SessionServer::Start(RequestCallback callback) {
  if (auto* server = Rules::Begin<SessionServer>("SessionServer.Start", callback)) {
    server->Internal_StartSession(RequestPayload::SessionStart(ClientUserId()),
                                  server->PostedWithoutMerge(std::move(callback)));
  }
}

void SessionServer::End(const GameSession& session, RequestCallback callback) {
  // The run's end is not timed as a request: it starts no request.
  SessionServer* server = ForRequest("SessionServer.End");
  // Without a server the callback still hears false, so the caller is not left waiting for an
  // answer.
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->Internal_EndSession(RequestPayload::SessionEnd(ClientUserId(), ProjectUtility::WriteBson(session)),
                              server->Posted(std::move(callback)));
}

void SessionServer::Internal_StartSession(const Bytes& /*raw*/, const ReplyCallback& callback) {
  Reply(true, ServerStatus::Done, Write(Json("")), callback);
}

void SessionServer::Internal_EndSession(const Bytes& raw, const ReplyCallback& callback) {
  Rules::Serve("SessionServer.EndSession", callback, Rules::Rewards::Listed,
               [&](SavedUser& user) -> std::optional<RuleOutcome> {
                 // Read in the order of the payload: the user id, then the remaining bytes as the
                 // record. A payload that fails here gives no outcome, unlike an unreadable
                 // record, which the rules refuse with a reason.
                 PayloadReader in(raw);
                 const std::string userId = in.Text();
                 const Bytes record = in.Rest();
                 if (!in.ok()) return std::nullopt;
                 // Stays empty when the user id is empty or the BSON cannot be parsed. EndSession
                 // tests the user id first, so the two cases get different refusal texts.
                 std::optional<GameSession> session;
                 if (!userId.empty()) {
                   try {
                     session = ProjectUtility::ReadBson<GameSession>(record);
                   } catch (const std::exception& e) {
                     engine::Log::Error(std::string("[SessionServer] The run record cannot be read: ") + e.what());
                   }
                 }
                 return SessionRules::EndSession(GetModel<CharacterDataModel>(), GetModel<LevelDataModel>(),
                                                 user.Lookup(userId), userId, session, Rules::ApplierOf(*this));
               });
}

// This and the two methods below run a single reward step on a record and patch the caller holds;
// they send no reply themselves.
bool SessionServer::RewardGold(int amount, UserDataModel& runtimeUser, Json& setUser, PairIntList& rewardItems) {
  return SessionRules::RewardGold(amount, runtimeUser, setUser, rewardItems, Rules::ApplierOf(*this));
}

bool SessionServer::RewardCharacterExp(const GameSession& session, UserDataModel& runtimeUser, Json& setUser,
                                       PairIntList& rewardItems) {
  return SessionRules::RewardCharacterExp(GetModel<CharacterDataModel>(), GetModel<LevelDataModel>(), session,
                                          runtimeUser, setUser, rewardItems, Rules::ApplierOf(*this));
}

bool SessionServer::RewardSession(const GameSession& session, UserDataModel& runtimeUser, Json& setUser) {
  return SessionRules::RewardSession(session, runtimeUser, setUser);
}

}  // namespace Pelleron
