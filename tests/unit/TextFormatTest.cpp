// VexloSoft tests — the printf-equivalent number texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "device/TextFormat.h"

// The width is a minimum that includes the sign: -123 at width 7 becomes -000123, while 123 at
// width 2 keeps all its digits.
TEST(TextFormat, IntegersPadLikePrintf) {
    struct Case {
        long long v;
        int nWidth;
    } const kCases[] = {{0, 0},  {7, 2},          {123, 2},           {-123, 7}, {508117, 7},
                        {-5, 0}, {2147483647, 7}, {-2147483648LL, 7}, {255, 2},  {-1, 2}};
    for (const Case& c : kCases) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%0*lld", c.nWidth, c.v);
        EXPECT_EQ(IntText(c.v, c.nWidth), expected) << c.v << " width " << c.nWidth;
    }
}

TEST(TextFormat, FixedTextMatchesPrintfAcrossMagnitudes) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 14);
    for (int n = 0; n < 20000; ++n) {
        // The scale runs from 2^-24 to 2^42 in steps of 8, which covers values that round to zero
        // as well as large ones. Negative values that round to zero must keep their sign, as in
        // -0.
        const double v = std::ldexp(mantissa(random), exponent(random) * 3);
        for (int nPrecision : {0, 2, 3, 4}) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", nPrecision, v);
            ASSERT_EQ(FixedText(v, nPrecision), expected) << v << " precision " << nPrecision;
        }
    }
    // Ties and exact halves round as printf does; integral values and signed zeros at every
    // precision, on both sides of 2^52 where integer arithmetic stops being exact.
    const double kEdges[] = {0.5,
                             1.5,
                             2.5,
                             -0.5,
                             -2.5,
                             0.125,
                             100.00005,
                             1e15 + 0.5,
                             0.0,
                             -0.0,
                             -0.3,
                             0.49999999999999994,
                             7.0,
                             -42.0,
                             123456789.0,
                             4503599627370495.5,
                             4503599627370496.0,
                             4503599627370497.0,
                             9007199254740993.0,
                             -4503599627370495.0,
                             1e300};
    // With ties going to even, 0.5 gives 0 while 1.5 and 2.5 both give 2. The value just below one
    // half must give 0, though adding 0.5 to it in double arithmetic yields 1.
    for (double v : kEdges) {
        for (int nPrecision : {0, 1, 4}) {
            // 1e300 prints 301 digits before the point, so the buffer has to be far larger than
            // for ordinary numbers.
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", nPrecision, v);
            EXPECT_EQ(FixedText(v, nPrecision), expected) << v << " precision " << nPrecision;
        }
    }
    // Whole numbers as channel concentrations are: counts scaled by a factor and a time.
    for (int n = 0; n < 20000; ++n) {
        // Results reach about 3.5 billion, beyond a signed 32-bit integer. The added 1 keeps the
        // divisor between 1 and 600, never zero.
        const double v = static_cast<double>(random() % 100000000) * 35.3147 / (1 + random() % 600);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.0f", v);
        ASSERT_EQ(FixedText(v, 0), expected) << v;
    }
}

// Reading skips leading blanks and stops at the first character that cannot continue the number.
// Text without a number gives 0, so a "----" placeholder reads as zero and cannot be told from a
// real one.
TEST(TextFormat, ReadsNumbersBackLikeAtofAndAtoi) {
    EXPECT_DOUBLE_EQ(DoubleFromText("100.5000"), 100.5);
    EXPECT_DOUBLE_EQ(DoubleFromText("  -21"), -21.0);
    EXPECT_DOUBLE_EQ(DoubleFromText("+3.25"), 3.25);
    EXPECT_DOUBLE_EQ(DoubleFromText("12abc"), 12.0);
    EXPECT_DOUBLE_EQ(DoubleFromText("----"), 0.0);
    EXPECT_DOUBLE_EQ(DoubleFromText(""), 0.0);
    EXPECT_EQ(IntFromText("0007"), 7);
    EXPECT_EQ(IntFromText(" 12 "), 12);
    EXPECT_EQ(IntFromText("-3x"), -3);
    EXPECT_EQ(IntFromText("x"), 0);
    // A number too large for the result stays at the largest long long instead of wrapping round.
    EXPECT_EQ(IntFromText("99999999999999999999999"), 9223372036854775807LL);
}
