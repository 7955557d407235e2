#pragma once

#include <limits>

// The engine relies on IEEE 754 arithmetic: the limiter may divide by a zero
// envelope, the renderer's blow-up guard and several loops test for NaN, and
// the filters depend on the exact order of their operations. Value-unsafe
// optimisation would silently break all of that, so refuse to build with it.
#if defined(__FAST_MATH__) || defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "The engine needs IEEE arithmetic: build without -ffast-math / -ffinite-math-only"
#endif

static_assert (std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
               "The engine needs IEEE 754 float and double");
