#include "server/server_base.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/app.h"
#include "data/json_token_update.h"
#include "framework/core.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/read_file.h"
#include "platform/time.h"
#include "server/data_models.h"
#include "utility/project_utility.h"

namespace Pelleron {

namespace {

using Known = std::shared_ptr<const KnownMerge<UserDataModel>>;

// The answer a commit is replying with, while its reply callback runs on this thread: a completion
// called with that very body takes the answer as it is instead of parsing the text made from it.
struct AnswerInHand {
  const Bytes* body = nullptr;
  Json* answer = nullptr;
  Known merged;
};
thread_local AnswerInHand t_answerInHand;

}  // namespace

struct RequestServer::AnswerMade {
  Json answer;
  Known merged;
};

namespace {

std::shared_ptr<RequestServer::AnswerMade> TakeAnswerInHand(const Bytes& body) {
  if (t_answerInHand.body != &body || !t_answerInHand.answer) return nullptr;
  auto made = std::make_shared<RequestServer::AnswerMade>();
  made->answer = std::move(*t_answerInHand.answer);
  made->merged = std::move(t_answerInHand.merged);
  t_answerInHand = {};
  return made;
}

// True when `a` and `b` are the same document to every read and merge: the same kinds of values
// (an integer is not a float), the same members in the same order.
bool SameDocument(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
      if (x.key() != y.key() || !SameDocument(x.value(), y.value())) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameDocument(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// True when the compact text of `value` parses back to it: no text that is not UTF-8 (replaced in
// the text) and no number that is not finite (written as null).
bool TextKeepsEveryValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
    case Json::value_t::array:
      for (const auto& element : value)
        if (!TextKeepsEveryValue(element)) return false;
      return true;
    case Json::value_t::number_float:
      return std::isfinite(value.get<double>());
    default:
      return true;
  }
}

// The last commit's or save's bytes, document and record while no read has taken them. A read
// takes them only when the file holds exactly those bytes, so a file written by anything else is
// read afresh.
struct HeldSave {
  CommittedSave save;
  bool held = false;
};
thread_local HeldSave t_committed;
bool g_useCommittedSave = true;

// Moves the kept document and record into `saved` when `bytes` are the ones the last commit or
// save wrote.
bool TakeCommittedSave(std::string_view bytes, SavedRecord& saved) {
  if (!t_committed.held || !g_useCommittedSave) return false;
  const std::vector<uint8_t>& written = t_committed.save.bytes;
  if (written.size() != bytes.size() || std::memcmp(written.data(), bytes.data(), bytes.size()) != 0) return false;
  saved.state = SavedRecord::State::Found;
  saved.document = std::move(t_committed.save.document);
  saved.record = *t_committed.save.record;
  if (t_committed.save.clean) saved.asRead = std::move(t_committed.save.record);
  t_committed = HeldSave{};
  return true;
}

// Whether a plain save's document is clean (see CommittedSave): `record` is its plain read, which
// leaves a member the document lacks at its default where a stored read may read a value.
bool IsClean(const Json& document, const UserDataModel& record) {
  try {
    StoredDocumentRead stored;
    const UserDataModel storedRead = ReadJson<UserDataModel>(document);
    return !stored.differs && storedRead == record && SameDocument(WriteJson(record, false), document);
  } catch (const std::exception&) {
    return false;
  }
}

// The saved document as the record, throwing when it does not read. Reading is as strict as
// merging: a record that cannot take even an empty patch would have every later request refused,
// so it is damaged now rather than accepted. An empty patch's merge is the record written with
// nulls and read back, which needs no copy of the record.
UserDataModel ReadCheckedRecord(const Json& document) {
  UserDataModel record = ReadJson<UserDataModel>(document);
  (void)ReadJson<UserDataModel>(WriteJson(record, true));
  return record;
}

}  // namespace

void RequestServer::UseCommittedSave(bool use) {
  g_useCommittedSave = use;
  t_committed = HeldSave{};
}

const CommittedSave* RequestServer::HeldCommittedSave() { return t_committed.held ? &t_committed.save : nullptr; }

void RequestServer::StartRequest() { m_requestStartTime = static_cast<float>(engine::Time::time()); }

void RequestServer::CompleteRequest(std::function<void()> action) {
  Core::EventLoop* loop = eventLoop;
  if (!loop && Core::Core::instance) loop = Core::Core::instance->GetCoreLoop();
  if (!loop) {
    engine::Log::Error("[ServerBase] No event loop to complete a request on");
    return;
  }
  loop->Post(std::move(action), 1.0f);
}

ReplyCallback RequestServer::Posted(RequestCallback callback) {
  return Complete(Completion::Posted, [cb = std::move(callback)](bool ok, const PairIntList&) { if (cb) cb(ok); },
                  false);
}

ReplyCallback RequestServer::PostedWithoutMerge(RequestCallback callback) {
  return Complete(Completion::PostedWithoutMerge,
                  [cb = std::move(callback)](bool ok, const PairIntList&) { if (cb) cb(ok); }, false);
}

ReplyCallback RequestServer::PostedWithRewards(RewardCallback callback) {
  return Complete(Completion::Posted, std::move(callback), true);
}

ReplyCallback RequestServer::MergedAtOnce(RequestCallback callback) {
  if (!callback) return Complete(Completion::MergedAtOnce, nullptr, false);
  return Complete(Completion::MergedAtOnce, [cb = std::move(callback)](bool ok, const PairIntList&) { cb(ok); },
                  false);
}

ReplyCallback RequestServer::Complete(Completion kind, std::function<void(bool, const PairIntList&)> callback,
                                      bool rewards) {
  std::string request = std::exchange(m_sending, std::string());
  if (!request.empty()) engine::Log::Info("Request " + request + " sent");
  // The answer is printed when the caller takes it in, just before its callback runs.
  auto told = [request](bool ok) {
    if (!request.empty()) engine::Log::Info("Request " + request + " answered: " + (ok ? "success" : "failure"));
  };
  return [this, kind, callback = std::move(callback), rewards, told](bool success, int64_t, const Bytes& body) {
    std::shared_ptr<AnswerMade> answer = TakeAnswerInHand(body);
    if (kind == Completion::MergedAtOnce) {
      const bool ok = success && MergeReply(body, answer.get(), nullptr);
      if (!callback) return told(ok);
      CompleteRequest([callback, ok, told] {
        told(ok);
        callback(ok, {});
      });
      return;
    }
    // The body is kept only when no answer came with it.
    CompleteRequest([kind, callback, success, answer, body = answer ? Bytes() : body, rewards, told] {
      bool ok = success;
      PairIntList list;
      if (ok && kind == Completion::Posted) ok = MergeReply(body, answer.get(), rewards ? &list : nullptr);
      told(ok);
      if (callback) callback(ok, list);
    });
  };
}

bool RequestServer::MergeReply(const Bytes& body, AnswerMade* made, PairIntList* rewardItems) {
  try {
    Json parsed;
    if (!made) parsed = ToJsonObject(body);
    Json& reply = made ? made->answer : parsed;
    if (rewardItems) {
      auto it = reply.find("rewardItems");
      if (it != reply.end()) *rewardItems = RewardsFromJson(*it);
    }
    // The reply is taken in once, so its patch moves on into the event.
    auto patch = reply.find("userData");
    if (patch != reply.end() && !patch->is_null()) UpdateUserData(std::move(*patch), made ? made->merged : nullptr);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[ServerBase] A reply could not be taken in: ") + e.what());
    if (rewardItems) rewardItems->clear();
    return false;
  }
}

Core::Module* RequestServer::RegisteredModule(const std::string& fullName) {
  return Core::Core::instance ? Core::Core::instance->GetModule(fullName) : nullptr;
}

GameDatabase& RequestServer::ServerDatabase() {
  DataModels* models = DataModels::instance();
  if (!models || !models->m_GameDB) throw ServerError("the server's game database is not loaded");
  return *models->m_GameDB;
}

SavedRecord RequestServer::ReadSaveFile() {
  SavedRecord saved;
  const std::string path = ProjectUtility::PathOf(m_serverUserData);
  std::string bytes;
  const engine::FileRead read = engine::ReadWholeFile(path, bytes);
  if (read == engine::FileRead::Missing) return saved;
  if (read == engine::FileRead::Failed) {
    // Not a file (a folder of that name) reads as none; a file that cannot be read as damaged.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return saved;
  }
  if (TakeCommittedSave(bytes, saved)) return saved;
  saved = ReadSaveBytes(bytes);
  if (saved.state == SavedRecord::State::Damaged)
    engine::Log::Error("[ServerBase] \"" + m_serverUserData + "\" cannot be read: " + saved.error);
  return saved;
}

SavedRecord RequestServer::ReadSaveBytes(std::string_view bytes) {
  SavedRecord saved;
  try {
    saved.document = ProjectUtility::ReadBsonDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    saved.record = ReadCheckedRecord(saved.document);
    saved.state = SavedRecord::State::Found;
  } catch (const std::exception& e) {
    saved = SavedRecord{};
    saved.state = SavedRecord::State::Damaged;
    saved.error = e.what();
  }
  return saved;
}

std::optional<UserDataModel> SavedUser::Find(std::string_view userId) {
  m_found = false;
  m_document = Json();
  m_asRead.reset();
  if (!RequestServer::IsValidUserID(userId)) return std::nullopt;
  SavedRecord saved = RequestServer::ReadSaveFile();
  if (saved.state != SavedRecord::State::Found) return std::nullopt;
  if (saved.record.UID.value_or("") != userId) {
    engine::Log::Warning("[ServerBase] A request for user \"" + std::string(userId) +
                         "\" was refused: the saved record belongs to \"" + saved.record.UID.value_or("") + "\"");
    return std::nullopt;
  }
  m_document = std::move(saved.document);
  m_asRead = std::move(saved.asRead);
  m_found = true;
  return std::move(saved.record);
}

UserLookup SavedUser::Lookup(std::string_view userId) {
  return [this, id = std::string(userId)] { return Find(id); };
}

std::optional<UserDataModel> RequestServer::FindUser(std::string_view userId) { return SavedUser().Find(userId); }

bool RequestServer::UpdateUser(const Json& changes, Json document, const std::shared_ptr<const UserDataModel>& asRead,
                               std::shared_ptr<const KnownMerge<UserDataModel>>* merged) {
  UserDataModel record;
  bool rewritten = false;
  try {
    // The record read back from the merged document is what reading the written bytes gives.
    record = JsonTokenUpdate::MergeIntoDocument<UserDataModel>(changes, document, asRead.get(), &rewritten);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[ServerBase] A patch does not fit the saved record: ") + e.what());
    return false;
  }
  std::vector<uint8_t> bytes = Json::to_bson(document);
  // Whatever a failed write leaves in the file is read afresh.
  t_committed = HeldSave{};
  if (!ProjectUtility::WriteFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 m_serverUserData))
    return false;
  auto kept = std::make_shared<const UserDataModel>(std::move(record));
  if (merged && asRead) *merged = std::make_shared<const KnownMerge<UserDataModel>>(KnownMerge<UserDataModel>{asRead, kept});
  // A document written afresh from the record has not been read back as a stored document.
  t_committed.save = CommittedSave{std::move(bytes), std::move(document), std::move(kept), !rewritten};
  t_committed.held = true;
  return true;
}

bool RequestServer::Save(const UserDataModel& user) {
  // Whatever a failed write leaves in the file is read afresh.
  t_committed = HeldSave{};
  std::vector<uint8_t> bytes;
  Json document;
  try {
    document = WriteJson(user, false);
    bytes = Json::to_bson(document);
  } catch (const std::exception& e) {
    engine::Log::Error("[ServerBase] \"" + m_serverUserData + "\" could not be written: " + e.what());
    return false;
  }
  if (!ProjectUtility::WriteFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 m_serverUserData))
    return false;
  // Kept as the next read of the file would read it: the record read back from the document and
  // the same strictness check. A record that fails them is left for that read to report.
  try {
    auto record = std::make_shared<const UserDataModel>(ReadCheckedRecord(document));
    const bool clean = IsClean(document, *record);
    t_committed.save = CommittedSave{std::move(bytes), std::move(document), std::move(record), clean};
    t_committed.held = true;
  } catch (const std::exception&) {
  }
  return true;
}

void RequestServer::CommitAndReply(const Json& patch, SavedUser& user, const ReplyCallback& reply,
                                   const PairIntList* rewardItems) {
  if (!user.found()) {
    engine::Log::Error("[ServerBase] A request was committed without the saved record; refused");
    return ERROR_RETURN("no saved record", reply);
  }
  Json answer = Json::object();
  answer["userData"] = patch;
  if (rewardItems) answer["rewardItems"] = RewardsToJson(*rewardItems);
  Bytes body;
  bool exact = TextKeepsEveryValue(answer);
  try {
    const std::string text = answer.dump(-1, ' ', false, Json::error_handler_t::strict);
    body.assign(text.begin(), text.end());
  } catch (const Json::type_error&) {  // a text that is not UTF-8: replaced in the body
    exact = false;
    body = Write(answer);
  }
  // App's record merges the same patch; when it equals the record as read, it takes the result.
  Known known;
  if (!UpdateUser(patch, user.TakeDocument(), user.TakeRecordAsRead(), exact ? &known : nullptr))
    return ERROR_RETURN("the record could not be saved", reply);
  if (!exact) return Reply(true, ServerStatus::Done, body, reply);
  // The slot is cleared however the reply ends (a caller's callback may throw).
  struct Release {
    ~Release() { t_answerInHand = {}; }
  } release;
  t_answerInHand = {&body, &answer, std::move(known)};
  Reply(true, ServerStatus::Done, body, reply);
}

void RequestServer::Reply(bool success, int64_t status, const Bytes& body, const ReplyCallback& reply) {
  if (reply) reply(success, status, body);
}

void RequestServer::UpdateUserData(Json changes, std::shared_ptr<const KnownMerge<UserDataModel>> merged) {
  App* app = App::Instance();
  if (!app) return;
  // Made in place: a braced list would copy the patch once more.
  Core::EventArgs args;
  if (merged)
    args.emplace_back(std::in_place_type<JsonTokenUpdate>, std::move(changes), std::any(std::move(merged)));
  else
    args.emplace_back(std::in_place_type<JsonTokenUpdate>, std::move(changes));
  app->DispatchEvent(SystemEvent::UserDataUpdated, args);
}

std::string RequestServer::ClientUserId() {
  App* app = App::Instance();
  return app ? app->UserID : std::string();
}

Json RequestServer::ToJsonObject(const Bytes& bytes) {
  auto read = engine::ReadJsonText<Json>(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!read.ok()) throw ServerError("not JSON: " + read.Describe());
  if (!read.value.is_object()) throw ServerError("not a JSON object");
  return std::move(read.value);
}

Bytes RequestServer::Write(const Json& data) {
  const std::string text = data.dump(-1, ' ', false, Json::error_handler_t::replace);
  return Bytes(text.begin(), text.end());
}

void RequestServer::ERROR_RETURN(std::string_view /*error*/, const ReplyCallback& callback) {
  if (callback) callback(false, ServerStatus::Refused, {});
}

void RequestServer::Guarded(std::string_view request, const ReplyCallback& reply,
                            const std::function<void(const ReplyCallback&)>& body) {
  auto answered = std::make_shared<bool>(false);
  ReplyCallback once = [answered, reply](bool success, int64_t status, const Bytes& bytes) {
    if (*answered) {
      engine::Log::Error("[ServerBase] A request answered twice; the second answer is dropped");
      return;
    }
    *answered = true;
    if (reply) reply(success, status, bytes);
  };
  try {
    body(once);
    if (!*answered) engine::Log::Error("[" + std::string(request) + "] gave no answer; refused");
  } catch (const std::exception& e) {
    if (*answered) throw;
    engine::Log::Error("[" + std::string(request) + "] refused: " + e.what());
  } catch (...) {
    if (*answered) throw;
    engine::Log::Error("[" + std::string(request) + "] refused: unknown error");
  }
  if (!*answered) {
    *answered = true;
    ERROR_RETURN("", reply);
  }
}

engine::Routine RequestServer::HandleWebRequest(WebRequest request, ReplyCallback onComplete) {
  WebRequestEvents events;
  events.NetworkError = [](int64_t code, int64_t sameCode, const std::string& error) {
    if (App* app = App::Instance()) app->DispatchEvent(AppEvent::NetworkError, {code, sameCode, error});
  };
  events.InternalServerError = [](int64_t code, const std::string& body) {
    if (App* app = App::Instance()) app->DispatchEvent(AppEvent::InternalServerError, {code, body});
  };
  return WebRequestHandler::HandleWebRequest(
      std::move(request),
      [onComplete = std::move(onComplete)](bool success, int64_t status, std::vector<uint8_t> body) {
        if (onComplete) onComplete(success, status, body);
      },
      std::move(events));
}

Json RequestServer::RewardsToJson(const PairIntList& rewardItems) {
  Json list = Json::array();
  for (const auto& pair : rewardItems) list.push_back(pair);
  return list;
}

PairIntList RequestServer::RewardsFromJson(const Json& rewardItems) {
  PairIntList list;
  if (!rewardItems.is_array()) throw ServerError("\"rewardItems\" is not a list");
  for (const auto& entry : rewardItems) {
    if (!entry.is_object()) throw ServerError("a reward is not an object");
    list.push_back(entry.get<Core::Pair<std::string, int>>());
  }
  return list;
}

}  // namespace Pelleron
