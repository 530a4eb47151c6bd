// The portable elementary functions against the C library's, side by side: the cost of giving
// every processor the same bits. A creature's frame turns a heading into a rotation and back
// (atan2, asin, sin, cos), so the last pair is the per-creature price.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/portable_math.h"

namespace {

namespace pm = platform::portable;

std::vector<float> inputs(float lo, float hi) {
    std::vector<float> v(1024);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(v.size());
    return v;
}

template <float (*F)(float)>
void unary(benchmark::State& state, float lo, float hi) {
    const std::vector<float> v = inputs(lo, hi);
    for (auto _ : state)
        for (float x : v)
            benchmark::DoNotOptimize(F(x));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(v.size()));
}

float stdSin(float x) {
    return std::sin(x);
}
float stdAsin(float x) {
    return std::asin(x);
}
float stdPow(float x) {
    return std::pow(x, 0.35f);
}
float ourPow(float x) {
    return pm::pow(x, 0.35f);
}

template <float (*F)(float, float)>
void binary(benchmark::State& state) {
    const std::vector<float> v = inputs(-50.0f, 50.0f);
    for (auto _ : state)
        for (std::size_t i = 0; i < v.size(); ++i)
            benchmark::DoNotOptimize(F(v[i], v[v.size() - 1 - i]));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(v.size()));
}

float stdAtan2(float y, float x) {
    return std::atan2(y, x);
}

// A heading turned into a rotation and read back, as a creature's steering does each frame: with
// the C library through glm, and with the portable functions.
void BM_HeadingRoundTripCLibrary(benchmark::State& state) {
    const std::vector<float> v = inputs(0.0f, 360.0f);
    for (auto _ : state)
        for (float yaw : v) {
            const platform::Quat q = glm::angleAxis(glm::radians(yaw), platform::kUp);
            const glm::mat3 m = glm::mat3_cast(q);
            benchmark::DoNotOptimize(std::atan2(m[2][0], m[2][2]) + std::asin(-m[2][1]));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(v.size()));
}

void BM_HeadingRoundTripPortable(benchmark::State& state) {
    const std::vector<float> v = inputs(0.0f, 360.0f);
    for (auto _ : state)
        for (float yaw : v)
            benchmark::DoNotOptimize(
                platform::eulerFromQuat(platform::quatFromEuler({0.0f, yaw, 0.0f})));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(v.size()));
}

void BM_SinCLibrary(benchmark::State& s) {
    unary<stdSin>(s, -10.0f, 10.0f);
}
void BM_SinPortable(benchmark::State& s) {
    unary<pm::sin>(s, -10.0f, 10.0f);
}
void BM_AsinCLibrary(benchmark::State& s) {
    unary<stdAsin>(s, -1.0f, 1.0f);
}
void BM_AsinPortable(benchmark::State& s) {
    unary<pm::asin>(s, -1.0f, 1.0f);
}
void BM_PowCLibrary(benchmark::State& s) {
    unary<stdPow>(s, 0.0f, 1.0f);
}
void BM_PowPortable(benchmark::State& s) {
    unary<ourPow>(s, 0.0f, 1.0f);
}
void BM_Atan2CLibrary(benchmark::State& s) {
    binary<stdAtan2>(s);
}
void BM_Atan2Portable(benchmark::State& s) {
    binary<pm::atan2>(s);
}

}  // namespace

BENCHMARK(BM_SinCLibrary);
BENCHMARK(BM_SinPortable);
BENCHMARK(BM_AsinCLibrary);
BENCHMARK(BM_AsinPortable);
BENCHMARK(BM_PowCLibrary);
BENCHMARK(BM_PowPortable);
BENCHMARK(BM_Atan2CLibrary);
BENCHMARK(BM_Atan2Portable);
BENCHMARK(BM_HeadingRoundTripCLibrary);
BENCHMARK(BM_HeadingRoundTripPortable);

BENCHMARK_MAIN();
