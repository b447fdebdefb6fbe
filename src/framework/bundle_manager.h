#pragma once
// The registry of the asset bundles the device holds, filled from the manifests of the persistent
// and the streaming-assets folders, with reference-counted loads and unloads, dependencies first.
// Assets and scenes come only from bundles that hold a live reference.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/bundle.h"
#include "framework/singleton.h"
#include "platform/asset_bundle.h"
#include "platform/engine.h"

namespace Pelleron::Core {

class BundleManager : public Singleton<BundleManager> {
 public:
  // A handle on an asset being loaded, or on assets already at hand.
  class BundleRequest {
   public:
    explicit BundleRequest(std::shared_ptr<engine::AssetBundleRequest> request) : m_request(std::move(request)) {}
    explicit BundleRequest(engine::Asset* asset) { m_assets.emplace_back(asset); }
    explicit BundleRequest(const std::vector<engine::Asset*>& assets);

    bool isDone() const { return !m_request || m_request->isDone(); }
    engine::Asset* asset() const;
    std::vector<engine::Asset*> allAssets() const;
    template <class T>
    T* As() const {
      return dynamic_cast<T*>(asset());
    }

   private:
    std::shared_ptr<engine::AssetBundleRequest> m_request;
    std::vector<engine::Ref<engine::Asset>> m_assets;
  };

  // Set in the scene: the bundles RegisterLocalBundles loads.
  std::vector<std::string> m_defaultBundles{""};
  bool m_useLocalFolderInEditor = true;
  bool m_simulateAssetBundleInEditor = true;
  std::vector<std::string> m_loadedAssetBundles;

  // "Android", "iOS", "OSX", "Windows", "WebGL" or "WSA"; throws "GetPlatformName not found in
  // BundleManager" for any other platform.
  static std::string GetPlatformName();
  static std::string PlatformFolderName(const std::string& platform);

  static void RegisterBundle(Bundle bundle);
  static Bundle* GetBundle(const std::string& name);
  static std::vector<const Bundle*> bundles();

  static bool LoadBundle(const std::string& name);
  static engine::Routine LoadBundleAsync(std::string name);
  static void UnloadBundle(const std::string& name, bool unloadAllLoadedObjects);
  static bool IsBundleLoaded(const std::string& name);

  template <class T>
  static T* LoadAsset(const std::string& bundle, const std::string& asset) {
    engine::AssetBundle* b = LiveHandle(bundle);
    return b ? b->LoadAsset<T>(asset) : nullptr;
  }
  template <class T>
  static std::vector<T*> LoadAssets(const std::string& bundle) {
    engine::AssetBundle* b = LiveHandle(bundle);
    return b ? b->LoadAllAssets<T>() : std::vector<T*>{};
  }
  template <class T>
  static std::shared_ptr<BundleRequest> LoadAssetAsync(const std::string& bundle, const std::string& asset) {
    engine::AssetBundle* b = LiveHandle(bundle);
    return b ? std::make_shared<BundleRequest>(b->LoadAssetAsync<T>(asset)) : nullptr;
  }
  static std::shared_ptr<engine::AssetBundleRequest> LoadAssetAsync(const std::string& bundle,
                                                                    const std::string& asset, engine::AssetKind type);
  static std::vector<engine::Asset*> LoadSubAssets(const std::string& bundle, const std::string& asset);
  static std::vector<std::string> GetAllAssetNames(const std::string& bundle);

  static void LoadScene(const std::string& bundle, const std::string& scene, bool additive);
  static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& bundle, const std::string& scene,
                                                                bool additive);
  static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& scene, bool additive);

  static engine::Routine RegisterLocalBundlesAsync();
  static void RegisterLocalBundles();
  static void LoadDefaultBundles();
  static engine::Routine LoadDefaultBundlesAsync();
  static void UnloadDefaultBundles();

  static void WriteLocalAssetBundleConfig(const std::string& version);
  static std::string GetFullURL(const std::string& bundleName);

  static bool manualDependancyLoading();
  static void SetManualDependancyLoading(bool manual);

  // Ends an asynchronous load; an abandoned one (its routine stopped) takes its references back.
  void FinishPendingLoad(const std::string& name, bool abandoned);

 private:
  static engine::AssetBundle* LiveHandle(const std::string& bundle);
  static void RegisterLocal();
  static void ReadManifest(const std::string& text, const std::string& folder, const std::string& source);
  Bundle* Find(const std::string& name);
  // Takes back a reference whose load failed, with the references it took of its dependencies.
  void ReleaseFailedLoad(Bundle& bundle, size_t dependenciesLoaded);
  void Adopt(Bundle& bundle, std::shared_ptr<engine::AssetBundle> handle);
  // False (with an error line, and the file's bundle unloaded) when the file holds another bundle.
  static bool IsTheManifestsBundle(const Bundle& bundle, engine::AssetBundle& handle);

  std::vector<std::unique_ptr<Bundle>> m_bundles;  // registration order
  bool m_manualDependancyLoading = false;
  std::set<std::string> m_loading;  // bundles whose file is being loaded asynchronously
};

}  // namespace Pelleron::Core
