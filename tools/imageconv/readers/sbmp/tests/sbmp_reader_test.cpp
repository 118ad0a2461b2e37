// RunRec-length stream bitmaps, built by a small writer here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_readers.h"
#include "report.h"
#include "support/message_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The count always takes two little-endian bytes; the value takes one byte when the file has a
// palette and three bytes (low first) when it has none. This matches the reader's 3- or 5-byte
// records.
struct RunRec {
  int count;
  uint32_t value;  // palette index, or 0xBBGGRR
};

// Width, height and palette size are each written as 16-bit little-endian, so values above 65535
// keep only their low 16 bits. Whether the palette is empty decides the record layout, just as the
// reader's n does.
Bytes MakeSbmp(int w, int h, const std::vector<uint32_t> &palette, const std::vector<RunRec> &runs) {
  Bytes b = {'S', 'B'};
  for (int v : {w, h, int(palette.size())}) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  for (uint32_t c : palette) {
    for (int i = 0; i < 3; i++) b.push_back(uint8_t(c >> (8 * i)));
  }
  for (const RunRec &r : runs) {
    b.push_back(uint8_t(r.count));
    b.push_back(uint8_t(r.count >> 8));
    // A palette file stores only the low byte of value, so an index above 255 would wrap.
    for (int i = 0; i < (palette.empty() ? 3 : 1); i++) b.push_back(uint8_t(r.value >> (8 * i)));
  }
  return b;
}

// Expands runs the way the format defines them, independently of the reader.
std::vector<uint32_t> Expand(int w, int h, const std::vector<RunRec> &runs, size_t usable) {
  // Pixels that no usable run reaches stay 0, and the test expects the reader's record to hold 0
  // there too.
  std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
  size_t pos = 0;
  for (size_t i = 0; i < usable; i++) {
    // The pos check clips a run at the last pixel, as the reader does. In "run past the last
    // pixel" (3 x 2 = 6 pixels), the runs of 4 and 100 fill 4 + 2 pixels.
    for (int k = 0; k < runs[i].count && pos < px.size(); k++) px[pos++] = runs[i].value;
  }
  return px;
}

class SbmpTest : public ::testing::Test {
 protected:
  testsupport::Messages msgs;
};

TEST_F(SbmpTest, DecodesRunsAcrossRows) {
  const std::vector<uint32_t> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  // usable counts whole runs only. In "data ends early", 6 x 4 = 24 pixels are needed but the runs
  // cover only 5 + 3 = 8, so the remaining 16 pixels are expected to be 0.
  struct Case {
    const char *name;
    std::vector<uint32_t> palette;
    int w, h;
    std::vector<RunRec> runs;
    size_t usable;  // runs that the file holds completely
    const char *message;
  } cases[] = {
      {"palette, runs wrap rows", palette, 5, 3, {{3, 1}, {4, 2}, {8, 3}}, 3, nullptr},
      {"true colour", {}, 4, 2, {{2, 0x123456}, {5, 0xABCDEF}, {1, 0x010203}}, 3, nullptr},
      {"run past the last pixel", palette, 3, 2, {{4, 2}, {100, 3}}, 2, nullptr},
      {"data ends early", palette, 6, 4, {{5, 1}, {3, 2}}, 2, "File too short (Missing data)"},
      {"zero-length runs", palette, 2, 2, {{0, 3}, {4, 1}}, 2, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    msgs.errors.clear();
    Bytes file = MakeSbmp(c.w, c.h, c.palette, c.runs);
    // One extra byte is shorter than the 3-byte palette record, so the reader stops with "Missing
    // data". It still returns the partly filled record, which is why p is asserted non-null.
    if (c.message) file.push_back(7);  // a partial record at the end
    CVT_BITMAP *p = SbmpReader_Read(file.data(), file.size());
    ASSERT_NE(p, nullptr);
    // NumColors follows the header's colour count, and a true-colour file gives 0.
    EXPECT_EQ(p->NumColors, int(c.palette.size()));
    for (size_t i = 0; i < c.palette.size(); i++) EXPECT_EQ(CvtBitmap_GetPalEntry(p, int(i)), c.palette[i]);
    std::vector<uint32_t> expect = Expand(c.w, c.h, c.runs, c.usable);
    for (int y = 0; y < c.h; y++) {
      for (int x = 0; x < c.w; x++) {
        EXPECT_EQ(CvtBitmap_GetPixel(p, x, y), expect[size_t(y) * size_t(c.w) + size_t(x)]) << x << "," << y;
      }
    }
    if (c.message) {
      // Exactly one error is expected: a partial record gives a single message and no extra ones.
      ASSERT_EQ(msgs.errors.size(), 1u);
      EXPECT_EQ(msgs.errors[0], c.message);
    } else {
      EXPECT_TRUE(msgs.errors.empty());
    }
    CvtBitmap_Delete(p);
  }
}

TEST_F(SbmpTest, RefusesBadFilesWithTheirMessages) {
  Bytes good = MakeSbmp(2, 2, {0x112233, 0x445566}, {{4, 1}});
  Bytes badMagic = good;
  badMagic[1] = 'M';
  // Ten bytes hold the header and only part of the first colour, while two colours need 8 + 6 = 14
  // bytes.
  Bytes noPalette(good.begin(), good.begin() + 10);
  Bytes hugePalette = MakeSbmp(2, 2, {}, {});
  hugePalette[6] = 0x01;
  hugePalette[7] = 0x01;  // 257 entries
  // The count is 0x0101 = 257. The table is padded to its full length so the table-length check
  // passes and the 256-entry limit is what refuses the file.
  hugePalette.resize(8 + 3 * 257, 0);
  // The header is complete and the data fits, so the file gets as far as the size check, which is
  // expected to report "Image too large".
  Bytes huge = MakeSbmp(65535, 65535, {0}, {{1, 0}});
  // One byte over the 8000000 limit. The length test comes before every header test.
  Bytes tooLong(8000001, 0);
  tooLong[0] = 'S';
  tooLong[1] = 'B';
  struct Case {
    const char *name;
    Bytes data;
    const char *message;
  } cases[] = {
      {"second byte not B", badMagic, "Illegal file header !"},
      {"header cut", Bytes(good.begin(), good.begin() + 7), "File too short (Incomplete header)"},
      {"palette cut", noPalette, "File too short (Incomplete or missing color table)"},
      {"more than 256 colours", hugePalette, "Illegal file header !"},
      {"too long", tooLong, "File too long"},
      {"too many pixels", huge, "Image too large"},
  };
  for (const Case &c : cases) {
    msgs.errors.clear();
    EXPECT_EQ(SbmpReader_Read(c.data.data(), c.data.size()), nullptr) << c.name;
    ASSERT_EQ(msgs.errors.size(), 1u) << c.name;
    // rfind at position 0 checks for a prefix, so a message may carry extra text after the
    // expected words.
    EXPECT_EQ(msgs.errors[0].rfind(c.message, 0), 0u) << c.name << ": " << msgs.errors[0];
  }
  // The same header message for different faults: the recorded reason tells them apart.
  Bytes empty = MakeSbmp(0, 2, {0}, {});
  struct Why {
    const Bytes &data;
    const char *reason;
  } whys[] = {{hugePalette, "the colour table has more than 256 entries"},
              {empty, "the image has no pixels"}};
  for (const Why &w : whys) {
    // The reason is cleared first, so a reason left over from an earlier call cannot make the
    // check pass.
    CvtReport_SetReason(nullptr);
    EXPECT_EQ(SbmpReader_Read(w.data.data(), w.data.size()), nullptr);
    EXPECT_STREQ(CvtReport_GetReason(), w.reason);
  }
  // The reason is reset so it does not carry into later tests.
  CvtReport_SetReason(nullptr);
}

}  // namespace
