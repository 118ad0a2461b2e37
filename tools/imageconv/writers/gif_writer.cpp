#include "gif_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "alpha_ops.h"
#include "best_palette.h"
#include "cvt_options.h"

namespace {

// Packs codes least significant bit first into 255-byte sub-blocks.
class CodePacker {
 public:
  explicit CodePacker(std::vector<uint8_t> &out) : out_(out) {}
  void Put(unsigned code, int bits) {
    acc_ |= uint64_t(code) << nbits_;
    nbits_ += bits;
    while (nbits_ >= 8) {
      Byte(uint8_t(acc_));
      acc_ >>= 8;
      nbits_ -= 8;
    }
  }
  void Finish() {
    if (nbits_ > 0) Byte(uint8_t(acc_));
    if (used_) EndBlock();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_[used_++] = b;
    if (used_ == 255) EndBlock();
  }
  void EndBlock() {
    out_.push_back(uint8_t(used_));
    out_.insert(out_.end(), block_, block_ + used_);
    used_ = 0;
  }
  std::vector<uint8_t> &out_;
  uint64_t acc_ = 0;
  int nbits_ = 0;
  uint8_t block_[255];
  int used_ = 0;
};

// String table keyed by (prefix code, next index), open addressing over packed 32-bit
// slots (key in the top 20 bits, code in the low 12) so the whole table stays in L1; the
// per-pixel lookup is most of the encoder's time. Codes are never 0, so 0 marks a free slot.
class StringTable {
 public:
  static constexpr unsigned kSize = 8192;  // power of two, about twice the 4096 codes
  void Clear() { std::memset(slots_, 0, sizeof slots_); }
  // The code of key, or -1 and the slot where it would go.
  int Find(unsigned key, unsigned *pSlot) const {
    // prefix ^ c << 5 is one cheap step on the encoder's critical path and, for a given
    // c, spreads the 4096 prefixes over distinct slots.
    unsigned h = ((key >> 8) ^ (key & 0xFF) << 5) & (kSize - 1);
    for (;;) {
      const uint32_t s = slots_[h];
      if (s == 0) break;
      if ((s >> 12) == key) return int(s & 0xFFF);
      h = (h + 1) & (kSize - 1);
    }
    *pSlot = h;
    return -1;
  }
  void Put(unsigned slot, unsigned key, unsigned code) { slots_[slot] = key << 12 | code; }

 private:
  uint32_t slots_[kSize] = {};
};

// Greedy LZW over pixels that arrive in pieces (rows), clearing when the table is full.
class LzwEncoder {
 public:
  LzwEncoder(int MinCodeSize, std::vector<uint8_t> &out)
      : packer_(out), minSize_(MinCodeSize), clear_(1u << MinCodeSize) {
    out.push_back(uint8_t(MinCodeSize));
    Reset();
    ClearLast();
    for (int i = 0; i < 256; ++i) identity_[i] = uint8_t(i);
    packer_.Put(clear_, size_);
  }
  // Feeds map[p[i]] (or p[i] when map is null).
  void FeedMapped(const uint8_t *p, size_t n, const uint8_t *map) {
    if (!n) return;
    if (!map) map = identity_;
    size_t i = 0;
    if (!started_) {
      prefix_ = map[p[0]];
      started_ = true;
      i = 1;
    }
    unsigned prefix = prefix_;
    for (; i < n; ++i) {
      const unsigned c = map[p[i]];
      // Pictures repeat themselves: the child a prefix led to last time is usually the
      // one wanted now, and then the next prefix is one L1 load away.
      if (lastChar_[prefix] == c) {
        prefix = lastCode_[prefix];
        continue;
      }
      const unsigned key = prefix << 8 | c;
      unsigned slot;
      const int code = table_.Find(key, &slot);
      if (code >= 0) {
        SetLast(prefix, c, unsigned(code));
        prefix = unsigned(code);
        continue;
      }
      Emit(prefix);
      if (next_ < 4096) {
        SetLast(prefix, c, next_);
        table_.Put(slot, key, next_++);
      } else {
        packer_.Put(clear_, size_);
        table_.Clear();
        ClearLast();
        Reset();
      }
      prefix = c;
    }
    prefix_ = prefix;
  }
  void Finish() {
    if (started_) Emit(prefix_);
    packer_.Put(clear_ + 1, size_);
    packer_.Finish();
  }

 private:
  // No c matches the 0xFFFF of an emptied entry.
  void ClearLast() { std::memset(lastChar_, 0xFF, sizeof lastChar_); }
  void SetLast(unsigned prefix, unsigned c, unsigned code) {
    lastChar_[prefix] = uint16_t(c);
    lastCode_[prefix] = uint16_t(code);
  }
  void Reset() {
    size_ = minSize_ + 1;
    next_ = clear_ + 2;
  }
  // After each code the size grows once the decoder's table (one entry behind ours)
  // reaches the next power of two.
  void Emit(unsigned code) {
    packer_.Put(code, size_);
    if (next_ >= (1u << size_) && size_ < 12) ++size_;
  }
  CodePacker packer_;
  StringTable table_;
  // Per prefix, the most recently used child: its last index and its code.
  uint16_t lastChar_[4096], lastCode_[4096];
  uint8_t identity_[256];
  int minSize_, size_ = 0;
  unsigned clear_, next_ = 0, prefix_ = 0;
  bool started_ = false;
};

void Put16(std::vector<uint8_t> &s, unsigned v) {
  s.push_back(uint8_t(v));
  s.push_back(uint8_t(v >> 8));
}

}  // namespace

void GifLzw_Encode(const uint8_t *pixels, size_t count, int MinCodeSize,
                   std::vector<uint8_t> &out) {
  auto enc = std::make_unique<LzwEncoder>(MinCodeSize, out);
  enc->FeedMapped(pixels, count, nullptr);
  enc->Finish();
}

namespace {

// Octree position of a colour: the bits of red, green and blue interleaved from the top,
// the order in which the tree yields its leaves.
uint32_t TreeKey(CVT_COLOR c) {
  uint32_t key = 0;
  for (int bit = 7; bit >= 0; --bit) {
    key = key << 3 | ((c >> bit) & 1) << 2 | ((c >> (8 + bit)) & 1) << 1 | ((c >> (16 + bit)) & 1);
  }
  return key;
}

// The colours a GIF of a palette image holds, and where each source index goes.
struct GifColors {
  CVT_COLOR Pal[256];
  int NumColors;
  bool HasTrans;
  uint8_t Map[256];
};

// The best palette of a palette image without going through its pixels' colours: with at
// most 256 distinct colours the octree merges nothing, so the result is every distinct
// colour, most frequent first (ties in tree order), and each pixel keeps its own colour.
// A transparent entry 0 gets the colour `bkColor`.
void BestColorsOfPaletteImage(const CVT_BITMAP *p, GifColors &g, CVT_COLOR bkColor) {
  // Four histograms, summed afterwards: runs of one index would otherwise wait on the
  // previous increment of the same counter.
  std::vector<uint64_t> count(256, 0);
  std::vector<uint32_t> part(4 * 256);
  auto flush = [&] {
    for (int i = 0; i < 1024; ++i) {
      count[size_t(i & 255)] += part[size_t(i)];
      part[size_t(i)] = 0;
    }
  };
  uint64_t pending = 0;
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    int x = 0;
    for (; x + 4 <= p->xSize; x += 4) {
      ++part[s[x]];
      ++part[256 + s[x + 1]];
      ++part[512 + s[x + 2]];
      ++part[768 + s[x + 3]];
    }
    for (; x < p->xSize; ++x) ++part[s[x]];
    // Flushed before any 32-bit counter could overflow.
    pending += uint64_t(p->xSize);
    if (pending >= 0xFFFF0000u) {
      flush();
      pending = 0;
    }
  }
  flush();
  const bool trans = p->HasTrans && count[0] > 0;
  struct Entry {
    CVT_COLOR color;
    uint64_t count;
  };
  std::vector<Entry> entries;
  for (int i = trans ? 1 : 0; i < p->NumColors; ++i) {
    if (!count[size_t(i)]) continue;
    const CVT_COLOR c = CvtBitmap_GetPalEntry(p, i) & 0xFFFFFF;
    size_t j = 0;
    while (j < entries.size() && entries[j].color != c) ++j;
    if (j == entries.size()) entries.push_back({c, 0});
    entries[j].count += count[size_t(i)];
  }
  if (entries.empty() && !trans) entries.push_back({CvtBitmap_GetPalEntry(p, 0) & 0xFFFFFF, 1});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
    return TreeKey(a.color) < TreeKey(b.color);
  });
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry &a, const Entry &b) { return a.count > b.count; });
  const int first = trans ? 1 : 0;
  g.NumColors = first + int(entries.size());
  g.HasTrans = trans;
  std::memset(g.Map, 0, sizeof g.Map);
  for (int i = first; i < p->NumColors; ++i) {
    const CVT_COLOR c = CvtBitmap_GetPalEntry(p, i) & 0xFFFFFF;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (entries[j].color == c) g.Map[i] = uint8_t(first + int(j));
    }
  }
  for (size_t j = 0; j < entries.size(); ++j) g.Pal[first + int(j)] = entries[j].color;
  if (trans) g.Pal[0] = bkColor & 0xFFFFFF;
}

CVT_BITMAP *PreparePaletteImage(const CVT_BITMAP *p, CVT_COLOR bkColor) {
  GifColors g;
  BestColorsOfPaletteImage(p, g, bkColor);
  CVT_BITMAP *q = CvtBitmap_Create(p->xSize, p->ySize, g.NumColors);
  if (!q) return nullptr;
  for (int i = 0; i < g.NumColors; ++i) CvtBitmap_SetPalEntry(q, i, g.Pal[i]);
  q->HasTrans = g.HasTrans ? 1 : 0;
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    uint8_t *d = CvtBitmap_GetRow(q, y);
    for (int x = 0; x < p->xSize; ++x) d[x] = g.Map[s[x]];
  }
  return q;
}

// The whole file: header and colour table from g, pixels from p's rows through map
// (or as they are when map is null).
void WriteGif(hostlib::TextOut &out, const CVT_BITMAP *p, const GifColors &g, const uint8_t *map) {
  int bits = 1;
  while ((1 << bits) < g.NumColors) ++bits;
  const int tableSize = 1 << bits, n = bits - 1;
  std::vector<uint8_t> s = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(s, unsigned(p->xSize));
  Put16(s, unsigned(p->ySize));
  s.push_back(uint8_t(0x80 | n << 4 | n));
  s.push_back(0);
  s.push_back(0);
  for (int i = 0; i < tableSize; ++i) {
    CVT_COLOR c = i < g.NumColors ? g.Pal[i] : 0xFFFFFF;
    s.push_back(uint8_t(c));
    s.push_back(uint8_t(c >> 8));
    s.push_back(uint8_t(c >> 16));
  }
  if (g.HasTrans) {
    const uint8_t gce[] = {0x21, 0xF9, 4, 0x01, 0, 0, 0, 0};
    s.insert(s.end(), gce, gce + sizeof gce);
  }
  s.push_back(',');
  Put16(s, 0);
  Put16(s, 0);
  Put16(s, unsigned(p->xSize));
  Put16(s, unsigned(p->ySize));
  s.push_back(0);
  // Room for about the worst case (12-bit codes, sub-block counts) up front: no copies
  // while the data grows, and pages never written are never touched.
  s.reserve(s.size() + size_t(p->xSize) * size_t(p->ySize) * 3 / 2 * 256 / 255 + 64);
  // Rows go to the encoder straight from the image: no contiguous copy of the pixels.
  auto enc = std::make_unique<LzwEncoder>(bits < 2 ? 2 : bits, s);
  for (int y = 0; y < p->ySize; ++y) enc->FeedMapped(CvtBitmap_GetRow(p, y), size_t(p->xSize), map);
  enc->Finish();
  s.push_back(';');
  out.Write(reinterpret_cast<const char *>(s.data()), s.size());
}

bool Writable(const CVT_BITMAP *p) {
  return p && p->NumColors >= 1 && p->NumColors <= 256 && p->xSize <= 65535 && p->ySize <= 65535;
}

}  // namespace

CVT_BITMAP *GifWriter_Prepare(const CVT_BITMAP *pBitmap) {
  return GifWriter_PrepareWith(pBitmap, CvtOptions_Get());
}

CVT_BITMAP *GifWriter_PrepareWith(const CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions) {
  const CVT_OPTIONS o = pOptions ? *pOptions : CVT_OPTIONS();
  if (pBitmap && pBitmap->NumColors) return PreparePaletteImage(pBitmap, o.BkColor);
  CvtBitmapPtr owned(CvtAlpha_ToOutputTrueColor(pBitmap));
  CVT_BITMAP *tc = owned.get();
  if (!tc) return nullptr;
  if (tc->HasAlpha) {
    // Transparent pixels must not take a palette slot: they borrow the colour of an
    // opaque pixel, so only opaque colours reach the tree.
    bool anyTransparent = false, haveOpaque = false;
    uint8_t opaque[3] = {0, 0, 0};
    for (int y = 0; y < tc->ySize && !haveOpaque; ++y) {
      const uint8_t *s = CvtBitmap_GetRow(tc, y);
      for (int x = 0; x < tc->xSize; ++x) {
        if (s[4 * x + 3] != 255) {
          std::memcpy(opaque, s + 4 * x, 3);
          haveOpaque = true;
          break;
        }
      }
    }
    for (int y = 0; y < tc->ySize; ++y) {
      uint8_t *s = CvtBitmap_GetRow(tc, y);
      for (int x = 0; x < tc->xSize; ++x) {
        if (s[4 * x + 3] == 255) {
          std::memcpy(s + 4 * x, opaque, 3);
          anyTransparent = true;
        }
      }
    }
    tc->HasAlpha = anyTransparent ? 1 : 0;
  }
  return CvtBitmap_Consume(std::move(owned),
                           [&o](CVT_BITMAP *p) {
                             return p->HasAlpha
                                        ? CvtBitmap_ConvertToBestPaletteTransOn(p, o.BkColor)
                                        : CvtBitmap_ConvertToBestPaletteWith(p, &o);
                           })
      .release();
}

int GifFile_Write(hostlib::TextOut &out, const CVT_BITMAP *p) {
  if (!Writable(p)) return 1;
  auto g = std::make_unique<GifColors>();
  for (int i = 0; i < p->NumColors; ++i) g->Pal[i] = CvtBitmap_GetPalEntry(p, i);
  g->NumColors = p->NumColors;
  g->HasTrans = p->HasTrans != 0;
  WriteGif(out, p, *g, nullptr);
  return 0;
}

int GifFile_WriteBestPalette(hostlib::TextOut &out, const CVT_BITMAP *p) {
  return GifFile_WriteBestPaletteWith(out, p, CvtOptions_Get());
}

int GifFile_WriteBestPaletteWith(hostlib::TextOut &out, const CVT_BITMAP *p,
                                 const CVT_OPTIONS *pOptions) {
  if (!Writable(p)) return 1;
  auto g = std::make_unique<GifColors>();
  BestColorsOfPaletteImage(p, *g, pOptions ? pOptions->BkColor : CVT_OPTIONS().BkColor);
  WriteGif(out, p, *g, g->Map);
  return 0;
}
