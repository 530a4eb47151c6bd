#include "platform/core/portable_math.h"

#include <array>
#include <cmath>
#include <limits>

namespace platform::portable {

namespace {

// pi/2 in three parts: the first two have 33 significant bits, so k * part is exact for the
// multiples k that float arguments below 2^20 need.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kSixthPi = 0x1.0c152382d7366p-1;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
constexpr double kTanTwelfthPi = 0x1.126145e9ecd56p-2;  // 2 - sqrt(3)
// ln 2 in two parts, the first with 32 significant bits (exact times any exponent).
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;

// Taylor coefficients 1/n!, with alternating signs where asked, for n = first, first + 2, ...
template <int N>
constexpr std::array<double, N> oddOrEvenTerms(int first, bool alternate) {
    std::array<double, N> c{};
    double factorial = 1.0;
    for (int n = 2; n <= first; ++n)
        factorial *= n;
    for (int i = 0; i < N; ++i) {
        c[static_cast<std::size_t>(i)] = (alternate && i % 2 == 1 ? -1.0 : 1.0) / factorial;
        const int n = first + 2 * i;
        factorial *= double(n + 1) * double(n + 2);
    }
    return c;
}

// sin r = r (1 - r^2/3! + ...), cos r = 1 - r^2/2! + ...; for |r| <= pi/4 the first term left
// out is below 1e-12 of the result, far below a float's last bit (6e-8).
constexpr auto kSinTerms = oddOrEvenTerms<7>(1, true);  // r^1 .. r^13
constexpr auto kCosTerms = oddOrEvenTerms<7>(0, true);  // r^0 .. r^12
// exp r for |r| <= ln2 / 2: every power up to r^14.
constexpr std::array<double, 15> kExpTerms = [] {
    std::array<double, 15> c{};
    double factorial = 1.0;
    for (int n = 0; n < 15; ++n) {
        if (n > 0) factorial *= n;
        c[static_cast<std::size_t>(n)] = 1.0 / factorial;
    }
    return c;
}();

template <std::size_t N>
double horner(const std::array<double, N>& c, double x) {
    double sum = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;)
        sum = sum * x + c[i];
    return sum;
}

// x = k pi/2 + r with |r| <= pi/4 (a hair more for large x); returns k mod 4. Rounding to k goes
// through a 64-bit integer (exact, and no library call), or std::floor beyond its range.
int reduce(double x, double& r) {
    const double scaled = x * kTwoOverPi;
    double k = 0.0;
    int quarter = 0;
    if (std::fabs(scaled) < 0x1p52) {
        const long long n = static_cast<long long>(scaled + (scaled < 0.0 ? -0.5 : 0.5));
        k = double(n);
        quarter = static_cast<int>(n & 3);
    } else {
        k = std::floor(scaled + 0.5);
        quarter = static_cast<int>(k - 4.0 * std::floor(k * 0.25));
    }
    r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    return quarter;
}

double sinKernel(double r) {
    return r * horner(kSinTerms, r * r);
}

double cosKernel(double r) {
    return horner(kCosTerms, r * r);
}

// sin x (or cos x, which is sin(x + pi/2)) from the kernel the quarter turn asks for.
double sinOrCos(double x, bool cosine) {
    double r = 0.0;
    const int quarter = (reduce(x, r) + (cosine ? 1 : 0)) % 4;
    switch (quarter) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

// atan t for 0 <= t <= 2 - sqrt 3: the series t - t^3/3 + t^5/5 - ..., up to t^31.
constexpr std::array<double, 16> kAtanTerms = [] {
    std::array<double, 16> c{};
    for (int i = 0; i < 16; ++i)
        c[static_cast<std::size_t>(i)] = (i % 2 == 1 ? -1.0 : 1.0) / (2 * i + 1);
    return c;
}();

double atanSeries(double t) {
    return t * horner(kAtanTerms, t * t);
}

// atan t for 0 <= t <= 1.
double atanUnit(double t) {
    if (t <= kTanTwelfthPi) return atanSeries(t);
    // atan t = pi/6 + atan((sqrt3 t - 1) / (t + sqrt3)), whose argument is within 2 - sqrt 3.
    const double u = (kSqrt3 * t - 1.0) / (t + kSqrt3);
    return u >= 0.0 ? kSixthPi + atanSeries(u) : kSixthPi - atanSeries(-u);
}

// Angle of (x, y) for y >= 0, x >= 0, not both zero: in [0, pi/2].
double atanQuadrant(double y, double x) {
    return y <= x ? atanUnit(y / x) : kHalfPi - atanUnit(x / y);
}

// Angle of (x, y) for y >= 0 and any x, not both zero: in [0, pi].
double atanUpper(double y, double x) {
    return x >= 0.0 ? atanQuadrant(y, x) : kPi - atanQuadrant(y, -x);
}

double expDouble(double z) {
    if (z > 710.0) return std::numeric_limits<double>::infinity();
    if (z < -746.0) return 0.0;
    const double k = std::floor(z * kInvLn2 + 0.5);
    const double r = (z - k * kLn2Hi) - k * kLn2Lo;
    return std::ldexp(horner(kExpTerms, r), static_cast<int>(k));
}

// atanh s = s + s^3/3 + s^5/5 + ..., up to s^23, enough for |s| <= 0.172.
constexpr std::array<double, 12> kAtanhTerms = [] {
    std::array<double, 12> c{};
    for (int i = 0; i < 12; ++i)
        c[static_cast<std::size_t>(i)] = 1.0 / (2 * i + 1);
    return c;
}();

// Natural logarithm of a finite m > 0.
double logDouble(double m) {
    int e = 0;
    double f = std::frexp(m, &e);  // m = f 2^e, f in [1/2, 1)
    if (f < kSqrtHalf) {
        f *= 2.0;
        --e;
    }
    // log f = 2 atanh s with s = (f - 1) / (f + 1), |s| <= 0.172.
    const double s = (f - 1.0) / (f + 1.0);
    const double logF = 2.0 * s * horner(kAtanhTerms, s * s);
    return double(e) * kLn2Hi + (double(e) * kLn2Lo + logF);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

void sinCos(float x, float& s, float& c) {
    if (!std::isfinite(x)) {
        s = c = kNaN;
        return;
    }
    if (x == 0.0f) {  // a turn about one axis leaves the other two at zero
        s = x;
        c = 1.0f;
        return;
    }
    double r = 0.0;
    const int quarter = reduce(x, r);
    const double sr = sinKernel(r);
    const double cr = cosKernel(r);
    const double sine[4] = {sr, cr, -sr, -cr};
    s = static_cast<float>(sine[quarter]);
    c = static_cast<float>(sine[(quarter + 1) % 4]);
}

float sin(float x) {
    if (!std::isfinite(x)) return kNaN;
    if (x == 0.0f) return x;
    return static_cast<float>(sinOrCos(x, false));
}

float cos(float x) {
    if (!std::isfinite(x)) return kNaN;
    if (x == 0.0f) return 1.0f;
    return static_cast<float>(sinOrCos(x, true));
}

float tan(float x) {
    if (!std::isfinite(x)) return kNaN;
    return static_cast<float>(sinOrCos(x, false) / sinOrCos(x, true));
}

float asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) return kNaN;
    if (x == 0.0f) return x;  // keeps the sign of zero
    const double a = std::fabs(double(x));
    const double angle = atanQuadrant(a, std::sqrt((1.0 - a) * (1.0 + a)));
    return static_cast<float>(std::copysign(angle, double(x)));
}

float acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return kNaN;
    const double a = double(x);
    return static_cast<float>(atanUpper(std::sqrt((1.0 - a) * (1.0 + a)), a));
}

float atan(float x) {
    if (std::isnan(x)) return x;
    if (x == 0.0f) return x;
    const double a = std::fabs(double(x));
    const double angle = std::isinf(x) ? kHalfPi : atanQuadrant(a, 1.0);
    return static_cast<float>(std::copysign(angle, double(x)));
}

float atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ay = std::fabs(double(y));
    double angle = 0.0;
    if (std::isinf(x) || std::isinf(y)) {
        const double toward = std::isinf(y) ? (std::isinf(x) ? kHalfPi / 2.0 : kHalfPi) : 0.0;
        angle = std::signbit(x) ? kPi - toward : toward;
    } else if (y == 0.0f) {
        angle = std::signbit(x) ? kPi : 0.0;
    } else if (x == 0.0f) {
        angle = kHalfPi;
    } else {
        angle = atanUpper(ay, double(x));
    }
    return static_cast<float>(std::copysign(angle, double(y)));
}

float exp(float x) {
    if (std::isnan(x)) return x;
    return static_cast<float>(expDouble(x));
}

float log(float x) {
    if (std::isnan(x) || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInf;
    if (std::isinf(x)) return x;
    return static_cast<float>(logDouble(x));
}

float pow(float x, float y) {
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const bool integer = std::isfinite(y) && std::floor(y) == y;
    const bool odd = integer && std::fabs(y) < 0x1p24f && std::fmod(y, 2.0f) != 0.0f;
    if (x < 0.0f && !integer && std::isfinite(y)) return kNaN;
    const double base = std::fabs(double(x));
    const double sign = x < 0.0f && odd ? -1.0 : 1.0;
    if (std::isinf(y)) {
        if (base == 1.0) return 1.0f;  // (-1)^inf
        return (base > 1.0) == (y > 0.0f) ? kInf : 0.0f;
    }
    if (base == 0.0 || std::isinf(x)) {
        // 0^y and inf^y: zero or infinity, negative for a negative base and an odd power.
        const bool large = (base == 0.0) == (y < 0.0f);
        const bool negative = std::signbit(x) && odd;
        return std::copysign(large ? kInf : 0.0f, negative ? -1.0f : 1.0f);
    }
    return static_cast<float>(sign * expDouble(double(y) * logDouble(base)));
}

}  // namespace platform::portable
