// The format catalogue against its rules, restated here independently of the tables.
#include "color_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Reference quantiser that restates each width's rounding rule. For 2 bits, x = 42 gives 84 / 85 =
// 0 and x = 43 gives 85 / 85 = 1.
unsigned Quant(int bits, unsigned x) {
  switch (bits) {
    case 1:
      return x >= 128 ? 1 : 0;
    case 2:
      return (x + 42) / 85;
    case 3:
      return (x * 7 + 127) / 255;
    case 4:
      return (x + 8) / 17;
    case 5:
      return (x * 31 + 128) / 255;
    case 6:
      return (x * 63 + 127) / 255;
  }
  // Widths outside 1 to 6 give ~0u here, a value no valid level can equal. The tests only call
  // this with widths 1 to 6.
  return ~0u;
}

// Reference expansion from a level back to 0..255. Widths 1, 2 and 4 use exact multiples, 3 and 6
// bits use integer formulas (3 bits, v = 3 gives 765 / 7 = 109), and 5 bits reads its 32-entry
// table.
unsigned Expand(int bits, unsigned v) {
  static const unsigned e5[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                                  91,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                  181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
  switch (bits) {
    case 1:
      return v ? 255 : 0;
    case 2:
      return v * 85;
    case 3:
      return v * 255 / 7;
    case 4:
      return v * 17;
    case 5:
      return e5[v];
    case 6:
      return (v * 255 + 31) / 63;
  }
  return ~0u;
}

// A format made of three quantised channels at fixed bit positions.
struct Field {
  // Byte of the colour word that this field carries, as read by Chan.
  int channel;  // 0 red, 1 green, 2 blue
  // Width of the field in the index, 1 to 6, as taken by Quant and Expand.
  int bits;
  // Bit position of the field's lowest bit within the index.
  int shift;
};
struct PackedFormat {
  const char *name;
  // Every index bit that some field can set; for 444_16 the fields at shifts 1, 6 and 11 give 0x1E
  // | 0x3C0 | 0x7800 = 0x7BDE.
  uint32_t mask;
  Field f[3];
};

// Each M variant puts blue in the lowest field and red in the highest, with the same widths as its
// plain twin.
const PackedFormat kPacked[] = {
    {"111", 7, {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}}},
    {"222", 63, {{0, 2, 0}, {1, 2, 2}, {2, 2, 4}}},
    {"233", 255, {{0, 3, 0}, {1, 3, 3}, {2, 2, 6}}},
    {"323", 255, {{0, 3, 0}, {1, 2, 3}, {2, 3, 5}}},
    {"332", 255, {{0, 2, 0}, {1, 3, 2}, {2, 3, 5}}},
    {"444_12", 0x0FFF, {{0, 4, 0}, {1, 4, 4}, {2, 4, 8}}},
    {"M444_12", 0x0FFF, {{2, 4, 0}, {1, 4, 4}, {0, 4, 8}}},
    {"444_12_1", 0xFFF0, {{0, 4, 4}, {1, 4, 8}, {2, 4, 12}}},
    {"M444_12_1", 0xFFF0, {{2, 4, 4}, {1, 4, 8}, {0, 4, 12}}},
    {"444_16", 0x7BDE, {{0, 4, 1}, {1, 4, 6}, {2, 4, 11}}},
    {"M444_16", 0x7BDE, {{2, 4, 1}, {1, 4, 6}, {0, 4, 11}}},
    {"555", 0x7FFF, {{0, 5, 0}, {1, 5, 5}, {2, 5, 10}}},
    {"M555", 0x7FFF, {{2, 5, 0}, {1, 5, 5}, {0, 5, 10}}},
    {"565", 0xFFFF, {{0, 5, 0}, {1, 6, 5}, {2, 5, 11}}},
    {"M565", 0xFFFF, {{2, 5, 0}, {1, 6, 5}, {0, 5, 11}}},
};

// Red is the low byte and T, the transparency byte, the top one.
uint32_t Word(unsigned r, unsigned g, unsigned b, unsigned t = 0) {
  return r | g << 8 | b << 16 | t << 24;
}
unsigned Chan(uint32_t c, int ch) { return (c >> (8 * ch)) & 0xFF; }

// Records a test failure when the catalogue has no entry of that name.
const COLOR_CONV &Get(const char *name) {
  const COLOR_CONV *p = ColorConv_Find(name);
  if (!p) ADD_FAILURE() << "missing format " << name;
  return *p;
}

// Values of the "other" channels while one channel sweeps all 256 values.
const unsigned kProbe[] = {0, 1, 42, 43, 127, 128, 200, 254, 255};

// The first eleven entries, BW through 8666, are the palette formats, which is what the i <= 10
// check encodes.
TEST(ColorFormats, CatalogueHoldsEveryFormatInOrder) {
  const char *names[] = {"BW",      "Gray4",    "Gray16",    "Gray64", "Gray256", "111",
                         "222",     "233",      "323",       "332",    "8666",    "444_12",
                         "M444_12", "444_12_1", "M444_12_1", "444_16", "M444_16", "555",
                         "M555",    "565",      "M565",      "RGB"};
  int n = 0;
  const COLOR_CONV *const *all = ColorConv_GetAll(&n);
  ASSERT_EQ(n, int(std::size(names)));
  for (int i = 0; i < n; ++i) {
    EXPECT_STREQ(all[i]->sName, names[i]);
    EXPECT_EQ(ColorConv_Find(names[i]), all[i]);
    EXPECT_EQ(ColorConv_IsPaletteFormat(all[i]), i <= 10) << names[i];
  }
  // Lookup is exact and case-sensitive, and a null name finds nothing.
  EXPECT_EQ(ColorConv_Find("bw"), nullptr);
  EXPECT_EQ(ColorConv_Find(nullptr), nullptr);
  EXPECT_STREQ(Get("555").sMenuLabel, "16 bit Color 555\t(32k colors)");
  EXPECT_STREQ(Get("8666").sMenuLabel, "8 bit Color 8666\t(8 BPP)");
}

TEST(ColorFormats, ChannelRulesExhaustively) {
  // For each width the library must match the reference on all 256 inputs, stay below 2^bits and
  // never decrease as x grows. Every level must then expand as the reference does.
  for (int bits = 1; bits <= 6; ++bits) {
    unsigned prev = 0;
    for (unsigned x = 0; x < 256; ++x) {
      unsigned q = ColorConv_Quantize(bits, x);
      ASSERT_EQ(q, Quant(bits, x)) << bits << " bits, x " << x;
      ASSERT_LT(q, 1u << bits);
      ASSERT_GE(q, prev);  // monotonic
      prev = q;
    }
    for (unsigned v = 0; v < (1u << bits); ++v) {
      unsigned e = ColorConv_Expand(bits, v);
      ASSERT_EQ(e, Expand(bits, v)) << bits << " bits, v " << v;
      // An expanded level lies within one step of the ideal v * 255 / max and quantises back.
      double ideal = v * 255.0 / ((1u << bits) - 1);
      EXPECT_LE(std::fabs(e - ideal), 1.0) << bits << " bits, v " << v;
      // Quantising an expanded level must give the same level back, so expand followed by quantise
      // is the identity on levels.
      EXPECT_EQ(ColorConv_Quantize(bits, e), v) << bits << " bits, v " << v;
    }
  }
  // Level 11 of 5 bits is the table's twelfth entry.
  EXPECT_EQ(ColorConv_Expand(5, 11), 91u);
  // The library answers 0 for widths outside 1 to 6, unlike the reference helpers.
  EXPECT_EQ(ColorConv_Quantize(0, 255), 0u);
  EXPECT_EQ(ColorConv_Expand(7, 1), 0u);
}

TEST(ColorFormats, PackedFormatsFollowTheirFieldLayout) {
  for (const PackedFormat &pf : kPacked) {
    SCOPED_TRACE(pf.name);
    const COLOR_CONV &cv = Get(pf.name);
    ASSERT_EQ(cv.pfGetIndexMask(), pf.mask);
    // Reference encoder: quantises each channel to its field's width and ORs it in at the field's
    // shift.
    auto encode = [&](uint32_t c) {
      uint32_t v = 0;
      for (const Field &f : pf.f) v |= Quant(f.bits, Chan(c, f.channel)) << f.shift;
      return v;
    };
    // Reference decoder: pulls each field out, expands it and places it in its channel's byte,
    // leaving T at 0.
    auto decode = [&](uint32_t v) {
      uint32_t c = 0;
      for (const Field &f : pf.f)
        c |= Expand(f.bits, (v >> f.shift) & ((1u << f.bits) - 1)) << (8 * f.channel);
      return c;
    };
    for (int ch = 0; ch < 3; ++ch) {
      for (unsigned x = 0; x < 256; ++x) {
        for (unsigned o1 : kProbe) {
          for (unsigned o2 : kProbe) {
            // The two other channels take probe values and their XOR, so the swept channel rarely
            // equals its neighbours and a field wired to the wrong channel shows up.
            unsigned rgb[3] = {o1, o2, o1 ^ o2};
            rgb[ch] = x;
            // A T byte that changes with x must never change the index.
            uint32_t c = Word(rgb[0], rgb[1], rgb[2], (x * 7) & 0xFF);
            ASSERT_EQ(cv.pfColor2Index(c), encode(c)) << std::hex << c;
          }
        }
      }
    }
    // Every 8-bit or 16-bit index is decoded, including ones with bits outside the mask, which the
    // decoder simply ignores.
    uint32_t top = pf.mask > 0xFF ? 0xFFFF : 0xFF;
    for (uint32_t v = 0; v <= top; ++v) {
      uint32_t c = cv.pfIndex2Color(v);
      ASSERT_EQ(c, decode(v)) << std::hex << v;
      // Only indices inside the mask can come back from Color2Index, so only those are required to
      // round-trip.
      if ((v & ~pf.mask) == 0) {
        ASSERT_EQ(cv.pfColor2Index(c), v) << std::hex << v;
      }
    }
  }
}

TEST(ColorFormats, GreyFormatsExhaustivelyOverChannelSums) {
  struct Grey {
    const char *name;
    uint32_t mask;
    unsigned (*c2i)(unsigned r, unsigned g, unsigned b);
    unsigned (*level)(unsigned i);
  };
  // Each entry pairs the format's rule on the three channels with the grey level it gives an
  // index.
  const Grey greys[] = {
      {"BW", 1, [](unsigned r, unsigned g, unsigned b) { return r + g + b >= 382 ? 1u : 0u; },
       [](unsigned i) { return i ? 255u : 0u; }},
      {"Gray4", 3, [](unsigned r, unsigned g, unsigned b) { return (r + g + b + 127) / 255; },
       [](unsigned i) { return i * 85; }},
      {"Gray16", 15,
       [](unsigned r, unsigned g, unsigned b) {
         // Sums the top nibble of each channel; white gives (15 * 3 + 1) / 3.0 = 15.33, floored to
         // 15.
         return unsigned(std::lround(std::floor((r / 16 + g / 16 + b / 16 + 1) / 3.0)));
       },
       [](unsigned i) { return i * 17; }},
      {"Gray64", 63,
       [](unsigned r, unsigned g, unsigned b) {
         // Scales the sum 0..765 to 0..64; only white reaches 765 * 64 / 765 = 64, which the clamp
         // turns into 63.
         unsigned i = (r + g + b) * 64 / 765;
         return i > 63 ? 63 : i;
       },
       [](unsigned i) { return i * 255 / 63; }},
      {"Gray256", 255, [](unsigned r, unsigned g, unsigned b) { return (r + g + b) / 3; },
       [](unsigned i) { return i; }},
  };
  for (const Grey &gr : greys) {
    SCOPED_TRACE(gr.name);
    const COLOR_CONV &cv = Get(gr.name);
    ASSERT_EQ(cv.pfGetIndexMask(), gr.mask);
    // Red and green sweep fully, blue takes the probe values, and T stays at 0xFF throughout.
    for (unsigned r = 0; r < 256; ++r)
      for (unsigned g = 0; g < 256; ++g)
        for (unsigned b : kProbe)
          ASSERT_EQ(cv.pfColor2Index(Word(r, g, b, 0xFF)), gr.c2i(r, g, b)) << r << "," << g;
    for (uint32_t i = 0; i <= gr.mask; ++i) {
      // Multiplying by 0x010101 copies the level into all three channel bytes, e.g. Gray4 index 2
      // gives 170 * 0x010101 = 0xAAAAAA.
      ASSERT_EQ(cv.pfIndex2Color(i), gr.level(i) * 0x010101u) << i;
      ASSERT_EQ(cv.pfColor2Index(cv.pfIndex2Color(i)), i) << i;
    }
  }
}

TEST(ColorFormats, Cube8666) {
  const COLOR_CONV &cv = Get("8666");
  // Second rounding rule for the six cube levels, checked against the integer form below.
  auto level6 = [](unsigned x) { return unsigned(std::floor(x * 5 / 255.0 + 0.5 - 0.5 / 255)); };
  for (unsigned r = 0; r < 256; ++r) {
    for (unsigned g = 0; g < 256; ++g) {
      for (unsigned b : kProbe) {
        uint32_t idx = cv.pfColor2Index(Word(r, g, b));
        if (r == g && g == b) {
          // Colours with equal channels go to the 16-step grey ramp at 120 to 135; 0x808080 gives
          // 120 + 136 / 17 = 128.
          ASSERT_EQ(idx, 120 + (r + 8) / 17);
          continue;
        }
        // Cube index from six levels per channel, red the fastest, ranging 0 to 215.
        unsigned c = (r * 5 + 127) / 255 + 6 * ((g * 5 + 127) / 255) + 36 * ((b * 5 + 127) / 255);
        ASSERT_EQ(c, level6(r) + 6 * level6(g) + 36 * level6(b));
        // Cube indices from 108 up are shifted by 40, which leaves 108 to 147 for the grey ramp
        // and unused entries; c = 215 lands on 255.
        ASSERT_EQ(idx, c < 108 ? c : c + 40) << r << "," << g << "," << b;
        ASSERT_FALSE(idx >= 108 && idx < 148);
      }
    }
  }
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t col = cv.pfIndex2Color(i);
    // The ramp steps by 17, so index 135 is white.
    if (i >= 120 && i <= 135) {
      EXPECT_EQ(col, (i - 120) * 17 * 0x010101u);
      EXPECT_EQ(cv.pfColor2Index(col), i);
    } else if (i >= 108 && i < 148) {
      EXPECT_EQ(col, 0u) << i;
    } else {
      unsigned c = i < 108 ? i : i - 40;
      // Each cube level is a multiple of 51, so level 5 is 255.
      EXPECT_EQ(col, Word(c % 6 * 51, c / 6 % 6 * 51, c / 36 * 51)) << i;
      // Cube entries with equal levels, such as black at index 0, are not expected back because
      // equal channels go to the grey ramp.
      bool grey = c % 6 == c / 6 % 6 && c / 6 % 6 == c / 36;
      if (!grey) {
        EXPECT_EQ(cv.pfColor2Index(col), i) << i;
      }
    }
  }
}

TEST(ColorFormats, TrueColourAndThirtyTwoBitOutputs) {
  const COLOR_CONV &cv = Get("RGB");
  // RGB keeps all 24 colour bits as the index and drops T.
  EXPECT_EQ(cv.pfGetIndexMask(), 0xFFFFFFu);
  const uint32_t words[] = {0, 0xFF123456u, 0x00FFFFFFu, 0x80ABCDEFu};
  for (uint32_t w : words) {
    EXPECT_EQ(cv.pfColor2Index(w), w & 0xFFFFFF);
    EXPECT_EQ(cv.pfIndex2Color(w), w & 0xFFFFFF);
    EXPECT_EQ(ColorConv_To8888(w), w);
    // For 0x80ABCDEF this gives 0x7FEFCDAB: the alpha byte is 255 - 0x80, and red and blue are
    // swapped.
    uint32_t m = ColorConv_ToM8888I(w);
    EXPECT_EQ(m >> 24, 255 - (w >> 24));
    EXPECT_EQ((m >> 16) & 0xFF, w & 0xFF);        // red on top
    EXPECT_EQ((m >> 8) & 0xFF, (w >> 8) & 0xFF);  // green
    EXPECT_EQ(m & 0xFF, (w >> 16) & 0xFF);        // blue at the bottom
  }
}

// The documented corner values, each a separate reason to look at a format again.
TEST(ColorFormats, NamedCornerCases) {
  struct Case {
    const char *format;
    uint32_t color;
    uint32_t index;
  } cases[] = {
      {"Gray64", 0xFFFFFF, 63},       {"Gray256", 0xFFFFFF, 255},
      {"BW", Word(127, 127, 128), 1}, {"BW", Word(127, 127, 127), 0},
      {"8666", 0x808080, 128},        {"8666", 0x010000, 0},
      {"565", 0xFFFFFF, 0xFFFF},      {"555", 0x0000FF, 0x001F},
      {"M555", 0x0000FF, 0x7C00},     {"444_16", 0xFFFFFF, 0x7BDE},
      {"444_12_1", 0xFFFFFF, 0xFFF0},
  };
  // In M555, pure red quantises to 31 and lands in the top field as 31 << 10 = 0x7C00; in 555 it
  // stays at the bottom as 0x1F.
  for (const Case &c : cases)
    EXPECT_EQ(Get(c.format).pfColor2Index(c.color), c.index)
        << c.format << " " << std::hex << c.color;
  EXPECT_EQ(Get("565").pfIndex2Color(0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(Get("8666").pfIndex2Color(110), 0u);
  // A T of 0 gives an alpha byte of 255.
  EXPECT_EQ(ColorConv_ToM8888I(0x00123456) >> 24, 0xFFu);
}

TEST(ColorFormats, TransparencyIsIgnoredAndNeverProduced) {
  int n = 0;
  const COLOR_CONV *const *all = ColorConv_GetAll(&n);
  for (int i = 0; i < n; ++i) {
    for (uint32_t c : {0x00000000u, 0x00FFFFFFu, 0x00336699u, 0x00808080u}) {
      // Setting T to 0xFF must leave every format's index unchanged.
      EXPECT_EQ(all[i]->pfColor2Index(c | 0xFF000000u), all[i]->pfColor2Index(c)) << all[i]->sName;
      // Whatever the format, a decoded colour has a T byte of 0.
      EXPECT_EQ(all[i]->pfIndex2Color(all[i]->pfColor2Index(c)) >> 24, 0u) << all[i]->sName;
    }
  }
}

}  // namespace
