// PNG reader: PngSuite against an independent decoder (Pillow), plus hostile headers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "image_readers.h"
#include "report.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Interpreter used both to check for PIL and to run the reference script.
const char *kPython = "/usr/bin/python3";

// Writes, for every valid PngSuite file, a header line
//   name width height gamma colourtype bitdepth hasbkgd bgR bgG bgB
// followed by the raw 8-bit RGBA pixels as Pillow decodes them (no gamma, no background).
const char *kOracle = R"PY(
import os, struct, sys
from PIL import Image
d = sys.argv[1]
out = sys.stdout.buffer
for name in sorted(os.listdir(d)):
    if not name.endswith('.png') or name.startswith('x'):
        continue
    raw = open(os.path.join(d, name), 'rb').read()
    pos, gamma, bkgd, plte, trns = 8, 0.0, None, None, None
    while pos + 8 <= len(raw):
        ln, typ = struct.unpack('>I4s', raw[pos:pos + 8])
        body = raw[pos + 8:pos + 8 + ln]
        pos += 12 + ln
        if typ == b'IHDR':
            w, h, depth, ct = struct.unpack('>IIBB', body[:10])
        elif typ == b'gAMA':
            gamma = struct.unpack('>I', body)[0] / 100000.0
        elif typ == b'PLTE':
            plte = body
        elif typ == b'bKGD':
            bkgd = body
        elif typ == b'tRNS':
            trns = body
    im = Image.open(os.path.join(d, name))
    im.load()
    if im.mode.startswith('I'):
        grey = [v >> 8 for v in im.getdata()]
        px = [(g, g, g, 255) for g in grey]
    else:
        px = list(im.convert('RGBA').getdata())
    # Pillow compares transparent grey or RGB keys with samples it has already scaled to
    # 8 bits; redo it on the scaled key.
    def scale(vals):
        if depth == 16:
            return [v >> 8 for v in vals]
        if depth < 8:
            return [v * 255 // ((1 << depth) - 1) for v in vals]
        return list(vals)
    if trns is not None and ct in (0, 2):
        key = tuple(scale(struct.unpack('>%dH' % (len(trns) // 2), trns)))
        if ct == 0:
            key = key * 3
        px = [(r, g, b, 0 if (r, g, b) == key else 255) for (r, g, b, a) in px]
    bg = (0, 0, 0)
    if bkgd is not None:
        if ct == 3:
            i = bkgd[0]
            bg = tuple(plte[3 * i:3 * i + 3])
        else:
            vals = scale(struct.unpack('>%dH' % (len(bkgd) // 2), bkgd))
            bg = tuple(vals) * 3 if ct in (0, 4) else tuple(vals)
    out.write(('%s %d %d %.5f %d %d %d %d %d %d\n' % (name, w, h, gamma, ct, depth,
               bkgd is not None, bg[0], bg[1], bg[2])).encode())
    out.write(bytes(v for p in px for v in p))
)PY";

// One reference image: the header line's fields plus Pillow's w * h * 4 RGBA bytes.
struct Reference {
  std::string name;
  int w = 0, h = 0, colorType = 0, depth = 0, hasBkgd = 0, bg[3] = {0, 0, 0};
  double gamma = 0;
  Bytes rgba;
};

// Writes the script into a temporary directory, runs it, and splits its output into a header line
// followed by w * h * 4 pixel bytes. It stops at the first header that fails to parse or whose
// pixels run past the end, so a failing script yields few references, which the size assertion in
// the test catches.
std::vector<Reference> LoadReferences(const std::string &dir) {
  testsupport::TempDir tmp("png_oracle");
  std::string script = tmp.File("png_oracle.py");
  testsupport::WriteFile(script, kOracle);
  std::vector<Reference> refs;
  std::string all =
      testsupport::RunCommand(std::string(kPython) + " '" + script + "' '" + dir + "'");
  size_t pos = 0;
  while (pos < all.size()) {
    size_t eol = pos;
    while (eol < all.size() && all[eol] != '\n') eol++;
    std::istringstream head(std::string(all.begin() + long(pos), all.begin() + long(eol)));
    Reference r;
    head >> r.name >> r.w >> r.h >> r.gamma >> r.colorType >> r.depth >> r.hasBkgd >> r.bg[0] >>
        r.bg[1] >> r.bg[2];
    size_t size = size_t(r.w) * size_t(r.h) * 4;
    if (!head || eol + 1 + size > all.size()) break;
    r.rgba.assign(all.begin() + long(eol + 1), all.begin() + long(eol + 1 + size));
    pos = eol + 1 + size;
    refs.push_back(r);
  }
  return refs;
}

// Display gamma 2.2 against the file's gamma; corrections within 5 % are skipped, as
// libpng does.
int Gamma(int v, double fileGamma) {
  // fileGamma 0 means the file had no gAMA, and values pass through unchanged.
  if (fileGamma <= 0) return v;
  // Example: fileGamma 1.0 gives e ≈ 0.4545, so v = 128 becomes floor(255 * 0.502^0.4545 + 0.5) =
  // 186. fileGamma 0.45455 gives e ≈ 1.0, which the 5 % rule leaves unchanged.
  double e = 1.0 / (fileGamma * 2.2);
  if (std::fabs(e - 1.0) < 0.05) return v;
  return int(std::floor(255.0 * std::pow(v / 255.0, e) + 0.5));
}

TEST(PngReader, PngSuiteMatchesIndependentDecoder) {
  const std::string dir = std::string(TESTDATA_DIR) + "/pngsuite";
  if (testsupport::ReadBytes(dir + "/basn0g01.png").empty()) GTEST_SKIP() << "PngSuite not found under " << TESTDATA_DIR;
  if (std::system((std::string(kPython) + " -c 'import PIL' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "python3-pil is needed for the reference decodes";
  }
  std::vector<Reference> refs = LoadReferences(dir);
  // The oracle must have produced most of the suite's valid files, not an early-stopped stream.
  ASSERT_GE(refs.size(), 150u);
  testsupport::Messages msgs;
  for (const Reference &r : refs) {
    SCOPED_TRACE(r.name);
    Bytes data = testsupport::ReadBytes(dir + "/" + r.name);
    // Cleared per file, so the failure text shows this file's first message.
    msgs.errors.clear();
    CVT_BITMAP *p = PngReader_Read(data.data(), data.size());
    ASSERT_NE(p, nullptr) << (msgs.errors.empty() ? "" : msgs.errors[0]);
    ASSERT_EQ(p->xSize, r.w);
    ASSERT_EQ(p->ySize, r.h);
    // The reader always yields a true-colour record without a palette.
    EXPECT_EQ(p->NumColors, 0);
    // With bKGD on colour types 0, 2 and 3, which have no alpha channel, transparency from tRNS is
    // composited over the background, and the record comes out opaque.
    bool composite = r.hasBkgd && (r.colorType == 0 || r.colorType == 2 || r.colorType == 3);
    // Partly transparent palette entries are blended in linear light by libpng; our
    // model blends the stored values, so those pixels get more room.
    // 16-bit samples are corrected before they are cut to 8 bits: the result may lie
    // anywhere between the corrections of the 8-bit value and of the next one.
    int tolerance = 1;
    int worst = 0;
    bool alphaChannel = false;
    for (int y = 0; y < r.h; y++) {
      for (int x = 0; x < r.w; x++) {
        const uint8_t *s = &r.rgba[(size_t(y) * size_t(r.w) + size_t(x)) * 4];
        int a = s[3];
        // upper[c] is extra room allowed only above expect.
        int expect[4], upper[4] = {0, 0, 0, 0};
        int slack = tolerance;
        for (int c = 0; c < 3; c++) {
          if (composite) {
            int lin = Gamma(s[c], r.gamma), bg = Gamma(r.bg[c], r.gamma);
            // Blends in the gamma-corrected domain with rounding. Example: lin 200, bg 0, a 128
            // gives (25600 + 127) / 255 = 100.
            expect[c] = (lin * a + bg * (255 - a) + 127) / 255;
            if (r.depth == 16 && a == 255) upper[c] = Gamma(s[c] < 255 ? s[c] + 1 : 255, r.gamma) - lin;
            if (a != 0 && a != 255) slack = 40;
          } else {
            expect[c] = Gamma(s[c], r.gamma);
            if (r.depth == 16) upper[c] = Gamma(s[c] < 255 ? s[c] + 1 : 255, r.gamma) - expect[c];
          }
        }
        // Composited pixels must be opaque (T = 0). Otherwise T = 255 - alpha, so Pillow's alpha 0
        // must read as 255.
        expect[3] = composite ? 0 : 255 - a;
        CVT_COLOR got = CvtBitmap_GetColor(p, x, y);
        // GetColor packs R in the low byte and T in the top byte: 0xFF1E140A is R 10, G 20, B 30,
        // T 255.
        int channel[4] = {int(got & 255), int((got >> 8) & 255), int((got >> 16) & 255),
                          int(got >> 24)};
        for (int c = 0; c < 4; c++) {
          int d = channel[c] - expect[c];
          // A positive difference is first reduced by upper, and a negative one keeps its full
          // size. slack then applies to colour channels only.
          if (d > 0) d = d > upper[c] ? d - upper[c] : 0;
          int diff = std::abs(d) - (c < 3 ? slack : 0);
          if (diff > worst) worst = diff;
        }
        // Records whether the reader had a real alpha channel to keep, which decides whether
        // HasAlpha may be required false.
        if (!composite && (r.colorType >= 4 || a != 255)) alphaChannel = true;
      }
    }
    EXPECT_EQ(worst, 0) << "colour outside the tolerance";
    bool typeHasAlpha = r.colorType == 4 || r.colorType == 6;
    // Types 4 and 6 must set HasAlpha. Other types must clear it only when no pixel was
    // transparent and nothing was composited.
    if (typeHasAlpha) {
      EXPECT_TRUE(p->HasAlpha);
    } else if (!alphaChannel) {
      EXPECT_FALSE(p->HasAlpha);
    }
    CvtBitmap_Delete(p);
  }
}

TEST(PngReader, InvalidPngSuiteFilesFailThroughLibpngMessages) {
  const std::string dir = std::string(TESTDATA_DIR) + "/pngsuite/";
  // Invalid suite files, which the oracle skips by their leading x.
  const char *names[] = {"xs1n0g01", "xs2n0g01", "xs4n0g01", "xs7n0g01", "xcrn0g04",
                         "xlfn0g04", "xhdn0g08", "xc1n0g08", "xc9n2c08", "xd0n2c08",
                         "xd3n2c08", "xd9n2c08", "xdtn0g01", "xcsn0g01"};
  if (testsupport::ReadBytes(dir + "xc1n0g08.png").empty()) GTEST_SKIP() << "PngSuite not found";
  const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  testsupport::Messages msgs;
  for (const char *name : names) {
    SCOPED_TRACE(name);
    Bytes data = testsupport::ReadBytes(dir + name + ".png");
    ASSERT_FALSE(data.empty());
    msgs.errors.clear();
    EXPECT_EQ(PngReader_Read(data.data(), data.size()), nullptr);
    // Without a PNG signature the libpng path returns before libpng is created, so no message is
    // expected.
    bool signatureOk = data.size() >= 8 && std::equal(kSignature, kSignature + 8, data.begin());
    if (signatureOk) {
      // Exactly one message, with the prefix _OnError writes.
      ASSERT_EQ(msgs.errors.size(), 1u);
      EXPECT_EQ(msgs.errors[0].rfind("libpng error: ", 0), 0u) << msgs.errors[0];
    } else {
      EXPECT_TRUE(msgs.errors.empty()) << "a foreign file fails without a message";
    }
  }
}

// A minimal PNG: signature, IHDR, optional PLTE/tRNS, one IDAT with the given filtered
// scanlines (the default is one grey pixel, wrong for larger sizes, but the header decides
// first), IEND.
Bytes MakePng(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t colorType = 0,
              Bytes raw = {0, 0x80}, const Bytes &plte = {}, const Bytes &trns = {}) {
  // The default raw data is filter byte 0 and one grey sample 0x80. For headers refused early, the
  // image data is never read.
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char *type, const Bytes &body) {
    uint32_t n = uint32_t(body.size());
    for (int i = 3; i >= 0; i--) b.push_back(uint8_t(n >> (8 * i)));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    b.insert(b.end(), typed.begin(), typed.end());
    uint32_t crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
    for (int i = 3; i >= 0; i--) b.push_back(uint8_t(crc >> (8 * i)));
  };
  Bytes ihdr;
  for (uint32_t v : {w, h}) {
    for (int i = 3; i >= 0; i--) ihdr.push_back(uint8_t(v >> (8 * i)));
  }
  ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
  chunk("IHDR", ihdr);
  if (!plte.empty()) chunk("PLTE", plte);
  if (!trns.empty()) chunk("tRNS", trns);
  // compress uses zlib's default level. Twice the input plus 64 bytes is room enough for such
  // small rows.
  Bytes z(raw.size() * 2 + 64);
  uLongf zn = z.size();
  compress(z.data(), &zn, raw.data(), uLong(raw.size()));
  z.resize(zn);
  chunk("IDAT", z);
  chunk("IEND", {});
  return b;
}

TEST(PngReader, AlphaAndDepthTransformations) {
  // RGBA whose alpha bytes are all 0: still HasAlpha (the colour type carries alpha).
  Bytes rgba = MakePng(2, 1, 8, 6, {0, 10, 20, 30, 0, 40, 50, 60, 0});
  // Two RGBA pixels with alpha 0: T = 255 - 0, so 10, 20, 30 reads back as 0xFF1E140A.
  CVT_BITMAP *p = PngReader_Read(rgba.data(), rgba.size());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->HasAlpha);
  EXPECT_EQ(CvtBitmap_GetColor(p, 0, 0), 0xFF1E140Au);
  EXPECT_EQ(CvtBitmap_GetColor(p, 1, 0), 0xFF3C3228u);
  CvtBitmap_Delete(p);
  // Palette with tRNS: true colour, T = 255 - alpha; entries without tRNS are opaque.
  Bytes pal = MakePng(3, 1, 8, 3, {0, 0, 1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0x40, 0xFF});
  // Indices 0, 1, 2 over entries (1,2,3), (4,5,6), (7,8,9). tRNS 0x40 gives T = 0xBF, 0xFF gives T
  // = 0, and entry 2 has no tRNS value, so T = 0.
  p = PngReader_Read(pal.data(), pal.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->NumColors, 0);
  EXPECT_TRUE(p->HasAlpha);
  EXPECT_EQ(CvtBitmap_GetColor(p, 0, 0), 0xBF030201u);
  EXPECT_EQ(CvtBitmap_GetColor(p, 1, 0), 0x00060504u);
  EXPECT_EQ(CvtBitmap_GetColor(p, 2, 0), 0x00090807u);
  CvtBitmap_Delete(p);
  // 16-bit grey: the high byte, as grey true colour without alpha.
  Bytes grey16 = MakePng(2, 1, 16, 0, {0, 0x12, 0x34, 0xAB, 0xCD});
  // Samples 0x1234 and 0xABCD keep their high bytes, 0x12 and 0xAB.
  p = PngReader_Read(grey16.data(), grey16.size());
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->HasAlpha);
  EXPECT_EQ(CvtBitmap_GetColor(p, 0, 0), 0x121212u);
  EXPECT_EQ(CvtBitmap_GetColor(p, 1, 0), 0xABABABu);
  CvtBitmap_Delete(p);
}

// The two extreme sides are expected to fail inside libpng under its user limits. 16000 by 16000
// is expected to get past libpng and be refused with "Image too large".
TEST(PngReader, HostileHeadersAreRefusedWithAMessage) {
  struct Case {
    uint32_t w, h;
    const char *message;
  } cases[] = {
      {100000, 1, "libpng error: "},
      {1, 3000000, "libpng error: "},
      {16000, 16000, "Image too large"},
  };
  testsupport::Messages msgs;
  // A 1 by 1 image decodes to grey 0x80, so failures below come from the header alone.
  Bytes ok = MakePng(1, 1);
  CVT_BITMAP *p = PngReader_Read(ok.data(), ok.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CvtBitmap_GetColor(p, 0, 0), 0x808080u);
  CvtBitmap_Delete(p);
  for (const Case &c : cases) {
    msgs.errors.clear();
    Bytes b = MakePng(c.w, c.h);
    EXPECT_EQ(PngReader_Read(b.data(), b.size()), nullptr);
    ASSERT_FALSE(msgs.errors.empty()) << c.w << "x" << c.h;
    EXPECT_EQ(msgs.errors[0].rfind(c.message, 0), 0u) << msgs.errors[0];
  }
  // Truncated after the header: libpng reports the missing data.
  msgs.errors.clear();
  // 8 signature + 25 IHDR = 33 bytes, so 40 bytes end 7 bytes into the IDAT chunk, inside its
  // length and type fields.
  Bytes cut(ok.begin(), ok.begin() + 40);
  EXPECT_EQ(PngReader_Read(cut.data(), cut.size()), nullptr);
  EXPECT_EQ(msgs.errors.size(), 1u);
  // Shorter than 14 bytes: no message of its own.
  msgs.errors.clear();
  // 13 bytes is below the 14 that the libpng path requires before it creates libpng.
  EXPECT_EQ(PngReader_Read(ok.data(), 13), nullptr);
  EXPECT_TRUE(msgs.errors.empty());
}

}  // namespace
