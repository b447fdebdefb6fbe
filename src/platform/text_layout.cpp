/*
 * Turns UTF-8 into code points and back, drops rich-text tags, and breaks text into lines using a
 * fixed width per character. Text comes in through Decode, which steps along with ReadSequence;
 * the result goes to LineSpans, where all wrapping and truncation happens. Lines copies the spans
 * out as strings, Measure turns either form into a width and height, and AutoSize runs LineSpans
 * at trial sizes until it finds the largest that fits. The functions keep no state between calls,
 * so the only storage that can be reused is the span vector a caller passes in.
 */
#include "platform/text_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The tag names a rich text understands; other bracketed text is shown as it is.
constexpr std::array<std::string_view, 16> kTags = {"b",    "i",      "u",     "s",    "color", "size",
                                                    "material", "quad", "sprite", "alpha", "mark", "sup",
                                                    "sub",  "font",   "align", "link"};

// Takes the text between the angle brackets, without them. One leading slash is skipped, then the
// run of letters is looked up in lower case: "/SIZE" gives "size" and "color=#fff" gives "color",
// both tags, while "br" is not in the table.
bool IsTag(std::string_view inside) {
  if (!inside.empty() && inside.front() == '/') inside.remove_prefix(1);
  size_t end = 0;
  while (end < inside.size() && (std::isalpha(static_cast<unsigned char>(inside[end])) != 0)) ++end;
  // No letter at the front, as in "<3" or "< b>", means ordinary text.
  if (end == 0) return false;
  // A closing tag is the name alone; an opening one may carry "=value" or attributes.
  if (end < inside.size() && inside[end] != '=' && inside[end] != ' ') return false;
  std::string name(inside.substr(0, end));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kTags.begin(), kTags.end(), name) != kTags.end();
}

}  // namespace

// Needs `at` to be inside the text, since the lead byte is read unchecked. `cp` is written only on
// success. The lead byte gives the length and the top bits, and each further byte adds six: E2 82
// AC starts as 2, becomes 0x82, then 0x20AC, with length 3.
size_t TextLayout::ReadSequence(std::string_view utf8, size_t at, char32_t* cp) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  size_t length = 0;
  char32_t code = 0;
  // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
  // so it is refused as overlong.
  char32_t least = 0;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop so that a sequence cut off by the end of the text is not read past it.
  if (at + length > utf8.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  *cp = code;
  return length;
}

std::u32string TextLayout::Decode(const std::string& utf8) {
  std::u32string out;
  // A code point takes at least one byte, so this is enough room for the whole result.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const size_t length = ReadSequence(utf8, i, &cp);
    if (length == 0) {
      // Only the lead byte is dropped; what follows is read again on its own.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

// Picks the byte count by the same limits that ReadSequence checks with `least`, so what is
// written here is in shortest form. U+20AC falls in the three-byte branch and gives E2 82 AC.
std::string TextLayout::Encode(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Works on bytes without decoding, because in UTF-8 the bytes of '<' and '>' do not occur inside a
// longer sequence.
std::string TextLayout::StripTags(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    if (utf8[i] == '<') {
      const size_t close = utf8.find('>', i + 1);
      if (close != std::string::npos && IsTag(std::string_view(utf8).substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // A '<' that opens no tag is copied alone and the scan goes on right behind it, so in "a <
    // <b>x" the first bracket stays and the real tag after it is still found.
    out.push_back(utf8[i++]);
  }
  return out;
}

std::vector<TextLayout::Span> TextLayout::LineSpans(const std::u32string& text, const TextLayoutSettings& settings,
                                                   float width, float height) {
  std::vector<Span> lines;
  LineSpans(text, settings, width, height, lines);
  return lines;
}

void TextLayout::LineSpans(const std::u32string& text, const TextLayoutSettings& settings, float width, float height,
                           std::vector<Span>& lines) {
  lines.clear();
  const float size = settings.size;
  const float advance = kAdvance * size;
  // How many characters one line holds when wrapping; at least one, so every line moves on.
  size_t fit = std::u32string::npos;
  // With size 14 a character is 7 wide, so a width of 70 gives 10 per line. The small addition
  // keeps a quotient that rounding left just under a whole number from losing a character.
  if (settings.wrap && advance > 0) fit = static_cast<size_t>(std::max(1.0f, std::floor(std::max(0.0f, width) / advance + 1e-4f)));

  size_t start = 0;
  // The test is <= so that empty text gives one empty line, and text ending in a line break gives
  // an empty last line.
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    if (fit == std::u32string::npos || end - start <= fit) {
      lines.push_back({start, end - start});
    } else {
      // Words joined by the single space between them stay one run of the text.
      Span line{start, 0};
      bool empty = true;
      size_t pos = start;
      // Also <=, so the last word, which ends at `end` and not at a space, is handled too; setting
      // pos to end + 1 then stops the loop.
      while (pos <= end) {
        size_t space = text.find(U' ', pos);
        if (space == std::u32string::npos || space > end) space = end;
        Span word{pos, space - pos};
        // The 1 is the space between the words. With fit 10, a line of 5 takes a word of 4 (5 + 1
        // + 4 = 10) but not one of 5.
        if (!empty && line.length + 1 + word.length <= fit) {
          line.length += 1 + word.length;
        } else {
          if (!empty) lines.push_back(line);
          // A word longer than a line is cut into lines of its own.
          while (word.length > fit) {
            lines.push_back({word.begin, fit});
            word.begin += fit;
            word.length -= fit;
          }
          // What is left of a cut word opens the next line, so following words can still join it.
          line = word;
          empty = word.length == 0;
        }
        pos = space + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  if (settings.overflow == TextOverflow::Truncate && size > 0) {
    const float fits = std::floor(std::max(0.0f, height) / LineHeight(size) + 1e-4f);
    if (static_cast<float>(lines.size()) > fits) lines.resize(static_cast<size_t>(fits));
  }
}

std::vector<std::u32string> TextLayout::Lines(const std::u32string& text, const TextLayoutSettings& settings,
                                              float width, float height) {
  std::vector<std::u32string> out;
  for (const Span& span : LineSpans(text, settings, width, height)) out.push_back(text.substr(span.begin, span.length));
  return out;
}

// No lines measure as zero by zero; an empty line still adds its height.
Vector2 TextLayout::Measure(const std::vector<std::u32string>& lines, float size) {
  float widest = 0;
  for (const std::u32string& line : lines) widest = std::max(widest, LineWidth(line, size));
  return {widest, LineHeight(size) * static_cast<float>(lines.size())};
}

Vector2 TextLayout::Measure(const std::vector<Span>& lines, float size) {
  float widest = 0;
  for (const Span& line : lines) widest = std::max(widest, LineWidth(line, size));
  return {widest, LineHeight(size) * static_cast<float>(lines.size())};
}

float TextLayout::AutoSize(const std::u32string& text, const TextLayoutSettings& settings, float minSize, float maxSize,
                           float width, float height) {
  TextLayoutSettings trial = settings;
  trial.overflow = TextOverflow::Overflow;  // a size fits only when every line does
  std::vector<Span> lines;
  // Reuses `lines` for each trial to avoid allocating again. The width is tested even when
  // wrapping, since a line holds at least one character however narrow the rectangle is.
  auto fits = [&](float size) {
    trial.size = size;
    size_t widest = 0;
    LineSpans(text, trial, width, height, lines);
    for (const Span& line : lines) widest = std::max(widest, line.length);
    return static_cast<float>(widest) * kAdvance * size <= width + 1e-3f &&
           LineHeight(size) * static_cast<float>(lines.size()) <= height + 1e-3f;
  };
  // The sizes tried are floor(max), floor(max) - 1, ... down to min. A larger size never fits
  // where a smaller one does not, so the first that fits is found by halving.
  const float top = std::floor(maxSize);
  // Written as a negated >= so that a NaN also ends here.
  if (!(top >= minSize)) return minSize;
  // For a range of 10.5 to 20.7, top is 20 and hi is 9, so the smallest whole size tried is 11.
  long lo = 0, hi = static_cast<long>(std::floor(top - minSize));  // steps down from the top
  // Establishes what the search relies on: the size at `hi` fits. Each round keeps that true, so
  // when lo meets hi it names the fewest steps down, which is the largest fitting size.
  if (!fits(top - static_cast<float>(hi))) return minSize;
  while (lo < hi) {
    const long mid = lo + (hi - lo) / 2;
    if (fits(top - static_cast<float>(mid)))
      hi = mid;
    else
      lo = mid + 1;
  }
  return top - static_cast<float>(lo);
}

}  // namespace engine
