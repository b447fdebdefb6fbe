// "general.dat": the user id, checked at start-up and sent to analytics in a report line.
#include "data/user_data_model.h"
#include "fuzz_support.h"
#include "platform/json_read.h"
#include "platform/vendor_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string id(fuzz::Text(data, size));
  const bool wellFormed = Pelleron::UserDataModel::IsWellFormedId(id);
  const std::string line =
      engine::VendorReport::Line(nlohmann::ordered_json{{"call", "analytics.user_id"}, {"id", id}});
  auto back = engine::ReadJsonText<nlohmann::ordered_json>(line);
  if (!back.ok()) fuzz::Finding("a report line is not JSON: " + back.Describe());
  if (wellFormed && back.value["id"] != id) fuzz::Finding("a well-formed id changed in its report line");
  return 0;
}
