/*
 * Turns the contents of a bundle file into assets, finds them by name and kind, and governs how
 * long they live. Loading a file leads through FromContents, which builds the assets in a fixed
 * order that later lookups follow. Asynchronous requests do no work in the background: they finish
 * when polled in a later frame than the one they began in. Unloading either destroys the assets or
 * hands them to a stray list that lives until the engine resets.
 */
#include "platform/asset_bundle.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {
namespace {

// Cuts at the last dot only: "a.b.png" gives "a.b". A leading dot is no extension, so ".cfg" stays
// whole.
std::string Stem(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::string FileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Assets of bundles unloaded without their objects: alive as the engine keeps them, until reset.
std::vector<std::unique_ptr<Asset>>& StrayAssets() {
  static std::vector<std::unique_ptr<Asset>> stray;
  static bool hooked = false;
  // The flag is set first, since the hook itself calls this function again when it runs.
  if (!hooked) {
    hooked = true;
    Engine::AddResetHook(ResetStep::Assets, [] { StrayAssets().clear(); });
  }
  return stray;
}

// Every bundle made, for the list of loaded ones; an unloaded or dropped one is skipped there.
std::vector<std::weak_ptr<AssetBundle>>& MadeBundles() {
  static std::vector<std::weak_ptr<AssetBundle>> made;
  return made;
}

bool IsKind(const Asset* a, AssetKind kind) { return kind == AssetKind::Any || a->kind() == kind; }

}  // namespace

// A file that can't be read is logged and gives null, so callers must check the result.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  BundleContents contents;
  std::string error;
  if (!BundleFile::Read(path, &contents, &error)) {
    Log::Error("Unable to open the bundle file " + path + ": " + error);
    return nullptr;
  }
  return FromContents(std::move(contents));
}

std::shared_ptr<AssetBundle> AssetBundle::FromContents(BundleContents contents) {
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->m_name = contents.name;
  // Paths are stored in lower case because Find lowers only the wanted name. Bundle "UI" with file
  // "Icons/Gold.png" gives "assets/bundles/ui/icons/gold.png", while the asset's own name stays
  // "Gold".
  const std::string prefix = "assets/bundles/" + AsciiLower(contents.name) + "/";
  auto add = [&](std::unique_ptr<Asset> asset, const std::string& name, const std::string& file) -> Asset* {
    asset->SetName(name);
    asset->m_assetPath = prefix + AsciiLower(file);
    bundle->m_assets.push_back(std::move(asset));
    // The asset lives on the heap, so this pointer stays valid when m_assets grows.
    return bundle->m_assets.back().get();
  };

  // Files come first, so where names tie and the filter accepts both, Find returns the file. The
  // bytes are moved out of the contents, not copied.
  for (BundleFileEntry& f : contents.files) {
    auto text = std::make_unique<TextAsset>();
    text->m_bytes = std::move(f.bytes);
    add(std::move(text), Stem(FileName(f.path)), f.path);
  }
  const BundleDescription& d = contents.description;
  // Described assets have no file, so one is made up from the name and kind. Its extension keeps a
  // dotted name intact: "v1.2.sprite" has the stem "v1.2".
  for (const SpriteInfo& s : d.sprites)
    add(std::make_unique<Sprite>(s.name, s.width, s.height, s.pixelsPerUnit), s.name, s.name + ".sprite");
  for (const AtlasInfo& a : d.atlases) {
    auto atlas = std::make_unique<SpriteAtlas>();
    // These sprites belong to the atlas and not to m_assets, so Find doesn't see them;
    // LoadAssetWithSubAssets lists them.
    for (const SpriteInfo& s : a.sprites) atlas->m_sprites.push_back(std::make_unique<Sprite>(s.name, s.width, s.height, s.pixelsPerUnit));
    add(std::move(atlas), a.name, a.name + ".spriteatlas");
  }
  // Materials must be built before the fonts, which look them up here by exact name. If two share
  // a name, the later one is used.
  std::map<std::string, Material*> materials;
  for (const MaterialInfo& m : d.materials) {
    auto material = std::make_unique<Material>(m.name);
    for (const auto& [k, v] : m.floats) material->SetFloat(k, v);
    for (const auto& [k, c] : m.colors) material->SetColor(k, Color(c[0], c[1], c[2], c[3]));
    for (const auto& [k, o] : m.textureOffsets) material->SetTextureOffset(k, Vector2(o[0], o[1]));
    materials[m.name] = static_cast<Material*>(add(std::move(material), m.name, m.name + ".material"));
  }
  for (const FontInfo& f : d.fonts) {
    if (f.type == FontType::Legacy) {
      add(std::make_unique<LegacyFont>(), f.name, f.name + ".font");
      continue;
    }
    auto font = std::make_unique<SdfFont>();
    // A material found in the bundle is only pointed to, as m_assets owns it. Otherwise the font
    // makes and owns one, so an SdfFont from here has a material either way.
    if (auto it = materials.find(f.material); it != materials.end()) {
      font->m_material = it->second;
    } else {
      font->m_ownMaterial = std::make_unique<Material>(f.name + " Material");
      font->m_material = font->m_ownMaterial.get();
    }
    add(std::move(font), f.name, f.name + ".font");
  }
  for (const AudioClipInfo& c : d.audioClips) {
    auto clip = std::make_unique<AudioClip>();
    clip->m_length = c.length;
    add(std::move(clip), c.name, c.name + ".audioclip");
  }
  for (const std::string& t : d.templates) add(std::make_unique<Template>(), t, t + ".template");
  bundle->m_scenes = d.scenes;
  auto& made = MadeBundles();
  // Dropping expired entries whenever a bundle is made keeps the list from growing with every
  // load.
  std::erase_if(made, [](const std::weak_ptr<AssetBundle>& b) { return b.expired(); });
  made.push_back(bundle);
  return bundle;
}

// Letting go of the last reference works like Unload(false): the assets outlive the bundle on the
// stray list.
AssetBundle::~AssetBundle() {
  if (!m_unloaded) Unload(false);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (m_unloaded) return out;
  for (const auto& a : m_assets) out.push_back(a->assetPath());
  return out;
}

bool AssetBundle::HasScene(const std::string& scene) const {
  return !m_unloaded && std::find(m_scenes.begin(), m_scenes.end(), scene) != m_scenes.end();
}

// Ignores case and accepts the full path, the file name or its stem: "gold.png" and "gold" both
// find ".../icons/gold.png", but "icons/gold.png" does not. The filter lets a caller pick between
// kinds that share a name; among those left, the first added wins.
Asset* AssetBundle::Find(const std::string& name, const Filter& filter) const {
  if (m_unloaded || name.empty()) return nullptr;
  const std::string wanted = AsciiLower(name);
  for (const auto& a : m_assets) {
    if (!filter(a.get())) continue;
    const std::string& path = a->assetPath();
    const std::string file = FileName(path);
    if (path == wanted || file == wanted || Stem(file) == wanted) return a.get();
  }
  return nullptr;
}

Asset* AssetBundle::LoadAsset(const std::string& name, AssetKind kind) const {
  return Find(name, [kind](const Asset* a) { return IsKind(a, kind); });
}

std::vector<Asset*> AssetBundle::LoadAssetWithSubAssets(const std::string& name) const {
  std::vector<Asset*> out;
  Asset* main = Find(name, [](const Asset*) { return true; });
  if (!main) return out;
  out.push_back(main);
  if (auto* atlas = dynamic_cast<SpriteAtlas*>(main))
    for (Sprite* s : atlas->packedSprites()) out.push_back(s);
  // Only a material the font owns is a sub-asset; a shared one is an asset of the bundle itself.
  if (auto* font = dynamic_cast<SdfFont*>(main); font && font->m_ownMaterial) out.push_back(font->m_ownMaterial.get());
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name, AssetKind kind) {
  return MakeRequest(name, [kind](const Asset* a) { return IsKind(a, kind); });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::MakeRequest(const std::string& name, Filter filter) {
  auto request = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
  // Held weakly, so a pending request does not keep its bundle alive.
  request->m_bundle = weak_from_this();
  request->m_name = name;
  request->m_filter = std::move(filter);
  request->m_startFrame = Time::frameCount();
  return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (m_unloaded) return;
  // Set first and never cleared: later calls do nothing, and lookups find nothing from here on.
  m_unloaded = true;
  if (unloadAllLoadedObjects) {
    m_assets.clear();
    return;
  }
  auto& stray = StrayAssets();
  // Moving the owner leaves the asset where it is, so pointers handed out earlier stay valid.
  for (auto& a : m_assets) stray.push_back(std::move(a));
  m_assets.clear();
}

size_t AssetBundle::strayAssetCount() { return StrayAssets().size(); }

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (const auto& weak : MadeBundles())
    if (auto bundle = weak.lock(); bundle && !bundle->m_unloaded) out.push_back(std::move(bundle));
  return out;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
  request->m_path = path;
  request->m_startFrame = Time::frameCount();
  return request;
}

// A request begun in frame 10 stays pending for the whole of that frame. The first poll from frame
// 11 on reads the file, within the caller's own call. Done is set before the load, so a failed one
// is not repeated: it ends as done with a null bundle.
void AssetBundleCreateRequest::Complete() {
  if (m_done || Time::frameCount() <= m_startFrame) return;
  m_done = true;
  m_bundle = AssetBundle::LoadFromFile(m_path);
}

bool AssetBundleCreateRequest::isDone() {
  Complete();
  return m_done;
}

// No steps in between: the value jumps from 0 to 1, and asking for it can itself trigger the load.
float AssetBundleCreateRequest::progress() { return isDone() ? 1.0f : 0.0f; }

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() {
  Complete();
  return m_bundle;
}

void AssetBundleRequest::Complete() {
  if (m_done || Time::frameCount() <= m_startFrame) return;
  m_done = true;
  auto bundle = m_bundle.lock();
  // A bundle that is gone by now still completes the request, just without an asset. An unloaded
  // one ends the same way, because Find returns null.
  if (!bundle) return;
  if (Asset* a = bundle->Find(m_name, m_filter)) m_assets.emplace_back(a);
}

bool AssetBundleRequest::isDone() {
  Complete();
  return m_done;
}

Asset* AssetBundleRequest::asset() {
  Complete();
  return m_assets.empty() ? nullptr : m_assets.front().get();
}

std::vector<Asset*> AssetBundleRequest::allAssets() {
  Complete();
  std::vector<Asset*> out;
  // Entries that no longer refer to an asset are left out, so the result holds no nulls.
  for (const auto& a : m_assets)
    if (a) out.push_back(a.get());
  return out;
}

}  // namespace engine
