// Octree, best palette (with and without transparency), reduce colours, custom palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "best_palette.h"
#include "hostlib/parallel.h"
#include "cvt_convert.h"
#include "cvt_options.h"
#include "nearest_color.h"
#include "octree.h"
#include "palette_file.h"
#include "test_util.h"
#include "support/test_support.h"

namespace {

using testutil::Messages;
using testutil::Rng;

std::vector<CVT_COLOR> Palette(const CvtOctree &t, std::vector<uint32_t> *pCounts = nullptr) {
  std::vector<CVT_COLOR> c;
  t.GetPalette(&c, pCounts);
  return c;
}

// Nearest entry by a full scan, written here so the mapping is not checked against itself.
int BruteNearest(CVT_COLOR c, const std::vector<CVT_COLOR> &pal) {
  int best = 0;
  long bestD = -1;
  for (size_t i = 0; i < pal.size(); ++i) {
    long d = 0;
    for (int shift : {0, 8, 16}) {
      long diff = long((c >> shift) & 0xFF) - long((pal[i] >> shift) & 0xFF);
      d += diff * diff;
    }
    if (bestD < 0 || d < bestD) best = int(i), bestD = d;
  }
  return best;
}

// The leaves of a tree fed every pixel, as the reducers must find them.
std::vector<CVT_COLOR> Leaves(const std::vector<std::vector<CVT_COLOR>> &rows, uint32_t maxLeaves,
                              std::vector<uint32_t> *pCounts = nullptr) {
  CvtOctree t(maxLeaves, 8);
  for (const auto &row : rows)
    for (CVT_COLOR c : row) t.AddColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return Palette(t, pCounts);
}

TEST(Octree, WithoutMergingEveryColourIsALeafInBitInterleavedOrder) {
  CvtOctree t(0xFFFFFF, 8);
  // Added out of order; the tree yields them by their interleaved bits (r, g, b per level).
  t.AddColor(0, 0, 255);
  t.AddColor(255, 0, 0);
  t.AddColor(0, 255, 0);
  t.AddColor(255, 0, 0);
  t.AddColor(0, 0, 1);
  EXPECT_EQ(t.GetNumLeaves(), 4u);
  std::vector<uint32_t> counts;
  auto c = Palette(t, &counts);
  EXPECT_EQ(c, (std::vector<CVT_COLOR>{0x010000, 0xFF0000, 0x00FF00, 0x0000FF}));
  EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 1, 2}));
}

// Worked by hand: the merge takes the deepest level's newest node first.
TEST(Octree, MergesTheNewestDeepestNodeFirst) {
  CvtOctree t(2, 8);
  t.AddColor(0, 0, 0);
  t.AddColor(0, 0, 1);        // shares black's branch down to level 7
  t.AddColor(255, 255, 255);  // third leaf: white's level-7 node merges (alone), then black's
  EXPECT_EQ(t.GetNumLeaves(), 2u);
  std::vector<uint32_t> counts;
  EXPECT_EQ(Palette(t, &counts), (std::vector<CVT_COLOR>{0x000000, 0xFFFFFF}));
  EXPECT_EQ(counts, (std::vector<uint32_t>{2, 1}));
}

// Three colours in three branches of the root with room for two: merges cascade up to the
// root, leaving a single leaf, fewer than asked for.
TEST(Octree, CanEndWithFewerLeavesThanAllowed) {
  CvtOctree t(2, 8);
  for (int i = 0; i < 3; ++i) t.AddColor(255, 0, 0);
  for (int i = 0; i < 3; ++i) t.AddColor(0, 255, 0);
  t.AddColor(0, 0, 255);
  EXPECT_EQ(t.GetNumLeaves(), 1u);
  std::vector<uint32_t> counts;
  EXPECT_EQ(Palette(t, &counts),
            (std::vector<CVT_COLOR>{(255 * 3 / 7) | (255 * 3 / 7) << 8 | (255 / 7) << 16}));
  EXPECT_EQ(counts, (std::vector<uint32_t>{7}));
}

TEST(Octree, LargeInputsKeepTheLimitAndEveryPixel) {
  Rng rng(3);
  for (uint32_t max : {1u, 16u, 256u}) {
    CvtOctree t(max, 8);
    for (int i = 0; i < 50000; ++i) {
      uint32_t c = rng.Next();
      t.AddColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      ASSERT_LE(t.GetNumLeaves(), max);
    }
    std::vector<uint32_t> counts;
    auto c = Palette(t, &counts);
    EXPECT_EQ(c.size(), t.GetNumLeaves());
    uint64_t total = 0;
    for (uint32_t n : counts) total += n;
    EXPECT_EQ(total, 50000u);
  }
}

TEST(BestPalette, ThreeColoursMostFrequentFirst) {
  Messages m;
  // red 1, green 3, blue 2 pixels.
  CVT_BITMAP *p =
      testutil::TrueColor({{0x0000FF, 0x00FF00, 0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000}});
  CVT_BITMAP *q = CvtBitmap_ConvertToBestPalette(p);
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(q->NumColors, 3);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 0), 0x00FF00u);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 1), 0xFF0000u);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 2), 0x0000FFu);
  const uint32_t idx[] = {2, 0, 0, 0, 1, 1};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(CvtBitmap_GetPixel(q, x, 0), idx[x]);
  EXPECT_EQ(m.status.front(), "Calculating info of image, row 1/1");
  CvtBitmap_Delete(q);
  // Equal counts keep the tree's order (interleaved bits: green 0x00FF00 before red 0x0000FF).
  p = testutil::TrueColor({{0x0000FF, 0x00FF00}});
  q = CvtBitmap_ConvertToBestPalette(p);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 0), 0x00FF00u);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 1), 0x0000FFu);
  CvtBitmap_Delete(q);
}

TEST(BestPalette, ManyColoursAtMost256SortedAndNearest) {
  Rng rng(11);
  std::vector<std::vector<CVT_COLOR>> rows(40, std::vector<CVT_COLOR>(60));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      rows[y][x] = (x * 4) | (y * 6) << 8 | (rng.Next() & 0x3F) << 16;
  CVT_BITMAP *src = testutil::TrueColor(rows);
  ASSERT_GT(CvtBitmap_CountColors(src), 300);
  CVT_PALETTE pal;
  int k = CvtBitmap_ComputeBestPalette(src, 256, &pal);
  ASSERT_GE(k, 1);
  ASSERT_LE(k, 256);
  // The tree's leaves, ordered here by a standard stable sort on their pixel counts, largest
  // first: the palette must be exactly that order.
  std::vector<uint32_t> counts;
  std::vector<CVT_COLOR> leaves = Leaves(rows, 256, &counts);
  ASSERT_EQ(int(leaves.size()), k);
  std::vector<size_t> order(leaves.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return counts[a] > counts[b]; });
  ASSERT_NE(counts[order.front()], counts[order.back()]);  // else any order would pass
  std::vector<CVT_COLOR> expected;
  for (size_t i : order) expected.push_back(leaves[i]);
  EXPECT_EQ(std::vector<CVT_COLOR>(pal.aColor, pal.aColor + k), expected);
  CVT_BITMAP *q = CvtBitmap_ConvertToBestPalette(src);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->NumColors, k);
  for (int i = 0; i < k; ++i) EXPECT_EQ(CvtBitmap_GetPalEntry(q, i), expected[size_t(i)]);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      ASSERT_EQ(int(CvtBitmap_GetPixel(q, int(x), int(y))), BruteNearest(rows[y][x], expected));
  CvtBitmap_Delete(q);
}

// Large images count beside the tree and map in bands on every core: the same palette and
// bytes as one thread, with many colours, with fewer than asked (the tree's limit is then
// the count) and with transparent pixels kept.
TEST(BestPalette, AllCoresGiveTheBytesOfOneThread) {
  CVT_OPTIONS saved = *CvtOptions_Get();
  CvtOptions_Get()->PreserveTrans = 1;
  const int w = 1100, h = 1000;  // above the million pixels of the per-colour cache
  for (int variant = 0; variant < 3; ++variant) {
    Rng rng(5 + variant);
    std::vector<std::vector<CVT_COLOR>> rows(h, std::vector<CVT_COLOR>(w));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        CVT_COLOR c = variant == 1 ? (rng.Next() % 200) * 0x010203u & 0xFFFFFF
                                   : CVT_COLOR(x / 5 + (y / 4) * 256 + ((rng.Next() & 0x1F) << 16));
        if (variant == 2 && (rng.Next() & 7) == 0) c |= 0xFF000000u;  // transparent
        rows[size_t(y)][size_t(x)] = c;
      }
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<std::vector<CVT_COLOR>> palettes;
    for (unsigned threads : {1u, 0u}) {
      hostlib::SetMaxThreads(threads);
      CVT_BITMAP *src = testutil::TrueColor(rows);
      src->HasAlpha = variant == 2;
      CVT_BITMAP *q = CvtBitmap_ConvertToBestPaletteTrans(src);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(bool(q->HasTrans), variant == 2);
      bytes.emplace_back(q->pData, q->pData + size_t(q->BytesPerLine) * size_t(h));
      palettes.emplace_back();
      for (int i = 0; i < q->NumColors; ++i) palettes.back().push_back(CvtBitmap_GetPalEntry(q, i));
      CvtBitmap_Delete(q);
    }
    hostlib::SetMaxThreads(0);
    EXPECT_EQ(palettes[0], palettes[1]) << "variant " << variant;
    EXPECT_TRUE(bytes[0] == bytes[1]) << "variant " << variant;
    if (variant == 1) {  // fewer colours than asked: a tree limited to the count agrees
      CvtOctree t(200, 8);
      for (const auto &row : rows)
        for (CVT_COLOR c : row) t.AddColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      EXPECT_EQ(Palette(t).size(), palettes[0].size());
    }
  }
  *CvtOptions_Get() = saved;
}

// The best palette grows its tree from each colour's first pixel and counts the pixels
// afterwards; the tree fed every pixel in turn must agree on leaves, counts and order,
// also when colours come back after many merges and when the limit is small. The large
// image takes the table mapping, checked against a full scan.
TEST(BestPalette, TreeOfFirstPixelsEqualsTreeOfEveryPixel) {
  struct Case {
    int w, h;
    uint32_t pool;  // distinct colours to draw from
    int maxColors;
  };
  const Case cases[] = {{300, 200, 50, 256},  {300, 200, 3000, 256}, {300, 200, 100000, 256},
                        {300, 200, 3000, 16}, {120, 80, 500, 1},     {1100, 1000, 20000, 256}};
  for (const Case &c : cases) {
    Rng rng(c.pool + uint32_t(c.maxColors));
    std::vector<CVT_COLOR> pool(c.pool);
    for (CVT_COLOR &p : pool) p = rng.Next() & 0xFFFFFF;
    std::vector<std::vector<CVT_COLOR>> rows(size_t(c.h), std::vector<CVT_COLOR>(size_t(c.w)));
    for (auto &row : rows)
      for (size_t x = 0; x < row.size(); ++x)  // runs of one colour, and colours coming back
        row[x] = x && (rng.Next() & 3) ? row[x - 1] : pool[rng.Next() % c.pool];
    std::vector<uint32_t> counts;
    std::vector<CVT_COLOR> leaves = Leaves(rows, uint32_t(c.maxColors), &counts);
    std::vector<size_t> order(leaves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return counts[a] > counts[b]; });
    std::vector<CVT_COLOR> expected;
    for (size_t i : order) expected.push_back(leaves[i]);

    CVT_BITMAP *src = testutil::TrueColor(rows);
    CVT_PALETTE pal;
    int k = CvtBitmap_ComputeBestPalette(src, c.maxColors, &pal);
    EXPECT_EQ(std::vector<CVT_COLOR>(pal.aColor, pal.aColor + k), expected) << c.pool;
    CvtBitmap_Delete(src);
    if (c.maxColors != 256) continue;
    CVT_BITMAP *q = CvtBitmap_ConvertToBestPalette(testutil::TrueColor(rows));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->NumColors, int(expected.size()));
    std::map<CVT_COLOR, int> nearest;
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) {
        CVT_COLOR col = rows[y][x];
        auto it = nearest.find(col);
        if (it == nearest.end()) it = nearest.emplace(col, BruteNearest(col, expected)).first;
        ASSERT_EQ(int(CvtBitmap_GetPixel(q, int(x), int(y))), it->second) << x << "," << y;
      }
    CvtBitmap_Delete(q);
  }
}

TEST(BestPalette, FewerLeavesThanAskedTakeNoUndefinedEntries) {
  CVT_PALETTE pal;
  for (CVT_COLOR &c : pal.aColor) c = 0x123456;  // garbage that must not show up
  CVT_BITMAP *p = testutil::TrueColor({{0x0000FF, 0x00FF00, 0xFF0000}});
  EXPECT_EQ(CvtBitmap_ComputeBestPalette(p, 2, &pal), 1);
  EXPECT_EQ(pal.NumEntries, 1);
  CVT_BITMAP *q = CvtBitmap_ReduceColors(p, 2);
  ASSERT_NE(q, nullptr);
  // Exactly the entries asked for; the unfilled one is 0 and no pixel uses it.
  EXPECT_EQ(q->NumColors, 2);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 0), 0x555555u);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 1), 0u);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(CvtBitmap_GetPixel(q, x, 0), 0u);
  CvtBitmap_Delete(q);
}

// The variants that keep their source give the consuming ones' image and leave the source
// pixels as they were, small and large (table mapping, and a colour census given), with
// and without alpha.
TEST(BestPalette, KeepingVariantsGiveTheSameImage) {
  for (int size : {40, 1100}) {
    for (bool alpha : {false, true}) {
      Rng rng(size + alpha);
      std::vector<std::vector<CVT_COLOR>> rows(size_t(size), std::vector<CVT_COLOR>(1000));
      for (auto &row : rows)
        for (CVT_COLOR &c : row)
          c = (rng.Next() & 0x3F3F3F) | (alpha && (rng.Next() & 7) == 0 ? 0xFF000000u : 0);
      auto make = [&] {
        CVT_BITMAP *p = testutil::TrueColor(rows);
        p->HasAlpha = alpha;
        return p;
      };
      CVT_BITMAP *source = make();
      // The large image also gets a census, as its decoder would gather it.
      std::unique_ptr<CVT_COLOR_CENSUS> census;
      if (size > 1000) {
        CvtCensusBuilder b(size_t(size) * 1000);
        for (int y = 0; y < size; ++y) b.AddRow(CvtBitmap_GetRow(source, y), 1000);
        census.reset(new CVT_COLOR_CENSUS(b.Finish()));
      }
      CVT_BITMAP *kept = alpha ? CvtBitmap_BestPaletteTransOf(source, 0x123456, std::move(census))
                               : CvtBitmap_BestPaletteOf(source, nullptr, std::move(census));
      CVT_BITMAP *consumed = alpha ? CvtBitmap_ConvertToBestPaletteTransOn(make(), 0x123456)
                                   : CvtBitmap_ConvertToBestPaletteWith(make(), nullptr);
      ASSERT_TRUE(kept && consumed);
      EXPECT_EQ(kept->NumColors, consumed->NumColors);
      EXPECT_EQ(kept->HasTrans, consumed->HasTrans);
      for (int i = 0; i < kept->NumColors; ++i)
        EXPECT_EQ(CvtBitmap_GetPalEntry(kept, i), CvtBitmap_GetPalEntry(consumed, i));
      size_t bytes = size_t(kept->BytesPerLine) * size_t(kept->ySize);
      EXPECT_EQ(0, std::memcmp(kept->pData, consumed->pData, bytes)) << size << " " << alpha;
      for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
          ASSERT_EQ(CvtBitmap_GetPixel(source, int(x), int(y)), rows[y][x]);
      CvtBitmap_Delete(source);
      CvtBitmap_Delete(kept);
      CvtBitmap_Delete(consumed);
    }
  }
}

TEST(BestPalette, TransparencyVariant) {
  CVT_OPTIONS saved = *CvtOptions_Get();
  CvtOptions_Get()->BkColor = 0x00ABCDEF;
  // Without alpha: the plain best palette.
  CVT_BITMAP *a = testutil::TrueColor({{0x0000FF, 0x00FF00, 0x00FF00}});
  CVT_BITMAP *b = CvtBitmap_Copy(a);
  CVT_BITMAP *qa = CvtBitmap_ConvertToBestPaletteTrans(a);
  CVT_BITMAP *qb = CvtBitmap_ConvertToBestPalette(b);
  ASSERT_TRUE(qa && qb);
  ASSERT_EQ(qa->NumColors, qb->NumColors);
  EXPECT_EQ(std::vector<uint8_t>(qa->pData, qa->pData + qa->BytesPerLine),
            std::vector<uint8_t>(qb->pData, qb->pData + qb->BytesPerLine));
  EXPECT_FALSE(qa->HasTrans);
  CvtBitmap_Delete(qa);
  CvtBitmap_Delete(qb);
  // With alpha: transparent pixels get entry 0 = BkColor, the rest move up by one.
  CVT_BITMAP *p = testutil::TrueColor({{0xFF00FF00, 0x000000FF, 0x8000FF00, 0x000000FF}});
  p->HasAlpha = 1;
  CVT_BITMAP *q = CvtBitmap_ConvertToBestPaletteTrans(p);
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->HasTrans);
  ASSERT_EQ(q->NumColors, 3);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 0), 0xABCDEFu);
  // Green and red both count two pixels (T ignored): the tree's order decides.
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 1), 0x00FF00u);
  EXPECT_EQ(CvtBitmap_GetPalEntry(q, 2), 0x0000FFu);
  const uint32_t idx[] = {0, 2, 1, 2};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(CvtBitmap_GetPixel(q, x, 0), idx[x]);
  CvtBitmap_Delete(q);
  *CvtOptions_Get() = saved;
}

TEST(ReduceColors, ExactlyNEntriesUnsorted) {
  Rng rng(21);
  std::vector<std::vector<CVT_COLOR>> rows(30, std::vector<CVT_COLOR>(30));
  for (auto &r : rows)
    for (auto &c : r) c = rng.Next() & 0xFFFFFF;
  for (int n : {1, 4, 16, 255}) {
    SCOPED_TRACE(n);
    CVT_BITMAP *q = CvtBitmap_ReduceColors(testutil::TrueColor(rows), n);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->NumColors, n);
    // The palette starts with the tree's leaves in the tree's own order (no sorting); the
    // entries beyond them stay 0. 900 random colours fill more than half of a tree of 16 or
    // more, so one colour cannot pass.
    std::vector<CVT_COLOR> leaves = Leaves(rows, uint32_t(n));
    if (n >= 16) {
      EXPECT_GT(int(leaves.size()), n / 2);
    }
    ASSERT_LE(int(leaves.size()), q->NumColors);
    for (int i = 0; i < q->NumColors; ++i)
      EXPECT_EQ(CvtBitmap_GetPalEntry(q, i), size_t(i) < leaves.size() ? leaves[size_t(i)] : 0u);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        ASSERT_EQ(int(CvtBitmap_GetPixel(q, int(x), int(y))), BruteNearest(rows[y][x], leaves));
    CvtBitmap_Delete(q);
  }
  EXPECT_EQ(CvtBitmap_ReduceColors(nullptr, 4), nullptr);
}

/*---- Palette files ----*/

// Palette files live in a folder of this process, removed when it ends.
const testsupport::TempDir &PaletteDir() {
  static testsupport::TempDir dir("best_palette");
  return dir;
}

std::string WriteFile(const std::string &name, const std::string &bytes) {
  std::string path = PaletteDir().File(name);
  testsupport::WriteFile(path, bytes);
  return path;
}

std::string U32(uint32_t v) {
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

TEST(PaletteFile, Messages) {
  const std::string magic = "ZantoPal";
  struct Case {
    const char *what;
    std::string bytes;
    const char *message;
  } cases[] = {
      {"short header", "Zanto", "_LoadPalette: Could not read header"},
      {"wrong magic", "ZantoPAL" + U32(2),
       "Illegal file header\nExcpecting the following:\n00:U8  Header[8] = \"ZantoPal\"\n08:U32 "
       "NumColors\n0C:U8  Reserved[4]\n10:U32 _aColor[NumColors]\n"},
      {"no count", magic + "\x02", "_LoadPalette: Could not read number of entries"},
      {"257 colours", magic + U32(257), "_LoadPalette: Number of colors may not exceed 256 !"},
      {"1 colour", magic + U32(1), "_LoadPalette: Number of colors may not be less than 2 !"},
      {"huge count", magic + U32(0xFFFFFFFF),
       "_LoadPalette: Number of colors may not exceed 256 !"},
      {"no reserved word", magic + U32(2) + "\0\0", "_LoadPalette: Dummy read at 0xc failed"},
      {"short data", magic + U32(3) + U32(0) + U32(1) + U32(2),
       "_LoadPalette: Could not read palette data"},
  };
  CVT_PALETTE pal{2, {0x111111, 0x222222}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Messages m;
    EXPECT_EQ(CvtPalette_Load(WriteFile("pal.GUIPal", c.bytes).c_str(), &pal), 1);
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_EQ(m.errors[0], c.message);
    EXPECT_EQ(pal.NumEntries, 2);
    EXPECT_EQ(pal.aColor[1], 0x222222u);
  }
  Messages m;
  EXPECT_EQ(CvtPalette_Load(PaletteDir().File("missing.GUIPal").c_str(), &pal), 1);
  EXPECT_EQ(m.errors.back(), "Invalid file handle");
  EXPECT_EQ(CvtPalette_Load(PaletteDir().Path().c_str(), &pal), 1);  // a folder
  EXPECT_EQ(m.errors.back(), "Could not get file information");
  // An empty file is accepted and changes nothing.
  EXPECT_EQ(CvtPalette_Load(WriteFile("empty.GUIPal", "").c_str(), &pal), 0);
  EXPECT_EQ(pal.NumEntries, 2);
  EXPECT_EQ(pal.aColor[0], 0x111111u);
  // A good file; bytes after the colours are ignored.
  std::string good =
      magic + U32(3) + U32(0) + U32(0x0000FF) + U32(0xFF00FF00) + U32(0xFFFFFF) + "x";
  EXPECT_EQ(CvtPalette_Load(WriteFile("good.GUIPal", good).c_str(), &pal), 0);
  EXPECT_EQ(pal.NumEntries, 3);
  EXPECT_EQ(pal.aColor[1], 0xFF00FF00u);
  EXPECT_EQ(m.errors.size(), 2u);
}

TEST(PaletteFile, CustomPaletteMapping) {
  Messages m;
  std::string file = "ZantoPal" + U32(2) + U32(0) + U32(0x000000) + U32(0xFFFFFF);
  ASSERT_EQ(CvtPalette_Load(WriteFile("bw.GUIPal", file).c_str(), nullptr), 0);
  EXPECT_EQ(CvtPalette_GetCustom()->NumEntries, 2);
  CVT_BITMAP *q = CvtBitmap_MapToCustomPalette(testutil::TrueColor({{0x202020, 0xE0E0E0}}));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->NumColors, 2);
  EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0), 0u);
  EXPECT_EQ(CvtBitmap_GetPixel(q, 1, 0), 1u);
  CvtBitmap_Delete(q);
}

}  // namespace
