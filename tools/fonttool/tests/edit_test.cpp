// The editing operations against a reference model of the pixel grid: random sequences of
// operations on random characters of every type; after each step the font equals the
// model (boxes, placement, advance, every pixel, both planes the same size) and the log
// has the operation's line.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "font_edit.h"
#include "test_fonts.h"

namespace {

// One modelled character: a w x h box placed by x0 and yTop with advance xDist. Its pixels are
// stored row by row, and Reshape and Roll rebuild that list whenever the box changes.
struct MChar {
  int w, h, x0, yTop, xDist;
  std::vector<int> px;  // h rows of w values, -1 frame
  bool follows;         // standard character of ySize 0: its rows are the font height
  // Reads row-major at y * w + x without a bounds check, so callers keep x < w and y < h.
  int At(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The expected state of the whole font. The map holds only the codes that Take found existing. The
// log is the expected edit log: Apply appends to it and ExpectEqual compares it with the font's
// own log.
struct Model {
  int type, height, baseline, maxWidth;
  std::map<int, MChar> chars;
  std::string log;
};

// Extended types are assumed to be numbered from FONT_TYPE_EXT upwards. Apply uses this to choose
// between row edits on one character (extended) and row edits on the whole font (standard).
bool Ext(int type) { return type >= FONT_TYPE_EXT; }

Model Take(const FONT_CONTEXT *font) {
  Model m{font->type, font->height, font->baseline, font->maxWidth, {}, font->editLog};
  for (int code = 0; code < FONT_NUM_CODES; ++code) {
    const FONT_CHAR &c = font->chars[code];
    if (!c.exists) continue;
    // The row count comes from FONT_GetRows rather than ySize, because a ySize of 0 still has
    // rows; that same case sets follows.
    MChar mc{c.xSize, FONT_GetRows(font, &c), c.x0, c.yTop, c.xDist, {}, c.ySize == 0};
    for (int y = 0; y < mc.h; ++y)
      for (int x = 0; x < mc.w; ++x) mc.px.push_back(FONT_GetPixel(font, uint16_t(code), x, y));
    m.chars[code] = mc;
  }
  return m;
}

// The grid with (dx, dy) moved into a w x h box.
void Reshape(MChar &c, int w, int h, int dx, int dy) {
  // Copies into a zero-filled w x h grid at offset (dx, dy) and drops whatever falls outside. For
  // example, Reshape(c, w + 1, h, 1, 0) moves every column right by one and leaves column 0 at
  // zero, while dy = -1 with h - 1 drops the top row.
  std::vector<int> px(size_t(w) * h, 0);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      int tx = x + dx, ty = y + dy;
      if (tx >= 0 && ty >= 0 && tx < w && ty < h) px[size_t(ty) * w + tx] = c.At(x, y);
    }
  c.w = w;
  c.h = h;
  c.px = px;
}

void Roll(MChar &c, int dx, int dy) {
  // An empty box returns early, which also keeps the modulo below from dividing by zero.
  if (c.w <= 0 || c.h <= 0) return;
  std::vector<int> px(c.px.size());
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      px[size_t((y + dy + c.h) % c.h) * c.w + (x + dx + c.w) % c.w] = c.At(x, y);
  c.px = px;
}

// What the operation table says, restated on the model.
void Apply(Model &m, int op, int code) {
  // The line is added before the switch, so steps that change nothing are still logged, matching
  // the font.
  m.log += FONT_PadLine(FONT_GetEditLogLine(op, uint16_t(code)));
  // operator[] inserts a zeroed entry for a code the model lacks.
  MChar &c = m.chars[code];
  bool ext = Ext(m.type);
  // Standard types: each character of nonzero width gains or loses one row, at the top (pixels
  // move by one row) or at the bottom, and the font height moves by one. Clearing follows keeps
  // later setHeight calls from resizing these characters.
  auto allRows = [&](bool insert, bool top) {
    for (auto &kv : m.chars) {
      MChar &k = kv.second;
      if (k.w <= 0) continue;
      Reshape(k, k.w, insert ? k.h + 1 : k.h - 1, 0, top ? (insert ? 1 : -1) : 0);
      k.follows = false;
    }
    m.height += insert ? 1 : -1;
  };
  // Only characters marked follows are resized to the new height; rows are added or cut at the
  // bottom, and every other box keeps its size.
  auto setHeight = [&](int height) {
    m.height = height;
    for (auto &kv : m.chars)
      if (kv.second.follows) Reshape(kv.second, kv.second.w, height, 0, 0);
  };
  switch (op) {
    case FONT_EDIT_INSERT_RIGHT:
      Reshape(c, c.w + 1, c.h, 0, 0);
      // The advance grows with the new column; the delete cases below shrink it with the removed
      // one.
      c.xDist++;
      break;
    case FONT_EDIT_INSERT_LEFT:
      Reshape(c, c.w + 1, c.h, 1, 0);
      c.xDist++;
      break;
    case FONT_EDIT_DELETE_RIGHT:
      // At width 0 a delete changes nothing, though the log line is still added.
      if (c.w > 0) {
        Reshape(c, c.w - 1, c.h, 0, 0);
        c.xDist--;
      }
      break;
    case FONT_EDIT_DELETE_LEFT:
      if (c.w > 0) {
        Reshape(c, c.w - 1, c.h, -1, 0);
        c.xDist--;
      }
      break;
    case FONT_EDIT_INSERT_TOP:
      if (!ext)
        allRows(true, true);
      else if (c.yTop < m.baseline) {
        Reshape(c, c.w, c.h + 1, 0, 1);
        c.yTop++;
      }
      break;
    case FONT_EDIT_INSERT_BOTTOM:
      if (!ext)
        allRows(true, false);
      else if (m.baseline + c.h - c.yTop < m.height)
        Reshape(c, c.w, c.h + 1, 0, 0);
      break;
    case FONT_EDIT_DELETE_TOP:
      if (!ext) {
        // Standard fonts keep at least one font row; extended characters keep at least one row
        // each.
        if (m.height > 1) allRows(false, true);
      } else if (c.h > 1) {
        Reshape(c, c.w, c.h - 1, 0, -1);
        c.yTop--;
      }
      break;
    case FONT_EDIT_DELETE_BOTTOM:
      if (!ext) {
        if (m.height > 1) allRows(false, false);
      } else if (c.h > 1)
        Reshape(c, c.w, c.h - 1, 0, 0);
      break;
    case FONT_EDIT_SHIFT_RIGHT:
      // Shifts wrap around inside the box and never change its size.
      Roll(c, 1, 0);
      break;
    case FONT_EDIT_SHIFT_LEFT:
      Roll(c, -1, 0);
      break;
    case FONT_EDIT_SHIFT_UP:
      Roll(c, 0, -1);
      break;
    case FONT_EDIT_SHIFT_DOWN:
      Roll(c, 0, 1);
      break;
    case FONT_EDIT_MOVE_RIGHT:
      // Move steps change only placement, with no limit and no pixel change.
      c.x0++;
      break;
    case FONT_EDIT_MOVE_LEFT:
      c.x0--;
      break;
    case FONT_EDIT_MOVE_UP:
      c.yTop++;
      break;
    case FONT_EDIT_MOVE_DOWN:
      c.yTop--;
      break;
    case FONT_EDIT_DIST_INCREASE:
      // The advance is clamped to the range 0 to 255.
      if (c.xDist != 255) c.xDist++;
      break;
    case FONT_EDIT_DIST_DECREASE:
      if (c.xDist != 0) c.xDist--;
      break;
    case FONT_EDIT_HEIGHT_INSERT_TOP:
      // Following characters gain a bottom row, and every character's yTop drops by one.
      setHeight(m.height + 1);
      for (auto &kv : m.chars) kv.second.yTop--;
      break;
    case FONT_EDIT_HEIGHT_INSERT_BOTTOM:
      setHeight(m.height + 1);
      break;
    case FONT_EDIT_HEIGHT_DELETE_TOP:
      // Height deletes need at least two rows.
      if (m.height >= 2) {
        setHeight(m.height - 1);
        for (auto &kv : m.chars) kv.second.yTop++;
      }
      break;
    case FONT_EDIT_HEIGHT_DELETE_BOTTOM:
      if (m.height >= 2) setHeight(m.height - 1);
      break;
  }
  // maxWidth only ever grows, so it is never lowered after a delete.
  for (auto &kv : m.chars) {
    if (kv.second.w > m.maxWidth) m.maxWidth = kv.second.w;
  }
}

// Compares a fresh snapshot with the model character by character. It then checks the raw buffer:
// its size must equal the bytes per line of xSize times the modelled rows, and for framed types
// the frame and glyph planes must be either both present or both absent.
void ExpectEqual(const Model &m, const FONT_CONTEXT *font) {
  Model f = Take(font);
  ASSERT_EQ(f.height, m.height);
  ASSERT_EQ(f.maxWidth, m.maxWidth);
  ASSERT_EQ(f.log, m.log);
  for (const auto &kv : m.chars) {
    SCOPED_TRACE(kv.first);
    const MChar &a = kv.second, &b = f.chars[kv.first];
    ASSERT_EQ(b.w, a.w);
    ASSERT_EQ(b.h, a.h);
    ASSERT_EQ(b.x0, a.x0);
    ASSERT_EQ(b.yTop, a.yTop);
    ASSERT_EQ(b.xDist, a.xDist);
    ASSERT_EQ(b.px, a.px);
    const FONT_CHAR &c = font->chars[kv.first];
    // A resize that leaves the buffer at its old length fails here even when the pixels match.
    ASSERT_EQ(c.bufSize, FONT_CalcBytesPerLine(font->type, c.xSize) * a.h);
    if (font->type == FONT_TYPE_EXT_FRM) {
      ASSERT_EQ(!c.frame, !c.pixels);
    }
  }
}

}  // namespace

TEST(FontEdit, RandomSequencesEqualTheModel) {
  // The fixed seed makes every run repeatable, and the traced log line names the failing step.
  std::mt19937 rng(20261213);
  const int codes[] = {0x20, 0x41, 0x61, 0x65, 0xC4, 0xC5};
  for (int type = 0; type < FONT_NUM_TYPES; ++type) {
    SCOPED_TRACE(type);
    for (int run = 0; run < 20; ++run) {
      auto font = MakeTestFont(type);
      // Created and read fonts size standard characters to the font height, as here.
      for (int code : codes)
        if (!font->chars[code].ySize) font->chars[code].ySize = font->height;
      Model m = Take(font.get());
      for (int step = 0; step < 40; ++step) {
        // rng() % 6 picks an index into the six codes.
        int code = codes[rng() % 6];
        int op = int(rng() % FONT_EDIT_NUM_OPS);
        SCOPED_TRACE(FONT_GetEditLogLine(op, uint16_t(code)));
        // FONT_Edit takes only the operation and acts on the current character, so that character
        // is set first.
        FONT_SetCurrentChar(font.get(), unsigned(code));
        Apply(m, op, code);
        // Every drawn step must report success in this test.
        ASSERT_TRUE(FONT_Edit(font.get(), op));
        ExpectEqual(m, font.get());
      }
    }
  }
}

TEST(FontEdit, LimitsAndMessages) {
  FontErrors errors;
  // One row of three pixels: a top delete must be refused, leave the height at 1, and report the
  // message.
  auto font = MakeSolidFont(1, 3, {0x41});
  font->currentChar = 0x41;
  EXPECT_FALSE(FONT_Edit(font.get(), FONT_EDIT_DELETE_TOP));
  EXPECT_EQ(errors.Last(), "Could not delete pixel!");
  EXPECT_EQ(font->height, 1);
  // The line is logged before the effect, also when there is none.
  EXPECT_NE(font->editLog.find("* Edit/Delete/Top       at character 0x41 (65)"),
            std::string::npos);
  // The advance at its upper limit stays at 255 after an increase.
  font->chars[0x41].xDist = 255;
  FONT_Edit(font.get(), FONT_EDIT_DIST_INCREASE);
  EXPECT_EQ(font->chars[0x41].xDist, 255);
  // The list is cleared so Last sees only the range error.
  errors.errors.clear();
  // A first code above the last code is refused.
  EXPECT_FALSE(FONT_EnableRangeLogged(font.get(), 0x30, 0x20, true));
  EXPECT_EQ(errors.Last(), "First character has to be <= last character!");

  // Pixels: out-of-range values do nothing, keys log and set, frames follow.
  auto aa2 = MakeTestFont(FONT_TYPE_AA2);
  aa2->currentChar = 0x41;
  std::string before = aa2->editLog;
  // A refused value writes no log line, unlike the edit steps above.
  EXPECT_FALSE(FONT_PixelKey(aa2.get(), FONT_PIXEL_SET, 1, 1, 0xF));
  EXPECT_EQ(aa2->editLog, before);
  EXPECT_TRUE(FONT_PixelKey(aa2.get(), FONT_PIXEL_SET, 1, 1, 3));
  EXPECT_EQ(FONT_GetPixel(aa2.get(), 0x41, 1, 1), 3);
  EXPECT_NE(aa2->editLog.find("* Pixel index of character 0x41 (65) at 1/1 set to 3"),
            std::string::npos);
  // Inverting 3 gives 0, and decreasing from 0 is then refused.
  EXPECT_TRUE(FONT_PixelKey(aa2.get(), FONT_PIXEL_INVERT, 1, 1));
  EXPECT_EQ(FONT_GetPixel(aa2.get(), 0x41, 1, 1), 0);
  EXPECT_FALSE(FONT_PixelKey(aa2.get(), FONT_PIXEL_DECREASE, 1, 1));
  auto frm = MakeTestFont(FONT_TYPE_EXT_FRM);
  frm->currentChar = 0x41;
  FONT_CHAR &a = frm->chars[0x41];
  // Starts from an all-zero character, so the only frame after the increase comes from the new
  // pixel.
  for (int y = 0; y < a.ySize; ++y)
    for (int x = 0; x < a.xSize; ++x) FONT_SetPixel(frm.get(), 0x41, x, y, 0);
  EXPECT_TRUE(FONT_PixelKey(frm.get(), FONT_PIXEL_INCREASE, 2, 2));
  EXPECT_EQ(FONT_GetPixel(frm.get(), 0x41, 2, 2), 1);
  EXPECT_EQ(FONT_GetPixel(frm.get(), 0x41, 1, 2), -1);  // framed by the update
  EXPECT_EQ(FONT_GetPixel(frm.get(), 0x41, 1, 1), 0);   // never diagonally

  // Enabling with log lines.
  font->currentChar = 0x41;
  FONT_ToggleChar(font.get());
  EXPECT_FALSE(font->chars[0x41].enabled);
  EXPECT_NE(font->editLog.find("* Character disabled:  0x41 (65)"), std::string::npos);
  // 0x41 and 0x4F fall in the same block, so enabling the block reaches 0x4F.
  FONT_EnableCurrentBlock(font.get(), true);
  EXPECT_TRUE(font->chars[0x4F].enabled);
  FONT_DisableAll(font.get());
  EXPECT_NE(font->editLog.find("* Range disabled:       0000 - FFFF"), std::string::npos);
  EXPECT_FALSE(font->chars[0x4F].enabled);
}

TEST(FontMerge, EncodingsAndFramedTargets) {
  FontErrors errors;
  // Shift JIS and Unicode codes name different characters: refused, target unchanged.
  auto jis = MakeTestFont(FONT_TYPE_STD, FONT_ENC_JIS);
  auto uni = MakeTestFont(FONT_TYPE_STD);
  FONT_AllocChar(uni.get(), 0x3042, 4, 8);
  uni->chars[0x3042].ySize = 8;
  uni->chars[0x3042].enabled = uni->chars[0x3042].exists = uni->chars[0x3042].rendered = 1;
  // The merge is refused and the target stays unchanged.
  EXPECT_FALSE(FONT_Merge(jis.get(), uni.get()));
  EXPECT_EQ(errors.Last(),
            "Merging fonts does not work with different encodings (Shift JIS and Unicode)!");
  EXPECT_FALSE(jis->chars[0x3042].enabled);
  // A Unicode source with codes above 0xFF grows an ISO 8859 target to the whole code space.
  auto iso = MakeTestFont(FONT_TYPE_STD, FONT_ENC_ISO8859);
  // Sixteen blocks cover codes up to 0xFF, so the source's 0x3042 forces growth.
  iso->numBlocks = 16;
  ASSERT_TRUE(FONT_Merge(iso.get(), uni.get()));
  EXPECT_EQ(iso->numBlocks, FONT_MAX_BLOCKS);
  EXPECT_EQ(iso->encoding, FONT_ENC_UC16);
  EXPECT_TRUE(iso->chars[0x3042].enabled);
  int total = 0;
  // Counts the enabled codes over every block after the growth.
  for (int code = 0; code < 16 * iso->numBlocks; ++code) total += iso->chars[code].enabled;
  EXPECT_EQ(total, 7);
  // Framed target: no glyph bit of the target survives under a frame pixel of the source.
  auto target = MakeTestFont(FONT_TYPE_EXT_FRM);
  auto source = MakeTestFont(FONT_TYPE_EXT_FRM);
  // The loops use the source character's size, and the target is first set to all ones.
  const FONT_CHAR &a = source->chars[0x41];
  for (int y = 0; y < a.ySize; ++y)
    for (int x = 0; x < a.xSize; ++x) FONT_SetPixel(target.get(), 0x41, x, y, 1);
  ASSERT_TRUE(FONT_Merge(target.get(), source.get()));
  for (int y = 0; y < a.ySize; ++y)
    for (int x = 0; x < a.xSize; ++x) {
      ASSERT_EQ(FONT_GetPixel(target.get(), 0x41, x, y), FONT_GetPixel(source.get(), 0x41, x, y));
      // The glyph plane itself, seen with the frame cleared.
      FONT_CHAR &t = target->chars[0x41];
      int bpl = FONT_CalcBytesPerLine(target->type, t.xSize);
      // Reads the glyph bit directly: byte x / 8 of row y, with bit x % 8 counted from the least
      // significant. For example, x = 10 reads bit 2 of the second byte.
      int glyph = (t.pixels[size_t(y * bpl + x / 8)] >> (x % 8)) & 1;
      // A glyph bit survives only where the source pixel is 1, and is 0 under source frames and
      // zeros.
      ASSERT_EQ(glyph, FONT_GetPixel(source.get(), 0x41, x, y) == 1 ? 1 : 0) << x << "," << y;
    }
}
