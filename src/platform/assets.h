#pragma once
// The typed assets a bundle holds. Assets are engine objects: the loaded bundle owns them, game
// code keeps raw pointers for the moment or Ref<T> for longer, and a destroyed asset (its bundle
// unloaded with its objects) reads as none through a Ref.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class SceneObject;

enum class AssetKind { Any, Text, Sprite, SpriteAtlas, Font, Material, AudioClip, Template };

class Asset : public Object {
 public:
  virtual AssetKind kind() const = 0;
  // The name GetAllAssetNames lists: "assets/bundles/<bundle>/<path>", lower case.
  const std::string& assetPath() const { return m_assetPath; }

 protected:
  friend class AssetBundle;
  std::string m_assetPath;
};

// A plain file of the bundle folder; `name` is the file name without its extension.
class TextAsset : public Asset {
 public:
  AssetKind kind() const override { return AssetKind::Text; }
  const std::string& text() const { return m_bytes; }
  const std::string& bytes() const { return m_bytes; }

 private:
  friend class AssetBundle;
  std::string m_bytes;
};

class SpriteAtlas;

class Sprite : public Asset {
 public:
  Sprite() = default;
  Sprite(const std::string& name, float width, float height, float pixelsPerUnit = 100)
      : m_width(width), m_height(height), m_pixelsPerUnit(pixelsPerUnit) {
    m_name = name;
  }
  AssetKind kind() const override { return AssetKind::Sprite; }
  // Size in pixels.
  Rect rect() const { return {0, 0, m_width, m_height}; }
  Vector2 size() const { return {m_width, m_height}; }
  float pixelsPerUnit() const { return m_pixelsPerUnit; }
  // The sprite's box in world units around its centre, before any scale.
  Bounds bounds() const { return {{}, {m_width / m_pixelsPerUnit, m_height / m_pixelsPerUnit, 0}}; }

 private:
  float m_width = 0;
  float m_height = 0;
  float m_pixelsPerUnit = 100;
};

// Sprites by name. GetSprite hands out a copy named "<name>(Clone)", as the engine's atlases do;
// the atlas keeps one copy per name and destroys them with itself.
class SpriteAtlas : public Asset {
 public:
  AssetKind kind() const override { return AssetKind::SpriteAtlas; }
  Sprite* GetSprite(const std::string& name);
  int spriteCount() const { return static_cast<int>(m_sprites.size()); }
  // The packed sprites themselves (the atlas's sub-assets).
  std::vector<Sprite*> packedSprites() const;

 private:
  friend class AssetBundle;
  std::vector<std::unique_ptr<Sprite>> m_sprites;
  std::map<std::string, std::unique_ptr<Sprite>> m_clones;
};

// Named float, colour and texture-offset properties. A copy is a new material with the same
// name and values.
class Material : public Asset {
 public:
  Material() = default;
  explicit Material(const std::string& name) { m_name = name; }
  AssetKind kind() const override { return AssetKind::Material; }

  bool HasProperty(const std::string& property) const;
  float GetFloat(const std::string& property) const;
  void SetFloat(const std::string& property, float value) { m_floats[property] = value; }
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, const Color& value) { m_colors[property] = value; }
  Vector2 GetTextureOffset(const std::string& property) const;
  void SetTextureOffset(const std::string& property, const Vector2& value) { m_offsets[property] = value; }

 private:
  std::map<std::string, float> m_floats;
  std::map<std::string, Color> m_colors;
  std::map<std::string, Vector2> m_offsets;
};

class Font : public Asset {
 public:
  AssetKind kind() const override { return AssetKind::Font; }
};

// The legacy text component's font.
class LegacyFont : public Font {};

// A signed-distance-field font with the material it draws with by default.
class SdfFont : public Font {
 public:
  Material* material() const { return m_material.get(); }

 private:
  friend class AssetBundle;
  Ref<Material> m_material;
  std::unique_ptr<Material> m_ownMaterial;  // when the bundle names none
};

class AudioClip : public Asset {
 public:
  AssetKind kind() const override { return AssetKind::AudioClip; }
  float length() const { return m_length; }

 private:
  friend class AssetBundle;
  float m_length = 0;
};

// An object template: its name is bound to a builder registered in code. The builder runs once,
// on first use, into the template's own tree: inactive, in no scene, readable and changeable;
// every instance copies the tree as it is then.
class Template : public Asset {
 public:
  Template();
  ~Template() override;
  AssetKind kind() const override { return AssetKind::Template; }
  // The template's tree (its parent is a holder that is never active); none (and an error
  // line) without a builder.
  SceneObject* gameObject() const;
  // A copy of the tree named "<name>(Clone)" under the parent; none without a builder.
  SceneObject* Instantiate(SceneObject* parent = nullptr) const;

 private:
  mutable std::unique_ptr<SceneObject> m_holder;
  mutable bool m_built = false;
};

}  // namespace engine
