// Loading by extension, paste, and the DIB round trip through the BMP reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cvt_load.h"
#include "dib.h"
#include "document.h"
#include "report.h"
#include "support/bmp_builder.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

// TearDown removes the loaded hook and resets the document, so the image, file name and undo count
// start fresh in each test.
class Load : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test when the temporary folder could not be made.
    ASSERT_FALSE(tmp_.Path().empty());
    dir_ = tmp_.Path() + "/";
  }
  void TearDown() override {
    CvtLoad_SetLoadedHook(nullptr);
    CvtDoc_Reset();
  }
  std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::string path = dir_ + name;
    testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  testsupport::TempDir tmp_{"cvt_load"};  // removed after each test, with the 1 GiB file
  std::string dir_;
  testsupport::Messages msgs;
};

// A 2 x 1 8-bit file: pixels 1, 0 over a red/green palette.
std::vector<uint8_t> SmallBmp() {
  return testsupport::MakeBmp(2, 1, {0x0000FF, 0x00FF00}, [](int x, int) { return x ? 0u : 1u; });
}

TEST_F(Load, DispatchByExtension) {
  auto bmp = SmallBmp();
  // The cases expect ".BMP" and ".bmpx" to load as BMP, and ".tif" and ".b" to be refused.
  struct Case {
    const char *name;
    const char *error;  // nullptr: loads
    int fileType;
  } cases[] = {
      {"a.bmp", nullptr, CVT_FILETYPE_BMP},  {"b.BMP", nullptr, CVT_FILETYPE_BMP},
      {"c.bmpx", nullptr, CVT_FILETYPE_BMP}, {"d.tif", "Unsupported file type", 0},
      {"e.b", "Unsupported file type", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    msgs.errors.clear();
    std::string path = Write(c.name, bmp);
    CVT_BITMAP *p = CvtBitmap_Load(path.c_str());
    if (!c.error) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p, CvtDoc_GetImage());
      EXPECT_EQ(CvtDoc_GetFileName(), path);
      EXPECT_EQ(CvtDoc_GetFileType(), c.fileType);
      // Pixel (0,0) holds index 1, so its colour is the second palette entry, 0x00FF00.
      EXPECT_EQ(CvtBitmap_GetColor(p, 0, 0), 0x00FF00u);
      EXPECT_TRUE(msgs.errors.empty());
    } else {
      EXPECT_EQ(p, nullptr);
      // An unsupported type gives two messages in this order: the type message, then the general
      // "Error opening file.".
      ASSERT_EQ(msgs.errors.size(), 2u);
      EXPECT_EQ(msgs.errors[0], c.error);
      EXPECT_EQ(msgs.errors[1], "Error opening file.");
    }
  }
  // The JPEG spellings all reach the JPEG reader (which refuses BMP bytes in its own words).
  for (const char *name : {"f.jpg", "g.JPEG", "h.jpe", "i.jpx"}) {
    msgs.errors.clear();
    EXPECT_EQ(CvtBitmap_Load(Write(name, bmp).c_str()), nullptr);
    ASSERT_FALSE(msgs.errors.empty()) << name;
    // No message may be the type refusal; this shows that each JPEG spelling was handed to a
    // reader.
    for (const std::string &e : msgs.errors) EXPECT_NE(e, "Unsupported file type") << name;
    EXPECT_EQ(msgs.errors.back(), "Error opening file.");
  }
}

// A reader's recorded reason follows the loader's message, as a detail of it.
TEST_F(Load, ReasonFollowsErrorOpeningFile) {
  // These bytes are expected to be refused with the lossless-JPEG detail.
  const std::vector<uint8_t> sof3 = {0xFF, 0xD8, 0xFF, 0xC3, 0, 11, 8, 0, 1, 0, 1, 1, 1, 0x11, 0};
  struct Case {
    std::string path;
    std::vector<std::string> details;
  } cases[] = {
      {Write("lossless.jpg", sof3), {"lossless JPEG is not supported"}},
      {Write("bmp.jpg", SmallBmp()), {"the file does not start with a JPEG start-of-image marker"}},
      {Write("short.bmp", {'B', 'M'}), {}},  // the BMP reader speaks for itself, before
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    msgs.errors.clear();
    msgs.details.clear();
    EXPECT_EQ(CvtBitmap_Load(c.path.c_str()), nullptr);
    ASSERT_FALSE(msgs.errors.empty());
    EXPECT_EQ(msgs.errors.back(), "Error opening file.");
    // details is compared as a whole list, so an empty list means that no detail was reported at
    // all.
    EXPECT_EQ(msgs.details, c.details);
  }
  // A later failure of a reader without a reason shows none left over from before.
  msgs.details.clear();
  EXPECT_EQ(CvtBitmap_Load(Write("short2.bmp", {'B', 'M'}).c_str()), nullptr);
  EXPECT_TRUE(msgs.details.empty());
}

TEST_F(Load, FailuresKeepTheCurrentImage) {
  std::string good = Write("good.bmp", SmallBmp());
  CVT_BITMAP *first = CvtBitmap_Load(good.c_str());
  ASSERT_NE(first, nullptr);
  // After a first successful load the test expects zoom 2.0 and an empty undo stack.
  EXPECT_EQ(CvtDoc_GetZoom(), 2.0);
  EXPECT_EQ(UndoStack_GetCount(), 0);
  // Missing file, folder, no extension, dot only in the folder name, bad data.
  mkdir((dir_ + "dotted.d").c_str(), 0755);
  std::vector<uint8_t> broken = SmallBmp();
  // The file is cut to 20 bytes, which the BMP reader reports as "File too short (truncated ?)".
  broken.resize(20);
  std::string huge = Write("huge.bmp", SmallBmp());
  // The file is grown to 1 GiB + 1 byte, one byte over the limit named in the expected message.
  ASSERT_EQ(truncate(huge.c_str(), (1LL << 30) + 1), 0);  // sparse: no disk space used
  struct Case {
    std::string path;
    std::vector<std::string> errors;
  } cases[] = {
      {dir_ + "nothing.bmp", {"File not found."}},
      {dir_ + "dotted.d", {"Invalid file handle."}},
      {Write("noext", SmallBmp()), {"Error opening file."}},
      {Write("dotted.d/plain", SmallBmp()), {"Error opening file."}},
      {Write("broken.bmp", broken), {"File too short (truncated ?)", "Error opening file."}},
      {huge,
       {"File too large: image files of more than 1 GiB are not read", "Error opening file."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    msgs.errors.clear();
    EXPECT_EQ(CvtBitmap_Load(c.path.c_str()), nullptr);
    // Order and count of messages both matter. A missing file or a folder gives a single message,
    // without "Error opening file.".
    EXPECT_EQ(msgs.errors, c.errors);
    // Each failed load must leave the document image, file name and undo count as the first load
    // set them.
    EXPECT_EQ(CvtDoc_GetImage(), first);
    EXPECT_EQ(CvtDoc_GetFileName(), good);
    EXPECT_EQ(UndoStack_GetCount(), 0);
  }
  // The gigabyte-sized file is removed as soon as its case has run.
  std::remove(huge.c_str());
  // The user learns why: no extension tells the type; a named pipe is refused unopened
  // (opening it for reading would wait for a writer forever).
  std::string fifo = dir_ + "pipe.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Reason {
    std::string path, error, detail;
  } reasons[] = {
      {dir_ + "noext", "Error opening file.", "the file name has no extension to tell its type"},
      {fifo, "Invalid file handle.", "it is not a regular file"},
  };
  for (const Reason &r : reasons) {
    msgs.errors.clear();
    msgs.details.clear();
    EXPECT_EQ(CvtBitmap_Load(r.path.c_str()), nullptr);
    // Each reason case must produce exactly one error and one detail.
    EXPECT_EQ(msgs.errors, std::vector<std::string>{r.error});
    EXPECT_EQ(msgs.details, std::vector<std::string>{r.detail});
  }
  std::remove(fifo.c_str());
  // The next load works and pushes the previous image.
  ASSERT_NE(CvtBitmap_Load(good.c_str()), nullptr);
  // The second successful load pushes the first image, so the undo count becomes 1.
  EXPECT_EQ(UndoStack_GetCount(), 1);
}

TEST_F(Load, NoSecondLoadWhileOneRuns) {
  // The variables are static because the hook is a lambda without captures and can only reach
  // statics.
  static std::string s_path;
  static CVT_BITMAP *s_nested;
  s_path = Write("busy.bmp", SmallBmp());
  // The hook runs during the outer load. The test expects the nested load to return nullptr and to
  // add a single "Error opening file." while the outer load succeeds.
  CvtLoad_SetLoadedHook([](const char *) { s_nested = CvtBitmap_Load(s_path.c_str()); });
  ASSERT_NE(CvtBitmap_Load(s_path.c_str()), nullptr);
  EXPECT_EQ(s_nested, nullptr);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_EQ(msgs.errors[0], "Error opening file.");
}

TEST_F(Load, CopyAndPasteRoundTrip) {
  struct Case {
    int numColors;
    int hasAlpha;
  } cases[] = {{2, 0}, {5, 0}, {200, 0}, {0, 0}, {0, 1}};
  for (const Case &c : cases) {
    // The trace number is numColors * 10 + hasAlpha, for example 2000 for 200 colours and 1 for
    // true colour with alpha.
    SCOPED_TRACE(c.numColors * 10 + c.hasAlpha);
    CVT_BITMAP *p = CvtBitmap_Create(13, 7, c.numColors);
    p->HasAlpha = c.hasAlpha;
    for (int i = 0; i < c.numColors; ++i) CvtBitmap_SetPalEntry(p, i, uint32_t(i) * 0x010305u);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 13; ++x) {
        // Palette indices stay below numColors through the modulo, and true-colour values are
        // masked to 24 bits.
        uint32_t v = c.numColors ? uint32_t((x * 7 + y * 3) % c.numColors)
                                 : uint32_t(x * 0x123457 + y * 0x0A0B0C) & 0xFFFFFF;
        // The top byte is filled only when HasAlpha is set, so the round trip must carry it.
        if (!c.numColors && c.hasAlpha) v |= uint32_t((x * 40 + y) & 0xFF) << 24;
        CvtBitmap_SetPixel(p, x, y, v);
      }
    }
    auto dib = CvtBitmap_PackDib(p);
    CVT_BITMAP *q = CvtBitmap_PasteDib(dib.data(), dib.size());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q, CvtDoc_GetImage());
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(CvtBitmap_GetColor(q, x, y), CvtBitmap_GetColor(p, x, y));
    CvtBitmap_Delete(p);
  }
  // Five pastes leave four undo entries: each paste after the first pushes the image before it.
  EXPECT_EQ(UndoStack_GetCount(), 4);
  msgs.errors.clear();
  EXPECT_EQ(CvtBitmap_PasteDib(nullptr, 0), nullptr);
  ASSERT_EQ(msgs.errors.size(), 1u);
  EXPECT_EQ(msgs.errors[0], "Can not retrieve DIB data from Clipboard.");
}

TEST_F(Load, PasteKeepsOnlyTheFolderOfTheFileName) {
  CvtDoc_SetFileName("/some/folder/picture.bmp");
  CVT_BITMAP *p = CvtBitmap_Create(2, 2, 2);
  auto dib = CvtBitmap_PackDib(p);
  CvtBitmap_Delete(p);
  ASSERT_NE(CvtBitmap_PasteDib(dib.data(), dib.size()), nullptr);
  // After a paste the document name keeps the folder and its trailing slash, and drops the file
  // part.
  EXPECT_STREQ(CvtDoc_GetFileName(), "/some/folder/");
}

}  // namespace
