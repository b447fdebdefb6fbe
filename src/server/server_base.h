#pragma once
// The local request layer's base. Every request has two halves:
//
//  - a client half, a static entry of a server class, that packs the arguments into a payload
//    (server/request_payload.h), calls the server half directly and completes the request when the
//    reply comes back: Posted (1.0 s later the patch is merged into App's record, then the caller's
//    callback runs) or MergedAtOnce (the patch is merged within the call, only the callback waits);
//  - a server half (Internal_...) that reads the payload back, checks it against the server side's
//    own game database and against "data.dat" read afresh, writes the changed record and replies
//    (flag, status, UTF-8 JSON body {"userData": patch, "rewardItems": [...]}).
//
// A server half runs inside Guarded: whatever goes wrong in it (a damaged "data.dat", a missing
// model, a patch that does not fit the record) is logged and answered as a refusal (false, 410, no
// bytes), so the caller's callback always comes. The file is written once, at the end
// (CommitAndReply), atomically, so a refused or failed request leaves it as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/game_database.h"
#include "data/json_token_update.h"
#include "data/user_data_model.h"
#include "framework/module.h"
#include "framework/pair.h"
#include "framework/type_name.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "server/data_buffer.h"
#include "server/request_rules.h"
#include "server/web_request.h"
#include "server/web_request_handler.h"

namespace Pelleron {

using Core::PairIntList;

// Reply status codes.
struct ServerStatus {
  static constexpr int64_t Done = 200;
  static constexpr int64_t Refused = 410;
  static constexpr int64_t UpgradeFailed = 510;
};

// The server half's answer: success flag, status code, body (UTF-8 JSON, or nothing).
using ReplyCallback = std::function<void(bool success, int64_t status, const Bytes& body)>;
// The callers' callbacks.
using RequestCallback = std::function<void(bool success)>;
using RewardCallback = std::function<void(bool success, const PairIntList& rewardItems)>;

// Something a server half cannot go on with (a model the data lacks, no database yet). Guarded
// answers it as a refusal.
class ServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The saved record one server half works on, "data.dat" read and parsed once: the request's rules
// check and change the record, and the commit merges their patch into the document it was read
// from and writes that document.
class SavedUser {
 public:
  // The record when `userId` is the saved record's own id; none otherwise (an empty id, no file,
  // a damaged file, another id). The document is kept for the commit.
  std::optional<UserDataModel> Find(std::string_view userId);
  // Find, as the rules take it.
  UserLookup Lookup(std::string_view userId);

  bool found() const { return m_found; }
  Json& document() { return m_document; }
  // The document, handed to the commit that writes it: the record is no longer held afterwards,
  // so a second commit of the same read is refused instead of writing an emptied document.
  Json TakeDocument() {
    m_found = false;
    return std::move(m_document);
  }
  // The record as it was read, before the request changed the copy Find gave (see
  // SavedRecord::asRead); null when it is not known.
  std::shared_ptr<const UserDataModel> TakeRecordAsRead() { return std::move(m_asRead); }

 private:
  Json m_document;
  std::shared_ptr<const UserDataModel> m_asRead;
  bool m_found = false;
};

// What "data.dat" held when it was read.
struct SavedRecord {
  enum class State { Missing, Damaged, Found };
  State state = State::Missing;
  Json document;         // the stored document (Found)
  UserDataModel record;  // the document read as a record (Found)
  std::string error;     // what was wrong with it (Damaged)
  // The record again, shared with what the last commit or save kept, when that document is known
  // to be clean (see CommittedSave); null otherwise.
  std::shared_ptr<const UserDataModel> asRead;
};

// What a commit or a save wrote to "data.dat" and what reading those bytes gives, kept for the next
// read.
struct CommittedSave {
  std::vector<uint8_t> bytes;
  Json document;
  std::shared_ptr<const UserDataModel> record;
  // Reading the document as a stored document gives the record and finds nothing that differs,
  // so the document is what writing the record gives: the next commit reads again only the
  // members its patch names, and App's record, when it equals this one, takes the merged record.
  bool clean = false;
};

// The part of every server that does not depend on its own type.
class RequestServer : public Core::Module {
 public:
  // Sends and the wait between them on the web path.
  static constexpr int32_t s_numRetries = WebRequestHandler::s_numRetries;
  static constexpr float s_retryDelay = WebRequestHandler::s_retryDelay;
  static inline const std::string m_serverUserData = "data.dat";

  float m_requestStartTime = 0;

  // Client side: notes the game clock (read by nothing).
  void StartRequest();
  // Runs `action` on this server's loop 1.0 s of scaled time from now.
  void CompleteRequest(std::function<void()> action);

  // The client halves' completions, as reply callbacks to hand to a server half. A completion made
  // after ForRequest prints "Request <entry> sent" now and "Request <entry> answered: success" (or
  // "failure") when the caller is told.
  ReplyCallback Posted(RequestCallback callback);
  // The run start: nothing to merge.
  ReplyCallback PostedWithoutMerge(RequestCallback callback);
  ReplyCallback PostedWithRewards(RewardCallback callback);
  ReplyCallback MergedAtOnce(RequestCallback callback);

  // The model of that type of the server side's database. A model the data lacks, or no database
  // yet, is a ServerError.
  template <class M>
  static M& GetModel();

  // The saved record when `userId` is the record's own id; none otherwise (an empty id, no file,
  // a damaged file, another id).
  static std::optional<UserDataModel> FindUser(std::string_view userId);
  // "data.dat" read afresh: missing, damaged (logged) or found. When the file holds exactly the
  // bytes the last commit or save wrote, the document and record it kept are taken instead of
  // parsing, reading and checking those bytes again: they are what that reading gives.
  static SavedRecord ReadSaveFile();
  // The bytes of a "data.dat" read as a record: found or damaged (with the reason), not logged.
  static SavedRecord ReadSaveBytes(std::string_view bytes);
  template <class U = UserDataModel>
  static std::optional<U> ReadUser(std::string_view /*userId*/) {
    SavedRecord saved = ReadSaveFile();
    if (saved.state != SavedRecord::State::Found) return std::nullopt;
    if constexpr (std::is_same_v<U, UserDataModel>) {
      return std::move(saved.record);
    } else {
      return ReadJson<U>(saved.document);
    }
  }
  // For tests: whether a read of "data.dat" may take what the last commit or save kept (on by
  // default), so the same requests can run both ways; and what it kept while no read has taken it
  // (null otherwise).
  static void UseCommittedSave(bool use);
  static const CommittedSave* HeldCommittedSave();
  // Merges `changes` into the document read from the file and writes it; the written bytes, the
  // document and its record are kept for the next read of the file. With `asRead` (the document's
  // record, see SavedRecord), only the members `changes` names are read again, and `merged` is
  // given what merging `changes` into that record gave. False (logged) when the patch does not fit
  // the record or the file could not be written; nothing is written then.
  static bool UpdateUser(const Json& changes, Json document,
                         const std::shared_ptr<const UserDataModel>& asRead = nullptr,
                         std::shared_ptr<const KnownMerge<UserDataModel>>* merged = nullptr);
  // Writes the record to "data.dat" (BSON, null members left out, atomically) and keeps, as a
  // commit does, the bytes, the document and the record read back from it for the next read.
  // False when it could not be written; the old file is untouched then.
  static bool Save(const UserDataModel& user);

  // The successful end of a server half that changed the record: the reply body is made, the patch
  // merged into the document `user` read from the file and written, and then the reply goes out.
  // When the write fails (or `user` found no record) the answer is a refusal instead.
  static void CommitAndReply(const Json& patch, SavedUser& user, const ReplyCallback& reply,
                             const PairIntList* rewardItems = nullptr);
  static void Reply(bool success, int64_t status, const Bytes& body, const ReplyCallback& reply);

  // Client side: raises SystemEvent.UserDataUpdated on App's bus with a JsonTokenUpdate of `changes`
  // (and of what merging them into the saved record gave, when that is known).
  static void UpdateUserData(Json changes, std::shared_ptr<const KnownMerge<UserDataModel>> merged = nullptr);
  // App's user id, for the client entries that do not take one.
  static std::string ClientUserId();

  // UTF-8 bytes to a JSON object (ServerError when they are not one).
  static Json ToJsonObject(const Bytes& bytes);
  // Compact JSON text as UTF-8 bytes; bytes that are not UTF-8 inside a text are replaced, never
  // thrown on.
  static Bytes Write(const Json& data);
  static bool IsValidUserID(std::string_view id) { return UserDataModel::IsWellFormedId(id); }
  // A refusal: (false, 410, no bytes). The reason stays here.
  static void ERROR_RETURN(std::string_view error, const ReplyCallback& callback);

  // Runs a server half's `body` with a reply callback that remembers whether it answered. Whatever
  // the body throws before it answered is logged under `request` and answered as a refusal; what is
  // thrown after the answer (by the caller's side of the reply) goes on up.
  static void Guarded(std::string_view request, const ReplyCallback& reply,
                      const std::function<void(const ReplyCallback&)>& body);

  // The web path, which no request of the game takes: one HTTP request sent with retries, its
  // failures raised on App's bus (AppEvent.NetworkError, AppEvent.InternalServerError). The routine
  // runs once started on a host.
  static engine::Routine HandleWebRequest(WebRequest request, ReplyCallback onComplete);

  // A commit's answer as it was made, with what its patch merged into the saved record gave; a
  // completion called with the body of that answer takes it.
  struct AnswerMade;

  // The reward list in its JSON form and back: [{"first": id, "second": amount}, ...].
  static Json RewardsToJson(const PairIntList& rewardItems);
  static PairIntList RewardsFromJson(const Json& rewardItems);

 protected:
  // The client entry whose completion is made next (set by ForRequest, taken by that completion).
  std::string m_sending;

  static GameDatabase& ServerDatabase();
  // The module the core object registered under that full type name, or null.
  static Core::Module* RegisteredModule(const std::string& fullName);

 private:
  enum class Completion { Posted, PostedWithoutMerge, MergedAtOnce };
  ReplyCallback Complete(Completion kind, std::function<void(bool, const PairIntList&)> callback, bool rewards);
  // Merges a reply's "userData": the answer the body was made from when it came with it, else the
  // body parsed; false (logged) when the body is not a reply.
  static bool MergeReply(const Bytes& body, AnswerMade* made, PairIntList* rewardItems);
};

// The generic base: finds its own running instance when it wakes.
template <class T>
class ServerBase : public RequestServer {
 public:
  ~ServerBase() override {
    if (s_instance == this) s_instance = nullptr;
  }
  // The running server of type T, or null before it woke.
  static T* instance() { return s_instance; }
  // The running server for a client entry; null, with an error line, before it woke. The entry's
  // name is kept for the completion it makes next, which prints the request and its answer.
  static T* ForRequest(std::string_view request) {
    if (!s_instance) engine::Log::Error("[" + std::string(request) + "] The server is not running");
    else s_instance->m_sending = request;
    return s_instance;
  }

  void OnAwake() override { s_instance = dynamic_cast<T*>(RegisteredModule(Core::TypeNameOf<T>())); }

 private:
  static inline T* s_instance = nullptr;
};

// ---- The sixteen models by type.
template <class M>
std::shared_ptr<M> SelectModel(const GameDatabase& db) {
  if constexpr (std::is_same_v<M, StatsUpgradeDataModel>) return db.statsUpgradeDataModel;
  else if constexpr (std::is_same_v<M, AdsDataModel>) return db.adsData;
  else if constexpr (std::is_same_v<M, CharacterDataModel>) return db.characterData;
  else if constexpr (std::is_same_v<M, GeneralDataModel>) return db.generalData;
  else if constexpr (std::is_same_v<M, ItemsDataModel>) return db.itemData;
  else if constexpr (std::is_same_v<M, SkinsDataModel>) return db.skinData;
  else if constexpr (std::is_same_v<M, SkillUpgradeModel>) return db.skillUpgradeData;
  else if constexpr (std::is_same_v<M, LevelDataModel>) return db.levelData;
  else if constexpr (std::is_same_v<M, LootDataModel>) return db.lootData;
  else if constexpr (std::is_same_v<M, GashaDataModel>) return db.gashaData;
  else if constexpr (std::is_same_v<M, GameplayDataModel>) return db.gameplayData;
  else if constexpr (std::is_same_v<M, VaultDataModel>) return db.vaultData;
  else if constexpr (std::is_same_v<M, RewardDataModel>) return db.rewardData;
  else if constexpr (std::is_same_v<M, WeaponsDataModel>) return db.weaponData;
  else if constexpr (std::is_same_v<M, VisualDataModel>) return db.visualData;
  else if constexpr (std::is_same_v<M, OnChainDataModel>) return db.onchainData;
  else throw std::invalid_argument("GetDataModel could not find type " + Core::SimpleTypeName(Core::TypeNameOf<M>()));
}

template <class M>
M& RequestServer::GetModel() {
  std::shared_ptr<M> model = SelectModel<M>(ServerDatabase());
  if (!model) throw ServerError("the data has no " + Core::SimpleTypeName(Core::TypeNameOf<M>()));
  return *model;
}

}  // namespace Pelleron
