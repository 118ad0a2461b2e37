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

// String table keyed by (prefix code, next index). Slots carry the generation they were
// filled in, so a clear code empties the table without touching it.
class StringTable {
 public:
  static constexpr unsigned kSize = 8192;  // power of two, about twice the 4096 codes
  void Clear() { ++gen_; }
  // The code of (prefix, c), or -1 and the slot where it would go.
  int Find(unsigned key, unsigned *pSlot) const {
    unsigned h = (key * 2654435761u) >> 19;
    while (gens_[h] == gen_) {
      if (keys_[h] == key) return codes_[h];
      h = (h + 1) & (kSize - 1);
    }
    *pSlot = h;
    return -1;
  }
  void Put(unsigned slot, unsigned key, unsigned code) {
    gens_[slot] = gen_;
    keys_[slot] = key;
    codes_[slot] = uint16_t(code);
  }

 private:
  uint32_t gen_ = 1;
  uint32_t gens_[kSize] = {};
  uint32_t keys_[kSize];
  uint16_t codes_[kSize];
};

void Put16(std::vector<uint8_t> &s, unsigned v) {
  s.push_back(uint8_t(v));
  s.push_back(uint8_t(v >> 8));
}

}  // namespace

void GifLzw_Encode(const uint8_t *pixels, size_t count, int MinCodeSize,
                   std::vector<uint8_t> &out) {
  out.push_back(uint8_t(MinCodeSize));
  const unsigned clearCode = 1u << MinCodeSize, endCode = clearCode + 1;
  CodePacker packer(out);
  auto table = std::make_unique<StringTable>();
  int size = MinCodeSize + 1;
  unsigned next = endCode + 1;
  // After each code the size grows once the decoder's table (one entry behind ours)
  // reaches the next power of two.
  auto emit = [&](unsigned code) {
    packer.Put(code, size);
    if (next >= (1u << size) && size < 12) ++size;
  };
  packer.Put(clearCode, size);
  if (count) {
    unsigned prefix = pixels[0];
    for (size_t i = 1; i < count; ++i) {
      const unsigned c = pixels[i];
      const unsigned key = prefix << 8 | c;
      unsigned slot;
      const int code = table->Find(key, &slot);
      if (code >= 0) {
        prefix = unsigned(code);
        continue;
      }
      emit(prefix);
      prefix = c;
      if (next < 4096) {
        table->Put(slot, key, next++);
      } else {
        packer.Put(clearCode, size);
        table->Clear();
        size = MinCodeSize + 1;
        next = endCode + 1;
      }
    }
    emit(prefix);
  }
  packer.Put(endCode, size);
  packer.Finish();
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

// The best palette of a palette image without going through its pixels' colours: with at
// most 256 distinct colours the octree merges nothing, so the result is every distinct
// colour, most frequent first (ties in tree order), and each pixel keeps its own colour.
CVT_BITMAP *PreparePaletteImage(const CVT_BITMAP *p) {
  std::vector<uint64_t> count(256, 0);
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) ++count[s[x]];
  }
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
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry &a, const Entry &b) { return TreeKey(a.color) < TreeKey(b.color); });
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry &a, const Entry &b) { return a.count > b.count; });
  const int first = trans ? 1 : 0;
  CVT_BITMAP *q = CvtBitmap_Create(p->xSize, p->ySize, first + int(entries.size()));
  if (!q) return nullptr;
  uint8_t map[256] = {};
  for (int i = first; i < p->NumColors; ++i) {
    const CVT_COLOR c = CvtBitmap_GetPalEntry(p, i) & 0xFFFFFF;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (entries[j].color == c) map[i] = uint8_t(first + int(j));
    }
  }
  for (size_t j = 0; j < entries.size(); ++j) CvtBitmap_SetPalEntry(q, first + int(j), entries[j].color);
  if (trans) {
    CvtBitmap_SetPalEntry(q, 0, CvtOptions_Get()->BkColor & 0xFFFFFF);
    q->HasTrans = 1;
  }
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    uint8_t *d = CvtBitmap_GetRow(q, y);
    for (int x = 0; x < p->xSize; ++x) d[x] = map[s[x]];
  }
  return q;
}

}  // namespace

CVT_BITMAP *GifWriter_Prepare(const CVT_BITMAP *pBitmap) {
  if (pBitmap && pBitmap->NumColors) return PreparePaletteImage(pBitmap);
  CVT_BITMAP *tc = CvtAlpha_ToOutputTrueColor(pBitmap);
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
  CVT_BITMAP *result = tc->HasAlpha ? CvtBitmap_ConvertToBestPaletteTrans(tc)
                                    : CvtBitmap_ConvertToBestPalette(tc);
  if (!result) CvtBitmap_Delete(tc);
  return result;
}

int GifFile_Write(hostlib::TextOut &out, const CVT_BITMAP *p) {
  if (!p || p->NumColors < 1 || p->NumColors > 256 || p->xSize > 65535 || p->ySize > 65535) {
    return 1;
  }
  int bits = 1;
  while ((1 << bits) < p->NumColors) ++bits;
  const int tableSize = 1 << bits, n = bits - 1;
  std::vector<uint8_t> s = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(s, unsigned(p->xSize));
  Put16(s, unsigned(p->ySize));
  s.push_back(uint8_t(0x80 | n << 4 | n));
  s.push_back(0);
  s.push_back(0);
  for (int i = 0; i < tableSize; ++i) {
    CVT_COLOR c = i < p->NumColors ? CvtBitmap_GetPalEntry(p, i) : 0xFFFFFF;
    s.push_back(uint8_t(c));
    s.push_back(uint8_t(c >> 8));
    s.push_back(uint8_t(c >> 16));
  }
  if (p->HasTrans) {
    const uint8_t gce[] = {0x21, 0xF9, 4, 0x01, 0, 0, 0, 0};
    s.insert(s.end(), gce, gce + sizeof gce);
  }
  s.push_back(',');
  Put16(s, 0);
  Put16(s, 0);
  Put16(s, unsigned(p->xSize));
  Put16(s, unsigned(p->ySize));
  s.push_back(0);
  std::vector<uint8_t> pixels(size_t(p->xSize) * size_t(p->ySize));
  for (int y = 0; y < p->ySize; ++y) {
    std::memcpy(pixels.data() + size_t(y) * size_t(p->xSize), CvtBitmap_GetRow(p, y),
                size_t(p->xSize));
  }
  GifLzw_Encode(pixels.data(), pixels.size(), bits < 2 ? 2 : bits, s);
  s.push_back(';');
  out.Write(reinterpret_cast<const char *>(s.data()), s.size());
  return 0;
}
