#pragma once

namespace tavrelin
{

// Every value of π the code uses, in one place. Each precision is part of the
// sound: the recursions are checked bit for bit against a checksum.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// π in single precision, for the formulas evaluated in float.
constexpr float kPiFloat = 3.1415927f;
// The rim allpass's tangent fit takes π rounded to eleven decimals; the
// exact value would move its coefficient in the last bits.
constexpr double kPiElevenDecimals = 3.14159265359;

static_assert (kTwoPi == 6.283185307179586);
static_assert (kPiFloat == static_cast<float> (kPi));

} // namespace tavrelin
