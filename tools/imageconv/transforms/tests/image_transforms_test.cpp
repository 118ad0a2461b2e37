/*
 * Checks flips, rotations, inversions, scaling and the transparent-index swap on small images.
 * Indexed builds palette images with entry i set to 0x010203 * i, and Pixels reads raw values back
 * row by row, so each expected result is a short list of indices or colours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image_transforms.h"

namespace {

using Ptr = CvtBitmapPtr;

// Palette image whose pixel values are given row by row.
Ptr Indexed(int w, int h, int numColors, const std::vector<int> &v) {
  Ptr p(CvtBitmap_Create(w, h, numColors));
  for (int i = 0; i < numColors; ++i) CvtBitmap_SetPalEntry(p.get(), i, 0x010203u * uint32_t(i));
  for (int i = 0; i < w * h; ++i) CvtBitmap_SetPixel(p.get(), i % w, i / w, uint32_t(v[size_t(i)]));
  return p;
}

std::vector<int> Pixels(const CVT_BITMAP *p) {
  std::vector<int> v;
  for (int y = 0; y < p->ySize; ++y)
    for (int x = 0; x < p->xSize; ++x) v.push_back(int(CvtBitmap_GetPixel(p, x, y)));
  return v;
}

TEST(Transforms, FlipsAndRotations) {
  // 3 x 2:  0 1 2
  //         3 4 5
  Ptr p = Indexed(3, 2, 6, {0, 1, 2, 3, 4, 5});
  // HasTrans is set so the rotations can be checked for carrying it over.
  p->HasTrans = 1;
  Ptr ccw(CvtTransform_Rotate90CCW(p.get()));
  EXPECT_EQ(ccw->xSize, 2);
  EXPECT_EQ(ccw->ySize, 3);
  EXPECT_EQ(Pixels(ccw.get()), (std::vector<int>{2, 5, 1, 4, 0, 3}));  // old top-right first
  EXPECT_EQ(ccw->HasTrans, 1);
  // Entry 5 is 0x010203 * 5 = 0x050A0F, which shows the palette was copied.
  EXPECT_EQ(CvtBitmap_GetPalEntry(ccw.get(), 5), 0x050A0Fu);
  Ptr cw(CvtTransform_Rotate90CW(p.get()));
  EXPECT_EQ(Pixels(cw.get()), (std::vector<int>{3, 0, 4, 1, 5, 2}));
  Ptr back(CvtBitmap_Copy(p.get()));
  // Four counter-clockwise quarter turns must give back the original pixels.
  for (int i = 0; i < 4; ++i) back.reset(CvtTransform_Rotate90CCW(back.get()));
  EXPECT_EQ(Pixels(back.get()), Pixels(p.get()));

  Ptr f(CvtBitmap_Copy(p.get()));
  CvtTransform_FlipH(f.get());
  EXPECT_EQ(Pixels(f.get()), (std::vector<int>{2, 1, 0, 5, 4, 3}));
  CvtTransform_FlipV(f.get());
  EXPECT_EQ(Pixels(f.get()), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  Ptr r(CvtBitmap_Copy(p.get()));
  CvtTransform_Rotate180(r.get());
  EXPECT_EQ(Pixels(r.get()), Pixels(f.get()));

  Ptr tc(CvtBitmap_Create(3, 1, 0));
  // The values wrap in 32 bits: x = 2 gives 0x80000003. FlipH must move the top byte along with
  // the rest.
  for (int x = 0; x < 3; ++x) CvtBitmap_SetPixel(tc.get(), x, 0, 0x80000001u * uint32_t(x + 1));
  CvtTransform_FlipH(tc.get());
  EXPECT_EQ(CvtBitmap_GetPixel(tc.get(), 0, 0), 0x80000001u * 3);
}

TEST(Transforms, Inversions) {
  Ptr p16 = Indexed(3, 1, 16, {0, 15, 7});
  CvtTransform_InvertIndices(p16.get());
  // With 16 colours: 15 - 0 = 15, 15 - 15 = 0, 15 - 7 = 8.
  EXPECT_EQ(Pixels(p16.get()), (std::vector<int>{15, 0, 8}));
  Ptr p3 = Indexed(3, 1, 3, {0, 1, 2});
  CvtTransform_InvertIndices(p3.get());
  EXPECT_EQ(Pixels(p3.get()), (std::vector<int>{2, 1, 0}));
  CvtBitmap_SetPalEntry(p3.get(), 1, 0x80123456);
  CvtTransform_InvertColors(p3.get());
  EXPECT_EQ(CvtBitmap_GetPalEntry(p3.get(), 1), 0x80EDCBA9u);
  Ptr tc(CvtBitmap_Create(1, 1, 0));
  CvtBitmap_SetPixel(tc.get(), 0, 0, 0x7F00FF10);
  CvtTransform_InvertIndices(tc.get());
  // A true-colour image falls back to the XOR: 0x7F00FF10 becomes 0x7FFF00EF, with the top byte
  // kept.
  EXPECT_EQ(CvtBitmap_GetPixel(tc.get(), 0, 0), 0x7FFF00EFu);
}

TEST(Transforms, ScaleAveragesAreas) {
  Ptr bw(CvtBitmap_Create(2, 1, 0));
  CvtBitmap_SetPixel(bw.get(), 1, 0, 0x00FFFFFF);
  Ptr one(CvtTransform_Scale(bw.get(), 1, 1));
  EXPECT_EQ(CvtBitmap_GetPixel(one.get(), 0, 0), 0x00808080u);  // 127.5 rounds up

  // 3 -> 2: target 0 = (2 * a + 1 * b) / 3, target 1 = (1 * b + 2 * c) / 3, T too.
  Ptr three(CvtBitmap_Create(3, 1, 0));
  three->HasAlpha = 1;
  CvtBitmap_SetPixel(three.get(), 0, 0, 0x00000000 | 30);
  // Only the middle pixel has a top byte, 0x90 = 144, so both targets get (144 + 1) / 3 = 48 =
  // 0x30.
  CvtBitmap_SetPixel(three.get(), 1, 0, 0x90000000 | 60);
  CvtBitmap_SetPixel(three.get(), 2, 0, 0x00000000 | 100);
  Ptr two(CvtTransform_Scale(three.get(), 2, 1));
  EXPECT_EQ(two->HasAlpha, 1);
  EXPECT_EQ(CvtBitmap_GetPixel(two.get(), 0, 0), uint32_t(0x30) << 24 | 40);  // (60+60+1)/3
  EXPECT_EQ(CvtBitmap_GetPixel(two.get(), 1, 0), uint32_t(0x30) << 24 | 87);  // (60+200+1)/3

  // Palette images go through their colours; 5 x 5 shrinks to 3 x 3.
  Ptr pal = Indexed(5, 5, 2, std::vector<int>(25, 1));
  Ptr half(CvtTransform_Scale(pal.get(), 3, 3));
  // A palette source comes back as true colour, and each pixel takes entry 1, 0x010203.
  EXPECT_EQ(half->NumColors, 0);
  EXPECT_EQ(CvtBitmap_GetPixel(half.get(), 2, 2), 0x010203u);
  Ptr big(CvtTransform_Scale(pal.get(), 4095, 2));
  // Upscaling a single colour to 4095 columns keeps it exact at the last pixel.
  EXPECT_EQ(CvtBitmap_GetPixel(big.get(), 4094, 1), 0x010203u);
  // A zero width is out of range.
  EXPECT_EQ(CvtTransform_Scale(pal.get(), 0, 3), nullptr);
}

TEST(Transforms, TransparentIndexSwapsEntryAndPixels) {
  Ptr p = Indexed(4, 1, 4, {0, 3, 1, 3});
  ASSERT_EQ(CvtTransform_SetTransparentIndex(p.get(), 3), 0);
  EXPECT_EQ(Pixels(p.get()), (std::vector<int>{3, 0, 1, 0}));
  // Entry 3, 0x030609, moves to index 0, and the old entry 0 (which is 0) moves to index 3.
  EXPECT_EQ(CvtBitmap_GetPalEntry(p.get(), 0), 0x030609u);
  EXPECT_EQ(CvtBitmap_GetPalEntry(p.get(), 3), 0u);
  EXPECT_EQ(p->HasTrans, 1);
  EXPECT_EQ(CvtTransform_SetTransparentIndex(p.get(), -1), 0);
  EXPECT_EQ(p->HasTrans, 0);
  Ptr tc(CvtBitmap_Create(1, 1, 0));
  // A true-colour image has no palette, so the call returns 1.
  EXPECT_EQ(CvtTransform_SetTransparentIndex(tc.get(), 0), 1);
}

}  // namespace
