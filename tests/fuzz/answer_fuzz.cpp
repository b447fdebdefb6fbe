// A page's answer from the web service, as the web view hands it over. Beyond no crash: an
// accepted answer's Base64 is the one text that encodes its bytes (no second spelling passes).
#include "content/web_service.h"
#include "frontend/api_request_result.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();  // the quiet log
  const std::string_view prefix = Pelleron::Content::kWebServiceAnswerPrefix;
  const std::string_view raw = fuzz::Text(data, size);
  const Pelleron::DecodedAnswer answer = Pelleron::DecodeAnswer(prefix, raw);
  if (answer.ok() != answer.error.empty()) fuzz::Finding("an answer both decoded and refused, or neither");
  if (answer.ok()) {
    const std::string_view text = raw.substr(prefix.size());
    std::string error;
    const auto bytes = Pelleron::DecodeBase64(text, &error);
    if (!bytes || Pelleron::EncodeBase64(*bytes) != text) fuzz::Finding("an accepted answer's Base64 is not canonical");
  }
  return 0;
}
