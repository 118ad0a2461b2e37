#include "textconv.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostlib/atomic_file.h"

/*---- Encoder ----*/

namespace {

bool IsHexDigit(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
}

// The third characters of the C trigraphs ("??=" is '#', "??/" is '\' ...). Compilers in
// strict ISO modes replace them even inside string literals.
bool IsTrigraphChar(uint8_t b) { return b != 0 && std::strchr("=(/)'<!>-", b) != nullptr; }

}  // namespace

void TEXTCONV_ENCODER::Begin() {
  escape_ = lastQuestion_ = heldQuestion_ = false;
  out_.Write("\"", 1);
}

// A held '?' is written as "\?" when the next written byte would complete a trigraph.
void TEXTCONV_ENCODER::FlushQuestion(bool beforeTrigraphChar) {
  if (!heldQuestion_) return;
  if (beforeTrigraphChar) {
    out_.Write("\\?", 2);
  } else {
    out_.Write("?", 1);
  }
  heldQuestion_ = false;
  escape_ = false;
}

void TEXTCONV_ENCODER::PutChar(uint8_t b) {
  static const char kHex[] = "0123456789abcdef";
  if (b == 0x0D) {
    FlushQuestion(false);
    out_.Write("\"\n\"", 3);
    escape_ = lastQuestion_ = false;
    return;
  }
  if (b < 0x20) return;  // line feeds, tabs, NUL and the other control bytes vanish
  if (b >= 0x7F) {
    // 0x7F too: a raw DEL in a source file is invisible and some tools strip it.
    FlushQuestion(false);
    char esc[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    out_.Write(esc, 4);
    escape_ = true;
    lastQuestion_ = false;
    return;
  }
  if (b == '?') {
    if (heldQuestion_) {
      FlushQuestion(false);
      lastQuestion_ = true;
    }
    if (lastQuestion_) {
      heldQuestion_ = true;
      return;
    }
    out_.Write("?", 1);
    escape_ = false;
    lastQuestion_ = true;
    return;
  }
  FlushQuestion(IsTrigraphChar(b));
  // "\xc3" followed by 'a' would read as one escape "\xc3a": close and reopen the literal.
  if (escape_ && IsHexDigit(b)) out_.Write("\"\"", 2);
  if (b == '"' || b == '\\') {
    char esc[2] = {'\\', char(b)};
    out_.Write(esc, 2);
  } else {
    char c = char(b);
    out_.Write(&c, 1);
  }
  escape_ = lastQuestion_ = false;
}

namespace {
// Bytes that are copied as they stand whatever comes before or after them.
bool IsPlain(uint8_t b) { return b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?'; }
}  // namespace

void TEXTCONV_ENCODER::Put(const uint8_t *data, size_t size) {
  size_t i = 0;
  while (i < size) {
    // Text is mostly runs of plain ASCII: one write per run. The run's first byte takes
    // the slow path when it may need quotes before it or a held '?' is pending.
    if (escape_ || heldQuestion_ || !IsPlain(data[i])) {
      PutChar(data[i++]);
      continue;
    }
    size_t end = i + 1;
    while (end < size && IsPlain(data[end])) ++end;
    out_.Write(reinterpret_cast<const char *>(data + i), end - i);
    lastQuestion_ = false;
    i = end;
  }
}

void TEXTCONV_ENCODER::End() {
  FlushQuestion(false);
  out_.Write("\"", 1);
}

std::string TextConv_Encode(const void *data, size_t size) {
  hostlib::TextOut out;
  TEXTCONV_ENCODER enc(out);
  enc.Begin();
  enc.Put(static_cast<const uint8_t *>(data), size);
  enc.End();
  return out.String();
}

/*---- File names ----*/

namespace {

// Position of the extension's dot in `path`, or npos. Only the last path component counts,
// and a dot that begins it (".profile") is part of the name.
size_t ExtensionDot(const std::string &path) {
  size_t slash = path.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= base) return std::string::npos;
  return dot;
}

}  // namespace

bool TextConv_IsCSource(const std::string &source) {
  size_t dot = ExtensionDot(source);
  return dot != std::string::npos && source.size() == dot + 2 &&
         (source[dot + 1] == 'c' || source[dot + 1] == 'C');
}

std::string TextConv_GetOutputName(const std::string &source) {
  size_t dot = ExtensionDot(source);
  if (dot == std::string::npos) return source + ".c";
  return source.substr(0, dot) + ".c";
}

bool TextConv_ParseCommandLine(const char *line, std::string *name) {
  name->clear();
  if (!line) return false;
  while (*line == ' ' || *line == '\t') ++line;
  if (*line == '"') {
    const char *end = std::strchr(line + 1, '"');
    if (!end) return false;
    name->assign(line + 1, end);
  } else {
    size_t n = std::strcspn(line, " \t");
    name->assign(line, n);
  }
  return !name->empty();
}

/*---- Conversion ----*/

namespace {

// Reads the source in pieces so that files of any size convert in constant memory.
class SourceFile {
 public:
  ~SourceFile() {
    if (fd_ >= 0) close(fd_);
  }
  // Returns nullptr or the message to show.
  const char *Open(const std::string &path) {
    // Non-blocking, so that a named pipe without a writer cannot stall the open; anything
    // but a regular file (pipe, device, socket) is refused before a byte is read.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      return (errno == ENOENT || errno == ENOTDIR) ? TEXTCONV_MSG_NOT_FOUND
                                                   : TEXTCONV_MSG_INVALID_HANDLE;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) return TEXTCONV_MSG_INVALID_HANDLE;
    if (!S_ISREG(st.st_mode)) return TEXTCONV_MSG_NOT_REGULAR;
    size_ = st.st_size;
    int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return TEXTCONV_MSG_READ_ERROR;
    return nullptr;
  }
  // Reads up to `size` bytes, fewer only at the end. Returns -1 on an error, or when the
  // file ends before the size it had when it was opened.
  ssize_t Read(uint8_t *buf, size_t size) {
    size_t got = 0;
    while (got < size) {
      ssize_t n = read(fd_, buf + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += size_t(n);
    }
    total_ += off_t(got);
    if (got < size && size_ >= 0 && total_ < size_) return -1;
    return ssize_t(got);
  }

 private:
  int fd_ = -1;
  off_t size_ = -1;
  off_t total_ = 0;
};

bool IsDirectory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int TextConv_ConvertFile(const std::string &source, bool fromCommandLine,
                         TEXTCONV_PROMPTS &prompts) {
  if (TextConv_IsCSource(source)) return TEXTCONV_REFUSED;
  auto fail = [&prompts](const char *text) {
    prompts.Message(TEXTCONV_CAPTION_ERROR, text);
    return TEXTCONV_FAILED;
  };
  SourceFile in;
  if (const char *msg = in.Open(source)) return fail(msg);

  static constexpr size_t kChunk = 64 * 1024;
  std::string buffer(kChunk, '\0');
  uint8_t *buf = reinterpret_cast<uint8_t *>(&buffer[0]);
  ssize_t n = in.Read(buf, kChunk);
  if (n < 0) return fail(TEXTCONV_MSG_READ_ERROR);
  // The mark is checked before the output is touched, so an existing .c file survives a
  // wrong source.
  if (n < 3 || buf[0] != 0xEF || buf[1] != 0xBB || buf[2] != 0xBF) {
    return fail(TEXTCONV_MSG_NOT_UTF8);
  }

  const std::string output = TextConv_GetOutputName(source);
  if (!fromCommandLine && hostlib::FileExists(output) &&
      !prompts.Question(TEXTCONV_CAPTION_QUESTION, TEXTCONV_MSG_OVERWRITE)) {
    return TEXTCONV_DECLINED;
  }
  if (IsDirectory(output)) return fail(TEXTCONV_MSG_INVALID_HANDLE);
  hostlib::AtomicFile file;
  if (!file.Open(output)) return fail(TEXTCONV_MSG_INVALID_HANDLE);
  {
    hostlib::TextOut out(file);
    TEXTCONV_ENCODER enc(out);
    enc.Begin();
    enc.Put(buf + 3, size_t(n) - 3);
    while (size_t(n) == kChunk) {
      n = in.Read(buf, kChunk);
      if (n < 0) return fail(TEXTCONV_MSG_READ_ERROR);
      enc.Put(buf, size_t(n));
    }
    enc.End();
    // C wants a source file to end with a line feed (clang -pedantic rejects it otherwise).
    out.Write("\n", 1);
    if (!out.Flush()) return fail(TEXTCONV_MSG_WRITE_ERROR);
  }
  if (!file.Commit()) return fail(TEXTCONV_MSG_WRITE_ERROR);
  return TEXTCONV_OK;
}
