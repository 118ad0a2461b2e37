// JPEG decoder against the reference decoder (djpeg -dct int -nosmooth), bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "image_readers.h"
#include "jpeg/jpeg_reader.h"
#include "report.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::WriteFile;

Bytes Run(const std::string &cmd) {
  std::string out = testsupport::RunCommand(cmd);
  return Bytes(out.begin(), out.end());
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
    for (int c = 0; c < 3; c++)
      r.px[i * 3 + size_t(c)] = b[pos + i * size_t(ch) + size_t(ch == 3 ? c : 0)];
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
      return "pixel (" + std::to_string(pix % size_t(a.w)) + "," +
             std::to_string(pix / size_t(a.w)) + ") channel " + std::to_string(i % 3) + ": " +
             std::to_string(a.px[i]) + " vs " + std::to_string(b.px[i]);
    }
  }
  return "equal";
}

class JpegTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp_.Path().empty()); }
  std::string Tmp(const std::string &name) const { return tmp_ / name; }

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

  testsupport::TempDir tmp_{"jpegtest"};
  testsupport::Messages msgs;
};

bool SkipWithoutTools() {
  return !HaveTool("djpeg") || !HaveTool("cjpeg") || !HaveTool("jpegtran");
}

#define REQUIRE_TOOLS()                                              \
  if (SkipWithoutTools())                                            \
  GTEST_SKIP() << "djpeg, cjpeg and jpegtran (libjpeg-turbo-progs) " \
                  "are needed for the reference decodes"

// What the decoder claims to support, judged from the corpus index's own description:
// 8-bit Huffman baseline, extended or progressive with 1, 3 or 4 components. Whatever the
// reference decoder accepts of that (sampling factors, colour spaces) must decode.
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
  return w > 0 && h > 0 && (nc == 1 || nc == 3 || nc == 4);
}

// Progressive files that stop before every coefficient was sent: the reference decoder
// then estimates the missing AC terms from neighbouring blocks (block smoothing), which is
// a guess rather than a decode. These must decode, at the frame size; their pixels are
// not compared with the estimate.
bool IsIncompleteProgressive(const std::string &path) {
  for (int i = 0; i <= 8; i++) {
    if (path.find("peacock.progressive.scan00" + std::to_string(i) + ".jpeg") != std::string::npos)
      return true;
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
    Bytes data = testsupport::ReadBytes(path);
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
  EXPECT_GE(compared, 62);
  EXPECT_GE(refused, 1);  // arithmetic coding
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
    Rgb ours = Decode(testsupport::ReadBytes(path));
    Rgb ref = Djpeg(path);
    ASSERT_EQ(ours.w, c.w);
    ASSERT_EQ(ours.h, c.h);
    EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref);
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

// Sampling layouts beyond the common ones, as cameras and tools write them, and files in
// RGB: each file and its progressive twin (jpegtran) against the reference decoder.
TEST_F(JpegTest, AnySamplingTheReferenceDecoderAccepts) {
  REQUIRE_TOOLS();
  struct Case {
    const char *options;
    int w, h;
  } cases[] = {
      {"-sample 4x1", 41, 19},  // 4:1:1
      {"-sample 4x2", 67, 35},  // 4:1:0
      {"-sample 3x1", 50, 17},
      {"-sample 1x3 -restart 2B", 23, 51},
      {"-sample 1x4", 9, 70},
      {"-sample 3x2,1x1,3x1", 37, 29},  // mixed per component
      {"-sample 2x2,2x1,1x1 -restart 1", 45, 33},
      {"-sample 1x1,2x2,1x1", 30, 22},  // chroma finer than luminance
      {"-sample 2x3,1x1,1x3", 61, 18},
      {"-sample 4x1 -restart 3B -quality 95", 100, 9},
      {"-rgb", 19, 23},  // Adobe transform 0
      {"-rgb -sample 2x1,1x1,1x1", 34, 12},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    std::string base = Cjpeg(c.options, c.w, c.h, "s" + std::to_string(n) + ".jpg");
    std::string prog = Tmp("s" + std::to_string(n++) + "p.jpg");
    ASSERT_EQ(std::system(("jpegtran -progressive -outfile '" + prog + "' '" + base + "'").c_str()),
              0);
    for (const std::string &path : {base, prog}) {
      Rgb ours = Decode(testsupport::ReadBytes(path));
      Rgb ref = Djpeg(path);
      ASSERT_EQ(ours.w, c.w) << CvtReport_GetReason();
      ASSERT_EQ(ours.h, c.h);
      EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref) << " " << path;
    }
  }
}

// Files without tables of their own (motion-JPEG frames) use the standard's tables 0 and 1.
TEST_F(JpegTest, FilesWithoutHuffmanTablesUseTheStandardOnes) {
  REQUIRE_TOOLS();
  const std::string mjpeg = std::string(TESTDATA_DIR) + "/jpeg/jpeg-decoder/reftest/mjpeg.jpg";
  std::vector<std::string> paths = {Cjpeg("-sample 2x1 -restart 1", 45, 30, "std.jpg"),
                                    Cjpeg("-grayscale", 20, 20, "stdgrey.jpg")};
  if (!testsupport::ReadBytes(mjpeg).empty()) paths.push_back(mjpeg);
  for (const std::string &path : paths) {
    SCOPED_TRACE(path);
    Bytes b = testsupport::ReadBytes(path);
    // cjpeg without -optimize writes exactly the standard tables: dropping them changes nothing.
    for (size_t p; (p = FindMarker(b, 0xC4)) != std::string::npos;) {
      b.erase(b.begin() + long(p), b.begin() + long(p + 2 + ((b[p + 2] << 8) | b[p + 3])));
    }
    ASSERT_EQ(FindMarker(b, 0xC4), std::string::npos);
    WriteFile(Tmp("nodht.jpg"), b);
    Rgb ours = Decode(b), ref = Djpeg(path), refStripped = Djpeg(Tmp("nodht.jpg"));
    ASSERT_GT(ours.w, 0) << CvtReport_GetReason();
    EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref);
    EXPECT_TRUE(ours == refStripped) << FirstDifference(ours, refStripped);
  }
}

// Adobe segments decide the colour space as the reference decoder does: CMYK (transform 0),
// YCCK (2; made here by relabelling a CMYK file, which the reference decodes alike), and
// unknown transforms read as YCbCr or YCCK. djpeg's PPM output turns CMYK into RGB as
// R = C * K / 255 (rounded), the same rule as ours.
TEST_F(JpegTest, AdobeColourSpacesMatchReferenceDecoder) {
  REQUIRE_TOOLS();
  const std::string root = std::string(TESTDATA_DIR) + "/jpeg/jpeg-decoder/reftest/mozilla/";
  std::vector<std::pair<std::string, Bytes>> files;
  for (const char *name : {"jpg-cmyk-1.jpg", "jpg-cmyk-2.jpg"}) {
    Bytes b = testsupport::ReadBytes(root + name);
    if (b.empty()) continue;
    files.push_back({name, b});
    const size_t app14 = FindMarker(b, 0xEE);
    ASSERT_NE(app14, std::string::npos);
    for (uint8_t t : {2, 9}) {
      Bytes relabelled = b;
      relabelled.at(app14 + 4 + 11) = t;
      files.push_back({std::string(name) + " transform " + std::to_string(t), relabelled});
    }
  }
  Bytes ycc = testsupport::ReadBytes(Cjpeg("-sample 2x2", 33, 17, "ycc.jpg"));
  Bytes adobe = {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 7};
  const size_t jfif = FindMarker(ycc, 0xE0);
  ASSERT_NE(jfif, std::string::npos);
  ycc.erase(ycc.begin() + long(jfif), ycc.begin() + long(jfif + 2 + ycc[jfif + 3]));
  files.push_back({"YCbCr with unknown transform 7", InsertAt(ycc, 2, adobe)});
  if (files.size() < 4) GTEST_SKIP() << "CMYK samples not found under " << TESTDATA_DIR;
  for (const auto &[name, data] : files) {
    SCOPED_TRACE(name);
    WriteFile(Tmp("adobe.jpg"), data);
    Rgb ours = Decode(data), ref = Djpeg(Tmp("adobe.jpg"));
    ASSERT_GT(ref.w, 0);
    ASSERT_GT(ours.w, 0) << CvtReport_GetReason();
    EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref);
  }
}

// The record, byte for byte, or the reason of the refusal.
std::string DecodeRaw(const Bytes &data) {
  CVT_BITMAP *p = JpegReader_Read(data.data(), data.size());
  if (!p) return std::string("refused: ") + CvtReport_GetReason();
  std::string r(reinterpret_cast<const char *>(p->pData),
                size_t(p->BytesPerLine) * size_t(p->ySize));
  CvtBitmap_Delete(p);
  return r;
}

// Threads change the speed, never the result: every file decodes to the same bytes (or is
// refused for the same reason) on one thread as on all of them.
TEST_F(JpegTest, ThreadsGiveTheSameResultAsOne) {
  REQUIRE_TOOLS();
  std::vector<Bytes> files;
  for (const char *options :
       {"-sample 2x2 -quality 90", "-sample 2x2 -restart 1", "-sample 2x1 -restart 5B",
        "-sample 4x1", "-grayscale", "-sample 1x1 -progressive"}) {
    files.push_back(testsupport::ReadBytes(Cjpeg(options, 331, 250, "t.jpg")));
  }
  std::string base = Cjpeg("-sample 2x2 -quality 95", 400, 300, "tb.jpg"), prog = Tmp("tp.jpg");
  ASSERT_EQ(std::system(("jpegtran -progressive -outfile '" + prog + "' '" + base + "'").c_str()),
            0);
  files.push_back(testsupport::ReadBytes(prog));
  // Scan scripts: sequential with one scan per component, and progressive by spectral
  // selection only, with restarts, where scans of different components run side by side.
  const char *scripts[] = {"0;\n1;\n2;\n",
                           "0,1,2: 0-0, 0, 0;\n0: 1-9, 0, 0;\n2: 1-63, 0, 0;\n"
                           "0: 10-63, 0, 0;\n1: 1-63, 0, 0;\n"};
  std::string withRestarts = Cjpeg("-sample 2x1 -restart 3B", 420, 310, "tr.jpg");
  for (const char *script : scripts) {
    std::ofstream(Tmp("script.txt")) << script;
    std::string out = Tmp("scripted.jpg");
    ASSERT_EQ(std::system(("jpegtran -scans '" + Tmp("script.txt") + "' -restart 2B -outfile '" +
                           out + "' '" + withRestarts + "'")
                              .c_str()),
              0);
    Rgb ours = Decode(testsupport::ReadBytes(out)), ref = Djpeg(out);
    EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref) << " " << script;
    files.push_back(testsupport::ReadBytes(out));
  }
  const std::string root = std::string(TESTDATA_DIR) + "/jpeg/";
  for (const char *name :
       {"zune-image/non_interleaved_440_64x64.jpg", "zune-image/weird_sampling_2.jpeg",
        "jpeg-decoder/reftest/non-interleaved-mcu.jpg"}) {
    Bytes b = testsupport::ReadBytes(root + name);
    if (!b.empty()) files.push_back(b);
  }
  // Progressive and multi-scan files with restart markers, whose scans are decoded in parts;
  // also with a marker dropped, one misnumbered and garbage before one (which the reference
  // decoder skips).
  std::string progRst = Tmp("tpr.jpg"), seqRst = Tmp("tsr.jpg");
  std::ofstream(Tmp("seq.txt")) << "0;\n1;\n2;\n";
  ASSERT_EQ(std::system(("jpegtran -progressive -restart 1 -outfile '" + progRst + "' '" + base +
                         "' && jpegtran -scans '" + Tmp("seq.txt") + "' -restart 3B -outfile '" +
                         seqRst + "' '" + base + "'")
                            .c_str()),
            0);
  for (const std::string &path : {progRst, seqRst}) {
    Rgb ours = Decode(testsupport::ReadBytes(path)), ref = Djpeg(path);
    EXPECT_TRUE(ours == ref) << FirstDifference(ours, ref) << " " << path;
    const Bytes good = testsupport::ReadBytes(path);
    files.push_back(good);
    const size_t rst = FindMarker(good, 0xD3, FindMarker(good, 0xDA));
    ASSERT_NE(rst, std::string::npos);
    Bytes dropped = good, misnumbered = good, garbage = good;
    dropped.erase(dropped.begin() + long(rst), dropped.begin() + long(rst + 2));
    misnumbered.at(rst + 1) = 0xD5;
    garbage.insert(garbage.begin() + long(rst), {0x12, 0x34, 0x56});
    files.push_back(dropped);
    files.push_back(misnumbered);
    files.push_back(garbage);
    WriteFile(Tmp("garbage.jpg"), garbage);
    Rgb withGarbage = Decode(garbage), refGarbage = Djpeg(Tmp("garbage.jpg"));
    EXPECT_TRUE(withGarbage == refGarbage) << FirstDifference(withGarbage, refGarbage);
  }
  // Damage in the middle of a progressive file's scans, where several scans fail at once.
  for (size_t step : {size_t(97), size_t(1013)}) {
    Bytes damaged = testsupport::ReadBytes(prog);
    for (size_t i = damaged.size() / 4; i + 4 < damaged.size(); i += step) {
      if (damaged[i] != 0xFF && damaged[i + 1] != 0xFF) damaged[i] ^= 0x5A;
    }
    files.push_back(damaged);
  }
  int refused = 0;
  for (size_t i = 0; i < files.size(); i++) {
    SCOPED_TRACE(i);
    JpegReader_SetMaxThreads(1);
    std::string one = DecodeRaw(files[i]);
    JpegReader_SetMaxThreads(0);
    for (int repeat = 0; repeat < 3; repeat++)
      EXPECT_TRUE(DecodeRaw(files[i]) == one) << one.substr(0, 80);
    refused += one.compare(0, 8, "refused:") == 0;
  }
  EXPECT_LE(refused, 6);
}

// A progressive file holds the same coefficients as its baseline twin, so the pixels agree.
TEST_F(JpegTest, ProgressiveEqualsBaselineTwin) {
  REQUIRE_TOOLS();
  const std::string root = std::string(TESTDATA_DIR) + "/jpeg/";
  std::vector<std::string> sources;
  for (const char *name :
       {"wuffs/peacock.s1x1-444.jpeg", "wuffs/peacock.s2x1-422.jpeg", "wuffs/peacock.s2x2-420.jpeg",
        "wuffs/peacock.grayscale.jpeg", "libjpeg-turbo/testorig.jpg",
        "zune-image/non_interleaved_440_64x64.jpg"}) {
    if (!testsupport::ReadBytes(root + name).empty()) sources.push_back(root + name);
  }
  sources.push_back(Cjpeg("-sample 1x2 -quality 90", 61, 47, "twin440.jpg"));
  for (const std::string &src : sources) {
    SCOPED_TRACE(src);
    std::string prog = Tmp("prog.jpg");
    ASSERT_EQ(std::system(("jpegtran -progressive -outfile '" + prog + "' '" + src + "'").c_str()),
              0);
    Rgb base = Decode(testsupport::ReadBytes(src));
    Rgb twin = Decode(testsupport::ReadBytes(prog));
    ASSERT_GT(base.w, 0);
    EXPECT_TRUE(base == twin) << FirstDifference(base, twin);
  }
}

// Segments that libjpeg itself writes or that only describe other colour spaces are
// accepted where the image is still unambiguous.
TEST_F(JpegTest, AcceptsHarmlessSegments) {
  REQUIRE_TOOLS();
  const Bytes grey = testsupport::ReadBytes(Cjpeg("-grayscale", 20, 12, "grey.jpg"));
  const Bytes prog = testsupport::ReadBytes(Cjpeg("-progressive -sample 2x2", 40, 24, "prog.jpg"));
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

// Every refusal records why; the loader shows it after "Error opening file.".
TEST_F(JpegTest, RefusesDamagedAndUnsupportedFilesWithAReason) {
  REQUIRE_TOOLS();
  const Bytes good = testsupport::ReadBytes(Cjpeg("-sample 2x2 -restart 1", 64, 40, "rst.jpg"));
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
  Bytes longHuffman = good;  // more symbols than the segment holds
  longHuffman.at(dht + 5) = 2;
  Bytes badHuffman = good;            // two codes of length 1 leave no room for any other
  ASSERT_EQ(good.at(dht + 4), 0x00);  // DC table 0 comes first, with counts 0, 1, 5
  badHuffman.at(dht + 5) = 2;
  badHuffman.at(dht + 6) = 0;
  badHuffman.at(dht + 7) = 4;
  Bytes arithmetic = good, lossless = good, hierarchical = good;
  arithmetic.at(sof + 1) = 0xC9;
  lossless.at(sof + 1) = 0xC3;
  hierarchical.at(sof + 1) = 0xC5;
  Bytes secondScan = good;  // the same component coded twice by a sequential file
  secondScan.insert(secondScan.end() - 2, good.begin() + long(sos), good.end() - 2);
  Bytes noSoi(good.begin() + 2, good.end());
  Bytes table3 = good;  // the scan's first component asks for DC table 3, never defined
  table3.at(sos + 6) = 0x30;
  Bytes noQuant = good;  // the frame's first component names quantisation table 2
  noQuant.at(sof + 12) = 2;
  Bytes twoComps = good;  // a frame of two components (length and count)
  twoComps.at(sof + 3) = 14;
  twoComps.at(sof + 9) = 2;
  twoComps.erase(twoComps.begin() + long(sof + 16), twoComps.begin() + long(sof + 19));
  Bytes badSampling = good;
  badSampling.at(sof + 11) = 0x50;
  // Luminance 3x1 with chroma 2x1: the reference decoder refuses such fractions too.
  Bytes fraction = testsupport::ReadBytes(Cjpeg("-sample 2x1,2x1,1x1", 24, 16, "frac.jpg"));
  const size_t fracSof = FindMarker(fraction, 0xC0);
  ASSERT_LT(fracSof, fraction.size() - 12);
  fraction.at(fracSof + 11) = 0x31;
  WriteFile(Tmp("frac-edited.jpg"), fraction);
  EXPECT_TRUE(Djpeg(Tmp("frac-edited.jpg")).w == 0) << "the reference decoder accepts it";

  struct Case {
    const char *name;
    Bytes data;
    const char *reason;
  } cases[] = {
      {"restart marker out of sequence", rstOutOfOrder,
       "restart marker 0 expected, marker 0xD1 found"},
      {"entropy data cut in half", truncated, "the file ends before its end-of-image marker"},
      {"no EOI", noEoi, "the file ends before its end-of-image marker"},
      {"Huffman table longer than its segment", longHuffman, "DC Huffman table 0 is cut short"},
      {"12-bit precision", twelveBit, "12-bit samples are not supported"},
      {"Huffman table overflow", badHuffman,
       "DC Huffman table 0 has more codes than its lengths allow"},
      {"arithmetic coding", arithmetic, "arithmetic coding is not supported"},
      {"lossless", lossless, "lossless JPEG is not supported"},
      {"hierarchical", hierarchical, "hierarchical JPEG is not supported"},
      {"scan after the complete image", secondScan, "a scan follows the complete image"},
      {"no SOI", noSoi, "the file does not start with a JPEG start-of-image marker"},
      {"undefined Huffman table", table3, "DC Huffman table 3 is not defined"},
      {"undefined quantisation table", noQuant, "quantisation table 2 is not defined"},
      {"two components", twoComps, "images of 2 components are not supported"},
      {"sampling factor 5", badSampling, "component 1 has bad sampling factors 5x0"},
      {"fractional sampling", fraction,
       "sampling factors 2x1 of component 2 are not a fraction 1/n of 3x1"},
      {"empty", Bytes(), "the file does not start with a JPEG start-of-image marker"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Decode(c.data).w, 0) << c.name;
    EXPECT_STREQ(CvtReport_GetReason(), c.reason) << c.name;
  }
  // A good file leaves no reason behind.
  ASSERT_GT(Decode(good).w, 0);
  EXPECT_STREQ(CvtReport_GetReason(), "");
}

TEST_F(JpegTest, HugeFrameIsRefusedWithAMessage) {
  REQUIRE_TOOLS();
  Bytes b = testsupport::ReadBytes(Cjpeg("-grayscale", 16, 16, "small.jpg"));
  const size_t sof = FindMarker(b, 0xC0);
  ASSERT_LT(sof, b.size() - 9);
  for (auto [w, h] : {std::pair<int, int>{20000, 16}, {16, 20000}, {16000, 16000}}) {
    Bytes big = b;
    big.at(sof + 5) = uint8_t(h >> 8);
    big.at(sof + 6) = uint8_t(h);
    big.at(sof + 7) = uint8_t(w >> 8);
    big.at(sof + 8) = uint8_t(w);
    msgs.Clear();
    EXPECT_EQ(Decode(big).w, 0);
    ASSERT_FALSE(msgs.errors.empty()) << w << "x" << h;
    EXPECT_NE(msgs.errors.back().find("too large"), std::string::npos) << w << "x" << h;
  }
}

}  // namespace
