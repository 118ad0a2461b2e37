/*
 * GUI__ATan2: angle and length of a vector with integer arithmetic only (CORDIC in
 * vectoring mode), deterministic on every processor.
 *
 * The angle unit is 1/1024 degree (GUI_ATAN2_UNITS_PER_DEGREE): fine enough for gesture
 * thresholds (the gesture module's default 32768 is 32 degrees) and exact in integers.
 * The vector is first scaled so that its larger component lies in [2^40, 2^41), which
 * keeps the rounding of the shifts far below one unit of the result.
 */
#include "sim_internal.h"

/* atan(2^-i) in 1/65536 of the result unit. */
static const long long _aAtan[] = {
    3019898880LL, 1782750407LL, 941956354LL, 478151753LL, 240003737LL, 120118868LL, 60074091LL,
    30038879LL,   15019668LL,   7509863LL,   3754935LL,   1877468LL,   938734LL,    469367LL,
    234684LL,     117342LL,     58671LL,     29335LL,     14668LL,     7334LL,      3667LL,
    1833LL,       917LL,        458LL,       229LL,       115LL,       57LL,        29LL,
    14LL,         7LL,          4LL,         2LL,         1LL,
};
static const long long _K_Q29 = 326016437LL; /* product of 1 / sqrt(1 + 2^-2i) */
static const long long _Deg180 = 180LL * GUI_ATAN2_UNITS_PER_DEGREE * 65536;

static long long _Abs(long long v) { return v < 0 ? -v : v; }

I32 GUI__ATan2(I32 x, I32 y, I32 *pDist) {
  long long X = x, Y = y;
  if (!X && !Y) {
    if (pDist) *pDist = 0;
    return 0;
  }
  /* Into the right half-plane; the half turn is added back at the end. */
  long long Offset = 0;
  if (X < 0) {
    Offset = Y >= 0 ? _Deg180 : -_Deg180;
    X = -X;
    Y = -Y;
  }
  int Shift = 0;
  long long Max = X > _Abs(Y) ? X : _Abs(Y);
  while (Max < (1LL << 40)) {
    Max <<= 1;
    Shift++;
  }
  X <<= Shift; /* |x|, |y| < 2^32, so Shift >= 9 */
  Y = (long long)((unsigned long long)Y << Shift);
  long long Z = 0;
  for (int i = 0; i < (int)(sizeof(_aAtan) / sizeof(_aAtan[0])); i++) {
    long long dX = Y >> i, dY = X >> i;
    if (Y > 0) {
      X += dX;
      Y -= dY;
      Z += _aAtan[i];
    } else {
      X -= dX;
      Y += dY;
      Z -= _aAtan[i];
    }
  }
  Z += Offset;
  if (Z <= -_Deg180) Z += 2 * _Deg180; /* (-180, 180] */
  long long Angle = Z >= 0 ? (Z + 32768) >> 16 : -((-Z + 32768) >> 16);
  if (pDist) {
    /* X * K without overflow (X < 2^43): split X at bit 20, then T = X * K / 2^20. */
    long long T = (X >> 20) * _K_Q29 + (((X & 0xFFFFF) * _K_Q29) >> 20);
    int Down = 29 - 20 + Shift;
    *pDist = (I32)((T + (1LL << (Down - 1))) >> Down);
  }
  return (I32)Angle;
}
