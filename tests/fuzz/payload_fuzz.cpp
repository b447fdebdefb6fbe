// A request's payload and a server's reply: the packed fields, the JSON reply, a BSON part. The
// first byte picks the fields read before the rest.
#include "fuzz_support.h"
#include "server/request_payload.h"
#include "server/server_base.h"
#include "utility/project_utility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::Folder();  // the quiet log
  const uint8_t plan = data[0];
  Pelleron::PayloadReader reader(Pelleron::Bytes(data + 1, data + size));
  for (int field = 0; field < 4 && reader.ok(); ++field) {
    if (plan >> field & 1) {
      (void)reader.Text();
    } else {
      const int32_t count = reader.Count(1);
      for (int32_t i = 0; i < count && i < 64 && reader.ok(); ++i) (void)reader.Text();
    }
  }
  const Pelleron::Bytes rest = reader.Rest();
  try {
    (void)Pelleron::RequestServer::ToJsonObject(rest);
  } catch (const std::exception&) {
  }
  try {
    (void)Pelleron::ProjectUtility::ReadBsonDocument(rest.data(), rest.size());
  } catch (const std::exception&) {
  }
  return 0;
}
