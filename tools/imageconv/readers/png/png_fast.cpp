// The common case of large PNG files, decoded without libpng: 8-bit RGB or RGBA, not
// interlaced, every chunk intact, and no chunk that would change the pixels (transparent
// colour, gamma, colour profiles, background, palette). ISA-L inflates the image data,
// about twice as fast as zlib, a few rows at a time straight into the record.
//
// It gives the bytes libpng gives for such a file, and it never decides about a file it
// does not fully understand: any doubt (an unusual chunk, a bad CRC, a zlib stream that is
// damaged, too short, too long or uses a small window, a bad filter byte) makes it step
// aside, and the libpng path then reads the file from the start and reports what it finds.
#include "png_fast.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "color_census.h"
#include "hostlib/parallel.h"

#if PIXMOLD_HAVE_ISAL
  #include <isa-l/crc.h>
  #include <isa-l/igzip_lib.h>
#endif

namespace {

#if PIXMOLD_HAVE_ISAL

inline uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct CHUNK {
  const uint8_t *pType;
  const uint8_t *pData;
  uint32_t Length;
};

// Ancillary chunks that cannot change the pixels libpng hands over. Any other chunk that
// libpng knows sends the file to libpng; ancillary chunks it does not know it skips too.
bool IsHarmlessAncillary(const uint8_t *t) {
  static const char *const kKnownToLibpng[] = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP",
                                               "bKGD", "sBIT", "hIST", "sPLT", "pCAL",
                                               "sCAL", "oFFs", "eXIf"};
  if (!(t[0] & 0x20)) return false;  // critical
  for (const char *s : kKnownToLibpng)
    if (std::memcmp(t, s, 4) == 0) return false;
  return true;
}

// Splits the file into chunks, checking every CRC and the order libpng insists on (IHDR
// first, one run of IDAT, IEND). False: leave the file to libpng.
bool ListChunks(const uint8_t *pData, size_t NumBytes, std::vector<CHUNK> *pIdat, CHUNK *pIhdr) {
  size_t pos = 8;
  bool first = true, idatDone = false;
  while (true) {
    if (NumBytes - pos < 12) return false;
    uint32_t len = Be32(pData + pos);
    if (len > 0x7FFFFFFFu || NumBytes - pos - 12 < len) return false;
    const uint8_t *type = pData + pos + 4;
    if (crc32_gzip_refl(0, type, len + 4) != Be32(type + 4 + len)) return false;
    CHUNK c = {type, type + 4, len};
    bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || len != 13) return false;
      *pIhdr = c;
      first = false;
    } else if (isIdat) {
      if (idatDone) return false;
      if (len) pIdat->push_back(c);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return len == 0 && !pIdat->empty();
    } else if (!IsHarmlessAncillary(type)) {
      return false;
    }
    if (!isIdat && !pIdat->empty()) idatDone = true;
    pos += 12 + size_t(len);
  }
}

inline uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  return uint8_t(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Undoes the row filter in place; `prior` is the previous row after its filter was undone
// (zeros for the first). False for a filter type that does not exist.
bool Unfilter(uint8_t Type, uint8_t *row, const uint8_t *prior, size_t n, size_t bpp) {
  switch (Type) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + (prior[i] >> 1));
      for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + prior[i]);
      for (size_t i = bpp; i < n; ++i)
        row[i] = uint8_t(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
      return true;
    default:
      return false;
  }
}

// The record's bytes: blue, green, red, T (0 for RGB, 255 - alpha for RGBA).
void StoreRow(const uint8_t *s, uint8_t *d, uint32_t w, size_t bpp) {
  if (bpp == 3) {
    for (uint32_t x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = 0;
    }
  } else {
    for (uint32_t x = 0; x < w; ++x, s += 4, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = uint8_t(255 - s[3]);
    }
  }
}

class IdatStream {
 public:
  explicit IdatStream(const std::vector<CHUNK> &idat) : Idat_(idat) {
    isal_inflate_init(&State_);
    State_.crc_flag = ISAL_ZLIB;
  }
  // Fills exactly n bytes; false when the stream ends early or is damaged.
  bool Read(uint8_t *p, size_t n) {
    State_.next_out = p;
    State_.avail_out = uint32_t(n);
    while (State_.avail_out) {
      if (!State_.avail_in && !NextChunk()) return false;
      if (!Step()) return false;
      if (State_.block_state == ISAL_BLOCK_FINISH && State_.avail_out) return false;
    }
    return true;
  }
  // After the last row: the stream (with its checksum) must end exactly with the data.
  bool EndsHere() {
    uint8_t extra;
    while (State_.block_state != ISAL_BLOCK_FINISH) {
      if (!State_.avail_in && !NextChunk()) return false;
      State_.next_out = &extra;
      State_.avail_out = 1;
      if (!Step() || State_.avail_out == 0) return false;
    }
    return !State_.avail_in && Next_ == Idat_.size();
  }

 private:
  // One call into the inflater; false on a damaged stream or when it stands still (which
  // a sound stream with input and room for output never does).
  bool Step() {
    uint32_t in = State_.avail_in, out = State_.avail_out;
    if (isal_inflate(&State_) != ISAL_DECOMP_OK) return false;
    return State_.avail_in != in || State_.avail_out != out ||
           State_.block_state == ISAL_BLOCK_FINISH;
  }
  bool NextChunk() {
    if (Next_ == Idat_.size()) return false;
    State_.next_in = const_cast<uint8_t *>(Idat_[Next_].pData);
    State_.avail_in = Idat_[Next_].Length;
    ++Next_;
    return true;
  }
  const std::vector<CHUNK> &Idat_;
  size_t Next_ = 0;
  inflate_state State_;
};

// Rows in batches: one call into the inflater per batch, then the filters undone row by
// row into the record. Large images inflate on one core while another undoes the filters
// of the batch before; the rows are the same either way.
class RowPipeline {
 public:
  RowPipeline(IdatStream *z, CVT_BITMAP *p, size_t bpp)
      : Z_(z),
        P_(p),
        Bpp_(bpp),
        RowBytes_(size_t(p->xSize) * bpp),
        NumBatches_((size_t(p->ySize) + kBatch - 1) / kBatch),
        Prior_(RowBytes_, 0) {
    for (auto &slot : Slots_) slot.resize(kBatch * (RowBytes_ + 1));
  }

  bool Run() {
    const bool big = int64_t(P_->xSize) * P_->ySize >= (int64_t(1) << 20);
    if (!big || hostlib::MaxThreads() < 2) {
      for (size_t b = 0; b < NumBatches_; ++b)
        if (!Inflate(b) || !Store(b)) return false;
      return Z_->EndsHere();
    }
    // The core that stores the rows has time to spare while the other inflates: it also
    // gathers the colour census (color_census.h), which the best palette would otherwise
    // work out with another pass over the image.
    Census_.reset(new CvtCensusBuilder(
        size_t(std::min<int64_t>(int64_t(P_->xSize) * P_->ySize, int64_t(1) << 24))));
    bool inflated = false;
    hostlib::RunParts(2, [&](unsigned part) {
      if (part == 1) {
        inflated = Produce() && Z_->EndsHere();
      } else {
        Consume();
      }
    });
    if (!inflated || Failed_) return false;
    P_->pCensus = new CVT_COLOR_CENSUS(Census_->Finish());
    return true;
  }

 private:
  static constexpr size_t kBatch = 16, kSlots = 4;

  size_t RowsIn(size_t b) const { return std::min(kBatch, size_t(P_->ySize) - b * kBatch); }
  bool Inflate(size_t b) {
    return Z_->Read(Slots_[b % kSlots].data(), RowsIn(b) * (RowBytes_ + 1));
  }
  bool Store(size_t b) {
    uint8_t *row = Slots_[b % kSlots].data();
    const uint8_t *prior = Prior_.data();
    for (size_t i = 0, y = b * kBatch; i < RowsIn(b); ++i, ++y, row += RowBytes_ + 1) {
      if (!Unfilter(row[0], row + 1, prior, RowBytes_, Bpp_)) return false;
      StoreRow(row + 1, CvtBitmap_GetRow(P_, int(y)), uint32_t(P_->xSize), Bpp_);
      if (Census_) Census_->AddRow(CvtBitmap_GetRow(P_, int(y)), P_->xSize);
      prior = row + 1;
    }
    // The slot is filled again later: keep its last row for the next batch.
    std::memcpy(Prior_.data(), prior, RowBytes_);
    return true;
  }

  bool Produce() {
    for (size_t b = 0; b < NumBatches_; ++b) {
      {
        std::unique_lock<std::mutex> lock(M_);
        Cv_.wait(lock, [&] { return b < Consumed_ + kSlots || Failed_; });
        if (Failed_) return false;
      }
      bool ok = Inflate(b);
      std::lock_guard<std::mutex> lock(M_);
      if (!ok)
        Failed_ = true;
      else
        ++Produced_;
      Cv_.notify_all();
      if (!ok) return false;
    }
    return true;
  }
  void Consume() {
    for (size_t b = 0; b < NumBatches_; ++b) {
      {
        std::unique_lock<std::mutex> lock(M_);
        Cv_.wait(lock, [&] { return b < Produced_ || Failed_; });
        if (b >= Produced_) return;  // the producer failed
      }
      bool ok = Store(b);
      std::lock_guard<std::mutex> lock(M_);
      if (!ok)
        Failed_ = true;
      else
        ++Consumed_;
      Cv_.notify_all();
      if (!ok) return;
    }
  }

  IdatStream *Z_;
  CVT_BITMAP *P_;
  size_t Bpp_, RowBytes_, NumBatches_;
  std::vector<uint8_t> Slots_[kSlots];
  std::vector<uint8_t> Prior_;  // the row before the batch; zeros before the first row
  std::mutex M_;
  std::condition_variable Cv_;
  size_t Produced_ = 0, Consumed_ = 0;
  bool Failed_ = false;
  std::unique_ptr<CvtCensusBuilder> Census_;
};

bool DecodeRows(IdatStream *z, CVT_BITMAP *p, size_t bpp) { return RowPipeline(z, p, bpp).Run(); }

// zlib header: deflate with the full 32 KiB window (zlib enforces a smaller declared window,
// ISA-L would not), no preset dictionary, check bits right.
bool PlainZlibHeader(const std::vector<CHUNK> &idat) {
  uint8_t h[2];
  size_t n = 0;
  for (const CHUNK &c : idat)
    for (uint32_t i = 0; i < c.Length && n < 2; ++i) h[n++] = c.pData[i];
  return n == 2 && h[0] == 0x78 && !(h[1] & 0x20) && (h[0] * 256u + h[1]) % 31 == 0;
}

#endif  // PIXMOLD_HAVE_ISAL

}  // namespace

CVT_BITMAP *PngFast_Read(const uint8_t *pData, size_t NumBytes, bool *pHandled) {
  *pHandled = false;
#if PIXMOLD_HAVE_ISAL
  std::vector<CHUNK> idat;
  CHUNK ihdr = {};
  if (!pData || NumBytes < 8 || !ListChunks(pData, NumBytes, &idat, &ihdr)) return nullptr;
  const uint8_t *h = ihdr.pData;
  uint32_t w = Be32(h), hgt = Be32(h + 4);
  uint8_t depth = h[8], colorType = h[9];
  if (depth != 8 || (colorType != 2 && colorType != 6) || h[10] || h[11] || h[12]) return nullptr;
  // Sizes the record refuses go to libpng, which reports them.
  if (!w || !hgt || w > uint32_t(CVT_MAX_SIDE) || hgt > uint32_t(CVT_MAX_SIDE) ||
      int64_t(w) * hgt > CVT_MAX_PIXELS)
    return nullptr;
  if (!PlainZlibHeader(idat)) return nullptr;
  const size_t bpp = colorType == 6 ? 4 : 3;
  CvtBitmapPtr p(CvtBitmap_Create(int32_t(w), int32_t(hgt), 0));
  if (!p) return nullptr;  // libpng's path fails the same way and says so
  IdatStream z(idat);
  if (!DecodeRows(&z, p.get(), bpp)) return nullptr;
  p->HasAlpha = colorType == 6;
  *pHandled = true;
  return p.release();
#else
  (void)pData;
  (void)NumBytes;
  return nullptr;
#endif
}
