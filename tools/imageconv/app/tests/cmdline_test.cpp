// The pixmold executable run as a user runs it: a table of command lines, each in a fresh
// folder with two small BMP files, checked by exit code, log file, console and the files
// left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cmdline.h"
#include "commands.h"
#include "document.h"
#include "support/bmp_builder.h"
#include "support/test_support.h"

namespace {

// The whole file, or kNoLog when there is none: a missing log is not an empty one.
const char *const kNoLog = "<missing>";

// stat comes first so a missing file reads as kNoLog instead of as an empty string.
std::string ReadAll(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? testsupport::ReadFile(path) : kNoLog;
}

// What one run left behind: its exit code and the text of standard output, standard error and
// Pixmold.log, each kNoLog when the file is missing.
struct RunResult {
  int code;
  std::string out, err, log;
};

// Runs the built executable through the shell; each run has its own folder under base_, so files
// from one case cannot satisfy the checks of another.
class PixmoldRun : public ::testing::Test {
 protected:
  // Without a temporary base folder no run can work, so the test stops at once.
  void SetUp() override { ASSERT_FALSE(base_.Path().empty()); }
  void TearDown() override {
    // After a failure the folders stay on disk so their files and logs can be inspected.
    if (HasFailure()) base_.Keep();
  }

  // A fresh folder with img/pal10.bmp (12 x 6, 10 colours, entry 3 pure red) and
  // img/tc200.bmp (200 x 10, true colour).
  std::string NewFolder() {
    // runs_ is raised before use, so the first folder is run1 and no name repeats within a test.
    std::string dir = base_ / ("run" + std::to_string(++runs_));
    mkdir(dir.c_str(), 0777);
    mkdir((dir + "/img").c_str(), 0777);
    std::vector<uint32_t> palette;
    // Entry i is 0x101010 * i + 0x20, so entry 0 is 0x20 and entry 1 is 0x101030; entry 3 alone is
    // 0x0000FF.
    for (uint32_t i = 0; i < 10; ++i) palette.push_back(i == 3 ? 0x0000FF : 0x101010 * i + 0x20);
    // Index (x + y) % 10, so all ten entries are used; pixel (11, 5) takes entry 6.
    auto steps = [](int x, int y) { return uint32_t((x + y) % 10); };
    // True-colour value from the position: pixel (1, 0) gives 0x010203 and pixel (0, 1) gives
    // 0x0F0000.
    auto ramp = [](int x, int y) { return uint32_t(x * 0x010203 + y * 0x0F0000); };
    testsupport::WriteFile(dir + "/img/pal10.bmp", testsupport::MakeBmp(12, 6, palette, steps));
    // The empty palette gives the true-colour file described above.
    testsupport::WriteFile(dir + "/img/tc200.bmp", testsupport::MakeBmp(200, 10, {}, ramp));
    return dir;
  }

  // The command changes into the run folder, so relative names in args are read and written there;
  // prefix is shell text placed before the executable, used for extra variables, limits and setup
  // commands.
  RunResult Run(const std::string &dir, const std::string &args, const std::string &prefix = "") {
    // The user's own settings file must not change the results.
    std::string command = "cd '" + dir + "' && export PIXMOLD_SETTINGS=/nonexistent/p.ini; " +
                          prefix + "'" PIXMOLD_EXE "' " + args +
                          " > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    RunResult r;
    // std::system returns a wait status; a run ended by a signal is recorded as -1, which no case
    // expects.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Standard output and error were redirected into files in the run folder and are read back
    // from there.
    r.out = ReadAll(dir + "/stdout.txt");
    r.err = ReadAll(dir + "/stderr.txt");
    // The log is looked for as Pixmold.log in the folder the program ran in.
    r.log = ReadAll(dir + "/Pixmold.log");
    return r;
  }

  testsupport::TempDir base_{"pixmold_cli"};
  int runs_ = 0;
};

// Each row runs in its own new folder. An empty errPart demands an empty standard error, while
// empty file or absent fields skip their checks.
TEST_F(PixmoldRun, CommandLineTable) {
  // A 258-character name passes the parameter reader but, completed to "img/" + name + ".c", is
  // refused as a path with code 1; 260 characters are refused already as a parameter with code 6.
  const std::string longName(258, 'n');
  struct Case {
    std::string args;
    int code;
    std::string log;       // exact log text
    std::string errPart;   // part of standard error ("" for empty)
    std::string file;      // a file that must exist afterwards ("" for none)
    std::string filePart;  // text that file must contain
    std::string absent;    // a file that must not exist
  } cases[] = {
      // Typical road and defaults: a 10-colour image becomes a 4-bit file beside the image.
      {"img/pal10.bmp -saveaslogo.c,1 -exit", 0, kNoLog, "", "img/logo.c",
       "extern GUI_CONST_STORAGE GUI_BITMAP bmlogo;", ""},
      {"img/pal10.bmp -saveaslogo.c,1 -exit", 0, kNoLog, "", "img/logo.c", "  4, // BitsPerPixel", ""},
      {"img/tc200.bmp -convertintobestpalette -saveasout.c,1,7 -exit", 0, kNoLog, "", "img/out.c",
       "GUI_DRAW_RLE8", ""},
      // FORMAT and NOPALETTE checks.
      {"img/tc200.bmp -saveasx.c,1,8,0 -exit", 14, "Parameter NOPALETTE must be set to 1.", "", "",
       "", "img/x.c"},
      {"img/tc200.bmp -saveasx.c,1,3 -exit", 2, "Illegal FORMAT parameter.", "", "", "", "img/x.c"},
      {"img/tc200.bmp -saveasx.c,1,14 -exit", 2, "Illegal FORMAT parameter.", "", "", "", ""},
      {"img/tc200.bmp -saveasx.c,1,1000 -exit", 2, "Illegal FORMAT parameter.", "", "", "", ""},
      {"img/tc200.bmp -saveasx.c,1,5 -exit", 12, "FORMAT does not match image.", "", "", "",
       "img/x.c"},
      {"img/pal10.bmp -saveasx.c,1,2 -exit", 12, "FORMAT does not match image.", "", "", "", ""},
      {"img/pal10.bmp -saveasx.c,1,4, -exit", 15, "Parameter NOPALETTE is invalid.", "", "", "", ""},
      {"img/pal10.bmp -saveasx.c,1,4,2 -exit", 13, "Illegal NOPALETTE parameter.", "", "", "", ""},
      {"img/pal10.bmp -saveasx.c,1,4,1 -exit", 0, kNoLog, "", "img/x.c", "  NULL\r\n};", ""},
      {"img/pal10.bmp -saveasx.c,6 -exit", 11, "Illegal TYPE parameter.", "", "", "", ""},
      {"img/pal10.bmp -saveasx.c -exit", 10, "Invalid separator.", "", "", "", ""},
      {"-saveasx.c,1 -exit", 9, "An image needs to be opened before it can be saved.", "", "", "",
       "x.c"},
      // A palette image saved in a true-colour format stays the current palette image.
      {"img/pal10.bmp -saveasa.c,1,8 -saveasb.c,1 -exit", 0, kNoLog, "", "img/b.c",
       "  4, // BitsPerPixel", ""},
      {"img/pal10.bmp -saveasa.c,1,8 -exit", 0, kNoLog, "", "img/a.c", "GUI_DRAW_BMP565", ""},
      // scale, transparency, prefix matching.
      {"img/tc200.bmp -scale50%,20 -saveass.c,1 -exit", 0, kNoLog, "", "img/s.c",
       "  100, // xSize\r\n  20, // ySize", ""},
      {"img/pal10.bmp -transparency0000FF -saveast.c,1 -exit", 0, kNoLog, "", "img/t.c",
       "#if (GUI_USE_ARGB == 0)\r\n  0x0000FF, ", ""},
      {"img/pal10.bmp -transparency0000FF -saveast.c,1 -exit", 0, kNoLog, "", "img/t.c",
       "  1,   // Has transparency", ""},
      {"img/pal10.bmp -convertintogray4x -saveasg.c,1 -exit", 0, kNoLog, "", "img/g.c",
       "  2, // BitsPerPixel", ""},
      // Bad command lines run nothing and report code 2.
      {"img/pal10.bmp -Help -saveasx.c,1 -exit", 3,
       "\"-Help\" is not a valid command !Error during command line parsing.", "", "", "", "img/x.c"},
      {"img/pal10.bmp img/tc200.bmp -exit", 3,
       "\"img/tc200.bmp\" is not a valid command !Error during command line parsing.", "", "", "", ""},
      {"img/pal10.bmp -Help", 3,
       "\"-Help\" is not a valid command !Error during command line parsing.",
       "\"-Help\" is not a valid command !\nError during command line parsing.\n", "", "", ""},
      // Messages are glued in the log; the last one sets the code.
      {"img/tc200.bmp -saveasx.c,1,3 -saveasx.c,1,8,0 -exit", 14,
       "Illegal FORMAT parameter.Parameter NOPALETTE must be set to 1.", "", "", "", ""},
      // Without exit and without a window: errors also on standard error, code kept.
      {"img/tc200.bmp -saveasx.c,1,3", 2, "Illegal FORMAT parameter.", "Illegal FORMAT parameter.\n",
       "", "", ""},
      // exit ends the program after the queue, not in its middle.
      {"img/pal10.bmp -exit -saveasy.c,1", 0, kNoLog, "", "img/y.c", "bmy", ""},
      {"img/pal10.bmp -hide -saveash.c,1 -exit", 0, kNoLog, "", "img/h.c", "bmh", ""},
      // Parameter readers: range checks, overflow, bad digits.
      {"img/tc200.bmp -scale50%,0 -exit", 26, "Illegal size.", "", "", "", ""},
      {"img/tc200.bmp -scale4096,10 -exit", 26, "Illegal size.", "", "", "", ""},
      {"img/tc200.bmp -scale99999999999999999999,10 -exit", 26, "Illegal size.", "", "", "", ""},
      {"img/tc200.bmp -scale2147483647%,10 -exit", 26, "Illegal size.", "", "", "", ""},
      {"img/tc200.bmp -scale50%20 -exit", 10, "Invalid separator.", "", "", "", ""},
      {"img/tc200.bmp -scaleab,10 -exit", 24, "Not a decimal value.", "", "", "", ""},
      {"img/tc200.bmp -scale,10 -exit", 25, "Missing value.", "", "", "", ""},
      {"img/tc200.bmp -scale%,10 -exit", 25, "Missing value.", "", "", "", ""},
      {"img/pal10.bmp -transparency, -exit", 5, "Hex value missing.", "", "", "", ""},
      {"img/tc200.bmp -scale -exit", 25, "Missing value.", "", "", "", ""},
      {"img/tc200.bmp -reducecolors256 -exit", 27, "Illegal number of colors.", "", "", "", ""},
      {"img/tc200.bmp -transparency0000FF -exit", 18, "No palette. Transparency can not be create.",
       "", "", "", ""},
      {"img/pal10.bmp -transparency-FF -exit", 19,
       "Color needs to be of a value between 0x000000 and 0xFFFFFF.", "", "", "", ""},
      {"img/pal10.bmp -transparency1000000 -exit", 19,
       "Color needs to be of a value between 0x000000 and 0xFFFFFF.", "", "", "", ""},
      {"img/pal10.bmp -transparency0x0000FF -exit", 4, "The passed parameter is not a hex value.", "",
       "", "", ""},
      {"img/pal10.bmp -transparency -exit", 5, "Hex value missing.", "", "", "", ""},
      {"img/pal10.bmp -transparency123456 -exit", 20, "Color could not be found in the image.", "",
       "", "", ""},
      // Output names are checked before anything is created.
      {"img/pal10.bmp -saveas---.c,1 -exit", 1, "Illegal identifier", "", "", "", "img/---.c"},
      {"img/pal10.bmp -saveas" + longName + ",1 -exit", 1, "Path is too long", "", "", "",
       "img/" + longName + ".c"},
      {"img/pal10.bmp -saveas" + std::string(260, 'n') + ",1 -exit", 6, "String too long.", "", "",
       "", ""},
      {"img/pal10.bmp -saveasnofolder/x.c,1 -exit", 17, "Invalid file handle.", "", "", "",
       "nofolder"},
      // "/" options, and absolute file names that are not options.
      {"\"$PWD/img/pal10.bmp\" /saveasz.c,1 /exit", 0, kNoLog, "", "img/z.c", "bmz", ""},
      {"img/missing.bmp -saveasx.c,1 -exit", 9,
       "File not found.An image needs to be opened before it can be saved.", "", "", "", ""},
      // Every file type from the command line, PNG included.
      {"img/pal10.bmp -saveasx,2 -exit", 0, kNoLog, "", "img/x.bmp", "BM", ""},
      {"img/pal10.bmp -saveasx,3 -exit", 0, kNoLog, "", "img/x.dta", "BMd\0", ""},
      {"img/tc200.bmp -saveasx,3,16 -exit", 0, kNoLog, "", "img/x.dta", "BM\x10\0\xC8\0", ""},
      {"img/pal10.bmp -saveasx,4 -exit", 0, kNoLog, "", "img/x.gif", "GIF89a", ""},
      {"img/pal10.bmp -saveasx,5 -exit", 0, kNoLog, "", "img/x.png", "\x89PNG", ""},
      {"img/tc200.bmp -saveasx,3,99 -exit", 2, "Illegal FORMAT parameter.", "", "", "", "img/x.dta"},
      // The output may not be the open file, however it is spelt; an empty name is missing.
      {"img/pal10.bmp -saveaspal10.bmp,2 -exit", 1,
       "The output file is the image file that is open; choose another name.", "", "img/pal10.bmp",
       "BM", ""},
      {"img/pal10.bmp -saveas./img/../img/pal10.bmp,2 -exit", 1,
       "The output file is the image file that is open; choose another name.", "", "", "", ""},
      {"img/pal10.bmp -saveas,1,16 -exit", 7, "String missing.", "", "", "", "img/,1.c"},
      // Commands that need an image report the engines' own texts without one.
      {"-convertintobw -exit", 1, "Internal error : No source bitmap. (hBitmap == 0)", "", "", "",
       ""},
      {"-convertintobestpalette -exit", 1, "Internal error : pBitmapOrg == NULL", "", "", "", ""},
      {"-reducecolors16 -exit", 1, "Internal error : pBitmapOrg == NULL", "", "", "", ""},
      {"-fliph -exit", 1, "Internal error : No source bitmap. (hBitmap == 0)", "", "", "", ""},
      {"-transparency0000FF -exit", 18, "No palette. Transparency can not be create.", "", "", "",
       ""},
      // -reducecolors N gives exactly N entries.
      {"img/tc200.bmp -reducecolors16 -saveasr.c,1 -exit", 0, kNoLog, "", "img/r.c",
       "  16,  // Number of entries", ""},
      // Palette files, alpha images and masks.
      {"img/pal10.bmp -savepalettep.GUIPal -exit", 0, kNoLog, "", "p.GUIPal", "ZantoPal\x0A", ""},
      {"img/tc200.bmp -savepalettep.GUIPal -exit", 1,
       "A true-colour image has no palette to save; convert it to a palette first.", "", "", "",
       "p.GUIPal"},
      {"-createalphaimg/tc200.bmp,img/tc200.bmp -saveasa.c,1 -exit", 0, kNoLog, "", "a.c",
       "GUI_DRAW_BMP8888", ""},
      {"img/pal10.bmp -createalphaimg/tc200.bmp,img/pal10.bmp -exit", 8,
       "The images are not of the same size.", "", "", "", ""},
      {"img/pal10.bmp -createalphaimg/tc200.bmp -exit", 10, "Invalid separator.", "", "", "", ""},
      {"img/tc200.bmp -alphamaskimg/tc200.bmp -saveasm.c,1 -exit", 0, kNoLog, "", "img/m.c",
       "GUI_DRAW_BMP8888", ""},
      {"img/pal10.bmp -alphamaskimg/tc200.bmp -exit", 8, "The images are not of the same size.", "",
       "", "", ""},
      {"-alphamaskimg/tc200.bmp -exit", 1, "Internal error : No source bitmap. (hBitmap == 0)", "",
       "", "", ""},
      // Animated sprites and cursors from a GIF written first.
      {"img/pal10.bmp -saveasa.gif,4 -spriteimg/a.gif,s.c -exit", 0, kNoLog, "", "s.c",
       "GUI_SPRITE_CreateAnim(apbms, 10, 10, 0, aDelays, GUI_COUNTOF(apbms));", ""},
      {"img/pal10.bmp -saveasa.gif,4 -cursorimg/a.gif,c.c -exit", 0, kNoLog, "", "c.c",
       "const GUI_CURSOR_ANIM Cursorc = {", ""},
      {"-spriteimg/none.gif,s.c -exit", 22, "Error opening file.", "", "", "", "s.c"},
  };
  // Rows are independent: each gets a new folder, so files and logs from earlier rows never count.
  for (const Case &c : cases) {
    // Prints the command line of a failing row next to the failure.
    SCOPED_TRACE(c.args);
    std::string dir = NewFolder();
    RunResult r = Run(dir, c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.log, c.log);
    if (c.errPart.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      // Only a part is matched, since standard error may carry more than the row gives.
      EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
    if (!c.file.empty()) {
      // A file that was not written reads as kNoLog and so fails any non-empty filePart.
      EXPECT_NE(ReadAll(dir + "/" + c.file).find(c.filePart), std::string::npos) << c.file;
    }
    if (!c.absent.empty()) {
      struct stat st;
      // stat fails for a name that does not exist, so a nonzero result proves the file or folder
      // absent.
      EXPECT_NE(stat((dir + "/" + c.absent).c_str(), &st), 0) << c.absent;
    }
    // No temporary file is ever left behind.
    EXPECT_EQ(std::system(("ls -a '" + dir + "/img' | grep -q '\\.tmp' ").c_str()) == 0, false);
  }
}

TEST_F(PixmoldRun, StrayTBytesOfA32BitBmpAreOpaque) {
  const std::string rgb32 = std::string(TESTDATA_DIR) + "/bmpsuite/g/rgb32.bmp";
  // The test is skipped, not failed, where the bmpsuite data is not installed.
  if (!std::ifstream(rgb32)) GTEST_SKIP() << rgb32 << " not found";
  std::string dir = NewFolder();
  // The input and output names are quoted and absolute; the output lands in the run folder in
  // format 16.
  RunResult r = Run(dir, "'" + rgb32 + "' -saveas'" + dir + "/o.c',1,16 -exit");
  EXPECT_EQ(r.code, 0) << r.log;
  std::string c = ReadAll(dir + "/o.c");
  // A 0x00 somewhere shows the file holds data before the absence of 0xFF is trusted.
  EXPECT_NE(c.find("0x00"), std::string::npos);
  // The search starts at "_aco[]", so a 0xFF before it does not count; in the pixel words a T byte
  // of 0xFF would be fully transparent.
  EXPECT_EQ(c.find("0xFF", c.find("_aco[]")), std::string::npos) << "a pixel came out transparent";
}

// The first entries of the table must be these names in this order, and looking up each name with
// parameter text after it must return that very entry.
TEST(CommandTable, OriginalNamesResolveAsBefore) {
  // The names of the original table, in its order: each must still find itself first.
  const char *const original[] = {
      "convertintobw", "convertintogray4", "convertintogray16", "convertintogray64",
      "convertintogray256", "convertinto111", "convertinto222", "convertinto233",
      "convertinto323", "convertinto332", "convertinto8666", "convertintorgb",
      "convertintobestpalette", "convertintotranspalette", "convertintocustompalette", "fliph",
      "flipv", "hide", "rotate90cw", "rotate90ccw", "rotate180", "invertindices",
      "invertpalette", "saveas", "scale", "reducecolors", "transparency", "exit", "help", "?"};
  int n = 0;
  const CMDLINE_ENTRY *table = CMDLINE_GetTable(&n);
  // The table may hold more entries than these; the extra ones are checked below.
  ASSERT_GE(n, int(std::size(original)));
  for (size_t i = 0; i < std::size(original); ++i) {
    EXPECT_STREQ(table[i].sName, original[i]);
    const char *param;
    // "x,1" stands for parameter text; Lookup must split it off and still return entry i.
    EXPECT_EQ(CMDLINE_Lookup((std::string(original[i]) + "x,1").c_str(), &param), &table[i]);
  }
  // The additions are reached by their own names.
  for (const char *name : {"savepalette", "createalpha", "alphamask", "sprite", "cursor"}) {
    const char *param;
    // Each name gets "a.gif,b.c" appended; param must point at exactly that text.
    const std::string arg = std::string(name) + "a.gif,b.c";
    const CMDLINE_ENTRY *e = CMDLINE_Lookup(arg.c_str(), &param);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_STREQ(e->sName, name);
    EXPECT_STREQ(param, "a.gif,b.c");
  }
}

// -help writes its text to standard output, exits with 0 and creates no log; the three lines
// checked are samples with their tab layout.
TEST_F(PixmoldRun, HelpGoesToStandardOutput) {
  std::string dir = NewFolder();
  RunResult r = Run(dir, "-help -exit");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.log, kNoLog);
  EXPECT_NE(r.out.find("-saveas\t\t\t<FNAME>,<TYPE>[,<FORMAT>[,<NOPALETTE>]]\n"), std::string::npos);
  EXPECT_NE(r.out.find("\t\t\t\t 10 \t- High color (555)\n"), std::string::npos);
  EXPECT_NE(r.out.find("-?\t\t\t\tDisplays this box\n"), std::string::npos);
}

TEST_F(PixmoldRun, QueueLimits) {
  std::string dir = NewFolder();
  std::string twenty;
  // 19 times -fliph plus the -saveas below make 20 commands, the limit the second run's log
  // states.
  for (int i = 0; i < 19; ++i) twenty += " -fliph";
  // This run has no -exit and still ends with code 0 after its queue.
  RunResult ok = Run(dir, "img/pal10.bmp" + twenty + " -saveasq.c,1");
  EXPECT_EQ(ok.code, 0);
  EXPECT_NE(ReadAll(dir + "/img/q.c").find("bmq"), std::string::npos);
  // One more -fliph makes 21: parsing fails with code 3 and no command runs, so r.c is never
  // written.
  RunResult over = Run(dir, "img/pal10.bmp" + twenty + " -fliph -saveasr.c,1 -exit");
  EXPECT_EQ(over.code, 3);
  EXPECT_EQ(over.log, "Too many commands: at most 20 can be given.Error during command line parsing.");
  EXPECT_EQ(ReadAll(dir + "/img/r.c"), "<missing>");
  std::string dir2 = NewFolder();
  // 500 digits are one more than the 499 characters a parameter may have, so parsing fails with
  // code 3 before -scale runs.
  RunResult longParam = Run(dir2, "img/pal10.bmp -scale" + std::string(500, '1') + " -exit");
  EXPECT_EQ(longParam.code, 3);
  EXPECT_EQ(longParam.log, "Parameter of \"-scale\" is too long (at most 499 characters)."
                           "Error during command line parsing.");
}

// A refused JPEG says why, after the message and without changing its code.
TEST_F(PixmoldRun, RefusedJpegGivesItsReason) {
  std::string dir = NewFolder();
  // The prefix copies the BMP to a .jpg name, so the JPEG reader refuses it.
  RunResult r = Run(dir, "img/bmp.jpg -exit", "cp img/pal10.bmp img/bmp.jpg; ");
  EXPECT_EQ(r.code, 22);
  // The reason is added in parentheses after the log message and printed alone on standard error;
  // the code stays 22.
  EXPECT_EQ(r.log, "Error opening file. (the file does not start with a JPEG start-of-image marker)");
  EXPECT_EQ(r.err, "the file does not start with a JPEG start-of-image marker\n");
}

TEST_F(PixmoldRun, WriteErrorKeepsTheOldFile) {
  std::string dir = NewFolder();
  // An old file with known contents; after the failed save it must be exactly the same.
  testsupport::WriteFile(dir + "/img/big.c", "old contents");
  // A file size limit makes the writes fail as on a full disk.
  RunResult r = Run(dir, "img/tc200.bmp -saveasbig.c,1,16 -exit", "trap '' XFSZ; ulimit -f 8; ");
  // The failed write surfaces as the invalid-file-handle error, exit code 17.
  EXPECT_EQ(r.code, 17);
  EXPECT_EQ(r.log, "Invalid file handle.");
  EXPECT_EQ(ReadAll(dir + "/img/big.c"), "old contents");
  // grep -v prints any name other than big.c and the .bmp inputs, and grep -q succeeds only then,
  // so status 0 would mean a stray file was left.
  EXPECT_EQ(std::system(("ls '" + dir + "/img' | grep -qv -e '^big.c$' -e '\\.bmp$'").c_str()) == 0,
            false);
}

TEST_F(PixmoldRun, WriteErrorsOfEveryFileTypeKeepTheOldFile) {
  // Each entry is the -saveas text: file name, TYPE and, for the C and DTA files, FORMAT 16.
  const char *const outputs[] = {"big.bmp,2", "big.dta,3,16", "big.gif,4", "big.png,5",
                                 "big.c,1,16"};
  for (const char *out : outputs) {
    SCOPED_TRACE(out);
    std::string dir = NewFolder();
    // The file name is everything before the first comma, e.g. "big.dta" from "big.dta,3,16".
    std::string name = std::string(out).substr(0, std::string(out).find(','));
    testsupport::WriteFile(dir + "/img/" + name, "old contents");
    // Noise does not compress: every file type needs more than the 1 KB allowed.
    auto noise = [](int x, int y) {
      // Mixes x and y with multiplications and an xor, then keeps 24 bits after a shift, so
      // neighbouring pixels differ and nothing compresses well.
      return uint32_t(x * 2654435761u ^ (y + 7) * 40503u * uint32_t(x + 1)) >> 8 & 0xFFFFFF;
    };
    // 100 x 30 true-colour pixels, more than one block in each of the five file types.
    testsupport::WriteFile(dir + "/img/noise.bmp", testsupport::MakeBmp(100, 30, {}, noise));
    RunResult r = Run(dir, std::string("img/noise.bmp -saveas") + out + " -exit",
                      "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(r.code, 17);
    EXPECT_NE(r.log.find("Invalid file handle."), std::string::npos) << r.log;
    EXPECT_EQ(ReadAll(dir + "/img/" + name), "old contents");
    // The temporary file of the atomic write must be gone too, whatever the type.
    EXPECT_EQ(std::system(("ls -a '" + dir + "/img' | grep -q '\\.tmp'").c_str()) == 0, false);
  }
}

TEST_F(PixmoldRun, SettingsFileIsHonoured) {
  std::string dir = NewFolder();
  // A minimal settings file that only turns UseARGB on; every other setting keeps its default.
  testsupport::WriteFile(dir + "/settings.ini", "[Settings]\nUseARGB=1\n");
  RunResult r = Run(dir, "img/pal10.bmp -saveasp.c,1 -exit",
                    "PIXMOLD_SETTINGS=\"$PWD/settings.ini\" ");
  EXPECT_EQ(r.code, 0);
  // With UseARGB, entries print with 8 hex digits: entry 0 (0x20) as 0x00000020, entry 1
  // (0x101030) as 0x00101030.
  EXPECT_NE(ReadAll(dir + "/img/p.c").find("#if (GUI_USE_ARGB == 0)\r\n  0x00000020, 0x00101030,"),
            std::string::npos);
}

TEST_F(PixmoldRun, UnwritableLogStillSetsTheExitCode) {
  std::string dir = NewFolder();
  // A folder named Pixmold.log makes the log file impossible to create.
  mkdir((dir + "/Pixmold.log").c_str(), 0777);  // a folder where the log should go
  RunResult r = Run(dir, "img/tc200.bmp -saveasx.c,1,3 -exit");
  // The exit code follows the error, not the log, so it is 2 even though nothing was logged.
  EXPECT_EQ(r.code, 2);
  // The failure to create the log is itself reported on standard error.
  EXPECT_EQ(r.err, "Pixmold.log: cannot create the log file\n");
}

// "logo" gets the reference's folder and the type's extension; "out/" gets the reference's stem;
// "out/x.txt" keeps its own extension; an empty reference adds no folder.
TEST(SaveName, CompletionFromTheImageName) {
  struct {
    const char *name, *reference;
    int type;
    const char *expected;
  } cases[] = {
      {"logo.c", "img/pal.bmp", 1, "img/logo.c"},
      {"logo", "img/pal.bmp", 2, "img/logo.bmp"},
      {"logo", "img/pal.bmp", 3, "img/logo.dta"},
      {"logo", "/abs/pal.bmp", 4, "/abs/logo.gif"},
      {"out/", "img/pal.bmp", 1, "out/pal.c"},
      {"out/x.txt", "img/pal.bmp", 1, "out/x.txt"},
      {"logo.c", "", 1, "logo.c"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Pixmold_CompleteFileName(c.name, c.reference, c.type), c.expected) << c.name;
  }
}

TEST(SaveName, ProposalCountsUpFromZero) {
  testsupport::TempDir dir("pixmold_name");
  ASSERT_FALSE(dir.Path().empty());
  std::string folder = dir.Path() + "/";
  // An empty current name puts proposals in the desktop folder given, counting from 000.
  EXPECT_EQ(Pixmold_ProposeSaveName("", dir.Path()), folder + "Image_000.gif");
  ASSERT_TRUE(testsupport::WriteFile(folder + "Image_000.gif", "x"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "Image_001.gif", "x"));
  // A folder as current name: with 000 and 001 taken, the first free name is 002.
  EXPECT_EQ(Pixmold_ProposeSaveName(folder, "/elsewhere"), folder + "Image_002.gif");
  // A name that is not a folder comes back unchanged; the desktop argument is not used.
  EXPECT_EQ(Pixmold_ProposeSaveName(folder + "logo.bmp", "/elsewhere"), folder + "logo.bmp");
}

// Format 8 is outside the palette codes 1..7, so the palette image is written from a true-colour
// copy; the document keeps the very same 4-entry image and no undo step is recorded.
TEST(SaveCommand, PaletteImageInTrueColourLeavesImageAndHistoryAlone) {
  CvtDoc_Reset();
  // 3 x 2 pixels with a 4-entry palette; only pixel (2, 1) uses entry 1, and the other pixels come
  // out as 0x0000 in the expected text.
  CVT_BITMAP *p = CvtBitmap_Create(3, 2, 4);
  CvtBitmap_SetPalEntry(p, 1, 0x0000FF);
  CvtBitmap_SetPixel(p, 2, 1, 1);
  CvtDoc_SetImage(p);
  testsupport::TempDir dir("pixmold_save");
  ASSERT_FALSE(dir.Path().empty());
  SAVE_OPTIONS opt;
  opt.Format = 8;
  std::string path = dir / "tc.c";
  EXPECT_EQ(Pixmold_Save(path, opt), 0);
  // The document still holds the same object, not the copy made for writing.
  EXPECT_EQ(CvtDoc_GetImage(), p);
  EXPECT_EQ(p->NumColors, 4);
  // Writing from a copy must not add an undo step.
  EXPECT_EQ(UndoStack_GetCount(), 0);
  // The saved name becomes the document's file name, as after any successful save.
  EXPECT_STREQ(CvtDoc_GetFileName(), path.c_str());
  // 565 of pure red is 0x001F.
  EXPECT_NE(ReadAll(path).find("  0x0000, 0x0000, 0x0000,\r\n  0x0000, 0x0000, 0x001F\r\n};"),
            std::string::npos);
  // Reset so that later tests do not see this image.
  CvtDoc_Reset();
}

}  // namespace
