// Animated sprite and cursor files: GIFs built here (own and global tables, transparency,
// 1, 3 and 12 images) become C files that must compile warning-free against our GUI.h; a
// harness linked with them prints the frame count, the delays and every pixel, which must
// equal giflib's decode of each image. One small sprite and one cursor file are golden.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "anim_writer.h"
#include "gif_writer.h"
#include "support/test_support.h"

namespace {

// One frame of the test GIF, always placed at 0,0 and covering the whole logical screen.
struct GifImage {
  std::vector<uint8_t> pixels;  // screen-sized indices
  std::vector<uint32_t> ownTable;  // 0xBBGGRR; empty: the global table
  int delayCs;  // hundredths of a second
  int transIndex;  // -1: none
};

// Logical screen size, an optional global colour table (empty means none) and the frames in file
// order.
struct GifSpec {
  int w, h;
  std::vector<uint32_t> global;
  std::vector<GifImage> images;
};

// GIF stores 16-bit fields low byte first.
void Put16(std::vector<uint8_t> &s, unsigned v) {
  s.push_back(uint8_t(v));
  s.push_back(uint8_t(v >> 8));
}

// Smallest bit count, at least 1, whose power of two holds n entries: n=5 gives 3, and n=0, 1 or 2
// give 1.
int TableBits(size_t n) {
  int bits = 1;
  while ((size_t(1) << bits) < n) ++bits;
  return bits;
}

// Pads the table with zero entries up to the power-of-two size that the packed field announces.
// Each 0xBBGGRR entry is written as R, G, B: a 3-entry table becomes 4 entries and 12 bytes.
void PutTable(std::vector<uint8_t> &s, const std::vector<uint32_t> &t) {
  const size_t size = size_t(1) << TableBits(t.size());
  for (size_t i = 0; i < size; ++i) {
    uint32_t c = i < t.size() ? t[i] : 0;
    s.push_back(uint8_t(c));
    s.push_back(uint8_t(c >> 8));
    s.push_back(uint8_t(c >> 16));
  }
}

// The whole GIF, or (only >= 0) a one-image file of image `only` for the reference decode.
std::vector<uint8_t> BuildGif(const GifSpec &g, int only = -1) {
  std::vector<uint8_t> s = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(s, unsigned(g.w));
  Put16(s, unsigned(g.h));
  const int gb = TableBits(g.global.size());
  // Global-table flag 0x80, with colour resolution and table size both set to gb-1: an 8-entry
  // table gives gb=3 and the byte 0xA2. Background index and aspect ratio follow as zero.
  s.push_back(g.global.empty() ? 0 : uint8_t(0x80 | (gb - 1) << 4 | (gb - 1)));
  s.push_back(0);
  s.push_back(0);
  if (!g.global.empty()) PutTable(s, g.global);
  for (size_t i = 0; i < g.images.size(); ++i) {
    // The single-image file still carries the global table, so the reference decode uses the
    // palette the full file gives that frame.
    if (only >= 0 && int(i) != only) continue;
    const GifImage &im = g.images[i];
    // Graphic control extension: block size 4, transparency flag in bit 0 (disposal bits zero),
    // delay low and high bytes, transparent index, block terminator.
    const uint8_t gce[] = {0x21, 0xF9, 4, uint8_t(im.transIndex >= 0 ? 1 : 0),
                           uint8_t(im.delayCs), uint8_t(im.delayCs >> 8),
                           uint8_t(im.transIndex >= 0 ? im.transIndex : 0), 0};
    s.insert(s.end(), gce, gce + sizeof gce);
    s.push_back(',');
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, unsigned(g.w));
    Put16(s, unsigned(g.h));
    const std::vector<uint32_t> &table = im.ownTable.empty() ? g.global : im.ownTable;
    const int bits = TableBits(table.size());
    // Without a local table, the code size comes from the global table's size.
    s.push_back(im.ownTable.empty() ? 0 : uint8_t(0x80 | (bits - 1)));
    if (!im.ownTable.empty()) PutTable(s, im.ownTable);
    // The LZW minimum code size is raised to 2, because GIF does not allow 1 even for two-colour
    // tables.
    GifLzw_Encode(im.pixels.data(), im.pixels.size(), bits < 2 ? 2 : bits, s);
  }
  s.push_back(';');
  return s;
}

class AnimFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.Path();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (HasFailure()) tmp_.Keep();  // the sources and the harness, to look at
  }
  testsupport::TempDir tmp_{"anim_writer"};
  // Builds the GIF, runs Anim_Write with the target path, and stores the result under that same
  // path so that gcc can compile it. Returns the text for golden comparison.
  std::string Write(const GifSpec &g, ANIM_KIND kind, const std::string &name) {
    std::vector<uint8_t> gif = BuildGif(g);
    hostlib::TextOut out;
    EXPECT_EQ(Anim_Write(out, gif.data(), gif.size(), kind, (dir_ + "/" + name + ".c").c_str()), 0);
    std::ofstream(dir_ + "/" + name + ".c", std::ios::binary) << out.String();
    return out.String();
  }
  std::string dir_;
};

// Deterministic 24-bit colours that vary with the seed: i=0 with seed=1 gives 0x010203.
std::vector<uint32_t> Table(int n, uint32_t seed) {
  std::vector<uint32_t> t;
  for (int i = 0; i < n; ++i) t.push_back((uint32_t(i) * 0x3B1F07u + seed * 0x10203u) & 0xFFFFFF);
  return t;
}

// Pixel i gets index (i*(k+3) + row*k) mod colours, so each k gives a different pattern. With w=9,
// k=1 and colours=4, pixel 10 in row 1 gives (40+1)%4 = 1.
GifImage Image(int w, int h, int colours, int k, std::vector<uint32_t> own, int delay, int trans) {
  GifImage im{{}, std::move(own), delay, trans};
  for (int i = 0; i < w * h; ++i) im.pixels.push_back(uint8_t((i * (k + 3) + i / w * k) % colours));
  return im;
}

// Expected harness output: "frames", the delays, then per image and pixel the colour as
// 0xBBGGRR in hex, or "T" for the transparent index, taken from giflib's decode.
std::string Expected(const GifSpec &g, const std::string &dir) {
  std::ostringstream s;
  s << "frames " << g.images.size() << "\n";
  // The harness prints delays in milliseconds, with 0 shown as 100: delayCs 5 is expected as 50,
  // and 0 as 100.
  for (const GifImage &im : g.images) s << "delay " << (im.delayCs ? im.delayCs * 10 : 100) << "\n";
  for (size_t i = 0; i < g.images.size(); ++i) {
    // Each frame is decoded alone by gif2rgb into one.rgb, which must hold exactly 3 bytes per
    // screen pixel.
    std::vector<uint8_t> one = BuildGif(g, int(i));
    std::string path = dir + "/one.gif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(one.data()),
                                                std::streamsize(one.size()));
    int status = -1;
    std::string err =
        testsupport::RunCommand("gif2rgb -1 -o '" + dir + "/one.rgb' '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    // Any message from gif2rgb, even on success, fails the case.
    EXPECT_EQ(err, "");
    std::string rgb = testsupport::ReadFile(dir + "/one.rgb");
    EXPECT_EQ(rgb.size(), size_t(3 * g.w * g.h));
    s << "image " << i << "\n";
    // The size condition stops pixel reads when the decode came out short; the EXPECT above
    // already recorded that failure.
    for (int p = 0; p < g.w * g.h && rgb.size() == size_t(3 * g.w * g.h); ++p) {
      // Transparency is compared by source index. The harness prints T for index 0 of a palette
      // with HasTrans, so the generated file must put each frame's transparent colour at index 0.
      if (g.images[i].pixels[size_t(p)] == g.images[i].transIndex) {
        s << "T\n";
        continue;
      }
      char hex[16];
      // gif2rgb writes R, G, B. Printing B, G, R gives the 0xBBGGRR hex that the harness prints
      // for a palette entry.
      std::snprintf(hex, sizeof hex, "%02X%02X%02X\n", uint8_t(rgb[size_t(3 * p + 2)]),
                    uint8_t(rgb[size_t(3 * p + 1)]), uint8_t(rgb[size_t(3 * p)]));
      s << hex;
    }
  }
  return s.str();
}

// NAME and COUNT come from -D options. With CURSOR the frames and delays come from the
// GUI_CURSOR_ANIM fields; otherwise they come from the apbm and aDelay arrays. Each pixel is read
// as one byte at row*BytesPerLine + x, so the generated bitmaps must use one byte per pixel.
const char kHarness[] = R"(#include <stdio.h>
#include "GUI.h"
#define CAT2(a, b) a##b
#define CAT(a, b) CAT2(a, b)
#ifdef CURSOR
extern const GUI_CURSOR_ANIM CAT(Cursor, NAME);
#define PPBM (CAT(Cursor, NAME).ppBm)
#define PDELAY (CAT(Cursor, NAME).pPeriod)
#define NUM (CAT(Cursor, NAME).NumItems)
#else
extern const GUI_BITMAP * CAT(apbm, NAME)[COUNT];
extern const unsigned     CAT(aDelay, NAME)[COUNT];
#define PPBM CAT(apbm, NAME)
#define PDELAY CAT(aDelay, NAME)
#define NUM ((int)GUI_COUNTOF(CAT(apbm, NAME)))
#endif
int main(void) {
  int i, p;
  printf("frames %d\n", NUM);
  for (i = 0; i < NUM; i++) printf("delay %u\n", PDELAY[i]);
  for (i = 0; i < NUM; i++) {
    const GUI_BITMAP *pBm = PPBM[i];
    printf("image %d\n", i);
    for (p = 0; p < pBm->XSize * pBm->YSize; p++) {
      unsigned index = pBm->pData[(p / pBm->XSize) * pBm->BytesPerLine + p % pBm->XSize];
      if (pBm->pPal->HasTrans && index == 0) printf("T\n");
      else printf("%06X\n", (unsigned)pBm->pPal->pPalEntries[index]);
    }
  }
  return 0;
}
)";

TEST_F(AnimFiles, CompileAndShowEveryImageAsGiflibDecodesIt) {
  // std::system returns a wait status, so an exit code of 1 from gif2rgb -h (256) still counts as
  // installed.
  if (std::system("gcc --version > /dev/null 2>&1") != 0 ||
      std::system("gif2rgb -h > /dev/null 2>&1") > 256) {
    GTEST_SKIP() << "gcc and giflib-tools are needed";
  }
  const int w = 9, h = 5;
  std::vector<GifSpec> specs;
  // A single frame with delay 0 and a 4-entry global table.
  specs.push_back({w, h, Table(4, 1), {Image(w, h, 4, 1, {}, 0, -1)}});  // one image, delay 0
  specs.push_back({w, h, Table(8, 2),
                   {Image(w, h, 8, 1, {}, 5, -1), Image(w, h, 8, 2, {}, 12, -1),
                    Image(w, h, 8, 3, {}, 30, -1)}});  // global table only
  // Twelve frames. When i%3==1 the frame has its own table of 2+i entries. There is no
  // transparency when i%4==0; otherwise the transparent index is (i*5)%colours. For example, i=1
  // has 3 own colours with index 2 transparent, and i=2 uses the global table with index 10
  // transparent.
  GifSpec twelve{w, h, Table(16, 3), {}};
  for (int i = 0; i < 12; ++i) {
    // Own tables, global ones, and global ones with different transparent entries: those
    // end with different palettes and need their own.
    std::vector<uint32_t> own = i % 3 == 1 ? Table(2 + i, uint32_t(i)) : std::vector<uint32_t>();
    int colours = own.empty() ? 16 : int(own.size());
    int trans = i % 4 == 0 ? -1 : (i * 5) % colours;
    twelve.images.push_back(Image(w, h, colours, i, own, i * 7, trans));
  }
  specs.push_back(twelve);
  // No global table here, so the screen's packed byte is 0 and every frame carries its own table.
  specs.push_back({w, h, {}, {Image(w, h, 3, 1, Table(3, 9), 8, 2), Image(w, h, 5, 2, Table(5, 4), 9, -1),
                              Image(w, h, 2, 3, Table(2, 7), 10, 0)}});  // own tables only
  int n = 0;
  for (const GifSpec &g : specs) {
    // Each spec is written both as a sprite and as a cursor, under the names a0, a1 and so on, so
    // every source and executable stays separate.
    for (ANIM_KIND kind : {ANIM_SPRITE, ANIM_CURSOR}) {
      const std::string name = "a" + std::to_string(n++);
      SCOPED_TRACE(name + (kind == ANIM_SPRITE ? " sprite" : " cursor"));
      Write(g, kind, name);
      std::ofstream(dir_ + "/harness.c") << kHarness;
      std::string exe = dir_ + "/" + name;
      int status = -1;
      // With -Werror and an empty-output check, any compiler warning in the generated file fails
      // the case.
      std::string diag = testsupport::RunCommand(
          "gcc -std=c99 -Wall -Wextra -Werror -I'" GUI_INCLUDE_DIR "' -DNAME=" + name +
              " -DCOUNT=" + std::to_string(g.images.size()) +
              (kind == ANIM_CURSOR ? " -DCURSOR" : "") + " -o '" + exe + "' '" + dir_ +
              "/harness.c' '" + dir_ + "/" + name + ".c' 2>&1",
          &status);
      ASSERT_EQ(status, 0) << diag;
      ASSERT_EQ(diag, "");
      EXPECT_EQ(testsupport::RunCommand("'" + exe + "'", &status), Expected(g, dir_));
      EXPECT_EQ(status, 0);
    }
  }
}

TEST_F(AnimFiles, GoldenSpriteAndCursor) {
  // A 3x2 screen with three global colours. The second frame makes index 1 transparent, and the
  // third frame brings its own black and white table.
  GifSpec g{3, 2, {0x0000FF, 0x00FF00, 0xFF0000}, {}};
  g.images.push_back({{0, 1, 2, 2, 1, 0}, {}, 0, -1});
  g.images.push_back({{1, 1, 1, 0, 0, 0}, {}, 25, 1});
  g.images.push_back({{0, 1, 0, 1, 0, 1}, {0x000000, 0xFFFFFF}, 40, -1});
  const struct {
    ANIM_KIND kind;
    const char *name, *golden;
  } cases[] = {{ANIM_SPRITE, "Walk", "anim_sprite.c"}, {ANIM_CURSOR, "Hour", "anim_cursor.c"}};
  for (const auto &c : cases) {
    std::string text = Write(g, c.kind, c.name);
    std::string golden = testsupport::ReadFile(std::string(GOLDEN_DIR "/") + c.golden);
    EXPECT_EQ(text, golden) << c.golden;
    // On a mismatch the actual output is saved in the temp directory, which TearDown keeps because
    // the test has failed.
    if (text != golden) std::ofstream(dir_ + "/" + c.golden, std::ios::binary) << text;
  }
}

TEST(AnimWriter, RefusesWhatIsNoGif) {
  hostlib::TextOut out;
  // Eight bytes, including the string's terminating NUL: a GIF signature followed by one stray
  // byte. Together with the 8000001 zero bytes and the "---.c" name, each call must return 1.
  const uint8_t junk[] = "GIF89a\x01";
  EXPECT_EQ(Anim_Write(out, junk, sizeof junk, ANIM_SPRITE, "x.c"), 1);
  std::vector<uint8_t> huge(8000001, 0);
  EXPECT_EQ(Anim_Write(out, huge.data(), huge.size(), ANIM_SPRITE, "x.c"), 1);
  EXPECT_EQ(Anim_Write(out, junk, sizeof junk, ANIM_SPRITE, "---.c"), 1);
}

}  // namespace
