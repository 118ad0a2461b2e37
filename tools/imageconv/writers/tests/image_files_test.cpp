// The binary outputs. C streams are parsed by a reader written here from the stream table
// (not from the writer) and cross-checked with the C file of the same image; BMP, GIF and
// PNG files are decoded by Pillow, ImageMagick, giflib and pngcheck, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "c_bitmap_writer.h"
#include "cvt_options.h"
#include "gif_writer.h"
#include "image_files.h"
#include "palette_file.h"
#include "png_writer.h"
#include "report.h"
#include "support/message_capture.h"
#include "support/test_support.h"
#include "test_images.h"

namespace {

using Bytes = std::string;

// Writes the bitmap as a C stream into memory and returns its bytes. Only the format, byte order,
// NoPalette and UseARGB options are set here. pResult receives the writer's return value;
// EdgeCases expects 1 together with empty output when a stream cannot be written.
Bytes Stream(const CVT_BITMAP *p, int format, int bigEndian = 0, int noPalette = 0,
             int argb = 0, int *pResult = nullptr) {
  hostlib::TextOut out;
  SAVE_OPTIONS opt;
  opt.Format = format;
  opt.BigEndian = bigEndian;
  opt.NoPalette = noPalette;
  opt.UseARGB = argb;
  int r = CStream_Write(out, p, opt);
  if (pResult) *pResult = r;
  return out.String();
}

// Reads a little-endian 16-bit value at offset i, so the bytes 0x42 0x4D give 0x4D42. The caller
// must make sure that i + 1 lies inside b.
unsigned U16(const Bytes &b, size_t i) { return uint8_t(b[i]) | uint8_t(b[i + 1]) << 8; }

/*---- An independent C stream reader ----*/

struct StreamImage {
  // These are the eight 16-bit header words in stream order, magic at offset 0 up to hasTrans at
  // offset 14. Together they make a 16-byte header.
  unsigned magic, method, xSize, ySize, bytesPerLine, bpp, numColors, hasTrans;
  std::vector<uint32_t> palette;
  Bytes data;  // everything after the palette
};

// Decodes the header, then reads numColors palette entries of 4 little-endian bytes each.
// Everything after them is the pixel data. For example, 16 colours put the data at offset 16 + 64
// = 80; with NoPalette, numColors is 0 and the data start at 16.
StreamImage ParseStream(const Bytes &b) {
  StreamImage s{};
  s.magic = U16(b, 0);
  s.method = U16(b, 2);
  s.xSize = U16(b, 4);
  s.ySize = U16(b, 6);
  s.bytesPerLine = U16(b, 8);
  s.bpp = U16(b, 10);
  s.numColors = U16(b, 12);
  s.hasTrans = U16(b, 14);
  size_t pos = 16;
  for (unsigned i = 0; i < s.numColors; ++i, pos += 4) {
    // The top byte is widened to uint32_t before the shift by 24. A plain uint8_t promotes to int,
    // and a value such as 0x80 would then reach the sign bit.
    s.palette.push_back(uint8_t(b[pos]) | uint8_t(b[pos + 1]) << 8 | uint8_t(b[pos + 2]) << 16 |
                        uint32_t(uint8_t(b[pos + 3])) << 24);
  }
  s.data = b.substr(pos);
  return s;
}

// Expands an RLE stream into per-pixel byte groups of `unit` bytes (RLE4: nibbles).
std::vector<Bytes> ExpandRle(const Bytes &d, size_t pixels, int unit, bool nibbles) {
  std::vector<Bytes> out;
  size_t pos = 0;
  // Each step reads one count byte. A non-zero count repeats the next `unit` bytes count times. A
  // zero count starts a literal block whose next byte n is the number of values that follow. The
  // loop stops at the pixel count or at the end of the data.
  while (out.size() < pixels && pos < d.size()) {
    int count = uint8_t(d[pos++]);
    if (count) {
      Bytes v = d.substr(pos, size_t(unit));
      pos += size_t(unit);
      for (int i = 0; i < count; ++i) out.push_back(v);
    } else {
      int n = uint8_t(d[pos++]);
      if (nibbles) {
        for (int i = 0; i < n; ++i) {
          uint8_t byte = uint8_t(d[pos + size_t(i / 2)]);
          // Nibbles are taken high nibble first: value 0 is byte >> 4 and value 1 is byte & 15,
          // both from the same byte.
          out.push_back(Bytes(1, char(i % 2 ? byte & 15 : byte >> 4)));
        }
        // An odd count rounds up to a whole byte. Three nibbles use 2 bytes, and the low half of
        // the last byte goes unused.
        pos += size_t((n + 1) / 2);
      } else {
        for (int i = 0; i < n; ++i, pos += size_t(unit)) out.push_back(d.substr(pos, size_t(unit)));
      }
    }
  }
  // The stream must end exactly with its last pixel, with no terminating 0 and no spare bytes. If
  // the data run out early, out comes back short, and callers catch that with their size check.
  EXPECT_EQ(pos, d.size()) << "bytes after the last pixel";
  return out;
}

// Numbers of the _ac array of a C file, in order (comments skipped; "X"/"_" 1-bit rows
// read as a byte each).
std::vector<uint32_t> CArrayValues(const std::string &text) {
  std::vector<uint32_t> v;
  // Scans from the first "{" after "_ac" up to the next "};", so only the array body is read.
  size_t start = text.find("_ac");
  start = text.find("{", start) + 1;
  size_t end = text.find("};", start);
  for (size_t i = start; i < end;) {
    // Block comments and preprocessor lines are skipped so that numbers inside them are not
    // counted.
    if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i) + 2;
    } else if (text.compare(i, 1, "#") == 0) {
      i = text.find("\n", i);
    } else if (std::isxdigit(uint8_t(text[i])) || text[i] == 'X' || text[i] == '_') {
      size_t j = i;
      if (text[i] == 'X' || text[i] == '_') {
        uint32_t byte = 0;
        // Each X or _ is one bit, most significant first, with X as 1. For example, "X_X_____"
        // gives 0xA0.
        for (; text[j] == 'X' || text[j] == '_'; ++j) byte = byte << 1 | (text[j] == 'X');
        v.push_back(byte);
      } else {
        while (std::isalnum(uint8_t(text[j]))) ++j;
        // The token runs over all letters and digits. stoul with base 0 accepts both 0x-prefixed
        // hex and decimal, and it stops at a trailing suffix letter, so "0x1Fu" gives 0x1F.
        v.push_back(uint32_t(std::stoul(text.substr(i, j - i), nullptr, 0)));
      }
      i = j;
    } else {
      ++i;
    }
  }
  return v;
}

// Writes the C file of the image under the name "x.c". NoPalette is set for the formats above 7,
// which are the ones the stream test expects to carry no palette.
std::string CFile(const CVT_BITMAP *p, int format) {
  hostlib::TextOut out;
  SAVE_OPTIONS opt;
  opt.Format = format;
  opt.NoPalette = format > 7;
  CBitmap_Write(out, p, opt, "x.c");
  return out.String();
}

// For each format and both byte orders, the test checks the stream header, then the stream data
// against the C file's array. For the RLE formats it also checks that the stream expands back to
// the image's pixels.
TEST(CStream, EveryFormatMatchesTheCFileOfTheSameImage) {
  BitmapPtr pal = MakePaletteImage(300, 5, 16);
  BitmapPtr pal2 = MakePaletteImage(13, 3, 2);
  BitmapPtr pal4 = MakePaletteImage(13, 3, 4);
  BitmapPtr pal256 = MakePaletteImage(300, 5, 200);
  BitmapPtr tc = MakeTrueColorImage(300, 5);
  struct Case {
    int format;
    const CVT_BITMAP *p;
    unsigned bpp;
    // When wordBytes is 2 or 4, the stream data are compared as words against the C array's word
    // literals. Otherwise they are compared byte by byte.
    int wordBytes;  // plain pixel words: 2 or 4 (byte order follows BigEndian), 3, or 0
  } cases[] = {
      {1, pal2.get(), 1, 0},  {2, pal4.get(), 2, 0},  {4, pal.get(), 4, 0},
      {5, pal256.get(), 8, 0}, {6, pal.get(), 4, 0},  {7, pal256.get(), 8, 0},
      {8, tc.get(), 16, 2},   {9, tc.get(), 16, 2},   {10, tc.get(), 16, 2},
      {11, tc.get(), 16, 2},  {12, tc.get(), 16, 0},  {13, tc.get(), 16, 0},
      {15, tc.get(), 32, 0},  {16, tc.get(), 32, 4},  {17, tc.get(), 24, 3},
      {18, tc.get(), 8, 0},   {19, tc.get(), 16, 2},  {20, tc.get(), 16, 2},
      {21, tc.get(), 16, 2},  {22, tc.get(), 16, 2},  {23, tc.get(), 16, 2},
      {24, tc.get(), 16, 2},  {25, tc.get(), 24, 3},  {26, tc.get(), 24, 3},
      {27, tc.get(), 24, 3},  {28, tc.get(), 24, 3},  {29, tc.get(), 32, 4},
  };
  for (const Case &c : cases) {
    for (int be = 0; be < 2; ++be) {
      SCOPED_TRACE("format " + std::to_string(c.format) + (be ? " big-endian" : ""));
      StreamImage s = ParseStream(Stream(c.p, c.format, be));
      const unsigned w = unsigned(c.p->xSize), h = unsigned(c.p->ySize);
      EXPECT_EQ(s.magic, 0x4D42u);
      // Formats 1, 2, 4 and 5 share method 100; every other format, 3 included, keeps its own
      // number. For example, format 4 gives 100 and format 6 gives 6.
      EXPECT_EQ(s.method, c.format <= 5 && c.format != 3 ? 100u : unsigned(c.format));
      EXPECT_EQ(s.xSize, w);
      EXPECT_EQ(s.ySize, h);
      EXPECT_EQ(s.bpp, c.bpp);
      // Formats 12 and 13 store 0. The others round bits up to whole bytes: 13 pixels at 2 bpp
      // give (26 + 7) / 8 = 4, and 300 pixels at 4 bpp give 150.
      EXPECT_EQ(s.bytesPerLine, c.format == 12 || c.format == 13 ? 0u : (w * c.bpp + 7) / 8);
      const bool palette = c.format <= 7;
      EXPECT_EQ(s.numColors, palette ? unsigned(c.p->NumColors) : 0u);
      for (unsigned i = 0; i < s.numColors; ++i)
        EXPECT_EQ(s.palette[i], CvtBitmap_GetPalEntry(c.p, int(i)));

      // The C file's array holds the same values: bytes for packed, 3-byte and RLE
      // data, words for the plain 16- and 32-bit formats.
      std::vector<uint32_t> ref = CArrayValues(CFile(c.p, c.format));
      std::vector<uint32_t> got;
      if (c.wordBytes == 2 || c.wordBytes == 4) {
        // Words are built only while a whole word is left, so trailing bytes shorter than a word
        // are not compared.
        for (size_t i = 0; i + size_t(c.wordBytes) <= s.data.size(); i += size_t(c.wordBytes)) {
          uint32_t v = 0;
          for (int k = 0; k < c.wordBytes; ++k) {
            // The same value comes out of either order. For example, a 16-bit 0x001F is read from
            // 1F 00 little-endian and from 00 1F big-endian.
            int shift = be ? 8 * (c.wordBytes - 1 - k) : 8 * k;
            v |= uint32_t(uint8_t(s.data[i + size_t(k)])) << shift;
          }
          got.push_back(v);
        }
      } else {
        for (char b : s.data) got.push_back(uint8_t(b));
        // The ref.empty() test keeps back() from being called on an empty vector.
        if (!ref.empty() && (c.format == 6 || c.format == 7 || c.format == 12 ||
                             c.format == 13 || c.format == 15 || c.format == 18)) {
          EXPECT_EQ(ref.back(), 0u);  // the C array's closing 0 is no part of the stream
          ref.pop_back();
        }
      }
      EXPECT_EQ(got, ref);
      // RLE streams decode back to the image.
      if (c.format == 6 || c.format == 7) {
        // Format 6 packs two indices per literal byte, while format 7 uses one byte per index.
        auto px = ExpandRle(s.data, size_t(w) * h, 1, c.format == 6);
        // ASSERT stops this case before px is indexed past its end.
        ASSERT_EQ(px.size(), size_t(w) * h);
        for (unsigned i = 0; i < w * h; ++i)
          ASSERT_EQ(uint8_t(px[i][0]), CvtBitmap_GetPixel(c.p, int(i % w), int(i / w)));
      } else if (c.format == 15) {
        // Format 15 units are 4 bytes, assembled low byte first, and must equal the stored pixel
        // value.
        auto px = ExpandRle(s.data, size_t(w) * h, 4, false);
        ASSERT_EQ(px.size(), size_t(w) * h);
        for (unsigned i = 0; i < w * h; ++i) {
          uint32_t v = uint8_t(px[i][0]) | uint8_t(px[i][1]) << 8 | uint8_t(px[i][2]) << 16 |
                       uint32_t(uint8_t(px[i][3])) << 24;
          ASSERT_EQ(v, CvtBitmap_GetPixel(c.p, int(i % w), int(i / w)));
        }
      } else if (c.format == 18) {
        // Format 18 units are single bytes compared with the top byte of each pixel.
        auto px = ExpandRle(s.data, size_t(w) * h, 1, false);
        ASSERT_EQ(px.size(), size_t(w) * h);
        for (unsigned i = 0; i < w * h; ++i)
          ASSERT_EQ(uint8_t(px[i][0]), CvtBitmap_GetPixel(c.p, int(i % w), int(i / w)) >> 24);
      }
    }
  }
}

TEST(CStream, EdgeCases) {
  // This is a 3 x 1 image with two colours. Pixels 1, 0, 1 pack MSB first into 101 followed by
  // zero padding, which is 0xA0, in one byte per line.
  BitmapPtr p(CvtBitmap_Create(3, 1, 2));
  CvtBitmap_SetPixel(p.get(), 0, 0, 1);
  CvtBitmap_SetPixel(p.get(), 2, 0, 1);
  StreamImage s = ParseStream(Stream(p.get(), 1));
  EXPECT_EQ(s.data, Bytes("\xA0", 1));
  EXPECT_EQ(s.bytesPerLine, 1u);

  // 565 white and red, both byte orders; M8888I opaque red.
  BitmapPtr tc(CvtBitmap_Create(2, 1, 0));
  CvtBitmap_SetPixel(tc.get(), 0, 0, 0xFFFFFF);
  CvtBitmap_SetPixel(tc.get(), 1, 0, 0x0000FF);
  // The pixel value 0x0000FF becomes the 16-bit word 0x001F. Big-endian writes it as 00 1F and
  // little-endian as 1F 00.
  EXPECT_EQ(ParseStream(Stream(tc.get(), 8, 1)).data, Bytes("\xFF\xFF\x00\x1F", 4));
  EXPECT_EQ(ParseStream(Stream(tc.get(), 8, 0)).data, Bytes("\xFF\xFF\x1F\x00", 4));
  // substr(4) skips the first pixel's 4 bytes, so only the second pixel is compared, in each byte
  // order.
  EXPECT_EQ(ParseStream(Stream(tc.get(), 29, 1)).data.substr(4), Bytes("\xFF\xFF\x00\x00", 4));
  EXPECT_EQ(ParseStream(Stream(tc.get(), 29, 0)).data.substr(4), Bytes("\x00\x00\xFF\xFF", 4));
  // 3-byte formats: T first, then the 16-bit value high byte first, whatever the order.
  EXPECT_EQ(ParseStream(Stream(tc.get(), 27, 1)).data.substr(3), Bytes("\x00\x00\x1F", 3));

  // NoPalette: no entries; UseARGB: alpha on top, red and blue swapped; HasTrans.
  BitmapPtr pal = MakePaletteImage(4, 2, 3);
  pal->HasTrans = 1;
  CvtBitmap_SetPalEntry(pal.get(), 1, 0x80332211);
  // With NoPalette set, no entries are written but HasTrans still is. A 4 x 2 image at 2 bpp needs
  // one byte per line, which makes 2 data bytes.
  StreamImage np = ParseStream(Stream(pal.get(), 2, 0, 1));
  EXPECT_EQ(np.numColors, 0u);
  EXPECT_EQ(np.data.size(), 2u);
  EXPECT_EQ(np.hasTrans, 1u);
  StreamImage argb = ParseStream(Stream(pal.get(), 2, 0, 0, 1));
  // Under UseARGB the entry 0x80332211 becomes 0x7F112233: the top byte is 255 - 0x80 = 0x7F, and
  // the 0x33 and 0x11 bytes trade places. Without the option the entry is written unchanged.
  EXPECT_EQ(argb.palette[1], 0x7F112233u);
  EXPECT_EQ(ParseStream(Stream(pal.get(), 2)).palette[1], 0x80332211u);

  // Formats a stream cannot hold, and fields beyond 16 bits.
  testsupport::Messages msgs;
  int r = 0;
  // An unknown format and format 14 both return 1 and write nothing.
  EXPECT_EQ(Stream(tc.get(), 99, 0, 0, 0, &r), "");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Stream(tc.get(), 14, 0, 0, 0, &r), "");
  EXPECT_EQ(r, 1);
  // At 32 bpp, 16384 pixels need 65536 bytes per line, one more than a 16-bit header field holds.
  // It is the only error message expected from these three failures. At 16 bpp the same width
  // needs 32768 bytes, which fits.
  BitmapPtr wide(CvtBitmap_Create(16384, 1, 0));
  EXPECT_EQ(Stream(wide.get(), 16, 0, 0, 0, &r), "");
  EXPECT_EQ(r, 1);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_NE(msgs.errors[0].find("65536 bytes per line"), std::string::npos) << msgs.errors[0];
  EXPECT_EQ(ParseStream(Stream(wide.get(), 8)).bytesPerLine, 32768u);
}

/*---- Independent decoders ----*/

// The files handed to the outside decoders live in a folder of this program's own.
std::string Save(const std::string &name, const Bytes &bytes) {
  // The folder is created once, on the first call, and shared by every test. Files with the same
  // name are overwritten, and each test removes its own files.
  static const testsupport::TempDir dir("pixw");
  std::string path = dir / name;
  testsupport::WriteFile(path, bytes);
  return path;
}

// The tool counts as present when the command, with all its output discarded, returns a zero
// status from std::system.
bool Have(const std::string &cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

bool HavePillow() { return Have("/usr/bin/python3 -c 'import PIL'"); }
bool HaveMagick() { return Have("convert -version"); }

// RGBA bytes of a file as Pillow decodes it.
Bytes PillowRgba(const std::string &path) {
  // Pillow converts the file to RGBA and writes the raw bytes to standard output, which RunCommand
  // returns.
  return testsupport::RunCommand(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; "
      "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())\" '" +
      path + "'");
}
Bytes MagickRgba(const std::string &path) {
  // ImageMagick writes raw 8-bit RGBA to standard output, and its error output is discarded.
  return testsupport::RunCommand("convert '" + path + "' -depth 8 rgba:- 2>/dev/null");
}

// What a decoder should see: alpha = 255 - T when `alpha`, else opaque.
Bytes ExpectedRgba(const CVT_BITMAP *p, bool alpha) {
  // The colour's low byte is red, then green, then blue, and the top byte is T. For example,
  // 0x80332211 with alpha gives the bytes 11 22 33 7F.
  Bytes out;
  for (int y = 0; y < p->ySize; ++y) {
    for (int x = 0; x < p->xSize; ++x) {
      CVT_COLOR c = CvtBitmap_GetColor(p, x, y);
      out += char(c & 0xFF);
      out += char((c >> 8) & 0xFF);
      out += char((c >> 16) & 0xFF);
      out += char(alpha ? 255 - (c >> 24) : 255);
    }
  }
  return out;
}

// Runs a writer that takes no options, expects it to return 0, and returns whatever it wrote, even
// after a failure.
Bytes Write(int (*fn)(hostlib::TextOut &, const CVT_BITMAP *), const CVT_BITMAP *p) {
  hostlib::TextOut out;
  EXPECT_EQ(fn(out, p), 0);
  return out.String();
}

TEST(BmpFile, PillowAndImageMagickReadEveryDepth) {
  if (!HavePillow() || !HaveMagick()) GTEST_SKIP() << "python3-pil and imagemagick are needed";
  BitmapPtr images[] = {MakePaletteImage(13, 5, 2), MakePaletteImage(13, 5, 16),
                        MakePaletteImage(31, 4, 256), MakeTrueColorImage(45, 4),
                        MakeTrueColorImage(45, 4)};
  // The fourth and fifth images come from the same generator. Clearing HasAlpha on the fourth
  // gives a 24-bit file, while the fifth keeps its alpha.
  images[3]->HasAlpha = 0;  // 24 bits
  for (auto &img : images) {
    SCOPED_TRACE(std::to_string(img->NumColors) + " colours, alpha " +
                 std::to_string(img->HasAlpha));
    Bytes file = Write(BmpFile_Write, img.get());
    EXPECT_EQ(U16(file, 0), 0x4D42u);
    // The file size at offset 2 is 32 bits wide, so it is built from two 16-bit halves and must
    // equal the file's length.
    EXPECT_EQ(U16(file, 2) | U16(file, 4) << 16, file.size());
    std::string path = Save("img.bmp", file);
    Bytes expected = ExpectedRgba(img.get(), img->HasAlpha != 0);
    EXPECT_TRUE(MagickRgba(path) == expected);
    // Pillow reads the fourth byte of 32-bit BI_RGB pixels as padding.
    EXPECT_TRUE(PillowRgba(path) == ExpectedRgba(img.get(), false));
    std::remove(path.c_str());
  }
}

// A palette image with `n` colours, as many distinct ones.
BitmapPtr PaletteImage(int w, int h, int n, uint32_t seed) {
  BitmapPtr p(CvtBitmap_Create(w, h, n));
  std::mt19937 rng(seed);
  // Entry i is i * 0x010203, plus 0x0F0000 for odd i. For example, entry 1 is 0x100203 and entry 2
  // is 0x020406. The seeded generator makes the pixels repeat from run to run.
  for (int i = 0; i < n; ++i) CvtBitmap_SetPalEntry(p.get(), i, uint32_t(i) * 0x010203u + 0x0F0000u * uint32_t(i & 1));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) CvtBitmap_SetPixel(p.get(), x, y, rng() % uint32_t(n));
  return p;
}

Bytes Gif(const CVT_BITMAP *p) {
  // The image is first reduced by GifWriter_Prepare, and only that copy is coded.
  BitmapPtr prepared(GifWriter_Prepare(p));
  EXPECT_NE(prepared, nullptr);
  hostlib::TextOut out;
  EXPECT_EQ(GifFile_Write(out, prepared.get()), 0);
  return out.String();
}

TEST(GifFile, TablesFlagsAndIndependentDecoders) {
  const bool pillow = HavePillow(), giflib = Have("gif2rgb -h");
  if (!pillow || !giflib) GTEST_SKIP() << "python3-pil and giflib-tools are needed";
  struct Case {
    int colours, w, h;
    uint8_t flags;
    int minCode;
  } cases[] = {
      {2, 17, 9, 0x80, 2},
      {3, 20, 10, 0x91, 2},
      {256, 64, 48, 0xF7, 8},
      {16, 400, 300, 0xB3, 4},  // noise: many more than 4096 codes, clear codes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours");
    BitmapPtr img = PaletteImage(c.w, c.h, c.colours, uint32_t(c.colours));
    Bytes file = Gif(img.get());
    // Byte 10 holds the screen descriptor's flags, and their low 3 bits k give a global table of
    // 2^(k+1) entries of 3 bytes each. For example, 0xF7 gives 256 entries, which is 768 bytes,
    // while 0x80 gives 2 entries, which is 6 bytes.
    EXPECT_EQ(uint8_t(file[10]), c.flags);
    const size_t table = size_t(3) << ((c.flags & 7) + 1);
    // The 6-byte signature, the 7-byte screen descriptor, the colour table and the 10-byte image
    // descriptor come before the LZW minimum code size byte.
    EXPECT_EQ(uint8_t(file[13 + table + 10]), c.minCode);
    std::string path = Save("img.gif", file);
    EXPECT_TRUE(PillowRgba(path) == ExpectedRgba(img.get(), false));
    int status = 0;
    // gif2rgb -1 writes a single file of RGB triples, so the expected bytes drop every fourth
    // (alpha) byte.
    testsupport::RunCommand("gif2rgb -1 -o '" + path + ".rgb' '" + path + "'", &status);
    EXPECT_EQ(status, 0);
    Bytes rgb = testsupport::ReadFile(path + ".rgb");
    Bytes expected = ExpectedRgba(img.get(), false), expectedRgb;
    for (size_t i = 0; i < expected.size(); i += 4) expectedRgb += expected.substr(i, 3);
    EXPECT_TRUE(rgb == expectedRgb);
    std::remove(path.c_str());
    std::remove((path + ".rgb").c_str());
  }
}

TEST(GifFile, TransparentPixelsStayTransparentAndApart) {
  // Index 0 transparent, and an opaque entry of the same colour: both survive.
  BitmapPtr p(CvtBitmap_Create(6, 2, 3));
  CvtBitmap_SetPalEntry(p.get(), 0, 0x123456);
  CvtBitmap_SetPalEntry(p.get(), 1, 0x123456);
  CvtBitmap_SetPalEntry(p.get(), 2, 0xFF0000);
  p->HasTrans = 1;
  for (int x = 0; x < 6; ++x) {
    CvtBitmap_SetPixel(p.get(), x, 0, uint32_t(x % 3));
    CvtBitmap_SetPixel(p.get(), x, 1, uint32_t((x + 1) % 3));
  }
  BitmapPtr q(GifWriter_Prepare(p.get()));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->HasTrans);
  EXPECT_EQ(CvtBitmap_GetPalEntry(p.get(), 0), 0x123456u);  // source untouched
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool transparent = CvtBitmap_GetPixel(p.get(), x, y) == 0;
      // Pixels keep index 0 exactly where the source had index 0. Entry 1, which has the same
      // colour as the transparent entry, must still stay an opaque index of its own.
      EXPECT_EQ(CvtBitmap_GetPixel(q.get(), x, y) == 0, transparent) << x << "," << y;
      if (!transparent) {
        EXPECT_EQ(CvtBitmap_GetColor(q.get(), x, y) & 0xFFFFFF, CvtBitmap_GetColor(p.get(), x, y));
      }
    }
  // A true-colour image with alpha: T = 255 becomes the transparent entry.
  BitmapPtr tc = MakeTrueColorImage(20, 4);
  BitmapPtr tq(GifWriter_Prepare(tc.get()));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(CvtBitmap_GetPixel(tq.get(), x, y) == 0, CvtBitmap_GetPixel(tc.get(), x, y) >> 24 == 255);
  // The checks above run without Pillow; only the file part is skipped.
  if (!HavePillow()) GTEST_SKIP() << "python3-pil is needed";
  Bytes file = Gif(p.get());
  // This is a graphic control extension whose flags byte 01 turns transparency on, with a delay of
  // 0, transparent index 0 and the block terminator.
  EXPECT_NE(file.find(Bytes("\x21\xF9\x04\x01\x00\x00\x00\x00", 8)), std::string::npos);
  std::string path = Save("trans.gif", file);
  Bytes rgba = PillowRgba(path);
  for (int i = 0; i < 12; ++i) {
    const bool transparent = CvtBitmap_GetPixel(p.get(), i % 6, i / 6) == 0;
    EXPECT_EQ(uint8_t(rgba[size_t(4 * i + 3)]), transparent ? 0 : 255) << i;
  }
  std::remove(path.c_str());
}

TEST(GifFile, PaletteImagesGetTheBestPaletteOfTheirColours) {
  // The shortcut for palette images gives what the best palette of the same picture in
  // true colour gives: same entries in the same order, same pixels.
  for (int n : {1, 2, 7, 200, 256}) {
    BitmapPtr p = PaletteImage(40, 30, n, uint32_t(n) + 5);
    // For n > 2, entry 1 is given the colour of entry 2, so two indices share one colour.
    if (n > 2) CvtBitmap_SetPalEntry(p.get(), 1, CvtBitmap_GetPalEntry(p.get(), 2));  // a twin
    BitmapPtr viaPalette(GifWriter_Prepare(p.get()));
    // This true-colour copy holds the same colour at every pixel, so both routes start from the
    // same picture.
    BitmapPtr tc(CvtBitmap_Create(40, 30, 0));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) CvtBitmap_SetPixel(tc.get(), x, y, CvtBitmap_GetColor(p.get(), x, y));
    BitmapPtr viaColours(GifWriter_Prepare(tc.get()));
    ASSERT_TRUE(viaPalette && viaColours);
    ASSERT_EQ(viaPalette->NumColors, viaColours->NumColors) << n;
    for (int i = 0; i < viaPalette->NumColors; ++i)
      EXPECT_EQ(CvtBitmap_GetPalEntry(viaPalette.get(), i), CvtBitmap_GetPalEntry(viaColours.get(), i));
    // Both copies must have the same pixel bytes across all 30 rows.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(viaPalette->pData), size_t(viaPalette->BytesPerLine) * 30),
              std::string(reinterpret_cast<char *>(viaColours->pData), size_t(viaColours->BytesPerLine) * 30));
  }
}

TEST(GifFile, DirectWriteOfPaletteImagesMatchesThePreparedCopy) {
  // Mapping indices while coding must give the bytes of coding the prepared copy: same
  // table, same transparency, same code stream (300 x 40 noise needs clear codes).
  for (int n : {1, 2, 7, 200, 256}) {
    for (int trans : {0, 1}) {
      SCOPED_TRACE(std::to_string(n) + " colours, HasTrans " + std::to_string(trans));
      BitmapPtr p = PaletteImage(300, 40, n, uint32_t(n * 2 + trans));
      if (n > 2) CvtBitmap_SetPalEntry(p.get(), 1, CvtBitmap_GetPalEntry(p.get(), 2));
      p->HasTrans = trans;
      hostlib::TextOut direct;
      // Writing the palette image directly must give the same file as coding its prepared copy.
      ASSERT_EQ(GifFile_WriteBestPalette(direct, p.get()), 0);
      EXPECT_TRUE(direct.String() == Gif(p.get()));
    }
  }
  BitmapPtr tc(CvtBitmap_Create(4, 4, 0));
  hostlib::TextOut out;
  // A true-colour image is refused with 1, and nothing is written.
  EXPECT_EQ(GifFile_WriteBestPalette(out, tc.get()), 1);
  EXPECT_TRUE(out.String().empty());
}

TEST(GifFile, TransparentEntryTakesTheBackgroundItIsGiven) {
  const CVT_OPTIONS saved = *CvtOptions_Get();
  // The program-wide background is set to another colour, so the checks below would fail if it
  // were used.
  CvtOptions_Get()->BkColor = 0x123456;  // the program-wide one must not be used
  CVT_OPTIONS given;
  given.BkColor = 0xFFABCDEF;  // its T byte is dropped
  BitmapPtr pal = PaletteImage(5, 4, 7, 3);
  pal->HasTrans = 1;
  BitmapPtr tc(CvtBitmap_Create(5, 4, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) CvtBitmap_SetPixel(tc.get(), x, y, CvtBitmap_GetColor(pal.get(), x, y));
  // This pixel has T = 0xFF, so it is the one meant to become transparent.
  CvtBitmap_SetPixel(tc.get(), 1, 1, 0xFF000000u);
  tc->HasAlpha = 1;
  for (const CVT_BITMAP *src : {pal.get(), tc.get()}) {
    BitmapPtr prepared(GifWriter_PrepareWith(src, &given));
    ASSERT_NE(prepared, nullptr);
    EXPECT_TRUE(prepared->HasTrans);
    // Entry 0 takes the given background's low 24 bits and drops its top byte.
    EXPECT_EQ(CvtBitmap_GetPalEntry(prepared.get(), 0) & 0xFFFFFF, 0xABCDEFu);
  }
  hostlib::TextOut direct, viaCopy;
  ASSERT_EQ(GifFile_WriteBestPaletteWith(direct, pal.get(), &given), 0);
  BitmapPtr prepared(GifWriter_PrepareWith(pal.get(), &given));
  ASSERT_EQ(GifFile_Write(viaCopy, prepared.get()), 0);
  EXPECT_TRUE(direct.String() == viaCopy.String());
  EXPECT_NE(direct.String().find(Bytes("\xEF\xCD\xAB", 3)), std::string::npos);  // entry 0: R, G, B
  *CvtOptions_Get() = saved;
}

// The reader's own LZW decoder, a separate module from the encoder.
}  // namespace
// This is declared outside the anonymous namespace so that it refers to the external decoder. The
// call below passes Pos 1 to skip the leading code size byte and compares the return value with
// the pixel count.
long GIF__DecodeLzw(const uint8_t *pData, size_t NumBytes, size_t Pos, int MinCodeSize,
                    uint8_t *pOut, long NumPixels);
namespace {

TEST(GifLzw, RandomImagesRoundTrip) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    // The minimum code size runs from 2 to 8. About two rounds in three use up to 5000 pixels, and
    // the rest use up to 70000.
    const int minCode = 2 + int(rng() % 7);
    const size_t count = rng() % 3 ? rng() % 5000 + 1 : rng() % 70000 + 1;
    // The colour count runs from 1 up to 2^minCode, so every index fits the code size.
    const int colours = 1 + int(rng() % (1u << minCode));
    std::vector<uint8_t> px(count);
    const int style = int(rng() % 3);  // noise, runs, repeating pattern
    for (size_t i = 0; i < count; ++i) {
      if (style == 0) px[i] = uint8_t(rng() % unsigned(colours));
      else if (style == 1) px[i] = uint8_t((i / (1 + rng() % 40)) % unsigned(colours));
      else px[i] = uint8_t((i * 7 / 3) % unsigned(colours));
    }
    std::vector<uint8_t> enc;
    GifLzw_Encode(px.data(), count, minCode, enc);
    // The encoding starts with the minimum code size and ends with a 0 block terminator.
    ASSERT_EQ(enc[0], minCode);
    ASSERT_EQ(enc.back(), 0);
    std::vector<uint8_t> dec(count + 1, 0xEE);
    long n = GIF__DecodeLzw(enc.data(), enc.size(), 1, minCode, dec.data(), long(count));
    ASSERT_EQ(n, long(count)) << "round " << round;
    ASSERT_TRUE(std::equal(px.begin(), px.end(), dec.begin())) << "round " << round;
  }
}

TEST(PngFile, PngcheckAndPillowWithAlpha) {
  if (!HavePillow() || !Have("pngcheck -h")) GTEST_SKIP() << "python3-pil and pngcheck are needed";
  BitmapPtr tc = MakeTrueColorImage(70, 5);
  BitmapPtr noAlpha = MakeTrueColorImage(70, 5);
  noAlpha->HasAlpha = 0;  // T bytes there are no transparency: written opaque
  BitmapPtr pal = MakePaletteImage(9, 4, 5);
  pal->HasTrans = 1;
  for (const CVT_BITMAP *p : {tc.get(), noAlpha.get(), pal.get()}) {
    Bytes file = Write(PngFile_Write, p);
    std::string path = Save("img.png", file);
    int status = 0;
    Bytes check = testsupport::RunCommand("pngcheck '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    // All three images, the palette image included, must be written as RGB plus alpha.
    EXPECT_NE(check.find("RGB+alpha"), std::string::npos) << check;
    Bytes expected = ExpectedRgba(p, p->HasAlpha != 0);
    // For a palette image with HasTrans, pixels of index 0 are expected with alpha 0.
    if (p->HasTrans) {  // index 0 fully transparent
      for (int i = 0; i < p->xSize * p->ySize; ++i)
        if (CvtBitmap_GetPixel(p, i % p->xSize, i / p->xSize) == 0) expected[size_t(4 * i + 3)] = 0;
    }
    EXPECT_TRUE(PillowRgba(path) == expected);
    std::remove(path.c_str());
  }
}

TEST(PaletteFileWriter, ReadBackByTheLoader) {
  testsupport::Messages msgs;
  BitmapPtr p16 = MakePaletteImage(4, 4, 16);
  BitmapPtr p1(CvtBitmap_Create(2, 2, 1));
  CvtBitmap_SetPalEntry(p1.get(), 0, 0x00ABCDEF);
  for (const CVT_BITMAP *p : {p16.get(), p1.get()}) {
    Bytes file = Write(PaletteFile_Write, p);
    // The file holds at least 2 entries, in a 16-byte header plus 4 bytes per entry. A single
    // colour therefore gives 24 bytes, and its entry 0 fills both slots.
    const int n = p->NumColors < 2 ? 2 : p->NumColors;
    EXPECT_EQ(file.size(), size_t(16 + 4 * n));
    std::string path = Save("p.GUIPal", file);
    CVT_PALETTE pal{};
    EXPECT_EQ(CvtPalette_Load(path.c_str(), &pal), 0);
    ASSERT_EQ(pal.NumEntries, n);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(pal.aColor[i], CvtBitmap_GetPalEntry(p, i < p->NumColors ? i : 0));
    std::remove(path.c_str());
  }
  // Loading these files must raise no error messages.
  EXPECT_TRUE(msgs.errors.empty());
  BitmapPtr tc = MakeTrueColorImage(3, 3);
  hostlib::TextOut out;
  // A true-colour image has no palette: the writer returns 1 and writes nothing.
  EXPECT_EQ(PaletteFile_Write(out, tc.get()), 1);
  EXPECT_EQ(out.String(), "");
}

}  // namespace
