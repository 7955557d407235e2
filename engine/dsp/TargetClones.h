#pragma once

// Hot loops get an AVX2 clone next to the baseline one, picked at load time.
// The clone's resolver runs while the program is being loaded, before a
// sanitizer's runtime is up, and crashes when instrumented: sanitized builds
// use the baseline code only.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define SKARNVEL_AVX2_CLONES
#else
 #define SKARNVEL_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#endif
