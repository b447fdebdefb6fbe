/*
 * Checks, table by table, how values are turned into text. FormatValue applies one number format
 * to one value, ToString gives the text used without a format, and Format fills the indexed holes
 * of a template, each with an optional width and format. The format codes read like .NET numeric
 * format strings.
 */
#include <gtest/gtest.h>

#include "framework/text_format.h"

using Pelleron::Core::FormatArg;
using Pelleron::Core::Format;
using Pelleron::Core::FormatValue;
using Pelleron::Core::ToString;

// Halves round away from zero: 2.5 becomes 3, -2.5 becomes -3 and 0.125 becomes 0.13, where printf
// would give 2, -2 and 0.12. Grouping follows rounding, so 999.996 under N2 carries over to
// 1,000.00.
TEST(TextFormat, NumberFormats) {
  struct Case {
    FormatArg value;
    const char* format;
    const char* text;
  } cases[] = {
      {12500, "N0", "12,500"},        {1234567.891, "N2", "1,234,567.89"}, {-1234, "N0", "-1,234"},
      {2.5, "N0", "3"},               {-2.5, "N0", "-3"},                  {0.125, "F2", "0.13"},
      {999.996, "N2", "1,000.00"},    {1.5f, "N1", "1.5"},                 {7, "00", "07"},
      {123, "00", "123"},             {5, "D3", "005"},                    {-5, "D3", "-005"},
      {3.14159, "0.00", "3.14"},      {3.0, "0.##", "3"},                  {3.1, "0.##", "3.1"},
      {1234567, "#,##0", "1,234,567"}, {0, "#,##0", "0"},                  {0.5, "0%", "50%"},
      {0.5, "P0", "50 %"},            {0.256, "P1", "25.6 %"},             {255, "X", "FF"},
      {255, "x4", "00ff"},            {12345.678, "E2", "1.23E+004"},      {0.5, ".00", ".50"},
      {9, "+0;-0;zero", "+9"},        {-9, "+0;-0;zero", "-9"},           {0, "+0;-0;zero", "zero"},
      {42, "'#'0", "#42"},            {5, "0 pts", "5 pts"},               {2.5f, "F0", "3"},
      {"text", "N0", "text"},         {true, "", "True"},                  {FormatArg(), "N0", ""},
      {1.5, "D2", "1.5"},             {1.5, "N", "1.50"},                  {1234, "G", "1234"},
      {0.0001234, "G3", "0.000123"},  {1e-7, "G", "1E-07"},
  };
  // A format that does not suit its value is passed over: text and booleans keep their own text,
  // an empty argument gives an empty one, and 1.5 under D2 stays 1.5. With three sections split by
  // semicolons, the sign picks the section, so 0 gives zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatValue(c.value, c.format), c.text);
  }
}

// The stored type sets the precision: a third shows 7 digits as a float and 15 as a double.
// Exponents begin at 1e7 for floats and again at 1e-5, while 0.0001 is still written out.
TEST(TextFormat, DefaultTexts) {
  struct Case {
    FormatArg value;
    const char* text;
  } cases[] = {{0.1f, "0.1"},        {1.0f / 3, "0.3333333"}, {2.0f, "2"},        {1e7f, "1E+07"},
               {123456.7f, "123456.7"}, {-0.5f, "-0.5"},      {1.0 / 3, "0.333333333333333"},
               {0.0, "0"},           {-7, "-7"},             {1e-5f, "1E-05"},   {0.0001f, "0.0001"},
               {false, "False"}};
  for (const auto& c : cases) EXPECT_EQ(ToString(c.value), c.text);
}

TEST(TextFormat, CompositeFormats) {
  EXPECT_EQ(Format("{0} / {1:N0}", {3, 12500}), "3 / 12,500");
  EXPECT_EQ(Format("LVL {0}", {5}), "LVL 5");
  EXPECT_EQ(Format("{1}{0}{1}", {"a", "b"}), "bab");
  EXPECT_EQ(Format("{{0}} {0}", {1}), "{0} 1");
  // A positive width pads on the left, a negative one on the right.
  EXPECT_EQ(Format("[{0,4}] [{0,-4}]", {7}), "[   7] [7   ]");
  EXPECT_EQ(Format("{0:00}:{1:00}", {4, 5}), "04:05");
  EXPECT_EQ(Format("no items", {}), "no items");
}

TEST(TextFormat, AMalformedFormatNeverThrows) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"{1}", "{1}"},           // no such argument
      {"{0", "{0"},             // unclosed
      {"{x}", "{x}"},           // not an index
      {"{-1}", "{-1}"},
      {"a } b", "a } b"},
      {"{0,x}", "{0,x}"},
      {"{}", "{}"},
      {"{0:Q9}", "5"},          // no such format: the value's default text
      {"{0:N999}", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // The outer check turns a throw into a failure of this one case, so the rest of the table
    // still runs.
    EXPECT_NO_THROW(EXPECT_EQ(Format(c.format, {5}), c.text));
  }
}
