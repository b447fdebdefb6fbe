// "ads_simulation.json": the simulated advertising SDK's settings.
#include "fuzz_support.h"
#include "platform/ads_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::AdsSdk::LoadBehaviourFile(fuzz::PutFile("ads_simulation.json", data, size));
  return 0;
}
