/*
 * Paints and drives the three panes of the font tool's window: a scrolling grid of characters in
 * blocks of 16 codes, a magnified view of the current character with a pixel cursor, and a text
 * list of font and character properties. All three read the font and view state from the shared
 * GlyphApp. FontView and CharView report through ViewHost (changed, activate, exec, swapViews)
 * instead of touching each other. In FontView, the vertical scroll bar counts listed rows and the
 * horizontal one counts pixels. CellRect, CodeAt, paintEvent and the scrolling code all derive
 * positions from Rows, CellSize and LabelWidth, so they must keep agreeing.
 */
#include "glyph_views.h"

#include <algorithm>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include "font_render.h"
#include "glyph_app.h"
#include "unicode_tables.h"

namespace glyphwin {

// Negative values get a light cyan marker colour, and 1 bpp types use black and white. Other types
// use the palette grey, with v capped at the type's maximum.
QColor PixelColor(int type, int v) {
  if (v < 0) return QColor(128, 255, 255);
  int n = FONT_GetMaxPixel(type);
  if (n == 1) return v ? Qt::black : Qt::white;
  int g = FONT_GetPaletteGrey(n, std::min(v, n));
  return QColor(g, g, g);
}

// Matches Tab and Shift+Tab; Ctrl or Alt with Tab pass on. Both views test for it in event(), so
// Tab swaps panes instead of moving through Qt's focus chain.
static bool IsTab(QEvent *e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto *k = static_cast<QKeyEvent *>(e);
  return k->key() == Qt::Key_Tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// ---- font view ----

FontView::FontView(GlyphApp *app, ViewHost *host, QWidget *parent)
    : QAbstractScrollArea(parent), app_(app), host_(host) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
}

// Returns the indices of the blocks shown, in order: every block when allChars is set, and only
// listed blocks otherwise. The position in this vector is the grid row.
std::vector<int> FontView::Rows() const {
  std::vector<int> rows;
  const FONT_CONTEXT *font = app_->Font();
  if (!font) return rows;
  for (int b = 0; b < font->numBlocks; ++b)
    if (app_->view.allChars || font->blocks[b].listed) rows.push_back(b);
  return rows;
}

// Cells are at least 16 pixels tall even for smaller fonts, so the row label keeps its room.
QSize FontView::CellSize() const {
  const FONT_CONTEXT *font = app_->Font();
  if (!font) return {1, 16};
  return {std::max(1, font->maxWidth), std::max(16, font->height)};
}

// Room for four hex digits and a space, plus 4 pixels.
int FontView::LabelWidth() const { return fontMetrics().horizontalAdvance("0000 ") + 4; }

// Returns an empty rect when the block is not shown. Cells are separated by 1-pixel gaps. Example:
// row 5, scroll value 2 and cell height 16 give y = (5 - 2) * 17 = 51.
QRect FontView::CellRect(unsigned code) const {
  std::vector<int> rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), int(code / 16));
  if (it == rows.end()) return {};
  QSize cell = CellSize();
  int row = int(it - rows.begin());
  int y = row * (cell.height() + 1) - verticalScrollBar()->value() * (cell.height() + 1);
  int x = LabelWidth() + int(code % 16) * (cell.width() + 1) - horizontalScrollBar()->value();
  return {x, y, cell.width(), cell.height()};
}

// The range ends at the row count minus one page, so the last page is always full. The extra 200
// pixels of width leave room for the area name after each row.
void FontView::UpdateScroll() {
  QSize cell = CellSize();
  int visible = std::max(1, viewport()->height() / (cell.height() + 1));
  verticalScrollBar()->setRange(0, std::max(0, int(Rows().size()) - visible));
  verticalScrollBar()->setPageStep(visible);
  int width = LabelWidth() + 16 * (cell.width() + 1) + 200;
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

// Scrolls as little as possible. Example: with 10 visible rows at value 0, row 12 sets the value
// to 3, which puts it on the last visible line.
void FontView::EnsureVisible(unsigned code) {
  std::vector<int> rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), int(code / 16));
  if (it == rows.end()) return;
  int row = int(it - rows.begin());
  int visible = std::max(1, viewport()->height() / (CellSize().height() + 1));
  QScrollBar *bar = verticalScrollBar();
  if (row < bar->value()) bar->setValue(row);
  if (row >= bar->value() + visible) bar->setValue(row - visible + 1);
}

bool FontView::event(QEvent *e) {
  if (IsTab(e)) {
    host_->swapViews();
    return true;
  }
  return QAbstractScrollArea::event(e);
}

void FontView::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScroll();
}

// Index 0 tells the host that the grid is now the active pane.
void FontView::focusInEvent(QFocusEvent *e) {
  QAbstractScrollArea::focusInEvent(e);
  host_->activate(0);
}

// Starts at the first visible row and stops once a row starts below the viewport. Each character
// is rendered before its pixels are read. Extended boxes are shifted by x0 and by baseline minus
// yTop, and pixels that land outside the cell are dropped. Glyphs taller than the cell are
// therefore cut off.
void FontView::paintEvent(QPaintEvent *) {
  QPainter p(viewport());
  FONT_CONTEXT *font = app_->Font();
  if (!font) return;
  std::vector<int> rows = Rows();
  QSize cell = CellSize();
  int first = verticalScrollBar()->value();
  int dx = -horizontalScrollBar()->value();
  int label = LabelWidth();
  const FONT_AREA *areas = FONT_GetAreas();
  for (int r = first; r < int(rows.size()); ++r) {
    int y = (r - first) * (cell.height() + 1);
    if (y > viewport()->height()) break;
    int block = rows[size_t(r)];
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(dx, y, label, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::asprintf("%04X ", block * 16));
    for (int i = 0; i < 16; ++i) {
      uint16_t code = uint16_t(block * 16 + i);
      FONT_RenderChar(font, code);
      const FONT_CHAR &c = font->chars[code];
      QRect r2(dx + label + i * (cell.width() + 1), y, cell.width(), cell.height());
      // Disabled characters sit on grey; their pixels still show.
      p.fillRect(r2, c.enabled ? QColor(Qt::white) : QColor(192, 192, 192));
      int ox = FONT_IsExtType(font->type) ? c.x0 : 0;
      int oy = FONT_IsExtType(font->type) ? font->baseline - c.yTop : 0;
      int rowsOf = c.pixels ? FONT_GetRows(font, &c) : 0;
      for (int py = 0; py < rowsOf; ++py)
        for (int px = 0; px < c.xSize; ++px) {
          int v = FONT_GetPixel(font, code, px, py);
          if (v == 0) continue;
          QPoint at(r2.x() + ox + px, r2.y() + oy + py);
          if (r2.contains(at)) p.fillRect(QRect(at, QSize(1, 1)), PixelColor(font->type, v));
        }
      // The current character's frame extends one pixel up and left, into the gap between cells.
      if (code == font->currentChar) {
        p.setPen(QColor(0, 0, 255));
        p.drawRect(r2.adjusted(-1, -1, 0, 0));
      }
    }
    int area = font->blocks[block].area;
    // No area name is drawn for Shift-JIS fonts, for a negative area, or for the last area index.
    if (font->encoding != FONT_ENC_JIS && area >= 0 && area < FONT_NUM_AREAS - 1) {
      p.setPen(palette().color(QPalette::Text));
      p.drawText(QRect(dx + label + 16 * (cell.width() + 1) + 8, y, 1000, cell.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(areas[area].name));
    }
  }
}

// Returns -1 above the grid, left of the first cell, below the last row, or right of column 15. A
// gap pixel counts toward the cell on its left.
int FontView::CodeAt(QPoint pos) const {
  std::vector<int> rows = Rows();
  QSize cell = CellSize();
  int row = pos.y() / (cell.height() + 1) + verticalScrollBar()->value();
  int x = pos.x() + horizontalScrollBar()->value() - LabelWidth();
  if (pos.y() < 0 || x < 0 || row >= int(rows.size())) return -1;
  int col = x / (cell.width() + 1);
  if (col > 15) return -1;
  return rows[size_t(row)] * 16 + col;
}

// Ignores codes past the font's blocks. Otherwise it moves the current character, clamps the pixel
// cursor to the new box, scrolls the block into view and notifies the host.
void FontView::Select(unsigned code) {
  FONT_CONTEXT *font = app_->Font();
  if (!font || code >= unsigned(16 * font->numBlocks)) return;
  FONT_SetCurrentChar(font, code);
  GLYPH_ClampCursor(font, &app_->view);
  EnsureVisible(code);
  host_->changed();
}

// Moves through shown rows only, so hidden blocks are skipped. When the current character's block
// is not shown, movement starts from row 0. Left from column 0 wraps to column 15 of the row
// above, and Right wraps the other way. Ctrl+Home and Ctrl+End also jump to the first or last row.
void FontView::keyPressEvent(QKeyEvent *e) {
  FONT_CONTEXT *font = app_->Font();
  if (!font) return QAbstractScrollArea::keyPressEvent(e);
  std::vector<int> rows = Rows();
  unsigned code = font->currentChar;
  auto it = std::find(rows.begin(), rows.end(), int(code / 16));
  if (rows.empty()) return;
  int row = it == rows.end() ? 0 : int(it - rows.begin());
  int col = int(code % 16);
  int last = int(rows.size()) - 1;
  int page = std::max(1, viewport()->height() / (CellSize().height() + 1));
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_Space:
      host_->exec(GLYPH_CMD_TOGGLE_CHAR);
      return;
    case Qt::Key_Left:
      if (col > 0)
        --col;
      else if (row > 0)
        --row, col = 15;
      break;
    case Qt::Key_Right:
      if (col < 15)
        ++col;
      else if (row < last)
        ++row, col = 0;
      break;
    case Qt::Key_Up:
      row = std::max(0, row - 1);
      break;
    case Qt::Key_Down:
      row = std::min(last, row + 1);
      break;
    case Qt::Key_PageUp:
      row = std::max(0, row - page);
      break;
    case Qt::Key_PageDown:
      row = std::min(last, row + page);
      break;
    case Qt::Key_Home:
      col = 0;
      if (ctrl) row = 0;
      break;
    case Qt::Key_End:
      col = 15;
      if (ctrl) row = last;
      break;
    default:
      return QAbstractScrollArea::keyPressEvent(e);
  }
  Select(unsigned(rows[size_t(row)] * 16 + col));
}

// A click selects the character under it first, so the menu acts on that character. Toggle goes
// through the command path. Block enabling is changed directly, then reported with changed().
void FontView::mousePressEvent(QMouseEvent *e) {
  setFocus();
  int code = CodeAt(e->pos());
  if (code >= 0) Select(unsigned(code));
  if (e->button() != Qt::RightButton || !app_->Font()) return;
  QMenu menu(this);
  QAction *toggle = menu.addAction("&Toggle character");
  QAction *disable = menu.addAction("&Disable block");
  QAction *enable = menu.addAction("&Enable block");
  QAction *chosen = menu.exec(e->globalPosition().toPoint());
  if (chosen == toggle) {
    host_->exec(GLYPH_CMD_TOGGLE_CHAR);
  } else if (chosen == disable || chosen == enable) {
    FONT_EnableCurrentBlock(app_->Font(), chosen == enable);
    host_->changed();
  }
}

// ---- character view ----

CharView::CharView(GlyphApp *app, ViewHost *host, QWidget *parent)
    : QWidget(parent), app_(app), host_(host) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

// The square pixel size is fitted to the widget's height alone. Example: a height of 200 with an
// 8-row font gives 25 pixels.
int CharView::CellSize() const {
  const FONT_CONTEXT *font = app_->Font();
  if (!font || font->height < 1) return 1;
  return std::max(1, height() / font->height);
}

// Converts a glyph row into a screen row of the cell. Example: with baseline 6 and yTop 4, glyph
// row 0 is drawn at screen row 2.
int CharView::ScreenRow(int y) const {
  const FONT_CONTEXT *font = app_->Font();
  if (!font || !FONT_IsExtType(font->type)) return y;
  return y + font->baseline - font->chars[font->currentChar].yTop;
}

bool CharView::event(QEvent *e) {
  if (IsTab(e)) {
    host_->swapViews();
    return true;
  }
  return QWidget::event(e);
}

void CharView::focusInEvent(QFocusEvent *e) {
  QWidget::focusInEvent(e);
  host_->activate(1);
}

// Always draws font->height screen rows. Rows outside the glyph's box are light yellow. Grid lines
// appear only for cells larger than 2 pixels, and the cursor only when this view is active and
// cells are larger than 4 pixels.
void CharView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setClipRect(rect());
  FONT_CONTEXT *font = app_->Font();
  if (!font) return;
  uint16_t code = font->currentChar;
  FONT_RenderChar(font, code);
  const FONT_CHAR &c = font->chars[code];
  int s = CellSize();
  bool ext = FONT_IsExtType(font->type);
  int rows = c.pixels ? FONT_GetRows(font, &c) : 0;
  for (int r = 0; r < font->height; ++r) {
    int y = ext ? c.yTop + r - font->baseline : r;
    for (int x = 0; x < c.xSize; ++x) {
      QColor colour = y < 0 || y >= rows ? QColor(255, 255, 128)
                                         : PixelColor(font->type, FONT_GetPixel(font, code, x, y));
      QRect cell(x * s, r * s, s, s);
      p.fillRect(cell, colour);
      if (s > 2) {
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
      }
    }
  }
  if (app_->view.activeView == 1 && c.xSize > 0 && s > 4) {
    const GLYPH_VIEW_STATE &v = app_->view;
    QRect cell(v.cursorX * s, ScreenRow(v.cursorY) * s, s, s);
    // Inverting the destination keeps the cursor visible on any shade of grey.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(Qt::white);
    p.drawRect(cell.adjusted(1, 1, -2, -2));
    p.drawRect(cell.adjusted(2, 2, -3, -3));
  }
}

// Arrows move the cursor and then clamp it to the box. Space, plus and minus map to index
// commands. Digits and A..F without modifiers map to SET_INDEX_0 + 0..15, so 'C' gives SET_INDEX_0
// + 12. Any other key goes to QWidget.
void CharView::keyPressEvent(QKeyEvent *e) {
  FONT_CONTEXT *font = app_->Font();
  if (!font) return QWidget::keyPressEvent(e);
  GLYPH_VIEW_STATE &v = app_->view;
  // The keypad flag is dropped, so keypad digits count as unmodified digits.
  Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  int key = e->key();
  int id = 0;
  if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
    v.cursorX += key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    v.cursorY += key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    GLYPH_ClampCursor(font, &v);
    host_->changed();
    return;
  }
  if (key == Qt::Key_Space)
    id = GLYPH_CMD_INDEX_INVERT;
  else if (key == Qt::Key_Plus)
    id = GLYPH_CMD_INDEX_INCREASE;
  else if (key == Qt::Key_Minus)
    id = GLYPH_CMD_INDEX_DECREASE;
  else if (mods == Qt::NoModifier && key >= Qt::Key_0 && key <= Qt::Key_9)
    id = GLYPH_CMD_SET_INDEX_0 + key - Qt::Key_0;
  else if (mods == Qt::NoModifier && key >= Qt::Key_A && key <= Qt::Key_F)
    id = GLYPH_CMD_SET_INDEX_0 + 10 + key - Qt::Key_A;
  if (!id) return QWidget::keyPressEvent(e);
  host_->exec(id);
}

void CharView::mousePressEvent(QMouseEvent *e) {
  setFocus();
  FONT_CONTEXT *font = app_->Font();
  if (!font) return;
  int s = CellSize();
  int x = int(e->position().x()) / s;
  // ScreenRow(0) is the screen row of glyph row 0, so subtracting it gives the glyph row.
  int y = int(e->position().y()) / s - ScreenRow(0);
  const FONT_CHAR &c = font->chars[font->currentChar];
  // Clicks outside the glyph's box leave the cursor where it is, but the views are still
  // refreshed.
  if (x < c.xSize && y >= 0 && y < FONT_GetRows(font, &c)) {
    app_->view.cursorX = x;
    app_->view.cursorY = y;
  }
  host_->changed();
  if (e->button() == Qt::RightButton)
    if (QMenu *menu = host_->pixelMenu()) menu->exec(e->globalPosition().toPoint());
}

// ---- property view ----

PropView::PropView(GlyphApp *app, QWidget *parent) : QWidget(parent), app_(app) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  // A monospaced font keeps the values after the padded labels in one column.
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(16);
  setFont(f);
}

// Returns an empty list without a font. The baseline and the box lines appear only for extended
// types. Y-Position is shown as baseline minus yTop, the same offset the views draw with. A
// missing or empty character name shows as "-".
QStringList PropView::Lines() const {
  QStringList l;
  const FONT_CONTEXT *font = app_->Font();
  if (!font) return l;
  bool ext = FONT_IsExtType(font->type);
  l << "Font Information" << QString("Font:         ") + QString::fromUtf8(font->logFont.faceName)
    << QString::asprintf("Height:       %i", font->height)
    << QString::asprintf("Max Width:    %i", font->maxWidth);
  if (ext) l << QString::asprintf("Baseline:     %i", font->baseline);
  unsigned code = font->currentChar;
  const FONT_CHAR &c = font->chars[code];
  const char *name = font->encoding == FONT_ENC_JIS ? FONT_GetSjisName(uint16_t(code))
                                                    : FONT_GetUnicodeName(uint16_t(code));
  l << ""
    << "Character Information" << QString::asprintf("Code:         %i (0x%04X)", code, code)
    << QString("Character:    ") + (name && *name ? QString::fromUtf8(name) : QString("-"))
    << QString::asprintf("Width:        %i", c.xSize)
    << QString("Disabled:     ") + (c.enabled ? "No" : "Yes");
  if (ext)
    l << QString::asprintf("Height:       %i", c.ySize)
      << QString::asprintf("X-Position:   %i", c.x0)
      << QString::asprintf("Y-Position:   %i", font->baseline - c.yTop)
      << QString::asprintf("Cursor dist:  %i", c.xDist);
  return l;
}

void PropView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Text));
  // Lines are one font height apart, and each is drawn at its ascent so that the text starts 4
  // pixels from the top.
  int y = 4, h = fontMetrics().height();
  for (const QString &line : Lines()) {
    p.drawText(4, y + fontMetrics().ascent(), line);
    y += h;
  }
}

}  // namespace glyphwin
