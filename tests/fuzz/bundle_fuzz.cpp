// A bundle file: a zip archive whose first entry indexes the bundle.
#include "fuzz_support.h"
#include "platform/bundle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::PutFile("bundle", data, size);
  engine::BundleContents contents;
  std::string error;
  if (!engine::BundleFile::Read(path, &contents, &error) && error.empty()) fuzz::Finding("a refusal without a reason");
  return 0;
}
