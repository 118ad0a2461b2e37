/*
 * Defines the catalogue of colour formats. Each COLOR_CONV entry pairs a name with a
 * colour-to-index function, an index-to-colour function, a mask function and a menu label (nullptr
 * for the variants that have none). Palette formats turn a colour into a small index through the
 * channel quantisers. Direct formats pack the quantised channels into bit fields through the
 * Packed templates. ColorConv_Find, ColorConv_GetAll and ColorConv_IsPaletteFormat all read the
 * same kAll array, and ColorConv_Quantize and ColorConv_Expand expose the per-channel routines.
 */
#include "color_formats.h"

#include <cstring>

namespace {

/*---- Channel quantisation and expansion ----*/

struct Tables {
  // Rounded 8-to-5 and 8-to-6 bit quantisers and the 6-to-8 bit expansion, e.g. aQ5[128] = 4096 /
  // 255 = 16, aQ6[128] = 8191 / 255 = 32 and aE6[32] = 8191 / 63 = 130.
  uint8_t aQ5[256];
  uint8_t aQ6[256];
  uint8_t aE6[64];
};

// Being constexpr, the tables are filled at compile time.
constexpr Tables MakeTables() {
  Tables t{};
  for (unsigned x = 0; x < 256; ++x) {
    t.aQ5[x] = uint8_t((x * 31 + 128) / 255);
    t.aQ6[x] = uint8_t((x * 63 + 127) / 255);
  }
  for (unsigned v = 0; v < 64; ++v) t.aE6[v] = uint8_t((v * 255 + 31) / 63);
  return t;
}

constexpr Tables kTab = MakeTables();

// The established 5-bit expansion; entry 11 is 91, which no simple formula gives, so it
// is kept as data.
constexpr uint8_t kE5[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                             91,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                             181, 189, 197, 206, 214, 222, 230, 239, 247, 255};

// Quantisers from a byte to 1..4 bits with rounding: Q2 switches from 0 to 1 between 42 and 43;
// Q3(255) = 1912 / 255 = 7; Q4(255) = 263 / 17 = 15.
inline unsigned Q1(unsigned x) { return x >> 7; }
inline unsigned Q2(unsigned x) { return (x + 42) / 85; }
inline unsigned Q3(unsigned x) { return (x * 7 + 127) / 255; }
inline unsigned Q4(unsigned x) { return (x + 8) / 17; }
inline unsigned Q5(unsigned x) { return kTab.aQ5[x]; }
inline unsigned Q6(unsigned x) { return kTab.aQ6[x]; }
// Expansions send 0 to 0 and the top value to 255, e.g. E3(7) = 255 and E3(3) = 765 / 7 = 109; E1
// takes any nonzero value to 255.
inline unsigned E1(unsigned v) { return v ? 255 : 0; }
inline unsigned E2(unsigned v) { return v * 85; }
inline unsigned E3(unsigned v) { return v * 255 / 7; }
inline unsigned E4(unsigned v) { return v * 17; }
inline unsigned E5(unsigned v) { return kE5[v]; }
inline unsigned E6(unsigned v) { return kTab.aE6[v]; }

// Colour words hold red in bits 0-7, green in 8-15 and blue in 16-23; the top byte is ignored.
inline unsigned R(CVT_COLOR c) { return c & 0xFF; }
inline unsigned G(CVT_COLOR c) { return (c >> 8) & 0xFF; }
inline unsigned B(CVT_COLOR c) { return (c >> 16) & 0xFF; }
inline CVT_COLOR Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

/*---- Palette formats ----*/

uint32_t BW_C2I(CVT_COLOR c) { return (R(c) + G(c) + B(c) + 383) / 765; }
// BW_C2I above gives 1 (white) once the channel sum reaches 382, e.g. (128, 128, 126) gives 765 /
// 765 = 1. Only bit 0 of an index counts here.
CVT_COLOR BW_I2C(uint32_t i) { return (i & 1) ? 0xFFFFFF : 0; }
uint32_t BW_Mask() { return 1; }

// The channel sum is rounded to 0..3, e.g. 765 gives 892 / 255 = 3; an index expands in steps of
// 0x55 per channel.
uint32_t Gray4_C2I(CVT_COLOR c) { return (R(c) + G(c) + B(c) + 127) / 255; }
CVT_COLOR Gray4_I2C(uint32_t i) { return (i & 3) * 0x555555u; }
uint32_t Gray4_Mask() { return 3; }

// Each channel is cut to 4 bits before the rounded average, e.g. 0x80 grey gives (8 + 8 + 8 + 1) /
// 3 = 8, expanded as 0x888888.
uint32_t Gray16_C2I(CVT_COLOR c) { return ((R(c) >> 4) + (G(c) >> 4) + (B(c) >> 4) + 1) / 3; }
CVT_COLOR Gray16_I2C(uint32_t i) { return (i & 15) * 0x111111u; }
uint32_t Gray16_Mask() { return 15; }

uint32_t Gray64_C2I(CVT_COLOR c) {
  // Only white reaches 64 (765 * 64 / 765), hence the clamp to 63.
  uint32_t i = (R(c) + G(c) + B(c)) * 64 / 765;
  return i > 63 ? 63 : i;
}
CVT_COLOR Gray64_I2C(uint32_t i) { return ((i & 63) * 255 / 63) * 0x010101u; }
uint32_t Gray64_Mask() { return 63; }

uint32_t Gray256_C2I(CVT_COLOR c) { return (R(c) + G(c) + B(c)) / 3; }
CVT_COLOR Gray256_I2C(uint32_t i) { return (i & 255) * 0x010101u; }
uint32_t Gray256_Mask() { return 255; }

// Red is bit 0, green bit 1 and blue bit 2.
uint32_t C111_C2I(CVT_COLOR c) { return Q1(R(c)) + 2 * Q1(G(c)) + 4 * Q1(B(c)); }
CVT_COLOR C111_I2C(uint32_t i) { return Rgb(E1(i & 1), E1((i >> 1) & 1), E1((i >> 2) & 1)); }
uint32_t C111_Mask() { return 7; }

uint32_t C222_C2I(CVT_COLOR c) { return Q2(R(c)) + 4 * Q2(G(c)) + 16 * Q2(B(c)); }
CVT_COLOR C222_I2C(uint32_t i) { return Rgb(E2(i & 3), E2((i >> 2) & 3), E2((i >> 4) & 3)); }
uint32_t C222_Mask() { return 63; }

// Red 3 bits at 0-2, green 3 bits at 3-5, blue 2 bits at 6-7; the formats below keep red lowest in
// the same way.
uint32_t C233_C2I(CVT_COLOR c) { return Q3(R(c)) + 8 * Q3(G(c)) + 64 * Q2(B(c)); }
CVT_COLOR C233_I2C(uint32_t i) { return Rgb(E3(i & 7), E3((i >> 3) & 7), E2((i >> 6) & 3)); }
uint32_t C233_Mask() { return 255; }

uint32_t C323_C2I(CVT_COLOR c) { return Q3(R(c)) + 8 * Q2(G(c)) + 32 * Q3(B(c)); }
CVT_COLOR C323_I2C(uint32_t i) { return Rgb(E3(i & 7), E2((i >> 3) & 3), E3((i >> 5) & 7)); }
uint32_t C323_Mask() { return 255; }

uint32_t C332_C2I(CVT_COLOR c) { return Q2(R(c)) + 4 * Q3(G(c)) + 32 * Q3(B(c)); }
CVT_COLOR C332_I2C(uint32_t i) { return Rgb(E2(i & 3), E3((i >> 2) & 7), E3((i >> 5) & 7)); }
uint32_t C332_Mask() { return 255; }

// A 6 x 6 x 6 cube in indices 0..107 and 148..255 around 16 greys in 120..135.
uint32_t C8666_C2I(CVT_COLOR c) {
  unsigned r = R(c), g = G(c), b = B(c);
  // A pure grey maps to the 16-step ramp, e.g. 128 gives 136 / 17 = 8, index 128. Other colours
  // get 0..5 per channel, forming cube 0..215; cubes from 108 up move by 40, so 215 lands on 255.
  if (r == g && g == b) return (r + 8) / 17 + 120;
  unsigned cube = (r * 5 + 127) / 255 + 6 * ((g * 5 + 127) / 255) + 36 * ((b * 5 + 127) / 255);
  return cube < 108 ? cube : cube + 40;
}
CVT_COLOR C8666_I2C(uint32_t i) {
  i &= 255;
  if (i >= 120 && i <= 135) return (i - 120) * 17 * 0x010101u;
  // Indices 108..119 and 136..147 hold no colour and decode to black.
  if (i >= 108 && i < 148) return 0;
  unsigned cube = i < 108 ? i : i - 40;
  return Rgb((cube % 6) * 51, ((cube / 6) % 6) * 51, (cube / 36) * 51);
}
uint32_t C8666_Mask() { return 255; }

/*---- Direct formats ----*/

// Three consecutive fields from bit `Shift` upward: red, green, blue, or blue, green, red
// when `Swap` is set (the "M" variants).
template <int Shift, int BitsR, int BitsG, int BitsB, bool Swap>
struct Packed {
  // Only 4 and 5 are matched explicitly; every other width takes the 6-bit routines.
  static unsigned Q(int bits, unsigned x) {
    switch (bits) {
      case 4:
        return Q4(x);
      case 5:
        return Q5(x);
      default:
        return Q6(x);
    }
  }
  static unsigned E(int bits, unsigned v) {
    switch (bits) {
      case 4:
        return E4(v);
      case 5:
        return E5(v);
      default:
        return E6(v);
    }
  }
  // Field order from the low bits: (first, green, last).
  static constexpr int kBitsFirst = Swap ? BitsB : BitsR;
  static constexpr int kBitsLast = Swap ? BitsR : BitsB;
  // For 565, red takes bits 0-4, green 5-10 and blue 11-15; M565 puts blue in bits 0-4.
  static constexpr int kShiftG = Shift + kBitsFirst;
  static constexpr int kShiftLast = kShiftG + BitsG;

  // White in 565 gives 31 | 63 << 5 | 31 << 11 = 0xFFFF.
  static uint32_t C2I(CVT_COLOR c) {
    unsigned first = Swap ? B(c) : R(c);
    unsigned last = Swap ? R(c) : B(c);
    return Q(kBitsFirst, first) << Shift | Q(BitsG, G(c)) << kShiftG |
           Q(kBitsLast, last) << kShiftLast;
  }
  static CVT_COLOR I2C(uint32_t v) {
    unsigned first = E(kBitsFirst, (v >> Shift) & ((1u << kBitsFirst) - 1));
    unsigned g = E(BitsG, (v >> kShiftG) & ((1u << BitsG) - 1));
    unsigned last = E(kBitsLast, (v >> kShiftLast) & ((1u << kBitsLast) - 1));
    return Swap ? Rgb(last, g, first) : Rgb(first, g, last);
  }
  // E.g. 565 gives 0xFFFF and 444_12_1, with Shift 4, gives 0xFFF0.
  static uint32_t Mask() {
    return ((1u << kBitsFirst) - 1) << Shift | ((1u << BitsG) - 1) << kShiftG |
           ((1u << kBitsLast) - 1) << kShiftLast;
  }
};

// 444_16 leaves one unused bit between its fields: bits 1-4, 6-9, 11-14.
template <bool Swap>
struct Packed444_16 {
  static uint32_t C2I(CVT_COLOR c) {
    unsigned first = Swap ? B(c) : R(c);
    unsigned last = Swap ? R(c) : B(c);
    return Q4(first) << 1 | Q4(G(c)) << 6 | Q4(last) << 11;
  }
  static CVT_COLOR I2C(uint32_t v) {
    unsigned first = E4((v >> 1) & 15), g = E4((v >> 6) & 15), last = E4((v >> 11) & 15);
    return Swap ? Rgb(last, g, first) : Rgb(first, g, last);
  }
  // Bits 1-4, 6-9 and 11-14: 0x1E + 0x3C0 + 0x7800.
  static uint32_t Mask() { return 0x7BDE; }
};

// The index is the colour word itself, minus its top byte.
uint32_t RGB_C2I(CVT_COLOR c) { return c & 0xFFFFFF; }
CVT_COLOR RGB_I2C(uint32_t v) { return v & 0xFFFFFF; }
uint32_t RGB_Mask() { return 0xFFFFFF; }

template <typename P>
constexpr COLOR_CONV Direct(const char *name, const char *label) {
  return COLOR_CONV{name, &P::C2I, &P::I2C, &P::Mask, label};
}

/*---- The catalogue ----*/

const COLOR_CONV kBW = {"BW", BW_C2I, BW_I2C, BW_Mask, "BW\t(1 BPP)"};
const COLOR_CONV kGray4 = {"Gray4", Gray4_C2I, Gray4_I2C, Gray4_Mask, "Gray4\t(2 BPP)"};
const COLOR_CONV kGray16 = {"Gray16", Gray16_C2I, Gray16_I2C, Gray16_Mask, "Gray16\t(4 BPP)"};
const COLOR_CONV kGray64 = {"Gray64", Gray64_C2I, Gray64_I2C, Gray64_Mask, "Gray64\t(8 BPP)"};
const COLOR_CONV kGray256 = {"Gray256", Gray256_C2I, Gray256_I2C, Gray256_Mask, "Gray256\t(8 BPP)"};
const COLOR_CONV k111 = {"111", C111_C2I, C111_I2C, C111_Mask, "3 bit Color 111\t(4 BPP)"};
const COLOR_CONV k222 = {"222", C222_C2I, C222_I2C, C222_Mask, "6 bit Color 222\t(8 BPP)"};
const COLOR_CONV k233 = {"233", C233_C2I, C233_I2C, C233_Mask, "8 bit Color 233\t(8 BPP)"};
const COLOR_CONV k323 = {"323", C323_C2I, C323_I2C, C323_Mask, "8 bit Color 323\t(8 BPP)"};
const COLOR_CONV k332 = {"332", C332_C2I, C332_I2C, C332_Mask, "8 bit Color 332\t(8 BPP)"};
const COLOR_CONV k8666 = {"8666", C8666_C2I, C8666_I2C, C8666_Mask, "8 bit Color 8666\t(8 BPP)"};

// Entries with a nullptr label are the variants; a label separates name and depth with a tab.
const COLOR_CONV k444_12 =
    Direct<Packed<0, 4, 4, 4, false>>("444_12", "12 bit Color 444\t(16 BPP)");
const COLOR_CONV kM444_12 = Direct<Packed<0, 4, 4, 4, true>>("M444_12", nullptr);
const COLOR_CONV k444_12_1 = Direct<Packed<4, 4, 4, 4, false>>("444_12_1", nullptr);
const COLOR_CONV kM444_12_1 = Direct<Packed<4, 4, 4, 4, true>>("M444_12_1", nullptr);
const COLOR_CONV k444_16 = Direct<Packed444_16<false>>("444_16", nullptr);
const COLOR_CONV kM444_16 = Direct<Packed444_16<true>>("M444_16", nullptr);
const COLOR_CONV k555 = Direct<Packed<0, 5, 5, 5, false>>("555", "16 bit Color 555\t(32k colors)");
const COLOR_CONV kM555 = Direct<Packed<0, 5, 5, 5, true>>("M555", nullptr);
const COLOR_CONV k565 = Direct<Packed<0, 5, 6, 5, false>>("565", "16 bit Color 565\t(64k colors)");
const COLOR_CONV kM565 = Direct<Packed<0, 5, 6, 5, true>>("M565", nullptr);
const COLOR_CONV kRGB = {"RGB", RGB_C2I, RGB_I2C, RGB_Mask, "RGB\t(24 BPP)"};

// This order is what ColorConv_GetAll hands out.
const COLOR_CONV *const kAll[] = {
    &kBW,      &kGray4, &kGray16, &kGray64, &kGray256, &k111,      &k222,       &k233,
    &k323,     &k332,   &k8666,   &k444_12, &kM444_12, &k444_12_1, &kM444_12_1, &k444_16,
    &kM444_16, &k555,   &kM555,   &k565,    &kM565,    &kRGB,
};
constexpr int kNumFormats = int(sizeof kAll / sizeof kAll[0]);

}  // namespace

// Linear, case-sensitive exact match on sName; nullptr for a null or unknown name.
const COLOR_CONV *ColorConv_Find(const char *sName) {
  if (!sName) return nullptr;
  for (const COLOR_CONV *p : kAll) {
    if (std::strcmp(p->sName, sName) == 0) return p;
  }
  return nullptr;
}

const COLOR_CONV *const *ColorConv_GetAll(int *pNumFormats) {
  if (pNumFormats) *pNumFormats = kNumFormats;
  return kAll;
}

bool ColorConv_IsPaletteFormat(const COLOR_CONV *pConv) {
  // A mask below 256 marks BW through 8666; 444_12 already has 0xFFF, so it counts as direct.
  // nullptr gives false.
  return pConv && pConv->pfGetIndexMask() < 256;
}

unsigned ColorConv_Quantize(int Bits, unsigned x) {
  // The input is cut to a byte; widths outside 1..6 give 0.
  x &= 0xFF;
  switch (Bits) {
    case 1:
      return Q1(x);
    case 2:
      return Q2(x);
    case 3:
      return Q3(x);
    case 4:
      return Q4(x);
    case 5:
      return Q5(x);
    case 6:
      return Q6(x);
    default:
      return 0;
  }
}

unsigned ColorConv_Expand(int Bits, unsigned Value) {
  if (Bits < 1 || Bits > 6) return 0;
  // Value is masked to Bits, so Expand(3, 9) takes 1 and returns 255 / 7 = 36.
  Value &= (1u << Bits) - 1;
  switch (Bits) {
    case 1:
      return E1(Value);
    case 2:
      return E2(Value);
    case 3:
      return E3(Value);
    case 4:
      return E4(Value);
    case 5:
      return E5(Value);
    default:
      return E6(Value);
  }
}
