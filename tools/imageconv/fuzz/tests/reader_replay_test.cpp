// Every corpus file and every saved fuzzer finding goes through every reader: no reader may
// crash, hang or leak on any of them (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "gif_reader.h"
#include "image_readers.h"
#include "report.h"
#include "support/message_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void ListFiles(const std::string &dir, std::vector<std::string> *pOut) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ListFiles(path, pOut);
    } else if (st.st_size <= 4 * 1024 * 1024) {
      pOut->push_back(path);
    }
  }
  closedir(d);
}

uint32_t Touch(const CVT_BITMAP *p) {
  uint32_t sum = 0;
  for (int y = 0; y < p->ySize; y++) {
    for (int x = 0; x < p->xSize; x++) sum += CvtBitmap_GetColor(p, x, y);
  }
  return sum;
}

void Replay(const std::vector<std::string> &files) {
  typedef CVT_BITMAP *(*READER)(const uint8_t *, size_t);
  const READER readers[] = {BmpReader_Read, GifReader_Read, JpegReader_Read, PngReader_Read,
                            SbmpReader_Read};
  testsupport::Messages quiet;  // the readers' refusals are expected here
  for (const std::string &path : files) {
    SCOPED_TRACE(path);
    Bytes data = testsupport::ReadBytes(path);
    for (READER read : readers) {
      CVT_BITMAP *p = read(data.data(), data.size());
      if (p) {
        EXPECT_GT(p->xSize, 0);
        EXPECT_GT(p->ySize, 0);
        Touch(p);
        CvtBitmap_Delete(p);
      }
    }
    GIF_SCREEN screen = {};
    if (GifReader_Parse(data.data(), data.size(), &screen, nullptr, 0) == 0 && screen.NumImages > 0) {
      int count = screen.NumImages;
      GIF_FRAME frame;
      screen.NumImages = count;
      if (GifReader_Parse(data.data(), data.size(), &screen, &frame, count - 1) == 0) {
        CvtBitmap_Delete(frame.pBitmap);
      }
    }
  }
}

TEST(ReaderReplay, SavedFuzzerFindings) {
  std::vector<std::string> files;
  ListFiles(REGRESSIONS_DIR, &files);
  // The findings are part of the tree: none found means a wrong path, not a pass.
  ASSERT_FALSE(files.empty()) << "no saved findings under " << REGRESSIONS_DIR;
  Replay(files);
}

TEST(ReaderReplay, CorporaThroughEveryReader) {
  struct stat st;
  if (stat(TESTDATA_DIR, &st) != 0) GTEST_SKIP() << "corpora not found under " << TESTDATA_DIR;
  // With the corpora present, every one of them must hold inputs: an empty or renamed
  // folder would otherwise pass without reading anything.
  std::vector<std::string> files;
  for (const char *dir : {"jpeg", "gif", "pngsuite", "bmpsuite"}) {
    size_t before = files.size();
    ListFiles(std::string(TESTDATA_DIR) + "/" + dir, &files);
    EXPECT_GT(files.size(), before) << "no inputs in " << TESTDATA_DIR << "/" << dir;
  }
  Replay(files);
}

}  // namespace
