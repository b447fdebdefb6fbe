// "data.dat": the BSON record of the player's progress.
#include <cmath>
#include <cstring>

#include "data/json_token_update.h"
#include "fuzz_support.h"
#include "platform/application.h"
#include "server/server_base.h"
#include "utility/project_utility.h"

using Pelleron::Json;
using Pelleron::RequestServer;
using Pelleron::SavedRecord;

namespace {

// Equal values of the same kinds at every depth (a NaN equals a NaN of the same bits).
bool SameKinds(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i.key() != j.key() || !SameKinds(i.value(), j.value())) return false;
      }
      return true;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        if (!SameKinds(a[i], b[i])) return false;
      }
      return true;
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

SavedRecord ReadBytes(const std::vector<uint8_t>& bytes) {
  return RequestServer::ReadSaveBytes(fuzz::Text(bytes.data(), bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A record without a version reads as the application's.
  static const bool versioned = (engine::Application::SetVersion("1.0.1"), true);
  (void)versioned;
  const SavedRecord saved = RequestServer::ReadSaveBytes(fuzz::Text(data, size));
  if (saved.state != SavedRecord::State::Found) return 0;
  // A record the reader takes must be written back and read again: a request writes it so.
  const std::vector<uint8_t> bytes = Pelleron::ProjectUtility::WriteBson(saved.record);
  const SavedRecord again = ReadBytes(bytes);
  if (again.state != SavedRecord::State::Found) fuzz::Finding("an accepted record does not read back: " + again.error);

  // A commit keeps the merged document and the record read back from it for the next read of the
  // bytes it writes: they must be what reading those bytes afresh gives.
  Json document = saved.document;
  Pelleron::UserDataModel kept;
  try {
    kept = Pelleron::JsonTokenUpdate(Json::object()).MergeIntoDocument<Pelleron::UserDataModel>(document);
  } catch (const std::exception&) {
    return 0;  // the commit is refused and keeps nothing
  }
  const SavedRecord fresh = ReadBytes(Json::to_bson(document));
  if (fresh.state != SavedRecord::State::Found) fuzz::Finding("a committed document does not read back: " + fresh.error);
  if (!SameKinds(document, fresh.document)) fuzz::Finding("the document a commit keeps is not the one its bytes give");
  if (Pelleron::WriteJson(kept, true).dump() != Pelleron::WriteJson(fresh.record, true).dump())
    fuzz::Finding("the record a commit keeps is not the one its bytes give");
  return 0;
}
