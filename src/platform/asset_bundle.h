#pragma once
// A loaded bundle file and the requests that load bundles and assets over frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/bundle_file.h"

namespace engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // The bundle, or none with an error line when the file is missing or damaged.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  // Done at the earliest one frame later; the file is read when the request completes.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;
  ~AssetBundle();

  const std::string& name() const { return m_name; }
  bool isUnloaded() const { return m_unloaded; }

  // Every asset's path ("assets/bundles/<bundle>/<file>" in lower case; declared assets end in
  // their kind: ".sprite", ".spriteatlas", ".font", ".material", ".audioclip", ".template").
  // Scenes are not assets: see GetAllScenePaths.
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const { return m_scenes; }
  bool HasScene(const std::string& scene) const;

  // A name matches an asset's path, its file name or its file name without the extension,
  // regardless of case; the first match of the asked type wins.
  template <class T>
  T* LoadAsset(const std::string& name) const {
    return static_cast<T*>(Find(name, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }));
  }
  Asset* LoadAsset(const std::string& name, AssetKind kind) const;
  template <class T>
  std::vector<T*> LoadAllAssets() const {
    std::vector<T*> out;
    for (const auto& a : m_assets)
      if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
    return out;
  }
  // The asset first, then what it holds (an atlas's sprites, an SDF font's own material).
  std::vector<Asset*> LoadAssetWithSubAssets(const std::string& name) const;

  template <class T>
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name) {
    return MakeRequest(name, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; });
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name, AssetKind kind);

  // Releases the bundle. With `unloadAllLoadedObjects` every asset it made is destroyed too
  // (handles read as none); without, the assets stay alive until the engine is reset.
  void Unload(bool unloadAllLoadedObjects);

  // Assets of bundles unloaded without their objects, kept until the engine resets.
  static size_t strayAssetCount();
  // Every bundle loaded and not yet unloaded, in load order.
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();

 private:
  friend class AssetBundleCreateRequest;
  friend class AssetBundleRequest;
  AssetBundle() = default;
  static std::shared_ptr<AssetBundle> FromContents(BundleContents contents);
  using Filter = std::function<bool(const Asset*)>;
  Asset* Find(const std::string& name, const Filter& filter) const;
  std::shared_ptr<AssetBundleRequest> MakeRequest(const std::string& name, Filter filter);

  std::string m_name;
  std::vector<std::unique_ptr<Asset>> m_assets;
  std::vector<std::string> m_scenes;
  bool m_unloaded = false;
};

// A bundle file being loaded. It completes in a frame after the one that started it.
class AssetBundleCreateRequest {
 public:
  bool isDone();
  float progress();
  // The bundle once done; none when the file could not be loaded.
  std::shared_ptr<AssetBundle> assetBundle();

 private:
  friend class AssetBundle;
  void Complete();
  std::string m_path;
  int64_t m_startFrame = 0;
  bool m_done = false;
  std::shared_ptr<AssetBundle> m_bundle;
};

// An asset being loaded from a bundle. It completes in a frame after the one that started it.
class AssetBundleRequest {
 public:
  bool isDone();
  float progress() { return isDone() ? 1.0f : 0.0f; }
  // The first match, and every asset that matched; none while loading or when nothing matched.
  Asset* asset();
  std::vector<Asset*> allAssets();

 private:
  friend class AssetBundle;
  void Complete();
  std::weak_ptr<AssetBundle> m_bundle;
  std::string m_name;
  std::function<bool(const Asset*)> m_filter;
  int64_t m_startFrame = 0;
  bool m_done = false;
  std::vector<Ref<Asset>> m_assets;
};

}  // namespace engine
