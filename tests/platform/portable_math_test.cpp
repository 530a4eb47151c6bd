// The portable elementary functions return the correctly rounded float wherever the exact value
// is not within a hair of a rounding boundary, and follow the C library at zeros, infinities and
// outside their domains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/portable_math.h"

namespace {

namespace pm = platform::portable;

// The C library's double functions are accurate to well under a double ulp; rounded to float they
// give the correctly rounded float unless the exact value lies near the midpoint of two floats.
// The portable functions are accurate to about 1e-12 before their one rounding, so only values
// that close to a midpoint may round the other way.
bool nearMidpoint(double exact) {
    const float f = static_cast<float>(exact);
    const float other = exact > double(f) ? std::nextafter(f, std::numeric_limits<float>::max())
                                          : std::nextafter(f, -std::numeric_limits<float>::max());
    const double mid = (double(f) + double(other)) / 2.0;
    return std::fabs(exact - mid) <= std::fabs(exact) * 1e-11;
}

struct Unary {
    std::string name;
    std::function<float(float)> ours;
    std::function<double(double)> exact;
    float lo, hi;
};

// Inputs spread evenly over [lo, hi], with the ends and a step that is not a round number.
std::vector<float> sweep(float lo, float hi, int count) {
    std::vector<float> v;
    for (int i = 0; i <= count; ++i)
        v.push_back(static_cast<float>(lo + (double(hi) - lo) * i / count));
    return v;
}

}  // namespace

TEST(PortableMath, UnaryFunctionsRoundCorrectly) {
    const std::vector<Unary> cases = {
        {"sin", pm::sin, [](double x) { return std::sin(x); }, -1000.0f, 1000.0f},
        {"sin small", pm::sin, [](double x) { return std::sin(x); }, -0.01f, 0.01f},
        {"cos", pm::cos, [](double x) { return std::cos(x); }, -1000.0f, 1000.0f},
        {"tan", pm::tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"asin", pm::asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"acos", pm::acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"atan", pm::atan, [](double x) { return std::atan(x); }, -50.0f, 50.0f},
        {"exp", pm::exp, [](double x) { return std::exp(x); }, -87.0f, 88.0f},
        {"log", pm::log, [](double x) { return std::log(x); }, 1e-6f, 1e6f},
        {"log near 1", pm::log, [](double x) { return std::log(x); }, 0.5f, 2.0f},
    };
    for (const Unary& c : cases) {
        int checked = 0;
        for (float x : sweep(c.lo, c.hi, 200000)) {
            const double exact = c.exact(x);
            if (nearMidpoint(exact)) continue;
            ++checked;
            const float got = c.ours(x);
            if (got != static_cast<float>(exact)) {
                ADD_FAILURE() << c.name << "(" << x << ") = " << got << ", exactly " << exact;
                break;
            }
        }
        EXPECT_GT(checked, 199000) << c.name;
    }
    // Sine and cosine together are the two alone.
    for (float x : sweep(-20.0f, 20.0f, 20000)) {
        float s = 0.0f, c = 0.0f;
        pm::sinCos(x, s, c);
        ASSERT_EQ(s, pm::sin(x)) << x;
        ASSERT_EQ(c, pm::cos(x)) << x;
    }
}

TEST(PortableMath, Atan2RoundsCorrectlyAllRound) {
    // Points on circles of several sizes, also with one coordinate much smaller than the other.
    for (float radius : {1e-3f, 1.0f, 37.5f, 1e5f}) {
        for (int i = 0; i < 40000; ++i) {
            const double a = -3.2 + 6.4 * i / 40000.0;
            const float y = static_cast<float>(radius * std::sin(a));
            const float x = static_cast<float>(radius * std::cos(a));
            const double exact = std::atan2(double(y), double(x));
            if (nearMidpoint(exact)) continue;
            ASSERT_EQ(pm::atan2(y, x), static_cast<float>(exact)) << y << ", " << x;
        }
    }
    ASSERT_EQ(pm::atan2(1e-30f, 1.0f), 1e-30f);
    ASSERT_EQ(pm::atan2(1.0f, 1e-30f), static_cast<float>(std::atan2(1.0, 1e-30)));
}

TEST(PortableMath, PowRoundsCorrectly) {
    for (float y : {0.35f, 0.5f, 1.7f, -2.25f, 3.0f}) {
        for (float x : sweep(1e-3f, 50.0f, 50000)) {
            const double exact = std::pow(double(x), double(y));
            if (nearMidpoint(exact)) continue;
            ASSERT_EQ(pm::pow(x, y), static_cast<float>(exact)) << x << " ^ " << y;
        }
    }
    EXPECT_EQ(pm::pow(-2.0f, 3.0f), -8.0f);
    EXPECT_EQ(pm::pow(-2.0f, 2.0f), 4.0f);
    EXPECT_EQ(pm::pow(-2.0f, -1.0f), -0.5f);
}

TEST(PortableMath, EdgesFollowTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Binary {
        float y, x;
    };
    // atan2 at zeros and infinities, signs included.
    for (Binary b : std::vector<Binary>{{0.0f, 0.0f},
                                        {-0.0f, 0.0f},
                                        {0.0f, -0.0f},
                                        {-0.0f, -0.0f},
                                        {0.0f, -1.0f},
                                        {-0.0f, -1.0f},
                                        {1.0f, 0.0f},
                                        {-1.0f, -0.0f},
                                        {inf, inf},
                                        {inf, -inf},
                                        {-inf, -inf},
                                        {2.0f, inf},
                                        {-2.0f, -inf},
                                        {inf, 5.0f}}) {
        const float want = std::atan2(b.y, b.x);
        const float got = pm::atan2(b.y, b.x);
        EXPECT_EQ(got, want) << b.y << ", " << b.x;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << b.y << ", " << b.x;
    }
    EXPECT_TRUE(std::isnan(pm::atan2(nan, 1.0f)));
    EXPECT_TRUE(std::isnan(pm::asin(1.0001f)));
    EXPECT_TRUE(std::isnan(pm::acos(-1.5f)));
    EXPECT_TRUE(std::isnan(pm::log(-1.0f)));
    EXPECT_TRUE(std::isnan(pm::sin(inf)));
    EXPECT_TRUE(std::isnan(pm::pow(-2.0f, 0.5f)));
    EXPECT_EQ(pm::log(0.0f), -inf);
    EXPECT_EQ(pm::exp(-200.0f), 0.0f);
    EXPECT_EQ(pm::exp(100.0f), inf);
    EXPECT_EQ(pm::atan(inf), static_cast<float>(std::atan(double(inf))));
    EXPECT_TRUE(std::signbit(pm::asin(-0.0f)));
    EXPECT_TRUE(std::signbit(pm::sin(-0.0f)));
    // Powers of zero and infinity, and the bases whose power is always one.
    for (Binary b : std::vector<Binary>{{0.0f, 2.0f},
                                        {-0.0f, 3.0f},
                                        {-0.0f, -3.0f},
                                        {0.0f, -2.0f},
                                        {inf, 2.0f},
                                        {-inf, 3.0f},
                                        {-inf, -3.0f},
                                        {1.0f, nan},
                                        {nan, 0.0f},
                                        {-1.0f, inf},
                                        {0.5f, inf},
                                        {2.0f, -inf}}) {
        const float want = std::pow(b.y, b.x);
        const float got = pm::pow(b.y, b.x);
        EXPECT_EQ(got, want) << b.y << " ^ " << b.x;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << b.y << " ^ " << b.x;
    }
}
