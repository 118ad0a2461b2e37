// The saved inputs of the palette and command-line fuzzers go through the fuzzers' own
// entries: none may crash, leak or break the checks there (the sanitizer build runs this
// too). Each test runs in a process of its own, so the entries' private folders and
// working directory stay apart.
#include "fuzz/fuzz_replay.h"

int FuzzPaletteOne(const uint8_t *pData, size_t NumBytes);
int FuzzPixmoldCmdlineOne(const uint8_t *pData, size_t NumBytes);

namespace {

TEST(PixmoldFuzzReplay, PaletteFiles) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/palette", FuzzPaletteOne);
}
TEST(PixmoldFuzzReplay, CommandLines) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/pixmold_cmdline", FuzzPixmoldCmdlineOne);
}

}  // namespace
