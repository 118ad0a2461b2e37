// The font record's operations: blocks and listing, pixel planes, frames, measuring,
// merging, and the save preparation.
#include <gtest/gtest.h>

#include "font.h"
#include "test_fonts.h"
#include "unicode_tables.h"

TEST(FontModel, EnablingListsEachBlockOnceAndNeverUnlists) {
  auto font = FONT_New();
  // 0x1234 and 0x1235 share block 0x123, with 16 codes per block, so only one block is listed.
  FONT_EnableChar(font.get(), 0x1234, true);
  FONT_EnableChar(font.get(), 0x1235, true);
  EXPECT_EQ(font->numListedBlocks, 1);
  // 0x20 to 0x3F spans blocks 0x2 and 0x3, which brings the count to 3.
  FONT_EnableRange(font.get(), 0x20, 0x3F, true);
  EXPECT_EQ(font->numListedBlocks, 3);
  // Disabling clears the characters, but the blocks stay listed.
  FONT_EnableRange(font.get(), 0x0, 0xFFFF, false);
  EXPECT_EQ(font->numListedBlocks, 3);
  EXPECT_TRUE(font->blocks[0x123].listed);
  EXPECT_FALSE(font->chars[0x1234].enabled);
  // Enabling block 0x7 enables codes 0x70 to 0x7F and lists a fourth block.
  FONT_EnableBlock(font.get(), 0x7, true);
  EXPECT_EQ(font->numListedBlocks, 4);
  EXPECT_TRUE(font->chars[0x7F].enabled);
}

TEST(FontModel, CurrentCharacterStaysInsideTheCodeSpace) {
  auto font = FONT_New();
  // 16 blocks give 256 codes. 0xFF fits; 0x100 is outside and resets the current character to 0.
  font->numBlocks = 16;
  FONT_SetCurrentChar(font.get(), 0xFF);
  EXPECT_EQ(font->currentChar, 0xFF);
  FONT_SetCurrentChar(font.get(), 0x100);
  EXPECT_EQ(font->currentChar, 0);
}

TEST(FontModel, PixelPlanesKeepTheLeftmostPixelInTheLowBits) {
  struct Case {
    int type, x, value, byte, expected;
  } cases[] = {
      {FONT_TYPE_STD, 0, 1, 0, 0x01},   {FONT_TYPE_STD, 9, 1, 1, 0x02},
      {FONT_TYPE_AA2, 1, 3, 0, 0x0C},   {FONT_TYPE_EXT_AA2, 5, 2, 1, 0x08},
      {FONT_TYPE_AA4, 0, 0xA, 0, 0x0A}, {FONT_TYPE_EXT_AA4, 3, 0x7, 1, 0x70},
  };
  for (const Case &c : cases) {
    auto font = FONT_New();
    font->type = c.type;
    FONT_AllocChar(font.get(), 0x41, 10, 2);
    FONT_SetPixel(font.get(), 0x41, c.x, 1, c.value);
    // Row 1 starts bpl bytes into pixels, so the byte checked is pixels[bpl + byte].
    int bpl = FONT_CalcBytesPerLine(c.type, 10);
    EXPECT_EQ(font->chars[0x41].pixels[size_t(bpl + c.byte)], c.expected) << c.type << " x " << c.x;
    EXPECT_EQ(FONT_GetPixel(font.get(), 0x41, c.x, 1), c.value);
    // Outside the bitmap nothing is read or written.
    FONT_SetPixel(font.get(), 0x41, 10, 1, 1);
    FONT_SetPixel(font.get(), 0x41, 0, 2, 1);
    EXPECT_EQ(FONT_GetPixel(font.get(), 0x41, 0, 2), 0);
  }
}

TEST(FontModel, FramePixelsAndTheirComputation) {
  auto font = FONT_New();
  font->type = FONT_TYPE_EXT_FRM;
  FONT_AllocChar(font.get(), 0x41, 4, 3);
  font->chars[0x41].ySize = 3;
  // Glyph pixels at (0,0) on the edge and (2,1) inside.
  FONT_SetPixel(font.get(), 0x41, 0, 0, 1);
  FONT_SetPixel(font.get(), 0x41, 2, 1, 1);
  // The frame is recomputed from the glyph pixels; frame pixels read as -1.
  FONT_UpdateFrame(font.get(), 0x41);
  // Only orthogonal neighbours of ink become frame, so (3,0), (1,2) and (3,2) stay empty.
  const char *expected[3] = {"1FF.", "FF1F", "..F."};  // F frame, . empty
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      char e = expected[y][x];
      int v = FONT_GetPixel(font.get(), 0x41, x, y);
      EXPECT_EQ(v, e == '1' ? 1 : e == 'F' ? -1 : 0) << x << "," << y;
    }
  // Diagonal neighbours (3,0), (1,2), (3,2) stay empty: checked above. Setting a frame
  // pixel to 1 clears its frame bit; a pixel with both bits reads as frame.
  FONT_SetPixel(font.get(), 0x41, 1, 0, 1);
  EXPECT_EQ(FONT_GetPixel(font.get(), 0x41, 1, 0), 1);
  FONT_SetPixel(font.get(), 0x41, 1, 0, -1);
  EXPECT_EQ(FONT_GetPixel(font.get(), 0x41, 1, 0), -1);
  // x 1 in row 0 keeps its frame bit at mask 0x02 of byte 0.
  EXPECT_EQ(font->chars[0x41].pixels[0] & 0x02, 0x02);
}

TEST(FontModel, BaselineAndHeightsOfStandardAndExtendedFonts) {
  auto std8 = MakeTestFont(FONT_TYPE_STD);
  EXPECT_EQ(FONT_GetBaseline(std8.get()), 6);
  EXPECT_EQ(FONT_GetLowercaseHeight(std8.get()), 4);
  EXPECT_EQ(FONT_GetCapitalHeight(std8.get()), 6);
  auto ext = MakeTestFont(FONT_TYPE_EXT_AA4);
  EXPECT_EQ(FONT_GetBaseline(ext.get()), 6);
  EXPECT_EQ(FONT_GetLowercaseHeight(ext.get()), 5);  // ySize of 'e'
  EXPECT_EQ(FONT_GetCapitalHeight(ext.get()), 6);
  // A glyph whose row b - 2 is empty measures 1; without ink the baseline is 0.
  auto solid = MakeSolidFont(8, 3, {'a', 'e'});
  // Clears row 6 of 'e', so only the row below it remains inked.
  for (int x = 0; x < 3; ++x) FONT_SetPixel(solid.get(), 'e', x, 6, 0);
  EXPECT_EQ(FONT_GetBaseline(solid.get()), 8);
  EXPECT_EQ(FONT_GetLowercaseHeight(solid.get()), 1);
  // A font with no ink measures 0 for both baseline and capital height.
  auto blank = MakeSolidFont(8, 3, {'b'});
  EXPECT_EQ(FONT_GetBaseline(blank.get()), 0);
  EXPECT_EQ(FONT_GetCapitalHeight(blank.get()), 0);
}

TEST(FontModel, PrepareSaveDropsCharactersWithoutWidth) {
  auto font = MakeTestFont(FONT_TYPE_EXT);
  // A character enabled without width or pixels is disabled by PrepareSave.
  FONT_EnableChar(font.get(), 0x300, true);  // enabled, never sized
  FONT_PrepareSave(font.get());
  EXPECT_FALSE(font->chars[0x300].enabled);
  EXPECT_TRUE(font->chars[0x20].enabled);  // the blank 1 x 1 space stays
}

TEST(FontModel, MergeCopiesSourceCharactersAndKeepsTheRest) {
  auto target = MakeTestFont(FONT_TYPE_EXT_FRM);
  auto source = MakeTestFont(FONT_TYPE_EXT_FRM);
  // The source lists nothing, and only 0x41 keeps data, so the merge brings exactly one character.
  FONT_EnableRange(source.get(), 0, 0xFFFF, false);
  FONT_AllocChar(source.get(), 0x41, 7, 2);  // a different size
  source->chars[0x41].ySize = 2;
  source->chars[0x41].xDist = 9;
  FONT_SetPixel(source.get(), 0x41, 6, 1, 1);
  FONT_UpdateFrame(source.get(), 0x41);
  for (int code = 0; code < FONT_NUM_CODES; ++code)
    if (code != 0x41) source->chars[code] = FONT_CHAR();
  ASSERT_TRUE(FONT_Merge(target.get(), source.get()));
  const FONT_CHAR &a = target->chars[0x41];
  EXPECT_EQ(a.xSize, 7);
  EXPECT_EQ(a.ySize, 2);
  EXPECT_EQ(a.xDist, 9);
  EXPECT_EQ(FONT_GetPixel(target.get(), 0x41, 6, 1), 1);
  // The source's frame comes along with the pixels: (5,1) sits next to the ink at (6,1).
  EXPECT_EQ(FONT_GetPixel(target.get(), 0x41, 5, 1), -1);
  EXPECT_EQ(FONT_GetPixel(target.get(), 0x41, 0, 0), 0);
  // Characters the source lacks keep the target's values.
  EXPECT_TRUE(target->chars[0x61].enabled);
  EXPECT_EQ(target->chars[0x61].xSize, 4);

  auto other = MakeTestFont(FONT_TYPE_EXT);
  // A different type fails, and so does a different height. In both cases the target is left as it
  // was.
  EXPECT_FALSE(FONT_Merge(target.get(), other.get()));
  other = MakeTestFont(FONT_TYPE_EXT_FRM);
  other->height = 9;
  EXPECT_FALSE(FONT_Merge(target.get(), other.get()));
  EXPECT_EQ(target->chars[0x41].xSize, 7);
}

TEST(FontModel, AreasAndLookupTables) {
  auto font = FONT_New();
  FONT_AssignAreas(font.get());
  EXPECT_STREQ(FONT_GetAreas()[font->blocks[0x00A].area].name, "Latin-1 Supplement");
  // Block 0x010 (0x100 to 0x10F) lies past the four areas used without the flag, so it gets area
  // -1.
  EXPECT_EQ(font->blocks[0x010].area, -1);  // only 4 areas without the flag
  font->areasFlag = 1;
  FONT_AssignAreas(font.get());
  EXPECT_STREQ(FONT_GetAreas()[font->blocks[0x4E0].area].name, "CJK Unified Ideographs");
  EXPECT_STREQ(FONT_GetAreas()[font->blocks[0xFFF].area].name, "Special");
  struct Row {
    uint16_t sjis, unicode;
  } rows[] = {{0x5C, 0xA5}, {0x7E, 0x203E}, {0xB1, 0xFF71}, {0x82A0, 0x3042}, {0xEAA4, 0x7199}};
  for (const Row &r : rows) {
    EXPECT_EQ(FONT_SjisToUnicode(r.sjis), r.unicode);
    EXPECT_EQ(FONT_UnicodeToSjis(r.unicode), r.sjis);
  }
  EXPECT_EQ(FONT_NumSjisRows, 7037);
  EXPECT_STREQ(FONT_GetSjisName(0x5C), "YEN SIGN");
  EXPECT_STREQ(FONT_GetUnicodeName(0x41), "LATIN CAPITAL LETTER A");
  EXPECT_STREQ(FONT_GetUnicodeName(0x0A), "<control>");
  // Codes with no name return null rather than an empty string.
  EXPECT_EQ(FONT_GetUnicodeName(0x4E01), nullptr);
  EXPECT_EQ(FONT_GetUnicodeCategory(0x064B), FONT_CATEGORY_MN);
  EXPECT_EQ(FONT_GetUnicodeCategory(0x0301), FONT_CATEGORY_MN);
  EXPECT_NE(FONT_GetUnicodeCategory(0x0041), FONT_CATEGORY_MN);
}
