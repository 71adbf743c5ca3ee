/*
 * Checks the fixed-width text fields for integers and floats, character by character. Two small
 * helpers run the writers into a buffer of exactly the field's width and hand back a string, which
 * the table tests compare with literal fields. For floats, a second construction of the layout
 * from snprintf's digits then serves as the reference for a sweep over bit patterns from every
 * finite exponent, with both signs. The table pins down the layout itself; the sweep extends the
 * check to values that nobody listed, so a change of layout has to be made in the writer, the
 * table and the reference alike.
 */
#include "output/number_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace orbigrid {
namespace {

// The buffer starts as question marks, so a position that the writer skips shows up in the
// comparison. The returned pointer must be one past the field, which lets a caller write the next
// field from there.
std::string real_field(float value) {
  std::string field(real_field_width, '?');
  EXPECT_EQ(write_real_field(value, field.data()), field.data() + field.size());
  return field;
}

std::string integer_field(std::int32_t value) {
  std::string field(integer_field_width, '?');
  EXPECT_EQ(write_integer_field(value, field.data()), field.data() + field.size());
  return field;
}

// Eleven characters are just enough for the longest value, -2147483648, which fills the field
// without a blank.
TEST(IntegerField, RightAlignsInElevenCharacters) {
  const struct {
    std::int32_t value;
    const char* field;
  } cases[] = {
      {0, "          0"},          {7, "          7"},
      {360, "        360"},        {-1, "         -1"},
      {-999, "       -999"},       {-1000, "      -1000"},
      {9999, "       9999"},       {10000, "      10000"},
      {-10001, "     -10001"},     {12345678, "   12345678"},
      {-99999999, "  -99999999"},  {100000000, "  100000000"},
      {2147483647, " 2147483647"}, {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(integer_field(c.value), c.field) << c.value;
}

// Both forms carry nine significant digits in 16 characters; the fixed form ends in four blanks
// where the exponent would stand. The neighbours of 0.1f and 1e9f pin the switch: 0.1f is still
// fixed while the float below it takes an exponent, and 999999936 is the last fixed value before
// 1e9f.
TEST(RealField, FixedAndExponentForms) {
  const struct {
    float value;
    const char* field;
  } cases[] = {
      {0.0f, "  0.00000000    "},
      {-0.0f, " -0.00000000    "},
      {1.0f, "  1.00000000    "},
      {0.9f, " 0.899999976    "},
      {25.2f, "  25.2000008    "},
      {10.1f, "  10.1000004    "},
      {25.0f, "  25.0000000    "},
      {-0.104528509f, "-0.104528509    "},
      {-0.99999994f, "-0.999999940    "},
      {123456.789f, "  123456.789    "},
      {0.1f, " 0.100000001    "},
      {std::nextafter(0.1f, 0.0f), "  9.99999940E-02"},
      {0.05f, "  5.00000007E-02"},
      {-4.37113883E-08f, " -4.37113883E-08"},
      {1.74845553E-07f, "  1.74845553E-07"},
      {std::nextafter(1e9f, 0.0f), "  999999936.    "},
      {-std::nextafter(1e9f, 0.0f), " -999999936.    "},
      {1e9f, "  1.00000000E+09"},
      {FLT_MAX, "  3.40282347E+38"},
      {-FLT_MAX, " -3.40282347E+38"},
      {FLT_MIN, "  1.17549435E-38"},
      {std::numeric_limits<float>::denorm_min(), "  1.40129846E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(real_field(c.value), c.field) << c.value;
}

// The same layout built another way: from printf's "%.8e", which rounds exactly here.
std::string field_from_printf(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
  const std::string scientific = text;  // [-]d.dddddddde±XX
  // The sign is taken from the text, since negative zero would not compare as less than zero and
  // would lose its minus.
  const bool negative = scientific[0] == '-';
  const std::string mantissa = scientific.substr(negative ? 1 : 0, 10);
  const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
  const std::string digits = mantissa.substr(0, 1) + mantissa.substr(2);
  const std::string sign = negative ? "-" : "";

  const float magnitude = std::fabs(value);
  if (magnitude == 0.0f || (magnitude >= 0.1f && magnitude < 1e9f)) {
    // The point moves by the exponent. For 25.2f the digits 252000008 with exponent 1 give
    // 25.2000008, and with exponent 8 all nine digits stand before the point, as in "999999936.".
    // A negative exponent can only be -1 here, because smaller magnitudes take the other form, so
    // one leading zero is enough.
    const std::string number =
        exponent < 0 ? "0." + digits
                     : digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    return std::string(12 - sign.size() - number.size(), ' ') + sign + number + "    ";
  }
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  const std::string number = sign + mantissa + exponent_text;
  return std::string(16 - number.size(), ' ') + number;
}

TEST(RealField, AgreesWithPrintfAcrossEveryBinade) {
  std::uint32_t state = 12345;
  const auto next_fraction = [&state] {
    // The arithmetic wraps modulo 2^32, and the shift by 9 leaves 23 bits, the width of a float's
    // fraction, so the result cannot spill into the exponent.
    state = state * 1664525u + 1013904223u;  // a fixed sequence, the same every run
    return state >> 9;
  };
  int mismatches = 0;
  const auto check = [&mismatches](std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    const std::string expected = field_from_printf(value);
    // Every mismatch is counted, but only the first ten are reported, so a broken layout does not
    // flood the log with millions of lines.
    if (real_field(value) != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits << ": got '" << real_field(value)
                    << "', expected '" << expected << "'";
    }
  };
  // Exponent 255 is left out because it encodes infinities and NaNs. Exponent 0 brings in zero and
  // the subnormals.
  for (std::uint32_t biased_exponent = 0; biased_exponent < 255; ++biased_exponent) {
    for (int sample = 0; sample < 8000; ++sample) {
      const std::uint32_t bits = biased_exponent << 23 | next_fraction();
      check(bits);
      check(bits | 0x80000000u);
    }
    check(biased_exponent << 23);             // the binade's first value
    check(biased_exponent << 23 | 0x7FFFFF);  // and its last
  }
  // Around the switches between the forms, and around a few powers of ten in between.
  for (const float edge : {0.1f, 1.0f, 10.0f, 1e8f, 1e9f}) {
    const std::uint32_t centre = std::bit_cast<std::uint32_t>(edge);
    // Adjacent bit patterns of positive floats are adjacent values, so this visits the 5000 floats
    // on either side of the edge without a gap.
    for (std::uint32_t bits = centre - 5000; bits <= centre + 5000; ++bits) check(bits);
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace orbigrid
