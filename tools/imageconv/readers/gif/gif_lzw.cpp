// GIF LZW: clear code 2^size, end code clear + 1, codes growing from size + 1 to 12 bits.
#include <cstring>
#include <vector>

#include "gif_private.h"

namespace {

constexpr int kMaxCodes = 4096;

// Bytes of the data sub-blocks in order; a zero-length block or the end of the file ends
// them.
struct SubBlockReader {
  const uint8_t *pData;
  size_t NumBytes, Pos;
  int Left = 0;
  bool Ended = false;
  int Next() {
    if (Ended) return -1;
    if (Left == 0) {
      if (Pos >= NumBytes || pData[Pos] == 0) {
        Ended = true;
        return -1;
      }
      Left = pData[Pos++];
    }
    if (Pos >= NumBytes) {
      Ended = true;
      return -1;
    }
    Left--;
    return pData[Pos++];
  }
};

}  // namespace

long GIF__DecodeLzw(const uint8_t *pData, size_t NumBytes, size_t Pos, int MinCodeSize,
                    uint8_t *pOut, long NumPixels) {
  if (MinCodeSize < 1 || MinCodeSize > 8) return -1;
  const int clear = 1 << MinCodeSize, end = clear + 1;
  std::vector<uint16_t> prefix(kMaxCodes), length(kMaxCodes);
  std::vector<uint8_t> suffix(kMaxCodes), first(kMaxCodes);
  for (int i = 0; i < clear; i++) {
    suffix[size_t(i)] = first[size_t(i)] = uint8_t(i);
    length[size_t(i)] = 1;
  }
  SubBlockReader in{pData, NumBytes, Pos};
  int codeSize = MinCodeSize + 1, next = clear + 2, prev = -1;
  uint32_t bits = 0;
  int numBits = 0;
  long produced = 0;
  while (produced < NumPixels) {
    while (numBits < codeSize) {
      int b = in.Next();
      if (b < 0) return -1;  // no end code and pixels missing
      bits |= uint32_t(b) << numBits;
      numBits += 8;
    }
    int code = int(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    numBits -= codeSize;
    if (code == clear) {
      codeSize = MinCodeSize + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) break;
    int emit;  // the code whose string is written
    if (prev < 0) {
      if (code > clear) return -1;  // only a literal may follow a clear code
      emit = code;
    } else if (code < next) {
      emit = code;
      if (next < kMaxCodes) {
        prefix[size_t(next)] = uint16_t(prev);
        suffix[size_t(next)] = first[size_t(code)];
        first[size_t(next)] = first[size_t(prev)];
        length[size_t(next)] = uint16_t(length[size_t(prev)] + 1);
        next++;
      }
    } else if (code == next && next < kMaxCodes) {
      prefix[size_t(next)] = uint16_t(prev);
      suffix[size_t(next)] = first[size_t(prev)];
      first[size_t(next)] = first[size_t(prev)];
      length[size_t(next)] = uint16_t(length[size_t(prev)] + 1);
      emit = next++;
    } else {
      return -1;  // a code not defined yet
    }
    if (emit >= clear && emit < clear + 2) return -1;  // clear/end codes carry no string
    // The code size grows once the next free code needs another bit (for a minimum size of
    // 1 that is right after the first code). A full table keeps decoding without new
    // entries at 12 bits.
    if (next >= (1 << codeSize) && codeSize < 12) codeSize++;
    // Write the string back to front; pixels past the frame are dropped.
    long n = length[size_t(emit)];
    long start = produced;
    produced += n;
    int c = emit;
    for (long i = n - 1; i >= 0; i--) {
      if (start + i < NumPixels) pOut[start + i] = suffix[size_t(c)];
      c = prefix[size_t(c)];
    }
    prev = code;
  }
  return produced < NumPixels ? produced : NumPixels;
}
