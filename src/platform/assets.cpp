/*
 * Work that assets do on demand. Atlas copies and template trees are made at the first request and
 * then kept by the asset, and material getters answer a missing property with a neutral value
 * instead of failing.
 */
#include "platform/assets.h"

#include "platform/engine.h"

namespace engine {

Sprite* SpriteAtlas::GetSprite(const std::string& name) {
  // A repeated call returns the same kept copy, so a change made to it shows to later callers; the
  // packed sprite stays as it was.
  if (auto it = m_clones.find(name); it != m_clones.end()) return it->second.get();
  for (const auto& s : m_sprites) {
    if (s->name() != name) continue;
    auto clone = std::make_unique<Sprite>(*s);
    clone->SetName(name + "(Clone)");
    return m_clones.emplace(name, std::move(clone)).first->second.get();
  }
  return nullptr;
}

std::vector<Sprite*> SpriteAtlas::packedSprites() const {
  std::vector<Sprite*> out;
  for (const auto& s : m_sprites) out.push_back(s.get());
  return out;
}

bool Material::HasProperty(const std::string& p) const {
  return m_floats.count(p) || m_colors.count(p) || m_offsets.count(p);
}

float Material::GetFloat(const std::string& p) const {
  auto it = m_floats.find(p);
  return it == m_floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& p) const {
  auto it = m_colors.find(p);
  return it == m_colors.end() ? Color::clear() : it->second;
}

Vector2 Material::GetTextureOffset(const std::string& p) const {
  auto it = m_offsets.find(p);
  return it == m_offsets.end() ? Vector2{} : it->second;
}

Template::Template() = default;
Template::~Template() = default;

SceneObject* Template::gameObject() const {
  if (!m_built) {
    // Set before the build, so a missing builder is tried once and a builder that asks for this
    // same template gets none instead of recursing.
    m_built = true;
    m_holder = Templates::BuildPrototype(name());
  }
  return m_holder && m_holder->childCount() > 0 ? m_holder->GetChild(0) : nullptr;
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
  SceneObject* prototype = gameObject();
  return prototype ? Engine::Instantiate(*prototype, parent) : nullptr;
}

}  // namespace engine
