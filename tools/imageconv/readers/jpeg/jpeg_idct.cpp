// Integer inverse DCT: the Loeffler-Ligtenberg-Moschytz factorisation with 13-bit
// constants, columns first (2 extra fraction bits kept), then rows.
//
// Intermediates are 64-bit so that hostile coefficients cannot overflow; valid data never
// needs more than 32 bits, and the results are the same.
#include <cstdlib>

#include "jpeg_private.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  #include <immintrin.h>
  #define JPEG_IDCT_AVX2 1
#endif

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

constexpr int64_t FIX_0_298631336 = 2446;
constexpr int64_t FIX_0_390180644 = 3196;
constexpr int64_t FIX_0_541196100 = 4433;
constexpr int64_t FIX_0_765366865 = 6270;
constexpr int64_t FIX_0_899976223 = 7373;
constexpr int64_t FIX_1_175875602 = 9633;
constexpr int64_t FIX_1_501321110 = 12299;
constexpr int64_t FIX_1_847759065 = 15137;
constexpr int64_t FIX_1_961570560 = 16069;
constexpr int64_t FIX_2_053119869 = 16819;
constexpr int64_t FIX_2_562915447 = 20995;
constexpr int64_t FIX_3_072711026 = 25172;

// Output range limiting, indexed by the descaled value modulo 1024: values up to 384
// beyond either end of 0..255 clamp; farther ones (only from corrupt data) wrap the way
// the reference decoder's table does.
struct RangeTable {
  uint8_t a[1024];
  RangeTable() {
    for (int i = 0; i < 1024; i++) {
      int x = i < 512 ? i : i - 1024;  // signed value modulo 1024
      int v = x + 128;
      a[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
};
const RangeTable kRange;

inline int64_t Descale(int64_t x, int n) { return (x + (int64_t(1) << (n - 1))) >> n; }

// One 1-D pass over 8 values (in[0..7] at the given stride); writes the 8 outputs before
// descaling, so the caller picks the shift.
struct Butterfly {
  int64_t o[8];
  void Run(int64_t i0, int64_t i1, int64_t i2, int64_t i3, int64_t i4, int64_t i5, int64_t i6,
           int64_t i7) {
    // Even part.
    int64_t z1 = (i2 + i6) * FIX_0_541196100;
    int64_t tmp2 = z1 - i6 * FIX_1_847759065;
    int64_t tmp3 = z1 + i2 * FIX_0_765366865;
    int64_t tmp0 = (i0 + i4) * (int64_t(1) << kConstBits);
    int64_t tmp1 = (i0 - i4) * (int64_t(1) << kConstBits);
    int64_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    int64_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    // Odd part.
    int64_t t0 = i7, t1 = i5, t2 = i3, t3 = i1;
    int64_t z1o = t0 + t3, z2 = t1 + t2, z3 = t0 + t2, z4 = t1 + t3;
    int64_t z5 = (z3 + z4) * FIX_1_175875602;
    t0 *= FIX_0_298631336;
    t1 *= FIX_2_053119869;
    t2 *= FIX_3_072711026;
    t3 *= FIX_1_501321110;
    z1o *= -FIX_0_899976223;
    z2 *= -FIX_2_562915447;
    z3 *= -FIX_1_961570560;
    z4 *= -FIX_0_390180644;
    z3 += z5;
    z4 += z5;
    t0 += z1o + z3;
    t1 += z2 + z4;
    t2 += z2 + z3;
    t3 += z1o + z4;
    o[0] = tmp10 + t3;
    o[7] = tmp10 - t3;
    o[1] = tmp11 + t2;
    o[6] = tmp11 - t2;
    o[2] = tmp12 + t1;
    o[5] = tmp12 - t1;
    o[3] = tmp13 + t0;
    o[4] = tmp13 - t0;
  }
};

}  // namespace

static void _IdctScalar(const int16_t *pCoef, const uint16_t *pQuant, uint8_t *pOut, int Stride) {
  int32_t ws[64];
  // Pass 1: columns.
  for (int col = 0; col < 8; col++) {
    const int16_t *in = pCoef + col;
    const uint16_t *q = pQuant + col;
    if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
      int32_t dc = int32_t(int64_t(in[0]) * q[0] * (1 << kPass1Bits));
      for (int r = 0; r < 8; r++) ws[r * 8 + col] = dc;
      continue;
    }
    Butterfly b;
    b.Run(int64_t(in[0]) * q[0], int64_t(in[8]) * q[8], int64_t(in[16]) * q[16],
          int64_t(in[24]) * q[24], int64_t(in[32]) * q[32], int64_t(in[40]) * q[40],
          int64_t(in[48]) * q[48], int64_t(in[56]) * q[56]);
    for (int r = 0; r < 8; r++) {
      ws[r * 8 + col] = int32_t(Descale(b.o[r], kConstBits - kPass1Bits));
    }
  }
  // Pass 2: rows.
  const uint8_t *range = kRange.a;
  for (int row = 0; row < 8; row++, pOut += Stride) {
    const int32_t *w = ws + row * 8;
    if ((w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) {
      uint8_t v = range[Descale(w[0], kPass1Bits + 3) & 1023];
      for (int i = 0; i < 8; i++) pOut[i] = v;
      continue;
    }
    Butterfly b;
    b.Run(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    for (int i = 0; i < 8; i++) {
      pOut[i] = range[Descale(b.o[i], kConstBits + kPass1Bits + 3) & 1023];
    }
  }
}

#ifdef JPEG_IDCT_AVX2
/*---- AVX2: all eight columns (then rows) of the block in one pass ----*/
//
// 32-bit lanes hold every intermediate of valid data exactly, so the results equal the
// scalar version's; hostile coefficients merely wrap. The shortcuts of the scalar version
// give the same values as the full computation and are not needed here.

  #define AVX2_FN __attribute__((target("avx2")))

AVX2_FN static inline __m256i _Mul(__m256i a, int32_t c) {
  return _mm256_mullo_epi32(a, _mm256_set1_epi32(c));
}

AVX2_FN static inline void _Butterfly8(const __m256i *in, __m256i *o) {
  __m256i z1 = _Mul(_mm256_add_epi32(in[2], in[6]), int32_t(FIX_0_541196100));
  __m256i tmp2 = _mm256_sub_epi32(z1, _Mul(in[6], int32_t(FIX_1_847759065)));
  __m256i tmp3 = _mm256_add_epi32(z1, _Mul(in[2], int32_t(FIX_0_765366865)));
  __m256i tmp0 = _mm256_slli_epi32(_mm256_add_epi32(in[0], in[4]), kConstBits);
  __m256i tmp1 = _mm256_slli_epi32(_mm256_sub_epi32(in[0], in[4]), kConstBits);
  __m256i tmp10 = _mm256_add_epi32(tmp0, tmp3), tmp13 = _mm256_sub_epi32(tmp0, tmp3);
  __m256i tmp11 = _mm256_add_epi32(tmp1, tmp2), tmp12 = _mm256_sub_epi32(tmp1, tmp2);
  __m256i t0 = in[7], t1 = in[5], t2 = in[3], t3 = in[1];
  __m256i z1o = _mm256_add_epi32(t0, t3), z2 = _mm256_add_epi32(t1, t2);
  __m256i z3 = _mm256_add_epi32(t0, t2), z4 = _mm256_add_epi32(t1, t3);
  __m256i z5 = _Mul(_mm256_add_epi32(z3, z4), int32_t(FIX_1_175875602));
  t0 = _Mul(t0, int32_t(FIX_0_298631336));
  t1 = _Mul(t1, int32_t(FIX_2_053119869));
  t2 = _Mul(t2, int32_t(FIX_3_072711026));
  t3 = _Mul(t3, int32_t(FIX_1_501321110));
  z1o = _Mul(z1o, -int32_t(FIX_0_899976223));
  z2 = _Mul(z2, -int32_t(FIX_2_562915447));
  z3 = _mm256_add_epi32(_Mul(z3, -int32_t(FIX_1_961570560)), z5);
  z4 = _mm256_add_epi32(_Mul(z4, -int32_t(FIX_0_390180644)), z5);
  t0 = _mm256_add_epi32(t0, _mm256_add_epi32(z1o, z3));
  t1 = _mm256_add_epi32(t1, _mm256_add_epi32(z2, z4));
  t2 = _mm256_add_epi32(t2, _mm256_add_epi32(z2, z3));
  t3 = _mm256_add_epi32(t3, _mm256_add_epi32(z1o, z4));
  o[0] = _mm256_add_epi32(tmp10, t3);
  o[7] = _mm256_sub_epi32(tmp10, t3);
  o[1] = _mm256_add_epi32(tmp11, t2);
  o[6] = _mm256_sub_epi32(tmp11, t2);
  o[2] = _mm256_add_epi32(tmp12, t1);
  o[5] = _mm256_sub_epi32(tmp12, t1);
  o[3] = _mm256_add_epi32(tmp13, t0);
  o[4] = _mm256_sub_epi32(tmp13, t0);
}

AVX2_FN static inline void _Transpose8(__m256i *r) {
  __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
  __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
  __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
  __m256i s0 = _mm256_unpacklo_epi64(t0, t2), s1 = _mm256_unpackhi_epi64(t0, t2);
  __m256i s2 = _mm256_unpacklo_epi64(t1, t3), s3 = _mm256_unpackhi_epi64(t1, t3);
  __m256i s4 = _mm256_unpacklo_epi64(t4, t6), s5 = _mm256_unpackhi_epi64(t4, t6);
  __m256i s6 = _mm256_unpacklo_epi64(t5, t7), s7 = _mm256_unpackhi_epi64(t5, t7);
  r[0] = _mm256_permute2x128_si256(s0, s4, 0x20);
  r[1] = _mm256_permute2x128_si256(s1, s5, 0x20);
  r[2] = _mm256_permute2x128_si256(s2, s6, 0x20);
  r[3] = _mm256_permute2x128_si256(s3, s7, 0x20);
  r[4] = _mm256_permute2x128_si256(s0, s4, 0x31);
  r[5] = _mm256_permute2x128_si256(s1, s5, 0x31);
  r[6] = _mm256_permute2x128_si256(s2, s6, 0x31);
  r[7] = _mm256_permute2x128_si256(s3, s7, 0x31);
}

AVX2_FN static void _IdctAvx2(const int16_t *pCoef, const uint16_t *pQuant, uint8_t *pOut,
                              int Stride) {
  __m256i r[8], o[8];
  for (int i = 0; i < 8; i++) {
    __m256i c =
        _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pCoef + 8 * i)));
    __m256i q =
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pQuant + 8 * i)));
    r[i] = _mm256_mullo_epi32(c, q);
  }
  _Butterfly8(r, o);  // lanes are columns; o[i] is row i
  const __m256i round1 = _mm256_set1_epi32(1 << (kConstBits - kPass1Bits - 1));
  for (int i = 0; i < 8; i++) {
    o[i] = _mm256_srai_epi32(_mm256_add_epi32(o[i], round1), kConstBits - kPass1Bits);
  }
  _Transpose8(o);     // o[u] now holds column u of every row
  _Butterfly8(o, r);  // r[x] is output column x, lanes are rows
  const int shift = kConstBits + kPass1Bits + 3;
  const __m256i round2 = _mm256_set1_epi32(1 << (shift - 1));
  const __m256i k512 = _mm256_set1_epi32(512), k1023 = _mm256_set1_epi32(1023);
  const __m256i k384 = _mm256_set1_epi32(384);  // -512 + 128
  for (int i = 0; i < 8; i++) {
    __m256i v = _mm256_srai_epi32(_mm256_add_epi32(r[i], round2), shift);
    // Same range limiting as the table: value modulo 1024 as signed, plus 128, clamped.
    v = _mm256_sub_epi32(_mm256_and_si256(_mm256_add_epi32(v, k512), k1023), k384);
    r[i] = v;
  }
  _Transpose8(r);  // r[y] is row y
  for (int y = 0; y < 8; y += 4) {
    __m256i a = _mm256_permute4x64_epi64(_mm256_packs_epi32(r[y], r[y + 1]), 0xD8);
    __m256i b = _mm256_permute4x64_epi64(_mm256_packs_epi32(r[y + 2], r[y + 3]), 0xD8);
    __m256i p = _mm256_packus_epi16(a, b);  // lane 0: rows y, y+2; lane 1: rows y+1, y+3
    __m128i lo = _mm256_castsi256_si128(p), hi = _mm256_extracti128_si256(p, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pOut + size_t(y) * size_t(Stride)), lo);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pOut + size_t(y + 1) * size_t(Stride)), hi);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pOut + size_t(y + 2) * size_t(Stride)),
                     _mm_unpackhi_epi64(lo, lo));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pOut + size_t(y + 3) * size_t(Stride)),
                     _mm_unpackhi_epi64(hi, hi));
  }
}
#endif

typedef void (*IDCT_FUNC)(const int16_t *, const uint16_t *, uint8_t *, int);

static IDCT_FUNC _ChooseIdct() {
#ifdef JPEG_IDCT_AVX2
  if (!std::getenv("PIXMOLD_NO_SIMD") && __builtin_cpu_supports("avx2")) return _IdctAvx2;
#endif
  return _IdctScalar;
}

void JPEG__Idct(const int16_t *pCoef, const uint16_t *pQuant, uint8_t *pOut, int Stride) {
  static const IDCT_FUNC pfIdct = _ChooseIdct();
  pfIdct(pCoef, pQuant, pOut, Stride);
}
