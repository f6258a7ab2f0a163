#pragma once

// Qt's raster routines (fills, blends) may return with the upper halves of
// the AVX registers still in use. On some x86 processors every SSE
// instruction that follows then runs several times slower (a column scan
// over a million points was measured six times slower), until the state is
// cleared.
//
// So the chart control keeps its own arithmetic apart from Qt's raster code
// and clears the state where the two meet, which the structure of drawing
// fixes rather than a list kept by hand: every series is drawn as a reduce
// stage (our loops over the points, no painter call) followed by a draw
// stage (painter calls over the reduced data), and every reduce stage
// starts with a clear (reduceBars, the line's and the pie's reduce, and
// AxisMarks::finish, the marks' own stage). Outside drawing, the hit test
// clears at its entry. The one draw stage that runs loops of its own
// between painter calls, MarkPlacer::draw (each kept mark's glyphs), clears
// before each mark.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))

__attribute__((target("avx"))) inline void zeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }

inline void clearVectorUpperState() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) zeroUpperVectorHalves();
}

#else

inline void clearVectorUpperState() {}

#endif

// Clears the state when made: a clear at the entry of a scope.
struct CleanVectorState {
  CleanVectorState() { clearVectorUpperState(); }
  CleanVectorState(const CleanVectorState&) = delete;
  CleanVectorState& operator=(const CleanVectorState&) = delete;
};
