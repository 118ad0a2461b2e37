// Command lines run in one process, each by its own batch object: exit codes and logs stay
// apart, and a command names a missing image before a bad parameter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cmdline.h"
#include "commands.h"
#include "document.h"
#include "pixmold_host.h"
#include "support/test_support.h"

namespace {

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    // A 10-colour image (entries 0x000000 .. 0x090909) as a Windows bitmap.
    CVT_BITMAP *p = CvtBitmap_Create(12, 6, 10);
    for (int i = 0; i < 10; ++i) CvtBitmap_SetPalEntry(p, i, 0x010101u * uint32_t(i));
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 12; ++x) CvtBitmap_SetPixel(p, x, y, uint32_t((x + y) % 10));
    }
    CvtDoc_SetImage(p);
    SAVE_OPTIONS opt;
    opt.FileType = SAVE_TYPE_WINDOWS_BMP;
    ASSERT_EQ(Pixmold_Save(image_, opt), 0);
    CvtDoc_Reset();
  }
  void TearDown() override { CvtDoc_Reset(); }

  // Runs `args` (after the program name) with a fresh document; returns the exit code.
  int Run(PixmoldBatch &batch, std::vector<std::string> args) {
    CvtDoc_Reset();
    args.insert(args.begin(), "pixmold");
    std::vector<const char *> argv;
    for (const std::string &a : args) argv.push_back(a.c_str());
    return batch.Start(int(argv.size()), argv.data());
  }

  testsupport::TempDir dir_{"pixmold_batch"};
  const std::string image_ = dir_ / "pal10.bmp";
  HeadlessHost host_;
};

TEST_F(BatchTest, TwoBatchesKeepTheirOwnCodesAndLogs) {
  const std::string logA = dir_ / "a.log", logB = dir_ / "b.log", logC = dir_ / "c.log";
  {
    PixmoldBatch a(host_, "Pixshaper", logA.c_str());
    EXPECT_EQ(Run(a, {"-saveas" + dir_.File("x.c") + ",1", "-exit"}), 9);
    PixmoldBatch b(host_, "Pixshaper", logB.c_str());
    EXPECT_EQ(Run(b, {image_, "-scale0,1", "-exit"}), 26);
    EXPECT_EQ(a.ExitCode(), 9);
    EXPECT_TRUE(a.ExitRequested());
    EXPECT_FALSE(a.IsBatch());
  }
  EXPECT_EQ(testsupport::ReadFile(logA), "An image needs to be opened before it can be saved.");
  EXPECT_EQ(testsupport::ReadFile(logB), "Illegal size.");
  // A later run starts clean: no code, no log, and its file is written.
  PixmoldBatch c(host_, "Pixshaper", logC.c_str());
  EXPECT_EQ(Run(c, {image_, "-saveas" + dir_.File("y.c") + ",1", "-exit"}), 0);
  EXPECT_FALSE(Exists(logC));
  EXPECT_NE(testsupport::ReadFile(dir_ / "y.c").find("bmy"), std::string::npos);
}

TEST_F(BatchTest, MissingImageComesBeforeABadParameter) {
  const char kNoSource[] = "Internal error : No source bitmap. (hBitmap == 0)";
  const char kNoMapping[] = "Internal error : pBitmapOrg == NULL";
  const char kNoImage[] = "An image needs to be opened before it can be saved.";
  struct {
    bool image;
    const char *command;
    int code;
    const char *log;
  } cases[] = {
      {false, "-saveas,1", 9, kNoImage},
      {false, "-saveasx.c,1,3", 9, kNoImage},
      {false, "-scaleab,10", 1, kNoSource},
      {false, "-reducecolors0", 1, kNoMapping},
      {false, "-transparencyxyz", 18, "No palette. Transparency can not be create."},
      {false, "-previewp.png,0", 9, kNoImage},
      {false, "-alphamask", 1, kNoSource},
      {false, "-savepalette", 9, kNoImage},
      {false, "-convertintocustompalette", 1, kNoMapping},
      {false, "-createalphaa.bmp", 10, "Invalid separator."},  // needs no image
      {true, "-scaleab,10", 24, "Not a decimal value."},
      {true, "-reducecolors0", 27, "Illegal number of colors."},
      {true, "-previewp.png,0", 2, "Illegal FORMAT parameter."},
      {true, "-previewp.png,3", 2, "Illegal FORMAT parameter."},
      {true, "-convertintocustompalette", 7, "String missing."},
      // The FORMAT that was read is checked against the image before a bad NOPALETTE.
      {true, "-saveasx.c,1,2,5", 12, "FORMAT does not match image."},
      {true, "-saveasx.c,1,4,5", 13, "Illegal NOPALETTE parameter."},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    const std::string log = dir_ / ("run" + std::to_string(++n) + ".log");
    PixmoldBatch batch(host_, "Pixshaper", log.c_str());
    std::vector<std::string> args;
    if (c.image) args.push_back(image_);
    args.push_back(c.command);
    args.push_back("-exit");
    EXPECT_EQ(Run(batch, args), c.code);
    EXPECT_EQ(testsupport::ReadFile(log), c.log);
  }
}

}  // namespace
