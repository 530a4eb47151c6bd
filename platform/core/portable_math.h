#pragma once
// Elementary functions that give the same bits on every processor. The C library's float
// functions may differ in the last bit between x86-64 and aarch64, and a one-bit difference in a
// heading grows into another round. These work in double precision with additions,
// multiplications, divisions and square roots only (each rounded the same way everywhere when
// nothing is fused), then round once to float; the result is the correctly rounded value in all
// but the rarest cases. Use them wherever a result reaches game state.

namespace platform::portable {

/// Radians. Accurate for |x| < 2^20; beyond that still the same bits everywhere.
float sin(float x);
float cos(float x);
float tan(float x);
/// Both at once, for the price of little more than one.
void sinCos(float x, float& s, float& c);

/// Radians out; NaN outside [-1, 1].
float asin(float x);
float acos(float x);
float atan(float x);
/// Angle of the point (x, y) in (-pi, pi], with the C library's rules for zeros and infinities.
float atan2(float y, float x);

float exp(float x);
/// Natural logarithm; NaN below 0, -infinity at 0.
float log(float x);
/// x to the power y, with the C library's rules for zeros, infinities and negative bases.
float pow(float x, float y);

}  // namespace platform::portable
