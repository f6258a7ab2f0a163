#pragma once

// Qt's raster routines (fills, blends) may return with the upper halves of
// the AVX registers still in use. On some x86 processors every SSE
// instruction that follows then runs several times slower (a column scan
// over a million points was measured six times slower), until the state is
// cleared.
//
// Clearing it once at the entry of painting is not enough: the painter's own
// calls in the middle of painting dirty it again (a single guard at the
// entry left a million one-pixel bars a fifth slower). So it is cleared
// where a long stretch of our own arithmetic starts after Qt's raster code:
// - at the entry of paintChart and of hitTest;
// - before each run that forEachColumnFromRight hands over (the series
//   painters fill between runs, and the marks judge each run in a vector
//   loop);
// - at the entry of paintPie, which walks every slice after the panel and
//   the earlier series are drawn;
// - before each kept mark that MarkPlacer::draw draws.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))

__attribute__((target("avx"))) inline void zeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }

inline void clearVectorUpperState() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) zeroUpperVectorHalves();
}

#else

inline void clearVectorUpperState() {}

#endif

// Clears the state when made, for the places listed above that are entries
// of a scope.
struct CleanVectorState {
  CleanVectorState() { clearVectorUpperState(); }
  CleanVectorState(const CleanVectorState&) = delete;
  CleanVectorState& operator=(const CleanVectorState&) = delete;
};
