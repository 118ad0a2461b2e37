/*
 * Tests textmold's conversion core and its program end to end. The cases check the literal text
 * for tricky bytes, whether the output depends on how the input is split into pieces, output
 * names, command-line parsing, and file conversion with its error messages and overwrite question.
 * They also compile the generated files with strict C and C++ compilers and compare what the
 * compiled program prints with the source text. Finally they run the textmold executable with no
 * display and a minimal environment, and check its exit code, standard error and the files it
 * leaves behind. Each case works in its own fresh TempDir, so no case sees another's files.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textconv.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

extern char **environ;

namespace {

// The conversion accepts a source only if it starts with these three bytes. A file that holds just
// these bytes converts to an empty literal, and a file without them fails with "not a UTF8 file".
const std::string kBom = "\xEF\xBB\xBF";

using testsupport::TempDir;

// A prompt sink that records calls instead of showing them. Message entries are stored as
// "caption: text", the same form the expected message strings in the tables use.
struct Recorder : TEXTCONV_PROMPTS {
  bool answer = true;
  std::vector<std::string> messages;
  int questions = 0;
  void Message(const char *caption, const char *text) override {
    messages.push_back(std::string(caption) + ": " + text);
  }
  // The only question conversion may ask is whether to overwrite an existing output. Any other
  // caption or text fails the test. The preset answer decides whether the old output is replaced.
  bool Question(const char *caption, const char *text) override {
    EXPECT_STREQ(caption, "Question");
    EXPECT_STREQ(text, "Overwrite existing file?");
    ++questions;
    return answer;
  }
};

}  // namespace

/*---- The literal text ----*/

TEST(TextConv, LiteralTextOfSourceBytes) {
  const struct {
    const char *label;
    std::string source;  // the bytes after the byte order mark
    const char *literal;
  } cases[] = {
      {"nothing after the mark", "", R"("")"},
      {"CR LF at the end leaves an empty literal", "ab\r\n", "\"ab\"\n\"\""},
      {"lone line feeds join the lines", "one\ntwo\n", R"("onetwo")"},
      {"a lone CR still ends a line", "a\rb", "\"a\"\n\"b\""},
      {"three-byte character, then a hex letter", "\xE2\x82\xAC" "a", R"("\xe2\x82\xac""a")"},
      {"three-byte character, then a non-hex letter", "\xE2\x82\xAC" "g", R"("\xe2\x82\xacg")"},
      {"upper-case hex letter and digit after escapes", "\xC3\xA9" "F\xC3\xA9" "9",
       R"("\xc3\xa9""F\xc3\xa9""9")"},
      {"the worked example", "Gr\xC3\xB6\xC3\x9F" "e\r\n", "\"Gr\\xc3\\xb6\\xc3\\x9f\"\"e\"\n\"\""},
      {"a line end clears the escape state", "\xC3\xA9\r\na", "\"\\xc3\\xa9\"\n\"a\""},
      {"tabs and control bytes vanish", "a\tb\x01\x1f" "c", R"("abc")"},
      {"a NUL does not end the text", std::string("a\0b", 3), R"("ab")"},
      {"double quotes", "say \"hi\"", R"("say \"hi\"")"},
      {"backslashes", "C:\\dir\\", R"("C:\\dir\\")"},
      {"quote right after an escape", "\xC3\xA9\"a", R"("\xc3\xa9\"a")"},
      {"DEL is escaped like the bytes above it", "a\x7f" "b\x7fg", R"("a\x7f""b\x7fg")"},
      {"a trigraph is broken up", "?\?=", R"("?\?=")"},
      {"every trigraph character", "?\?(?\?/?\?)?\?'?\?<?\?!?\?>?\?-",
       R"("?\?(?\?/?\?)?\?'?\?<?\?!?\?>?\?-")"},
      {"question marks without a trigraph stay", "?? a?b??", R"("?? a?b??")"},
      {"a run of question marks", "??\?-", R"("??\?-")"},
      {"a dropped line feed inside a trigraph", "??\n/", R"("?\?/")"},
      {"a line end between", "??\r(", "\"??\"\n\"(\""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TextConv_Encode(c.source.data(), c.source.size()), c.literal) << c.label;
  }
}

// The encoder keeps state across Put calls: held question marks, a pending hex escape and a CR
// waiting for its LF. Feeding the same 20000 bytes in random piece sizes must therefore give
// exactly the result of the single-call encoder.
TEST(TextConv, OutputDoesNotDependOnHowTheSourceIsCut) {
  std::mt19937 rng(7);
  const char alphabet[] = "ab?=/\"\\\r\n\x7f\xc3\xa9" "0F";
  std::string source;
  for (int i = 0; i < 20000; ++i) source += alphabet[rng() % (sizeof alphabet - 1)];
  const std::string whole = TextConv_Encode(source.data(), source.size());
  for (int round = 0; round < 20; ++round) {
    hostlib::TextOut out;
    TEXTCONV_ENCODER enc(out);
    enc.Begin();
    size_t pos = 0;
    while (pos < source.size()) {
      // A piece can be 0 to 6 bytes long, so empty Put calls are tested too. The last piece is
      // clipped to the bytes that remain.
      size_t n = std::min<size_t>(rng() % 7, source.size() - pos);
      enc.Put(reinterpret_cast<const uint8_t *>(source.data()) + pos, n);
      pos += n;
    }
    // End must run before reading the output, because it writes out whatever the encoder still
    // holds, such as a held "?".
    enc.End();
    ASSERT_EQ(out.String(), whole) << "round " << round;
  }
}

/*---- Names ----*/

TEST(TextConv, OutputNamesAndRefusedSources) {
  // The cases show the naming rule. Only the extension of the file part is replaced by ".c", so
  // "a.b.txt" gives "a.b.c". A dot in a folder name is ignored, so "dir.c/readme" gives
  // "dir.c/readme.c". A name with no extension, or one that starts with a dot, gets ".c" appended.
  // Sources whose extension is "c" or "C" are refused.
  const struct {
    const char *source, *output;
    bool refused;
  } cases[] = {
      {"text.txt", "text.c", false},
      {"dir/text.txt", "dir/text.c", false},
      {"a.b.txt", "a.b.c", false},
      {"text", "text.c", false},
      {"v1.2/notes", "v1.2/notes.c", false},
      {"v1.2/notes.utf8", "v1.2/notes.c", false},
      {"./text", "./text.c", false},
      {"../text", "../text.c", false},
      {".hidden", ".hidden.c", false},
      {"dir/.hidden", "dir/.hidden.c", false},
      {"name.", "name.c", false},
      {"dir.c/readme", "dir.c/readme.c", false},
      {"text.C", "text.c", true},
      {"text.c", "text.c", true},
      {"text.cpp", "text.c", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TextConv_GetOutputName(c.source), c.output) << c.source;
    EXPECT_EQ(TextConv_IsCSource(c.source), c.refused) << c.source;
  }
}

// A name in quotes may contain blanks. Words after the first token are ignored. An unclosed quote,
// an empty pair of quotes, or a line with nothing but blanks gives no name.
TEST(TextConv, FileNameFromTheCommandLine) {
  const struct {
    const char *line, *name;  // name nullptr: no name
  } cases[] = {
      {"text.txt", "text.txt"},
      {"   text.txt", "text.txt"},
      {"text.txt more words", "text.txt"},
      {"\"my text.txt\" more", "my text.txt"},
      {"  \"my text.txt\"", "my text.txt"},
      {"\"my text.txt", nullptr},
      {"\"\"", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const auto &c : cases) {
    std::string name;
    EXPECT_EQ(TextConv_ParseCommandLine(c.line, &name), c.name != nullptr) << c.line;
    // The name is compared only when a name is expected; nothing is checked about its contents
    // after a false return.
    if (c.name) {
      EXPECT_EQ(name, c.name) << c.line;
    }
  }
}

/*---- Files ----*/

TEST(TextConv, ConvertingFiles) {
  // These set up states that file contents alone cannot create: the source is a folder, the output
  // path is a folder, the source is missing, or the source is a named pipe.
  enum Special { kNone, kSourceIsFolder, kOutputIsFolder, kNoSource, kSourceIsPipe };
  const struct {
    const char *label;
    const char *source;           // relative to a fresh folder
    std::string bytes;
    const char *existingOutput;   // nullptr: none
    bool fromCommandLine;
    bool answer;
    Special special;
    int result;
    const char *message;          // nullptr: none
    int questions;
    const char *output;           // expected output file contents; nullptr: none
  } cases[] = {
      {"only the mark", "a.txt", kBom, nullptr, true, true, kNone, TEXTCONV_OK, nullptr, 0,
       "\"\"\n"},
      {"empty file", "a.txt", "", nullptr, true, true, kNone, TEXTCONV_FAILED,
       "Error: Source file is not a UTF8 file", 0, nullptr},
      {"shorter than the mark", "a.txt", "\xEF\xBB", nullptr, true, true, kNone,
       TEXTCONV_FAILED, "Error: Source file is not a UTF8 file", 0, nullptr},
      {"no mark keeps the old output", "a.txt", "plain", "old", false, true, kNone,
       TEXTCONV_FAILED, "Error: Source file is not a UTF8 file", 0, "old"},
      {"command line replaces without asking", "a.txt", kBom + "x", "old", true, false, kNone,
       TEXTCONV_OK, nullptr, 0, "\"x\"\n"},
      {"window asks, No keeps the old output", "a.txt", kBom + "x", "old", false, false, kNone,
       TEXTCONV_DECLINED, nullptr, 1, "old"},
      {"window asks, Yes replaces", "a.txt", kBom + "x", "old", false, true, kNone,
       TEXTCONV_OK, nullptr, 1, "\"x\"\n"},
      {"window does not ask for a new output", "a.txt", kBom + "x", nullptr, false, false,
       kNone, TEXTCONV_OK, nullptr, 0, "\"x\"\n"},
      {"upper-case .C is refused silently", "a.C", kBom + "x", nullptr, true, true, kNone,
       TEXTCONV_REFUSED, nullptr, 0, nullptr},
      {"missing source", "a.txt", "", nullptr, true, true, kNoSource, TEXTCONV_FAILED,
       "Error: File not found", 0, nullptr},
      {"source is a folder", "a.txt", "", nullptr, true, true, kSourceIsFolder,
       TEXTCONV_FAILED, "Error: Invalid file handle", 0, nullptr},
      {"named pipe without a writer does not block", "a.txt", "", nullptr, true, true,
       kSourceIsPipe, TEXTCONV_FAILED, "Error: Not a regular file", 0, nullptr},
      {"output is a folder", "a.txt", kBom + "x", nullptr, true, true, kOutputIsFolder,
       TEXTCONV_FAILED, "Error: Invalid file handle", 0, nullptr},
      {"no extension", "README", kBom + "x\r\n", nullptr, true, true, kNone, TEXTCONV_OK,
       nullptr, 0, "\"x\"\n\"\"\n"},
      {"dotted folder", "v1.2/notes", kBom + "y", nullptr, true, true, kNone, TEXTCONV_OK,
       nullptr, 0, "\"y\"\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // This creates the parent folder, such as "v1.2" for "v1.2/notes", before the source is
    // written into it.
    fs::create_directories(fs::path(dir / c.source).parent_path());
    const std::string source = dir / c.source;
    // The expected output path comes from the same naming function the conversion uses, so these
    // cases test only the file handling.
    const std::string output = TextConv_GetOutputName(source);
    if (c.special == kSourceIsFolder) {
      fs::create_directory(source);
    } else if (c.special == kSourceIsPipe) {
      // Opening a FIFO that has no writer would block, so the expected "Not a regular file" result
      // also shows that the source is checked before its data is read.
      ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
    } else if (c.special != kNoSource) {
      testsupport::WriteFile(source, c.bytes);
    }
    if (c.special == kOutputIsFolder) fs::create_directory(output);
    // The old contents, "old", show whether a case replaced the output or left it alone.
    if (c.existingOutput) testsupport::WriteFile(output, c.existingOutput);

    Recorder prompts;
    prompts.answer = c.answer;
    // fromCommandLine decides whether an existing output is replaced without asking. From the
    // window, the question is asked only when the output already exists.
    EXPECT_EQ(TextConv_ConvertFile(source, c.fromCommandLine, prompts), c.result);
    EXPECT_EQ(prompts.messages,
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(prompts.questions, c.questions);
    if (c.output) {
      EXPECT_EQ(testsupport::ReadFile(output), c.output);
    } else if (c.special != kOutputIsFolder) {
      EXPECT_FALSE(fs::exists(output));
    }
    // Nothing but the source and the output may be left behind (no temporary files).
    for (const auto &entry : fs::recursive_directory_iterator(dir.Path())) {
      // Folders are skipped, and so is the FIFO source. Any other file that is neither the source
      // nor the output counts as a leftover.
      if (entry.is_directory() || entry.is_fifo()) continue;
      EXPECT_TRUE(entry.path() == source || entry.path() == output) << entry.path();
    }
  }
}

TEST(TextConv, LargeFilesStreamTheSameText) {
  TempDir dir;
  std::mt19937 rng(11);
  std::string body;
  // Crosses the reader's 64 KiB pieces at many different phases.
  const char alphabet[] = "ab?=\r\n\xc3\xa9\x7f" "F\"";
  for (int i = 0; i < 300000; ++i) body += alphabet[rng() % (sizeof alphabet - 1)];
  testsupport::WriteFile(dir / "big.txt", kBom + body);
  Recorder prompts;
  ASSERT_EQ(TextConv_ConvertFile(dir / "big.txt", true, prompts), TEXTCONV_OK);
  // The output file is the literal text followed by one final line feed. The compile test relies
  // on that line feed, because strict modes require it at the end of an included file.
  EXPECT_EQ(testsupport::ReadFile(dir / "big.c"), TextConv_Encode(body.data(), body.size()) + "\n");
}

/*---- Compiled back ----*/

namespace {

// Random UTF-8 text: code points of 1 to 4 bytes, CR LF or LF line ends, and the bytes
// that need care in a literal (quotes, backslashes, hex digits, question marks, DEL, NUL
// and other control bytes).
std::string MakeCorpusText(std::mt19937 &rng, bool crlf) {
  // Each entry is a byte or short run that the encoder must handle with care. They include
  // trigraph parts, hex digits that could extend an escape, DEL, NUL, and other control bytes.
  static const std::string kTricky[] = {"\"", "\\", "?", "??", "=", "/", "(", "'", "a", "F",
                                        "0", "9", "g", "\t", std::string("\0", 1),
                                        "\x7f", "\x01", "\x1b", " "};
  std::string text;
  const int pieces = 10 + int(rng() % 120);
  for (int i = 0; i < pieces; ++i) {
    // About one piece in ten is a line end, three are tricky pieces and six are code points.
    uint32_t kind = rng() % 10;
    if (kind == 0) {
      text += crlf ? "\r\n" : "\n";
    } else if (kind <= 3) {
      text += kTricky[rng() % (sizeof kTricky / sizeof kTricky[0])];
    } else {
      uint32_t cp;
      switch (rng() % 4) {
        case 0: cp = 0x20 + rng() % 0x5F; break;
        case 1: cp = 0x80 + rng() % 0x780; break;
        // Code points from D800 to DFFF are surrogates and are not valid in UTF-8, so they are
        // drawn again.
        case 2: do { cp = 0x800 + rng() % 0xF800; } while (cp >= 0xD800 && cp < 0xE000); break;
        // 0x10000 plus a value below 0x100000 reaches at most 0x10FFFF, the highest code point.
        default: cp = 0x10000 + rng() % 0x100000; break;
      }
      // Standard UTF-8 encoding. For example, E9 is at least 0x80 and below 0x800, so it becomes
      // C0|(E9>>6) = C3, then 80|(E9&3F) = A9.
      if (cp < 0x80) {
        text += char(cp);
      } else if (cp < 0x800) {
        text += char(0xC0 | (cp >> 6));
        text += char(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        text += char(0xE0 | (cp >> 12));
        text += char(0x80 | ((cp >> 6) & 0x3F));
        text += char(0x80 | (cp & 0x3F));
      } else {
        text += char(0xF0 | (cp >> 18));
        text += char(0x80 | ((cp >> 12) & 0x3F));
        text += char(0x80 | ((cp >> 6) & 0x3F));
        text += char(0x80 | (cp & 0x3F));
      }
    }
  }
  return text;
}

}  // namespace

TEST(TextConv, CorpusCompilesAsCAndReadsBackAsTheSourceText) {
  TempDir dir;
  std::mt19937 rng(2024);
  const int kFiles = 48;
  std::vector<std::string> expected;
  std::ofstream harness(dir / "harness.c");
  for (int i = 0; i < kFiles; ++i) {
    const std::string text = MakeCorpusText(rng, i % 2 == 0);
    const std::string name = dir / ("text" + std::to_string(i) + ".txt");
    testsupport::WriteFile(name, kBom + text);
    Recorder prompts;
    ASSERT_EQ(TextConv_ConvertFile(name, true, prompts), TEXTCONV_OK) << name;
    std::string want;
    // The expected text drops every byte below 0x20, including CR, LF, tab and NUL, as the
    // converter does.
    for (unsigned char b : text) {
      if (b >= 0x20) want += char(b);
    }
    expected.push_back(want);
    // Each generated file is included as the initializer of its own array. This works only if the
    // file holds nothing but literals.
    harness << "static const char s" << i << "[] =\n#include \"text" << i << ".c\"\n;\n";
  }
  harness << "#include <stdio.h>\nint main(void) {\n";
  for (int i = 0; i < kFiles; ++i) {
    // "sizeof - 1" leaves out the literal's closing NUL. The NUL written after each text then
    // separates the texts in the output.
    harness << "  fwrite(s" << i << ", 1, sizeof s" << i << " - 1, stdout);\n"
            << "  fputc(0, stdout);\n";
  }
  harness << "  return 0;\n}\n";
  harness.close();

  // Strict ISO modes: trigraphs are live, and a file must end with a line feed. C++98 for
  // firmware that includes the texts from C++ files.
  const std::string compilers[] = {
      std::string(C_COMPILER) + " -std=c99",
      *CLANG_COMPILER ? std::string(CLANG_COMPILER) + " -std=c99" : std::string(),
      std::string(CXX_COMPILER) + " -x c++ -std=c++98",
  };
  for (const std::string &cc : compilers) {
    // The clang entry is empty when no such compiler is configured, and is skipped.
    if (cc.empty()) continue;
    SCOPED_TRACE(cc);
    const std::string exe = dir / "harness";
    // The build uses -Werror with -pedantic, so any trigraph or other warning in the included
    // texts fails the test. The compiler log is shown when that happens.
    const std::string compile = cc + " -pedantic -Wall -Wextra -Werror -o '" + exe + "' '" +
                                dir / "harness.c" + "' 2>'" + dir / "cc.log" + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << testsupport::ReadFile(dir / "cc.log");
    ASSERT_EQ(std::system(("'" + exe + "' >'" + dir / "out.bin" + "'").c_str()), 0);
    const std::string got = testsupport::ReadFile(dir / "out.bin");
    size_t pos = 0;
    for (int i = 0; i < kFiles; ++i) {
      // The texts themselves never contain NUL, because the converter drops it, so each NUL marks
      // where one file's text ends.
      size_t end = got.find('\0', pos);
      ASSERT_NE(end, std::string::npos) << "file " << i;
      EXPECT_EQ(got.substr(pos, end - pos), expected[i]) << "file " << i;
      pos = end + 1;
    }
  }
}

/*---- The program ----*/

namespace {

struct RunResult {
  int exitCode;
  std::string err;
  std::string out;
};

// Runs textmold in `cwd` without a display and with a bare environment.
RunResult RunTextmold(const std::vector<std::string> &args, const std::string &cwd) {
  // With no DISPLAY in this environment, textmold takes its command-line path. HOME and
  // XDG_CONFIG_HOME point into the temporary folder so no user settings are read or written.
  // Sanitizer options are passed through so sanitizer builds still report.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + cwd,
                                  "XDG_CONFIG_HOME=" + cwd + "/config"};
  for (const char *keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char *v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  }
  std::vector<char *> envp, argv;
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = TEXTMOLD_EXE;
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (auto &a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errPath = cwd + "/stderr.txt";
  const std::string outPath = cwd + "/stdout.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, and standard output and standard error go to files in
  // cwd. The files are read back and then removed, so they never count as leftovers.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {-1, "spawn failed", ""};
  int status = 0;
  waitpid(pid, &status, 0);
  std::string err = testsupport::ReadFile(errPath), out = testsupport::ReadFile(outPath);
  fs::remove(errPath);
  fs::remove(outPath);
  // A process killed by a signal is reported as 128 plus the signal number. That is why the cases
  // below require exit codes under 128.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err, out};
}

}  // namespace

TEST(Textmold, CommandLineConvertsWithoutADisplayAndReportsOnStandardError) {
  const struct {
    const char *label;
    std::vector<std::string> args;
    const char *file;      // written before the run (nullptr: none)
    std::string bytes;
    const char *oldOutput; // existing output before the run
    int exitCode;          // -1: any non-zero
    const char *err;       // text standard error must contain ("" : must be empty)
    const char *output;    // output file and its contents after the run
    const char *contents;
    const char *out = "";  // text standard output must contain ("" : must be empty)
  } cases[] = {
      {"converts", {"a.txt"}, "a.txt", kBom + "Gr\xC3\xB6\xC3\x9F" "e\r\n", "old", 0, "",
       "a.c", "\"Gr\\xc3\\xb6\\xc3\\x9f\"\"e\"\n\"\"\n"},
      {"quoted token in one argument", {"\"my text.txt\""}, "my text.txt", kBom + "q", nullptr,
       0, "", "my text.c", "\"q\"\n"},
      {"name with blanks from the shell", {"my text.txt"}, "my text.txt", kBom + "q", nullptr, 0,
       "", "my text.c", "\"q\"\n"},
      {"only the first name counts", {"a.txt", "b.txt"}, "a.txt", kBom + "1", nullptr, 0,
       "only the first", "a.c", "\"1\"\n"},
      {"missing file", {"none.txt"}, nullptr, "", nullptr, -1, "none.txt: Error: File not found",
       "none.c", nullptr},
      {"not UTF-8 keeps the old output", {"a.txt"}, "a.txt", "plain", "old", -1,
       "Error: Source file is not a UTF8 file", "a.c", "old"},
      {"a C source is refused", {"a.C"}, "a.C", kBom + "x", nullptr, -1, "C file", "a.c",
       nullptr},
      {"no name and no display", {}, nullptr, "", nullptr, 2, "Usage: textmold", "", nullptr},
      {"unbalanced quote is no name", {"\"a.txt"}, "a.txt", kBom, nullptr, 2, "Usage", "a.c",
       nullptr},
      {"help", {"--help"}, nullptr, "", nullptr, 0, "", "", nullptr,
       "Usage: textmold <FILENAME.EXT>\nConverts a UTF-8 text file that starts with a byte "
       "order mark"},
      {"version", {"--version"}, nullptr, "", nullptr, 0, "", "", nullptr, "textmold 5.40\n"},
      {"a file named like an option", {"--", "--help"}, "--help", kBom + "h", nullptr, 0, "",
       "--help.c", "\"h\"\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    if (c.file) testsupport::WriteFile(dir / c.file, c.bytes);
    if (c.oldOutput) testsupport::WriteFile(dir / c.output, c.oldOutput);
    RunResult r = RunTextmold(c.args, dir.Path());
    // An exitCode of -1 in the table accepts any failure code, but not a crash.
    if (c.exitCode >= 0) {
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    } else {
      EXPECT_NE(r.exitCode, 0);
      EXPECT_LT(r.exitCode, 128) << "crashed";
    }
    // An empty err or out string means the stream must be completely empty, not just free of some
    // text.
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    if (*c.out) {
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, "");
    }
    // An empty output name skips the file check, as in the cases that convert nothing.
    if (*c.output) {
      if (c.contents) {
        EXPECT_EQ(testsupport::ReadFile(dir / c.output), c.contents);
      } else {
        EXPECT_FALSE(fs::exists(dir / c.output));
      }
    }
  }
}

// A file size limit makes the writes fail part-way, as on a full disk: the old output stays
// and no temporary file is left beside it.
TEST(Textmold, WriteFailurePartWayKeepsTheOldOutput) {
  TempDir dir;
  std::string text = kBom;
  // 4000 lines make the output much larger than the file size limit below, so writing fails
  // partway through.
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " \xC3\xA4\xC3\xB6\r\n";
  testsupport::WriteFile(dir / "big.txt", text);
  testsupport::WriteFile(dir / "big.c", "old");
  // trap '' XFSZ ignores the signal a process gets when it exceeds the file size limit. The
  // oversized write then fails with an error that textmold must report, instead of the process
  // being killed. The exec keeps textmold as the process whose status is checked.
  std::string cmd = "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "' XDG_CONFIG_HOME='" +
                    dir.Path() + "/config' sh -c \"trap '' XFSZ; ulimit -f 8; exec '" TEXTMOLD_EXE
                    "' big.txt\" >/dev/null 2>err.txt </dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "crashed";
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(testsupport::ReadFile(dir / "err.txt").find(TEXTCONV_MSG_WRITE_ERROR), std::string::npos)
      << testsupport::ReadFile(dir / "err.txt");
  EXPECT_EQ(testsupport::ReadFile(dir / "big.c"), "old");
  int entries = 0;
  // The config folder may be created by the run, so it is not counted.
  for (const auto &e : fs::directory_iterator(dir.Path())) entries += e.path().filename() != "config";
  EXPECT_EQ(entries, 3);  // big.txt, big.c, err.txt
}
