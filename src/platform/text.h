#pragma once
// Text components: the legacy text and the signed-distance-field (SDF) text. Both lay their text
// out the same way, from the fixed glyph metric of text_layout.h.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphic.h"
#include "platform/layout_group.h"
#include "platform/text_layout.h"

namespace engine {

class TextGraphic : public Graphic, public ILayoutElement {
 public:
  // The text as set: UTF-8 with rich-text tags.
  const std::string& text() const { return m_text; }
  void SetText(const std::string& text);
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor alignment);
  bool wordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool wrap);
  TextOverflow overflow() const { return m_overflow; }
  void SetOverflow(TextOverflow overflow);
  // Auto size: the largest whole size between the two at which the text fits its rectangle.
  bool autoSize() const { return m_autoSize; }
  float autoSizeMin() const { return m_autoSizeMin; }
  float autoSizeMax() const { return m_autoSizeMax; }
  void SetAutoSize(bool on, float minSize, float maxSize);
  bool richText() const { return m_richText; }
  void SetRichText(bool rich);

  // What a reader sees: tags taken out (when rich), bytes that are not UTF-8 as U+FFFD.
  std::string plainText() const;
  // The size drawn: the auto size, else the size asked; a size that is not a finite number is 0.
  float renderedFontSize() const;
  // The lines drawn, after wrapping and truncation.
  std::vector<std::string> renderedLines() const;
  // The widest line without wrapping, and the height of the lines wrapped to the rectangle's
  // width, at the size asked.
  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  virtual float requestedFontSize() const = 0;
  // The font size is a plain field: a change of it rebuilds the mesh at the next canvas update.
  bool MeshInputsChanged() override;
  // One quad per line that is not empty, placed by the alignment.
  void OnPopulateMesh(Mesh& mesh) override;

 private:
  const std::u32string& PlainCodePoints() const;
  TextLayoutSettings Settings(float size) const;
  std::vector<std::u32string> LinesAt(float size) const;

  std::string m_text;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  bool m_wordWrap = true;
  TextOverflow m_overflow = TextOverflow::Overflow;
  bool m_autoSize = false;
  float m_autoSizeMin = 10;
  float m_autoSizeMax = 40;
  bool m_richText = true;
  // The plain code points of the text, kept until the text or the rich flag changes.
  mutable std::u32string m_plain;
  mutable bool m_plainValid = false;
  // The last auto size and what it was found for: the layout and the mesh ask for it again each
  // rebuild, mostly for the same text in the same rectangle.
  struct AutoSizeMemo {
    bool valid = false;
    bool wrap = true;
    float minSize = 0, maxSize = 0, width = 0, height = 0;
    float size = 0;
  };
  mutable AutoSizeMemo m_autoSizeMemo;
  float m_builtSize = -1;
};

class LegacyText : public TextGraphic {
 public:
  LegacyFont* font() const { return m_font.get(); }
  void SetFont(LegacyFont* font);
  int fontSize = 14;

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<LegacyText>(*this); }

 protected:
  float requestedFontSize() const override { return static_cast<float>(fontSize); }

 private:
  Ref<LegacyFont> m_font;
};

class SdfText : public TextGraphic {
 public:
  SdfText() = default;
  SdfText(const SdfText& other);

  SdfFont* font() const { return m_font.get(); }
  // The font's own material becomes the shared material.
  void SetFont(SdfFont* font);
  Material* fontSharedMaterial() const { return m_sharedMaterial.get(); }
  void SetFontSharedMaterial(Material* material);
  // A material made for this component alone; it lives as long as the component uses it.
  void SetFontSharedMaterial(std::unique_ptr<Material> material);
  float fontSize = 36;

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<SdfText>(*this); }

 protected:
  float requestedFontSize() const override { return fontSize; }

 private:
  Ref<SdfFont> m_font;
  Ref<Material> m_sharedMaterial;
  std::shared_ptr<Material> m_ownedMaterial;
};

}  // namespace engine
