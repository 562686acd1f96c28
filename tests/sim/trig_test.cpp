// Our own sine, cosine and arc tangent: correctly rounded on arguments that are hard to reduce or
// to round, within 1 ulp of the C library over a great many arguments, and the fast paths giving
// the exact path's very doubles wherever the program's angles and ratios lie.
#include "sim/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

// The distance in units in the last place: the number of doubles from a to b.
uint64_t ulps_apart(double a, double b) {
    const auto ordered = [](double value) {
        int64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // Negative doubles count down from zero, so that the order of the integers is that of the values.
        return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
    };
    const int64_t x = ordered(a), y = ordered(b);
    return x > y ? uint64_t(x) - uint64_t(y) : uint64_t(y) - uint64_t(x);
}

std::string hex(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Correctly rounded values, computed with 4000-bit arithmetic: arguments next to multiples of
// pi/2 (the closest a double comes to one among them), at the ends of the double range, on the
// boundaries of the reduction, and the program's own angles.
struct SineCosineCase {
    double x, sine, cosine;
};

constexpr SineCosineCase sine_cosine_cases[] = {
    {0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61},
    {-0x1.6ac5b262ca1ffp+849, -0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61},
    {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
    {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
    {0x1.0000000000001p+53, -0x1.04b40dd7d9a6ap-3, 0x1.fbd5b0b6def11p-1},
    {0x1.fffffffffffffp+53, 0x1.c90c07d7c5802p-6, 0x1.ffccfdb63c940p-1},
    {0x1.8000000000000p+53, -0x1.98611abf5343bp-5, 0x1.ff5d08a5fafc7p-1},
    {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
    {0x1.921fb54442d19p-1, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1},
    {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
    {0x1.921fb54442d19p+1, -0x1.72cece675d1fdp-52, -0x1.0000000000000p+0},
    {0x1.2d97c7f3321d2p+2, -0x1.0000000000000p+0, -0x1.a79394c9e8a0ap-53},
    {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},
    {0x1.6300000000000p+8, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
    {0x1.9639000000000p+16, -0x1.40efdf1eb8de7p-16, 0x1.fffffffe6da77p-1},
    {0x1.7f7ec53a8d491p+20, -0x1.eacd7c60e9693p-34, 0x1.0000000000000p+0},
    {0x1.2d97c7f3321d2p+21, -0x1.a79394c9e8a0ap-34, 0x1.0000000000000p+0},
    {0x1.12e0be826d695p-30, 0x1.12e0be826d695p-30, 0x1.0000000000000p+0},
    {-0x1.0000000000000p-26, -0x1.0000000000000p-26, 0x1.fffffffffffffp-1},
    {0x1.91eb851eb851fp+2, -0x1.a180fe0f0fda7p-9, 0x1.ffff55c68488ep-1},           // 6.28, the track's wrap
    {0x1.921f9f01b866ep+1, 0x1.6428a6aa44cd0p-19, -0x1.fffffffff8420p-1},          // 3.14159
    {0x1.acee87794d3a8p-5, 0x1.acbc5cd8df9bdp-5, 0x1.ff4c5ee510518p-1},            // a left turn
    {0x1.8fd955dcab672p+2, -0x1.23200191e7288p-5, 0x1.ffad34dc6a7abp-1},
};

TEST(Trig, SineAndCosineAreCorrectlyRoundedWhereTheyAreHardest) {
    for (const SineCosineCase& c : sine_cosine_cases) {
        EXPECT_EQ(ulps_apart(trig::sin(c.x), c.sine), 0u) << "sin " << hex(c.x) << " gives " << hex(trig::sin(c.x));
        EXPECT_EQ(ulps_apart(trig::cos(c.x), c.cosine), 0u) << "cos " << hex(c.x) << " gives " << hex(trig::cos(c.x));
        double sine = 0, cosine = 0;
        trig::sin_cos(c.x, sine, cosine);
        EXPECT_EQ(ulps_apart(sine, c.sine), 0u) << "sin_cos " << hex(c.x);
        EXPECT_EQ(ulps_apart(cosine, c.cosine), 0u) << "sin_cos " << hex(c.x);
        EXPECT_EQ(ulps_apart(trig::exact::sin(c.x), c.sine), 0u) << "exact sin " << hex(c.x);
        EXPECT_EQ(ulps_apart(trig::exact::cos(c.x), c.cosine), 0u) << "exact cos " << hex(c.x);
    }
}

struct ArcTangentCase {
    double x, angle;
};

// Around the sixteenths the reduction steps between and around 1, where it turns to 1/x.
constexpr ArcTangentCase arc_tangent_cases[] = {
    {0x1.0000000000000p+0, 0x1.921fb54442d18p-1},   {-0x1.0000000000000p+0, -0x1.921fb54442d18p-1},
    {0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27}, {0x1.0000000000000p-4, 0x1.ff55bb72cfdeap-5},
    {0x1.fffffffffffffp-6, 0x1.ffd55bba97624p-6},   {0x1.0000000000000p-5, 0x1.ffd55bba97625p-6},
    {0x1.0000000000000p-1, 0x1.dac670561bb4fp-2},   {0x1.f000000000000p-1, 0x1.89ff5ff57f1f8p-1},
    {0x1.0000000000001p+0, 0x1.921fb54442d19p-1},   {0x1.fcccccccccccdp+3, 0x1.820b5e69c2ec7p+0},
    {0x1.2a05f20000000p+33, 0x1.921fb543d4de0p+0},  {0x1.8000000000000p+60, 0x1.921fb54442d18p+0},
    {0x1.fffffffffffffp+1023, 0x1.921fb54442d18p+0}, {-0x1.8000000000000p+1, -0x1.3fc176b7a8560p+0},
    {0x1.3a92a30553261p-10, 0x1.3a9299200d5cdp-10}, {0x1.ca51eb851eb85p+5, 0x1.8da7e3cddfe06p+0},
};

TEST(Trig, ArcTangentIsCorrectlyRoundedAcrossItsReductions) {
    for (const ArcTangentCase& c : arc_tangent_cases) {
        EXPECT_EQ(ulps_apart(trig::atan(c.x), c.angle), 0u) << "atan " << hex(c.x) << " gives " << hex(trig::atan(c.x));
        EXPECT_EQ(ulps_apart(trig::exact::atan(c.x), c.angle), 0u) << "exact atan " << hex(c.x);
    }
}

TEST(Trig, SpecialValues) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double zero : {0.0, -0.0}) {
        EXPECT_EQ(ulps_apart(trig::sin(zero), zero), 0u);
        EXPECT_EQ(std::signbit(trig::sin(zero)), std::signbit(zero));
        EXPECT_EQ(std::signbit(trig::atan(zero)), std::signbit(zero));
    }
    EXPECT_EQ(trig::cos(-0.0), 1.0);
    EXPECT_EQ(trig::sin(-0x1p-1074), -0x1p-1074);
    for (const double x : {infinity, -infinity, nan}) {
        EXPECT_TRUE(std::isnan(trig::sin(x))) << x;
        EXPECT_TRUE(std::isnan(trig::cos(x))) << x;
    }
    EXPECT_TRUE(std::isnan(trig::atan(nan)));
    EXPECT_EQ(trig::atan(infinity), 0x1.921fb54442d18p+0);
    EXPECT_EQ(trig::atan(-infinity), -0x1.921fb54442d18p+0);
}

// The fast paths round a value good to about 2^-64 and leave the close calls to the exact path, so
// they must give its doubles bit for bit: on the angles and ratios the program computes with, right
// next to the multiples of pi/2 and the steps of the tables where the reductions change over, at
// the limits of the fast paths, and on doubles of any bits.
TEST(Trig, FastPathsGiveTheExactPathsDoubles) {
    std::mt19937_64 random(20261223);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // A few ulps either side of a point.
    const auto next_to = [&](double point) {
        for (int step = static_cast<int>(random() % 17) - 8; step != 0; step += step > 0 ? -1 : 1) {
            point = std::nextafter(point, step > 0 ? INFINITY : -INFINITY);
        }
        return (random() & 1) != 0 ? -point : point;
    };
    const auto any_bits = [&] {
        const uint64_t bits = random();
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    };
    struct Kind {
        const char* name;
        std::function<double()> argument;
    };
    const Kind kinds[] = {
        {"tracks and bearings", [&] { return uniform(-13, 13); }},
        {"bearings rounded to float", [&] { return double(static_cast<float>(uniform(-13, 13))); }},
        {"latitudes in radians", [&] { return uniform(-90, 90) * 3.14159 / 180; }},
        {"next to multiples of pi/2", [&] { return next_to(static_cast<double>(random() % 21) * 1.5707963267948966); }},
        {"next to the 64ths and the 128ths between them",
         [&] { return next_to(static_cast<double>(random() % 130) / 128); }},
        {"next to pi/4 and the fast reduction's limit",
         [&] { return next_to((random() & 1) != 0 ? 0.7853981633974483 : 32.0); }},
        {"ratios of float components", [&] {
             const float east = static_cast<float>(uniform(-1, 1) * std::ldexp(1, -static_cast<int>(random() % 24)));
             const float north = static_cast<float>(uniform(-1, 1) * std::ldexp(1, -static_cast<int>(random() % 24)));
             return double(east) / north;
         }},
        {"next to the reciprocals of the 128ths",
         [&] { return next_to(128.0 / static_cast<double>(1 + random() % 128)); }},
        {"any magnitude", [&] { return std::ldexp(uniform(1, 2), static_cast<int>(random() % 140) - 70); }},
        {"any bits", any_bits},
    };
    constexpr int per_kind = 40000;
    for (const Kind& kind : kinds) {
        for (int i = 0; i < per_kind; ++i) {
            const double x = kind.argument();
            const double exact[] = {trig::exact::sin(x), trig::exact::cos(x), trig::exact::atan(x)};
            double sine = 0, cosine = 0;
            trig::sin_cos(x, sine, cosine);
            const double fast[] = {trig::sin(x), trig::cos(x), trig::atan(x), sine, cosine};
            for (int f = 0; f < 5; ++f) {
                const double expected = exact[f < 3 ? f : f - 3];
                // NaNs compare by kind only: every NaN result is the quiet NaN.
                const bool same = std::isnan(expected) ? std::isnan(fast[f])
                                                       : std::memcmp(&fast[f], &expected, sizeof expected) == 0;
                ASSERT_TRUE(same) << kind.name << ": function " << f << " of " << hex(x) << " gives " << hex(fast[f])
                                  << ", the exact path " << hex(expected);
            }
        }
    }
}

// glibc's functions are within 1 ulp as well (most often exact), so two results more than 1 ulp
// apart would show a fault of ours. Other C libraries are looser, some far beyond 1 ulp next to
// multiples of pi/2, so this comparison is made on glibc only.
TEST(Trig, AgreesWithTheCLibraryWithinOneUlpOverManyArguments) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the C library here is not accurate enough to compare with";
#endif
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> angles(-7, 7);  // tracks, bearings, latitudes in radians
    std::uniform_real_distribution<double> significands(1, 2);
    const auto any_magnitude = [&] {
        const double x = std::ldexp(significands(random), static_cast<int>(random() % 2098) - 1074);
        return (random() & 1) != 0 ? -x : x;
    };
    const auto next_to_a_multiple_of_half_pi = [&] {
        double x = static_cast<double>(random() % 4000000) * 1.5707963267948966;
        for (int step = static_cast<int>(random() % 16) - 8; step != 0; step += step > 0 ? -1 : 1) {
            x = std::nextafter(x, step > 0 ? INFINITY : -INFINITY);
        }
        return x;
    };
    const auto any_bits = [&] {
        const uint64_t bits = random();
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    };
    constexpr int per_kind = 100000;
    int differing = 0;
    for (int i = 0; i < 4 * per_kind; ++i) {
        const int kind = i % 4;
        const double x = kind == 0   ? angles(random)
                         : kind == 1 ? any_magnitude()
                         : kind == 2 ? next_to_a_multiple_of_half_pi()
                                     : any_bits();
        if (std::isnan(x)) continue;
        const double ours[] = {trig::sin(x), trig::cos(x), trig::atan(x)};
        const double library[] = {std::sin(x), std::cos(x), std::atan(x)};
        for (int f = 0; f < 3; ++f) {
            const uint64_t apart = ulps_apart(ours[f], library[f]);
            ASSERT_LE(apart, 1u) << "function " << f << " of " << hex(x) << ": " << hex(ours[f]) << " against "
                                 << hex(library[f]);
            if (apart != 0) ++differing;
        }
    }
    // Rounding from about 106 bits, ours differs only where glibc's own result is not the nearest.
    EXPECT_LT(differing, 3 * 4 * per_kind / 500);
}

}  // namespace
