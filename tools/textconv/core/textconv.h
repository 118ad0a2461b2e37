// UTF-8 text to C string literals.
//
// Every line of the source becomes one quoted literal; bytes outside printable ASCII become
// "\xhh" escapes so the text survives any source-file encoding the firmware build uses.
// No Qt here: the command line and the dialog both drive this through TEXTCONV_PROMPTS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hostlib/text_out.h"

// Message texts, shown as they stand.
#define TEXTCONV_CAPTION_ERROR "Error"
#define TEXTCONV_CAPTION_QUESTION "Question"
#define TEXTCONV_MSG_NOT_FOUND "File not found"
#define TEXTCONV_MSG_INVALID_HANDLE "Invalid file handle"
#define TEXTCONV_MSG_READ_ERROR "Error reading file"
#define TEXTCONV_MSG_WRITE_ERROR "Error writing file"
#define TEXTCONV_MSG_NOT_UTF8 "Source file is not a UTF8 file"
#define TEXTCONV_MSG_OVERWRITE "Overwrite existing file?"
#define TEXTCONV_MSG_NO_FILE "No file selected"
#define TEXTCONV_MSG_NOT_REGULAR "Not a regular file"

// Results of TextConv_ConvertFile.
enum {
  TEXTCONV_OK = 0,         // output written
  TEXTCONV_REFUSED = 1,    // the source is itself a .c file; nothing was done or shown
  TEXTCONV_DECLINED = 2,   // the user answered No to the overwrite question
  TEXTCONV_FAILED = 3,     // an error message was shown; no output was created or changed
};

// How a conversion talks to its user: message boxes in the dialog, standard error on the
// command line.
class TEXTCONV_PROMPTS {
 public:
  virtual ~TEXTCONV_PROMPTS() = default;
  virtual void Message(const char *caption, const char *text) = 0;
  // Returns true for Yes.
  virtual bool Question(const char *caption, const char *text) = 0;
};

// Streams source bytes (after the byte order mark) into literal text. Feed the bytes in
// any number of pieces; the output does not depend on where the pieces are cut.
// Requires Begin() first and End() last.
class TEXTCONV_ENCODER {
 public:
  explicit TEXTCONV_ENCODER(hostlib::TextOut &out) : out_(out) {}
  void Begin();
  void Put(const uint8_t *data, size_t size);
  void End();

 private:
  void PutChar(uint8_t b);
  void FlushQuestion(bool beforeTrigraphChar);

  hostlib::TextOut &out_;
  bool escape_ = false;        // the last thing written was a "\x" escape
  bool lastQuestion_ = false;  // the last byte written was a plain '?'
  bool heldQuestion_ = false;  // a '?' after a '?' waits for the next written byte
};

// The literal text of `size` source bytes that follow the byte order mark.
std::string TextConv_Encode(const void *data, size_t size);

// True when the source's extension, in lower case, is ".c".
bool TextConv_IsCSource(const std::string &source);
// The source name with its extension replaced by "c", or ".c" appended when the name has
// none. Dots in folder names and a leading dot of the file name do not start an extension.
std::string TextConv_GetOutputName(const std::string &source);

// The file name at the start of a command line: leading spaces are skipped; a token that
// begins with a double quote runs to the matching quote, which are removed; otherwise it
// runs to the next space. Returns false (no name) for an empty line or an unbalanced quote.
bool TextConv_ParseCommandLine(const char *line, std::string *name);

// Converts `source` into TextConv_GetOutputName(source): the literal text of the bytes
// after the byte order mark and a final line feed. The byte order mark is checked
// before anything is written; the output appears complete or not at all. Without
// `fromCommandLine` an existing output is replaced only when the user agrees. Returns one
// of the TEXTCONV_ results.
int TextConv_ConvertFile(const std::string &source, bool fromCommandLine,
                         TEXTCONV_PROMPTS &prompts);
