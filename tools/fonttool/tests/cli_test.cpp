// The glyphmold executable's command line, case by case: exit codes, console texts, the
// error and log files, and which output files appear.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "font_formats.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

struct Result {
  int code;
  std::string out, err;
};

std::string Quote(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Result RunTool(const std::string &dir, const std::vector<std::string> &args,
               const std::string &ini) {
  testsupport::WriteFile(dir + "/settings.ini", "[Settings]\n" + ini);
  // Sanitizer builds: the summary of suppressed leaks must not count as console output.
  const char *lsan = std::getenv("LSAN_OPTIONS");
  std::string env = lsan && *lsan
                        ? "LSAN_OPTIONS=" + Quote(std::string(lsan) + ":print_suppressions=0") + " "
                        : "";
  // Without a display the program never opens its window.
  env += "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  std::string cmd = "cd " + Quote(dir) + " && " + env +
                    "GLYPHMOLD_SETTINGS=" + Quote(dir + "/settings.ini") +
                    " XDG_STATE_HOME=" + Quote(dir + "/state") + " " + Quote(GLYPHMOLD_EXE);
  for (const std::string &a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote(dir + "/stdout") + " 2>" + Quote(dir + "/stderr") + " </dev/null";
  int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = testsupport::ReadFile(dir + "/stdout");
  r.err = testsupport::ReadFile(dir + "/stderr");
  return r;
}

bool Exists(const std::string &path) {
  return !testsupport::ReadFile(path).empty() ||
         std::system(("test -e " + Quote(path)).c_str()) == 0;
}

const std::string kCreate = "-createDejaVu Sans,REGULAR,12,EXT,UC16";
const std::string kCreateAA2 = "-createDejaVu Sans,BOLD_ITALIC,12,AA2,UC16";

struct Case {
  const char *what;
  std::vector<std::string> args;
  std::string ini;
  int code;
  std::string out;                   // expected in standard output ("" = must be empty)
  std::string err;                   // expected in standard error ("" = must be empty)
  std::string errFile;               // expected in Glyphmold.err ("" = the stderr text, or no file)
  std::string log;                   // expected in the log file ("" = none)
  std::vector<std::string> made;     // files that must exist afterwards
  std::vector<std::string> notMade;  // files that must not
  bool needsFont;
  std::vector<std::string> uses = {};  // files it reads that an earlier case made
};

std::string LongArgument() { return "-saveas" + std::string(260, 'x') + ".c,C"; }

}  // namespace

TEST(CommandLine, CasesAgainstTheExecutable) {
  // The cases create DejaVu Sans through fontconfig (bold italic may fall back to another
  // face of the family: those cases only check that a file is written).
  bool haveFont = !DejaVuPath().empty() && FontconfigHasFace("DejaVu Sans", 80, 0);
  const std::string enable = "-enable20-7E,1", none = "-enable0-FFFF,0";
  // clang-format off
  const std::vector<Case> cases = {
      {"no arguments prints the help", {}, "", 2, "Valid command line options:\r\n\r\n-exit\t\tFinish", "", "", "", {}, {}, false},
      {"help", {"-?"}, "", 0, "-create\t\t<FONTNAME>,<STYLE>,<HEIGHT>,<TYPE>,<ENCODING>[,<METHOD>] Create font\r\n", "", "", "", {}, {}, false},
      {"help lists styles with their tabs", {"/?"}, "", 0, "\t\t\tTHIN\t\t\t- Creates a thin font\r\n\t\t\tTHIN_ITALIC\t\t- Creates a thin italic font\r\n\t\t\tEXTRALIGHT\t\t- Creates an extra light font\r\n\t\t\tEXTRALIGHT_ITALIC\t- Creates", "", "", "", {}, {}, false},
      {"unknown command", {"-foo"}, "", 2, "", "\n\"foo\" is not a valid command !\n", "", "", {}, {}, false},
      {"argument too long", {LongArgument()}, "", 2, "", "Argument too long!", "Argument too long!", "", {}, {}, false},
      {"no font", {"-enable20-7F,1"}, "", 1, "", "No font data\n", "No font data", "", {}, {}, false},
      {"missing face", {"-createNo Such Face,REGULAR,16,STD,UC16", "-saveasx.c,C"}, "", 1, "", "Font does not exist\n", "Font does not exist", "", {}, {"x.c"}, false},
      {"with exit only the error file", {"-exit", "-createNo Such Face,REGULAR,16,STD,UC16"}, "", 1, "", "", "Font does not exist", "", {}, {}, false},
      {"nomessages logs", {"-nomessages", "-createNo Such Face,REGULAR,16,STD,UC16", "-exit"}, "", 1, "", "", "", "Font does not exist\r\n", {}, {}, false},
      {"SuppressMessage logs", {"-enable1-2,1"}, "SuppressMessage=1\n", 1, "", "", "", "No font data\r\n", {}, {}, false},
      {"log in working dir", {"-nomessages", "-enable1-2,1"}, "LogInWorkingDir=1\n", 1, "", "", "", "No font data\r\n", {"glyphmold.log"}, {}, false},
      {"wrong extension", {"font.txt"}, "", 2, "", "File extension must be 'XBF' or 'C'", "", "", {}, {}, false},
      {"unreadable xbf", {"-exit", "missing.xbf"}, "", 1, "", "", "Could not open file!", "", {}, {}, false},
      {"unreadable c", {"-exit", "missing.c"}, "", 1, "", "", "Could not open file!", "", {}, {}, false},
      {"BDF to C unattended", {"t.bdf", "-saveasbdf.c,C", "-exit"}, "", 0, "", "", "", "", {"bdf.c"}, {}, false},
      {"BDF merged, then XBF", {"t.bdf", "-merget.bdf", "-saveasbdf.xbf,XBF", "-exit"}, "", 0, "", "", "", "", {"bdf.xbf"}, {}, false},
      {"C of a BDF reads back", {"bdf.c", "-saveasbdf2.c,C", "-exit"}, "", 0, "", "", "", "", {"bdf2.c"}, {}, false, {"bdf.c"}},
      // The reason ends command-line mode; the closing "Could not create font!" then goes to
      // the console as a message box would.
      {"damaged BDF", {"-exit", "bad.bdf"}, "", 1, "", "Could not create font!", "The BDF file is damaged: CHARS comes before FONTBOUNDINGBOX (line 2).", "", {}, {}, false},
      {"XBF without marker and no stored answer", {"-exit", "old.xbf"}, "", 1, "", "Could not create font!", "its type cannot be detected, and there is no window to ask for it: set GetTypeXBF", "", {}, {}, false},
      {"XBF without marker, stored answer", {"old.xbf", "-saveasold.c,C", "-exit"}, "GetTypeXBF=0\n", 0, "", "", "", "", {"old.c"}, {}, false},
      {"negative enable", {"old.c", "-enable-5-7F,1"}, "", 1, "", "CMDLINE_GetHexValue: Negative values are not allowed\n", "", "", {}, {}, false, {"old.c"}},
      {"save pattern", {"old.c", "-savepatternp.txt", "-exit"}, "", 0, "", "", "", "", {"p.txt"}, {}, false, {"old.c"}},
      {"read pattern", {"-exit", "bdf.c", "-readpatternp.txt"}, "", 1, "", "", "are not part of the current font:\r\n\r\n0042", "", {}, {}, false, {"bdf.c", "p.txt"}},
      {"character edits, pixels, toggling", {"t.bdf", "-charedit41,INSERT_LEFT,2", "-pixel41,0,0,1", "-toggle41", "-toggle41", "-saveasce.c,C", "-exit"}, "", 0, "", "", "", "", {"ce.c"}, {}, false},
      {"unknown character operation", {"t.bdf", "-charedit41,FLIP"}, "", 1, "", "Illegal option: FLIP\n", "", "", {}, {}, false},
      {"pixel outside the character", {"t.bdf", "-pixel41,9,0,1"}, "", 1, "", "The pixel or its value lies outside the character or the font type\n", "", "", {}, {}, false},
      {"help names BDF", {"-?"}, "", 0, "('C', 'XBF' or 'BDF') is loaded first", "", "", "", {}, {}, false},

      {"full job", {kCreate, none, enable, "-saveasout.c,C", "-saveasout.sif,SIF", "-saveasout.xbf,XBF", "-exit"}, "", 0, "", "", "", "", {"out.c", "out.sif", "out.xbf"}, {}, true},
      {"xbf argument then save", {"out.xbf", "-enableA0-FF,1", "-saveasagain.c,C", "-exit"}, "", 0, "", "", "", "", {"again.c"}, {}, true, {"out.xbf"}},
      {"second font file", {"out.xbf", "out.xbf"}, "", 2, "Valid command line options:", "", "", "", {}, {}, true, {"out.xbf"}},
      {"merge xbf of another size", {"-createDejaVu Sans,REGULAR,20,EXT,UC16", "-mergeout.xbf"}, "", 1, "", "Merging fonts does not work with different font sizes!", "", "", {}, {}, true, {"out.xbf"}},
      {"merge of an unreadable file", {kCreate, "-mergenone.xbf"}, "", 1, "", "Error reading 'C' file\n", "", "", {}, {}, true},
      {"merge xbf of same size", {kCreate, none, "-mergeout.xbf", "-saveasmerged.xbf,XBF"}, "", 0, "", "", "", "", {"merged.xbf"}, {}, true, {"out.xbf"}},
      {"0x prefixes", {kCreate, "-enable0x20-0x7F,0", "-saveasz.c,C"}, "", 0, "", "", "", "", {"z.c"}, {}, true},
      {"first above last", {kCreate, "-enable7F-20,1"}, "", 1, "", "Wrong parameters in '-enable' command: First > Last!\n", "", "", {}, {}, true},
      {"last above FFFF", {kCreate, "-enable20-10000,1"}, "", 1, "", "Last exceeds 0xFFFF!", "", "", {}, {}, true},
      {"illegal state", {kCreate, "-enable20-7F,2"}, "", 1, "", "Illegal state\n", "", "", {}, {}, true},
      {"not hex", {kCreate, "-enable20-7G,1"}, "", 1, "", "CMDLINE_GetHexValue: Not a hex value\n", "", "", {}, {}, true},
      {"x in third place", {kCreate, "-enable20x-7F,1"}, "", 1, "", "CMDLINE_GetHexValue: Not a hex value\n", "", "", {}, {}, true},
      {"wrong separator", {kCreate, "-enable20,1"}, "", 1, "", "Wrong separator\n", "", "", {}, {}, true},
      {"missing state", {kCreate, "-enable20-7F,"}, "", 1, "", "CMDLINE_GetDecValue: Missing value\n", "", "", {}, {}, true},
      {"reader error stops later commands", {"-nomessages", kCreate, "-enable20-7F,x", "-saveasstop.c,C"}, "", 1, "", "", "", "CMDLINE_GetDecValue: Not a decimal value\r\n", {}, {"stop.c"}, true},
      {"command error does not", {"-nomessages", kCreate, "-enable20-7F,5", "-saveasgo.c,C"}, "", 1, "", "", "", "Illegal state\r\n", {"go.c"}, {}, true},
      {"illegal style", {"-createDejaVu Sans,BOLDISH,16,STD,UC16"}, "", 1, "", "Illegal option: BOLDISH\n", "", "", {}, {}, true},
      {"case-sensitive keywords", {"-createDejaVu Sans,REGULAR,16,std,UC16"}, "", 1, "", "Illegal option: std\n", "", "", {}, {}, true},
      {"extended needs Unicode", {"-createDejaVu Sans,REGULAR,16,EXT,ISO8859"}, "", 1, "", "Extended fonts can only be created using Unicode encoding.\n", "", "", {}, {}, true},
      {"bad height", {"-createDejaVu Sans,REGULAR,0,STD,UC16"}, "", 1, "", "Illegal font height", "", "", {}, {}, true},
      {"internal AA too tall", {"-createDejaVu Sans,REGULAR,300,AA4,UC16,INTERNAL"}, "", 1, "", "Internal antialiasing works up to a font height of 256 pixels", "", "", {}, {}, true},
      {"XBF of standard AA", {kCreateAA2, "-saveasaa2.xbf,XBF"}, "", 1, "", "Fonts of the type Standard 2bpp or 4bpp can not be saved in XBF-format.\n", "", "", {}, {"aa2.xbf"}, true},
      {"AA2 internal as C", {kCreateAA2 + ",INTERNAL", none, enable, "-saveasaa2.c,C"}, "", 0, "", "", "", "", {"aa2.c"}, {}, true},
      {"nothing to save leaves no file", {kCreate, none, "-saveasempty.c,C"}, "", 1, "", "Nothing to save!\n", "", "", {}, {"empty.c"}, true},
      {"unknown save type", {kCreate, "-saveasx.c,BMP"}, "", 1, "", "Illegal option: BMP\n", "", "", {}, {"x.c"}, true},
      {"unwritable folder", {kCreate, enable, "-saveasno/such/dir/x.c,C"}, "", 1, "", "Could not create file no/such/dir/x.c", "", "", {}, {}, true},
      {"edit count", {kCreate, "-editDEL,TOP,0"}, "", 1, "", "Illegal edit commandline parameter <CNT>. Needs to be >0\n", "", "", {}, {}, true},
      {"edit then C round trip", {"-createDejaVu Sans,REGULAR,12,STD,ISO8859", "-editINS,TOP,2", "-editDEL,BOTTOM", "-saveasedit.c,C", "-exit"}, "", 0, "", "", "", "", {"edit.c"}, {}, true},
      {"C file argument and merge of C", {"edit.c", "-mergeedit.c", "-saveasedit2.c,C", "-exit"}, "", 0, "", "", "", "", {"edit2.c"}, {}, true, {"edit.c"}},
      {"illegal edit detail", {kCreate, "-editINS,LEFT"}, "", 1, "", "Illegal option: LEFT\n", "", "", {}, {}, true},
      {"magnification clamped and reported", {kCreate, none, enable, "-saveasmag.c,C"}, "MagX=9\nMagY=-3\n", 0, "magnification factors:\n\nX: 4\nY: 1", "", "", "", {"mag.c"}, {}, true},
  };
  // clang-format on
  testsupport::TempDir tmp("glyphmold-cli");
  const std::string dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  const std::string inputs = dir + "/inputs";
  ASSERT_EQ(mkdir(inputs.c_str(), 0700), 0);
  testsupport::WriteFile(
      inputs + "/t.bdf",
      "STARTFONT 2.1\nFONTBOUNDINGBOX 4 6 0 -1\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
      "DWIDTH 4 0\nBBX 3 4 0 0\nBITMAP\n40\nA0\nE0\nA0\nENDCHAR\nENDFONT\n");
  testsupport::WriteFile(inputs + "/bad.bdf", "STARTFONT 2.1\nCHARS 1\n");
  {
    // An XBF of the older layout whose narrow characters defeat the type detection.
    auto old = MakeSolidFont(8, 3, {0x41, 0x42});
    ASSERT_TRUE(FONT_SaveFont(old.get(), inputs + "/old.xbf", FONT_FORMAT_XBF, {}, {"b", "n"}));
    std::string xbf = testsupport::ReadFile(inputs + "/old.xbf");
    testsupport::WriteFile(inputs + "/old.xbf", xbf.substr(0, xbf.size() - 4));
  }
  // Each case runs in a folder of its own that holds the inputs above and copies of the
  // files it uses from the cases that made them: no case sees another's outputs, logs or
  // error file, so a stale file cannot pass for this case's output.
  std::map<std::string, std::string> madeIn;  // output name -> folder of the case that made it
  int number = 0;
  for (const Case &k : cases) {
    if (k.needsFont && !haveFont) continue;
    SCOPED_TRACE(k.what);
    const std::string caseDir = dir + "/case" + std::to_string(number++);
    std::string prepare =
        "mkdir " + Quote(caseDir) + " && cp " + Quote(inputs) + "/* " + Quote(caseDir);
    bool ready = true;
    for (const std::string &f : k.uses) {
      auto it = madeIn.find(f);
      if (it == madeIn.end()) {
        ADD_FAILURE() << f << " was made by no earlier case";
        ready = false;
        continue;
      }
      prepare += " && cp " + Quote(it->second + "/" + f) + " " + Quote(caseDir);
    }
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    if (!ready) continue;
    Result r = RunTool(caseDir, k.args, k.ini);
    EXPECT_EQ(r.code, k.code) << r.err;
    if (k.out.empty())
      EXPECT_EQ(r.out, "");
    else
      EXPECT_NE(r.out.find(k.out), std::string::npos) << r.out;
    if (k.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_NE(r.err.find(k.err), std::string::npos) << r.err;
    // An error in command-line mode always lands in the error file too.
    std::string wanted = k.errFile;
    if (wanted.empty() && !k.err.empty() && k.code == 1) wanted = k.err.substr(0, k.err.find('\n'));
    std::string errFile = testsupport::ReadFile(caseDir + "/Glyphmold.err");
    if (wanted.empty())
      EXPECT_EQ(errFile, "");
    else
      EXPECT_NE(errFile.find(wanted), std::string::npos) << errFile;
    std::string log = testsupport::ReadFile(caseDir + "/state/Brenlo/glyphmold.log") +
                      testsupport::ReadFile(caseDir + "/glyphmold.log");
    if (k.log.empty())
      EXPECT_EQ(log, "");
    else
      EXPECT_NE(log.find(k.log), std::string::npos) << log;
    for (const std::string &f : k.made) {
      EXPECT_TRUE(Exists(caseDir + "/" + f)) << f;
      if (Exists(caseDir + "/" + f)) madeIn[f] = caseDir;
    }
    for (const std::string &f : k.notMade) EXPECT_FALSE(Exists(caseDir + "/" + f)) << f;
    // No temporary files are left behind.
    EXPECT_NE(std::system(("ls -a " + Quote(caseDir) + " | grep -q '\\.tmp'").c_str()), 0);
  }
  // The typed edits reach the C banner's edit log.
  std::string ce = madeIn.count("ce.c") ? testsupport::ReadFile(madeIn["ce.c"] + "/ce.c") : "";
  for (const char *line : {"* Edit/Insert/Left      at character 0x41 (65)",
                           "* Pixel index of character 0x41 (65) at 0/0 set to 1",
                           "* Character disabled:  0x41 (65)", "* Character enabled:   0x41 (65)"})
    EXPECT_NE(ce.find(line), std::string::npos) << line;
  EXPECT_NE(ce.find("GUI_Fontce_0041[  4] = {"), std::string::npos);  // 5 wide, 4 rows
  if (!haveFont) {
    GTEST_SKIP() << "fontconfig does not resolve DejaVu Sans regular (fonts-dejavu-core, "
                    "fontconfig): font cases skipped";
  }
  // The error file starts with a blank line and a time stamp line.
  RunTool(inputs, {"-exit", "-enable1-2,1"}, "");
  std::string errFile = testsupport::ReadFile(inputs + "/Glyphmold.err");
  EXPECT_EQ(errFile.substr(0, 5), "\r\n* 2");
  EXPECT_EQ(errFile.substr(errFile.size() - 12), "No font data");
  if (HasFailure()) tmp.Keep();
}

// With SOURCE_DATE_EPOCH the banner's build stamp is that moment in UTC, so two runs a
// second apart write the same file; a malformed value falls back to the clock.
TEST(CommandLine, SourceDateEpochMakesTheBannerReproducible) {
  if (DejaVuPath().empty() || !FontconfigHasFace("DejaVu Sans", 80, 0))
    GTEST_SKIP() << "fontconfig does not resolve DejaVu Sans regular (fonts-dejavu-core)";
  testsupport::TempDir tmp("glyphmold-epoch");
  const std::string dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  const std::vector<std::string> job = {kCreate, "-enable0-FFFF,0", "-enable41-43,1",
                                        "-saveasa.c,C", "-exit"};
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1700000000", 1), 0);
  ASSERT_EQ(RunTool(dir, job, "").code, 0);
  std::string first = testsupport::ReadFile(dir + "/a.c");
  std::system("sleep 1.1");
  ASSERT_EQ(RunTool(dir, job, "").code, 0);
  std::string second = testsupport::ReadFile(dir + "/a.c");
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "17000x", 1), 0);
  ASSERT_EQ(RunTool(dir, job, "").code, 0);
  std::string malformed = testsupport::ReadFile(dir + "/a.c");
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_NE(first.find("*        Compiled Nov 14 2023, 22:13:20"), std::string::npos) << first;
  EXPECT_EQ(first, second);
  EXPECT_EQ(malformed.find("Nov 14 2023"), std::string::npos);
  if (HasFailure()) tmp.Keep();
}

// A file size limit makes the save fail part-way, as on a full disk: the old file stays, no
// temporary file is left beside it, and the run ends with an error.
TEST(CommandLine, WriteFailurePartWayKeepsTheOldFile) {
  if (DejaVuPath().empty() || !FontconfigHasFace("DejaVu Sans", 80, 0))
    GTEST_SKIP() << "fontconfig does not resolve DejaVu Sans regular (fonts-dejavu-core)";
  testsupport::TempDir tmp("glyphmold-write_fail");
  const std::string dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  testsupport::WriteFile(dir + "/big.c", "old");
  pid_t pid = fork();
  if (pid == 0) {  // the limit (8 KiB) is inherited by the shell and the tool
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {8192, 8192};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(RunTool(dir, {kCreate, "-enable20-17F,1", "-saveasbig.c,C", "-exit"}, "").code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(testsupport::ReadFile(dir + "/stderr").find("Writing error"), std::string::npos)
      << testsupport::ReadFile(dir + "/stderr");
  EXPECT_EQ(testsupport::ReadFile(dir + "/big.c"), "old");
  int lsStatus = 0;
  std::string others =
      testsupport::RunCommand("cd " + Quote(dir) +
                                  " && ls -A | grep -v -x -e big.c -e settings.ini -e stdout"
                                  " -e stderr -e state -e Glyphmold.err",
                              &lsStatus);
  EXPECT_EQ(others, "");
  if (HasFailure()) tmp.Keep();
}

// A damaged font installed where fontconfig finds it: "create" and the save end with a
// message and exit code 1, and no file is written.
TEST(CommandLine, DamagedInstalledFont) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  testsupport::TempDir tmp("glyphmold-cli_damaged");
  const std::string dir = tmp.Path();
  std::string ttf = DamageOutlines(testsupport::ReadFile(path));
  std::system(("mkdir -p " + Quote(dir + "/fonts")).c_str());
  testsupport::WriteFile(dir + "/fonts/Broken.ttf", ttf);
  ASSERT_NE(ttf, testsupport::ReadFile(path));
  testsupport::WriteFile(dir + "/fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir +
                                                  "/fonts</dir><cachedir>" + dir +
                                                  "/cache</cachedir></fontconfig>\n");
  const char *old = std::getenv("FONTCONFIG_FILE");
  std::string saved = old ? old : "";
  setenv("FONTCONFIG_FILE", (dir + "/fonts.conf").c_str(), 1);
  for (const char *type : {"STD", "EXT", "AA4"}) {
    SCOPED_TRACE(type);
    Result r = RunTool(
        dir,
        {std::string("-createDejaVu Sans,REGULAR,8,") + type + ",UC16", "-saveasout.c,C", "-exit"},
        "");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(testsupport::ReadFile(dir + "/Glyphmold.err").find("The font file is damaged"),
              std::string::npos)
        << testsupport::ReadFile(dir + "/Glyphmold.err");
    EXPECT_FALSE(Exists(dir + "/out.c"));
  }
  if (old)
    setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else
    unsetenv("FONTCONFIG_FILE");
  if (HasFailure()) tmp.Keep();
}

// "create" with a font file instead of an installed family: the same bytes as the family
// in every output format, a face index after a colon, and clear messages for files that
// cannot serve.
TEST(CommandLine, CreateFromFontFile) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  // The file's output is compared with the same face created by family name.
  std::string bold = path.substr(0, path.size() - 4) + "-Bold.ttf";
  if (!FontconfigHasFace("DejaVu Sans", 80, 0) || !FontconfigHasFace("DejaVu Sans", 200, 0) ||
      testsupport::ReadFile(bold).empty())
    GTEST_SKIP() << "fontconfig does not resolve DejaVu Sans regular and bold, or " << bold
                 << " is missing (fonts-dejavu-core)";
  testsupport::TempDir tmp("glyphmold-fromfile");
  const std::string dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  auto job = [&](const std::string &face, const std::string &rest) {
    return std::vector<std::string>{
        "-create" + face + rest, "-enable0-FFFF,0",  "-enable20-7E,1", "-enableC4-C5,1",
        "-saveasf.c,C",          "-saveasf.xbf,XBF", "-exit"};
  };
  // The family's bold is a file of its own; the style asks for no synthesis there.
  const struct {
    std::string file, rest;
  } pairs[] = {{path, ",REGULAR,16,EXT_AA4,UC16"},
               {path + ":0", ",REGULAR,13,STD,UC16"},
               {bold, ",BOLD,13,EXT,UC16"}};
  for (const auto &p : pairs) {
    SCOPED_TRACE(p.file + p.rest);
    ASSERT_EQ(RunTool(dir, job("DejaVu Sans", p.rest), "").code, 0);
    std::string c = testsupport::ReadFile(dir + "/f.c"),
                xbf = testsupport::ReadFile(dir + "/f.xbf");
    // Gone before the second run, so that only that run's files can match.
    std::remove((dir + "/f.c").c_str());
    std::remove((dir + "/f.xbf").c_str());
    Result r = RunTool(dir, job(p.file, p.rest), "");
    ASSERT_EQ(r.code, 0) << r.err << testsupport::ReadFile(dir + "/Glyphmold.err");
    EXPECT_TRUE(testsupport::ReadFile(dir + "/f.c") == c);
    EXPECT_TRUE(testsupport::ReadFile(dir + "/f.xbf") == xbf);
    EXPECT_NE(c.find("* Font:        DejaVu Sans"), std::string::npos);
  }
  struct Bad {
    std::string face, message;
  } bad[] = {
      {dir + "/missing.ttf", "The font file " + dir + "/missing.ttf cannot be read"},
      {path + ":7", "The font file " + path + " cannot be read"},
      {dir + "/f.c", "cannot be read"},  // a path, but no font
      {dir + "/font.bdf", "Fonts can be created from TrueType and OpenType files only"},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.face);
    std::remove((dir + "/f.c").c_str());
    testsupport::WriteFile(dir + "/f.c", "not a font");
    Result r = RunTool(dir, job(b.face, ",REGULAR,16,EXT,UC16"), "");
    EXPECT_EQ(r.code, 1);
    std::string err = testsupport::ReadFile(dir + "/Glyphmold.err");
    EXPECT_NE(err.find(b.message), std::string::npos) << err;
    EXPECT_EQ(testsupport::ReadFile(dir + "/f.c"), "not a font");
    std::remove((dir + "/Glyphmold.err").c_str());
  }
  if (HasFailure()) tmp.Keep();
}
