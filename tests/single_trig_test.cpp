/*
 * Checks the single-precision sine, cosine and polar points bit for bit, since a difference of one
 * unit in the last place would already change the numbers built on them. The helpers repeat the
 * expected arithmetic, rounding to float after each multiplication. The trigonometric functions
 * are first compared with long double results, then serve as the reference for polar_point.
 */
#include "model/single_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "model/polar_point.h"
#include "model/round_to_single.h"

namespace orbigrid {
namespace {

float angle_of(int degrees) {
  return round_to_single(static_cast<float>(degrees) * deg_to_rad);
}

float product(float a, float b) {
  return round_to_single(a * b);
}

// Unlike a float comparison, equal bits also tell 0.0 from -0.0.
std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

TEST(SingleTrig, DegreeConstantIsPiOver180InSinglePrecision) {
  EXPECT_EQ(bits(deg_to_rad), 0x3C8EFA35u);
  EXPECT_EQ(deg_to_rad, static_cast<float>(3.14159265358979323846L / 180));
}

TEST(SingleTrig, CorrectlyRoundedAtEveryWholeDegree) {
  for (int degrees = 0; degrees <= 360; ++degrees) {
    // The angle is rounded to float before it is widened, so the reference takes the sine of the
    // same inexact angle, not of the ideal degree.
    const long double angle = angle_of(degrees);
    EXPECT_EQ(bits(single_sin(angle_of(degrees))), bits(static_cast<float>(std::sin(angle))))
        << degrees;
    EXPECT_EQ(bits(single_cos(angle_of(degrees))), bits(static_cast<float>(std::cos(angle))))
        << degrees;
  }
}

TEST(SingleTrig, AnglesWhereSomeLibrariesAreOneUnitOff) {
  EXPECT_EQ(bits(single_sin(angle_of(13))), 0x3E665991u);
  EXPECT_EQ(bits(single_sin(angle_of(19))), 0x3EA6B0DEu);
  EXPECT_EQ(bits(single_sin(angle_of(22))), 0x3EBFCC6Fu);
  // The sine of 13 degrees and the negated cosine of 103 are equal in exact arithmetic, but the
  // rounded angles put them three units apart: 0x3E665991 against 0x3E66598E.
  EXPECT_EQ(bits(single_cos(angle_of(103))), 0xBE66598Eu);
  EXPECT_EQ(bits(single_sin(angle_of(188))), 0xBE0E8365u);
}

TEST(PolarPoint, SinglePrecisionThroughout) {
  // Just past π/2, so the cosine is not zero; and just past a full turn.
  EXPECT_EQ(polar_point(90, 1.0f).x, -4.37113883E-08f);
  EXPECT_EQ(polar_point(90, 1.0f).y, 1.0f);
  EXPECT_EQ(polar_point(360, 1.0f).y, 1.74845553E-07f);
  EXPECT_EQ(polar_point(90, 25.2f).x, -4.37113883E-08f * 25.2f);
  EXPECT_EQ(polar_point(0, 0.9f).x, 0.9f);
  EXPECT_EQ(polar_point(0, 0.9f).y, 0.0f);
}

TEST(PolarPoint, SameRuleOutsideTheWholeTurn) {
  // Whole degrees 0 to 360 come from a table computed once; others are computed directly.
  for (const int degrees : {-90, -1, 361, 450, 720}) {
    EXPECT_EQ(bits(polar_point(degrees, 2.5f).x),
              bits(product(single_cos(angle_of(degrees)), 2.5f)))
        << degrees;
    EXPECT_EQ(bits(polar_point(degrees, 2.5f).y),
              bits(product(single_sin(angle_of(degrees)), 2.5f)))
        << degrees;
  }
  // Here the table's entries must match the direct computation.
  for (int degrees = 0; degrees <= 360; ++degrees) {
    EXPECT_EQ(bits(polar_point(degrees, 3.0f).x),
              bits(product(single_cos(angle_of(degrees)), 3.0f)))
        << degrees;
    EXPECT_EQ(bits(polar_point(degrees, 3.0f).y),
              bits(product(single_sin(angle_of(degrees)), 3.0f)))
        << degrees;
  }
}

}  // namespace
}  // namespace orbigrid
