// "data.dat": the BSON record of the player's progress.
#include "fuzz_support.h"
#include "server/server_base.h"
#include "utility/project_utility.h"

using Pelleron::RequestServer;
using Pelleron::SavedRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SavedRecord saved = RequestServer::ReadSaveBytes(fuzz::Text(data, size));
  if (saved.state != SavedRecord::State::Found) return 0;
  // A record the reader takes must be written back and read again: a request writes it so.
  const std::vector<uint8_t> bytes = Pelleron::ProjectUtility::WriteBson(saved.record);
  const SavedRecord again = RequestServer::ReadSaveBytes(fuzz::Text(bytes.data(), bytes.size()));
  if (again.state != SavedRecord::State::Found) fuzz::Finding("an accepted record does not read back: " + again.error);
  return 0;
}
