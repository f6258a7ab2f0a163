#pragma once

// Qt's raster routines (fills, blends) may return with the upper halves of
// the AVX registers still in use. On some x86 processors every SSE
// instruction that follows then runs several times slower (a column scan
// over a million points was measured six times slower), until the state is
// cleared. The long loops over points clear it before they start.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))

__attribute__((target("avx"))) inline void zeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }

inline void clearVectorUpperState() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) zeroUpperVectorHalves();
}

#else

inline void clearVectorUpperState() {}

#endif
