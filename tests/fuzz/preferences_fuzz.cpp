// "playerprefs.json": the stored preferences, read at the first use after start-up.
#include "fuzz_support.h"
#include "platform/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile(engine::PlayerPrefs::kFileName, data, size);
  engine::PlayerPrefs::Reload();
  (void)engine::PlayerPrefs::GetString("language");
  (void)engine::PlayerPrefs::GetInt("TutorialComplete");
  // A damaged file is kept aside: clear the copies so the folder does not fill up.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz::Folder(), ec)) {
    if (entry.path().filename().string().find(".bad") != std::string::npos) std::filesystem::remove(entry.path(), ec);
  }
  engine::PlayerPrefs::Unload();
  return 0;
}
