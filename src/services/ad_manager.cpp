/*
 * Passes static calls on to the current AdvertisementModule and has an answer of its own when
 * there is none.
 */
#include "services/ad_manager.h"

namespace Pelleron {
namespace {
// Read anew on each call, because the module sets the pointer in OnAwake and clears it in its
// destructor.
AdvertisementModule* Module() { return AdvertisementModule::instance; }
}  // namespace

bool AdManager::IsInitialised() { return Module() && Module()->IsInitialised; }

void AdManager::Initialise(const BaseAdvertisementSettings& settings, AdvertisementModule::InitCallback onInitialised) {
  if (Module()) Module()->Init(settings, std::move(onInitialised));
}

bool AdManager::IsReady(AdPlacementType placement) { return Module() && Module()->IsReady(placement); }

void AdManager::Show(AdPlacementType placement, std::function<void(bool)> completeCB, std::function<void()> shownCB) {
  // Without a module the caller still gets its completion, false and at once; shownCB is not
  // called.
  if (Module())
    Module()->Show(placement, std::move(completeCB), std::move(shownCB));
  else if (completeCB)
    completeCB(false);
}

void AdManager::GetNativeContents(std::vector<NativeContent>& contents) {
  if (Module()) Module()->GetNativeContents(contents);
}

void AdManager::OnApplicationPause(bool paused) {
  if (Module()) Module()->OnApplicationPaused(paused);
}

void AdManager::SetSandbox(bool sandbox) {
  if (Module()) Module()->SetSandbox(sandbox);
}

void AdManager::SetConsent(bool, const std::string&) {}

void AdManager::SetSegments(const AdSegment& segmentInfo) {
  if (Module()) Module()->SetSegments(segmentInfo);
}

void AdManager::OnStateChanged(AdvertisementModule::StateChangedCB cb) {
  // A subscription made before the module exists is dropped, not kept for later.
  if (Module()) Module()->OnStateChanged.push_back(std::move(cb));
}

}  // namespace Pelleron
