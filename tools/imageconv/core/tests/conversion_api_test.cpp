// How conversions are called: options given as an argument are the ones followed, and a
// record handed to a consuming conversion is freed exactly once whatever it does (the
// sanitizer build checks the "exactly").
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "best_palette.h"
#include "cvt_convert.h"
#include "cvt_options.h"
#include "palette_file.h"
#include "test_util.h"

namespace {

TEST(ConversionOptions, PreserveTransComesFromTheArgument) {
  const CVT_OPTIONS saved = *CvtOptions_Get();
  CVT_PALETTE *custom = CvtPalette_GetCustom();
  const CVT_PALETTE savedCustom = *custom;
  // Green, then red: a transparent red pixel maps to entry 1 unless it is preserved.
  custom->NumEntries = 2;
  custom->aColor[0] = 0x00FF00;
  custom->aColor[1] = 0x0000FF;
  const COLOR_CONV *c332 = ColorConv_Find("332");
  ASSERT_NE(c332, nullptr);
  struct {
    const char *name;
    std::function<CVT_BITMAP *(CVT_BITMAP *, const CVT_OPTIONS *)> run;
  } cases[] = {
      {"Convert",
       [&](CVT_BITMAP *p, const CVT_OPTIONS *o) { return CvtBitmap_ConvertWith(p, c332, o); }},
      {"MapToPalette",
       [&](CVT_BITMAP *p, const CVT_OPTIONS *o) {
         return CvtBitmap_MapToPaletteWith(p, custom, 2, 1, o);
       }},
      {"BestPalette", CvtBitmap_ConvertToBestPaletteWith},
      {"ReduceColors",
       [](CVT_BITMAP *p, const CVT_OPTIONS *o) { return CvtBitmap_ReduceColorsWith(p, 2, o); }},
      {"CustomPalette", CvtBitmap_MapToCustomPaletteWith},
  };
  // A large image takes the best palette's table of answers instead of the finder.
  const int sides[][2] = {{2, 1}, {1024, 1024}};
  for (const auto &c : cases) {
    for (int preserve : {0, 1}) {
      // The program-wide setting says the opposite; nullptr stands for the defaults.
      CvtOptions_Get()->PreserveTrans = !preserve;
      CVT_OPTIONS given;
      given.PreserveTrans = preserve;
      for (const auto &side : sides) {
        SCOPED_TRACE(std::string(c.name) + " PreserveTrans " + std::to_string(preserve) +
                     " width " + std::to_string(side[0]));
        const CVT_OPTIONS *o = preserve || side[0] > 2 ? &given : nullptr;
        std::vector<std::vector<CVT_COLOR>> rows(size_t(side[1]),
                                                 std::vector<CVT_COLOR>(size_t(side[0]), 0x00FF00));
        rows[0][0] = 0xFF0000FF;  // transparent red
        CVT_BITMAP *src = testutil::TrueColor(rows);
        ASSERT_NE(src, nullptr);
        src->HasAlpha = 1;
        CVT_BITMAP *q = c.run(src, o);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->HasTrans, preserve);
        EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0) == 0, bool(preserve));
        CvtBitmap_Delete(q);
      }
    }
  }
  *custom = savedCustom;
  *CvtOptions_Get() = saved;
}

TEST(ConsumingConversions, SourceIsFreedOnceWhateverTheOutcome) {
  const COLOR_CONV *bw = ColorConv_Find("BW");
  enum Outcome { kNewRecord, kSameRecord, kFailure };
  struct {
    std::function<CVT_BITMAP *(CVT_BITMAP *)> fn;
    Outcome outcome;
  } cases[] = {
      {[bw](CVT_BITMAP *p) { return CvtBitmap_ConvertWith(p, bw, nullptr); }, kNewRecord},
      {CvtBitmap_ToTrueColor, kSameRecord},  // true colour without alpha comes back as it is
      {[](CVT_BITMAP *p) { return CvtBitmap_ConvertWith(p, nullptr, nullptr); }, kFailure},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.outcome);
    CvtBitmapPtr source(testutil::TrueColor({{0x000000, 0xFFFFFF}}));
    const CVT_BITMAP *before = source.get();
    CvtBitmapPtr result = CvtBitmap_Consume(std::move(source), c.fn);
    EXPECT_EQ(result == nullptr, c.outcome == kFailure);
    EXPECT_EQ(result.get() == before, c.outcome == kSameRecord);
  }
}

}  // namespace
