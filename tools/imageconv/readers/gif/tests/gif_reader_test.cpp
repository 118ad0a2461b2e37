// GIF reader: corpus files against their references, and fixtures from a small writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "image_readers.h"
#include "report.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

/*---- A small GIF writer ----*/

// LZW encoder that follows the decoder's code-size rule; without `clearWhenFull` it keeps
// coding with a full table instead of starting a new one.
Bytes LzwEncode(const std::vector<uint8_t> &indices, int minCodeSize, bool clearWhenFull) {
  // Mirrors the decoder: the clear code is 2^minCodeSize and the end code follows it, so with
  // minCodeSize 2 the codes are clear 4, end 5 and the first free entry 6.
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int accBits = 0;
  // size, next and first copy the decoder's codeSize, next and prev < 0 state, not the encoder's
  // own dictionary, so each code is written at the width the decoder will read it with.
  int size = minCodeSize + 1, next = clear + 2;
  bool first = true;
  std::map<std::pair<int, int>, int> dict;
  // Packs each code least significant bit first into acc and writes out whole bytes, then updates
  // size and next as the decoder does after reading the same code; the width change therefore
  // takes effect from the following code on both sides.
  auto emit = [&](int code) {
    acc |= uint32_t(code) << accBits;
    accBits += size;
    while (accBits >= 8) {
      out.push_back(uint8_t(acc));
      acc >>= 8;
      accBits -= 8;
    }
    // What the decoder does after reading this code.
    if (code == clear) {
      size = minCodeSize + 1;
      next = clear + 2;
      first = true;
      return;
    }
    // The first code after a clear adds no entry in the decoder, and every later code adds one
    // until 4096. Example with minCodeSize 2: next stays 6 after the first literal, becomes 7
    // after the second and 8 after the third, and 8 >= 1 << 3 raises size to 4.
    if (!first && next < 4096) next++;
    first = false;
    if (next >= (1 << size) && size < 12) size++;
  };
  // Every stream starts with a clear code, so the decoder starts from its reset state whatever the
  // data.
  emit(clear);
  dict.clear();
  int entries = clear + 2;
  int prefix = -1;
  // Greedy LZW: the pending string (prefix) grows while (prefix, c) is known; otherwise prefix is
  // written, the new pair gets the next entry and c starts a new string.
  for (uint8_t c : indices) {
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    auto it = dict.find({prefix, c});
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    // Once 4096 entries exist, clearWhenFull writes a clear code and starts an empty dictionary;
    // without it the dictionary stays frozen and later strings reuse only the existing entries,
    // which the decoder reads at 12 bits.
    if (entries < 4096) {
      dict[{prefix, c}] = entries++;
    } else if (clearWhenFull) {
      emit(clear);
      dict.clear();
      entries = clear + 2;
    }
    prefix = c;
  }
  // Flushes the last pending string; an empty index list writes only the clear and end codes.
  if (prefix >= 0) emit(prefix);
  emit(end);
  // Leftover bits go into one final byte whose unused high bits are zero.
  if (accBits > 0) out.push_back(uint8_t(acc));
  return out;
}

// Describes one image and its optional graphic control block for MakeGif.
struct FrameSpec {
  int left = 0, top = 0, w = 0, h = 0;
  // Each entry is written low byte first, which is the layout the reader builds CVT_COLOR values
  // from, so tests compare GetColor & 0xFFFFFF directly against these values.
  std::vector<uint32_t> localPalette;  // 0xBBGGRR; empty: none
  bool interlaced = false;
  int transIndex = -1;
  // In hundredths of a second as stored in the file; the reader turns it into milliseconds and 0
  // into 100.
  int delay = -1;  // hundredths; -1: no graphic control block
  std::vector<uint8_t> indices;  // row-major, in display order
  // Set explicitly to write minimum code size bytes the reader must refuse, or to force a width
  // for a frame without any table.
  int minCodeSize = -1;          // -1: from the palette size
  bool clearWhenFull = true;
};

void Put16(Bytes &b, int v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// Smallest field value with 2 << bits >= n, i.e. the size bits of a flags byte. Examples: 4
// entries give 1 (a 4-entry table), 5 give 2 (8 entries), 16 give 3, 0 or 1 give 0.
int TableBits(size_t n) {
  int bits = 0;
  while ((2u << bits) < n) bits++;
  return bits;
}

void PutPalette(Bytes &b, const std::vector<uint32_t> &pal) {
  // The table is padded with zero entries up to the power of two that the size bits announce.
  size_t n = size_t(2) << TableBits(pal.size());
  for (size_t i = 0; i < n; i++) {
    uint32_t c = i < pal.size() ? pal[i] : 0;
    for (int k = 0; k < 3; k++) b.push_back(uint8_t(c >> (8 * k)));
  }
}

Bytes MakeGif(int w, int h, const std::vector<uint32_t> &globalPalette,
              const std::vector<FrameSpec> &frames) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, w);
  Put16(b, h);
  // The flags byte holds only the table flag and size bits; colour resolution and sort bits stay
  // zero.
  b.push_back(uint8_t(globalPalette.empty() ? 0 : 0x80 | TableBits(globalPalette.size())));
  // Background colour index and pixel aspect ratio, both zero.
  b.push_back(0);
  b.push_back(0);
  if (!globalPalette.empty()) PutPalette(b, globalPalette);
  for (const FrameSpec &f : frames) {
    // A graphic control block is written when either a delay or a transparent index is asked for;
    // a transparent frame without a delay gets delay 0, which the reader turns into 100 ms.
    if (f.delay >= 0 || f.transIndex >= 0) {
      // Extension introducer, label 249, block size 4, then the packed byte whose bit 0 marks the
      // transparent index as present.
      b.insert(b.end(), {'!', 249, 4, uint8_t(f.transIndex >= 0 ? 1 : 0)});
      Put16(b, f.delay < 0 ? 0 : f.delay);
      b.push_back(uint8_t(f.transIndex < 0 ? 0 : f.transIndex));
      // Zero-length sub-block ending the extension.
      b.push_back(0);
    }
    b.push_back(',');
    Put16(b, f.left);
    Put16(b, f.top);
    Put16(b, f.w);
    Put16(b, f.h);
    uint8_t flags = f.interlaced ? 0x40 : 0;
    if (!f.localPalette.empty()) flags |= uint8_t(0x80 | TableBits(f.localPalette.size()));
    b.push_back(flags);
    if (!f.localPalette.empty()) PutPalette(b, f.localPalette);
    std::vector<uint8_t> coded = f.indices;
    // Stores rows in the four interlace passes (rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...)
    // while indices stays in display order, matching the reader's kStart and kStep table.
    if (f.interlaced) {
      coded.clear();
      for (int pass = 0; pass < 4; pass++) {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int y = start[pass]; y < f.h; y += step[pass]) {
          coded.insert(coded.end(), f.indices.begin() + y * f.w, f.indices.begin() + (y + 1) * f.w);
        }
      }
    }
    const std::vector<uint32_t> &pal = f.localPalette.empty() ? globalPalette : f.localPalette;
    // Defaults to one more than the table's size bits, at least 2. Examples: kPal4 gives 2, a
    // 16-entry table 4, a 256-entry table 8, no table 2.
    int minCode = f.minCodeSize >= 0 ? f.minCodeSize : std::max(2, TableBits(pal.size()) + 1);
    b.push_back(uint8_t(minCode));
    // The byte written above may be out of range (0, 9 or 12 in the refusal test); the data is
    // then still coded with size 2 so that only the size byte makes the file unreadable.
    Bytes lzw = LzwEncode(coded, minCode > 0 && minCode <= 8 ? minCode : 2, f.clearWhenFull);
    // Splits the code bytes into sub-blocks of at most 255 bytes, each preceded by its length.
    for (size_t i = 0; i < lzw.size(); i += 255) {
      size_t n = std::min<size_t>(255, lzw.size() - i);
      b.push_back(uint8_t(n));
      b.insert(b.end(), lzw.begin() + long(i), lzw.begin() + long(i + n));
    }
    // Zero-length sub-block ending the image data, then the trailer.
    b.push_back(0);
  }
  b.push_back(';');
  return b;
}

// Tests read msgs.errors to check which ShowError messages a reader call produced.
class GifTest : public ::testing::Test {
 protected:
  testsupport::Messages msgs;
};

// Deterministic per seed: the index is (x / 3 plus one pseudo-random bit) modulo numColors, so
// columns 0 to 2 hold 0 or 1 and columns 3 to 5 hold 1 or 2, mixing repeated runs with noise for
// the LZW coder.
std::vector<uint8_t> Pattern(int w, int h, int numColors, int seed) {
  std::vector<uint8_t> px(size_t(w) * size_t(h));
  uint32_t s = uint32_t(seed);
  for (size_t i = 0; i < px.size(); i++) {
    s = s * 1103515245u + 12345u;
    px[i] = uint8_t(((i % size_t(w)) / 3 + (s >> 20) % 2) % size_t(numColors));
  }
  return px;
}

// Four distinct colours, so TableBits gives an exact 4-entry table without padding.
const std::vector<uint32_t> kPal4 = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};

TEST_F(GifTest, FramePlacementTransparencyAndPalette) {
  FrameSpec inner;
  inner.left = inner.top = 10;
  inner.w = 7;
  inner.h = 5;
  inner.indices = Pattern(7, 5, 3, 1);
  // Pattern with three colours never yields 3, so index 3 appears only at frame pixel 2, i.e.
  // screen pixel (12, 10), and all four entries are used.
  inner.indices[0] = 1;
  inner.indices[1] = 2;
  inner.indices[2] = 3;

  // Opaque: outside the frame shows entry 0 of the file's table.
  CVT_BITMAP *p = nullptr;
  Bytes opaque = MakeGif(20, 18, kPal4, {inner});
  p = GifReader_Read(opaque.data(), opaque.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->xSize, 20);
  EXPECT_EQ(p->ySize, 18);
  EXPECT_EQ(p->HasTrans, 0);
  for (int y = 0; y < 18; y++) {
    for (int x = 0; x < 20; x++) {
      bool in = x >= 10 && x < 17 && y >= 10 && y < 15;
      uint32_t expect = in ? kPal4[inner.indices[size_t((y - 10) * 7 + x - 10)]] : kPal4[0];
      ASSERT_EQ(CvtBitmap_GetColor(p, x, y) & 0xFFFFFF, expect) << x << "," << y;
    }
  }
  // Best palette: used colours only, most frequent first (entry 0 covers the margin).
  EXPECT_EQ(p->NumColors, 4);
  // The 325 margin pixels outside the 7 x 5 frame take index 0, which makes it the most frequent
  // entry.
  EXPECT_EQ(CvtBitmap_GetPalEntry(p, 0) & 0xFFFFFF, kPal4[0]);
  CvtBitmap_Delete(p);

  // Transparent index 3: outside the frame and index-3 pixels are transparent white (0).
  inner.transIndex = 3;
  Bytes trans = MakeGif(20, 18, kPal4, {inner});
  p = GifReader_Read(trans.data(), trans.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->HasTrans, 1);
  EXPECT_EQ(CvtBitmap_GetPalEntry(p, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(CvtBitmap_GetPixel(p, 0, 0), 0u);
  EXPECT_EQ(CvtBitmap_GetPixel(p, 12, 10), 0u);  // index 3 in the frame
  EXPECT_EQ(CvtBitmap_GetColor(p, 10, 10) & 0xFFFFFF, kPal4[1]);
  CvtBitmap_Delete(p);

  // Interlaced twin gives the same picture.
  inner.transIndex = -1;
  inner.interlaced = true;
  Bytes inter = MakeGif(20, 18, kPal4, {inner});
  // The opaque file is read again because its first bitmap was deleted above.
  CVT_BITMAP *a = GifReader_Read(opaque.data(), opaque.size());
  CVT_BITMAP *b = GifReader_Read(inter.data(), inter.size());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (int y = 0; y < 18; y++) {
    for (int x = 0; x < 20; x++) ASSERT_EQ(CvtBitmap_GetColor(a, x, y), CvtBitmap_GetColor(b, x, y));
  }
  CvtBitmap_Delete(a);
  CvtBitmap_Delete(b);
}

TEST_F(GifTest, SixteenEntryTableWithFiveUsedColours) {
  std::vector<uint32_t> pal;
  // Sixteen distinct grey levels, so each index keeps its own palette entry.
  for (uint32_t i = 0; i < 16; i++) pal.push_back(i * 0x0F0F0F);
  FrameSpec f;
  f.w = 10;
  f.h = 10;
  // Counts 40, 30, 15, 10, 5 for indices 9, 2, 14, 5, 7.
  const int counts[5] = {40, 30, 15, 10, 5}, which[5] = {9, 2, 14, 5, 7};
  // 100 indices in display order, written in falling count order, which is the order the best
  // palette is expected to use.
  for (int k = 0; k < 5; k++) f.indices.insert(f.indices.end(), size_t(counts[k]), uint8_t(which[k]));
  Bytes gif = MakeGif(10, 10, pal, {f});
  CVT_BITMAP *p = GifReader_Read(gif.data(), gif.size());
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->NumColors, 5);
  for (int k = 0; k < 5; k++) EXPECT_EQ(CvtBitmap_GetPalEntry(p, k) & 0xFFFFFF, pal[size_t(which[k])]);
  CvtBitmap_Delete(p);
}

TEST_F(GifTest, RefusedFilesAndTheirMessages) {
  FrameSpec ok;
  ok.w = ok.h = 4;
  ok.indices = Pattern(4, 4, 4, 3);
  Bytes good = MakeGif(4, 4, kPal4, {ok});

  // 3000 exceeds the 2000-pixel side limit, checked right after the header.
  Bytes wide = MakeGif(3000, 10, kPal4, {ok});
  Bytes badLabel = good;
  // Offset 13 + 12 is just past the header and the 4-entry global table, so an extension with
  // label 2 comes before the image and is refused as of unknown kind.
  badLabel.insert(badLabel.begin() + 13 + 12, {'!', 2, 0});
  // 3-bit codes make 5 a valid literal, so the LZW stream decodes and the failure comes from the
  // reader's index-against-table check instead.
  FrameSpec outOfTable = ok;  // index 5 with a 4-entry table, 3-bit codes
  outOfTable.localPalette = kPal4;
  outOfTable.minCodeSize = 3;
  outOfTable.indices[3] = 5;
  // The last six bytes, including the trailer and the sub-block terminator, are dropped, so the
  // decoder runs out of data before the last pixel.
  Bytes truncated(good.begin(), good.end() - 6);
  FrameSpec zeroWidth = ok;
  zeroWidth.w = 0;
  zeroWidth.indices.clear();

  struct Case {
    const char *name;
    Bytes data;
    const char *message;  // nullptr: fails without a message of its own
  } cases[] = {
      {"screen wider than 2000", wide, nullptr},
      {"extension label 2", badLabel, nullptr},
      {"index beyond the table", MakeGif(4, 4, {}, {outOfTable}), "Image could not be read"},
      {"LZW data cut", truncated, "Image could not be read"},
      {"frame of zero width", MakeGif(4, 4, kPal4, {zeroWidth}), "Image could not be read"},
      {"no image", MakeGif(4, 4, kPal4, {}), nullptr},
      {"not a GIF", Bytes(good.begin() + 1, good.end()), nullptr},
  };
  // Minimum code sizes outside 1..8 make GIF__DecodeLzw return -1.
  for (int size : {0, 9, 12}) {
    FrameSpec f = ok;
    f.minCodeSize = size;
    Bytes b = MakeGif(4, 4, kPal4, {f});
    EXPECT_EQ(GifReader_Read(b.data(), b.size()), nullptr) << "minimum code size " << size;
  }
  // Each case starts from an empty error list and must produce either exactly its one message or
  // none.
  for (const Case &c : cases) {
    msgs.errors.clear();
    EXPECT_EQ(GifReader_Read(c.data.data(), c.data.size()), nullptr) << c.name;
    if (c.message) {
      ASSERT_EQ(msgs.errors.size(), 1u) << c.name;
      EXPECT_EQ(msgs.errors[0], c.message) << c.name;
    } else {
      EXPECT_TRUE(msgs.errors.empty()) << c.name;
    }
  }
  // Those without a message of their own record why, for the loader to show.
  struct Why {
    const Case &refused;
    const char *reason;
  } whys[] = {
      {cases[0], "the screen is 3000 x 10 pixels; GIF screens are limited to 2000 pixels a side"},
      {cases[1], "the file holds an extension block of unknown kind"},
      {cases[5], "the file holds no image"},
      {cases[6], "the file does not start with a GIF87a or GIF89a signature"},
  };
  // The reason is reset before each read because Refuse records one only while CvtReport_GetReason
  // returns an empty string; a reason left from a previous case would hide the new one.
  for (const Why &w : whys) {
    CvtReport_SetReason(nullptr);
    EXPECT_EQ(GifReader_Read(w.refused.data.data(), w.refused.data.size()), nullptr);
    EXPECT_STREQ(CvtReport_GetReason(), w.reason) << w.refused.name;
  }
  CvtReport_SetReason(nullptr);
  msgs.errors.clear();
  // One byte over the 8000000-byte limit; the size is checked before any byte is parsed.
  Bytes tooLong(8000001, 0);
  EXPECT_EQ(GifReader_Read(tooLong.data(), tooLong.size()), nullptr);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_EQ(msgs.errors[0], "File too long");
}

TEST_F(GifTest, UnusualButReadableStreams) {
  // A full code table without a clear code keeps decoding.
  FrameSpec noise;
  // 60000 pseudo-random indices over 256 colours fill the 4096-entry table early, so most of the
  // stream is coded with a frozen table at 12 bits.
  noise.w = 300;
  noise.h = 200;
  std::vector<uint32_t> pal;
  for (uint32_t i = 0; i < 256; i++) pal.push_back(i * 0x010203u & 0xFFFFFF);
  noise.indices.resize(300 * 200);
  uint32_t s = 7;
  for (uint8_t &v : noise.indices) {
    s = s * 1664525u + 1013904223u;
    v = uint8_t(s >> 24);
  }
  noise.clearWhenFull = false;
  Bytes gif = MakeGif(300, 200, pal, {noise});
  GIF_SCREEN screen = {};
  // Any value other than 1 means frame-by-frame use; with no local table either, no best palette
  // is made, so pixel indices equal the file's indices.
  screen.NumImages = 2;  // frame by frame: keeps the file's palette
  GIF_FRAME frame;
  ASSERT_EQ(GifReader_Parse(gif.data(), gif.size(), &screen, &frame, 0), 0);
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 300; x++) {
      ASSERT_EQ(CvtBitmap_GetPixel(frame.pBitmap, x, y), noise.indices[size_t(y * 300 + x)]);
    }
  }
  CvtBitmap_Delete(frame.pBitmap);

  // A transparent index beyond the table is ignored; a frame without any colour table
  // gets a grey ramp.
  FrameSpec f;
  f.w = f.h = 4;
  f.indices = Pattern(4, 4, 4, 9);
  // 200 is beyond the 4-entry table, so the reader sets the index to -1 and neither transparency
  // nor alpha appears.
  f.transIndex = 200;
  Bytes beyond = MakeGif(4, 4, kPal4, {f});
  CVT_BITMAP *p = GifReader_Read(beyond.data(), beyond.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->HasTrans, 0);
  EXPECT_EQ(p->HasAlpha, 0);
  CvtBitmap_Delete(p);
  f.transIndex = -1;
  f.minCodeSize = 2;
  // With no global and no local table the reader gives the 256 indices a grey ramp of value i *
  // 0x010101.
  Bytes noTable = MakeGif(4, 4, {}, {f});
  p = GifReader_Read(noTable.data(), noTable.size());
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(CvtBitmap_GetColor(p, i % 4, i / 4) & 0xFFFFFF, f.indices[size_t(i)] * 0x010101u);
  }
  CvtBitmap_Delete(p);
}

TEST_F(GifTest, FramesForTheSpriteGenerator) {
  FrameSpec a, b, c;
  a.w = a.h = b.w = b.h = c.w = c.h = 6;
  a.indices = Pattern(6, 6, 4, 1);
  b.indices = Pattern(6, 6, 2, 2);
  c.indices = Pattern(6, 6, 4, 3);
  // Delays 0, 25 and 7 give 100, 250 and 70 ms, summed in Duration as 420.
  a.delay = 0;
  a.transIndex = 2;
  b.delay = 25;
  b.localPalette = {0x111111, 0x222222, 0x333333, 0x444444};  // no transparency
  c.delay = 7;  // no transparency either: the first frame's index does not carry over
  Bytes gif = MakeGif(6, 6, kPal4, {a, b, c});
  GIF_SCREEN screen = {};
  // Without a frame record the whole file is walked to the trailer, filling NumImages and
  // Duration.
  ASSERT_EQ(GifReader_Parse(gif.data(), gif.size(), &screen, nullptr, 0), 0);
  EXPECT_EQ(screen.NumImages, 3);
  EXPECT_EQ(screen.Duration, 100 + 250 + 70);

  GIF_FRAME frame;
  // Reset before each call: a parse that decodes image Index leaves NumImages at Index + 1, and a
  // value of 1 would make the next call treat the read as opening a file.
  screen.NumImages = 3;
  ASSERT_EQ(GifReader_Parse(gif.data(), gif.size(), &screen, &frame, 1), 0);
  EXPECT_EQ(frame.Delay, 250);
  EXPECT_EQ(frame.TransIndex, -1);
  // Frame b has a local table, so it gets a best palette; Pattern with two colours uses only
  // entries 0 and 1.
  EXPECT_EQ(frame.pBitmap->NumColors, 2);  // own table, plain best palette of two colours
  EXPECT_EQ(frame.pBitmap->HasTrans, 0);
  CvtBitmap_Delete(frame.pBitmap);

  screen.NumImages = 3;
  ASSERT_EQ(GifReader_Parse(gif.data(), gif.size(), &screen, &frame, 2), 0);
  EXPECT_EQ(frame.TransIndex, -1);
  // Frame c uses the global table and the call is frame by frame, so the palette and the pixel
  // indices stay as in the file.
  EXPECT_EQ(frame.pBitmap->NumColors, 4);  // global table kept as it is
  EXPECT_EQ(frame.pBitmap->HasTrans, 0);
  for (int i = 0; i < 36; i++) {
    EXPECT_EQ(CvtBitmap_GetPixel(frame.pBitmap, i % 6, i / 6), c.indices[size_t(i)]);
  }
  CvtBitmap_Delete(frame.pBitmap);

  screen.NumImages = 3;
  // Frame 0 keeps the global table too; its entry 2 holds the reader's transparent white, and
  // after CvtTransform_SetTransparentIndex the test expects that entry at index 0 with HasTrans
  // set.
  ASSERT_EQ(GifReader_Parse(gif.data(), gif.size(), &screen, &frame, 0), 0);
  EXPECT_EQ(frame.TransIndex, 2);
  EXPECT_EQ(frame.pBitmap->HasTrans, 1);  // transparent entry moved to index 0
  EXPECT_EQ(CvtBitmap_GetPalEntry(frame.pBitmap, 0), 0xFFFFFFFFu);
  CvtBitmap_Delete(frame.pBitmap);

  screen.NumImages = 3;
  // Index 3 asks for a fourth image; reaching the trailer with a frame record is refused.
  EXPECT_EQ(GifReader_Parse(gif.data(), gif.size(), &screen, &frame, 3), 1);
}

/*---- Corpus ----*/

struct IndexEntry {
  std::string path, structure, result;
};

// The first line is a header and is skipped; each row is tab-separated, and columns 0, 2 and 3
// become path, structure and result. Rows with fewer than four fields are dropped, and a missing
// index file gives an empty list.
std::vector<IndexEntry> ReadIndex(const std::string &root) {
  std::vector<IndexEntry> v;
  std::ifstream f(root + "INDEX.tsv");
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string x;
    while (std::getline(ss, x, '\t')) fields.push_back(x);
    if (fields.size() >= 4) v.push_back({fields[0], fields[2], fields[3]});
  }
  return v;
}

// Every number that follows `key` in an index text ("frames=4", "delay=10").
std::vector<int> NumbersAfter(const std::string &text, const std::string &key) {
  std::vector<int> v;
  // Only occurrences followed at once by a digit count, and stoi reads the digits that follow.
  // Example: "frames=4 delay=10" with key "delay=" gives {10}.
  for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + 1)) {
    size_t p = pos + key.size();
    if (p < text.size() && isdigit(static_cast<unsigned char>(text[p]))) v.push_back(std::stoi(text.substr(p)));
  }
  return v;
}

// Colour of global-table entry i of a GIF file (independent of the reader).
uint32_t GlobalColor(const Bytes &gif, int i) {
  // Entry i is read from offset 13, where a global table starts right after the header, so the
  // expected colour comes from the file's own table rather than the reader's reordered palette.
  const uint8_t *c = &gif[13 + 3 * size_t(i)];
  return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
}

// Mismatches are all counted but only the first three are reported; skipTransparent skips index-0
// pixels of a bitmap with HasTrans, where the reader puts its transparent entry.
void ExpectPixels(const CVT_BITMAP *p, int w, int h, const std::function<uint32_t(int, int)> &expect,
                  bool skipTransparent) {
  ASSERT_EQ(p->xSize, w);
  ASSERT_EQ(p->ySize, h);
  int bad = 0;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (skipTransparent && p->HasTrans && CvtBitmap_GetPixel(p, x, y) == 0) continue;
      if ((CvtBitmap_GetColor(p, x, y) & 0xFFFFFF) != expect(x, y) && bad++ < 3) {
        ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

TEST_F(GifTest, CorpusMatchesReferences) {
  const std::string root = std::string(TESTDATA_DIR) + "/gif/";
  std::vector<IndexEntry> index = ReadIndex(root);
  if (index.empty()) GTEST_SKIP() << "GIF corpus not found under " << TESTDATA_DIR;

  // gif2rgb's raw RGB of single-image files (transparent pixels carry their table colour).
  for (const char *name : {"gifgrid", "porsche", "solid2", "treescap", "treescap-interlaced", "x-trans"}) {
    SCOPED_TRACE(name);
    Bytes gif = testsupport::ReadBytes(root + "giflib/pic/" + name + ".gif");
    Bytes rgb = testsupport::ReadBytes(root + "giflib/tests/" + name + ".rgb");
    CVT_BITMAP *p = GifReader_Read(gif.data(), gif.size());
    ASSERT_NE(p, nullptr);
    // Three bytes per pixel, red first, for the whole screen.
    ASSERT_EQ(rgb.size(), size_t(p->xSize) * size_t(p->ySize) * 3);
    ExpectPixels(p, p->xSize, p->ySize, [&](int x, int y) {
      const uint8_t *c = &rgb[(size_t(y) * size_t(p->xSize) + size_t(x)) * 3];
      return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
    }, true);
    CvtBitmap_Delete(p);
  }

  // Raw palette indices of the first frame, coloured through the file's global table.
  struct IndexRef {
    const char *gif, *indexes;
  } indexRefs[] = {{"wuffs/bricks-dither.gif", "wuffs/bricks-dither.indexes"},
                   {"wuffs/bricks-nodither.gif", "wuffs/bricks-nodither.indexes"},
                   {"wuffs/bricks-gray.gif", "wuffs/bricks-gray.indexes"},
                   {"wuffs/muybridge.gif", "wuffs/muybridge-frame-000.indexes"}};
  for (const IndexRef &r : indexRefs) {
    SCOPED_TRACE(r.gif);
    Bytes gif = testsupport::ReadBytes(root + r.gif), idx = testsupport::ReadBytes(root + r.indexes);
    CVT_BITMAP *p = GifReader_Read(gif.data(), gif.size());
    ASSERT_NE(p, nullptr);
    // One index byte per pixel of the first frame.
    ASSERT_EQ(idx.size(), size_t(p->xSize) * size_t(p->ySize));
    ExpectPixels(p, p->xSize, p->ySize, [&](int x, int y) {
      return GlobalColor(gif, idx[size_t(y) * size_t(p->xSize) + size_t(x)]);
    }, false);
    CvtBitmap_Delete(p);
  }

  // A PNG twin decoded through libpng.
  {
    Bytes gif = testsupport::ReadBytes(root + "wuffs/pjw-thumbnail.gif"), png = testsupport::ReadBytes(root + "wuffs/pjw-thumbnail.png");
    CVT_BITMAP *p = GifReader_Read(gif.data(), gif.size());
    CVT_BITMAP *q = PngReader_Read(png.data(), png.size());
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    ExpectPixels(p, q->xSize, q->ySize, [&](int x, int y) { return CvtBitmap_GetColor(q, x, y) & 0xFFFFFF; }, false);
    CvtBitmap_Delete(p);
    CvtBitmap_Delete(q);
  }

  // Interlaced and plain twins.
  {
    Bytes a = testsupport::ReadBytes(root + "wuffs/hippopotamus.interlaced.gif"), b = testsupport::ReadBytes(root + "wuffs/hippopotamus.regular.gif");
    CVT_BITMAP *p = GifReader_Read(a.data(), a.size());
    CVT_BITMAP *q = GifReader_Read(b.data(), b.size());
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    ExpectPixels(p, q->xSize, q->ySize, [&](int x, int y) { return CvtBitmap_GetColor(q, x, y) & 0xFFFFFF; }, false);
    CvtBitmap_Delete(p);
    CvtBitmap_Delete(q);
  }

  // Every file: the image count and total duration agree with the index; broken files
  // are refused; nothing crashes.
  int counted = 0;
  for (const IndexEntry &e : index) {
    SCOPED_TRACE(e.path);
    Bytes data = testsupport::ReadBytes(root + e.path);
    if (data.empty()) continue;
    CVT_BITMAP *p = GifReader_Read(data.data(), data.size());
    // A result beginning with "OK" marks a file that must decode; other files must be refused.
    bool valid = e.result.rfind("OK", 0) == 0;
    // An end code before the last pixel is a deliberate early end: the rest of the image
    // keeps its fill (entry 0 here), where some decoders call the file truncated.
    bool earlyEnd = e.path.find("pixel-data-n") != std::string::npos;
    if (earlyEnd) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(CvtBitmap_GetColor(p, 1, 1) & 0xFFFFFF, GlobalColor(data, 0));
    } else if (!valid) {
      EXPECT_EQ(p, nullptr) << "a broken file was accepted";
    }
    CvtBitmap_Delete(p);
    std::vector<int> frames = NumbersAfter(e.result, "frames=");
    // Only valid files whose result lists a frame count are walked for the image count and
    // duration.
    if (valid && !frames.empty()) {
      GIF_SCREEN screen = {};
      ASSERT_EQ(GifReader_Parse(data.data(), data.size(), &screen, nullptr, 0), 0);
      EXPECT_EQ(screen.NumImages, frames[0]);
      int duration = 0;
      bool hasDelays = false;
      for (int d : NumbersAfter(e.structure, "delay=")) {
        // Delays from the index are in hundredths of a second and 0 counts as 100 ms, as in the
        // reader.
        duration += d ? d * 10 : 100;  // hundredths of a second
        hasDelays = true;
      }
      // The index lists the first four distinct frames only; check complete lists.
      if (hasDelays && screen.NumImages <= 4) {
        EXPECT_EQ(screen.Duration, duration);
      }
      counted++;
    }
  }
  // At least 35 files must have been checked, so a corpus that is mostly missing fails.
  EXPECT_GE(counted, 35);
}

}  // namespace
