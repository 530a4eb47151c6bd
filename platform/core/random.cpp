/*
 * Produces a repeatable stream of 64-bit values from four state words and maps it onto float and
 * integer ranges. Seeding spreads one number over the whole state, and both range functions draw
 * from the same generator, so the number and order of calls decide all later results.
 */
#include "platform/core/random.h"

#include <utility>

namespace platform {

static std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

void Random::reseed(std::uint64_t seed) {
    for (auto& s : s_)
        s = splitMix(seed);
}

// xoshiro256** by Blackman and Vigna.
std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float Random::range(float a, float b) {
    if (b < a) std::swap(a, b);
    // 24 bits over [0, 2^24 - 1] divided by 2^24 - 1 reaches both ends exactly.
    constexpr double kMax = double((1u << 24) - 1);
    const double u = double(nextU64() >> 40) / kMax;
    const float r = static_cast<float>(a + (double(b) - double(a)) * u);
    return r < a ? a : (r > b ? b : r);
}

int Random::range(int a, int b) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (b <= a) return a;
    // Subtracting in 64 bits keeps the width exact even from INT_MIN to INT_MAX, where b - a would
    // overflow int.
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a));
    // Rejection keeps the draw unbiased.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t x;
    do
        x = nextU64();
    while (x >= limit);
    return static_cast<int>(std::int64_t(a) + std::int64_t(x % span));
}

}  // namespace platform
