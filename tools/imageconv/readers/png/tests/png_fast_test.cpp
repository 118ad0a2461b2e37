// The fast PNG decoder against libpng: for files it takes, the same record; for files it
// must leave aside (damaged, unusual, pixel-changing chunks), the same record or the same
// messages, because libpng then reads them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "color_census.h"
#include "hostlib/parallel.h"
#include "image_readers.h"
#include "png/png_fast.h"
#include "report.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v as four big-endian bytes, the byte order PNG uses for chunk lengths, image sizes and
// CRCs: 13 becomes 00 00 00 0D.
void Put32(Bytes *b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b->push_back(uint8_t(v >> s));
}

// Writes one chunk as length, type, data, then CRC-32. The length counts the data only, and the
// CRC covers type and data but not the length, which is why `at` is taken after the length is
// written. `type` must point to at least four characters.
void Chunk(Bytes *png, const char *type, const Bytes &data) {
  Put32(png, uint32_t(data.size()));
  size_t at = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  Put32(png, uint32_t(crc32(0, png->data() + at, uInt(data.size() + 4))));
}

// One synthetic 8-bit, non-interlaced PNG for MakePng. The defaults (37 by 23 RGB, level 6, a full
// window, 1000-byte IDAT chunks, IEND present) make a file the fast decoder takes, and each test
// case changes only what it needs.
struct PngSpec {
  uint32_t w = 37, h = 23;
  int colorType = 2;                     // 2 RGB, 6 RGBA
  int level = 6;                         // zlib level; 0 gives stored blocks
  int windowBits = 15;                   // 9..15
  size_t idatSize = 1000;                // bytes per IDAT chunk
  std::function<void(Bytes *)> editRaw;  // on the filtered rows before compression
  std::function<void(Bytes *)> editZ;    // on the zlib stream
  // `between` chunks are written right after the first IDAT only, so with a single IDAT they
  // follow all of the image data.
  std::vector<std::pair<std::string, Bytes>> before, between;  // chunks before / amid IDAT
  bool iend = true;
};

// Rows with every filter type in turn, over pixels that change in all channels.
Bytes MakePng(const PngSpec &s) {
  // Row length without its filter byte: 37 RGB pixels give 111 bytes, so each filtered row is 1 +
  // 37 * 3 = 112 bytes, the figure the damage cases below use.
  const size_t bpp = s.colorType == 6 ? 4 : 3, rowBytes = s.w * bpp;
  Bytes raw;
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < s.h; ++y) {
    // The filter byte y % 5 cycles through types 0 to 4 (None, Sub, Up, Average, Paeth), so every
    // filter appears on consecutive rows.
    raw.push_back(uint8_t(y % 5));
    for (size_t i = 0; i < rowBytes; ++i) {
      // A fixed seed makes every call with the same spec produce the same bytes. The bytes are fed
      // to the filters as they are, and both decoders must agree on whatever pixels result.
      seed = seed * 1103515245u + 12345u;
      raw.push_back(uint8_t((i * 7 + y * 13) ^ (seed >> 24 & 0x1F)));
    }
  }
  if (s.editRaw) s.editRaw(&raw);
  z_stream zs{};
  // windowBits sets the window size in the zlib header, which the small-window case lowers to 9.
  // memLevel 8 and the default strategy stay fixed.
  deflateInit2(&zs, s.level, Z_DEFLATED, s.windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest possible output, and 64 more bytes are added, so one Z_FINISH
  // call completes the stream and total_out is its exact length.
  Bytes z(deflateBound(&zs, uLong(raw.size())) + 64);
  zs.next_in = raw.data();
  zs.avail_in = uInt(raw.size());
  zs.next_out = z.data();
  zs.avail_out = uInt(z.size());
  deflate(&zs, Z_FINISH);
  z.resize(zs.total_out);
  deflateEnd(&zs);
  // editZ runs after compression, so the chunk CRCs written below match the damaged stream and
  // only the zlib layer is wrong.
  if (s.editZ) s.editZ(&z);

  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  Put32(&ihdr, s.w);
  Put32(&ihdr, s.h);
  // Bit depth 8, the colour type, then compression 0, filter 0 and interlace 0.
  ihdr.insert(ihdr.end(), {8, uint8_t(s.colorType), 0, 0, 0});
  Chunk(&png, "IHDR", ihdr);
  for (auto &c : s.before) Chunk(&png, c.first.c_str(), c.second);
  // Splits the stream into idatSize pieces, with a shorter last piece. For example, idatSize 1
  // gives one IDAT per compressed byte.
  for (size_t at = 0; at < z.size(); at += s.idatSize) {
    Chunk(&png, "IDAT",
          Bytes(z.begin() + long(at), z.begin() + long(std::min(z.size(), at + s.idatSize))));
    if (at == 0)
      for (auto &c : s.between) Chunk(&png, c.first.c_str(), c.second);
  }
  if (s.iend) Chunk(&png, "IEND", {});
  return png;
}

// What the two paths must agree on. `errors` holds the messages captured during the read.
struct Outcome {
  bool ok;
  int w, h, hasAlpha;
  Bytes pixels;
  std::vector<std::string> errors;
};

// Runs one reader under message capture and copies BytesPerLine * ySize bytes, so every byte of
// each line is compared, not only the pixels.
Outcome Decode(const Bytes &png, CVT_BITMAP *(*read)(const uint8_t *, size_t)) {
  testsupport::Messages msgs;
  CVT_BITMAP *p = read(png.data(), png.size());
  Outcome o{p != nullptr, 0, 0, 0, {}, msgs.errors};
  if (p) {
    o.w = p->xSize;
    o.h = p->ySize;
    o.hasAlpha = p->HasAlpha;
    o.pixels.assign(p->pData, p->pData + size_t(p->BytesPerLine) * size_t(p->ySize));
    CvtBitmap_Delete(p);
  }
  return o;
}

void ExpectSameAsLibpng(const Bytes &png, const std::string &what) {
  // PngReader_Read tries the fast decoder first, and PngReader_ReadWithLibpng never does. Equal
  // outcomes mean the fast path either produced libpng's record or handed the file to libpng.
  Outcome fast = Decode(png, PngReader_Read), lib = Decode(png, PngReader_ReadWithLibpng);
  EXPECT_EQ(fast.ok, lib.ok) << what;
  EXPECT_EQ(fast.errors, lib.errors) << what;
  EXPECT_EQ(fast.w, lib.w) << what;
  EXPECT_EQ(fast.h, lib.h) << what;
  EXPECT_EQ(fast.hasAlpha, lib.hasAlpha) << what;
  EXPECT_TRUE(fast.pixels == lib.pixels) << what << ": pixels differ";
}

// Calls the fast decoder alone and reports only whether it claimed the file, freeing any record it
// built.
bool FastTakes(const Bytes &png) {
  bool handled = false;
  CVT_BITMAP *p = PngFast_Read(png.data(), png.size(), &handled);
  CvtBitmap_Delete(p);
  return handled;
}

}  // namespace

// Every case here must be taken by the fast decoder and give exactly libpng's record.
TEST(PngFast, TakesPlainFilesAndGivesLibpngsBytes) {
  struct Case {
    const char *name;
    PngSpec spec;
  };
  auto spec = [](std::function<void(PngSpec &)> f) {
    PngSpec s;
    f(s);
    return s;
  };
  const Case cases[] = {
      {"RGB", spec([](PngSpec &) {})},
      {"RGBA", spec([](PngSpec &s) { s.colorType = 6; })},
      {"one pixel", spec([](PngSpec &s) { s.w = s.h = 1; })},
      {"stored blocks", spec([](PngSpec &s) { s.level = 0; })},
      {"one-byte IDAT chunks", spec([](PngSpec &s) { s.idatSize = 1; })},
      {"one IDAT", spec([](PngSpec &s) { s.idatSize = 1 << 20; })},
      {"wide and tall", spec([](PngSpec &s) { s.w = 700, s.h = 90, s.colorType = 6; })},
      {"text and unknown ancillary chunks", spec([](PngSpec &s) {
         // Ancillary chunks that do not change pixels: text, pixel size, and an unknown chunk
         // whose lowercase first letter marks it ancillary.
         s.before = {{"tEXt", {'a', 0, 'b'}}, {"pHYs", Bytes(9, 1)}, {"abCd", {1, 2}}};
       })},
  };
  for (const Case &c : cases) {
    Bytes png = MakePng(c.spec);
    EXPECT_TRUE(FastTakes(png)) << c.name;
    ExpectSameAsLibpng(png, c.name);
  }
}

// Every case must be declined by the fast decoder, and libpng's outcome (a record or the same
// messages) must result.
TEST(PngFast, LeavesEverythingElseToLibpng) {
  struct Case {
    const char *name;
    std::function<void(PngSpec &)> edit;
    std::function<void(Bytes *)> editFile;
  };
  // flipIn walks the chunks from byte 8 and flips bit 0x10 of data byte `offset` in the first
  // chunk of the given type. The chunk's stored CRC is left unchanged, so it no longer matches.
  auto flipIn = [](const char *type, size_t offset) {
    return [type, offset](Bytes *png) {
      for (size_t i = 8; i + 8 < png->size();) {
        uint32_t len =
            uint32_t((*png)[i]) << 24 | (*png)[i + 1] << 16 | (*png)[i + 2] << 8 | (*png)[i + 3];
        if (std::memcmp(png->data() + i + 4, type, 4) == 0) {
          (*png)[i + 8 + offset] ^= 0x10;
          return;
        }
        // 12 covers the length, type and CRC fields around the data.
        i += 12 + len;
      }
    };
  };
  // With IEND being 12 bytes, size() - 13 is the last CRC byte of the final IDAT. Byte 29 = 8
  // signature + 8 length/type + 13 IHDR data bytes, the first byte of the IHDR CRC.
  const Case cases[] = {
      {"CRC of IDAT wrong", nullptr, [](Bytes *p) { (*p)[p->size() - 13] ^= 1; }},
      {"CRC of IHDR wrong", nullptr, [](Bytes *p) { (*p)[29] ^= 1; }},
      {"damaged deflate data (CRC fixed)",
       [](PngSpec &s) { s.editZ = [](Bytes *z) { (*z)[z->size() / 2] ^= 0x55; }; }, nullptr},
      {"wrong Adler-32", [](PngSpec &s) { s.editZ = [](Bytes *z) { z->back() ^= 1; }; }, nullptr},
      {"stream cut short",
       [](PngSpec &s) { s.editZ = [](Bytes *z) { z->resize(z->size() - 40); }; }, nullptr},
      {"bytes after the stream",
       [](PngSpec &s) { s.editZ = [](Bytes *z) {
                          // Extra bytes after the Adler-32 trailer, inside the IDAT data.
                          z->insert(z->end(), {1, 2, 3});
                        }; }, nullptr},
      {"a row too many",
       [](PngSpec &s) { s.editRaw = [](Bytes *r) { r->insert(r->end(), 1 + 37 * 3, 0); }; },
       nullptr},
      {"a row too few",
       [](PngSpec &s) { s.editRaw = [](Bytes *r) { r->resize(r->size() - (1 + 37 * 3)); }; },
       nullptr},
      {"filter type 5",
       [](PngSpec &s) { s.editRaw = [](Bytes *r) { (*r)[(1 + 37 * 3) * 4] = 5; }; }, nullptr},
      {"small zlib window", [](PngSpec &s) { s.windowBits = 9; }, nullptr},
      {"no IEND", [](PngSpec &s) { s.iend = false; }, nullptr},
      {"chunk between IDAT chunks",
       [](PngSpec &s) {
         s.between = {{"tEXt", {'a', 0, 'b'}}};
       },
       nullptr},
      {"gamma",
       [](PngSpec &s) {
         // A gamma chunk changes the pixels, so the file must go to libpng.
         s.before = {{"gAMA", {0, 0, 0xB1, 0x8F}}};
       },
       nullptr},
      {"transparent colour",
       [](PngSpec &s) {
         // An RGB transparency key of three 16-bit samples.
         s.before = {{"tRNS", {0, 1, 0, 2, 0, 3}}};
       },
       nullptr},
      {"background",
       [](PngSpec &s) {
         s.before = {{"bKGD", {0, 9, 0, 9, 0, 9}}};
       },
       nullptr},
      {"suggested palette",
       [](PngSpec &s) {
         // A palette in an RGB file is only a suggestion, but the fast decoder must still decline
         // it.
         s.before = {{"PLTE", {1, 2, 3}}};
       },
       nullptr},
      {"unknown critical chunk",
       [](PngSpec &s) {
         // An uppercase first letter marks this unknown chunk as critical.
         s.before = {{"ABCD", {1}}};
       },
       nullptr},
      {"sRGB",
       [](PngSpec &s) {
         s.before = {{"sRGB", {0}}};
       },
       nullptr},
      {"text with a bad CRC",
       [](PngSpec &s) {
         s.before = {{"tEXt", {'a', 0, 'b'}}};
       },
       flipIn("tEXt", 0)},
  };
  for (const Case &c : cases) {
    PngSpec s;
    if (c.edit) c.edit(s);
    Bytes png = MakePng(s);
    if (c.editFile) c.editFile(&png);
    EXPECT_FALSE(FastTakes(png)) << c.name;
    ExpectSameAsLibpng(png, c.name);
  }
  // Cut anywhere: never taken, same outcome.
  Bytes whole = MakePng(PngSpec{});
  // Truncations from just after the signature, every 97 bytes, land in headers, chunk bodies and
  // CRCs alike.
  for (size_t n = 8; n < whole.size(); n += 97) {
    Bytes cut(whole.begin(), whole.begin() + long(n));
    EXPECT_FALSE(FastTakes(cut)) << n;
    ExpectSameAsLibpng(cut, "cut at " + std::to_string(n));
  }
}

// Covers the whole suite, invalid x-files included. Taken files must match libpng's record, and
// declined ones libpng's messages.
TEST(PngFast, PngSuiteGivesLibpngsRecordsAndMessages) {
  const std::string dir = std::string(TESTDATA_DIR) + "/pngsuite";
  DIR *d = opendir(dir.c_str());
  if (!d) GTEST_SKIP() << "PngSuite not found under " << TESTDATA_DIR;
  int files = 0, taken = 0;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
    Bytes png = testsupport::ReadBytes(dir + "/" + name);
    ++files;
    taken += FastTakes(png);
    ExpectSameAsLibpng(png, name);
  }
  closedir(d);
  EXPECT_GT(files, 100);
  EXPECT_GE(taken, 1);  // nearly all carry a gamma chunk, which only libpng applies
}

// Large images inflate on one core while another undoes the filters: the bytes of libpng,
// also when the stream or a filter byte fails part-way (no hang, libpng decides).
TEST(PngFast, LargeImagesOnTwoCores) {
  // 1100 by 1000 RGB at level 1, in 64 KiB IDAT chunks.
  PngSpec big;
  big.w = 1100;
  big.h = 1000;
  big.level = 1;
  big.idatSize = 65536;
  // One filtered row: a filter byte plus 1100 * 3 = 3300 pixel bytes, 3301 in all. Index rowBytes
  // * 990 is the filter byte of row 990.
  const size_t rowBytes = 1 + 1100 * 3;
  struct Case {
    const char *name;
    std::function<void(PngSpec &)> edit;
    bool taken;
  };
  const Case cases[] = {
      {"whole", [](PngSpec &) {}, true},
      {"RGBA", [](PngSpec &s) { s.colorType = 6; }, true},
      {"bad filter byte late",
       [&](PngSpec &s) { s.editRaw = [&](Bytes *r) { (*r)[rowBytes * 990] = 7; }; }, false},
      {"stream cut late",
       [](PngSpec &s) { s.editZ = [](Bytes *z) { z->resize(z->size() - 300); }; }, false},
      {"damaged early", [](PngSpec &s) { s.editZ = [](Bytes *z) { (*z)[200] ^= 0x5A; }; }, false},
  };
  // Each case runs with a thread limit of 0 and of 1. The test treats 1 as a single core.
  for (unsigned threads : {0u, 1u}) {
    hostlib::SetMaxThreads(threads);
    for (const Case &c : cases) {
      PngSpec s = big;
      c.edit(s);
      Bytes png = MakePng(s);
      EXPECT_EQ(FastTakes(png), c.taken) << c.name << ", threads " << threads;
      ExpectSameAsLibpng(png, c.name);
    }
  }
  // Puts back limit 0 so later tests are unaffected.
  hostlib::SetMaxThreads(0);
}

// On two cores the decoder also gathers the colour census: the record's distinct colours
// (T ignored) in the order of their first pixels, worked out here from the pixels. On one
// core it gathers none.
TEST(PngFast, TwoCoresGatherTheColourCensus) {
  // Colour types 2 and 6, so RGBA images are also checked, where T varies but must not split a
  // colour.
  for (int colorType : {2, 6}) {
    PngSpec s;
    s.w = 1100;
    s.h = 1000;
    s.level = 1;
    s.colorType = colorType;
    Bytes png = MakePng(s);
    for (unsigned threads : {0u, 1u}) {
      hostlib::SetMaxThreads(threads);
      CVT_BITMAP *p = PngReader_Read(png.data(), png.size());
      ASSERT_NE(p, nullptr);
      if (threads == 1) {
        EXPECT_EQ(p->pCensus, nullptr);
      } else {
        ASSERT_NE(p->pCensus, nullptr);
        std::vector<CVT_COLOR> expected;
        std::set<CVT_COLOR> seen;
        for (int y = 0; y < p->ySize; ++y)
          for (int x = 0; x < p->xSize; ++x) {
            // Masking with 0xFFFFFF drops T, and `seen` keeps only first occurrences, giving the
            // expected order.
            CVT_COLOR c = CvtBitmap_GetPixel(p, x, y) & 0xFFFFFF;
            if (seen.insert(c).second) expected.push_back(c);
          }
        ASSERT_EQ(p->pCensus->NumColors, expected.size()) << colorType;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), p->pCensus->pColors.get()));
      }
      CvtBitmap_Delete(p);
    }
  }
  hostlib::SetMaxThreads(0);
}
