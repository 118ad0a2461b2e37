// Every output format compiles with gcc (and clang when present) -std=c99 -Wall -Wextra
// -Werror against our GUI.h,
// and a harness linked with the generated records decodes each one back (cfile_decoder.c)
// to exactly the pixel values expected of the source image. The expected values are
// computed here from the channel rules, not by the writer's colour code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "c_bitmap_writer.h"
#include "test_images.h"
#include "support/test_support.h"

namespace {

// Rounds 0..255 to 0..15: 255 gives 263/17 = 15, and 128 gives 136/17 = 8.
unsigned Q4(unsigned x) { return (x + 8) / 17; }
// Rounds 0..255 to 0..31: 255 gives 31, and 128 gives 4096/255 = 16.
unsigned Q5(unsigned x) { return (x * 31 + 128) / 255; }
// Rounds 0..255 to 0..63: 255 gives 16192/255 = 63, and 128 gives 8191/255 = 32.
unsigned Q6(unsigned x) { return (x * 63 + 127) / 255; }

// 16-bit value of a colour in the pixel layout of the format.
unsigned Word16(int format, uint32_t c) {
  // Colours are 0xBBGGRR, with red in the low byte.
  unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (format) {
    // In 565 red takes the low 5 bits: pure red 0x0000FF gives 0x001F, and white gives 0xFFFF.
    case 8: case 12: case 27: return Q5(r) | Q6(g) << 5 | Q5(b) << 11;   // 565
    case 9: case 13: case 28: return Q5(b) | Q6(g) << 5 | Q5(r) << 11;   // M565
    case 10: case 25: return Q5(r) | Q5(g) << 5 | Q5(b) << 10;           // 555
    case 11: case 26: return Q5(b) | Q5(g) << 5 | Q5(r) << 10;           // M555
    // The 12-bit 444 layouts. 21 and 22 shift every nibble up by 4; 23 and 24 place the nibbles at
    // bits 1, 6 and 11.
    case 19: return Q4(r) | Q4(g) << 4 | Q4(b) << 8;
    case 20: return Q4(b) | Q4(g) << 4 | Q4(r) << 8;
    case 21: return Q4(r) << 4 | Q4(g) << 8 | Q4(b) << 12;
    case 22: return Q4(b) << 4 | Q4(g) << 8 | Q4(r) << 12;
    case 23: return Q4(r) << 1 | Q4(g) << 6 | Q4(b) << 11;
    case 24: return Q4(b) << 1 | Q4(g) << 6 | Q4(r) << 11;
  }
  return 0xDEAD;
}

int BitsOf(int format) {
  static const std::map<int, int> bits = {
      {1, 1}, {2, 2}, {4, 4}, {5, 8}, {6, 4}, {7, 8}, {8, 16}, {9, 16}, {10, 16},
      {11, 16}, {12, 16}, {13, 16}, {15, 32}, {16, 32}, {17, 24}, {18, 8}, {19, 16},
      {20, 16}, {21, 16}, {22, 16}, {23, 16}, {24, 16}, {25, 24}, {26, 24}, {27, 24},
      {28, 24}, {29, 32}, {99, 32}};
  // std::map::at throws for an unlisted format, which fails the test instead of guessing a size.
  return bits.at(format);
}

std::string Hex(unsigned v, int digits) {
  char buf[16];
  // The precision pads with leading zeros to the given number of uppercase hex digits.
  std::snprintf(buf, sizeof buf, "%.*X", digits, v);
  return buf;
}

// The text the decoder is expected to print for one pixel. Palette formats (7 and below) give
// index:colour, or index:- with NoPalette. Other formats give the channel values in that format's
// layout.
std::string Token(const CVT_BITMAP *p, int x, int y, int format, bool noPalette, bool argb) {
  if (format <= 7) {
    unsigned i = CvtBitmap_GetPixel(p, x, y);
    if (noPalette) return std::to_string(i) + ":-";
    uint32_t c = CvtBitmap_GetPalEntry(p, int(i));
    uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // With ARGB the entry becomes opaque 0xFFRRGGBB, so 0x112233 is shown as FF332211.
    uint32_t shown = argb ? (0xFF000000u | r << 16 | g << 8 | b) : (c & 0xFFFFFF);
    return std::to_string(i) + ":" + Hex(shown, 8);
  }
  uint32_t c = CvtBitmap_GetPixel(p, x, y);
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, t = c >> 24;
  // The stored T byte is inverted into the top byte: T=0 gives alpha FF.
  uint32_t m8888i = (255 - t) << 24 | r << 16 | g << 8 | b;
  switch (format) {
    case 15: case 16: return Hex(c, 8);
    case 29: return Hex(m8888i, 8);
    // Format 99 follows the ARGB build, as Method does.
    case 99: return Hex(argb ? m8888i : c, 8);
    case 17: return Hex(r, 2) + Hex(g, 2) + Hex(b, 2);
    case 18: return Hex(t, 2);
    // Formats 25 to 28 print the T byte followed by the 16-bit colour word.
    case 25: case 26: case 27: case 28: return Hex(t, 2) + ":" + Hex(Word16(format, c), 4);
    default: return Hex(Word16(format, c), 4);
  }
}

// The drawing method each format names, without the "GUI_DRAW_" prefix ("-": none).
std::string Method(int format, bool argb) {
  static const std::map<int, const char *> methods = {
      {6, "RLE4"},         {7, "RLE8"},         {8, "565"},          {9, "M565"},
      {10, "555"},         {11, "M555"},        {12, "RLE16"},       {13, "RLEM16"},
      {15, "RLE32"},       {16, "8888"},        {17, "24"},          {18, "RLEAlpha"},
      {19, "444_12"},      {20, "M444_12"},     {21, "444_12_1"},    {22, "M444_12_1"},
      {23, "444_16"},      {24, "M444_16"},     {25, "A555"},        {26, "AM555"},
      {27, "A565"},        {28, "AM565"},       {29, "M8888I"}};
  // Format 99 names a different method depending on the ARGB build.
  if (format == 99) return argb ? "M8888I" : "8888";
  auto it = methods.find(format);
  return it == methods.end() ? "-" : it->second;
}

// One generated bitmap: its C name suffix, source image, format number and NoPalette option.
struct Case {
  std::string name;
  const CVT_BITMAP *image;
  int format;
  bool noPalette;
};

std::string Expected(const Case &c, bool argb) {
  const CVT_BITMAP *p = c.image;
  int bits = BitsOf(c.format);
  int bitsText = c.format == 6 ? 4 : (c.format == 7 || c.format == 18) ? 8 : bits;
  std::ostringstream s;
  // Header line: name, width, height, BytesPerLine and method. BytesPerLine is (xSize*bits+7)/8,
  // so 300 pixels at 4 bits give 150, and 7 pixels at 2 bits give 2.
  s << c.name << ' ' << p->xSize << ' ' << p->ySize << ' ' << (p->xSize * bits + 7) / 8 << ' '
    << bitsText << ' ' << Method(c.format, argb) << '\n';
  for (int y = 0; y < p->ySize; ++y) {
    for (int x = 0; x < p->xSize; ++x) s << ' ' << Token(p, x, y, c.format, c.noPalette, argb);
    s << '\n';
  }
  return s.str();
}

class CompiledOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("gcc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "gcc not found";
    dir_ = tmp_.Path();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (HasFailure()) tmp_.Keep();  // the sources and the harness, to look at
  }
  testsupport::TempDir tmp_{"cbitmap_compile"};
  std::string dir_;
};

TEST_F(CompiledOutput, EveryFormatCompilesAndDecodesToTheImage) {
  BitmapPtr p2 = MakePaletteImage(10, 3, 2);
  BitmapPtr p4 = MakePaletteImage(7, 3, 4);
  BitmapPtr p16 = MakePaletteImage(300, 4, 16);  // rows wrap; long runs cross rows
  p16->HasTrans = 1;
  BitmapPtr p256 = MakePaletteImage(33, 9, 256);
  BitmapPtr p5 = MakePaletteImage(1, 1, 5);
  BitmapPtr tc = MakeTrueColorImage(300, 5);
  BitmapPtr tc1 = MakeTrueColorImage(1, 1);

  // Palette images in each palette format, with single-pixel images and NoPalette variants. Every
  // true-colour format is added below on the 300x5 image.
  std::vector<Case> cases = {
      {"p2_1", p2.get(), 1, false},     {"p2_1np", p2.get(), 1, true},
      {"p4_2", p4.get(), 2, false},     {"p16_4", p16.get(), 4, false},
      {"p16_6", p16.get(), 6, false},   {"p16_6np", p16.get(), 6, true},
      {"p256_5", p256.get(), 5, false}, {"p256_7", p256.get(), 7, false},
      {"p5_7", p5.get(), 7, false},     {"p5_6", p5.get(), 6, false},
      {"tc1_15", tc1.get(), 15, false}, {"tc1_12", tc1.get(), 12, false},
      {"tc1_18", tc1.get(), 18, false},
  };
  for (int format : {8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                     29, 99}) {
    cases.push_back({"tc_" + std::to_string(format), tc.get(), format, false});
  }

  std::string sources, externs, calls;
  for (const Case &c : cases) {
    hostlib::TextOut out;
    SAVE_OPTIONS opt;
    opt.Format = c.format;
    opt.NoPalette = c.noPalette;
    std::string path = dir_ + "/" + c.name + ".c";
    // Each bitmap is written to its own .c file, so all of them are compiled and linked together
    // into one harness.
    ASSERT_EQ(CBitmap_Write(out, c.image, opt, path.c_str()), 0) << c.name;
    std::ofstream(path, std::ios::binary) << out.String();
    sources += " '" + path + "'";
    externs += "extern GUI_CONST_STORAGE GUI_BITMAP bm" + c.name + ";\n";
    calls += "  CFILE_Dump(\"" + c.name + "\", &bm" + c.name + ", stdout);\n";
  }
  // main.c calls CFILE_Dump for each bitmap in case order, which is the order in which the
  // expected text is concatenated below.
  std::ofstream(dir_ + "/main.c")
      << "#include <stdio.h>\n#include \"GUI.h\"\n"
         "void CFILE_Dump(const char *sName, const GUI_BITMAP *pBm, FILE *f);\n"
      << externs << "int main(void) {\n" << calls << "  return 0;\n}\n";

  std::vector<std::string> compilers = {"gcc"};
  if (std::system("clang --version > /dev/null 2>&1") == 0) compilers.push_back("clang");
  for (const std::string &cc : compilers) {
    // Each compiler builds the harness twice, because GUI_USE_ARGB changes the palette colours and
    // the method that Token and Method expect.
    for (bool argb : {false, true}) {
      SCOPED_TRACE(cc + (argb ? " GUI_USE_ARGB=1" : " GUI_USE_ARGB=0"));
      std::string exe = dir_ + "/harness_" + cc + (argb ? "_argb" : "");
      std::string compile = cc + " -std=c99 -Wall -Wextra -Werror -I'" GUI_INCLUDE_DIR "' " +
                            std::string(argb ? "-DGUI_USE_ARGB=1 " : "") + "-o '" + exe + "' '" +
                            dir_ + "/main.c' '" DECODER_SOURCE "'" + sources + " 2>&1";
      int status = -1;
      std::string diagnostics = testsupport::RunCommand(compile, &status);
      ASSERT_EQ(status, 0) << compile << "\n" << diagnostics;
      // An empty diagnostics check means any warning fails, even though -Werror already rejects
      // warnings by status.
      ASSERT_EQ(diagnostics, "") << compile;
      std::string decoded = testsupport::RunCommand("'" + exe + "'", &status);
      ASSERT_EQ(status, 0) << decoded;
      std::string expected;
      for (const Case &c : cases) expected += Expected(c, argb);
      // Compare per bitmap so that a failure names the format.
      std::istringstream got(decoded), want(expected);
      for (const Case &c : cases) {
        std::string gotBlock, wantBlock, line;
        // Each block is a header plus ySize pixel rows, so ySize+1 lines are taken from each
        // stream in step.
        for (int i = 0; i <= c.image->ySize && std::getline(got, line); ++i) gotBlock += line + "\n";
        for (int i = 0; i <= c.image->ySize && std::getline(want, line); ++i) wantBlock += line + "\n";
        EXPECT_EQ(gotBlock, wantBlock) << c.name;
      }
    }
  }
}

}  // namespace
