/*
 * Turns a text component's string and settings into lines and then into one quad per line. Setters
 * store a value and mark the vertices dirty; decoding waits until a reader asks for the plain code
 * points. Those and the last auto size are cached in mutable members, which the const getters and
 * the mesh building share. The measuring methods use the size asked for, while drawing uses the
 * auto size when that is on.
 */
#include "platform/text.h"

#include <cmath>

namespace engine {
namespace {

// Zero, negative, infinite and NaN sizes all become 0.
float FiniteSize(float size) { return std::isfinite(size) && size > 0 ? size : 0.0f; }

}  // namespace

void TextGraphic::SetText(const std::string& text) {
  if (m_text == text) return;
  m_text = text;
  m_plainValid = false;
  SetVerticesDirty();
}

void TextGraphic::SetAlignment(TextAnchor alignment) {
  if (m_alignment == alignment) return;
  m_alignment = alignment;
  SetVerticesDirty();
}

void TextGraphic::SetWordWrap(bool wrap) {
  if (m_wordWrap == wrap) return;
  m_wordWrap = wrap;
  SetVerticesDirty();
}

void TextGraphic::SetOverflow(TextOverflow overflow) {
  if (m_overflow == overflow) return;
  m_overflow = overflow;
  SetVerticesDirty();
}

void TextGraphic::SetAutoSize(bool on, float minSize, float maxSize) {
  m_autoSize = on;
  // The range is part of the memo's key, so a new one needs no explicit invalidation.
  m_autoSizeMin = FiniteSize(minSize);
  m_autoSizeMax = FiniteSize(maxSize);
  SetVerticesDirty();
}

void TextGraphic::SetRichText(bool rich) {
  if (m_richText == rich) return;
  m_richText = rich;
  // Stripping depends on this flag, so the decoded text is stale as well as the mesh.
  m_plainValid = false;
  SetVerticesDirty();
}

const std::u32string& TextGraphic::PlainCodePoints() const {
  if (!m_plainValid) {
    m_plain = TextLayout::Decode(m_richText ? TextLayout::StripTags(m_text) : m_text);
    m_plainValid = true;
    // The memo's key does not include the text, so it has to be dropped whenever the text is
    // decoded again.
    m_autoSizeMemo.valid = false;
  }
  return m_plain;
}

std::string TextGraphic::plainText() const { return TextLayout::Encode(PlainCodePoints()); }

TextLayoutSettings TextGraphic::Settings(float size) const { return {size, m_wordWrap, m_overflow}; }

float TextGraphic::renderedFontSize() const {
  const float asked = FiniteSize(requestedFontSize());
  if (!m_autoSize || !gameObject()) return asked;
  const Rect r = transform().rect();
  // Must come before the memo is tested: after a text change it is this call that clears the memo.
  const std::u32string& plain = PlainCodePoints();
  AutoSizeMemo& memo = m_autoSizeMemo;
  if (!memo.valid || memo.wrap != m_wordWrap || memo.minSize != m_autoSizeMin || memo.maxSize != m_autoSizeMax ||
      memo.width != r.width || memo.height != r.height) {
    memo = {true, m_wordWrap, m_autoSizeMin, m_autoSizeMax, r.width, r.height,
            TextLayout::AutoSize(plain, Settings(asked), m_autoSizeMin, m_autoSizeMax, r.width, r.height)};
  }
  return memo.size;
}

std::vector<std::u32string> TextGraphic::LinesAt(float size) const {
  const Rect r = gameObject() ? transform().rect() : Rect{};
  return TextLayout::Lines(PlainCodePoints(), Settings(size), r.width, r.height);
}

std::vector<std::string> TextGraphic::renderedLines() const {
  std::vector<std::string> out;
  for (const std::u32string& line : LinesAt(renderedFontSize())) out.push_back(TextLayout::Encode(line));
  return out;
}

float TextGraphic::preferredWidth() const {
  // With wrapping off and overflow allowed the rectangle sets no limit, so zeros are passed for
  // it.
  TextLayoutSettings unwrapped = Settings(FiniteSize(requestedFontSize()));
  unwrapped.wrap = false;
  unwrapped.overflow = TextOverflow::Overflow;
  return TextLayout::Measure(TextLayout::LineSpans(PlainCodePoints(), unwrapped, 0, 0), unwrapped.size).x;
}

float TextGraphic::preferredHeight() const {
  const float size = FiniteSize(requestedFontSize());
  TextLayoutSettings all = Settings(size);
  // Truncation is off here, so lines that drawing would cut still count towards the height.
  all.overflow = TextOverflow::Overflow;
  const Rect r = gameObject() ? transform().rect() : Rect{};
  return TextLayout::Measure(TextLayout::LineSpans(PlainCodePoints(), all, r.width, r.height), size).y;
}

// The built size starts at -1, which FiniteSize never returns, so a change is reported until the
// mesh is first populated.
bool TextGraphic::MeshInputsChanged() { return FiniteSize(requestedFontSize()) != m_builtSize; }

void TextGraphic::OnPopulateMesh(Mesh& mesh) {
  m_builtSize = FiniteSize(requestedFontSize());
  if (!gameObject()) return;
  const float size = renderedFontSize();
  const Rect r = transform().rect();
  const std::vector<TextLayout::Span> lines = TextLayout::LineSpans(PlainCodePoints(), Settings(size), r.width, r.height);
  // The alignment value is row * 3 + column. Value 5 is row 1, column 2, giving across 1 and down
  // 0.5: against the right edge, halfway down.
  const int anchor = static_cast<int>(m_alignment);
  const float across = static_cast<float>(anchor % 3) * 0.5f;
  const float down = static_cast<float>(anchor / 3) * 0.5f;
  const float lineHeight = TextLayout::LineHeight(size);
  const float block = lineHeight * static_cast<float>(lines.size());
  // The y axis points up, so lines run down from yMax. With height 100 and a block of 40, down 0.5
  // starts 30 below the top; a block taller than the rectangle makes this negative and sticks out
  // above.
  float top = r.yMax() - (r.height - block) * down;
  for (const TextLayout::Span& line : lines) {
    const float width = TextLayout::LineWidth(line, size);
    // An empty line adds no quad but still takes up its height.
    if (line.length > 0) mesh.Add({r.x + (r.width - width) * across, top - lineHeight, width, lineHeight}, color());
    top -= lineHeight;
  }
}

}  // namespace engine
