/*
 * Parses and runs the font tool's command line. CMDLINE_Run walks argv. A word starting with '-'
 * or '/' is matched by prefix against the command table, and the rest of the word becomes a
 * CmdArgs cursor that the action reads with GetString, GetHexValue, GetDecValue, CheckSeparator
 * and Lookup. Any other word is the single font file to load. Each action returns an Outcome: a
 * reader error stops the loop and a help request prints the generated help. Flags on the app
 * object, such as commandLineMode, messagesSuppressed and failed, carry state between commands and
 * into the exit code.
 */
#include "cmdline.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "font_render.h"
#include "glyph_sheet.h"

// Lookup returns 1-based positions, so THIN is 1 and HEAVY_ITALIC is 18. Odd positions are upright
// and even ones italic, and CmdCreate turns this order into weight and italic.
const char *const CMDLINE_Styles[] = {"THIN",   "THIN_ITALIC",   "EXTRALIGHT", "EXTRALIGHT_ITALIC",
                                      "LIGHT",  "LIGHT_ITALIC",  "REGULAR",    "REGULAR_ITALIC",
                                      "MEDIUM", "MEDIUM_ITALIC", "SEMIBOLD",   "SEMIBOLD_ITALIC",
                                      "BOLD",   "BOLD_ITALIC",   "EXTRABOLD",  "EXTRABOLD_ITALIC",
                                      "HEAVY",  "HEAVY_ITALIC",  nullptr};
// CmdCreate passes the 0-based index as the font type and treats indexes from FONT_TYPE_EXT on as
// extended types.
const char *const CMDLINE_Types[] = {"STD",     "AA2",     "AA4",     "EXT",
                                     "EXT_FRM", "EXT_AA2", "EXT_AA4", nullptr};
// The 0-based index is passed on as the encoding and compared with FONT_ENC_UC16.
const char *const CMDLINE_Encodings[] = {"UC16", "ISO8859", "JIS", nullptr};
const char *const CMDLINE_Methods[] = {"OS", "INTERNAL", nullptr};
const char *const CMDLINE_SaveTypes[] = {"C", "SIF", "XBF", nullptr};
// Their 1-based positions pick the row and column of kOps in CmdEdit.
static const char *const kEditActions[] = {"DEL", "INS", nullptr};
static const char *const kEditDetails[] = {"TOP", "BOTTOM", nullptr};

// ---- argument readers ----

void CmdArgs::Fail(const char *text) {
  // error_ is also read by CheckSeparator, so a separator check after a failed read fails without
  // a second report.
  error_ = true;
  app_->ReportError(text);
}

bool CmdArgs::GetString(std::string *out, size_t size) {
  error_ = false;
  out->clear();
  while (*p_ && !(*p_ == ',' && !out->empty())) out->push_back(*p_++);
  // size is a maximum length. The cursor has already moved past the whole text even when the text
  // is rejected.
  if (out->size() > size) {
    Fail("CMDLINE_GetString: String to long");
    return false;
  }
  if (out->empty()) {
    Fail("CMDLINE_GetString: Missing string");
    return false;
  }
  return true;
}

bool CmdArgs::GetHexValue(long long *value) {
  error_ = false;
  *value = 0;
  // ',' and '-' are allowed so they can end a value. 'x' is accepted only as the second character,
  // as in "0x1F".
  static const char kSet[] = "01234567890abcdefxABCDEF-,";
  std::string text;
  while (*p_) {
    char c = *p_;
    if (!std::strchr(kSet, c)) {
      Fail("CMDLINE_GetHexValue: Not a hex value");
      return false;
    }
    // A ',' or '-' ends the value unless it comes first. So "20-7F" stops at the range dash, while
    // a leading minus is kept.
    if ((c == ',' || c == '-') && !text.empty()) break;
    if (c == 'x' && text.size() != 1) {
      Fail("CMDLINE_GetHexValue: Not a hex value");
      return false;
    }
    text.push_back(c);
    ++p_;
  }
  if (text.empty()) {
    Fail("CMDLINE_GetHexValue: Missing value");
    return false;
  }
  size_t i = 0;
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  }
  // An optional "0x" after the sign is skipped, so "0x1F" and "1F" both give 31.
  if (text.compare(i, 2, "0x") == 0) i += 2;
  long long v = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) {
      Fail("Not a hex value");
      return false;
    }
    digits = true;
    // Once v reaches 2^40, further digits are ignored, which keeps v * 16 + d well inside long
    // long.
    if (v < (1LL << 40)) v = v * 16 + d;  // saturates far above any code
  }
  if (!digits) {
    Fail("Not a hex value");
    return false;
  }
  // Codes are never negative; a negative first code would address nothing sensible.
  if (negative && v != 0) {
    // Only a nonzero negative fails; "-0" gives zero.
    Fail("CMDLINE_GetHexValue: Negative values are not allowed");
    return false;
  }
  *value = v;
  return true;
}

bool CmdArgs::GetDecValue(long long *value) {
  error_ = false;
  *value = 0;
  std::string text;
  while (*p_) {
    char c = *p_;
    // Uses the same scan as GetHexValue with decimal digits: a ',' or '-' ends the number unless
    // it comes first, so a minus sign can only lead.
    if (!std::strchr("01234567890-,", c)) {
      Fail("CMDLINE_GetDecValue: Not a decimal value");
      return false;
    }
    if ((c == ',' || c == '-') && !text.empty()) break;
    text.push_back(c);
    ++p_;
  }
  if (text.empty()) {
    Fail("CMDLINE_GetDecValue: Missing value");
    return false;
  }
  // strtoll converts the collected text. A lone "-", or text starting with a comma, gives 0, and a
  // value beyond the long long range comes back as that type's limit.
  errno = 0;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

bool CmdArgs::CheckSeparator(char expected) {
  // After a failed read the check fails silently, because that read already reported its error.
  if (error_) return false;
  if (*p_ != expected) {
    Fail("Wrong separator");
    return false;
  }
  ++p_;
  return true;
}

// Returns the 1-based position of word in the null-terminated list, or 0 after reporting the word.
// Matching is exact and case-sensitive.
int CmdArgs::Lookup(const std::string &word, const char *const *list) {
  for (int i = 0; list[i]; ++i)
    if (word == list[i]) return i + 1;
  Fail(("Illegal option: " + word).c_str());
  return 0;
}

// ---- the command table ----

namespace {

enum class Outcome { kOk, kFailed, kReaderError, kHelp };

typedef Outcome (*Action)(GlyphApp &app, CmdArgs &args);

Outcome Done(bool ok) { return ok ? Outcome::kOk : Outcome::kFailed; }

// A font file given to "create" in place of an installed family: the file's own family
// name stands in the banner, so the font equals the one made from the installed family.
bool FamilyOfFile(GlyphApp &app, const std::string &file, int faceIndex, std::string *family) {
  // Only the last four characters are compared, in all-lower or all-upper case, so a mixed-case
  // ".Bdf" is not treated as BDF.
  std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
  std::string error;
  if (ext == ".bdf" || ext == ".BDF")
    error = "Fonts can be created from TrueType and OpenType files only; a BDF file is read as "
            "the font file argument: " + file;
  else
    FONT_FamilyOfFile(file, faceIndex, family, &error);
  if (error.empty()) return true;
  app.ReportError(error.c_str());
  return false;
}

Outcome CmdCreate(GlyphApp &app, CmdArgs &a) {
  std::string face, style, type, encoding, method;
  long long height = 0;
  if (!a.GetString(&face, 200) || !a.CheckSeparator(',')) return Outcome::kReaderError;
  std::string file;
  int faceIndex = 0;
  // When FONT_SplitFontFileName reports a file name, face is replaced by that file's family name.
  // For an installed family, file stays empty.
  if (FONT_SplitFontFileName(face, &file, &faceIndex) && !FamilyOfFile(app, file, faceIndex, &face))
    return Outcome::kFailed;
  // The existence check applies only to installed families. A family read from a file skips it,
  // but must still fit FONT_MAX_FACENAME.
  if ((file.empty() && !FONT_FaceExists(face.c_str())) || face.size() > FONT_MAX_FACENAME) {
    app.ReportError("Font does not exist");
    return Outcome::kFailed;
  }
  if (!a.GetString(&style, 200) || !a.CheckSeparator(',')) return Outcome::kReaderError;
  int s = a.Lookup(style, CMDLINE_Styles);
  if (!s) return Outcome::kReaderError;
  if (!a.GetDecValue(&height) || !a.CheckSeparator(',')) return Outcome::kReaderError;
  if (!a.GetString(&type, 200) || !a.CheckSeparator(',')) return Outcome::kReaderError;
  int t = a.Lookup(type, CMDLINE_Types);
  if (!t) return Outcome::kReaderError;
  if (!a.GetString(&encoding, 200)) return Outcome::kReaderError;
  int e = a.Lookup(encoding, CMDLINE_Encodings);
  if (!e) return Outcome::kReaderError;
  // t - 1 and e - 1 are the 0-based table positions. Any type from FONT_TYPE_EXT on requires UC16.
  if (t - 1 >= FONT_TYPE_EXT && e - 1 != FONT_ENC_UC16) {
    app.ReportError("Extended fonts can only be created using Unicode encoding.");
    return Outcome::kFailed;
  }
  // Method defaults to the first entry, OS, when no fourth field follows.
  int m = 1;
  if (a.Peek(',')) {
    a.CheckSeparator(',');
    if (!a.GetString(&method, 200)) return Outcome::kReaderError;
    m = a.Lookup(method, CMDLINE_Methods);
    if (!m) return Outcome::kReaderError;
  }
  // Height is checked only after every field has been read, so a reader error on a later field
  // takes precedence.
  if (height < 1 || height > 1024) {
    app.ReportError("Illegal font height (1 to 1024 pixels)");
    return Outcome::kFailed;
  }
  FONT_LOGFONT lf{};
  // At most FONT_MAX_FACENAME bytes are copied, and face.size() was checked above not to exceed
  // that.
  std::strncpy(lf.faceName, face.c_str(), FONT_MAX_FACENAME);
  lf.height = int(height);
  // Weight steps by 100 per style pair: THIN (1) and THIN_ITALIC (2) give 100, REGULAR (7) gives
  // 400 and HEAVY_ITALIC (18) gives 900. Even positions are italic.
  lf.weight = (s + 1) / 2 * 100;
  lf.italic = s % 2 == 0;
  return Done(app.Create(lf, t - 1, e - 1, m - 1, file, faceIndex));
}

Outcome CmdEdit(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  std::string action, detail;
  int act = 0, det = 0;
  if (!a.GetString(&action, 200) || !(act = a.Lookup(action, kEditActions)) ||
      !a.CheckSeparator(','))
    return Outcome::kReaderError;
  if (!a.GetString(&detail, 200) || !(det = a.Lookup(detail, kEditDetails)))
    return Outcome::kReaderError;
  long long count = 1;
  if (a.Peek(',')) {
    // The result is ignored because this only advances past the comma Peek found.
    a.CheckSeparator(',');
    if (!a.GetDecValue(&count)) return Outcome::kReaderError;
    if (count < 1) {
      app.ReportError("Illegal edit commandline parameter <CNT>. Needs to be >0");
      return Outcome::kFailed;
    }
  }
  static const int kOps[2][2] = {{FONT_EDIT_DELETE_TOP, FONT_EDIT_DELETE_BOTTOM},
                                 {FONT_EDIT_INSERT_TOP, FONT_EDIT_INSERT_BOTTOM}};
  // kOps rows are DEL and INS, and its columns are TOP and BOTTOM. Counts above 1024 are cut to
  // 1024.
  return Done(app.Edit(kOps[act - 1][det - 1], int(count > 1024 ? 1024 : count)));
}

Outcome CmdEnable(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  long long first = 0, last = 0, state = 0;
  if (!a.GetHexValue(&first) || !a.CheckSeparator('-') || !a.GetHexValue(&last) ||
      !a.CheckSeparator(',') || !a.GetDecValue(&state))
    return Outcome::kReaderError;
  bool ok = true;
  if (last < first) {
    app.ReportError("Wrong parameters in '-enable' command: First > Last!");
    // On a bad range both bounds are reset to 0. The command then goes on to check the state and
    // call EnableRange before returning the failure.
    first = last = 0;
    ok = false;
  } else if (last > 0xFFFF) {
    app.ReportError("Wrong parameters in '-enable' command: Last exceeds 0xFFFF!");
    first = last = 0;
    ok = false;
  }
  // Any state other than 0 or 1 fails before EnableRange is called.
  if (state != 0 && state != 1) {
    app.ReportError("Illegal state");
    return Outcome::kFailed;
  }
  app.EnableRange(unsigned(first), unsigned(last), state == 1);
  return Done(ok);
}

Outcome CmdMerge(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  std::string name;
  if (!a.GetString(&name, 260)) return Outcome::kReaderError;
  return Done(app.Merge(name));
}

Outcome CmdReadPattern(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  std::string name;
  if (!a.GetString(&name, 260)) return Outcome::kReaderError;
  return Done(app.ReadPattern(name));
}

Outcome CmdSavePattern(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  std::string name;
  if (!a.GetString(&name, 260)) return Outcome::kReaderError;
  return Done(app.SavePattern(name));
}

Outcome CmdSaveAs(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  std::string name, type;
  if (!a.GetString(&name, 260) || !a.CheckSeparator(',') || !a.GetString(&type, 200))
    return Outcome::kReaderError;
  int t = a.Lookup(type, CMDLINE_SaveTypes);
  if (!t) return Outcome::kReaderError;
  return Done(app.SaveAs(name, t - 1));
}

// CODE as a hexadecimal value, then a separator.
bool ReadCode(CmdArgs &a, long long *code) { return a.GetHexValue(code) && a.CheckSeparator(','); }

Outcome CmdCharEdit(GlyphApp &app, CmdArgs &a) {
  long long code = 0, count = 1;
  std::string op;
  int o = 0;
  // o is the 1-based position in FONT_EditOpNames, and it is passed on 0-based.
  if (!ReadCode(a, &code) || !a.GetString(&op, 200) || !(o = a.Lookup(op, FONT_EditOpNames)))
    return Outcome::kReaderError;
  if (a.Peek(',')) {
    a.CheckSeparator(',');
    if (!a.GetDecValue(&count)) return Outcome::kReaderError;
    if (count < 1) {
      app.ReportError("Illegal edit commandline parameter <CNT>. Needs to be >0");
      return Outcome::kFailed;
    }
  }
  // Counts above 1024 are cut to 1024, as in CmdEdit.
  return Done(app.EditChar(unsigned(code), o - 1, int(count > 1024 ? 1024 : count)));
}

Outcome CmdPixel(GlyphApp &app, CmdArgs &a) {
  long long code = 0, x = 0, y = 0, value = 0;
  if (!ReadCode(a, &code) || !a.GetDecValue(&x) || !a.CheckSeparator(',') || !a.GetDecValue(&y) ||
      !a.CheckSeparator(',') || !a.GetDecValue(&value))
    return Outcome::kReaderError;
  // VALUE may run from -1 to 15, and the help text names -1 as the frame value. X and Y are
  // limited to 0..4096 here.
  if (x < 0 || y < 0 || x > 4096 || y > 4096 || value < -1 || value > 15) {
    app.ReportError("The pixel or its value lies outside the character or the font type");
    return Outcome::kFailed;
  }
  return Done(app.SetPixel(unsigned(code), int(x), int(y), int(value)));
}

Outcome CmdToggle(GlyphApp &app, CmdArgs &a) {
  long long code = 0;
  if (!a.GetHexValue(&code)) return Outcome::kReaderError;
  return Done(app.ToggleChar(unsigned(code)));
}

Outcome CmdPreview(GlyphApp &app, CmdArgs &a) {
  if (!app.Font()) {
    app.ReportError("No font data");
    return Outcome::kFailed;
  }
  std::string name;
  if (!a.GetString(&name, 260)) return Outcome::kReaderError;
  std::string error = FONT_WriteGlyphSheet(app.Font(), name);
  // FONT_WriteGlyphSheet signals failure by returning a non-empty message.
  if (!error.empty()) app.ReportError(error);
  return Done(error.empty());
}

Outcome CmdNoMessages(GlyphApp &app, CmdArgs &) {
  app.messagesSuppressed = true;
  return Outcome::kOk;
}

Outcome CmdExit(GlyphApp &app, CmdArgs &) {
  app.exitRequested = true;
  return Outcome::kOk;
}

Outcome CmdHelp(GlyphApp &, CmdArgs &) { return Outcome::kHelp; }

std::string CreateHelp() {
  // Entries run parallel to CMDLINE_Styles, since both are read with the same index i.
  static const char *const kDescriptions[] = {
      "a thin",   "a thin italic",   "an extra light", "an extra light italic",
      "a light",  "a light italic",  "a regular",      "a regular italic",
      "a medium", "a medium italic", "a semi bold",    "a semi bold italic",
      "a bold",   "a bold italic",   "an extra bold",  "an extra bold italic",
      "a heavy",  "a heavy italic"};
  std::string text =
      "\t\t<FONTNAME>,<STYLE>,<HEIGHT>,<TYPE>,<ENCODING>[,<METHOD>] Create font\r\n"
      "\t\t- FONTNAME:\r\n\t\t\tName of font to be used\r\n\t\t- STYLE:\r\n";
  for (int i = 0; CMDLINE_Styles[i]; ++i) {
    // Tabs that line up the descriptions.
    size_t len = std::strlen(CMDLINE_Styles[i]);
    // Names of 16 or more characters get one tab, 8 to 15 get two, and shorter ones three. So
    // REGULAR (7) gets three, EXTRALIGHT (10) two and EXTRABOLD_ITALIC (16) one.
    int tabs = len >= 16 ? 1 : len >= 8 ? 2 : 3;
    text += "\t\t\t" + std::string(CMDLINE_Styles[i]) + std::string(size_t(tabs), '\t') +
            "- Creates " + kDescriptions[i] + " font\r\n";
  }
  text +=
      "\t\t- HEIGHT:\r\n\t\t\tHeight in pixels of font to be created\r\n\t\t- TYPE:\r\n"
      "\t\t\tSTD\t\t- Standard 1bpp font\r\n\t\t\tAA2\t\t- Antialiased font (2bpp)\r\n"
      "\t\t\tAA4\t\t- Antialiased font (4bpp)\r\n\t\t\tEXT\t\t- Extended font\r\n"
      "\t\t\tEXT_FRM\t- Extended framed font\r\n\t\t\tEXT_AA2\t\t- Extended antialiased font "
      "(2bpp)\r\n"
      "\t\t\tEXT_AA4\t\t- Extended antialiased font (4bpp)\r\n\t\t- ENCODING:\r\n"
      "\t\t\tUC16\t- 16 bit Unicode encoding\r\n\t\t\tISO8859\t- 8 bit ASCII + ISO8859\r\n"
      "\t\t\tJIS\t- Shift JIS\r\n\t\t- METHOD:\r\n"
      "\t\t\tOS\t\t- Antialiasing of operating system, default is 'OS'\r\n"
      "\t\t\tINTERNAL\t- Internal antialiasing method";
  return text;
}

struct Command {
  const char *name;
  Action action;
  std::string help;
};

const Command *Commands() {
  // Commands are matched by prefix in table order, so the first name that starts the argument
  // wins, and the null entry ends the table. The static table is built on the first call, which
  // also runs CreateHelp once.
  static const Command kCommands[] = {
      {"exit", CmdExit, "\t\tFinish application after job"},
      {"create", CmdCreate, CreateHelp()},
      {"edit", CmdEdit,
       "\t\t<ACTION>,<DETAIL>[,<CNT>] Equivalent to the 'Edit' menu\r\n\t\t- ACTION:\r\n"
       "\t\t\tDEL\t- Deletes pixels\r\n\t\t\tINS\t- Inserts pixels\r\n\t\t- DETAIL:\r\n"
       "\t\t\tTOP\t- ...from top\r\n\t\t\tBOTTOM\t- ...from bottom\r\n\t\t- CNT:\r\n"
       "\t\t\tNumber of operations, needs to be >0. Default is 1"},
      {"enable", CmdEnable,
       "\t\t<FIRST-LAST>,<STATE> Enables or disables the given range of characters\r\n"
       "\t\t- FIRST-LAST:\r\n\t\t\tHexadecimal values separated by a '-' defining the range of "
       "characters\r\n\t\t- STATE:\r\n\t\t\t0\t- Disables the given range\r\n"
       "\t\t\t1\t- Enables the given range"},
      {"merge", CmdMerge,
       "\t\t<FILENAME> Merges the given file to the current content\r\n"
       "\t\t\tA 'C', 'XBF' or 'BDF' file"},
      {"readpattern", CmdReadPattern, "\t<FILENAME> Reads a pattern file"},
      {"saveas", CmdSaveAs,
       "\t\t<FILENAME>,<TYPE> Saves the font data as 'C', 'SIF' or 'XBF' file font\r\n"
       "\t\t- FILENAME:\r\n\t\t\tFile name including extension\r\n\t\t- TYPE:\r\n"
       "\t\t\tC\t- \"C\" file\r\n\t\t\tSIF\t- System independent font file\r\n"
       "\t\t\tXBF\t- External binary font file"},
      {"nomessages", CmdNoMessages, "\tSuppress messages in command line mode"},
      {"?", CmdHelp, "\t\tShows this box\n"},
      {"savepattern", CmdSavePattern,
       "\t<FILENAME> Saves the enabled characters as a pattern file"},
      {"charedit", CmdCharEdit,
       "\t<CODE>,<OPERATION>[,<CNT>] An operation of the 'Edit' menu on one character\r\n"
       "\t\t- CODE:\r\n\t\t\tHexadecimal character code\r\n\t\t- OPERATION:\r\n"
       "\t\t\tINSERT_, DELETE_, SHIFT_, MOVE_ + RIGHT, LEFT, TOP/UP, BOTTOM/DOWN;\r\n"
       "\t\t\tDIST_INCREASE, DIST_DECREASE, HEIGHT_INSERT_TOP, HEIGHT_INSERT_BOTTOM,\r\n"
       "\t\t\tHEIGHT_DELETE_TOP, HEIGHT_DELETE_BOTTOM"},
      {"pixel", CmdPixel, "\t\t<CODE>,<X>,<Y>,<VALUE> Sets a pixel of a character (-1: frame)"},
      {"toggle", CmdToggle, "\t\t<CODE> Enables or disables one character"},
      {"preview", CmdPreview,
       "\t<FILENAME> Saves a PNG sheet of the enabled characters with their codes"},
      {nullptr, nullptr, ""}};
  return kCommands;
}

}  // namespace

std::string CMDLINE_GetHelpText() {
  std::string text = "Valid command line options:\r\n\r\n";
  for (const Command *c = Commands(); c->name; ++c)
    text += std::string("-") + c->name + c->help + "\r\n";
  text +=
      "\r\nA font file before the commands ('C', 'XBF' or 'BDF') is loaded first:\r\n"
      "\tglyphmold font.bdf -saveasout.c,C -exit\r\n";
  return text;
}

int CMDLINE_Run(GlyphApp &app, int argc, char **argv) {
  if (argc <= 1) {
    // No window to open: say how the program is used.
    app.Print(CMDLINE_GetHelpText());
    // Without arguments, only the help text is printed and the usage code is returned.
    return CMDLINE_EXIT_USAGE;
  }
  bool fileLoaded = false;
  int usage = 0;
  // The loop also ends as soon as app.stopped is set.
  for (int i = 1; i < argc && !app.stopped; ++i) {
    const char *arg = argv[i];
    // An argument of 260 characters or more stops processing with the usage code.
    if (std::strlen(arg) >= 260) {
      app.commandLineMode = true;
      app.ReportError("Argument too long!");
      usage = CMDLINE_EXIT_USAGE;
      break;
    }
    if (arg[0] == '-' || arg[0] == '/') {
      const char *text = arg + 1;
      const Command *found = nullptr;
      for (const Command *c = Commands(); c->name; ++c)
        if (std::strncmp(text, c->name, std::strlen(c->name)) == 0) {
          found = c;
          break;
        }
      if (!found) {
        // An unknown command returns at once with the usage code, skipping any later arguments.
        app.PrintError(std::string("\n\"") + text + "\" is not a valid command !\n\n");
        return CMDLINE_EXIT_USAGE;
      }
      // The flag is set before the action runs, so any error the action reports happens in that
      // mode.
      app.commandLineMode = true;
      CmdArgs args(&app, text + std::strlen(found->name));
      Outcome outcome = found->action(app, args);
      if (outcome == Outcome::kHelp) {
        app.Print(CMDLINE_GetHelpText());
        // Help ends processing, but the exit code still reflects earlier failures.
        return app.failed ? CMDLINE_EXIT_ERROR : CMDLINE_EXIT_OK;
      }
      // A reader error stops the remaining arguments; any other outcome moves on to the next
      // argument.
      if (outcome == Outcome::kReaderError) break;
      continue;
    }
    // A font file.
    if (fileLoaded) {
      // Only one font file is allowed. A second ends the run with the usage code, and help is
      // printed only in command-line mode with messages on.
      if (app.commandLineMode && !app.messagesSuppressed) app.Print(CMDLINE_GetHelpText());
      usage = CMDLINE_EXIT_USAGE;
      break;
    }
    std::string ext = GLYPH_Extension(arg);
    // Only the extensions .c, .xbf and .bdf, as returned by GLYPH_Extension, are loaded; anything
    // else gives the usage code.
    if (ext != ".c" && ext != ".xbf" && ext != ".bdf") {
      usage = CMDLINE_EXIT_USAGE;
      // With messages suppressed, a bad extension only sets app.failed.
      if (app.messagesSuppressed) {
        app.failed = true;
        break;
      }
      if (app.commandLineMode) {
        app.ReportError("File extension must be 'XBF' or 'C'");
      } else {
        app.PrintError("\nFile extension must be 'XBF' or 'C'\n\n");
      }
      break;
    }
    app.commandLineMode = true;
    fileLoaded = true;
    // A load failure does not stop later commands. fileLoaded is already set, so a second file is
    // still refused.
    if (!app.LoadFile(arg)) continue;
  }
  // A usage error takes precedence over app.failed in the exit code.
  if (usage) return usage;
  return app.failed ? CMDLINE_EXIT_ERROR : CMDLINE_EXIT_OK;
}
