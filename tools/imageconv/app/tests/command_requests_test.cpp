// The command line's parameter readers: text in, typed request or the code of the first
// error out, with no image and no reporting involved.
#include "command_requests.h"

#include <gtest/gtest.h>

#include <string>

#include "report.h"

namespace {

// Each row gives the text, the code CMDLINE_ParseSave must return and the fields it must leave. A
// field not reached before the error keeps its initial value; e.g. "x.c,1,3" keeps name and type 1
// but Format 0.
TEST(SaveRequest, FieldsOrTheFirstError) {
  struct {
    const char *text;
    int error;
    const char *name;
    int type, format, noPalette;
  } cases[] = {
      {"logo.c,1", 0, "logo.c", 1, 0, 0},
      {"logo.c,1,16", 0, "logo.c", 1, 16, 0},
      {"logo.c,3,4,1", 0, "logo.c", 3, 4, 1},
      {"logo.c,1,4,0", 0, "logo.c", 1, 4, 0},
      {"x,2,99", 0, "x", 2, 0, 0},  // FORMAT is for C files and streams only
      {"x,4", 0, "x", 4, 0, 0},
      {",1", CVT_ERR_STRING_MISSING, "", 0, 0, 0},
      {"", CVT_ERR_STRING_MISSING, "", 0, 0, 0},
      {"x.c", CVT_ERR_SEPARATOR, "x.c", 0, 0, 0},
      {"x.c;1", CVT_ERR_SEPARATOR, "x.c;1", 0, 0, 0},
      {"x.c,6", CVT_ERR_ILLEGAL_TYPE, "x.c", 0, 0, 0},
      {"x.c,", CVT_ERR_ILLEGAL_TYPE, "x.c", 0, 0, 0},
      {"x.c,1,", CVT_ERR_ILLEGAL_FORMAT, "x.c", 1, 0, 0},
      {"x.c,1,3", CVT_ERR_ILLEGAL_FORMAT, "x.c", 1, 0, 0},
      {"x.c,1,1000", CVT_ERR_ILLEGAL_FORMAT, "x.c", 1, 0, 0},
      {"x.c,1,0016", CVT_ERR_ILLEGAL_FORMAT, "x.c", 1, 0, 0},
      // The FORMAT read before a bad NOPALETTE is kept: the image is checked against it first.
      {"x.c,1,4,", CVT_ERR_NOPALETTE_INVALID, "x.c", 1, 4, 0},
      {"x.c,1,4,2", CVT_ERR_ILLEGAL_NOPALETTE, "x.c", 1, 4, 0},
      {"x.c,1,8,0", CVT_ERR_NOPALETTE_MUST_BE_1, "x.c", 1, 8, 0},
      {"x.c,1,8,1", 0, "x.c", 1, 8, 1},
  };
  for (const auto &c : cases) {
    // Adds the input text to every failure message, so the failing row can be found.
    SCOPED_TRACE(c.text);
    // A fresh request for each row, so no field carries over from the previous case.
    CMDLINE_SAVE_REQUEST r;
    EXPECT_EQ(CMDLINE_ParseSave(c.text, &r), c.error);
    EXPECT_EQ(r.Name, c.name);
    // A type of 0 in the table skips the check, for rows that fail at or before TYPE.
    if (c.type) {
      EXPECT_EQ(r.Options.FileType, c.type);
    }
    // Checked on error rows too: a FORMAT read before the failing field must stay, as in
    // "x.c,1,4,2" keeping 4.
    EXPECT_EQ(r.Options.Format, c.format);
    EXPECT_EQ(r.Options.NoPalette, c.noPalette);
  }
  CMDLINE_SAVE_REQUEST r;
  // 259 characters is the longest accepted name; one more gives CVT_ERR_STRING_TOO_LONG, so both
  // sides of the limit are tested.
  const std::string longest(259, 'n');
  EXPECT_EQ(CMDLINE_ParseSave((longest + ",2").c_str(), &r), 0);
  EXPECT_EQ(CMDLINE_ParseSave((longest + "n,2").c_str(), &r), CVT_ERR_STRING_TOO_LONG);
}

TEST(ScaleRequest, SizesPercentAndErrors) {
  struct {
    const char *text;
    int error;
    int width;
    bool percent;
    int height;
    // A percent width scales the image width (50% of 200 is 100, 150% is 300); a plain width
    // passes through, even -5.
    int widthOf200;  // CMDLINE_ScaleWidth for an image 200 pixels wide
  } cases[] = {
      {"50,20", 0, 50, false, 20, 50},
      {"50%,20", 0, 50, true, 20, 100},
      {"150%,7%", 0, 150, true, 7, 300},
      {"-5,20", 0, -5, false, 20, -5},
      {"99999999999999999999,10", 0, 0x7FFFFFFF, false, 10, 0x7FFFFFFF},
      {"2147483647%,10", 0, 0x7FFFFFFF, true, 10, 0x7FFFFFFF},  // clamped, not wrapped
      {"50%20", CVT_ERR_SEPARATOR, 50, true, 0, 100},
      {"50-20", CVT_ERR_SEPARATOR, 50, false, 0, 50},
      {"ab,10", CVT_ERR_NOT_DECIMAL, 0, false, 0, 0},
      {"10,x", CVT_ERR_NOT_DECIMAL, 10, false, 0, 10},
      {",10", CVT_ERR_VALUE_MISSING, 0, false, 0, 0},
      {"%,10", CVT_ERR_VALUE_MISSING, 0, false, 0, 0},
      {"-,10", CVT_ERR_VALUE_MISSING, 0, false, 0, 0},
      {"", CVT_ERR_VALUE_MISSING, 0, false, 0, 0},
      {"10,", CVT_ERR_VALUE_MISSING, 10, false, 0, 10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    CMDLINE_SCALE_REQUEST r;
    EXPECT_EQ(CMDLINE_ParseScale(c.text, &r), c.error);
    // Rows failing on the height still check the width read before it, e.g. "10,x" keeps 10.
    EXPECT_EQ(r.Width, c.width);
    EXPECT_EQ(r.WidthPercent, c.percent);
    EXPECT_EQ(r.Height, c.height);
    // Also run on error rows; "2147483647%" of 200 must clamp to 0x7FFFFFFF rather than overflow
    // int.
    EXPECT_EQ(CMDLINE_ScaleWidth(r, 200), c.widthOf200);
  }
}

TEST(ValueRequests, ColoursAndNumbersOfColours) {
  struct {
    const char *text;
    int error;
    uint32_t color;
  } colors[] = {
      {"0000FF", 0, 0xFF},
      {"abcDEF", 0, 0xABCDEF},
      {"FFFFFF", 0, 0xFFFFFF},
      {"1000000", CVT_ERR_COLOR_RANGE, 0},
      {"-FF", CVT_ERR_COLOR_RANGE, 0},
      {"FFFFFFFFFFFFFFFFFFFF", CVT_ERR_COLOR_RANGE, 0},
      {"0x0000FF", CVT_ERR_NOT_HEX, 0},
      {",", CVT_ERR_HEX_MISSING, 0},
      {"", CVT_ERR_HEX_MISSING, 0},
      {"12,34", 0, 0x12},
  };
  for (const auto &c : colors) {
    SCOPED_TRACE(c.text);
    CMDLINE_COLOR_REQUEST r;
    EXPECT_EQ(CMDLINE_ParseColor(c.text, &r), c.error);
    // Color stays 0 on error; "12,34" shows reading stops at the first comma.
    EXPECT_EQ(r.Color, c.color);
  }
  struct {
    const char *text;
    int error;
  } counts[] = {{"1", 0},
                {"255", 0},
                {"16x", CVT_ERR_NOT_DECIMAL},
                {"0", CVT_ERR_ILLEGAL_NUM_COLORS},
                {"256", CVT_ERR_ILLEGAL_NUM_COLORS},
                {"-3", CVT_ERR_ILLEGAL_NUM_COLORS},
                {"", CVT_ERR_VALUE_MISSING}};
  // Accepted counts run from 1 to 255; trailing non-digits give CVT_ERR_NOT_DECIMAL before the
  // range check.
  for (const auto &c : counts) {
    SCOPED_TRACE(c.text);
    CMDLINE_REDUCE_REQUEST r;
    EXPECT_EQ(CMDLINE_ParseReduceColors(c.text, &r), c.error);
  }
}

TEST(FileRequests, NamesAndPreview) {
  struct {
    int numNames;  // 0: the palette file, 1 or 2: file names
    const char *text;
    int error;
    const char *first, *second;
  } cases[] = {
      {1, "p.GUIPal", 0, "p.GUIPal", ""},
      {1, "p.GUIPal,rest", 0, "p.GUIPal", ""},
      {1, ",p", CVT_ERR_STRING_MISSING, "", ""},
      {2, "a.bmp,b.bmp", 0, "a.bmp", "b.bmp"},
      {2, "a.bmp", CVT_ERR_SEPARATOR, "a.bmp", ""},
      {2, "a.bmp,", CVT_ERR_STRING_MISSING, "a.bmp", ""},
      {0, ",odd.GUIPal", 0, ",odd.GUIPal", ""},  // the palette file may start with ","
      {0, "", CVT_ERR_STRING_MISSING, "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    CMDLINE_FILES_REQUEST r;
    // numNames 0 selects CMDLINE_ParsePaletteFile, which takes the whole text as one name, so a
    // leading comma belongs to it rather than counting as a missing name.
    EXPECT_EQ(c.numNames ? CMDLINE_ParseFileNames(c.text, c.numNames, &r)
                         : CMDLINE_ParsePaletteFile(c.text, &r),
              c.error);
    EXPECT_EQ(r.First, c.first);
    EXPECT_EQ(r.Second, c.second);
  }
  // A palette file name may be 499 characters, while a name in a file list fails at 260.
  const std::string longest(499, 'p');
  CMDLINE_FILES_REQUEST r;
  EXPECT_EQ(CMDLINE_ParsePaletteFile(longest.c_str(), &r), 0);
  EXPECT_EQ(CMDLINE_ParsePaletteFile((longest + "p").c_str(), &r), CVT_ERR_STRING_TOO_LONG);
  EXPECT_EQ(CMDLINE_ParseFileNames((std::string(260, 'n') + ",b").c_str(), 2, &r),
            CVT_ERR_STRING_TOO_LONG);

  // FORMAT is optional and reads as 0 when absent, yet an explicit 0 is rejected.
  struct {
    const char *text;
    int error;
    const char *name;
    int format;
  } previews[] = {
      {"p.png", 0, "p.png", 0},
      {"p.png,16", 0, "p.png", 16},
      {"p.png,0", CVT_ERR_ILLEGAL_FORMAT, "p.png", 0},
      {"p.png,x", CVT_ERR_NOT_DECIMAL, "p.png", 0},
      {"", CVT_ERR_STRING_MISSING, "", 0},
  };
  for (const auto &c : previews) {
    SCOPED_TRACE(c.text);
    CMDLINE_PREVIEW_REQUEST p;
    EXPECT_EQ(CMDLINE_ParsePreview(c.text, &p), c.error);
    EXPECT_EQ(p.Name, c.name);
    EXPECT_EQ(p.Format, c.format);
  }
}

}  // namespace
