/*
 * Keeps one record per bundle name and decides by reference counts when a bundle's file is opened
 * and closed. Registration reads the persistent manifest, then the packaged one, and
 * RegisterBundle settles which record of a name stays. The first load takes references on the
 * dependencies and then opens the file, later loads only count, and the last unload undoes both.
 * The asynchronous load shares these counts, with m_loading naming the files still on their way.
 * Bundles must be registered before they can be loaded.
 */
#include "framework/bundle_manager.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "framework/bundle_manifest.h"
#include "platform/application.h"
#include "platform/atomic_file.h"
#include "platform/file_request.h"
#include "platform/log.h"

namespace Pelleron::Core {
namespace fs = std::filesystem;

// --- BundleRequest -----------------------------------------------------------------------

BundleManager::BundleRequest::BundleRequest(const std::vector<engine::Asset*>& assets) {
  for (engine::Asset* a : assets) m_assets.emplace_back(a);
}

engine::Asset* BundleManager::BundleRequest::asset() const {
  if (m_request) return m_request->asset();
  return m_assets.empty() ? nullptr : m_assets.front().get();
}

std::vector<engine::Asset*> BundleManager::BundleRequest::allAssets() const {
  if (m_request) return m_request->allAssets();
  std::vector<engine::Asset*> out;
  for (const auto& a : m_assets)
    if (a) out.push_back(a.get());
  return out;
}

// --- Registry ----------------------------------------------------------------------------

std::string BundleManager::PlatformFolderName(const std::string& platform) {
  static const char* known[] = {"OSX", "Windows", "iOS", "Android", "WebGL", "WSA"};
  for (const char* k : known)
    if (platform == k) return platform;
  throw std::runtime_error("GetPlatformName not found in BundleManager");
}

std::string BundleManager::GetPlatformName() { return PlatformFolderName(engine::Application::platform()); }

// The pointer stays good while m_bundles grows, since the vector holds unique_ptrs, but
// RegisterBundle may overwrite the record behind it.
Bundle* BundleManager::Find(const std::string& name) {
  for (auto& b : m_bundles)
    if (b->name == name) return b.get();
  return nullptr;
}

Bundle* BundleManager::GetBundle(const std::string& name) {
  BundleManager* self = Instance();
  return self ? self->Find(name) : nullptr;
}

std::vector<const Bundle*> BundleManager::bundles() {
  std::vector<const Bundle*> out;
  if (BundleManager* self = Instance())
    for (const auto& b : self->m_bundles) out.push_back(b.get());
  return out;
}

bool BundleManager::manualDependancyLoading() {
  BundleManager* self = Instance();
  return self && self->m_manualDependancyLoading;
}

// The flag is read at each load and each unload. A bundle loaded while it was false and unloaded
// while it is true leaves its dependencies with a reference nobody gives back, so set it before
// the first load.
void BundleManager::SetManualDependancyLoading(bool manual) {
  if (BundleManager* self = Instance()) self->m_manualDependancyLoading = manual;
}

void BundleManager::RegisterBundle(Bundle bundle) {
  BundleManager* self = Instance();
  if (!self) return;
  Bundle* existing = self->Find(bundle.name);
  if (!existing) {
    self->m_bundles.push_back(std::make_unique<Bundle>(std::move(bundle)));
    return;
  }
  // At equal versions the hash decides: a different one means other contents, and the later
  // registration wins. With the same hash the old record stays as it is, whatever the new version.
  if (existing->version > bundle.version) return;
  if (existing->hash == bundle.hash) return;
  const int count = existing->refCount;
  if (count <= 0) {
    *existing = std::move(bundle);
    return;
  }
  // With a count of 3, UnloadBundle runs three times, and the last call closes the file and
  // releases the old dependencies unless those are handled manually. LoadBundle then opens the new
  // file with a count of 1, and the count goes back to 3. The name is copied first because
  // `bundle` is moved from before the load.
  const std::string name = bundle.name;
  while (existing->refCount > 0) UnloadBundle(name, true);
  *existing = std::move(bundle);
  // The holders of the old bundle's references now hold the new one's; if the new file does not
  // load there is nothing for them to hold, and the failed load has already said so.
  if (LoadBundle(name)) existing->refCount = count;
}

// --- Loading -----------------------------------------------------------------------------

void BundleManager::ReleaseFailedLoad(Bundle& bundle, size_t dependenciesLoaded) {
  // `dependenciesLoaded` counts from the front of the list. If the second of three dependencies
  // fails, LoadBundle passes 1 and only the first is unloaded; the failed one holds no reference
  // from this call and the third was not asked for.
  bundle.refCount = std::max(0, bundle.refCount - 1);
  if (m_manualDependancyLoading) return;
  const std::vector<std::string> dependencies = bundle.dependencies;
  for (size_t i = 0; i < dependenciesLoaded && i < dependencies.size(); ++i) UnloadBundle(dependencies[i], true);
}

bool BundleManager::LoadBundle(const std::string& name) {
  BundleManager* self = Instance();
  if (!self) return false;
  Bundle* b = self->Find(name);
  if (!b || b->remote) return false;
  // Only the step from 0 to 1 opens the file. Counting before the dependencies are loaded also
  // ends the recursion when two bundles name each other: the inner call finds a count of 2 and
  // returns.
  if (++b->refCount > 1) return true;
  if (!self->m_manualDependancyLoading) {
    const std::vector<std::string> dependencies = b->dependencies;
    for (size_t i = 0; i < dependencies.size(); ++i) {
      if (!LoadBundle(dependencies[i])) {
        self->ReleaseFailedLoad(*b, i);
        return false;
      }
    }
  }
  std::shared_ptr<engine::AssetBundle> handle = engine::AssetBundle::LoadFromFile(b->fileName);
  // A file holding another bundle is treated like one that did not open. By now no dependency has
  // failed, so the release below covers the whole list.
  if (handle && !self->IsTheManifestsBundle(*b, *handle)) handle.reset();
  if (!handle) {
    self->ReleaseFailedLoad(*b, b->dependencies.size());
    return false;
  }
  b->bundleHandle = std::move(handle);
  return true;
}

bool BundleManager::IsTheManifestsBundle(const Bundle& bundle, engine::AssetBundle& handle) {
  // One bundle file copied over another would otherwise load in silence under the wrong name.
  if (handle.name() == bundle.name) return true;
  engine::Log::Error("Bundle \"" + bundle.name + "\" at " + bundle.fileName + " holds the bundle \"" + handle.name() +
                     "\"; it is not loaded");
  handle.Unload(true);
  return false;
}

void BundleManager::Adopt(Bundle& bundle, std::shared_ptr<engine::AssetBundle> handle) {
  if (!handle) {
    engine::Log::Error("Bundle \"" + bundle.name + "\" failed to load from " + bundle.fileName);
    ReleaseFailedLoad(bundle, bundle.dependencies.size());
    return;
  }
  // When the count fell to 0, UnloadBundle had no handle to close but already released the
  // dependencies, so only the file itself is left to unload.
  if (bundle.refCount == 0) {
    // Released while its file was loading.
    handle->Unload(true);
    return;
  }
  if (!IsTheManifestsBundle(bundle, *handle)) {
    ReleaseFailedLoad(bundle, bundle.dependencies.size());
    return;
  }
  bundle.bundleHandle = std::move(handle);
}

namespace {
// Lives in the loading routine's frame: a routine stopped before its file has loaded takes its
// references back, like a load that failed.
struct PendingLoad {
  std::string name;
  bool finished = false;
  ~PendingLoad();
};
}  // namespace

// Erasing the name is what lets the calls waiting in LoadBundleAsync go on. An abandoned load
// gives back the whole dependency list, because a PendingLoad is created only after that list has
// been dealt with.
void BundleManager::FinishPendingLoad(const std::string& name, bool abandoned) {
  m_loading.erase(name);
  if (!abandoned) return;
  if (Bundle* b = Find(name)) ReleaseFailedLoad(*b, b->dependencies.size());
}

PendingLoad::~PendingLoad() {
  if (finished) return;
  if (BundleManager* self = BundleManager::getInstance()) self->FinishPendingLoad(name, true);
}

// `name` is taken by value so that the routine's frame owns it; a reference could be left dangling
// once the caller's string is gone.
engine::Routine BundleManager::LoadBundleAsync(std::string name) {
  BundleManager* self = Instance();
  if (!self) co_return;
  Bundle* b = self->Find(name);
  if (!b || b->remote) co_return;
  if (++b->refCount > 1) {
    // Already loaded, or being loaded by an earlier call: either way the caller may use it once
    // this ends.
    while (self->m_loading.count(name)) {
      co_await engine::EndOfFrame{};
      self = Instance();
      if (!self) co_return;
    }
    co_return;
  }
  if (!self->m_manualDependancyLoading) {
    const std::vector<std::string> dependencies = b->dependencies;
    // The dependencies load synchronously, within this frame; only the bundle's own file is spread
    // over frames.
    for (size_t i = 0; i < dependencies.size(); ++i) {
      if (!LoadBundle(dependencies[i])) {
        self->ReleaseFailedLoad(*b, i);
        co_return;
      }
    }
  }
  // Nothing is awaited between raising the count and this insert, so another call arriving while
  // the file loads finds the name here and waits. Until the PendingLoad exists, failures release
  // their references themselves; afterwards a stopped routine does so through its destructor.
  self->m_loading.insert(name);
  PendingLoad pending{name};
  auto request = engine::AssetBundle::LoadFromFileAsync(b->fileName);
  do {
    co_await engine::EndOfFrame{};
  } while (request->progress() < 0.98f);
  while (!request->isDone()) co_await engine::EndOfFrame{};
  // From here on, leaving the routine no longer counts as abandoning the load, even if the manager
  // is gone.
  pending.finished = true;
  self = Instance();
  if (!self) co_return;
  // The name is erased before the handle is adopted, but with no wait in between, so a waiting
  // call resumes only after Adopt has run.
  self->FinishPendingLoad(name, false);
  // Look the record up again: it may have been registered anew while the file loaded.
  if (Bundle* now = self->Find(name)) self->Adopt(*now, request->assetBundle());
}

void BundleManager::UnloadBundle(const std::string& name, bool unloadAllLoadedObjects) {
  BundleManager* self = Instance();
  if (!self) return;
  Bundle* b = self->Find(name);
  if (!b) return;
  // A count of 3 becomes 2 and the bundle stays; 0 stays 0, so a surplus unload does nothing. Only
  // a count of 1 goes on to release the dependencies and close the file.
  const int was = b->refCount;
  b->refCount = std::max(0, was - 1);
  if (was != 1) return;
  if (!self->m_manualDependancyLoading) {
    const std::vector<std::string> dependencies = b->dependencies;
    for (const std::string& d : dependencies) UnloadBundle(d, unloadAllLoadedObjects);
  }
  b = self->Find(name);
  // The handle is null while the file is still loading asynchronously; Adopt then finds the count
  // at 0 and unloads the file on arrival.
  if (b && b->bundleHandle) {
    b->bundleHandle->Unload(unloadAllLoadedObjects);
    b->bundleHandle.reset();
  }
}

// Goes by the count, not the handle: during an asynchronous load this is already true while
// LiveHandle still gives null.
bool BundleManager::IsBundleLoaded(const std::string& name) {
  Bundle* b = GetBundle(name);
  return b && b->refCount > 0;
}

// The pointer is borrowed from the record and must not be kept past the unload that takes the
// count to 0.
engine::AssetBundle* BundleManager::LiveHandle(const std::string& bundle) {
  Bundle* b = GetBundle(bundle);
  return b && b->refCount > 0 ? b->bundleHandle.get() : nullptr;
}

std::shared_ptr<engine::AssetBundleRequest> BundleManager::LoadAssetAsync(const std::string& bundle,
                                                                          const std::string& asset,
                                                                          engine::AssetKind type) {
  engine::AssetBundle* b = LiveHandle(bundle);
  return b ? b->LoadAssetAsync(asset, type) : nullptr;
}

std::vector<engine::Asset*> BundleManager::LoadSubAssets(const std::string& bundle, const std::string& asset) {
  engine::AssetBundle* b = LiveHandle(bundle);
  return b ? b->LoadAssetWithSubAssets(asset) : std::vector<engine::Asset*>{};
}

std::vector<std::string> BundleManager::GetAllAssetNames(const std::string& bundle) {
  engine::AssetBundle* b = LiveHandle(bundle);
  return b ? b->GetAllAssetNames() : std::vector<std::string>{};
}

// --- Scenes ------------------------------------------------------------------------------

namespace {
engine::LoadSceneMode Mode(bool additive) {
  return additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
}

// A scene comes from a bundle only when that bundle declares it.
bool Holds(engine::AssetBundle* handle, const std::string& bundle, const std::string& scene) {
  if (handle && handle->HasScene(scene)) return true;
  engine::Log::Error("Scene '" + scene + "' is not in the loaded bundle \"" + bundle + "\"");
  return false;
}
}  // namespace

void BundleManager::LoadScene(const std::string& bundle, const std::string& scene, bool additive) {
  if (!IsBundleLoaded(bundle)) return;
  if (!Holds(LiveHandle(bundle), bundle, scene)) return;
  engine::SceneManager::LoadScene(scene, Mode(additive));
}

std::shared_ptr<engine::AsyncOperation> BundleManager::LoadSceneAsync(const std::string& bundle,
                                                                      const std::string& scene, bool additive) {
  // An empty bundle name means the scene does not come from a bundle, so no bundle is checked.
  if (bundle.empty()) return LoadSceneAsync(scene, additive);
  if (!IsBundleLoaded(bundle)) return nullptr;
  if (!Holds(LiveHandle(bundle), bundle, scene)) return nullptr;
  return engine::SceneManager::LoadSceneAsync(scene, Mode(additive));
}

std::shared_ptr<engine::AsyncOperation> BundleManager::LoadSceneAsync(const std::string& scene, bool additive) {
  return engine::SceneManager::LoadSceneAsync(scene, Mode(additive));
}

// --- Local set-up ------------------------------------------------------------------------

void BundleManager::ReadManifest(const std::string& text, const std::string& folder, const std::string& source) {
  // Parse gives a whole manifest or none, so a bad entry near its end cannot leave the first
  // bundles registered.
  std::optional<BundleManifest> manifest = BundleManifest::Parse(text, folder, source);
  if (!manifest) return;
  for (Bundle& b : manifest->bundles) RegisterBundle(std::move(b));
}

void BundleManager::RegisterLocal() {
  const std::string platform = GetPlatformName();
  const std::string manifestName = platform + ".json";
  std::error_code ec;

  // The persistent folder is read first, so a packaged bundle replaces its record only if the hash
  // differs and the version is not older.
  const std::string persistent = engine::Application::persistentDataPath() + "/AssetBundles/" + platform;
  if (fs::is_directory(persistent, ec)) {
    const std::string file = persistent + "/" + manifestName;
    if (fs::is_regular_file(file, ec)) {
      engine::FileRequestResult read = engine::FileRequest::Get(file);
      if (read.ok) {
        ReadManifest(read.body, persistent, file);
      } else {
        engine::Log::Error("Bundle manifest " + file + " could not be read: " + read.error);
      }
    }
  } else {
    // WriteLocalAssetBundleConfig writes only into an existing folder, so it is made here for
    // later.
    fs::create_directories(persistent, ec);
  }

  const std::string streaming = engine::Application::streamingAssetsPath() + "/AssetBundles/" + platform;
  const std::string packaged = streaming + "/" + manifestName;
  if (platform == "Android") {
    // The packaged files lie inside the package: only a request for the file itself can read it.
    engine::FileRequestResult read = engine::FileRequest::Get(packaged);
    // An empty body, as from a package without a manifest, registers nothing and writes no error
    // line.
    if (!read.body.empty()) ReadManifest(read.body, streaming, packaged);
    return;
  }
  if (fs::is_directory(streaming, ec) && fs::is_regular_file(packaged, ec)) {
    engine::FileRequestResult read = engine::FileRequest::Get(packaged);
    if (read.ok) ReadManifest(read.body, streaming, packaged);
  }
}

void BundleManager::RegisterLocalBundles() {
  if (!Instance()) return;
  // Registration comes first because LoadBundle refuses names it does not find.
  RegisterLocal();
  LoadDefaultBundles();
}

engine::Routine BundleManager::RegisterLocalBundlesAsync() {
  if (!Instance()) co_return;
  RegisterLocal();
  co_await LoadDefaultBundlesAsync();
}

void BundleManager::LoadDefaultBundles() {
  BundleManager* self = Instance();
  if (!self) return;
  const std::vector<std::string> names = self->m_defaultBundles;
  for (const std::string& name : names) LoadBundle(name);
}

engine::Routine BundleManager::LoadDefaultBundlesAsync() {
  BundleManager* self = Instance();
  if (!self) co_return;
  const std::vector<std::string> names = self->m_defaultBundles;
  for (const std::string& name : names) co_await LoadBundleAsync(name);
}

void BundleManager::UnloadDefaultBundles() {
  BundleManager* self = Instance();
  if (!self) return;
  const std::vector<std::string> names = self->m_defaultBundles;
  for (const std::string& name : names) UnloadBundle(name, true);
}

void BundleManager::WriteLocalAssetBundleConfig(const std::string& version) {
  BundleManager* self = Instance();
  if (!self) return;
  const std::string persistentRoot = engine::Application::persistentDataPath() + "/";
  std::vector<const Bundle*> local;
  for (const auto& b : self->m_bundles)
    if (b->fileName.rfind(persistentRoot, 0) == 0) local.push_back(b.get());
  // Writing an empty list would replace an existing manifest with one that names no bundles.
  if (local.empty()) return;
  const std::string platform = GetPlatformName();
  const std::string folder = engine::Application::persistentDataPath() + "/AssetBundles/" + platform;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::string error;
  if (!engine::WriteFileAtomic(folder + "/" + platform + ".json", BundleManifest::Write(version, local), &error))
    engine::Log::Error("Bundle manifest could not be written: " + error);
}

std::string BundleManager::GetFullURL(const std::string& bundleName) {
  const std::string path = GetPlatformName() + "/" + bundleName;
  BundleManager* self = Instance();
  if (!self || !self->m_useLocalFolderInEditor) return path;
  // For a bundle "ui" on iOS this ends in "/../AssetBundles/iOS/ui"; without the flag or the
  // manager the result is just "iOS/ui".
  return "file://" + engine::Application::streamingAssetsPath() + "/../AssetBundles/" + path;
}

}  // namespace Pelleron::Core
