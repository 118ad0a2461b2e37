// Random images through every RLE layout: the numbers of the written array, read back by
// a decoder written from the stream rules, give the image again, the byte total of the end
// line is the number of array bytes, and no physical line passes column 254.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "rle_encoder.h"
#include "test_images.h"

namespace {

// The integers of the text with comments removed ("0x.." hex or decimal).
std::vector<unsigned> Numbers(const std::string &text) {
  std::vector<unsigned> v;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i);
      i = i == std::string::npos ? text.size() : i + 2;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      size_t end;
      v.push_back(unsigned(std::stoul(text.substr(i), &end, 0)));
      i += end;
    } else {
      ++i;
    }
  }
  return v;
}

struct Layout {
  RLE_LAYOUT layout;
  int valueBytes;  // bytes per pixel value in the stream
  bool packed;     // literal values two per byte
};

// Expected stream value of pixel (x, y).
unsigned Value(const CVT_BITMAP *p, int x, int y, RLE_LAYOUT layout) {
  uint32_t c = CvtBitmap_GetPixel(p, x, y);
  unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (layout) {
    case RLE_LAYOUT_ALPHA: return c >> 24;
    case RLE_LAYOUT_RLE16:
      return ((r * 31 + 128) / 255) | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 128) / 255) << 11;
    case RLE_LAYOUT_RLEM16:
      return ((b * 31 + 128) / 255) | ((g * 63 + 127) / 255) << 5 | ((r * 31 + 128) / 255) << 11;
    default: return c;  // index, or the colour word for RLE32
  }
}

TEST(RleRoundTrip, RandomImagesDecodeBack) {
  const Layout layouts[] = {{RLE_LAYOUT_RLE4, 1, true},   {RLE_LAYOUT_RLE8, 1, false},
                            {RLE_LAYOUT_ALPHA, 1, false}, {RLE_LAYOUT_RLE16, 2, false},
                            {RLE_LAYOUT_RLEM16, 2, false}, {RLE_LAYOUT_RLE32, 4, false}};
  std::mt19937 rng(12345);
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + int(rng() % 300), h = 1 + int(rng() % 4);
    // Few distinct values and runs of every length, from single pixels to long stretches.
    const int alphabet = 1 + int(rng() % 4);
    std::vector<uint32_t> colors(size_t(alphabet) + 1);
    for (uint32_t &c : colors) c = rng();
    for (const Layout &l : layouts) {
      const bool palette = l.layout == RLE_LAYOUT_RLE4 || l.layout == RLE_LAYOUT_RLE8;
      BitmapPtr p(CvtBitmap_Create(w, h, palette ? 16 : 0));
      std::mt19937 fill{unsigned(round)};
      for (int i = 0; i < w * h;) {
        int k = int(fill() % colors.size());
        int len = fill() % 3 == 0 ? 1 + int(fill() % 300) : 1 + int(fill() % 5);
        for (int j = 0; j < len && i < w * h; ++j, ++i) {
          uint32_t v = palette ? uint32_t(k * 5 % 16) : colors[size_t(k)];
          CvtBitmap_SetPixel(p.get(), i % w, i / w, v);
        }
      }
      hostlib::TextOut text;
      int64_t total;
      {
        OutChannel out(text);
        total = Rle_Encode(out, p.get(), l.layout);
      }
      const std::string &s = text.String();
      SCOPED_TRACE("round " + std::to_string(round) + " layout " + std::to_string(int(l.layout)));
      size_t endLine = s.rfind("};");
      ASSERT_NE(endLine, std::string::npos);
      std::vector<unsigned> bytes = Numbers(s.substr(0, endLine));
      ASSERT_FALSE(bytes.empty());
      EXPECT_EQ(bytes.back(), 0u);
      EXPECT_EQ(int64_t(bytes.size()) - 1, total);
      std::vector<unsigned> tail = Numbers(s.substr(s.find("//", endLine) + 2));
      EXPECT_EQ(tail, (std::vector<unsigned>{unsigned(total), unsigned(w * h)}));

      std::vector<unsigned> decoded;
      size_t i = 0;
      auto value = [&]() {
        unsigned v = 0;
        for (int b = 0; b < l.valueBytes; ++b) v |= bytes.at(i++) << (8 * b);
        return v;
      };
      while (decoded.size() < size_t(w * h) && i < bytes.size()) {
        unsigned count = bytes.at(i++);
        if (count) {
          EXPECT_LE(count, 254u);
          unsigned v = value();
          decoded.insert(decoded.end(), count, v);
        } else {
          unsigned n = bytes.at(i++);
          EXPECT_GE(n, 2u);
          EXPECT_LE(n, 255u);
          for (unsigned k = 0; k < n; ++k) {
            if (l.packed) {
              decoded.push_back(k % 2 ? bytes.at(i + k / 2) & 0xF : bytes.at(i + k / 2) >> 4);
            } else {
              decoded.push_back(value());
            }
          }
          if (l.packed) i += (n + 1) / 2;
        }
      }
      EXPECT_EQ(i + 1, bytes.size());  // only the closing 0 is left
      std::vector<unsigned> expected;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) expected.push_back(Value(p.get(), x, y, l.layout));
      EXPECT_EQ(decoded, expected);
      for (size_t a = 0, b; (b = s.find("\r\n", a)) != std::string::npos; a = b + 2) {
        EXPECT_LE(b - a, 254u);
      }
    }
  }
}

}  // namespace
