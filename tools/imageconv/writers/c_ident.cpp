// Identifier of the generated arrays and record, built from the output file name.
#include <cstring>

#include "c_bitmap_writer.h"
#include "report.h"

namespace {

bool IsIdentChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

int CBitmap_BuildIdent(const char *sFileName, std::string &id) {
  size_t len = std::strlen(sFileName);
  if (len >= 260) {
    ShowError("Path is too long");
    return 1;
  }
  const char *base = std::strrchr(sFileName, '/');
  base = base ? base + 1 : sFileName;
  const char *dot = std::strrchr(base, '.');
  std::string name(base, dot ? size_t(dot - base) : std::strlen(base));
  // Removing every occurrence of each offending character in turn leaves exactly the
  // identifier characters, in their order.
  id.clear();
  for (char c : name) {
    if (IsIdentChar(static_cast<unsigned char>(c))) id += c;
  }
  if (id.empty()) {
    ShowError("Illegal identifier");
    return 1;
  }
  return 0;
}
