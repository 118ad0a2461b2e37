// QR code objects: block layout, pixels, locking, failures and allocation faults, and
// round trips through the simulation's framebuffer, PNG files and zbarimg.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "GUI_QR.h"
#include "Sim.h"
#include "qr_test_util.h"
#include "support/test_support.h"

namespace {

// The documented block layout: header records, then the pixel rows.
struct Block {
  GUI_BITMAP Bitmap;
  I32 Version;
  I32 Width;
  GUI_LOGPALETTE Pal;
  GUI_COLOR aColor[2];
};

class QrObject : public ::testing::Test {
 protected:
  void SetUp() override { SIM_Reset(); }
  void TearDown() override {
    EXPECT_EQ(SIM_AllocLive(), m_DisplayBlocks);
    EXPECT_TRUE(SIM_AllocCheckBalanced()) << "a block is still locked or was freed locked";
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_EQ(SIM_AllocLockDepth(), 0);
  }
  // Creates the display of layer 0, white, and counts its blocks apart from the code's.
  void CreateDisplay(int Size) {
    int Live = SIM_AllocLive();
    ASSERT_NE(SIM_CreateDisplay(0, Size, Size, 24, nullptr), nullptr);
    m_DisplayBlocks = SIM_AllocLive() - Live;
    GUI_SetBkColor(0x00FFFFFF);
    GUI_Clear();
  }
  int m_DisplayBlocks = 0;
};

// Pixel value (0 dark, 1 light) of the object's bitmap.
int Pixel(const Block *pBlock, int x, int y) {
  const U8 *pRows = reinterpret_cast<const U8 *>(pBlock + 1);
  return (pRows[y * pBlock->Bitmap.BytesPerLine + x / 8] >> (7 - x % 8)) & 1;
}

// Module matrix (1 dark) sampled from the bitmap at PixelSize.
std::vector<unsigned char> Modules(GUI_HMEM hQR, int PixelSize, int *pWidth) {
  const Block *p = static_cast<const Block *>(GUI_ALLOC_LockH(hQR));
  int W = p->Width;
  std::vector<unsigned char> Dark(size_t(W) * size_t(W));
  for (int y = 0; y < W; y++) {
    for (int x = 0; x < W; x++) {
      Dark[size_t(y * W + x)] = !Pixel(p, x * PixelSize, y * PixelSize);
    }
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<Block **>(&p)));
  *pWidth = W;
  return Dark;
}

TEST_F(QrObject, BlockLayoutAndPixels) {
  struct {
    const char *pText;
    int PixelSize, Level, Version;
    int ExpVersion;
  } aCases[] = {
    {"ABCDE", 3, 1, 0, 1},       // version 1, 63 pixels, 8 bytes per line
    {"short", 1, 0, 5, 5},       // the caller's version is kept when the text fits
    {"ABCDE", 0, 1, 0, 1},       // no pixels at all
    {"0123456789", 2, 3, 0, 1},
    {"version seven", 1, 2, 7, 7},
  };
  CreateDisplay(200);
  for (const auto &C : aCases) {
    GUI_HMEM h = GUI_QR_Create(C.pText, C.PixelSize, C.Level, C.Version);
    ASSERT_NE(h, 0) << C.pText;
    GUI_QR_Draw(h, 5, 5);
    int Width = 17 + 4 * C.ExpVersion, Size = Width * C.PixelSize, Bpl = (Size + 7) / 8;
    GUI_QR_INFO Info = {-1, -1, -1};
    GUI_QR_GetInfo(h, &Info);
    EXPECT_EQ(Info.Version, C.ExpVersion);
    EXPECT_EQ(Info.Width, Width);
    EXPECT_EQ(Info.Size, Size);
    EXPECT_EQ(GUI_ALLOC_GetSize(h), GUI_ALLOC_DATATYPE(sizeof(Block) + size_t(Size * Bpl)));
    const Block *p = static_cast<const Block *>(GUI_ALLOC_LockH(h));
    EXPECT_EQ(p->Bitmap.XSize, Size);
    EXPECT_EQ(p->Bitmap.YSize, Size);
    EXPECT_EQ(p->Bitmap.BytesPerLine, Bpl);
    EXPECT_EQ(p->Bitmap.BitsPerPixel, 1);
    EXPECT_EQ(p->Bitmap.pMethods, nullptr);
    EXPECT_EQ(p->Bitmap.pData, reinterpret_cast<const U8 *>(p + 1));
    EXPECT_EQ(p->Bitmap.pPal, &p->Pal);
    EXPECT_EQ(p->Version, C.ExpVersion);
    EXPECT_EQ(p->Width, Width);
    EXPECT_EQ(p->Pal.NumEntries, 2);
    EXPECT_EQ(p->Pal.HasTrans, 0);
    EXPECT_EQ(p->Pal.pPalEntries, p->aColor);
    EXPECT_EQ(p->aColor[0], 0xFF000000u);
    EXPECT_EQ(p->aColor[1], 0xFFFFFFFFu);
    if (C.PixelSize > 0) {
      // Each module is a square of PixelSize pixels; the top-left finder starts at (0, 0).
      int Wrong = 0;
      for (int y = 0; y < Size; y++) {
        for (int x = 0; x < Size; x++) {
          int m = Pixel(p, x - x % C.PixelSize, y - y % C.PixelSize);
          Wrong += Pixel(p, x, y) != m;
        }
      }
      EXPECT_EQ(Wrong, 0);
      for (int y = 0; y < 7; y++) {
        for (int x = 0; x < 7; x++) {
          int Ring = std::min(std::min(x, y), std::min(6 - x, 6 - y));
          EXPECT_EQ(Pixel(p, x * C.PixelSize, y * C.PixelSize), Ring == 1 ? 1 : 0);
        }
      }
      // Padding bits at the end of each row stay zero.
      for (int y = 0; y < Size && Size % 8; y++) {
        const U8 *pLast = reinterpret_cast<const U8 *>(p + 1) + y * Bpl + Bpl - 1;
        EXPECT_EQ(*pLast & (0xFF >> (Size % 8)), 0);
      }
    }
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<Block **>(&p)));
    GUI_QR_Delete(h);
  }
}

TEST_F(QrObject, FailuresReturnZeroAndFreeEverything) {
  std::string Digits(4000, '7');  // above the numeric capacity of 40-H (3057), below 40-L
  struct {
    const char *pText;
    int PixelSize, Level, Version;
    bool Ok;
  } aCases[] = {
    {"A", 1, 0, 41, false}, {"A", 1, 4, 0, false}, {"A", 1, -1, 0, false},
    {"A", 1, 0, -1, false}, {"", 1, 0, 0, false}, {nullptr, 1, 0, 0, false},
    {"A", -1, 0, 0, false},
    {"A", 65535 / 21 + 1, 0, 0, false},  // more than 65535 pixels a side
    {"A", 0x7FFFFFFF, 0, 0, false},
    {Digits.c_str(), 1, 3, 0, false}, {Digits.c_str(), 1, 0, 0, true},
  };
  for (const auto &C : aCases) {
    GUI_HMEM h = GUI_QR_Create(C.pText, C.PixelSize, C.Level, C.Version);
    EXPECT_EQ(h != 0, C.Ok) << (C.pText ? C.pText : "(null)") << " " << C.PixelSize;
    GUI_QR_Delete(h);
    EXPECT_EQ(SIM_AllocLive(), 0);
  }
  // A text longer than any symbol holds fails before it is copied.
  std::string Big(1 << 20, 'a');
  int Attempts = SIM_AllocAttempts();
  EXPECT_EQ(GUI_QR_Create(Big.c_str(), 1, 0, 0), 0);
  EXPECT_LE(SIM_AllocAttempts() - Attempts, 1);
  // Zero handles are ignored.
  GUI_QR_INFO Info = {1, 2, 3};
  GUI_QR_Draw(0, 0, 0);
  GUI_QR_GetInfo(0, &Info);
  GUI_QR_Delete(0);
  EXPECT_EQ(Info.Version, 1);
}

// Every allocation of a creation fails in turn: the result is 0 and nothing, caches
// included, stays allocated. Without a refusal the same bitmap comes out.
TEST_F(QrObject, EveryAllocationMayFail) {
  const char *pText = "Allocation 0123456789 ABCDEFGHIJ";
  GUI_HMEM hRef = GUI_QR_Create(pText, 2, 2, 8);
  ASSERT_NE(hRef, 0);
  std::vector<U8> Ref(size_t(GUI_ALLOC_GetSize(hRef)));
  void *pRef = GUI_ALLOC_LockH(hRef);
  memcpy(Ref.data(), pRef, Ref.size());
  GUI_ALLOC_UnlockH(&pRef);
  GUI_ALLOC_Free(hRef);
  int n = 0;
  for (;; n++) {
    SIM_AllocFailAfter(n);
    int Failures = SIM_AllocFailures();
    GUI_HMEM h = GUI_QR_Create(pText, 2, 2, 8);
    bool Refused = SIM_AllocFailures() != Failures;
    if (!Refused) {
      ASSERT_NE(h, 0);
      const U8 *p = static_cast<const U8 *>(GUI_ALLOC_LockH(h));
      size_t Header = sizeof(Block);
      EXPECT_EQ(memcmp(p + Header, Ref.data() + Header, Ref.size() - Header), 0);
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&p)));
      GUI_QR_Delete(h);
      break;
    }
    // The mask search may end early with a valid symbol; any other refusal fails.
    GUI_QR_Delete(h);
    ASSERT_EQ(SIM_AllocLive(), 0) << "allocation " << n + 1 << " refused";
    ASSERT_EQ(SIM_AllocLockDepth(), 0);
  }
  SIM_AllocFailAfter(-1);
  EXPECT_GT(n, 10);
}

// Creation, drawing and queries take the GUI lock once each and leave both locks as they
// were; deletion takes none. The block may move between uses: drawing sets its pointers
// again.
TEST_F(QrObject, LocksAndMovingBlocks) {
  CreateDisplay(64);
  int Count = SIM_LockCount();
  GUI_HMEM h = GUI_QR_Create("MOVE", 2, 1, 0);
  ASSERT_NE(h, 0);
  EXPECT_GT(SIM_LockCount(), Count);
  EXPECT_TRUE(SIM_AllocCheckBalanced());
  GUI_QR_Draw(h, 3, 4);
  std::vector<U32> First(SIM_FB_GetPixels(GUI_DEVICE__GetpDriver(0)),
                         SIM_FB_GetPixels(GUI_DEVICE__GetpDriver(0)) + 64 * 64);
  GUI_Clear();
  SIM_AllocMoveOnLock(1);
  Count = SIM_LockCount();
  GUI_QR_Draw(h, 3, 4);
  GUI_QR_INFO Info;
  GUI_QR_GetInfo(h, &Info);
  EXPECT_EQ(SIM_LockCount(), Count + 2);
  std::vector<U32> Second(SIM_FB_GetPixels(GUI_DEVICE__GetpDriver(0)),
                          SIM_FB_GetPixels(GUI_DEVICE__GetpDriver(0)) + 64 * 64);
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Info.Size, 42);
  Count = SIM_LockCount();
  GUI_QR_Delete(h);
  EXPECT_EQ(SIM_LockCount(), Count);
  SIM_AllocMoveOnLock(0);
}

/*---- Round trips through zbarimg ----*/

struct Symbol {
  std::string Text;
  int Level;
  int Version;  // asked for
  int ExpVersion;  // 0: any
};

const char *const kLevelName = "LMQH";

class QrRoundTrip : public QrObject {
 protected:
  void SetUp() override {
    QrObject::SetUp();
    if (system("zbarimg --version > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "zbarimg not found (Debian package zbar-tools)";
    }
    ASSERT_FALSE(m_Tmp.Path().empty());
    m_Dir = m_Tmp.Path();
  }

  // Checks what a scanner cannot tell: the level and a valid mask in the format
  // information, the version from the size and, from 7 on, the version information.
  static void CheckFormat(GUI_HMEM h, const Symbol &S, int PixelSize) {
    static const unsigned aLevelBits[4] = {1, 0, 3, 2};
    int W;
    std::vector<unsigned char> Dark = Modules(h, PixelSize, &W);
    int Version = (W - 17) / 4;
    if (S.ExpVersion) {
      EXPECT_EQ(Version, S.ExpVersion);
    }
    EXPECT_GE(Version, S.Version);
    int Format = QrTest_ReadFormat(Dark.data(), W);
    ASSERT_GE(Format, 0) << "format copies differ";
    unsigned Data = unsigned(Format ^ 0x5412) >> 10;
    EXPECT_EQ(unsigned(Format ^ 0x5412) & 0x3FF, QrTest_BchRemainder(Data, 0x537, 11));
    EXPECT_EQ(Data >> 3, aLevelBits[S.Level]);
    if (Version >= 7) {
      unsigned Info = 0;
      for (int i = 17; i >= 0; i--) Info = (Info << 1) | Dark[size_t((W - 11 + i % 3) * W + i / 3)];
      EXPECT_EQ(Info >> 12, unsigned(Version));
      EXPECT_EQ(Info & 0xFFF, QrTest_BchRemainder(unsigned(Version), 0x1F25, 13));
    }
  }

  // Draws each symbol with a quiet zone of 4 modules into the framebuffer, writes it as
  // a PNG and decodes all of them with one zbarimg run.
  void RoundTrip(const std::vector<Symbol> &Symbols, int PixelSize) {
    const int Quiet = 4 * PixelSize;
    for (size_t i = 0; i < Symbols.size(); i++) {
      const Symbol &S = Symbols[i];
      SIM_Reset();
      m_DisplayBlocks = 0;
      GUI_HMEM h = GUI_QR_Create(S.Text.c_str(), PixelSize, S.Level, S.Version);
      ASSERT_NE(h, 0) << "symbol " << i << " level " << kLevelName[S.Level];
      CheckFormat(h, S, PixelSize);
      GUI_QR_INFO Info;
      GUI_QR_GetInfo(h, &Info);
      CreateDisplay(Info.Size + 2 * Quiet);
      GUI_QR_Draw(h, Quiet, Quiet);
      GUI_QR_Delete(h);
      std::string Path = m_Dir + "/" + std::to_string(i) + ".png";
      ASSERT_EQ(SIM_DumpLayerPNG(Path.c_str(), 0), 0);
      m_Files.push_back(Path);
    }
    std::string Expected;
    for (const Symbol &S : Symbols) Expected += S.Text;
    std::string Decoded = Decode(m_Files);
    if (Decoded != Expected) {
      // Find the culprits one by one.
      for (size_t i = 0; i < Symbols.size(); i++) {
        EXPECT_EQ(Decode({m_Files[i]}), Symbols[i].Text)
            << "symbol " << i << " level " << kLevelName[Symbols[i].Level];
      }
    }
    for (const std::string &Path : m_Files) unlink(Path.c_str());
    m_Files.clear();
  }

  // zbarimg's raw bytes of each file in turn, without any charset conversion.
  static std::string Decode(const std::vector<std::string> &Files) {
    std::string Cmd = "zbarimg --nodbus -q -Sbinary";
    for (const std::string &f : Files) Cmd += " '" + f + "'";
    Cmd += " 2>/dev/null";
    return testsupport::RunCommand(Cmd);
  }

  testsupport::TempDir m_Tmp{"qrmaker_test"};
  std::string m_Dir;
  std::vector<std::string> m_Files;
};

TEST_F(QrRoundTrip, TextsAtEveryLevel) {
  const char *apText[] = {
    "0123456789",
    "HELLO WORLD",
    "hello, world",
    "Mixed 12345678901234 TEXT with lower case and 42",
    "https://example.com/path?query=1&x=ABCDEF0123456789",
    "gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac 5 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",  // UTF-8
    "\x01\x02\x7f\x80\xfe\xff binary",
    "A",
  };
  std::vector<Symbol> Symbols;
  for (const char *p : apText) {
    for (int Level = 0; Level < 4; Level++) Symbols.push_back({p, Level, 0, 0});
  }
  // The longest 8-bit texts of version 40 at each level (the standard's capacities);
  // one byte more fails.
  const int aMax[4] = {2953, 2331, 1663, 1273};
  std::mt19937 Rng(7);
  for (int Level = 0; Level < 4; Level++) {
    std::string Text;
    for (int i = 0; i < aMax[Level]; i++) Text += char('a' + Rng() % 26);
    GUI_HMEM h = GUI_QR_Create((Text + "z").c_str(), 1, Level, 0);
    EXPECT_EQ(h, 0) << "level " << kLevelName[Level];
    GUI_QR_Delete(h);
    Symbols.push_back({Text, Level, 0, 40});
  }
  RoundTrip(Symbols, 2);
}

// A random text that fits Version at Level in any segmentation, made of runs of digits,
// alphanumeric characters, mixed ASCII and high bytes so that the modes switch.
std::string RandomText(std::mt19937 &Rng, int Version, int Level) {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:abcdefghijklmnopqrstuvwxyz!?#&";
  int Data = GUI_QR__GetDataLength(Version, Level);
  int MaxBytes = (Data * 8 - 4 - (Version <= 9 ? 8 : 16)) / 8;
  // Mode switches may cost a few bits more than one 8-bit segment: keep a margin.
  int Len = 1 + int(Rng() % unsigned(MaxBytes * 3 / 4));
  std::string Text;
  while (int(Text.size()) < Len) {
    int Run = 1 + int(Rng() % 12), Class = int(Rng() % 4);
    for (int i = 0; i < Run && int(Text.size()) < Len; i++) {
      switch (Class) {
        case 0: Text += char('0' + Rng() % 10); break;
        case 1: Text += kAlphabet[10 + Rng() % 35]; break;
        case 2: Text += kAlphabet[Rng() % (sizeof(kAlphabet) - 1)]; break;
        default: Text += char(0x80 + Rng() % 0x80); break;
      }
    }
  }
  return Text;
}

// Random texts of random lengths up to the capacity of each version: the version asked
// for is the one that comes out, so all 40 are decoded.
TEST_F(QrRoundTrip, RandomTextsAtEveryVersion) {
  std::mt19937 Rng(2024);
  std::vector<Symbol> Symbols;
  for (int Version = 1; Version <= 40; Version++) {
    int Level = int(Rng() % 4);
    Symbols.push_back({RandomText(Rng, Version, Level), Level, Version, Version});
  }
  RoundTrip(Symbols, 2);
}

// The larger sweep, on demand: QRMAKER_SWEEP=n decodes n random texts for every version
// and level (QRMAKER_SWEEP_SEED picks the texts).
TEST_F(QrRoundTrip, OptInSweep) {
  const char *pCount = getenv("QRMAKER_SWEEP");
  if (pCount == nullptr) {
    GTEST_SKIP() << "set QRMAKER_SWEEP=n to decode n random texts per version and level";
  }
  const char *pSeed = getenv("QRMAKER_SWEEP_SEED");
  std::mt19937 Rng(pSeed ? unsigned(atoi(pSeed)) : 1u);
  int Count = atoi(pCount);
  for (int Version = 1; Version <= 40; Version++) {
    std::vector<Symbol> Symbols;
    for (int i = 0; i < Count; i++) {
      for (int Level = 0; Level < 4; Level++) {
        Symbols.push_back({RandomText(Rng, Version, Level), Level, Version, Version});
      }
    }
    RoundTrip(Symbols, 2 + Version % 3);  // zbarimg needs 2 pixels a module or more
  }
}

}  // namespace
