#pragma once
// Text measurement and line breaking from one fixed glyph metric, so that sizes, wraps and auto
// sizes come out the same on every machine: every character is kAdvance x size wide and every
// line kLineHeight x size high.
#include <string>
#include <string_view>
#include <vector>

#include "platform/layout_group.h"
#include "platform/math.h"

namespace engine {

enum class TextOverflow {
  Overflow,  // lines past the rectangle's bottom are kept
  Truncate,  // only the lines that fit the rectangle's height are kept
};

struct TextLayoutSettings {
  float size = 14;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
};

class TextLayout {
 public:
  static constexpr float kAdvance = 0.5f;
  static constexpr float kLineHeight = 1.25f;

  // Code points of UTF-8 text; each byte that does not start or continue a well-formed sequence
  // (overlong forms, surrogates and values past U+10FFFF included) becomes U+FFFD.
  static std::u32string Decode(const std::string& utf8);
  // The length of the well-formed sequence starting at byte `at` (its code point in `cp`), or 0
  // when none starts there (overlong forms, surrogates, values past U+10FFFF, cut short).
  static size_t ReadSequence(std::string_view utf8, size_t at, char32_t* cp);
  static std::string Encode(const std::u32string& text);
  // The text without its rich-text tags (<b>, <color=#fff>, </size>, ...); anything else in angle
  // brackets stays as written.
  static std::string StripTags(const std::string& utf8);

  // Lines of the text at the settings' size within `width` (when wrapping) and `height` (when
  // truncating): paragraphs at line breaks, then words at spaces; a word wider than the width is
  // broken between characters.
  static std::vector<std::u32string> Lines(const std::u32string& text, const TextLayoutSettings& settings,
                                           float width, float height);
  // The same lines as ranges of the text (first character, length): each line is one run of it.
  struct Span {
    size_t begin = 0, length = 0;
  };
  static std::vector<Span> LineSpans(const std::u32string& text, const TextLayoutSettings& settings, float width,
                                     float height);
  // The same into `lines`, which keeps its storage for the next call.
  static void LineSpans(const std::u32string& text, const TextLayoutSettings& settings, float width, float height,
                        std::vector<Span>& lines);
  static float LineWidth(const std::u32string& line, float size) { return static_cast<float>(line.size()) * kAdvance * size; }
  static float LineWidth(const Span& line, float size) { return static_cast<float>(line.length) * kAdvance * size; }
  static float LineHeight(float size) { return kLineHeight * size; }
  // The widest line and the height of the lines.
  static Vector2 Measure(const std::vector<std::u32string>& lines, float size);
  static Vector2 Measure(const std::vector<Span>& lines, float size);
  // The largest whole size from `maxSize` down to `minSize` whose lines fit the rectangle
  // (`minSize` when none does).
  static float AutoSize(const std::u32string& text, const TextLayoutSettings& settings, float minSize, float maxSize,
                        float width, float height);
};

}  // namespace engine
