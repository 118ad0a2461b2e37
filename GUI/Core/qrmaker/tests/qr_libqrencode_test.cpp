// Cross-check against libqrencode: for each text, version and level, force our encoder
// to the mask libqrencode picked and compare the printed symbols module by module.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <string.h>

#include <string>
#include <vector>

#include "Sim.h"
#include "qr_test_util.h"

namespace {

struct Reference {
  int Version = 0;
  int Width = 0;
  int Mask = -1;
  std::vector<unsigned char> Dark;
};

const QRecLevel kLevels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};

bool EncodeReference(const std::string &Text, int Version, int Level, Reference *pRef,
                     QRencodeMode Hint = QR_MODE_8) {
  QRcode *pCode = QRcode_encodeString(Text.c_str(), Version, kLevels[Level], Hint, 1);
  if (pCode == nullptr) {
    return false;
  }
  pRef->Version = pCode->version;
  pRef->Width = pCode->width;
  pRef->Dark.resize(size_t(pCode->width) * size_t(pCode->width));
  for (size_t i = 0; i < pRef->Dark.size(); i++) {
    pRef->Dark[i] = pCode->data[i] & 1;
  }
  QRcode_free(pCode);
  int Format = QrTest_ReadFormat(pRef->Dark.data(), pRef->Width);
  pRef->Mask = (Format < 0) ? -1 : ((Format ^ 0x5412) >> 10) & 7;
  return true;
}

class QrLibqrencode : public ::testing::Test {
 protected:
  void SetUp() override { SIM_Reset(); }
  void TearDown() override { EXPECT_EQ(SIM_AllocLive(), 0); }
};

// Texts whose segmentation is plain (one mode or a clear split), at every version and
// level: tables, bit streams, Reed-Solomon, interleaving, frames, placement, format and
// version information and all eight masks must give libqrencode's symbol exactly.
TEST_F(QrLibqrencode, SameSymbolForEveryVersionAndLevel) {
  const char *apText[] = {"0123456789012345678901234567890", "HELLO WORLD $%*+-./:",
                          "hello, world", "https://example.com/a?b=1"};
  static unsigned char aDark[177 * 177];
  int NumMasks[8] = {};
  for (const char *pText : apText) {
    for (int Version = 1; Version <= 40; Version++) {
      for (int Level = 0; Level < 4; Level++) {
        Reference Ref;
        ASSERT_TRUE(EncodeReference(pText, Version, Level, &Ref));
        ASSERT_GE(Ref.Version, Version);
        ASSERT_GE(Ref.Mask, 0);
        NumMasks[Ref.Mask]++;
        int Width = 0;
        ASSERT_EQ(QrTest_Encode(pText, Version, Level, Ref.Mask, aDark, &Width), Ref.Version)
            << '"' << pText << "\" version " << Version << " level " << Level;
        ASSERT_EQ(Width, Ref.Width);
        int Diff = 0;
        for (size_t i = 0; i < Ref.Dark.size(); i++) {
          Diff += aDark[i] != Ref.Dark[i];
        }
        EXPECT_EQ(Diff, 0) << '"' << pText << "\" version " << Version << " level " << Level
                           << " mask " << Ref.Mask;
      }
    }
  }
  for (int m = 0; m < 8; m++) {
    EXPECT_GT(NumMasks[m], 0) << "mask " << m << " never compared";
  }
}

// Mixed texts: libqrencode's own split weighs the cost of switching back into the
// previous mode and so may choose other segments than ours. Given our segments, its
// symbol must again be ours, which leaves the split as the only difference.
TEST_F(QrLibqrencode, MixedTextsWithOurSegments) {
  const char *apText[] = {"abc123def4567ghi", "A1b2C3 mixed TEXT 0042", "Tel. +49 (0)30 1234567",
                          "ISBN 978-3-16-148410-0", "x=1234567890123456789012&y=ABCDEFGHIJKLMNOP"};
  static unsigned char aDark[177 * 177];
  for (const char *pText : apText) {
    for (int Level = 0; Level < 4; Level++) {
      GUI_ALLOC_Lock();
      GUI_HMEM hInput = GUI_QR__CreateInput(0, Level);
      QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
      ASSERT_EQ(GUI_QR__SplitString(pText, pInput, QR_SEG_8), 0);
      QRinput *pRefInput = QRinput_new2(0, kLevels[Level]);
      ASSERT_NE(pRefInput, nullptr);
      static const QRencodeMode aMode[4] = {QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
      for (GUI_HMEM h = pInput->hFirst; h;) {
        QR_SEGMENT *pSeg = static_cast<QR_SEGMENT *>(GUI_ALLOC_LockH(h));
        const U8 *pData = static_cast<const U8 *>(GUI_ALLOC_LockH(pSeg->hData));
        EXPECT_EQ(QRinput_append(pRefInput, aMode[pSeg->Mode], pSeg->Size, pData), 0);
        GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&pData)));
        h = pSeg->hNext;
        GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pSeg));
      }
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
      GUI_QR__DeleteInput(hInput);
      GUI_ALLOC_Unlock();
      QRcode *pCode = QRcode_encodeInput(pRefInput);
      QRinput_free(pRefInput);
      ASSERT_NE(pCode, nullptr);
      std::vector<unsigned char> Ref(size_t(pCode->width) * size_t(pCode->width));
      for (size_t i = 0; i < Ref.size(); i++) Ref[i] = pCode->data[i] & 1;
      int RefVersion = pCode->version, RefWidth = pCode->width;
      QRcode_free(pCode);
      int Mask = ((QrTest_ReadFormat(Ref.data(), RefWidth) ^ 0x5412) >> 10) & 7;
      int Width = 0;
      ASSERT_EQ(QrTest_Encode(pText, 0, Level, Mask, aDark, &Width), RefVersion);
      EXPECT_EQ(memcmp(aDark, Ref.data(), Ref.size()), 0) << '"' << pText << "\" level " << Level;
    }
  }
}

// Kanji segments (Shift JIS pairs) only arise with the Kanji hint, which creation never
// passes; the encoder still writes them as the standard does.
TEST_F(QrLibqrencode, KanjiSegments) {
  const char *apText[] = {"\x93\xfa\x96\x7b\x8c\xea", "\x82\xa0\x82\xa2\x82\xa4\xe0\x40"};
  static unsigned char aDark[177 * 177];
  for (const char *pText : apText) {
    for (int Version : {1, 12, 30}) {
      for (int Level = 0; Level < 4; Level++) {
        Reference Ref;
        ASSERT_TRUE(EncodeReference(pText, Version, Level, &Ref, QR_MODE_KANJI));
        int Width = 0;
        ASSERT_EQ(QrTest_Encode(pText, Version, Level, Ref.Mask, aDark, &Width, QR_SEG_KANJI),
                  Ref.Version);
        int Diff = 0;
        for (size_t i = 0; i < Ref.Dark.size(); i++) {
          Diff += aDark[i] != Ref.Dark[i];
        }
        EXPECT_EQ(Diff, 0) << "version " << Version << " level " << Level;
      }
    }
  }
}

}  // namespace
