/*
 * Expands patterns such as "{0,8:N2}" with typed arguments. Format finds the items and hands each
 * value and its spec to FormatValue, which picks a standard letter format, a custom digit pattern
 * or the default text of ToString. Numbers are first turned into Digits, and rounding, scaling by
 * a hundred and grouping then work on those decimal digits, so they add no binary rounding error.
 * A spec that does not suit its value falls back to the default text, and a malformed item is
 * copied as it stands. No state is kept between calls.
 */
#include "framework/text_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>

namespace Pelleron::Core {

namespace {

// A number as decimal digits: value = 0.digits * 10^exponent, negative when `negative`. Digits
// carry no leading zeros; zero has no digits.
struct Digits {
  bool negative = false;
  std::string digits;
  // Places the decimal point relative to the digits: 1234.5 is "12345" with exponent 4, 0.05 is
  // "5" with exponent -1.
  int exponent = 0;
  bool integral = false;  // came from a whole-number type
};

Digits FromInteger(bool negative, uint64_t magnitude) {
  Digits d;
  d.negative = negative && magnitude != 0;
  d.integral = true;
  if (magnitude != 0) d.digits = std::to_string(magnitude);
  // Taken before the trailing zeros go, as it must count them: 1200 becomes "12" with exponent 4.
  d.exponent = static_cast<int>(d.digits.size());
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The value to `precision` significant digits (15 for a double, 7 for a float: what the default
// float text shows); rounding below that is done on these digits.
Digits FromFloating(double value, int precision) {
  Digits d;
  d.negative = std::signbit(value) && value != 0;
  if (value == 0) return d;
  char buffer[64];
  // One digit stands before the point in this form, hence precision - 1 after it. 1234.5 at 15
  // digits prints as 1.23450000000000e+03.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
  // "d.ddddde+XX"
  std::string text(buffer);
  size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) d.digits += text[i];
  }
  // The printed exponent belongs to d.ddd, while Digits means 0.ddd, so it is one higher: e+03 is
  // stored as 4.
  d.exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `count` digits after the point (negative: before it), rounding half away from zero.
void RoundAt(Digits& d, int decimals) {
  // The number of leading digits that survive. 1234.5 with no decimals keeps 4, and the fifth
  // digit, '5', rounds the result up to 1235.
  int keep = d.exponent + decimals;
  // The value is below a tenth of the last kept place and cannot round up to it: 0.04 to no
  // decimals has keep -1 and becomes zero.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  if (static_cast<size_t>(keep) >= d.digits.size()) return;
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // The carry ran past the first digit. 9.99 to one decimal goes from "99" to "00", then "100"
    // with exponent 2, which is 10.0. With keep 0 there are no digits at all, and 0.5 becomes "1"
    // with exponent 1.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.exponent += 1;
    } else {
      d.digits[static_cast<size_t>(i)] += 1;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Significant digits only (for G and E).
void RoundSignificant(Digits& d, int significant) {
  if (d.digits.empty()) return;
  // Makes keep in RoundAt equal to `significant`, whatever the size of the number.
  RoundAt(d, significant - d.exponent);
}

// `position` counts from the decimal point: 1 is the first digit before it, -1 the first after.
char DigitAt(const Digits& d, int position) {
  // For 1234.5 (exponent 4) position 4 gives index 0, the '1', and position -1 gives index 4, the
  // '5'. Places outside the stored digits read as '0', which also restores the trailing zeros that
  // were stripped.
  int index = position > 0 ? d.exponent - position : d.exponent - position - 1;
  if (index < 0 || static_cast<size_t>(index) >= d.digits.size()) return '0';
  return d.digits[static_cast<size_t>(index)];
}

std::string IntegerPart(const Digits& d, int minDigits, bool group) {
  // A value below one has no digits before the point, so minDigits decides: 1 shows "0", while 0
  // leaves the part empty and a pattern like "#.00" starts with the point.
  int count = std::max(d.exponent, 0);
  if (count < minDigits) count = minDigits;
  std::string out;
  for (int p = count; p >= 1; --p) {
    out += DigitAt(d, p);
    // A comma follows each place that has a multiple of three places after it: 1234567 becomes
    // 1,234,567.
    if (group && p > 1 && (p - 1) % 3 == 0) out += ',';
  }
  return out;
}

std::string FractionPart(const Digits& d, int decimals) {
  std::string out;
  for (int p = 1; p <= decimals; ++p) out += DigitAt(d, -p);
  return out;
}

bool IsZero(const Digits& d) { return d.digits.empty(); }

std::string Fixed(Digits d, int decimals, bool group) {
  RoundAt(d, decimals);
  // The sign is chosen after rounding, so -0.004 with two decimals prints 0.00 and not -0.00.
  std::string out = d.negative && !IsZero(d) ? "-" : "";
  out += IntegerPart(d, 1, group);
  if (decimals > 0) out += "." + FractionPart(d, decimals);
  return out;
}

std::string Exponent(int value, int minDigits, bool plusSign) {
  std::string digits = std::to_string(std::abs(value));
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(value < 0 ? "-" : (plusSign ? "+" : "")) + digits;
}

std::string Scientific(Digits d, int decimals, char e) {
  RoundSignificant(d, decimals + 1);
  std::string out = d.negative && !IsZero(d) ? "-" : "";
  // Read after rounding, which may have raised the exponent by a carry. 1234.5 with two decimals
  // has the digits "123" and exponent 4, and prints as 1.23E+003.
  int exponent = IsZero(d) ? 0 : d.exponent - 1;
  out += d.digits.empty() ? '0' : d.digits[0];
  if (decimals > 0) {
    out += '.';
    for (int i = 1; i <= decimals; ++i) {
      out += static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)] : '0';
    }
  }
  return out + e + Exponent(exponent, 3, true);
}

std::string General(Digits d, int significant, char e) {
  if (IsZero(d)) return "0";
  RoundSignificant(d, significant);
  int exponent = d.exponent - 1;
  std::string out = d.negative ? "-" : "";
  // Plain notation covers exponents from -4 up to significant - 1: 0.0001 stays 0.0001, while
  // 0.00001 becomes 1E-05.
  if (exponent > -5 && exponent < significant) {
    int decimals = std::max(static_cast<int>(d.digits.size()) - d.exponent, 0);
    out += IntegerPart(d, 1, false);
    if (decimals > 0) out += "." + FractionPart(d, decimals);
    return out;
  }
  out += d.digits[0];
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  return out + e + Exponent(exponent, 2, true);
}

// Returns nothing for values that are not numbers and for NaN and infinities, which have no
// digits; callers must deal with those themselves.
std::optional<Digits> NumberOf(const FormatArg& arg, int* defaultPrecision) {
  const auto& v = arg.value();
  if (auto* i = std::get_if<int64_t>(&v)) {
    *defaultPrecision = 19;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest int64_t,
    // whose negation does not fit the signed type.
    return FromInteger(*i < 0, *i < 0 ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i));
  }
  if (auto* u = std::get_if<uint64_t>(&v)) {
    *defaultPrecision = 20;
    return FromInteger(false, *u);
  }
  if (auto* f = std::get_if<float>(&v)) {
    *defaultPrecision = 7;
    if (!std::isfinite(*f)) return std::nullopt;
    // Seven digits hide the noise that widening to double brings out: 0.1f yields "1", not
    // 0.100000001.
    return FromFloating(*f, 7);
  }
  if (auto* d = std::get_if<double>(&v)) {
    *defaultPrecision = 15;
    if (!std::isfinite(*d)) return std::nullopt;
    return FromFloating(*d, 15);
  }
  return std::nullopt;
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// ---- Custom patterns

struct Section {
  std::string prefix, suffix;
  int integerZeros = 0;   // '0' placeholders before the point
  int decimalsMin = 0;    // '0' after the point
  int decimalsMax = 0;    // '0' and '#' after the point
  bool group = false;
  bool percent = false;
  bool hasDigits = false;
};

// Reads one section into literals and digit counts; "0.0#" gives one integer zero, decimalsMin 1
// and decimalsMax 2. Literals go to the prefix until the number starts and to the suffix from then
// on.
Section ParseSection(std::string_view pattern) {
  Section s;
  bool seenPoint = false, inNumber = false, numberDone = false;
  std::string* literal = &s.prefix;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Quoted text is copied without its quotes, and an unclosed quote runs to the end. Neither
    // quotes nor escapes end the number, so placeholders after them still count.
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      *literal += pattern.substr(i + 1, end - i - 1);
      i = end;
      continue;
    }
    if (c == '\\' && i + 1 < pattern.size()) {
      *literal += pattern[++i];
      continue;
    }
    bool placeholder = c == '0' || c == '#';
    // A point can open the number only with a placeholder right behind it; otherwise it is literal
    // text.
    bool pointFirst = c == '.' && i + 1 < pattern.size() && (pattern[i + 1] == '0' || pattern[i + 1] == '#');
    if ((placeholder || pointFirst || ((c == '.' || c == ',') && inNumber)) && !numberDone) {
      inNumber = true;
      s.hasDigits = s.hasDigits || placeholder;
      if (c == '.') {
        seenPoint = true;
      } else if (c == ',') {
        if (!seenPoint) s.group = true;
      } else if (seenPoint) {
        ++s.decimalsMax;
        // Covers any '#' before this '0', since a later fixed place forces the earlier ones to
        // show: "0.#0" has two fixed decimals.
        if (c == '0') s.decimalsMin = s.decimalsMax;
      } else if (c == '0') {
        ++s.integerZeros;
      } else if (s.integerZeros > 0) {
        ++s.integerZeros;  // from the first '0' to the point every place shows: "0#" is two digits
      }
      literal = &s.suffix;
      continue;
    }
    // The first plain literal after the number closes it, so in "0-00" the last two zeros are
    // printed as text.
    if (inNumber) numberDone = true;
    if (c == '%') s.percent = true;
    *literal += c;
  }
  return s;
}

// Splits at semicolons outside quotes and escapes. The result has at least one entry, even for an
// empty pattern, which Custom relies on when it reads sections[0].
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

std::string Custom(Digits d, std::string_view pattern) {
  auto sections = SplitSections(pattern);
  Section s = ParseSection(sections[0]);
  if (s.percent) d.exponent += 2;
  // The section is chosen by the value as rounded for the first section: -0.004 under
  // "0.00;(0.00)" counts as zero and prints 0.00 without parentheses.
  Digits rounded = d;
  RoundAt(rounded, s.decimalsMax);
  bool useNegativeSection = rounded.negative && !IsZero(rounded) && sections.size() >= 2 && !sections[1].empty();
  if (IsZero(rounded) && sections.size() >= 3 && !sections[2].empty()) {
    s = ParseSection(sections[2]);
    rounded = Digits{};
  } else if (useNegativeSection) {
    s = ParseSection(sections[1]);
    // The negative section writes its own sign, and rounding starts again from the unrounded
    // digits because its decimals may differ: -1.25 under "0;(0.00)" prints (1.25).
    d.negative = false;
    if (s.percent) d.exponent += 2;
    rounded = d;
    RoundAt(rounded, s.decimalsMax);
  }
  // A section without placeholders is plain text, so zero under "0;-0;none" prints none.
  if (!s.hasDigits) return s.prefix + s.suffix;
  std::string number = IntegerPart(rounded, s.integerZeros, s.group);
  std::string fraction = FractionPart(rounded, s.decimalsMax);
  // Drops zeros only from the optional '#' places: 1.5 under "0.0##" goes from "500" to "5".
  while (static_cast<int>(fraction.size()) > s.decimalsMin && !fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (!fraction.empty()) number += "." + fraction;
  // The sign goes in front of the prefix: -5 under "[0]" prints -[5].
  std::string sign = rounded.negative && !IsZero(rounded) && !useNegativeSection ? "-" : "";
  return sign + s.prefix + number + s.suffix;
}

// ---- Standard formats

std::optional<std::string> Standard(const FormatArg& arg, std::string_view format) {
  char kind = format.empty() ? 'G' : format[0];
  // -1 means that no precision was given, which keeps "N" (two decimals) apart from "N0" (none).
  int precision = -1;
  if (format.size() > 1) {
    precision = 0;
    for (char c : format.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      precision = precision * 10 + (c - '0');
      if (precision > 99) return std::nullopt;
    }
  }
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(kind)));
  if (std::string_view("DNFGEPXC").find(upper) == std::string_view::npos) return std::nullopt;

  const auto& v = arg.value();
  // Has to come before NumberOf, which returns nothing for these values; the result is the same
  // text for each known letter.
  if (auto* f = std::get_if<float>(&v); f && !std::isfinite(*f)) return NonFinite(*f);
  if (auto* d = std::get_if<double>(&v); d && !std::isfinite(*d)) return NonFinite(*d);
  int defaultPrecision = 0;
  auto digits = NumberOf(arg, &defaultPrecision);
  if (!digits) return std::nullopt;

  switch (upper) {
    case 'D': {
      if (!digits->integral) return std::nullopt;
      // The precision is a minimum digit count and does not include the sign: -42 with D5 prints
      // -00042.
      std::string out = IntegerPart(*digits, std::max(precision, 1), false);
      return (digits->negative ? "-" : "") + out;
    }
    case 'X': {
      if (!digits->integral) return std::nullopt;
      uint64_t bits = 0;
      // A negative number shows its 64-bit two's complement, so -1 prints as sixteen F digits.
      if (auto* i = std::get_if<int64_t>(&v)) bits = static_cast<uint64_t>(*i);
      if (auto* u = std::get_if<uint64_t>(&v)) bits = *u;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, kind == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(bits));
      std::string out(buffer);
      while (static_cast<int>(out.size()) < precision) out.insert(out.begin(), '0');
      return out;
    }
    case 'N': return Fixed(*digits, precision < 0 ? 2 : precision, true);
    case 'F': return Fixed(*digits, precision < 0 ? 2 : precision, false);
    case 'C': {
      std::string out = Fixed(*digits, precision < 0 ? 2 : precision, true);
      // Moves the minus in front of the currency sign: -5 prints as -¤5.00.
      if (!out.empty() && out[0] == '-') return "-\u00A4" + out.substr(1);
      return "\u00A4" + out;
    }
    case 'P': {
      Digits scaled = *digits;
      // Zero has no digits to shift, and with exponent 2 IntegerPart would write it as 00.
      if (!IsZero(scaled)) scaled.exponent += 2;
      return Fixed(scaled, precision < 0 ? 2 : precision, true) + " %";
    }
    case 'E': return Scientific(*digits, precision < 0 ? 6 : precision, kind);
    case 'G': {
      int significant = precision <= 0 ? defaultPrecision : precision;
      // Whole numbers without a precision show all their digits; with one they may turn
      // scientific, as 1234 with G2 gives 1.2E+03.
      if (digits->integral && precision <= 0) return (digits->negative ? "-" : "") + IntegerPart(*digits, 1, false);
      return General(*digits, significant, kind == 'g' ? 'e' : 'E');
    }
  }
  return std::nullopt;
}

void AppendAligned(std::string& out, const std::string& text, int alignment) {
  // Alignment counts characters, not bytes: count UTF-8 lead bytes.
  int length = 0;
  for (unsigned char c : text) length += (c & 0xC0) != 0x80;
  // A positive alignment pads on the left and a negative one on the right; text that is already
  // wide enough is never cut.
  int pad = std::abs(alignment) - length;
  if (pad > 0 && alignment > 0) out.append(static_cast<size_t>(pad), ' ');
  out += text;
  if (pad > 0 && alignment < 0) out.append(static_cast<size_t>(pad), ' ');
}

}  // namespace

std::string ToString(const FormatArg& arg) {
  const auto& v = arg.value();
  if (std::holds_alternative<std::monostate>(v)) return "";
  if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  // The dereference relies on "G" giving text for each remaining kind. A new kind of FormatArg
  // needs a case above or in NumberOf, or this reads an empty optional.
  return *Standard(arg, "");
}

std::string FormatValue(const FormatArg& arg, std::string_view format) {
  const auto& v = arg.value();
  if (format.empty() || std::holds_alternative<std::monostate>(v) || std::holds_alternative<bool>(v) ||
      std::holds_alternative<std::string>(v)) {
    return ToString(arg);
  }
  // A letter with up to three digits is a standard format; one that is not known (or has too
  // large a precision) gives the default text.
  bool standardShape = std::isalpha(static_cast<unsigned char>(format[0])) && format.size() <= 4;
  for (size_t i = 1; standardShape && i < format.size(); ++i) {
    standardShape = std::isdigit(static_cast<unsigned char>(format[i]));
  }
  if (standardShape) {
    if (auto text = Standard(arg, format)) return *text;
    return ToString(arg);
  }
  int precision = 0;
  auto digits = NumberOf(arg, &precision);
  // NaN and infinities end up here under a custom pattern and print their default text.
  if (!digits) return ToString(arg);
  return Custom(*digits, format);
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '}') {
      out += '}';
      // A doubled closing brace and a stray single one both write one brace.
      i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // "{index[,alignment][:format]}"; anything else is written out as it stands.
    size_t close = format.find('}', i + 1);
    // An opening brace that is never closed makes the rest of the pattern literal.
    if (close == std::string_view::npos) {
      out += format.substr(i);
      break;
    }
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view spec;
    // The colon is split off before the comma, so that the comma in "{0:#,0}" stays part of the
    // spec and is not read as an alignment.
    size_t colon = item.find(':');
    if (colon != std::string_view::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    std::string_view alignmentText;
    size_t comma = item.find(',');
    if (comma != std::string_view::npos) {
      alignmentText = item.substr(comma + 1);
      item = item.substr(0, comma);
    }
    auto trim = [](std::string_view t) {
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      return t;
    };
    item = trim(item);
    alignmentText = trim(alignmentText);
    // The length limit keeps the index small enough that the sum below cannot overflow; the
    // four-digit limit on the alignment does the same.
    bool ok = !item.empty() && item.size() <= 6;
    size_t index = 0;
    for (char d : item) {
      ok = ok && std::isdigit(static_cast<unsigned char>(d));
      if (ok) index = index * 10 + static_cast<size_t>(d - '0');
    }
    int alignment = 0;
    if (ok && comma != std::string_view::npos) {
      std::string_view a = alignmentText;
      bool negative = !a.empty() && a.front() == '-';
      if (negative) a.remove_prefix(1);
      ok = !a.empty() && a.size() <= 4;
      for (char d : a) {
        ok = ok && std::isdigit(static_cast<unsigned char>(d));
        if (ok) alignment = alignment * 10 + (d - '0');
      }
      if (negative) alignment = -alignment;
    }
    // An index with no argument is handled like a malformed item: with one argument, "{3}" comes
    // out as {3}.
    if (!ok || index >= args.size()) {
      out += format.substr(i, close - i + 1);
    } else {
      AppendAligned(out, FormatValue(args[index], spec), alignment);
    }
    i = close + 1;
  }
  return out;
}

}  // namespace Pelleron::Core
