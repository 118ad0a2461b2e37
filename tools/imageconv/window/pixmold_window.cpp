/*
 * The main window: a view that paints the image's properties and a zoomed image, and a window that
 * turns menu actions into command ids. Menus are built from a table; each action carries its id,
 * and Command checks the enabling rules before handing the id to Pixmold_ExecCommand. Loader and
 * report callbacks reach the window through the file-level s_window pointer. The Ask methods serve
 * as the command layer's prompts once Pixmold_RunWindow has registered the window as host. The
 * recent-file list lives in recent_ and is mirrored by actions placed before a separator in the
 * File menu.
 */
#include "pixmold_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>

#include "c_bitmap_writer.h"
#include "cmdline.h"
#include "command_ids.h"
#include "commands.h"
#include "cvt_convert.h"
#include "cvt_load.h"
#include "desktop/app_info.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "desktop/status.h"
#include "desktop/windows.h"
#include "dib.h"
#include "document.h"
#include "pixmold_dialogs.h"
#include "pixmold_menu.h"
#include "pixmold_settings.h"
#include "recent_files.h"
#include "report.h"

namespace {

const char kTitle[] = "Pixshaper (ZP) for Zanto V5.40";
const char kDibMime[] = "application/x-pixmold-dib";
// The view timer ticks every 20 ms, and kBlinkTicks = 500/20 = 25 ticks, so the alternating
// background changes phase every half second.
constexpr int kTimerMs = 20;
constexpr int kBlinkTicks = 500 / kTimerMs;

// The one window the free hook functions forward to. The constructor sets it and the destructor
// clears it, so a hook that fires with no window does nothing.
PixmoldWindow *s_window;

void LoadedHook(const char *fileName) {
  if (s_window) s_window->Loaded(fileName);
}

void StatusHook(const char *text) { desktop::StatusText(text); }

void ErrorHook(const char *text) {
  if (s_window) s_window->MessageBox(text, "Pixshaper");
}

// The row-major Pixels are copied into a 32-bit image with the top byte forced to 0xFF, so the
// RGB32 result is opaque. The index is computed in size_t, so large images do not overflow int.
QImage ToQImage(const PIXMOLD_VIEW_IMAGE &v) {
  QImage img(v.xSize, v.ySize, QImage::Format_RGB32);
  for (int y = 0; y < v.ySize; ++y) {
    auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < v.xSize; ++x)
      row[x] = 0xFF000000u | v.Pixels[size_t(y) * size_t(v.xSize) + size_t(x)];
  }
  return img;
}

// Red sits in the low byte, so 0x0000FF gives pure red.
QColor Rgb(CVT_COLOR c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct SaveFilter {
  const char *label;
  const char *ext;
};
// Entry k-1 belongs to save type k: AskSaveAs maps a filter index to index+1, and
// WithFilterExtension reads entry type-1.
const SaveFilter kSaveFilters[] = {
    {"\"C\" bitmap file (*.c)", "c"},
    {"Windows Bitmap file (*.bmp)", "bmp"},
    {"\"C\" stream (*.dta)", "dta"},
    {"Graphics interchange format(*.gif)", "gif"},
    {"Portable Network Graphics (*.png)", "png"},
};

// The name with the extension of save filter `type` (1..5) when its extension is one of
// the five (what switching the filter in the dialog does) or when it has none.
QString WithFilterExtension(const QString &name, int type) {
  // The suffix is compared in lower case, so "shot.GIF" with type 2 becomes "shot.bmp", "shot"
  // becomes "shot.bmp", and "shot.txt" is returned unchanged. The base drops the suffix and its
  // dot.
  const QFileInfo info(name);
  const QString suffix = info.suffix().toLower();
  bool known = suffix.isEmpty();
  for (const SaveFilter &f : kSaveFilters) known = known || suffix == f.ext;
  if (!known) return name;
  QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
  return base + "." + kSaveFilters[type - 1].ext;
}

}  // namespace

/*---- View ----*/

PixmoldView::PixmoldView(QWidget *parent) : QWidget(parent) {
  // Auto-fill uses this palette, so the widget paints a white background with black text.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
}

void PixmoldView::SetZoom(int zoom) {
  // The zoom is clamped to the allowed range, and the zoom cache is reset so the next paint zooms
  // again.
  zoom_ = std::max(PIXMOLD_ZOOM_MIN, std::min(PIXMOLD_ZOOM_MAX, zoom));
  zoomedFor_ = -1;
  update();
}

void PixmoldView::Tick() {
  // Only the alternating tiled background blinks. The phase flips every kBlinkTicks ticks, but the
  // view repaints only for alpha images, the only ones whose look depends on the phase.
  if (Pixmold_Settings().ViewOption != 0) return;
  if (++ticks_ < kBlinkTicks) return;
  ticks_ = 0;
  phase_ ^= 1;
  const CVT_BITMAP *p = CvtDoc_GetImage();
  if (p && p->HasAlpha) update();
}

void PixmoldView::Invalidate() {
  // Drops both composed phases and the zoomed image; this is needed after any change to the image
  // or the view settings.
  haveComposed_ = {false, false};
  zoomedFor_ = -1;
  update();
}

// Needs a loaded image, since p is dereferenced. Composed images are cached per phase and rebuilt
// only after Invalidate. One zoomed image is cached under the key zoom_*2+phase, so zoom 15 gives
// key 30 for phase 0 and 31 for phase 1, apart from zoom 16 at 32. A phase switch zooms again but
// reuses the composed image.
const PIXMOLD_VIEW_IMAGE &PixmoldView::Zoomed() {
  const CVT_BITMAP *p = CvtDoc_GetImage();
  // Only images with alpha depend on the phase.
  const int phase = p->HasAlpha && Pixmold_Settings().ViewOption == 0 ? phase_ : 0;
  if (zoomedFor_ == zoom_ * 2 + phase) return zoomed_;
  if (!haveComposed_[size_t(phase)]) {
    const PIXMOLD_SETTINGS &s = Pixmold_Settings();
    composed_[size_t(phase)] = Pixmold_ComposeView(p, s.ViewOption, phase, uint32_t(s.BkColor));
    haveComposed_[size_t(phase)] = true;
  }
  zoomed_ = Pixmold_ZoomView(composed_[size_t(phase)], zoom_);
  zoomedFor_ = zoom_ * 2 + phase;
  return zoomed_;
}

QPoint PixmoldView::ImageOrigin() const {
  const QFontMetrics fm(font());
  // The image starts below the four text lines: 5 pixels of top margin, four line heights, and a
  // 10 pixel gap.
  return QPoint(10, 5 + 4 * fm.height() + 10);
}

void PixmoldView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  const QFontMetrics fm(font());
  const CVT_BITMAP *p = CvtDoc_GetImage();
  // Returns before Zoomed, which needs an image.
  if (!p) {
    painter.drawText(5, 5 + fm.ascent(), "No bitmap");
    return;
  }
  const int lh = fm.height();
  // Values start 17 pixels past the width of the label "Resolution:".
  const int vx = fm.horizontalAdvance("Resolution:") + 17;
  // Returns the x just past the value plus 5 pixels, where the colour swatches start.
  auto line = [&](int i, const QString &label, const QString &value) {
    painter.drawText(5, 5 + i * lh + fm.ascent(), label);
    painter.drawText(vx, 5 + i * lh + fm.ascent(), value);
    return vx + fm.horizontalAdvance(value) + 5;
  };
  line(0, "Resolution:", QString::asprintf("%d * %d", p->xSize, p->ySize));
  const QString colors = p->NumColors  ? QString::number(p->NumColors)
                         : p->HasAlpha ? "ARGB"
                                       : "RGB";
  const int stripX = line(1, "Colors:", colors);
  if (p->NumColors) {
    // The palette strip fills the remaining width, with each cell given a fractional share: 480
    // free pixels and 16 colours give 30 pixels each. Truncating both edges keeps neighbouring
    // cells touching, and each cell is at least 1 pixel wide.
    const double w = double(std::max(1, width() - stripX - 5)) / p->NumColors;
    for (int i = 0; i < p->NumColors; ++i) {
      const int x0 = stripX + int(i * w), x1 = stripX + int((i + 1) * w);
      painter.fillRect(QRect(x0, 5 + lh + 2, std::max(1, x1 - x0), lh - 4),
                       Rgb(CvtBitmap_GetPalEntry(p, i)));
    }
  }
  // The zoom is held in tenths, so 15 shows as "1.5 *".
  line(2, "Zoom: ", QString::asprintf("%.1f *", zoom_ / 10.0));
  // The colour shown as transparent is palette entry 0.
  if (p->HasTrans && p->NumColors) {
    const CVT_COLOR c = CvtBitmap_GetPalEntry(p, 0);
    const int x = line(3, "Transparent", QString::asprintf("Yes, Color:%.6X", c & 0xFFFFFFu));
    painter.fillRect(QRect(x, 5 + 3 * lh + 2, 3 * lh, lh - 4), Rgb(c));
  } else {
    line(3, "Transparent", "---");
  }
  const PIXMOLD_VIEW_IMAGE &z = Zoomed();
  const QPoint o = ImageOrigin();
  painter.drawImage(o, ToQImage(z));
  painter.setPen(Qt::black);
  // The frame lies 2 pixels outside the image on every side.
  painter.drawRect(o.x() - 2, o.y() - 2, z.xSize + 3, z.ySize + 3);
}

/*---- Window ----*/

PixmoldWindow::PixmoldWindow() : view_(new PixmoldView(this)) {
  // s_window is set before the hooks below are installed, so they can reach this window.
  s_window = this;
  setWindowTitle(QString(kTitle) + " - No file");
  setCentralWidget(view_);
  desktop::CreateStatusBar(this, "Ready");
  BuildMenus();
  recent_ = Pixmold_LoadRecentFiles();
  RebuildRecent();
  CvtLoad_SetLoadedHook(LoadedHook);
  CvtReport_SetStatusHook(StatusHook);
  CvtReport_SetErrorHook(ErrorHook);  // until the command line binds its own
  // A dropped file is opened, and then the window is brought to the front.
  desktop::AcceptFileDrops(this, [this](const QString &file) {
    OpenFile(file);
    raise();
    activateWindow();
  });
  // The timer is only configured here; ShowWindow or Run starts it.
  connect(&timer_, &QTimer::timeout, this, [this] { view_->Tick(); });
  timer_.setInterval(kTimerMs);
  resize(640, 480);
}

PixmoldWindow::~PixmoldWindow() {
  CvtLoad_SetLoadedHook(nullptr);
  CvtReport_SetStatusHook(nullptr);
  CvtReport_SetErrorHook(nullptr);
  if (s_window == this) s_window = nullptr;
}

void PixmoldWindow::BuildMenus() {
  int numTitles = 0;
  // The titles create the top-level menus in order. Each table item goes to the menu its Menu
  // field names, or to the open submenu between SUBMENU and END_SUBMENU.
  const char *const *titles = Pixmold_MenuTitles(&numTitles);
  std::vector<QMenu *> menus;
  for (int i = 0; i < numTitles; ++i) {
    QMenu *m = menuBar()->addMenu(titles[i]);
    // Only the Image menu has items that depend on the number of colours.
    connect(m, &QMenu::aboutToShow, this, [this, i] { UpdateEnabling(i == 3); });
    menus.push_back(m);
  }
  // Recent-file entries are added to the first menu.
  fileMenu_ = menus[0];
  QMenu *target = nullptr;
  for (const PIXMOLD_MENU_ITEM &item : Pixmold_MenuItems()) {
    QMenu *menu = target ? target : menus[size_t(item.Menu)];
    switch (item.Kind) {
      case PIXMOLD_SEPARATOR:
        menu->addSeparator();
        break;
      case PIXMOLD_RECENT:
        // This separator is the anchor that the recent-file actions are inserted before.
        recentAnchor_ = menu->addSeparator();
        break;
      case PIXMOLD_SUBMENU:
        target = menu->addMenu(item.sText);
        break;
      case PIXMOLD_END_SUBMENU:
        target = nullptr;
        break;
      case PIXMOLD_ITEM: {
        QAction *a = menu->addAction(QString::fromUtf8(item.sText));
        a->setData(item.Id);
        QList<QKeySequence> keys;
        // Shortcuts are separated by semicolons, so "Ctrl+O;F3" gives two key sequences and empty
        // parts are skipped.
        for (const QString &k : QString(item.sShortcuts).split(';', Qt::SkipEmptyParts))
          keys << QKeySequence(k);
        a->setShortcuts(keys);
        if (item.sHelp) a->setStatusTip(item.sHelp);
        const int id = item.Id;
        connect(a, &QAction::triggered, this, [this, id] { Command(id); });
        // Only table items are registered here, so recent-file ids have no entry in actions_.
        actions_[id] = a;
        break;
      }
    }
  }
}

QAction *PixmoldWindow::Action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QList<QAction *> PixmoldWindow::RecentActions() const { return recentActions_; }

// The old recent actions are deleted, and each new one is inserted before the anchor, so the
// entries appear in list order. The third file gets id ID_RECENT_FIRST + 2 and the label "&3".
void PixmoldWindow::RebuildRecent() {
  for (QAction *a : recentActions_) {
    fileMenu_->removeAction(a);
    delete a;
  }
  recentActions_.clear();
  for (size_t i = 0; i < recent_.size(); ++i) {
    const int id = ID_RECENT_FIRST + int(i);
    auto *a = new QAction(QString::asprintf("&%d %s", int(i) + 1, recent_[i].c_str()), fileMenu_);
    a->setData(id);
    a->setStatusTip("Open this image.");
    connect(a, &QAction::triggered, this, [this, id] { Command(id); });
    fileMenu_->insertAction(recentAnchor_, a);
    recentActions_ << a;
  }
}

PIXMOLD_MENU_STATE PixmoldWindow::MenuState(bool countColors) const {
  // ClipboardHasDib is true for any of the three clipboard forms that Paste can read.
  PIXMOLD_MENU_STATE s;
  CVT_BITMAP *p = CvtDoc_GetImage();
  s.HasImage = p != nullptr;
  s.NumColors = p ? p->NumColors : 0;
  s.CanUndo = UndoStack_GetCount() > 0;
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  s.ClipboardHasDib =
      mime && (mime->hasFormat(kDibMime) || mime->hasFormat("image/bmp") || mime->hasImage());
  // Counting colours is done only on request, under a wait cursor, and a stored nonzero
  // NumUsedColors is used instead of counting.
  if (p && countColors) {
    desktop::WaitCursor wait;
    s.UsedColors = p->NumUsedColors ? p->NumUsedColors : CvtBitmap_CountColorsQuietly(p);
  }
  return s;
}

void PixmoldWindow::UpdateEnabling(bool countColors) {
  const PIXMOLD_MENU_STATE s = MenuState(countColors);
  for (auto &[id, action] : actions_) {
    // Without a count, actions that need one keep their previous enabled state.
    if (countColors || !Pixmold_NeedsColorCount(id)) action->setEnabled(Pixmold_IsEnabled(id, s));
  }
}

void PixmoldWindow::Command(int id) {
  // Shortcuts work with closed menus, so the rules are checked here as well.
  if (Action(id) && !Pixmold_IsEnabled(id, MenuState(Pixmold_NeedsColorCount(id)))) return;
  // Recent-file ids are not in actions_, so they skip the rule check above; an index past the list
  // is ignored.
  if (id >= ID_RECENT_FIRST && id <= ID_RECENT_LAST) {
    const size_t i = size_t(id - ID_RECENT_FIRST);
    if (i < recent_.size()) OpenFile(QString::fromStdString(recent_[i]));
    return;
  }
  CVT_BITMAP *p = CvtDoc_GetImage();
  switch (id) {
    case ID_FILE_OPEN:
      OpenDialog();
      return;
    case ID_EDIT_COPY:
      Copy();
      return;
    case ID_EDIT_PASTE:
      Paste();
      return;
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
      view_->SetZoom(view_->Zoom() + (id == ID_ZOOM_IN ? 1 : -1));
      return;
    case ID_OPTIONS:
      OptionsDialog();
      return;
    case ID_HELP_ABOUT:
      AboutBox();
      return;
    case ID_CONVERT_BESTPALETTE:
    case ID_CONVERT_TRANSPALETTE: {
      // The transparent variant allows one colour fewer, 255 instead of 256. Above the limit the
      // user is asked first, and "No" stops the command.
      const int limit = id == ID_CONVERT_BESTPALETTE ? 256 : 255;
      const int n = p ? CvtBitmap_CountColorsQuietly(p) : 0;
      if (n > limit) {
        const QString text =
            id == ID_CONVERT_BESTPALETTE
                ? QString::asprintf(
                      "This bitmap contains %d colors.In a paletized mode, no more than 256 "
                      "colors can be stored.\nConverting it will degrade image quality.\nDo you "
                      "want to convert it anyhow ?",
                      n)
                : QString::asprintf(
                      "This bitmap contains %d colors.In a paletized mode with transparency,\nno "
                      "more than 255 colors can be stored.\nConverting it will degrade image "
                      "quality.\nDo you want to convert it anyhow ?",
                      n);
        if (!desktop::AskYesNo(this, "Warning", text)) return;
      }
      break;
    }
    default:
      break;
  }
  // The document name before the command lets Saved tell whether Save As changed it.
  const std::string before = CvtDoc_GetFileName();
  Pixmold_ExecCommand(id);
  if (id == ID_FILE_SAVEAS) Saved(before);
}

void PixmoldWindow::Saved(const std::string &before) {
  const std::string now = CvtDoc_GetFileName();
  const int type = CvtDoc_GetFileType();
  // Nothing happens when the name did not change and the title already shows it.
  if (now == before && fileName_ == QString::fromStdString(now)) return;
  // Only BMP, GIF and PNG saves join the recent list and the title; C outputs leave both as they
  // were.
  if (type == SAVE_TYPE_WINDOWS_BMP || type == SAVE_TYPE_GIF || type == SAVE_TYPE_PNG) {
    if (Pixmold_AddRecentFile(recent_, now)) RebuildRecent();
    fileName_ = QString::fromStdString(now);
    UpdateTitle();
  }
}

void PixmoldWindow::UpdateTitle() {
  setWindowTitle(QString(kTitle) + " - " + (fileName_.isEmpty() ? QString("No file") : fileName_));
}

bool PixmoldWindow::OpenFile(const QString &fileName) {
  // Returns the loader's result; the title and recent list are updated by Loaded through the
  // loaded hook.
  return Pixmold_LoadImage(fileName.toUtf8().constData());
}

void PixmoldWindow::Loaded(const char *fileName) {
  // The document zoom is a factor, scaled to tenths and rounded, so 1.5 becomes 15; SetZoom then
  // clamps it.
  view_->SetZoom(int(CvtDoc_GetZoom() * 10 + 0.5));
  if (Pixmold_AddRecentFile(recent_, fileName)) RebuildRecent();
  fileName_ = QString::fromUtf8(fileName);
  UpdateTitle();
}

void PixmoldWindow::OpenDialog() {
  desktop::FileRequest r;
  r.title = "Open bitmap file";
  r.filters = {
      {"Image file (*.bmp, *.gif, *.sbmp, *.png, *.jp*)", "*.bmp;*.gif;*.sbmp;*.png;*.jp*"},
      {"All files (*.*)", "*.*"}};
  const QString name = desktop::ChooseOpenFile(this, r);
  if (!name.isEmpty()) OpenFile(name);
}

void PixmoldWindow::Copy() {
  const CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p) return;
  const std::vector<uint8_t> dib = CvtBitmap_PackDib(p);
  auto *mime = new QMimeData;
  // The private format carries the packed DIB that Paste reads first, so copying and pasting
  // within the program keeps the bitmap's exact form.
  mime->setData(kDibMime,
                QByteArray(reinterpret_cast<const char *>(dib.data()), qsizetype(dib.size())));
  // An image without alpha is placed on the clipboard as an opaque composite with the plain
  // background (option 1, phase 0, colour 0xFFFFFF).
  PIXMOLD_VIEW_IMAGE v = Pixmold_ComposeView(p, 1, 0, 0xFFFFFF);
  if (!p->HasAlpha)
    mime->setImageData(ToQImage(v));
  else {
    QImage img(p->xSize, p->ySize, QImage::Format_ARGB32);
    for (int y = 0; y < p->ySize; ++y) {
      for (int x = 0; x < p->xSize; ++x) {
        const CVT_COLOR c = CvtBitmap_GetColor(p, x, y);
        // The top byte of a colour counts up towards transparent, so it is inverted into Qt's
        // alpha: 0 gives 255, fully opaque.
        img.setPixel(x, y, qRgba(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255 - int(c >> 24)));
      }
    }
    mime->setImageData(img);
  }
  QApplication::clipboard()->setMimeData(mime);
  ShowStatus("Image copied");
}

void PixmoldWindow::Paste() {
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  QByteArray dib;
  // Sources are tried in order: the private DIB, BMP file data without its 14-byte file header,
  // then any image encoded as BMP and stripped the same way.
  if (mime && mime->hasFormat(kDibMime)) {
    dib = mime->data(kDibMime);
  } else if (mime && mime->hasFormat("image/bmp") && mime->data("image/bmp").size() > 14) {
    dib = mime->data("image/bmp").mid(14);  // the file header is not part of a DIB
  } else if (mime && mime->hasImage()) {
    QImage img = qvariant_cast<QImage>(mime->imageData());
    QBuffer buffer(&dib);
    buffer.open(QIODevice::WriteOnly);
    if (img.hasAlphaChannel()) img = img.convertToFormat(QImage::Format_ARGB32);
    if (img.save(&buffer, "BMP") && dib.size() > 14)
      dib = dib.mid(14);
    else
      dib.clear();
  }
  // When no source matched, an empty buffer is passed. On success, the zoom is taken from the
  // document as in Loaded.
  if (CvtBitmap_PasteDib(reinterpret_cast<const uint8_t *>(dib.constData()), size_t(dib.size()))) {
    view_->SetZoom(int(CvtDoc_GetZoom() * 10 + 0.5));
    ImageChanged();
  }
}

void PixmoldWindow::OptionsDialog() {
  // The apply callback puts the settings in force and drops the view caches. The save callback
  // swaps s in only so that Pixmold_SaveSettings writes it, then restores the settings in force,
  // so saving never applies them.
  PixmoldOptionsDialog dialog(
      this, Pixmold_Settings(),
      [this](const PIXMOLD_SETTINGS &s) {
        Pixmold_ApplySettings(s);
        view_->Invalidate();
      },
      [](const PIXMOLD_SETTINGS &s) {
        const PIXMOLD_SETTINGS inForce = Pixmold_Settings();
        Pixmold_Settings() = s;
        const bool ok = Pixmold_SaveSettings();
        Pixmold_Settings() = inForce;
        return ok;
      });
  dialog.exec();
}

void PixmoldWindow::AboutBox() {
  desktop::AboutContent c;
  c.windowTitle = QString("About ") + kTitle;
  c.lines << kTitle << "Version: 5.40"
          << "Compile time: 15:33:32 on Mar 17 2017"
          << "Converts images into C files, C streams, bitmaps, GIF and PNG files"
          << "for embedded displays.";
  desktop::AboutBox box(this, c);
  box.exec();
}

void PixmoldWindow::ShowWindow() {
  show();
  // The timer starts with the window, so the blinking background runs.
  timer_.start();
}

void PixmoldWindow::MessageBox(const char *text, const char *caption) {
  desktop::ShowMessage(this, QString::fromUtf8(caption), QString::fromUtf8(text),
                       desktop::MessageIcon::Warning);
}

void PixmoldWindow::ShowHelp(const std::string &text) {
  desktop::ShowHelpWindow(this, "Command line options", QString::fromStdString(text),
                          QSize(560, 400), false);
}

void PixmoldWindow::ImageChanged() {
  view_->Invalidate();
  UpdateTitle();
}

void PixmoldWindow::Run() {
  // The command line has shown the window unless it was told to hide it.
  if (!isVisible()) return;
  timer_.start();
  // Blocks until the application's event loop ends.
  QApplication::exec();
}

void PixmoldWindow::Quit() { close(); }

// All four arguments are in and out. A fileType outside 1..5 falls back to the C bitmap filter,
// and format and noPalette are reset before use.
bool PixmoldWindow::AskSaveAs(std::string &fileName, int &fileType, int &format, int &noPalette) {
  desktop::FileRequest r;
  r.title = "Save bitmap file";
  for (const SaveFilter &f : kSaveFilters) r.filters.push_back({f.label, QString("*.") + f.ext});
  if (fileType < 1 || fileType > 5) fileType = SAVE_TYPE_C_BITMAP;
  r.selectedFilter = fileType - 1;
  const QString desktopDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const std::string proposal = Pixmold_ProposeSaveName(fileName, desktopDir.toStdString());
  // The numbered proposal ends in ".gif" whatever the filter: give it the preselected one's.
  r.fileName = WithFilterExtension(QString::fromStdString(proposal), fileType);
  r.confirmOverwrite = true;
  r.followFilterExtension = true;
  const QString chosen = desktop::ChooseSaveFile(this, r);
  if (chosen.isEmpty()) return false;
  // The type is derived from the filter index read back from the request.
  const int type = r.selectedFilter + 1;
  if (type < 1 || type > 5) return false;
  format = 0;
  noPalette = 0;
  if (type == SAVE_TYPE_C_BITMAP || type == SAVE_TYPE_C_STREAM) {
    PixmoldFormatDialog dialog(this, CvtDoc_GetImage(), type);
    // A cancelled dialog, or format 0 (no row selected), cancels the whole save.
    if (dialog.exec() != QDialog::Accepted || !dialog.Format()) return false;
    format = dialog.Format();
    noPalette = dialog.NoPalette();
  }
  fileType = type;
  CvtDoc_SetFileType(type);
  // The returned name gets the extension of the chosen type.
  fileName = WithFilterExtension(chosen, type).toStdString();
  return true;
}

bool PixmoldWindow::AskScale(int &xSize, int &ySize) {
  // Without an image there is nothing to scale, and the caller gets false.
  const CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p) return false;
  PixmoldScaleDialog dialog(this, p->xSize, p->ySize);
  if (dialog.exec() != QDialog::Accepted) return false;
  xSize = dialog.ResultWidth();
  ySize = dialog.ResultHeight();
  return true;
}

bool PixmoldWindow::AskTransparentIndex(int &index) {
  PixmoldTransparencyDialog dialog(this, CvtDoc_GetImage());
  if (dialog.exec() != QDialog::Accepted) return false;
  index = dialog.Index();
  return true;
}

// first and second are filled according to id. For the alpha commands, second is empty in "Load
// Alpha mask" mode. Sprite and cursor commands return the GIF in first and the .c output in
// second. Saving a palette sets only first, and unknown ids return false.
bool PixmoldWindow::AskFileNames(int id, std::string &first, std::string &second) {
  switch (id) {
    case ID_FILE_CREATEALPHA:
    case ID_FILE_LOADALPHAMASK: {
      PixmoldAlphaDialog dialog(this, id == ID_FILE_CREATEALPHA);
      if (dialog.exec() != QDialog::Accepted) return false;
      first = dialog.Name(0).toStdString();
      second = dialog.Name(1).toStdString();
      return true;
    }
    case ID_FILE_SPRITE:
    case ID_FILE_CURSOR: {
      desktop::FileRequest r;
      r.title = "Select GIF to convert.";
      r.filters = {{"GIF file (*.gif)", "*.gif"}};
      const QString gif = desktop::ChooseOpenFile(this, r);
      if (gif.isEmpty()) return false;
      const bool sprite = id == ID_FILE_SPRITE;
      desktop::FileRequest s;
      s.title = sprite ? "Saving animated sprite." : "Saving animated cursor.";
      s.filters = {{sprite ? "\"C\" sprite file (*.c)" : "\"C\" cursor file (*.c)", "*.c"}};
      s.defaultSuffix = "c";
      s.confirmOverwrite = true;
      const QString out = desktop::ChooseSaveFile(this, s);
      if (out.isEmpty()) return false;
      first = gif.toStdString();
      second = out.toStdString();
      return true;
    }
    case ID_FILE_SAVEPALETTE: {
      desktop::FileRequest r;
      r.title = "Save palette file";
      r.filters = {{"Zanto palette file (*.GUIPal)", "*.GUIPal"}};
      r.defaultSuffix = "GUIPal";
      r.confirmOverwrite = true;
      const QString out = desktop::ChooseSaveFile(this, r);
      if (out.isEmpty()) return false;
      first = out.toStdString();
      return true;
    }
    default:
      return false;
  }
}

bool PixmoldWindow::AskPaletteFile(std::string &fileName) {
  desktop::FileRequest r;
  r.title = "Open custom palette";
  r.filters = {{"GUI Palette file (*.GUIPal)", "*.GUIPal"}};
  const QString name = desktop::ChooseOpenFile(this, r);
  if (name.isEmpty()) return false;
  fileName = name.toStdString();
  return true;
}

QString PixmoldAboutTexts::Caption() { return QString("About ") + kTitle; }

int Pixmold_RunWindow(int argc, char **argv) {
  // QApplication must exist before any widget is created.
  QApplication app(argc, argv);
  desktop::SetAppInfo({"Pixshaper", "5.40", "Compile time: 15:33:32 on Mar 17 2017", ""});
  PixmoldWindow window;
  // Registered as host so the command layer's prompts reach this window.
  Pixmold_SetHost(&window);
  // The zoom is set before the command line runs, so that a load there keeps its zoom.
  window.View()->SetZoom(PIXMOLD_ZOOM_START);
  int code;
  {
    // The batch lives in its own block, so it is destroyed before the host is cleared and the
    // document reset, and its exit code is read while it still exists.
    PixmoldBatch batch(window, "Pixshaper", "Pixmold.log");
    batch.Start(argc, argv);
    // The event loop is skipped when the command line asked to exit.
    if (!batch.ExitRequested()) window.Run();
    code = batch.ExitCode();
  }
  Pixmold_SetHost(nullptr);
  CvtDoc_Reset();
  return code;
}
