#pragma once
// The bundle file: what the packer makes of one folder assets/bundles/<name>/ and what the
// engine loads back.
//
// On disk a bundle is a zip archive (deflate) written through libarchive. Its first entry,
// "bundle.json", is the index: the bundle's name, the declared assets and every packed file
// with its size. The other entries are the folder's files. Zip checks each entry's CRC; the
// index catches what zip does not (a renamed, missing or extra entry), so any damage fails the
// read instead of handing out wrong contents.
//
// The folder declares what cannot be a plain file in its own "bundle.json" (every other file is
// a text asset and needs no declaration):
//   {
//     "dependencies": ["shared"],
//     "scenes": ["frontend_scene"],                  // names bound to scene builders
//     "templates": ["pf_simple_wave"],               // names bound to template builders
//     "sprites": {"logo": {"width": 512, "height": 256, "pixelsPerUnit": 100}},
//     "atlases": {"ui_atlas": {"sprites": {"icon": {"width": 64, "height": 64}}}},
//     "fonts": {"Title SDF": {"type": "sdf", "material": "Title SDF Regular"},
//               "Body": {"type": "legacy"}},
//     "materials": {"Title SDF Regular": {"floats": {"_FaceDilate": 0},
//                                          "colors": {"_FaceColor": [1, 1, 1, 1]},
//                                          "textureOffsets": {"_MainTex": [0, 0]}}},
//     "audioClips": {"theme": {"length": 92.5}}
//   }
// Every member is optional; an unknown member, a wrong type or a repeated name is an error.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/hash128.h"

namespace engine {

struct SpriteInfo {
  static constexpr float kDefaultPixelsPerUnit = 100;
  std::string name;
  float width = 0;
  float height = 0;
  float pixelsPerUnit = kDefaultPixelsPerUnit;  // optional; a value above 0
};

struct AtlasInfo {
  std::string name;
  std::vector<SpriteInfo> sprites;
};

enum class FontType { Sdf, Legacy };

struct FontInfo {
  std::string name;
  FontType type = FontType::Legacy;
  std::string material;  // SDF fonts: a material of the same bundle; "" for one of its own
};

struct MaterialInfo {
  std::string name;
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, std::array<float, 4>>> colors;  // r, g, b, a
  std::vector<std::pair<std::string, std::array<float, 2>>> textureOffsets;  // x, y
};

struct AudioClipInfo {
  std::string name;
  float length = 0;
};

struct BundleDescription {
  std::vector<std::string> dependencies;
  std::vector<std::string> scenes;
  std::vector<std::string> templates;
  std::vector<SpriteInfo> sprites;
  std::vector<AtlasInfo> atlases;
  std::vector<FontInfo> fonts;
  std::vector<MaterialInfo> materials;
  std::vector<AudioClipInfo> audioClips;

  // False with the reason in `error` for anything but the documented shape.
  static bool FromJson(const nlohmann::ordered_json& json, BundleDescription* out, std::string* error);
  nlohmann::ordered_json ToJson() const;
};

struct BundleFileEntry {
  std::string path;   // relative to the bundle folder, '/'-separated
  std::string bytes;
};

struct BundleContents {
  std::string name;
  BundleDescription description;
  std::vector<BundleFileEntry> files;  // sorted by path
};

struct PackResult {
  Hash128 hash;                           // over the index and every file
  std::vector<std::string> dependencies;  // as the folder declares them
};

class BundleFile {
 public:
  static constexpr const char* kIndexName = "bundle.json";

  // Packs `folder` into `outFile` (written beside it first, then renamed into place). Files and
  // folders whose names start with '.' are left out.
  static bool Pack(const std::string& folder, const std::string& bundleName, const std::string& outFile,
                   PackResult* result, std::string* error);

  static bool Read(const std::string& file, BundleContents* out, std::string* error);
};

}  // namespace engine
