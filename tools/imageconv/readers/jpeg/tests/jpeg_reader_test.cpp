// JPEG decoder against the reference decoder (djpeg -dct int -nosmooth), bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "image_readers.h"
#include "report.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_lastError;
void CaptureError(const char *text) { g_lastError = text; }

Bytes ReadFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const Bytes &data) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

Bytes Run(const std::string &cmd) {
  Bytes out;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
  pclose(p);
  return out;
}

bool HaveTool(const char *name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rgb {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // 3 bytes per pixel, top row first
  bool operator==(const Rgb &o) const { return w == o.w && h == o.h && px == o.px; }
};

// Parses binary PGM/PPM; grey expands to equal channels.
Rgb ParsePnm(const Bytes &b) {
  Rgb r;
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '6')) return r;
  size_t pos = 2;
  int fields[3], nf = 0;
  while (nf < 3 && pos < b.size()) {
    if (b[pos] == '#') {
      while (pos < b.size() && b[pos] != '\n') pos++;
    } else if (isdigit(b[pos])) {
      int v = 0;
      while (pos < b.size() && isdigit(b[pos])) v = v * 10 + (b[pos++] - '0');
      fields[nf++] = v;
    } else {
      pos++;
    }
  }
  pos++;  // the single white space after maxval
  int ch = b[1] == '6' ? 3 : 1;
  size_t need = size_t(fields[0]) * size_t(fields[1]) * size_t(ch);
  if (nf < 3 || b.size() < pos + need) return r;
  r.w = fields[0];
  r.h = fields[1];
  r.px.resize(size_t(r.w) * size_t(r.h) * 3);
  for (size_t i = 0; i < size_t(r.w) * size_t(r.h); i++) {
    for (int c = 0; c < 3; c++) r.px[i * 3 + size_t(c)] = b[pos + i * size_t(ch) + size_t(ch == 3 ? c : 0)];
  }
  return r;
}

Rgb FromBitmap(const CVT_BITMAP *p) {
  Rgb r;
  r.w = p->xSize;
  r.h = p->ySize;
  for (int y = 0; y < r.h; y++) {
    for (int x = 0; x < r.w; x++) {
      CVT_COLOR c = CvtBitmap_GetColor(p, x, y);
      r.px.push_back(uint8_t(c));
      r.px.push_back(uint8_t(c >> 8));
      r.px.push_back(uint8_t(c >> 16));
    }
  }
  return r;
}

Rgb Djpeg(const std::string &path) {
  return ParsePnm(Run("djpeg -dct int -nosmooth -pnm '" + path + "' 2>/dev/null"));
}

// Decodes with our reader; w = 0 when it refused the file.
Rgb Decode(const Bytes &data) {
  CVT_BITMAP *p = JpegReader_Read(data.data(), data.size());
  Rgb r;
  if (p) {
    EXPECT_EQ(p->NumColors, 0);
    EXPECT_EQ(p->HasAlpha, 0);
    r = FromBitmap(p);
    CvtBitmap_Delete(p);
  }
  return r;
}

// Position of the first pixel where two decodes differ, for readable failures.
std::string FirstDifference(const Rgb &a, const Rgb &b) {
  if (a.w != b.w || a.h != b.h) {
    return "size " + std::to_string(a.w) + "x" + std::to_string(a.h) + " vs " +
           std::to_string(b.w) + "x" + std::to_string(b.h);
  }
  for (size_t i = 0; i < a.px.size(); i++) {
    if (a.px[i] != b.px[i]) {
      size_t pix = i / 3;
      return "pixel (" + std::to_string(pix % size_t(a.w)) + "," + std::to_string(pix / size_t(a.w)) +
             ") channel " + std::to_string(i % 3) + ": " + std::to_string(a.px[i]) + " vs " +
             std::to_string(b.px[i]);
    }
  }
  return "equal";
}

class JpegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CvtReport_SetErrorHook(CaptureError);
    g_lastError.clear();
    char tmpl[] = "/tmp/jpegtestXXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    CvtReport_SetErrorHook(nullptr);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string Tmp(const std::string &name) const { return dir_ + "/" + name; }

  // A smooth picture with edges and noise, so every coefficient position gets used.
  std::string MakePpm(int w, int h) {
    std::string path = Tmp("src" + std::to_string(w) + "x" + std::to_string(h) + ".ppm");
    Bytes b;
    std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    b.insert(b.end(), head.begin(), head.end());
    uint32_t seed = 12345;
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        seed = seed * 1103515245u + 12345u;
        int noise = int((seed >> 16) % 48) - 24;
        int edge = ((x / 5 + y / 3) & 1) ? 60 : 0;
        int r = (x * 255) / (w > 1 ? w - 1 : 1) + noise;
        int g = (y * 255) / (h > 1 ? h - 1 : 1) - noise + edge;
        int bl = 128 + edge - noise * 2;
        for (int v : {r, g, bl}) b.push_back(uint8_t(v < 0 ? 0 : v > 255 ? 255 : v));
      }
    }
    WriteFile(path, b);
    return path;
  }

  std::string Cjpeg(const std::string &options, int w, int h, const std::string &name) {
    std::string src = MakePpm(w, h);
    std::string out = Tmp(name);
    int rc = std::system(("cjpeg " + options + " -outfile '" + out + "' '" + src + "'").c_str());
    EXPECT_EQ(rc, 0) << options;
    return out;
  }

  std::string dir_;
};

bool SkipWithoutTools() {
  return !HaveTool("djpeg") || !HaveTool("cjpeg") || !HaveTool("jpegtran");
}

#define REQUIRE_TOOLS()                                                                    \
  if (SkipWithoutTools()) GTEST_SKIP() << "djpeg, cjpeg and jpegtran (libjpeg-turbo-progs) " \
                                          "are needed for the reference decodes"

// What the decoder claims to support, judged from the corpus index's own description:
// 8-bit Huffman baseline, extended or progressive; grey, or YCbCr whose chroma is not
// subsampled relative to luminance factors 1x1, 2x1, 1x2 or 2x2; no other colour space.
bool ExpectSupported(const std::string &structure) {
  if (structure.compare(0, 3, "SOF") != 0 || structure.size() < 5 || structure[4] != '-' ||
      structure[3] < '0' || structure[3] > '2') {
    return false;
  }
  int w = 0, h = 0, nc = 0;
  size_t p = structure.find(" P8 ");
  if (p == std::string::npos ||
      std::sscanf(structure.c_str() + p, " P8 %dx%d nc%d", &w, &h, &nc) != 3) {
    return false;
  }
  if (w == 0 || h == 0) return false;
  if (nc == 1) return true;
  if (nc != 3) return false;
  size_t open = structure.find('['), close = structure.find(']');
  std::string layout = structure.substr(open + 1, close - open - 1);
  static const std::set<std::string> kLayouts = {"1x1,1x1,1x1", "2x1,1x1,1x1", "1x2,1x1,1x1",
                                                 "2x2,1x1,1x1"};
  if (!kLayouts.count(layout)) return false;
  size_t a = structure.find("Adobe-transform=");
  return a == std::string::npos || structure.compare(a + 16, 2, "1 ") == 0 ||
         structure.compare(a + 16, std::string::npos, "1") == 0;
}

// Progressive files that stop before every coefficient was sent: the reference decoder
// then estimates the missing AC terms from neighbouring blocks (block smoothing), which is
// a guess rather than a decode. These must decode, at the frame size; their pixels are
// not compared with the estimate.
bool IsIncompleteProgressive(const std::string &path) {
  for (int i = 0; i <= 8; i++) {
    if (path.find("peacock.progressive.scan00" + std::to_string(i) + ".jpeg") != std::string::npos) return true;
  }
  return path.find("progressive-missing-ac") != std::string::npos;
}

TEST_F(JpegTest, CorpusMatchesReferenceDecoder) {
  const std::string root = std::string(TESTDATA_DIR) + "/jpeg/";
  std::ifstream index(root + "INDEX.tsv");
  if (!index) GTEST_SKIP() << "JPEG corpus not found under " << TESTDATA_DIR;
  REQUIRE_TOOLS();
  std::string line;
  std::getline(index, line);
  int compared = 0, refused = 0;
  while (std::getline(index, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    ASSERT_GE(f.size(), 4u) << line;
    const std::string path = root + f[0];
    SCOPED_TRACE(f[0] + "  [" + f[2] + "]  djpeg: " + f[3]);
    Bytes data = ReadFile(path);
    if (data.empty()) continue;  // listed in the index but not shipped with the corpus
    Rgb ours = Decode(data);
    bool ok = f[3] == "OK";
    bool supported = ExpectSupported(f[2]);
    if (ok && supported) {
      EXPECT_GT(ours.w, 0) << "refused a supported file";
      if (ours.w == 0) continue;
      if (IsIncompleteProgressive(f[0])) continue;
      Rgb ref = Djpeg(path);
      ASSERT_GT(ref.w, 0);
      EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref);
      compared++;
    } else if (ok) {
      EXPECT_EQ(ours.w, 0) << "decoded a kind it does not support";
      refused++;
    } else if (ours.w > 0) {
      // Damaged files may decode when the damage is outside what we read; the size must
      // still be the frame's.
      int w = 0, h = 0;
      size_t p = f[2].find(" P");
      if (p != std::string::npos && std::sscanf(f[2].c_str() + p, " P%*d %dx%d", &w, &h) == 2) {
        EXPECT_EQ(ours.w, w);
        EXPECT_EQ(ours.h, h);
      }
    }
  }
  EXPECT_GE(compared, 55);
  EXPECT_GE(refused, 6);
}

// Generated pictures through every supported layout, odd sizes, restarts and modes.
TEST_F(JpegTest, GeneratedImagesMatchReferenceDecoder) {
  REQUIRE_TOOLS();
  struct Case {
    const char *options;
    int w, h;
  } cases[] = {
      {"-sample 2x2", 17, 9},
      {"-sample 2x2", 1, 1},
      {"-sample 2x1", 33, 17},
      {"-sample 1x2", 31, 40},
      {"-sample 1x1 -quality 100", 24, 24},
      {"-grayscale", 13, 29},
      {"-sample 2x2 -restart 1", 50, 41},
      {"-sample 1x2 -restart 3B", 45, 37},
      {"-sample 2x2 -optimize -quality 30", 64, 48},
      {"-progressive -sample 2x2", 57, 35},
      {"-progressive -sample 1x2 -restart 2B", 40, 33},
      {"-progressive -sample 2x1 -quality 95", 70, 20},
      {"-progressive -grayscale -restart 1", 30, 30},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    std::string path = Cjpeg(c.options, c.w, c.h, "g" + std::to_string(n++) + ".jpg");
    Rgb ours = Decode(ReadFile(path));
    Rgb ref = Djpeg(path);
    ASSERT_EQ(ours.w, c.w);
    ASSERT_EQ(ours.h, c.h);
    EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref);
  }
}

// A progressive file holds the same coefficients as its baseline twin, so the pixels agree.
TEST_F(JpegTest, ProgressiveEqualsBaselineTwin) {
  REQUIRE_TOOLS();
  const std::string root = std::string(TESTDATA_DIR) + "/jpeg/";
  std::vector<std::string> sources;
  for (const char *name : {"wuffs/peacock.s1x1-444.jpeg", "wuffs/peacock.s2x1-422.jpeg",
                           "wuffs/peacock.s2x2-420.jpeg", "wuffs/peacock.grayscale.jpeg",
                           "libjpeg-turbo/testorig.jpg", "zune-image/non_interleaved_440_64x64.jpg"}) {
    if (!ReadFile(root + name).empty()) sources.push_back(root + name);
  }
  sources.push_back(Cjpeg("-sample 1x2 -quality 90", 61, 47, "twin440.jpg"));
  for (const std::string &src : sources) {
    SCOPED_TRACE(src);
    std::string prog = Tmp("prog.jpg");
    ASSERT_EQ(std::system(("jpegtran -progressive -outfile '" + prog + "' '" + src + "'").c_str()), 0);
    Rgb base = Decode(ReadFile(src));
    Rgb twin = Decode(ReadFile(prog));
    ASSERT_GT(base.w, 0);
    EXPECT_TRUE(base == twin) << FirstDifference(base, twin);
  }
}

// Byte surgery on generated files.
Bytes InsertAt(Bytes b, size_t pos, const Bytes &ins) {
  b.insert(b.begin() + long(pos), ins.begin(), ins.end());
  return b;
}

size_t FindMarker(const Bytes &b, uint8_t m, size_t from = 2) {
  for (size_t i = from; i + 1 < b.size(); i++) {
    if (b[i] == 0xFF && b[i + 1] == m) return i;
  }
  return std::string::npos;
}

// Segments that libjpeg itself writes or that only describe other colour spaces are
// accepted where the image is still unambiguous.
TEST_F(JpegTest, AcceptsHarmlessSegments) {
  REQUIRE_TOOLS();
  const Bytes grey = ReadFile(Cjpeg("-grayscale", 20, 12, "grey.jpg"));
  const Bytes prog = ReadFile(Cjpeg("-progressive -sample 2x2", 40, 24, "prog.jpg"));
  const Rgb greyRef = Decode(grey), progRef = Decode(prog);
  ASSERT_GT(greyRef.w, 0);
  ASSERT_GT(progRef.w, 0);
  // Adobe segment with transform 0 ("no transform"): meaningless for one component.
  Bytes adobe = {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0};
  EXPECT_TRUE(Decode(InsertAt(grey, 2, adobe)) == greyRef);
  // Comment, application data, tables and restart interval between progressive scans.
  size_t second = FindMarker(prog, 0xDA, FindMarker(prog, 0xDA) + 2);
  ASSERT_NE(second, std::string::npos);
  Bytes extra = {0xFF, 0xFE, 0, 5, 'a', 'b', 'c', 0xFF, 0xE1, 0, 4, 1, 2, 0xFF, 0xDD, 0, 4, 0, 0};
  EXPECT_TRUE(Decode(InsertAt(prog, second, extra)) == progRef);
}

TEST_F(JpegTest, RefusesDamagedAndUnsupportedFiles) {
  REQUIRE_TOOLS();
  const Bytes good = ReadFile(Cjpeg("-sample 2x2 -restart 1", 64, 40, "rst.jpg"));
  ASSERT_GT(Decode(good).w, 0);
  size_t sos = FindMarker(good, 0xDA);
  size_t rst = FindMarker(good, 0xD0, sos);
  ASSERT_NE(rst, std::string::npos);

  Bytes rstOutOfOrder = good;
  rstOutOfOrder.at(rst + 1) = 0xD1;
  Bytes truncated(good.begin(), good.begin() + long(sos + (good.size() - sos) / 2));
  Bytes noEoi(good.begin(), good.end() - 2);
  const size_t sof = FindMarker(good, 0xC0), dht = FindMarker(good, 0xC4);
  ASSERT_LT(sof, good.size() - 8);
  ASSERT_LT(dht, good.size() - 8);
  Bytes twelveBit = good;
  twelveBit.at(sof + 4) = 12;
  Bytes badHuffman = good;  // two codes of length 1 leave no room for any other
  badHuffman.at(dht + 5) = 2;
  Bytes arithmetic = good, lossless = good, hierarchical = good;
  arithmetic.at(sof + 1) = 0xC9;
  lossless.at(sof + 1) = 0xC3;
  hierarchical.at(sof + 1) = 0xC5;
  Bytes secondScan = good;  // the same component coded twice by a sequential file
  secondScan.insert(secondScan.end() - 2, good.begin() + long(sos), good.end() - 2);
  Bytes noSoi(good.begin() + 2, good.end());

  struct Case {
    const char *name;
    Bytes data;
  } cases[] = {
      {"restart marker out of sequence", rstOutOfOrder},
      {"entropy data cut in half", truncated},
      {"no EOI", noEoi},
      {"12-bit precision", twelveBit},
      {"Huffman table overflow", badHuffman},
      {"arithmetic coding", arithmetic},
      {"lossless", lossless},
      {"hierarchical", hierarchical},
      {"scan after the complete image", secondScan},
      {"no SOI", noSoi},
      {"4:1:1 sampling", ReadFile(Cjpeg("-sample 4x1", 40, 16, "411.jpg"))},
      {"RGB without transform", ReadFile(Cjpeg("-rgb", 16, 16, "rgb.jpg"))},
      {"empty", Bytes()},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Decode(c.data).w, 0) << c.name;
  }
}

TEST_F(JpegTest, HugeFrameIsRefusedWithAMessage) {
  REQUIRE_TOOLS();
  Bytes b = ReadFile(Cjpeg("-grayscale", 16, 16, "small.jpg"));
  const size_t sof = FindMarker(b, 0xC0);
  ASSERT_LT(sof, b.size() - 9);
  for (auto [w, h] : {std::pair<int, int>{20000, 16}, {16, 20000}, {16000, 16000}}) {
    Bytes big = b;
    big.at(sof + 5) = uint8_t(h >> 8);
    big.at(sof + 6) = uint8_t(h);
    big.at(sof + 7) = uint8_t(w >> 8);
    big.at(sof + 8) = uint8_t(w);
    g_lastError.clear();
    EXPECT_EQ(Decode(big).w, 0);
    EXPECT_NE(g_lastError.find("too large"), std::string::npos) << w << "x" << h;
  }
}

}  // namespace
