// Encoder checks that run on the host and on the emulated Cortex-M4: error-correcting
// codes, function patterns, masks and penalties on hand-made matrices, segmentation,
// symbols made by qrencode, allocation failures at every step, and the object block.
#include <string.h>

#include "GUI_QR.h"
#include "Sim.h"
#include "plaintest.h"
#include "qr_golden.h"
#include "qr_test_util.h"

static unsigned char s_aDark[177 * 177];

/*---- Format and version information ----*/

static void TestFormatInformation(void) {
  static const unsigned aLevelBits[4] = {1, 0, 3, 2};  // L, M, Q, H as the symbol writes them
  unsigned aWord[32];
  for (int Level = 0; Level < 4; Level++) {
    for (int Mask = 0; Mask < 8; Mask++) {
      unsigned Data = (aLevelBits[Level] << 3) | (unsigned)Mask;
      unsigned Word = ((Data << 10) | QrTest_BchRemainder(Data, 0x537, 11)) ^ 0x5412;
      PT_CHECK_EQ(GUI_QR__aaFormatInfo[Level][Mask], Word);
      aWord[Level * 8 + Mask] = GUI_QR__aaFormatInfo[Level][Mask];
    }
  }
  // A (15, 5) BCH code corrects three errors: every two words differ in 7 bits or more.
  int MinDistance = 15;
  for (int i = 0; i < 32; i++) {
    for (int j = i + 1; j < 32; j++) {
      int d = QrTest_PopCount(aWord[i] ^ aWord[j]);
      MinDistance = d < MinDistance ? d : MinDistance;
    }
  }
  PT_CHECK(MinDistance >= 7);
}

static void TestVersionInformation(void) {
  int MinDistance = 18;
  for (int v = 7; v <= 40; v++) {
    unsigned Word = GUI_QR__aVersionInfo[v - 7];
    PT_CHECK_EQ(Word >> 12, v);
    PT_CHECK_EQ(Word & 0xFFF, QrTest_BchRemainder((unsigned)v, 0x1F25, 13));
    for (int w = v + 1; w <= 40; w++) {
      int d = QrTest_PopCount(Word ^ GUI_QR__aVersionInfo[w - 7]);
      MinDistance = d < MinDistance ? d : MinDistance;
    }
  }
  PT_CHECK(MinDistance >= 8);
}

/*---- Reed-Solomon ----*/

static unsigned GfMul(unsigned a, unsigned b) {
  unsigned r = 0;
  for (; b; b >>= 1) {
    if (b & 1) r ^= a;
    a <<= 1;
    if (a & 0x100) a ^= 0x11D;
  }
  return r;
}

static void TestReedSolomon(void) {
  // The data and error-correction codewords of "HELLO WORLD" at 1-M, as published in
  // the usual worked example of the standard.
  static const U8 aData[16] = {0x20, 0x5B, 0x0B, 0x78, 0xD1, 0x72, 0xDC, 0x4D,
                               0x43, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  static const U8 aEcc[10] = {196, 35, 39, 119, 235, 215, 231, 226, 93, 23};
  U8 aParity[30];
  GUI_ALLOC_Lock();
  PT_CHECK_EQ(GUI_QR__RS_Encode(aData, 16, aParity, 10), 0);
  PT_CHECK(memcmp(aParity, aEcc, 10) == 0);
  // Every codeword is a multiple of the generator: it vanishes at a^0 .. a^(n-1).
  static const int aRoots[] = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
  unsigned Seed = 12345;
  for (int NumRoots : aRoots) {
    U8 aWord[150];
    int NumData = 120;
    for (int i = 0; i < NumData; i++) {
      Seed = Seed * 1103515245u + 12345u;
      aWord[i] = (U8)(Seed >> 16);
    }
    PT_CHECK_EQ(GUI_QR__RS_Encode(aWord, NumData, aWord + NumData, NumRoots), 0);
    for (unsigned i = 0, Alpha = 1; i < (unsigned)NumRoots; i++, Alpha = GfMul(Alpha, 2)) {
      unsigned Sum = 0;
      for (int k = 0; k < NumData + NumRoots; k++) {
        Sum = GfMul(Sum, Alpha) ^ aWord[k];
      }
      PT_CHECK_EQ(Sum, 0);
    }
  }
  GUI_QR__FreeCaches();
  GUI_ALLOC_Unlock();
}

/*---- Base frames ----*/

static void TestFrames(void) {
  struct { int Version; int aPos[7]; } aAlign[] = {
    {2, {6, 18}}, {7, {6, 22, 38}}, {14, {6, 26, 46, 66}}, {21, {6, 28, 50, 72, 94}},
    {32, {6, 34, 60, 86, 112, 138}}, {36, {6, 24, 50, 76, 102, 128, 154}},
    {40, {6, 30, 58, 86, 114, 142, 170}},
  };
  GUI_ALLOC_Lock();
  for (int Version = 1; Version <= 40; Version++) {
    int W = 17 + 4 * Version;
    GUI_HMEM h = GUI_QR__NewFrame(Version);
    PT_CHECK(h != 0);
    if (h == 0) {
      break;
    }
    const U8 *p = static_cast<const U8 *>(GUI_ALLOC_LockH(h));
    // The modules left for data hold exactly the codewords and remainder bits.
    int NumFree = 0, NumVersion = 0, NumFormat = 0, NumAlign = 0;
    for (int i = 0; i < W * W; i++) {
      NumFree    += p[i] == 0;
      NumVersion += (p[i] & 0xFE) == QR_MODULE_VERSION;
      NumFormat  += p[i] == QR_MODULE_FORMAT;
      NumAlign   += p[i] == (QR_MODULE_ALIGNMENT | 1);
    }
    PT_CHECK_EQ(NumFree, GUI_QR__aCapacity[Version].NumWords * 8 +
                         GUI_QR__aCapacity[Version].NumRemainderBits);
    PT_CHECK_EQ(NumFormat, 30);
    PT_CHECK_EQ(NumVersion, Version >= 7 ? 36 : 0);
    int n = (Version == 1) ? 0 : Version / 7 + 2;
    PT_CHECK_EQ(NumAlign, (n * n - 3 > 0 ? n * n - 3 : 0) * 17);
    // Finders: dark ring, light ring, dark 3 x 3 centre, light separator.
    const int aCorner[3][2] = {{0, 0}, {W - 7, 0}, {0, W - 7}};
    for (const auto &c : aCorner) {
      for (int y = -1; y <= 7; y++) {
        for (int x = -1; x <= 7; x++) {
          int px = c[0] + x, py = c[1] + y;
          if (px < 0 || py < 0 || px >= W || py >= W) continue;
          int Ring = (x == -1 || y == -1 || x == 7 || y == 7) ? 4
                   : (x == 0 || y == 0 || x == 6 || y == 6) ? 0
                   : (x == 1 || y == 1 || x == 5 || y == 5) ? 1 : 2;
          PT_CHECK_EQ(p[py * W + px], QR_MODULE_FINDER | (Ring == 0 || Ring == 2));
        }
      }
    }
    // Timing patterns alternate, dark on even coordinates (alignment patterns on them
    // agree with them).
    for (int i = 8; i < W - 8; i++) {
      const U8 aTiming[2] = {p[6 * W + i], p[i * W + 6]};
      for (U8 b : aTiming) {
        PT_CHECK((b & 0xF0) == QR_MODULE_TIMING || (b & 0xF0) == QR_MODULE_ALIGNMENT);
        PT_CHECK_EQ(b & 1, (i & 1) == 0);
      }
    }
    PT_CHECK_EQ(p[(W - 8) * W + 8], QR_MODULE_DARK);
    // Version information in both blocks carries the version and a valid BCH code.
    if (Version >= 7) {
      unsigned a = 0, b = 0;
      for (int i = 17; i >= 0; i--) {
        a = (a << 1) | (p[(W - 11 + i % 3) * W + i / 3] & 1);
        b = (b << 1) | (p[(i / 3) * W + W - 11 + i % 3] & 1);
      }
      PT_CHECK_EQ(a, b);
      PT_CHECK_EQ(a >> 12, Version);
      PT_CHECK_EQ(a & 0xFFF, QrTest_BchRemainder((unsigned)Version, 0x1F25, 13));
    }
    for (const auto &A : aAlign) {
      if (A.Version != Version) continue;
      for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
          bool Finder = (i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0);
          if (Finder) continue;
          int xc = A.aPos[i], yc = A.aPos[j];
          PT_CHECK_EQ(p[yc * W + xc], QR_MODULE_ALIGNMENT | 1);
          PT_CHECK_EQ(p[(yc - 1) * W + xc + 1], QR_MODULE_ALIGNMENT);
          PT_CHECK_EQ(p[(yc + 2) * W + xc - 2], QR_MODULE_ALIGNMENT | 1);
        }
      }
    }
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&p)));
    GUI_ALLOC_Free(h);
  }
  GUI_QR__FreeCaches();
  GUI_ALLOC_Unlock();
}

/*---- Masks ----*/

// The standard's conditions: where true, a data module is inverted.
static int StandardMask(int m, int x, int y) {
  switch (m) {
  case 0: return (x + y) % 2 == 0;
  case 1: return y % 2 == 0;
  case 2: return x % 3 == 0;
  case 3: return (x + y) % 3 == 0;
  case 4: return (y / 2 + x / 3) % 2 == 0;
  case 5: return (x * y) % 2 + (x * y) % 3 == 0;
  case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
  default: return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
  }
}

static void TestMasks(void) {
  // Light data (codeword bit 0) everywhere except a column of function modules: once
  // masked and printed (data: light where bit 0 is 1), a data module is dark exactly
  // where the standard's condition holds, and function modules keep their value.
  enum { W = 25 };
  static U8 aSrc[W * W], aDst[W * W];
  for (int y = 0; y < W; y++) {
    for (int x = 0; x < W; x++) {
      aSrc[y * W + x] = (x == 3) ? (U8)(QR_MODULE_TIMING | (y & 1)) : QR_MODULE_DATA;
    }
  }
  for (int m = 0; m < 8; m++) {
    int Ones = GUI_QR__MaskGen(m, W, aSrc, aDst), Count = 0, Wrong = 0;
    for (int y = 0; y < W; y++) {
      for (int x = 0; x < W; x++) {
        U8 b = aDst[y * W + x];
        Count += b & 1;
        if (x == 3) {
          Wrong += b != aSrc[y * W + x];
        } else {
          Wrong += (!(b & 1)) != StandardMask(m, x, y);
        }
      }
    }
    PT_CHECK_EQ(Wrong, 0);
    PT_CHECK_EQ(Ones, Count);
  }
}

/*---- Penalty on hand-made lines and matrices ----*/

static void TestPenalty(void) {
  struct { int n; int aRuns[12]; int Penalty; } aLines[] = {
    {7, {4, 1, 1, 3, 1, 1, 4}, 40},         // 1:1:3:1:1 with light on both sides
    {6, {-1, 1, 1, 3, 1, 1}, 40},           // at the line's start (the edge counts as light)
    {8, {-1, 1, 1, 1, 3, 1, 1, 1}, 0},      // a light 3-run is no finder pattern
    {7, {4, 2, 2, 6, 2, 2, 9}, 51},         // doubled pattern; runs 6 and 9 score 4 and 7
    {7, {2, 1, 1, 3, 1, 1, 2}, 40},         // first dark run: counts without 4 light before
    {11, {1, 2, 3, 1, 1, 3, 1, 1, 1, 2, 5}, 3},   // too little light on both sides
    {11, {1, 2, 4, 1, 1, 3, 1, 1, 1, 2, 1}, 40},  // 4 light before
    {11, {1, 2, 1, 1, 1, 3, 1, 1, 4, 2, 1}, 40},  // 4 light after
    {9, {1, 2, 1, 1, 1, 3, 1, 1, 1}, 40},         // pattern at the line's end
    {2, {-1, 21}, 19},                      // one dark line of 21
    {3, {5, 5, 11}, 15},                    // runs over 4 score length - 2
    {4, {4, 4, 4, 4}, 0},
  };
  for (const auto &L : aLines) {
    PT_CHECK_EQ(GUI_QR__CalcN1N3(L.n, L.aRuns), L.Penalty);
  }
  enum { W = 21 };
  static U8 aM[W * W];
  // All zero: 20 x 20 blocks of 3, 42 lines with one run of 21 (19 each).
  memset(aM, 0, sizeof(aM));
  PT_CHECK_EQ(GUI_QR__EvaluateSymbol(W, aM), 400 * 3 + 42 * 19);
  // Checkerboard: nothing.
  for (int i = 0; i < W * W; i++) aM[i] = (U8)(((i / W) + (i % W)) & 1);
  PT_CHECK_EQ(GUI_QR__EvaluateSymbol(W, aM), 0);
  // Vertical stripes two wide: rows are 2-runs with a last run of 1, columns are runs of
  // 21 (19 each); 2x2 blocks inside a stripe (10 per row pair) score 3.
  for (int i = 0; i < W * W; i++) aM[i] = (U8)(((i % W) / 2) & 1);
  PT_CHECK_EQ(GUI_QR__EvaluateSymbol(W, aM), 20 * 10 * 3 + 21 * 19);
  // One finder-like row 1011101 framed by 4 light modules in a checkerboard of the rest.
  for (int i = 0; i < W * W; i++) aM[i] = (U8)(((i / W) + (i % W)) & 1);
  static const U8 aRow[W] = {1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1};
  memcpy(aM + 10 * W, aRow, W);
  int Expected = 40;  // the row's pattern; no run over 4, and it makes no 2x2 block
  for (int x = 1; x < W; x++) {
    for (int y = 10; y <= 11; y++) {
      int s = aM[(y - 1) * W + x] + aM[(y - 1) * W + x - 1] + aM[y * W + x] + aM[y * W + x - 1];
      Expected += (s == 0 || s == 4) ? 3 : 0;
    }
  }
  PT_CHECK_EQ(GUI_QR__EvaluateSymbol(W, aM), Expected);
  // Balance: 10 per full 5 % away from half, rounded to whole per cent.
  struct { int Count; int Penalty; } aBalance[] = {
    {220, 0}, {221, 0}, {242, 10}, {243, 10}, {0, 100}, {441, 100}, {201, 0}, {200, 10},
  };
  for (const auto &B : aBalance) {
    PT_CHECK_EQ(GUI_QR__CalcBalance(B.Count, W), B.Penalty);
  }
}

/*---- Segmentation ----*/

struct SegCase {
  const char *pText;
  int Hint;
  int NumSegs;
  int aMode[3];
  int aSize[3];
};

static void TestSegmentation(void) {
  static const SegCase aCases[] = {
    {"0123456789", QR_SEG_8, 1, {QR_SEG_NUM}, {10}},
    {"HELLO WORLD", QR_SEG_8, 1, {QR_SEG_AN}, {11}},
    {"hello", QR_SEG_8, 1, {QR_SEG_8}, {5}},
    {"ABC123DEF", QR_SEG_8, 1, {QR_SEG_AN}, {9}},                 // digits cheaper inside
    {"ABCDEF0123456789ABCDEF", QR_SEG_8, 3, {QR_SEG_AN, QR_SEG_NUM, QR_SEG_AN}, {6, 10, 6}},
    {"abc0123456789012345abc", QR_SEG_8, 3, {QR_SEG_8, QR_SEG_NUM, QR_SEG_8}, {3, 16, 3}},
    {"abc123def", QR_SEG_8, 1, {QR_SEG_8}, {9}},
    {"1a", QR_SEG_8, 1, {QR_SEG_8}, {2}},
    {"12345a", QR_SEG_8, 2, {QR_SEG_NUM, QR_SEG_8}, {5, 1}},
    {"A1", QR_SEG_8, 1, {QR_SEG_AN}, {2}},
    {"Ab", QR_SEG_8, 1, {QR_SEG_8}, {2}},
    {"ABCDEFGHIJKLMNOPabc", QR_SEG_8, 2, {QR_SEG_AN, QR_SEG_8}, {16, 3}},
    {"\x93\x5f\x82\xa0", QR_SEG_KANJI, 1, {QR_SEG_KANJI}, {4}},
    {"\x93\x5f\x82\xa0", QR_SEG_8, 1, {QR_SEG_8}, {4}},
  };
  GUI_ALLOC_Lock();
  for (const SegCase &C : aCases) {
    GUI_HMEM hInput = GUI_QR__CreateInput(0, QR_LEVEL_L);
    QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
    PT_CHECK_EQ(GUI_QR__SplitString(C.pText, pInput, C.Hint), 0);
    int n = 0;
    for (GUI_HMEM h = pInput->hFirst; h; n++) {
      QR_SEGMENT *pSeg = static_cast<QR_SEGMENT *>(GUI_ALLOC_LockH(h));
      if (n < C.NumSegs && !(pSeg->Mode == C.aMode[n] && pSeg->Size == C.aSize[n])) {
        printf("\"%s\" segment %d: mode %d size %d\n", C.pText, n, pSeg->Mode, pSeg->Size);
        PT_CHECK(0);
      }
      h = pSeg->hNext;
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pSeg));
    }
    PT_CHECK_EQ(n, C.NumSegs);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
    GUI_QR__DeleteInput(hInput);
  }
  PT_CHECK_EQ(SIM_AllocLive(), 0);
  GUI_ALLOC_Unlock();
}

// The data codewords of the worked example, and version growth: 256 bytes need the
// 16-bit count field of version 10 and fit there in one segment.
static void TestDataCodewords(void) {
  static const U8 aHello[16] = {0x20, 0x5B, 0x0B, 0x78, 0xD1, 0x72, 0xDC, 0x4D,
                                0x43, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  static char acLong[257];
  memset(acLong, 'a', 256);
  struct { const char *pText; int Level; int Version; int Bits; } aCases[] = {
    {"HELLO WORLD", QR_LEVEL_M, 1, 4 + 9 + 61},
    {acLong, QR_LEVEL_L, 10, 4 + 16 + 256 * 8},
    {"01234567", QR_LEVEL_H, 1, 4 + 10 + 27},
  };
  GUI_ALLOC_Lock();
  for (const auto &C : aCases) {
    GUI_HMEM hInput = GUI_QR__CreateInput(0, C.Level);
    QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
    PT_CHECK_EQ(GUI_QR__SplitString(C.pText, pInput, QR_SEG_8), 0);
    PT_CHECK_EQ(GUI_QR__ConvertData(pInput), C.Bits);
    PT_CHECK_EQ(pInput->Version, C.Version);
    if (C.pText[0] == 'H') {
      GUI_HMEM hBytes = GUI_QR__GetByteStream(pInput);
      const U8 *p = static_cast<const U8 *>(GUI_ALLOC_LockH(hBytes));
      PT_CHECK(p && memcmp(p, aHello, 16) == 0);
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&p)));
      GUI_ALLOC_Free(hBytes);
    }
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
    GUI_QR__DeleteInput(hInput);
  }
  GUI_ALLOC_Unlock();
}

/*---- Whole symbols ----*/

static int HexDigit(char c) {
  return (c <= '9') ? c - '0' : c - 'A' + 10;
}

static void TestGoldenSymbols(void) {
  for (const QR_GOLDEN &G : _aGolden) {
    int Width = 0;
    PT_CHECK_EQ(QrTest_Encode(G.pText, G.Version, G.Level, G.Mask, s_aDark, &Width), G.Version);
    PT_CHECK_EQ(Width, G.Width);
    int Diff = 0;
    for (int y = 0; y < G.Width; y++) {
      for (int x = 0; x < G.Width; x++) {
        const char *pHex = G.apRows[y] + (x / 8) * 2;
        int Byte = HexDigit(pHex[0]) * 16 + HexDigit(pHex[1]);
        Diff += ((Byte >> (7 - x % 8)) & 1) != s_aDark[y * Width + x];
      }
    }
    if (!PT_CHECK_EQ(Diff, 0)) {
      printf("  golden \"%s\" version %d level %d mask %d\n", G.pText, G.Version, G.Level, G.Mask);
    }
    // Unmasked, the symbol carries no format information and differs from every mask.
    PT_CHECK_EQ(QrTest_Encode(G.pText, G.Version, G.Level, QR_MASK_NONE, s_aDark, &Width), G.Version);
    PT_CHECK_EQ(QrTest_ReadFormat(s_aDark, Width), 0);
  }
}

// Automatic selection takes the first mask with the least penalty, counted as the
// penalty pieces (checked above) add up. Ties must occur among the texts.
static void TestMaskSelection(void) {
  static U8 aWork[177 * 177];
  int NumTies = 0;
  char acText[64];
  for (int t = 0; t < 60; t++) {
    snprintf(acText, sizeof(acText), "tie %d %s", t, (t & 1) ? "ABCDEFGH" : "0123456789");
    int Level = t % 4;
    GUI_ALLOC_Lock();
    GUI_HMEM hInput = GUI_QR__CreateInput(0, Level);
    QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
    GUI_QR__SplitString(acText, pInput, QR_SEG_8);
    GUI_HMEM hCode = GUI_QR__EncodeMask(pInput, QR_MASK_NONE);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
    GUI_QR__DeleteInput(hInput);
    QR_CODE *pCode = static_cast<QR_CODE *>(GUI_ALLOC_LockH(hCode));
    int W = pCode->Width, Best = -1, BestPenalty = 0, Ties = 0;
    const U8 *pRaw = static_cast<const U8 *>(GUI_ALLOC_LockH(pCode->hMatrix));
    for (int m = 0; m < 8; m++) {
      int c = GUI_QR__MaskGen(m, W, pRaw, aWork);
      c += GUI_QR__WriteFormatInformation(W, aWork, m, Level);
      int Penalty = GUI_QR__CalcBalance(c, W) + GUI_QR__EvaluateSymbol(W, aWork);
      if (Best < 0 || Penalty < BestPenalty) {
        Best = m;
        BestPenalty = Penalty;
        Ties = 0;
      } else if (Penalty == BestPenalty) {
        Ties = 1;
      }
    }
    NumTies += Ties;
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&pRaw)));
    int Version = pCode->Version;
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pCode));
    GUI_QR__FreeCode(hCode);
    GUI_QR__FreeCaches();
    GUI_ALLOC_Unlock();
    int Width = 21;
    PT_CHECK_EQ(QrTest_Encode(acText, 0, Level, QR_MASK_AUTO, s_aDark, &Width), Version);
    int Format = QrTest_ReadFormat(s_aDark, Width);
    PT_CHECK_EQ(((Format ^ 0x5412) >> 10) & 7, Best);
  }
  PT_CHECK(NumTies > 0);
}

// The choice on bit planes counts the same penalties as the bytes, on random matrices of
// widths either side of the 64-module words (function modules and format areas included).
static void TestMaskChoicePenalties(void) {
  static U8 aRaw[177 * 177], aWork[177 * 177];
  static const int aWidth[] = {21, 25, 61, 65, 125, 129, 177};
  uint32_t Seed = 99;
  int Wrong = 0;
  for (int t = 0; t < 28; t++) {
    int W = aWidth[t % 7], Level = t % 4;
    for (int i = 0; i < W * W; i++) {
      Seed = Seed * 1103515245u + 12345u;
      U8 r = (U8)(Seed >> 16);
      aRaw[i] = (r & 0x30) ? (U8)(QR_MODULE_DATA | (r & 1)) : (U8)(QR_MODULE_TIMING | (r & 1));
      if (t >= 14 && (r & 0xC0) == 0) aRaw[i] &= 0xFE;  // long light runs: finder-like patterns
    }
    // Finder-like patterns (1:1:3:1:1 at scales 1 to 3, function modules that no mask
    // changes) with light runs of 1 to 6 modules around them, along rows and columns.
    for (int k = 0; k < W / 3; k++) {
      Seed = Seed * 1103515245u + 12345u;
      int f = 1 + (int)(Seed >> 8) % 3, Pad = 1 + (int)(Seed >> 12) % 6, Len = 7 * f + 2 * Pad;
      if (Len > W) continue;
      int Line = (int)(Seed >> 16) % W, At = (int)(Seed >> 4) % (W - Len + 1);
      bool Column = (Seed >> 28) & 1;
      for (int j = 0; j < Len; j++) {
        int m = j - Pad;
        int Dark = m >= 0 && m < 7 * f && (m / f == 0 || (m / f >= 2 && m / f <= 4) || m / f == 6);
        int Pos = Column ? (At + j) * W + Line : Line * W + At + j;
        aRaw[Pos] = (U8)(QR_MODULE_TIMING | Dark);
      }
    }
    for (int i = 0; i < 15; i++) {
      int aXY[4];
      GUI_QR__FormatPositions(W, i, aXY);
      aRaw[aXY[1] * W + aXY[0]] = QR_MODULE_FORMAT;
      aRaw[aXY[3] * W + aXY[2]] = QR_MODULE_FORMAT;
    }
    int aPenalty[8], Best = -1, BestPenalty = 0;
    GUI_ALLOC_Lock();
    int Chosen = GUI_QR__ChooseMask(W, aRaw, Level, aPenalty);
    GUI_ALLOC_Unlock();
    for (int m = 0; m < 8; m++) {
      int c = GUI_QR__MaskGen(m, W, aRaw, aWork);
      c += GUI_QR__WriteFormatInformation(W, aWork, m, Level);
      int Penalty = GUI_QR__CalcBalance(c, W) + GUI_QR__EvaluateSymbol(W, aWork);
      Wrong += Penalty != aPenalty[m];
      if (Best < 0 || Penalty < BestPenalty) {
        Best = m;
        BestPenalty = Penalty;
      }
    }
    PT_CHECK_EQ(Chosen, Best);
  }
  PT_CHECK_EQ(Wrong, 0);
}

/*---- Failures ----*/

static void TestFailures(void) {
  static char acTooLong[7100];
  struct { int Version, Level, Mask; const char *pText; int Ok; } aCases[] = {
    {41, 0, QR_MASK_AUTO, "A", 0}, {0, 4, QR_MASK_AUTO, "A", 0}, {-1, 0, QR_MASK_AUTO, "A", 0},
    {0, 0, 8, "A", 0}, {0, 0, -3, "A", 0}, {0, 0, QR_MASK_AUTO, "", 0},
    {0, 0, QR_MASK_AUTO, acTooLong, 0}, {40, 0, QR_MASK_AUTO, "A", 1},
  };
  memset(acTooLong, '7', 7090);  // numeric capacity of 40-L is 7089 digits
  for (const auto &C : aCases) {
    int Width = 21;
    int Version = QrTest_Encode(C.pText, C.Version, C.Level, C.Mask, s_aDark, &Width);
    PT_CHECK_EQ(Version != 0, C.Ok);
    PT_CHECK_EQ(SIM_AllocLive(), 0);
  }
  acTooLong[7089] = 0;
  int Width = 21;
  PT_CHECK_EQ(QrTest_Encode(acTooLong, 0, QR_LEVEL_L, QR_MASK_AUTO, s_aDark, &Width), 40);
  // Every allocation of an encoding may fail: nothing may stay behind, and without a
  // refusal the result is the same symbol as before.
  static unsigned char aFirst[177 * 177];
  const char *pText = "Fault injection 0123456789 ABCDEFGH";
  int Ref = QrTest_Encode(pText, 7, QR_LEVEL_Q, QR_MASK_AUTO, aFirst, &Width);
  int n = 0;
  for (;; n++) {
    SIM_AllocFailAfter(n);
    int Failures = SIM_AllocFailures();
    int Version = QrTest_Encode(pText, 7, QR_LEVEL_Q, QR_MASK_AUTO, s_aDark, &Width);
    PT_CHECK_EQ(SIM_AllocLive(), 0);
    if (SIM_AllocFailures() == Failures) {
      PT_CHECK_EQ(Version, Ref);
      PT_CHECK(memcmp(aFirst, s_aDark, (size_t)(Width * Width)) == 0);
      break;
    }
  }
  SIM_AllocFailAfter(-1);
  PT_CHECK(n > 10);
}

/*---- Objects on the target's own pointer size ----*/

static void TestObjects(void) {
  // The documented block: bitmap, version, width, palette, two colours, pixel rows.
  struct Block {
    GUI_BITMAP Bitmap;
    I32 Version;
    I32 Width;
    GUI_LOGPALETTE Pal;
    GUI_COLOR aColor[2];
  };
  if (sizeof(void *) == 4) {
    PT_CHECK_EQ(sizeof(Block), 48);
  }
  GUI_HMEM h = GUI_QR_Create("ABCDE", 3, QR_LEVEL_M, 0);
  PT_CHECK(h != 0);
  GUI_QR_INFO Info = {0, 0, 0};
  GUI_QR_GetInfo(h, &Info);
  PT_CHECK_EQ(Info.Version, 1);
  PT_CHECK_EQ(Info.Width, 21);
  PT_CHECK_EQ(Info.Size, 63);
  PT_CHECK_EQ(GUI_ALLOC_GetSize(h), (long)(sizeof(Block) + 63 * 8));
  GUI_QR_Delete(h);
  // Every allocation of a creation may fail; nothing stays allocated.
  int n = 0;
  for (;; n++) {
    SIM_AllocFailAfter(n);
    int Failures = SIM_AllocFailures();
    h = GUI_QR_Create("Target 0123456789", 1, QR_LEVEL_H, 3);
    int Refused = SIM_AllocFailures() != Failures;
    GUI_QR_Delete(h);
    PT_CHECK_EQ(SIM_AllocLive(), 0);
    if (!Refused) {
      PT_CHECK(h != 0);
      break;
    }
  }
  SIM_AllocFailAfter(-1);
  PT_CHECK(n > 10);
  PT_CHECK_EQ(SIM_LockDepth(), 0);
  PT_CHECK_EQ(SIM_AllocLockDepth(), 0);
}

int main(void) {
  SIM_Reset();
  TestFormatInformation();
  TestVersionInformation();
  TestReedSolomon();
  TestFrames();
  TestMasks();
  TestPenalty();
  TestSegmentation();
  TestDataCodewords();
  TestGoldenSymbols();
  TestMaskSelection();
  TestMaskChoicePenalties();
  TestFailures();
  TestObjects();
  PT_CHECK_EQ(SIM_AllocLive(), 0);
  return PT_RESULT();
}
