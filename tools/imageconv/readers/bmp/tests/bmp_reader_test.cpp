// The BMP reader against the bmpsuite renderings and hand-built hostile files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "image_readers.h"
#include "report.h"
#include "support/bmp_builder.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture for every test here: the reader's error and status messages land in msgs, and they pile
// up across reads within one test, so each check of msgs.errors is preceded by a clear.
class BmpReader : public ::testing::Test {
 protected:
  // Joins all captured messages into one string for failure output.
  std::string Errors() const { return msgs.Joined(); }
  testsupport::Messages msgs;
};

// Passes the vector's bytes and length to the reader; the "empty" case below reaches the reader
// with length 0.
CVT_BITMAP *Read(const Bytes &b) { return BmpReader_Read(b.data(), b.size()); }

// Writes v little-endian in 2 bytes at offset off; Put32 does the same in 4 bytes, the byte order
// of BMP header fields.
void Put16(Bytes &b, size_t off, uint32_t v) { testsupport::PutLE(b, off, v, 2); }
void Put32(Bytes &b, size_t off, uint32_t v) { testsupport::PutLE(b, off, v, 4); }

using Spec = testsupport::BmpFields;
// Builds a whole file from a Spec; the expected messages below show its defaults: 2 x 2 pixels at
// 8 bits, so 8 pixel bytes are two rows of 2 bytes, each padded to 4.
Bytes Make(const Spec &s) { return testsupport::BuildBmp(s); }

// Packs a pixel as 0xTTBBGGRR with red in the low byte, so file bytes B=1, G=2, R=3 read back as
// 0x010203; T is 255 minus the file's alpha, so alpha 0x40 gives 0xBF.
uint32_t Color(CVT_BITMAP *p, int x, int y) { return CvtBitmap_GetColor(p, x, y); }

/*---- bmpsuite ----*/

struct Ppm {
  // Size as given in the PPM header.
  int w = 0, h = 0;
  // Row-major R, G, B bytes, top row first, 3 per pixel.
  std::vector<uint8_t> rgb;
};

// Accepts only binary P6 with maxval 255; a missing file or short pixel data returns false, which
// also ends the search for alternative renderings below.
bool ReadPpm(const std::string &path, Ppm &img) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int maxval;
  if (!(f >> magic >> img.w >> img.h >> maxval) || magic != "P6" || maxval != 255) return false;
  // Skips the single whitespace byte between maxval and the pixel bytes; the >> above stops right
  // before it.
  f.get();
  // w * h * 3 bytes, computed in size_t.
  img.rgb.resize(size_t(img.w) * img.h * 3);
  return bool(f.read(reinterpret_cast<char *>(img.rgb.data()), std::streamsize(img.rgb.size())));
}

// bmpsuite layout: g/ holds good files, b/ bad ones, q/ questionable ones.
const std::string kSuite = std::string(TESTDATA_DIR) + "/bmpsuite";

// Rendered once per process into a folder of its own (tests of this file run side by side
// under ctest -j), removed when the process ends.
std::string RefDir() {
  // TempDir and dir are static, so a successful render happens once per process.
  static testsupport::TempDir tmp("bmpsuite_refs");
  static std::string dir;
  // dir stays empty when the script fails, so the next call runs it again; an empty temp path
  // returns empty, which makes the callers skip.
  if (dir.empty() && !tmp.Path().empty()) {
    std::string out = tmp.Path();
    // Each path is wrapped in single quotes so the shell passes it as one argument even with
    // spaces.
    std::string cmd = "/usr/bin/python3 " SOURCE_DIR
                      "/tools/imageconv/readers/bmp/tests/bmpsuite_refs.py '" +
                      kSuite + "' '" + out + "'";
    // Only exit status 0 counts; the tests then read name.ppm for good files and name.N.ppm for
    // questionable ones from this folder.
    if (std::system(cmd.c_str()) == 0) dir = out;
  }
  return dir;
}

// Each name has g/name.bmp and a rendering name.ppm in the reference folder.
const char *const kGood[] = {
    "pal1",       "pal1bg",   "pal1wb",        "pal4",     "pal4gs",    "pal4rle",      "pal8-0",
    "pal8",       "pal8gs",   "pal8nonsquare", "pal8os2",  "pal8rle",   "pal8topdown",  "pal8v4",
    "pal8v5",     "pal8w124", "pal8w125",      "pal8w126", "rgb16-565", "rgb16-565pal", "rgb16",
    "rgb16bfdef", "rgb24",    "rgb24pal",      "rgb32",    "rgb32bf",   "rgb32bfdef"};

// Decodes each good file and compares every pixel's red, green and blue with its rendering.
TEST_F(BmpReader, SuiteGoodFilesMatchTheirRenderings) {
  // An empty read of pal1.bmp is taken as the suite being absent.
  if (testsupport::ReadBytes(kSuite + "/g/pal1.bmp").empty()) GTEST_SKIP() << "bmpsuite not found in " << kSuite;
  std::string refs = RefDir();
  if (refs.empty()) GTEST_SKIP() << "/usr/bin/python3 with PIL is needed for the references";
  for (const char *name : kGood) {
    SCOPED_TRACE(name);
    Ppm ref;
    ASSERT_TRUE(ReadPpm(refs + "/" + name + ".ppm", ref));
    // Cleared per file so each message is charged to the file that caused it.
    msgs.errors.clear();
    CVT_BITMAP *p = Read(testsupport::ReadBytes(kSuite + "/g/" + name + ".bmp"));
    ASSERT_NE(p, nullptr) << Errors();
    EXPECT_TRUE(msgs.errors.empty()) << Errors();
    ASSERT_EQ(p->xSize, ref.w);
    ASSERT_EQ(p->ySize, ref.h);
    // 16-bit channels expand by value * 255 / max (rounding down); the renderings round to
    // nearest, which may differ by one.
    int tolerance = std::string(name).find("rgb16") == 0 ? 1 : 0;
    // Counts mismatches; only the first three raise failures, so one broken file does not flood
    // the log, yet any mismatch fails the test.
    int bad = 0;
    for (int y = 0; y < p->ySize; ++y) {
      for (int x = 0; x < p->xSize; ++x) {
        uint32_t c = Color(p, x, y);
        // Row-major offset into the rendering: pixel (x, y) starts at (y * w + x) * 3.
        const uint8_t *e = &ref.rgb[(size_t(y) * ref.w + x) * 3];
        for (int ch = 0; ch < 3; ++ch) {
          // Channel 0 is the low byte, red, matching the PPM's R, G, B order; a 5-bit red of 17
          // gives 17 * 255 / 31 = 139 here, while rounding gives 140, inside tolerance 1.
          int got = (c >> (8 * ch)) & 0xFF;
          if (std::abs(got - e[ch]) > tolerance && bad++ < 3)
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": " << got << " vs "
                          << int(e[ch]);
        }
        // Without alpha the T bytes carry nothing (a 32-bit file with zero alpha bytes).
        if (p->HasAlpha && (c >> 24) != 0 && bad++ < 3)
          ADD_FAILURE() << "T set at " << x << "," << y;
      }
    }
    CvtBitmap_Delete(p);
  }
}

// Every invalid file is refused with a message, or (where the fault lies in a field the
// reader does not use) decoded with all indices inside the palette.
TEST_F(BmpReader, SuiteBadFilesAreRefusedOrContained) {
  // Skips when badwidth.bmp cannot be read.
  if (testsupport::ReadBytes(kSuite + "/b/badwidth.bmp").empty()) GTEST_SKIP() << "bmpsuite not found";
  struct Case {
    const char *file;
    const char *message;  // nullptr: decodes
  } cases[] = {
      {"badbitcount", "Error in BITMAPINFOHEADER: biBitCount should be 0, 1, 4, 8, 16, 24 or 32"},
      {"badbitssize", nullptr},
      {"baddens1", nullptr},
      {"baddens2", nullptr},
      {"badfilesize", nullptr},
      {"badheadersize", "Unsupported BMP header size (66 bytes)"},
      {"badpalettesize", "Error in BITMAPINFOHEADER: biClrUsed = 305402420 does not fit the file"},
      {"badplanes", "Error in BITMAPINFOHEADER: biPlanes should be 1"},
      {"badrle", nullptr},
      {"badrle4", nullptr},
      {"badrle4bis", nullptr},
      {"badrle4ter", nullptr},
      {"badrlebis", nullptr},
      {"badrleter", nullptr},
      {"badwidth", "Illegal image width (-127)"},
      {"pal8badindex", nullptr},
      {"reallybig",
       "Image too large: 3000000 x 2000000 pixels (at most 16384 per side and 67108864 pixels)."},
      {"rgb16-880", "16 BPP bitmap - Illegal bit field masks (a colour mask is 0)"},
      {"rletopdown", "RLE compressed bitmaps can not be stored top-down"},
      {"shortfile", nullptr},
  };
  // A refused case needs exactly one message with this exact text; a decodable case may still be
  // refused, but then only with some message.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    msgs.errors.clear();
    CVT_BITMAP *p = Read(testsupport::ReadBytes(kSuite + "/b/" + c.file + ".bmp"));
    if (c.message) {
      EXPECT_EQ(p, nullptr);
      ASSERT_EQ(msgs.errors.size(), 1u) << Errors();
      EXPECT_EQ(msgs.errors[0], c.message);
      continue;
    }
    if (!p) {
      EXPECT_FALSE(msgs.errors.empty());
      continue;
    }
    // NumColors nonzero means a palettised result; every stored index must then be a valid table
    // position, whatever the damaged file held.
    if (p->NumColors) {
      for (int y = 0; y < p->ySize; ++y)
        for (int x = 0; x < p->xSize; ++x)
          ASSERT_LT(int(CvtBitmap_GetPixel(p, x, y)), p->NumColors) << x << "," << y;
    }
    CvtBitmap_Delete(p);
  }
  // shortfile decodes with one warning: its header announces 1086 bytes, but only 273 are present.
  msgs.errors.clear();
  CVT_BITMAP *p = Read(testsupport::ReadBytes(kSuite + "/b/shortfile.bmp"));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_EQ(msgs.errors[0],
            "File truncated ... Expected a file length of 1086, Read only 273 bytes.");
  CvtBitmap_Delete(p);
  // The index beyond the 101-entry table gets a black entry of its own.
  p = Read(testsupport::ReadBytes(kSuite + "/b/pal8badindex.bmp"));
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->NumColors, 101);
  EXPECT_EQ(CvtBitmap_GetPalEntry(p, p->NumColors - 1), 0u);
  CvtBitmap_Delete(p);
}

// Questionable files: those the reader takes must look like one of the suite's acceptable
// renderings (transparency over white); the others are refused with a message.
TEST_F(BmpReader, SuiteQuestionableFiles) {
  // Skips when q/pal2.bmp cannot be read.
  if (testsupport::ReadBytes(kSuite + "/q/pal2.bmp").empty()) GTEST_SKIP() << "bmpsuite not found";
  std::string refs = RefDir();
  if (refs.empty()) GTEST_SKIP() << "/usr/bin/python3 with PIL is needed for the references";
  // Each must decode and match one of its renderings name.0.ppm, name.1.ppm and so on.
  const char *const decoded[] = {
      "pal1p1",         "pal4rletrns",     "pal4rlecut",   "pal8rletrns",    "pal8rlecut",
      "pal8offs",       "pal8oversizepal", "pal8os2-sz",   "pal8os2-hs",     "pal8os2sp",
      "pal8os2v2",      "pal8os2v2-16",    "pal8os2v2-sz", "pal8os2v2-40sz", "rgb16faketrns",
      "rgb16-231",      "rgb16-3103",      "rgba16-4444",  "rgba16-5551",    "rgba16-1924",
      "rgb24largepal",  "rgb24prof",       "rgb24lprof",   "rgb32h52",       "rgb32-xbgr",
      "rgb32fakealpha", "rgb32-111110",    "rgb32-7187",   "rgba32-1",       "rgba32-2",
      "rgba32-1010102", "rgba32-81284",    "rgba32-61754", "rgba32h56"};
  for (const char *name : decoded) {
    SCOPED_TRACE(name);
    msgs.errors.clear();
    CVT_BITMAP *p = Read(testsupport::ReadBytes(kSuite + "/q/" + name + ".bmp"));
    ASSERT_NE(p, nullptr) << Errors();
    // Smallest worst-channel difference over all renderings; it stays 1 << 30 if no rendering of
    // matching size exists, which fails the check below.
    int best = 1 << 30;
    // Stops at the first alt number without a readable file.
    for (int alt = 0;; ++alt) {
      Ppm ref;
      if (!ReadPpm(refs + "/" + name + "." + std::to_string(alt) + ".ppm", ref)) break;
      // A rendering of other dimensions is passed over, not counted as a mismatch.
      if (ref.w != p->xSize || ref.h != p->ySize) continue;
      int worst = 0;
      for (int y = 0; y < p->ySize; ++y) {
        for (int x = 0; x < p->xSize; ++x) {
          uint32_t c = Color(p, x, y);
          // Without alpha, T is taken as 0, fully opaque, since it then carries nothing.
          unsigned t = p->HasAlpha ? c >> 24 : 0;
          for (int ch = 0; ch < 3; ++ch) {
            unsigned v = (c >> (8 * ch)) & 0xFF;
            // Composites over white with rounding: v = 16, t = 191 gives (16 * 64 + 255 * 191 +
            // 127) / 255 = 195; t = 0 returns v, and t = 255 returns 255.
            int over = int((v * (255 - t) + 255 * t + 127) / 255);
            int d = std::abs(over - ref.rgb[(size_t(y) * ref.w + x) * 3 + ch]);
            if (d > worst) worst = d;
          }
        }
      }
      if (worst < best) best = worst;
    }
    // Up to 2 levels of difference in any channel are accepted on the best-matching rendering.
    EXPECT_LE(best, 2) << "no acceptable rendering matches";
    CvtBitmap_Delete(p);
  }
  const char *const refused[] = {"pal1huffmsb", "pal2",       "pal2color", "rgb24jpeg",
                                 "rgb24png",    "rgb24rle24", "rgba32abf", "rgba64"};
  // Each must be refused with exactly one message; its text is not checked.
  for (const char *name : refused) {
    msgs.errors.clear();
    EXPECT_EQ(Read(testsupport::ReadBytes(kSuite + "/q/" + name + ".bmp")), nullptr) << name;
    EXPECT_EQ(msgs.errors.size(), 1u) << name;
  }
  // An ICC profile is not applied: the file still loads.
  CVT_BITMAP *p = Read(testsupport::ReadBytes(kSuite + "/q/rgb24prof2.bmp"));
  EXPECT_NE(p, nullptr);
  CvtBitmap_Delete(p);
}

/*---- Hand-built files ----*/

TEST_F(BmpReader, HostileAndTruncatedHeaders) {
  // Every case must be refused with exactly this one message.
  struct Case {
    const char *what;
    Bytes file;
    const char *message;
  };
  // Starts from a valid default file and lets edit change fields: 8 pixel bytes and a two-entry
  // table fit the default 2 x 2, 8-bit image.
  auto spec = [](auto edit) {
    Spec s;
    s.pixels.assign(8, 0);
    s.table = {0, 0xFFFFFF};
    edit(s);
    return Make(s);
  };
  // Takes b by value, so ok stays intact for the other cases.
  auto patch32 = [](Bytes b, size_t off, uint32_t v) {
    Put32(b, off, v);
    return b;
  };
  // Baseline that must load (checked at the end); the byte patches below are offsets into it.
  Bytes ok = spec([](Spec &) {});
  std::vector<Case> cases = {
      {"empty", {}, "File too short (truncated ?)"},
      {"13 bytes", Bytes(ok.begin(), ok.begin() + 13), "File too short (truncated ?)"},
      {"signature",
       [&] {
         Bytes b = ok;
         // Offset 1 is the second signature byte, 'M' in a valid file.
         b[1] = 'A';
         return b;
       }(),
       "Illegal file header !"},
      {"header cut", Bytes(ok.begin(), ok.begin() + 30), "File too short (truncated ?)"},
      {"header size 0", patch32(ok, 14, 0), "Unsupported BMP header size (0 bytes)"},
      {"header size huge", patch32(ok, 14, 0xFFFFFFF0u),
       "Unsupported BMP header size (4294967280 bytes)"},
      {"pixel offset inside header", patch32(ok, 10, 20), "Illegal offset of the pixel data (20)"},
      {"bit count 0", spec([](Spec &s) { s.bits = 0; }),
       "BITMAPINFOHEADER: biBitCount = 0 (JPEG format) not supported. Please convert image !"},
      {"bit count 2", spec([](Spec &s) { s.bits = 2; }),
       "Error in BITMAPINFOHEADER: biBitCount should be 0, 1, 4, 8, 16, 24 or 32"},
      {"width 0", spec([](Spec &s) { s.width = 0; }), "Illegal image width (0)"},
      {"width negative", spec([](Spec &s) { s.width = -5; }), "Illegal image width (-5)"},
      {"height 0", spec([](Spec &s) { s.height = 0; }), "Illegal image height (0)"},
      {"width too big", spec([](Spec &s) { s.width = 16385; }),
       "Image too large: 16385 x 2 pixels (at most 16384 per side and 67108864 pixels)."},
      {"height most negative", spec([](Spec &s) { s.height = INT32_MIN; }),
       "Image too large: 2 x 2147483648 pixels (at most 16384 per side and 67108864 pixels)."},
      {"palette count beyond file", spec([](Spec &s) { s.colorsUsed = 0x40000000; }),
       "Error in BITMAPINFOHEADER: biClrUsed = 1073741824 does not fit the file"},
      {"4 bit RLE8", spec([](Spec &s) {
         // RLE8 (compression 1) at 4 bits: each depth accepts only its own RLE variant.
         s.bits = 4;
         s.compression = 1;
       }),
       "4 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE4)"},
      {"8 bit RLE4", spec([](Spec &s) { s.compression = 2; }),
       "8 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE8)"},
      {"16 bit RLE8", spec([](Spec &s) {
         s.bits = 16;
         // A 16-bit file carries no colour table, so table is emptied.
         s.table = {};
         s.compression = 1;
       }),
       "16 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE8)"},
      {"32 bit RLE4", spec([](Spec &s) {
         s.bits = 32;
         s.table = {};
         s.compression = 2;
       }),
       "32 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE8)"},
      {"32 bit zero mask", spec([](Spec &s) {
         s.bits = 32;
         s.compression = 3;
         // Green mask 0: at 32 bits this is reported as an unknown compression, unlike the 16-bit
         // case below.
         s.table = {0xFF0000, 0, 0xFF};
       }),
       "32 BPP bitmap - Unknown compression format"},
      {"16 bit zero mask", spec([](Spec &s) {
         s.bits = 16;
         s.compression = 3;
         s.table = {0xF800, 0x07E0, 0};
       }),
       "16 BPP bitmap - Illegal bit field masks (a colour mask is 0)"},
      {"16 bit masks only high bits", spec([](Spec &s) {
         s.bits = 16;
         s.compression = 3;
         // Red and green masks lie wholly above bit 15, and the expected message treats them as 0
         // for a 16-bit pixel; only blue 0xF falls inside.
         s.table = {0xF0000, 0xF00000, 0xF};
       }),
       "16 BPP bitmap - Illegal bit field masks (a colour mask is 0)"},
      {"RLE8 negative size", spec([](Spec &s) {
         s.compression = 1;
         // 0x80000000 is negative when read as a signed 32-bit size, hence "NumPixelBytes < 0".
         s.imageSize = 0x80000000u;
       }),
       "Can not decompress RLE8: File invalid: NumPixelBytes < 0"},
      {"RLE4 negative size", spec([](Spec &s) {
         s.bits = 4;
         s.compression = 2;
         // 0xFFFFFFFF reads as -1.
         s.imageSize = 0xFFFFFFFFu;
       }),
       "Can not decompress RLE4: File invalid: NumPixelBytes < 0"},
      {"RLE top-down", spec([](Spec &s) {
         s.compression = 1;
         // A negative height means top-down rows, which RLE files may not use.
         s.height = -2;
       }),
       "RLE compressed bitmaps can not be stored top-down"},
      {"embedded PNG", spec([](Spec &s) {
         s.bits = 24;
         // Compression 5 is BI_PNG, refused with the JPEG-or-PNG message.
         s.compression = 5;
       }),
       "Bitmaps with embedded JPEG or PNG data are not supported"},
      {"huge image, no data", spec([](Spec &s) {
         // 8192 x 8192 = 67108864 pixels, exactly the limit, so the size check passes; rows are
         // 8192 * 3 = 24576 bytes, already a multiple of 4, so 201326592 bytes are needed and only
         // 8 are present.
         s.bits = 24;
         s.width = 8192;
         s.height = 8192;
         s.table = {};
       }),
       "File truncated: only 8 of 201326592 bytes of pixel data present"},
      {"small RLE8 file declaring a huge image", spec([](Spec &s) {
         // 16384 per side is allowed, but 16384 * 16384 = 268435456 exceeds 67108864, so this is
         // refused before any RLE data is looked at.
         s.bits = 8;
         s.compression = 1;
         s.width = 16384;
         s.height = 16384;
       }),
       "Image too large: 16384 x 16384 pixels (at most 16384 per side and 67108864 pixels)."},
      {"planes 2",
       [&] {
         Bytes b = ok;
         // Offset 26 is biPlanes: the 14-byte file header plus 12.
         Put16(b, 26, 2);
         return b;
       }(),
       "Error in BITMAPINFOHEADER: biPlanes should be 1"},
  };
  // Same check for every case: a null result and exactly one message with the expected text.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    msgs.errors.clear();
    CVT_BITMAP *p = BmpReader_Read(c.file.data(), c.file.size());
    EXPECT_EQ(p, nullptr);
    CvtBitmap_Delete(p);
    ASSERT_EQ(msgs.errors.size(), 1u) << Errors();
    EXPECT_EQ(msgs.errors[0], c.message);
  }
  // A sound file of the same kind loads.
  CVT_BITMAP *p = Read(ok);
  ASSERT_NE(p, nullptr) << Errors();
  CvtBitmap_Delete(p);
}

// Bottom-up 4 x 4 image at 8 bits holding only its first two stored rows: y = 3 (all 1) and y = 2
// (all 2); rows 1 and 0 are missing and read as index 0.
TEST_F(BmpReader, TruncatedPixelDataReadsAsZeroWithAMessage) {
  Spec s;
  s.width = 4;
  s.height = 4;
  s.table = {0x000000, 0x0000FF, 0x00FF00};
  s.pixels = {1, 1, 1, 1, 2, 2, 2, 2};  // bottom two rows only
  Bytes b = Make(s);
  // Offset 2 is the file size field; announcing 8 more bytes than present makes the reader report
  // truncation with both lengths.
  Put32(b, 2, uint32_t(b.size() + 8));  // the header announces all four rows
  CVT_BITMAP *p = Read(b);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_EQ(msgs.errors[0], "File truncated ... Expected a file length of " +
                                std::to_string(b.size() + 8) + ", Read only " +
                                std::to_string(b.size()) + " bytes.");
  EXPECT_EQ(CvtBitmap_GetPixel(p, 0, 3), 1u);
  EXPECT_EQ(CvtBitmap_GetPixel(p, 3, 2), 2u);
  EXPECT_EQ(CvtBitmap_GetPixel(p, 0, 1), 0u);
  EXPECT_EQ(CvtBitmap_GetPixel(p, 3, 0), 0u);
  CvtBitmap_Delete(p);
  // A wrong declared size with complete data is no truncation.
  Put32(b, 2, 0x7FFFFFFF);
  b.resize(b.size() + 8, 0);
  msgs.errors.clear();
  p = Read(b);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(msgs.errors.empty()) << Errors();
  CvtBitmap_Delete(p);
}

// One 4-pixel row per depth; each row is 4 bytes, which is the padded length at every depth here.
TEST_F(BmpReader, PaletteSizesAndDepths) {
  struct Case {
    uint16_t bits;
    // 0 makes the table size default to 2^bits, as numColors shows for 1, 4 and 8 bits.
    uint32_t colorsUsed;
    int numColors;
    Bytes row;  // one row of 4 pixels
    // 1-bit 0xA0 = 1010 0000 gives 1, 0, 1, 0 (most significant bit first); 4-bit 0x1F and 0x3C
    // give 1, 15, 3, 12 (high nibble first).
    std::vector<uint32_t> indices;
    const char *status;
  } cases[] = {
      {1, 0, 2, {0xA0, 0, 0, 0}, {1, 0, 1, 0}, "Loaded 1 bpp bitmap"},
      {4, 0, 16, {0x1F, 0x3C, 0, 0}, {1, 15, 3, 12}, "Loaded uncompressed 4 bpp bitmap"},
      {8, 17, 17, {16, 0, 5, 9}, {16, 0, 5, 9}, "Loaded uncompressed 8 bpp bitmap"},
      {8, 0, 256, {255, 128, 1, 0}, {255, 128, 1, 0}, "Loaded uncompressed 8 bpp bitmap"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bits);
    Spec s;
    s.width = 4;
    s.height = 1;
    s.bits = c.bits;
    s.colorsUsed = c.colorsUsed;
    // Entry i is i * 0x010203, so entry 1 is 0x010203, which reads back as 0x030201 because the
    // file stores blue first.
    for (int i = 0; i < c.numColors; ++i) s.table.push_back(uint32_t(i * 0x010203));
    s.pixels = c.row;
    // Cleared so that the last status message belongs to this read.
    msgs.status.clear();
    CVT_BITMAP *p = Read(Make(s));
    ASSERT_NE(p, nullptr) << Errors();
    EXPECT_EQ(p->NumColors, c.numColors);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(CvtBitmap_GetPixel(p, x, 0), c.indices[x]);
    // Colour table entries are blue, green, red, reserved.
    EXPECT_EQ(CvtBitmap_GetPalEntry(p, 1), 0x030201u);
    ASSERT_FALSE(msgs.status.empty());
    EXPECT_EQ(msgs.status.back(), c.status);
    CvtBitmap_Delete(p);
  }
}

TEST_F(BmpReader, DirectColourDepths) {
  // 16-bit BI_RGB is 555.
  Spec s;
  s.width = 3;
  s.height = 1;
  s.bits = 16;
  // Three 555 pixels, little-endian, padded to 8 bytes: 0x7FFF is 31 in every channel, giving 255;
  // 0x0421 is 1 in each, and 1 * 255 / 31 = 8; 0x7C00 is red only.
  s.pixels = {0xFF, 0x7F, 0x21, 0x04, 0x00, 0x7C, 0, 0};
  CVT_BITMAP *p = Read(Make(s));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Color(p, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Color(p, 1, 0), 0x080808u);
  EXPECT_EQ(Color(p, 2, 0), 0x0000FFu);
  EXPECT_EQ(msgs.status.back(), "Loaded 16 bpp bitmap (RGB)");
  CvtBitmap_Delete(p);

  // 32-bit BI_RGB: alpha bytes all 0 mean no alpha, and T = 255 everywhere.
  s.bits = 32;
  // The alpha bytes are every fourth byte: indices 3, 7 and 11.
  s.pixels = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  p = Read(Make(s));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->HasAlpha);
  EXPECT_EQ(Color(p, 0, 0), 0xFF010203u);
  CvtBitmap_Delete(p);
  // Alpha 0x40 on pixel 1 turns alpha on for the image, and T there is 255 - 64 = 0xBF.
  s.pixels[7] = 0x40;
  p = Read(Make(s));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->HasAlpha);
  EXPECT_EQ(Color(p, 1, 0), 0xBF040506u);
  CvtBitmap_Delete(p);

  // Full 32-bit masks do not overflow: a mask of all ones scales to 0..255.
  s.compression = 3;
  // The red mask covers all 32 bits, so scaling multiplies a 32-bit value by 255, which needs more
  // than 32 bits.
  s.table = {0xFFFFFFFFu, 0x0000FF00u, 0x000000FFu};
  s.pixels = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0x80, 0, 0x80};
  p = Read(Make(s));
  ASSERT_NE(p, nullptr) << Errors();
  EXPECT_EQ(Color(p, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Color(p, 1, 0), 0u);
  // Only red is checked; the expected value works out to 127.
  EXPECT_EQ(Color(p, 2, 0) & 0xFF, 0x80000080ull * 255 / 0xFFFFFFFFull);
  EXPECT_EQ(msgs.status.back(), "Loaded 32 bpp bitmap (BITFIELDS)");
  CvtBitmap_Delete(p);

  // 24 bit rows are padded to 4 bytes.
  s = Spec{};
  s.width = 1;
  s.height = 2;
  s.bits = 24;
  // Each 3-byte pixel is padded with one byte; the first stored row is the bottom one, y = 1.
  s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  p = Read(Make(s));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Color(p, 0, 1), 0x010203u);
  EXPECT_EQ(Color(p, 0, 0), 0x040506u);
  CvtBitmap_Delete(p);
}

TEST_F(BmpReader, V5HeaderMasksAndAlphaInsideTheHeader) {
  Spec s;
  s.width = 2;
  s.height = 1;
  s.bits = 32;
  s.compression = 3;
  // A 124-byte V5 header holds the masks as its own fields, at header offsets 40 to 52.
  s.headerSize = 124;
  s.pixels = {0x10, 0x20, 0x30, 0xFF, 0x10, 0x20, 0x30, 0x00};  // BGRA
  Bytes b = Make(s);
  // 14 + 40 skips the file header to the red mask; green, blue and alpha follow in 4-byte steps.
  Put32(b, 14 + 40, 0x00FF0000);
  Put32(b, 14 + 44, 0x0000FF00);
  Put32(b, 14 + 48, 0x000000FF);
  Put32(b, 14 + 52, 0xFF000000);
  CVT_BITMAP *p = Read(b);
  ASSERT_NE(p, nullptr) << Errors();
  EXPECT_TRUE(p->HasAlpha);
  // Alpha 0xFF gives T 0, and the second pixel's alpha 0 gives T 0xFF.
  EXPECT_EQ(Color(p, 0, 0), 0x00102030u);
  EXPECT_EQ(Color(p, 1, 0), 0xFF102030u);
  CvtBitmap_Delete(p);
}

TEST_F(BmpReader, Os2CoreHeader) {
  // Hand-built 12-byte OS/2 core header with 16-bit width, height, planes and bit count.
  Bytes b = {'B', 'M'};
  // Pixel data starts after the file header, the 12-byte header and two 3-byte entries: 14 + 12 +
  // 6 = 32.
  Put32(b, 10, 14 + 12 + 2 * 3);
  Put32(b, 14, 12);
  Put16(b, 18, 3);
  Put16(b, 20, 1);
  Put16(b, 22, 1);
  Put16(b, 24, 1);
  b.insert(b.end(), {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00});  // red, blue (3-byte entries)
  // 0x40 is 0100 0000, so the pixels are 0, 1, 0; the row is padded to 4 bytes.
  b.insert(b.end(), {0x40, 0, 0, 0});
  CVT_BITMAP *p = Read(b);
  ASSERT_NE(p, nullptr) << Errors();
  EXPECT_EQ(p->xSize, 3);
  EXPECT_EQ(Color(p, 0, 0), 0x0000FFu);
  EXPECT_EQ(Color(p, 1, 0), 0xFF0000u);
  EXPECT_EQ(Color(p, 2, 0), 0x0000FFu);
  CvtBitmap_Delete(p);
}

TEST_F(BmpReader, TopDownMatchesBottomUp) {
  Spec s;
  s.width = 3;
  s.height = 2;
  s.table = {0, 0xFF, 0xFF00, 0xFF0000};
  // Bottom-up stores the bottom row first, so the image shows 3 2 1 on top and 1 2 3 below; the
  // top-down file lists the same rows top first.
  s.pixels = {1, 2, 3, 0, 3, 2, 1, 0};
  CVT_BITMAP *up = Read(Make(s));
  s.height = -2;
  s.pixels = {3, 2, 1, 0, 1, 2, 3, 0};
  CVT_BITMAP *down = Read(Make(s));
  ASSERT_TRUE(up && down);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Color(up, x, y), Color(down, x, y));
  // Both read back with y = 0 as the top row.
  EXPECT_EQ(CvtBitmap_GetPixel(up, 0, 0), 3u);
  CvtBitmap_Delete(up);
  CvtBitmap_Delete(down);
}

// One hex digit per index (its low 4 bits), top row first, each row ended with '/'.
std::string Rows(CVT_BITMAP *p) {
  std::string s;
  for (int y = 0; y < p->ySize; ++y) {
    for (int x = 0; x < p->xSize; ++x) s += "0123456789ABCDEF"[CvtBitmap_GetPixel(p, x, y) & 15];
    s += '/';
  }
  return s;
}

// First case: two 5s, two 6s, end of line, one 7, end of line, end of bitmap; decoding starts at
// the bottom, so 5566 is y = 1 and 7000 is y = 0. Delta 2,1 moves two right and one row up,
// putting the 4 at x = 2 of the top row.
TEST_F(BmpReader, RunLengthDecoding) {
  struct Case {
    const char *what;
    uint16_t bits;
    int width, height;
    Bytes data;
    const char *rows;   // expected indices, top row first; nullptr: fails
    const char *error;  // expected message (failure or warning)
  } cases[] = {
      {"RLE8 runs and end of line",
       8,
       4,
       2,
       {2, 5, 2, 6, 0, 0, 1, 7, 0, 0, 0, 1},
       "7000/5566/",
       nullptr},
      {"RLE8 absolute run with pad", 8, 4, 1, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1}, "1239/", nullptr},
      {"RLE8 delta", 8, 4, 2, {0, 2, 2, 1, 1, 4, 0, 1}, "0040/0000/", nullptr},
      {"RLE8 data after the last row",
       8,
       2,
       1,
       {2, 1, 0, 0, 2, 3, 0, 1},
       nullptr,
       "DecompressRLE8: Data after end of image"},
      {"RLE4 alternating nibbles", 4, 5, 1, {5, 0x12, 0, 1}, "12121/", nullptr},
      // 5 pixels: 3 data bytes and a pad byte; then a run of two 4s.
      {"RLE4 absolute run of 5",
       4,
       7,
       1,
       {0, 5, 0x12, 0x34, 0x50, 0xEE, 2, 0x44, 0, 1},
       "1234544/",
       nullptr},
      // 7 pixels: 4 data bytes, no pad.
      {"RLE4 absolute run of 7",
       4,
       8,
       1,
       {0, 7, 0x12, 0x34, 0x56, 0x70, 1, 0x90, 0, 1},
       "12345679/",
       nullptr},
      {"RLE4 data after the last row end quietly",
       4,
       2,
       1,
       {2, 0x11, 0, 0, 2, 0x22, 0, 1},
       "11/",
       nullptr},
      {"RLE8 runs past the right edge are dropped", 8, 2, 1, {200, 3, 0, 1}, "33/", nullptr},
      {"RLE8 big deltas stay outside", 8, 2, 2, {0, 2, 255, 255, 5, 1, 0, 1}, "00/00/", nullptr},
  };
  // In RLE4 a run byte 0x12 alternates its nibbles, 1 2 1 2 1 for 5 pixels; data after the last
  // row refuses an RLE8 file but ends an RLE4 file quietly.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Spec s;
    s.width = c.width;
    s.height = c.height;
    s.bits = c.bits;
    // Compression 1 is RLE8 and 2 is RLE4, each matched to its depth.
    s.compression = c.bits == 8 ? 1 : 2;
    // The real data length, since a size of 0 draws a warning, as the last block shows.
    s.imageSize = uint32_t(c.data.size());
    // 16 entries, so every nibble index has a table entry.
    s.colorsUsed = 16;
    s.table.assign(16, 0);
    s.pixels = c.data;
    msgs.errors.clear();
    CVT_BITMAP *p = Read(Make(s));
    // A null rows entry expects refusal with exactly the listed message.
    if (!c.rows) {
      EXPECT_EQ(p, nullptr);
      ASSERT_EQ(msgs.errors.size(), 1u);
      EXPECT_EQ(msgs.errors[0], c.error);
      continue;
    }
    ASSERT_NE(p, nullptr) << Errors();
    // Decoded cases must give no message at all.
    EXPECT_TRUE(msgs.errors.empty()) << Errors();
    EXPECT_EQ(Rows(p), c.rows);
    CvtBitmap_Delete(p);
  }
  // An image size of 0 warns and decodes anyway.
  Spec s;
  s.width = 2;
  s.height = 1;
  s.compression = 1;
  s.table.assign(4, 0);
  // A run of two 3s, then end of bitmap; with size 0 it still decodes to "33/".
  s.pixels = {2, 3, 0, 1};
  msgs.errors.clear();
  CVT_BITMAP *p = Read(Make(s));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_EQ(msgs.errors[0],
            "Illegal file format: 8 BPP, RLE8, NumPixelBytes == 0. Converting anyhow.");
  EXPECT_EQ(Rows(p), "33/");
  CvtBitmap_Delete(p);
}

TEST_F(BmpReader, MemoryBlockEntry) {
  Spec s;
  s.width = 2;
  s.height = 1;
  s.bits = 8;
  s.colorsUsed = 2;
  s.table = {0x112233, 0x445566};
  s.pixels = {1, 0, 0, 0};
  Bytes file = Make(s);
  // Drops the 14-byte file header, leaving a block that starts at the info header.
  Bytes block(file.begin() + 14, file.end());
  // No separate pixels: they are found after the header and the colour table.
  CVT_BITMAP *p = BmpReader_ReadDib(block.data(), block.size(), nullptr, 0);
  ASSERT_NE(p, nullptr) << Errors();
  // Index 1 is 0x445566, stored as B 0x66, G 0x55, R 0x44, so it reads as 0x665544.
  EXPECT_EQ(Color(p, 0, 0), 0x665544u);
  EXPECT_EQ(Color(p, 1, 0), 0x332211u);
  CvtBitmap_Delete(p);
  // A separate pixel pointer replaces the default position.
  const uint8_t pixels[4] = {0, 1, 0, 0};
  // The last 4 bytes, the pixel row, are cut from the block, and pixels supplies the row instead:
  // x = 1 gets index 1.
  p = BmpReader_ReadDib(block.data(), block.size() - 4, pixels, sizeof pixels);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CvtBitmap_GetPixel(p, 1, 0), 1u);
  CvtBitmap_Delete(p);
  // 32-bit bit fields of a 40-byte header: the masks follow the header.
  Spec t;
  t.width = 1;
  t.height = 1;
  t.bits = 32;
  t.compression = 3;
  t.table = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
  t.pixels = {0x11, 0x22, 0x33, 0x44};
  file = Make(t);
  block.assign(file.begin() + 14, file.end());
  // The masks sit right after the 40-byte header inside the block; red from byte 0x11, green 0x22
  // and blue 0x33 give 0x332211.
  p = BmpReader_ReadDib(block.data(), block.size(), nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Color(p, 0, 0), 0x332211u);
  CvtBitmap_Delete(p);
  // 8 bytes cannot hold the header.
  EXPECT_EQ(BmpReader_ReadDib(block.data(), 8, nullptr, 0), nullptr);
  EXPECT_EQ(BmpReader_ReadDib(nullptr, 0, nullptr, 0), nullptr);
}

}  // namespace

namespace {

// Random damage to good files: whatever the reader makes of them, it neither crashes nor
// reads outside its input (checked under the sanitizers), and every index has an entry.
TEST_F(BmpReader, DamagedFilesNeverCrash) {
  // Seeds from eight good files covering RLE, OS/2, V5 and bit-field layouts.
  std::vector<Bytes> seeds;
  for (const char *name :
       {"pal1", "pal4rle", "pal8rle", "pal8os2", "pal8v5", "rgb16bfdef", "rgb24", "rgb32bf"})
    seeds.push_back(testsupport::ReadBytes(kSuite + "/g/" + name + ".bmp"));
  // Only the first seed is checked for the suite being present.
  if (seeds[0].empty()) GTEST_SKIP() << "bmpsuite not found";
  // Fixed seed: every run damages the files the same way, so a failing round number can be
  // reproduced.
  uint32_t rng = 0xC0FFEE;
  // xorshift32 with shifts 13, 17 and 5, advancing rng in place.
  auto next = [&] {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return rng;
  };
  int decoded = 0;
  for (int round = 0; round < 1500; ++round) {
    Bytes b = seeds[next() % seeds.size()];
    // 1 to 4 byte changes per round.
    int edits = 1 + int(next() % 4);
    for (int e = 0; e < edits; ++e) {
      // Mostly the headers, sometimes anywhere.
      size_t pos = next() % 4 ? next() % 160 : next() % b.size();
      if (pos < b.size()) b[pos] = uint8_t(next());
    }
    // One round in five also cuts the file to a random shorter length, at most size - 1.
    if (next() % 5 == 0) b.resize(next() % b.size());
    // Keep the run quick: skip damage that only asks for a huge image.
    if (b.size() >= 26) {
      // Only the low two bytes of the header size field are read; 12 picks the OS/2 layout.
      uint32_t hs = b[14] | b[15] << 8;
      // The OS/2 width is an unsigned 16-bit field and its height a signed 16-bit one; other
      // headers use signed 32-bit fields, and the 64-bit product cannot overflow.
      int64_t w = hs == 12 ? (b[18] | b[19] << 8)
                           : int32_t(b[18] | b[19] << 8 | b[20] << 16 | uint32_t(b[21]) << 24);
      int64_t h = hs == 12 ? int16_t(b[20] | b[21] << 8)
                           : int32_t(b[22] | b[23] << 8 | b[24] << 16 | uint32_t(b[25]) << 24);
      // Skips rounds whose |w| * |h| exceeds 1 << 22 = 4194304 pixels.
      if (std::llabs(w) * std::llabs(h) > (1 << 22)) continue;
    }
    msgs.errors.clear();
    CVT_BITMAP *p = Read(b);
    if (!p) {
      // A refusal must always leave a message.
      ASSERT_FALSE(msgs.errors.empty()) << "round " << round;
      continue;
    }
    ++decoded;
    if (p->NumColors) {
      for (int y = 0; y < p->ySize; ++y) {
        const uint8_t *row = CvtBitmap_GetRow(p, y);
        // One byte per palettised pixel in the row from CvtBitmap_GetRow, each below NumColors.
        for (int x = 0; x < p->xSize; ++x) ASSERT_LT(row[x], p->NumColors) << "round " << round;
      }
    }
    CvtBitmap_Delete(p);
  }
  // More than 100 of the 1500 rounds must decode, so the damage still reaches the decoding paths
  // and not only header refusals.
  EXPECT_GT(decoded, 100);
}

}  // namespace
