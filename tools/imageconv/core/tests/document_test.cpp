// The current image, the undo history and DIB packing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dib.h"
#include "document.h"
#include "test_util.h"

namespace {

// Clears the document at scope end, so each test starts with no image or history.
struct DocReset {
  ~DocReset() { CvtDoc_Reset(); }
};

// A 1x1 true-colour image whose one pixel carries the mark, so records can be told apart.
CVT_BITMAP *Marked(int mark) {
  CVT_BITMAP *p = CvtBitmap_Create(1, 1, 0);
  CvtBitmap_SetPixel(p, 0, 0, uint32_t(mark));
  return p;
}

TEST(Undo, TenSlotsNewestFirst) {
  DocReset reset;
  testutil::Messages m;
  EXPECT_EQ(UndoStack_Pop(), 0);  // empty history: nothing happens
  CvtDoc_SetImage(Marked(0));
  // Eleven replacements push images 0 to 10, but only ten slots exist, so image 0 is dropped.
  for (int i = 1; i <= 11; ++i) ASSERT_EQ(CvtDoc_Replace(Marked(i)), 1);
  EXPECT_EQ(UndoStack_GetCount(), 10);
  for (int expect = 10; expect >= 1; --expect) {
    ASSERT_EQ(UndoStack_Pop(), 1);
    EXPECT_EQ(CvtBitmap_GetPixel(CvtDoc_GetImage(), 0, 0), uint32_t(expect));
  }
  // After ten pops the history is empty, and the image with mark 1 stays current.
  EXPECT_EQ(UndoStack_Pop(), 0);
  EXPECT_EQ(CvtBitmap_GetPixel(CvtDoc_GetImage(), 0, 0), 1u);
  EXPECT_EQ(m.status.back(), "Last operation undone");
  // Replacing with null is refused.
  EXPECT_EQ(CvtDoc_Replace(nullptr), 0);
}

TEST(Undo, RestoresFlags) {
  DocReset reset;
  CVT_BITMAP *p = CvtBitmap_Create(2, 2, 4);
  p->HasTrans = 1;
  CvtDoc_SetImage(p);
  CVT_BITMAP *q = CvtBitmap_Create(2, 2, 0);
  q->HasAlpha = 1;
  CvtDoc_Replace(q);
  ASSERT_EQ(UndoStack_Pop(), 1);
  EXPECT_EQ(CvtDoc_GetImage(), p);  // the replaced record itself was kept, not a copy
  EXPECT_EQ(CvtDoc_GetImage()->HasTrans, 1);
  EXPECT_EQ(CvtDoc_GetImage()->HasAlpha, 0);
  EXPECT_EQ(CvtDoc_GetImage()->NumColors, 4);
}

TEST(Undo, NothingIsPushedWithoutAnImage) {
  DocReset reset;
  // Push reports success with no image but stores nothing, and the replacement that follows also
  // has nothing to push.
  EXPECT_EQ(UndoStack_Push(), 1);
  EXPECT_EQ(UndoStack_GetCount(), 0);
  CvtDoc_Replace(Marked(1));
  EXPECT_EQ(UndoStack_GetCount(), 0);
}

TEST(Document, ZoomAndFileName) {
  DocReset reset;
  CVT_BITMAP *small = CvtBitmap_Create(300, 300, 0);
  CVT_BITMAP *wide = CvtBitmap_Create(301, 10, 0);
  CvtDoc_SetZoomFor(small);
  // A 300 by 300 image is shown at double size; a width of 301 drops the zoom to 1.
  EXPECT_EQ(CvtDoc_GetZoom(), 2.0);
  CvtDoc_SetZoomFor(wide);
  EXPECT_EQ(CvtDoc_GetZoom(), 1.0);
  CvtBitmap_Delete(small);
  CvtBitmap_Delete(wide);
  CvtDoc_SetFileName(std::string(600, 'a').c_str());
  // A longer name is cut to CVT_MAX_FILENAME characters.
  EXPECT_EQ(std::string(CvtDoc_GetFileName()).size(), size_t(CVT_MAX_FILENAME));
}

// Reads a little-endian 32-bit value at off.
uint32_t U32(const std::vector<uint8_t> &b, size_t off) {
  return b[off] | b[off + 1] << 8 | b[off + 2] << 16 | uint32_t(b[off + 3]) << 24;
}

TEST(Dib, DepthFollowsTheColourCount) {
  struct Case {
    int numColors;
    int hasAlpha;
    int bits;
  } cases[] = {{1, 0, 1},   {2, 0, 1},   {3, 0, 4},  {16, 0, 4}, {17, 0, 8},
               {200, 0, 8}, {256, 0, 8}, {0, 0, 24}, {0, 1, 32}};
  // Up to 2 colours pack at 1 bit, up to 16 at 4 and up to 256 at 8; true colour packs at 24 bits,
  // or 32 with alpha.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.numColors);
    CVT_BITMAP *p = CvtBitmap_Create(5, 3, c.numColors);
    p->HasAlpha = c.hasAlpha;
    auto dib = CvtBitmap_PackDib(p);
    // Rows are padded to whole 32-bit words: 5 pixels at 4 bits are 20 bits, (20 + 31) / 32 = 1
    // word, or 4 bytes.
    size_t stride = ((size_t(c.bits) * 5 + 31) / 32) * 4;
    ASSERT_EQ(dib.size(), 40 + 4 * size_t(c.numColors) + 3 * stride);
    // The 40-byte header holds size, width, height, one plane at 12, the bit count at 14, zero
    // compression and image size at 16 and 20, and colours used at 32.
    EXPECT_EQ(U32(dib, 0), 40u);
    EXPECT_EQ(U32(dib, 4), 5u);
    EXPECT_EQ(U32(dib, 8), 3u);
    EXPECT_EQ(dib[12], 1);
    EXPECT_EQ(dib[14], c.bits);
    EXPECT_EQ(U32(dib, 16), 0u);
    EXPECT_EQ(U32(dib, 20), 0u);
    EXPECT_EQ(U32(dib, 32), uint32_t(c.numColors));
    CvtBitmap_Delete(p);
  }
  // Null yields an empty buffer.
  EXPECT_TRUE(CvtBitmap_PackDib(nullptr).empty());
}

TEST(Dib, PixelPacking) {
  // 1 bit: leftmost pixel in the top bit; rows bottom to top.
  CVT_BITMAP *p = CvtBitmap_Create(9, 2, 2);
  CvtBitmap_SetPalEntry(p, 1, 0x00112233);
  CvtBitmap_SetPixel(p, 0, 0, 1);
  CvtBitmap_SetPixel(p, 8, 0, 1);
  CvtBitmap_SetPixel(p, 1, 1, 1);
  auto dib = CvtBitmap_PackDib(p);
  EXPECT_EQ(U32(dib, 44), 0x00332211u);  // blue, green, red, 0
  const uint8_t *rows = dib.data() + 48;
  EXPECT_EQ(rows[0], 0x40);  // bottom row (y = 1)
  EXPECT_EQ(rows[4], 0x80);  // top row
  // Pixel 8 of the top row is the top bit of its second byte.
  EXPECT_EQ(rows[5], 0x80);
  CvtBitmap_Delete(p);
  // 4 bit: left pixel in the high nibble.
  p = CvtBitmap_Create(3, 1, 16);
  CvtBitmap_SetPixel(p, 0, 0, 0xA);
  CvtBitmap_SetPixel(p, 1, 0, 0x5);
  CvtBitmap_SetPixel(p, 2, 0, 0xF);
  dib = CvtBitmap_PackDib(p);
  // Sixteen palette entries take 64 bytes, so pixels start at byte 104.
  EXPECT_EQ(dib[40 + 64], 0xA5);
  EXPECT_EQ(dib[40 + 65], 0xF0);
  CvtBitmap_Delete(p);
  // 32 bit: alpha = 255 - T; 24 bit drops T.
  p = CvtBitmap_Create(1, 1, 0);
  CvtBitmap_SetPixel(p, 0, 0, 0x40112233);
  p->HasAlpha = 1;
  dib = CvtBitmap_PackDib(p);
  // T 0x40 becomes alpha 0xBF.
  EXPECT_EQ(U32(dib, 40), 0xBF332211u);  // blue, green, red, alpha
  p->HasAlpha = 0;
  dib = CvtBitmap_PackDib(p);
  EXPECT_EQ(dib[40], 0x11);
  EXPECT_EQ(dib[41], 0x22);
  EXPECT_EQ(dib[42], 0x33);
  // One 3-byte pixel is padded to 4, so 44 bytes in all.
  EXPECT_EQ(dib.size(), 44u);
  CvtBitmap_Delete(p);
}

}  // namespace

// A census travels with its record into the document, is handed over once, and any change
// of the current image drops it.
TEST(Document, ColourCensusIsHandedOverOnceAndDroppedOnChange) {
  DocReset reset;
  // Makes a true-colour record carrying a census with the given count, held by the record until
  // taken.
  auto withCensus = [](uint32_t n) {
    CVT_BITMAP *p = CvtBitmap_Create(4, 4, 0);
    p->pCensus = new CVT_COLOR_CENSUS;
    p->pCensus->NumColors = n;
    return p;
  };
  CvtDoc_SetImage(withCensus(3));
  // Taking hands the census out once and clears the record's pointer.
  std::unique_ptr<CVT_COLOR_CENSUS> c = CvtDoc_TakeCensus();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->NumColors, 3u);
  EXPECT_EQ(CvtDoc_TakeCensus(), nullptr);
  EXPECT_EQ(CvtDoc_GetImage()->pCensus, nullptr);
  // Each way the current image changes drops a census not yet taken.
  const std::function<void()> changes[] = {
      [] { CvtDoc_Replace(CvtBitmap_Create(4, 4, 0)); },
      [] { UndoStack_Push(); },
      [] { UndoStack_Pop(); },
      [] { CvtDoc_SetImage(CvtBitmap_Create(4, 4, 0)); },
  };
  // Each change follows a replacement that brought a census, and that census must then be gone.
  for (const auto &change : changes) {
    CvtDoc_Replace(withCensus(5));
    change();
    EXPECT_EQ(CvtDoc_TakeCensus(), nullptr);
  }
  // A new image brings its own.
  CvtDoc_Replace(withCensus(7));
  ASSERT_NE(c = CvtDoc_TakeCensus(), nullptr);
  EXPECT_EQ(c->NumColors, 7u);
}
