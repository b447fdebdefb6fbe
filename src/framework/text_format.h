#pragma once
// Number and composite formatting as the game's texts expect it, in the invariant culture
// ("1,234.5"; no locale of the machine plays a part):
//
//   Format("{0} / {1:N0}", {3, 12500})   -> "3 / 12,500"
//   FormatValue(7, "00")                 -> "07"
//   ToString(0.1f)                       -> "0.1"   (the default float text: 7 significant digits)
//
// Composite items are "{index[,alignment][:format]}", with "{{" and "}}" for braces. Standard
// formats: D, N, F, G, E, P, X, C with an optional precision; anything else is a custom pattern of
// 0, #, ".", "," (grouping), "%" and literals ('quoted', "quoted", \x), up to three sections
// separated by ";" (positive; negative; zero). Midpoints round away from zero.
//
// A malformed format never throws: a bad composite item is written out as it stands, a format
// that does not apply to the value gives the value's default text.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Pelleron::Core {

// One argument of a composite format: nothing, a boolean, a whole number, a float, a double or a text.
class FormatArg {
 public:
  FormatArg() = default;
  FormatArg(bool v) : m_value(v) {}
  FormatArg(int v) : m_value(static_cast<int64_t>(v)) {}
  FormatArg(long v) : m_value(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : m_value(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : m_value(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long v) : m_value(static_cast<uint64_t>(v)) {}
  FormatArg(unsigned long long v) : m_value(static_cast<uint64_t>(v)) {}
  FormatArg(float v) : m_value(v) {}
  FormatArg(double v) : m_value(v) {}
  FormatArg(const char* v) : m_value(std::string(v ? v : "")) {}
  FormatArg(std::string v) : m_value(std::move(v)) {}
  FormatArg(std::string_view v) : m_value(std::string(v)) {}

  using Value = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string>;
  const Value& value() const { return m_value; }
  bool operator==(const FormatArg& o) const { return m_value == o.m_value; }

 private:
  Value m_value;
};

// The composite format with its arguments.
std::string Format(std::string_view format, std::span<const FormatArg> args);
inline std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}
inline std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
  return Format(format, std::span<const FormatArg>(args.data(), args.size()));
}

// One value with a format ("N0", "00", "F2"); an empty format gives the default text.
std::string FormatValue(const FormatArg& value, std::string_view format);

// Default texts: whole numbers in full, floats with 7 significant digits, doubles with 15,
// booleans "True"/"False", nothing as "".
std::string ToString(const FormatArg& value);
inline std::string ToString(float value) { return ToString(FormatArg(value)); }
inline std::string ToString(double value) { return ToString(FormatArg(value)); }

}  // namespace Pelleron::Core
