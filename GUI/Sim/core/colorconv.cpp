/*
 * The core's colour conversions (colour word 0xTTBBGGRR to device index and back).
 */
#include "sim_internal.h"

// While nonzero, GUI__ConvertColor2Index declines every request by returning 0.
static int _Decline;

void SIM_SetConvertDecline(int Decline) {
  _Decline = Decline;
}

/*---- Channel quantisation and expansion ----*/

static inline U32 _R(LCD_COLOR c) { return c & 0xFFu; }
// Colour word layout: red in the low byte, then green and blue, with T in the top byte.
static inline U32 _G(LCD_COLOR c) { return (c >> 8) & 0xFFu; }
static inline U32 _B(LCD_COLOR c) { return (c >> 16) & 0xFFu; }
static inline U32 _T(LCD_COLOR c) { return c >> 24; }
static inline LCD_COLOR _RGB(U32 r, U32 g, U32 b) { return r | (g << 8) | (b << 16); }

// Rounds 8 bits to 4 bits: 8 gives 16 / 17 = 0, 9 gives 1, 255 gives 15.
static inline U32 _Q4(U32 x) { return (x + 8) / 17; }
// Rounds to 32 levels: 128 gives (3968 + 128) / 255 = 16, 255 gives 31.
static inline U32 _Q5(U32 x) { return (x * 31 + 128) / 255; }
// 255 gives (16065 + 127) / 255 = 63.
static inline U32 _Q6(U32 x) { return (x * 63 + 127) / 255; }
// Scaling by 17 maps 15 to exactly 255, so _Q4 of _E4(v) is v.
static inline U32 _E4(U32 v) { return v * 17; }
static const U8 _aE5[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                            91,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                            181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
// Masking to 5 bits keeps any index inside the 32-entry table.
static inline U32 _E5(U32 v) { return _aE5[v & 31]; }
// Rounds v * 255 / 63; for example, 32 gives (8160 + 31) / 63 = 130.
static inline U32 _E6(U32 v) { return ((v & 63) * 255 + 31) / 63; }

/*---- Formats ----*/

struct Conv8888 {
  // Each format supplies C2I, I2C and Mask, where Mask covers the bits its index uses.
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return c; }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return i; }
  static LCD_PIXELINDEX Mask() { return 0xFFFFFFFFu; }
};
struct Conv888 {
  // Drops the T byte in both directions.
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return c & 0xFFFFFFu; }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return i & 0xFFFFFFu; }
  static LCD_PIXELINDEX Mask() { return 0xFFFFFFu; }
};
struct ConvM888 {
  // Swaps red and blue: 0x00112233 (R 0x33, G 0x22, B 0x11) becomes index 0x332211.
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _B(c) | (_G(c) << 8) | (_R(c) << 16); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB((i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF); }
  static LCD_PIXELINDEX Mask() { return 0xFFFFFFu; }
};
struct ConvM8888I {
  // Also inverts the top byte, so an opaque T of 0 is stored as 0xFF.
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return ((255u - _T(c)) << 24) | ConvM888::C2I(c); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return ((255u - (i >> 24)) << 24) | ConvM888::I2C(i); }
  static LCD_PIXELINDEX Mask() { return 0xFFFFFFFFu; }
};
struct Conv1 {
  // Threshold on the channel sum (0..765): a sum of 382 gives (382 + 383) / 765 = 1 (white) and
  // 381 gives 0 (black).
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return (_R(c) + _G(c) + _B(c) + 383) / 765; }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return (i & 1) ? 0xFFFFFFu : 0; }
  static LCD_PIXELINDEX Mask() { return 1; }
};
struct Conv565 {
  // Red in bits 0-4, green in bits 5-10, blue in bits 11-15; pure red 0x0000FF gives 31.
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _Q5(_R(c)) | (_Q6(_G(c)) << 5) | (_Q5(_B(c)) << 11); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB(_E5(i), _E6(i >> 5), _E5(i >> 11)); }
  static LCD_PIXELINDEX Mask() { return 0xFFFF; }
};
struct ConvM565 {
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _Q5(_B(c)) | (_Q6(_G(c)) << 5) | (_Q5(_R(c)) << 11); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB(_E5(i >> 11), _E6(i >> 5), _E5(i)); }
  static LCD_PIXELINDEX Mask() { return 0xFFFF; }
};
struct Conv555 {
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _Q5(_R(c)) | (_Q5(_G(c)) << 5) | (_Q5(_B(c)) << 10); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB(_E5(i), _E5(i >> 5), _E5(i >> 10)); }
  static LCD_PIXELINDEX Mask() { return 0x7FFF; }
};
struct ConvM555 {
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _Q5(_B(c)) | (_Q5(_G(c)) << 5) | (_Q5(_R(c)) << 10); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB(_E5(i >> 10), _E5(i >> 5), _E5(i)); }
  static LCD_PIXELINDEX Mask() { return 0x7FFF; }
};
struct Conv444_12 {
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _Q4(_R(c)) | (_Q4(_G(c)) << 4) | (_Q4(_B(c)) << 8); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB(_E4(i & 15), _E4((i >> 4) & 15), _E4((i >> 8) & 15)); }
  static LCD_PIXELINDEX Mask() { return 0x0FFF; }
};
struct ConvM444_12 {
  static LCD_PIXELINDEX C2I(LCD_COLOR c) { return _Q4(_B(c)) | (_Q4(_G(c)) << 4) | (_Q4(_R(c)) << 8); }
  static LCD_COLOR I2C(LCD_PIXELINDEX i) { return _RGB(_E4((i >> 8) & 15), _E4((i >> 4) & 15), _E4(i & 15)); }
  static LCD_PIXELINDEX Mask() { return 0x0FFF; }
};

// Element size is 1, 2 or 4 bytes; any other Size is treated as 4.
static void _Store(void *p, U32 i, LCD_PIXELINDEX v, U8 Size) {
  switch (Size) {
  case 1: static_cast<U8 *>(p)[i] = (U8)v; break;
  case 2: static_cast<U16 *>(p)[i] = (U16)v; break;
  default: static_cast<U32 *>(p)[i] = v; break;
  }
}

static LCD_PIXELINDEX _Load(const void *p, U32 i, U8 Size) {
  switch (Size) {
  case 1: return static_cast<const U8 *>(p)[i];
  case 2: return static_cast<const U16 *>(p)[i];
  default: return static_cast<const U32 *>(p)[i];
  }
}

// The bulk forms loop over the per-pixel functions of C.
template <class C> struct Bulk {
  static void C2IBulk(const LCD_COLOR *pColor, void *pIndex, U32 n, U8 Size) {
    for (U32 i = 0; i < n; i++) _Store(pIndex, i, C::C2I(pColor[i]), Size);
  }
  static void I2CBulk(const void *pIndex, LCD_COLOR *pColor, U32 n, U8 Size) {
    for (U32 i = 0; i < n; i++) pColor[i] = C::I2C(_Load(pIndex, i, Size));
  }
};

// The table order is C2I, I2C, Mask, bulk C2I, bulk I2C.
#define DEFINE_CONV(Name, C)                                                              \
  const LCD_API_COLOR_CONV Name = {C::C2I, C::I2C, C::Mask, Bulk<C>::C2IBulk, Bulk<C>::I2CBulk};

DEFINE_CONV(LCD_API_ColorConv_8888, Conv8888)
DEFINE_CONV(LCD_API_ColorConv_888, Conv888)
DEFINE_CONV(LCD_API_ColorConv_M888, ConvM888)
DEFINE_CONV(LCD_API_ColorConv_M8888I, ConvM8888I)
DEFINE_CONV(LCD_API_ColorConv_1, Conv1)
DEFINE_CONV(LCD_API_ColorConv_565, Conv565)
DEFINE_CONV(LCD_API_ColorConv_M565, ConvM565)
DEFINE_CONV(LCD_API_ColorConv_555, Conv555)
DEFINE_CONV(LCD_API_ColorConv_M555, ConvM555)
DEFINE_CONV(LCD_API_ColorConv_444_12, Conv444_12)
DEFINE_CONV(LCD_API_ColorConv_M444_12, ConvM444_12)

int GUI__ConvertColor2Index(const LCD_COLOR *pColor, int NumItems, U8 BitsPerPixel,
                            const LCD_API_COLOR_CONV *pColorConvAPI, void *pResult) {
  // Returns 1 when converted and 0 when declined, when no conversion is given or when the count is
  // negative; a count of 0 returns 1 and writes nothing.
  if (_Decline || !pColorConvAPI || !pColorConvAPI->pfColor2Index || NumItems < 0) {
    return 0;
  }
  // For example, 16 bits per pixel stores 2-byte indices and 24 stores 4-byte ones.
  U8 Size = BitsPerPixel <= 8 ? 1 : BitsPerPixel <= 16 ? 2 : 4;
  for (int i = 0; i < NumItems; i++) {
    _Store(pResult, (U32)i, pColorConvAPI->pfColor2Index(pColor[i]), Size);
  }
  return 1;
}

static LCD_COLOR _MixColors(LCD_COLOR Color, LCD_COLOR BkColor, U8 Intens) {
  // Each channel is weighted by Intens / 255 with rounding: Intens 255 returns Color's channel
  // exactly, 0 returns BkColor's. The T byte of the result is 0.
  U32 r = (_R(Color) * Intens + _R(BkColor) * (255u - Intens) + 127) / 255;
  U32 g = (_G(Color) * Intens + _G(BkColor) * (255u - Intens) + 127) / 255;
  U32 b = (_B(Color) * Intens + _B(BkColor) * (255u - Intens) + 127) / 255;
  return _RGB(r, g, b);
}

// Replaceable blend function; SIM__ResetColorConv restores the default.
LCD_COLOR (*GUI__pfMixColors)(LCD_COLOR Color, LCD_COLOR BkColor, U8 Intens) = _MixColors;

void SIM__ResetColorConv(void) {
  GUI__pfMixColors = _MixColors;
  _Decline = 0;
}
