#pragma once
// Text components: the legacy text and the signed-distance-field (SDF) text.
#include <memory>
#include <string>

#include "platform/graphic.h"

namespace engine {

class LegacyText : public Graphic {
 public:
  const std::string& text() const { return m_text; }
  void SetText(const std::string& text);
  LegacyFont* font() const { return m_font.get(); }
  void SetFont(LegacyFont* font);
  int fontSize = 14;

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<LegacyText>(*this); }

 private:
  std::string m_text;
  Ref<LegacyFont> m_font;
};

class SdfText : public Graphic {
 public:
  SdfText() = default;
  SdfText(const SdfText& other);

  const std::string& text() const { return m_text; }
  void SetText(const std::string& text);
  SdfFont* font() const { return m_font.get(); }
  // The font's own material becomes the shared material.
  void SetFont(SdfFont* font);
  Material* fontSharedMaterial() const { return m_sharedMaterial.get(); }
  void SetFontSharedMaterial(Material* material);
  // A material made for this component alone; it lives as long as the component uses it.
  void SetFontSharedMaterial(std::unique_ptr<Material> material);
  float fontSize = 36;

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<SdfText>(*this); }

 private:
  std::string m_text;
  Ref<SdfFont> m_font;
  Ref<Material> m_sharedMaterial;
  std::shared_ptr<Material> m_ownedMaterial;
};

}  // namespace engine
