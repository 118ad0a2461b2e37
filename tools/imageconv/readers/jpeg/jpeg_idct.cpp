// Integer inverse DCT: the Loeffler-Ligtenberg-Moschytz factorisation with 13-bit
// constants, columns first (2 extra fraction bits kept), then rows.
//
// Intermediates are 64-bit so that hostile coefficients cannot overflow; valid data never
// needs more than 32 bits, and the results are the same.
#include "jpeg_private.h"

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

void JPEG__Idct(const int16_t *pCoef, const uint16_t *pQuant, uint8_t *pOut, int Stride) {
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
