#pragma once
// The game's one seeded random source. Same seed, same sequence, on every platform: the generator
// and the mapping to ranges are our own, not the standard library's distributions.

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// Uniform over [a, b], both ends included (b < a is treated as [b, a]).
    float range(float a, float b);
    /// A whole number n with a <= n < b; a when b <= a.
    int range(int a, int b);
    /// Uniform over [0, 1].
    float value() { return range(0.0f, 1.0f); }
    std::uint64_t nextU64();
    /// The generator's whole state, so that a recorded round can start from where it began.
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(const State& s) {
        for (std::size_t i = 0; i < 4; ++i)
            s_[i] = s[i];
    }

    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(range(0, static_cast<int>(v.size())))];
    }

  private:
    std::uint64_t s_[4];
};

}  // namespace platform
