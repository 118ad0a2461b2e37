/*
 * Runs the font tool's main window and its command-line entry. The constructor wires a ViewHost of
 * callbacks into three views laid out in splitters, then builds menu actions from the menu table
 * and toolbar buttons that reuse those actions. Every command, from menu, toolbar, shortcut or a
 * view key, passes through Run, which checks enabling, either opens a dialog or calls the app's
 * Exec, and then calls Refresh. Refresh recomputes every action's enabled and checked state, the
 * title, the views and the pixel status line from the app's font and view state. GLYPHWIN_Main
 * sets the app info before the window exists, because the window's title reads it.
 */
#include "glyph_window.h"

#include <cstring>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "cmdline.h"
#include "desktop/app_info.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "desktop/status.h"
#include "desktop/windows.h"
#include "glyph_dialogs.h"
#include "glyph_window_main.h"

namespace glyphwin {

static QString ProductCaption() {
  const desktop::AppInfo &info = desktop::GetAppInfo();
  return info.title + " V" + info.version;
}

QIcon ToolIcon(int id) {
  // Insert, delete, shift, move, font height, cursor distance: a letter for the group and
  // an arrow for the direction.
  static const char *const kArrows[] = {"\u2192", "\u2190", "\u2191", "\u2193"};
  QString group, arrow;
  // The id is split into a group base and an offset: 563 gives base 560 and k 3.
  int base = id / 20 * 20, k = id - base;
  // The fixed ids are tested first; the final branch assumes a base from 540 to 600, which picks
  // I, D, S or M, and a k below 4.
  if (id == 520)
    group = "N";
  else if (id == 521)
    group = "S";
  else if (id == 760)
    group = "*";
  else if (base == 620)
    group = "D", arrow = k ? "-" : "+";
  else if (base == 640)
    group = "H", arrow = kArrows[k < 2 ? 2 + k : k];
  else
    group = QString("IDSM")[(base - 540) / 20], arrow = kArrows[k];
  // The letter is drawn in the top 11 pixels and the arrow in a band starting at 9, so the two
  // overlap by two pixels; 20 matches the toolbar's icon size.
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QFont f = p.font();
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 0, 20, 11), Qt::AlignCenter, group);
  p.drawText(QRect(0, 9, 20, 11), Qt::AlignCenter, arrow);
  return QIcon(pm);
}

GlyphWindow::GlyphWindow() : app_(new GlyphApp(this)) {
  setWindowTitle(ProductCaption());
  resize(800, 640);
  setMinimumSize(240, 180);
  // The callbacks must be set before the views are built, because each view keeps a pointer to
  // host_.
  host_.exec = [this](int id) { Run(id); };
  host_.changed = [this] { Refresh(); };
  host_.activate = [this](int v) {
    // Skipping the call when the view is already active stops focus changes from re-entering
    // SetActiveView.
    if (app_->view.activeView != v) SetActiveView(v);
  };
  host_.swapViews = [this] { SetActiveView(1 - app_->view.activeView); };
  // The lambda reads pixelMenu_ when called, because BuildMenu only sets it after the views exist.
  host_.pixelMenu = [this] { return pixelMenu_; };
  auto *outer = new QSplitter(Qt::Vertical, this);
  auto *lower = new QSplitter(Qt::Horizontal, outer);
  fontView_ = new FontView(app_.get(), &host_, outer);
  charView_ = new CharView(app_.get(), &host_, lower);
  propView_ = new PropView(app_.get(), lower);
  outer->addWidget(fontView_);
  outer->addWidget(lower);
  outer->setSizes({320, 320});
  lower->setSizes({400, 400});
  setCentralWidget(outer);
  // BuildToolbar looks up the actions BuildMenu stored, and Refresh uses allCharsTool_ from
  // BuildToolbar, so the order of these calls matters.
  BuildMenu();
  BuildToolbar();
  desktop::CreateStatusBar(this, "Ready");
  desktop::AcceptFileDrops(this, [this](const QString &path) { DropFile(path); });
  Refresh();
}

GlyphWindow::~GlyphWindow() { desktop::BindStatusBar(nullptr); }

void GlyphWindow::BuildMenu() {
  QList<QMenu *> stack;
  // The table is walked to -3; -1 opens a submenu under the innermost open one, or on the bar when
  // none is open; -2 closes it; 0 adds a separator.
  for (const GLYPH_MENU_ITEM *m = GLYPH_GetMenu(); m->id != -3; ++m) {
    if (m->id == -1) {
      QMenu *menu = stack.isEmpty() ? menuBar()->addMenu(m->text) : stack.last()->addMenu(m->text);
      // The submenu is found by its exact text, so renaming it in the table leaves pixelMenu_
      // null.
      if (std::strcmp(m->text, "Pi&xel index") == 0) pixelMenu_ = menu;
      // Enabling is worked out each time a menu opens.
      connect(menu, &QMenu::aboutToShow, this, [this] { Refresh(); });
      stack << menu;
    } else if (m->id == -2) {
      stack.removeLast();
    } else if (m->id == 0) {
      stack.last()->addSeparator();
    } else {
      QString text = m->text;
      auto *a = new QAction(this);
      a->setData(m->id);
      a->setStatusTip(*m->help ? m->help : "Ready");
      // Binding the key as a shortcut would let the window take it before the focused view sees
      // it.
      if (GLYPH_IsViewKey(m->id)) {
        // Shown in the menu; the active view takes the key itself.
        text += QString("\t") + m->shortcut;
      } else if (*m->shortcut) {
        a->setShortcut(QKeySequence(m->shortcut));
        // setShortcuts replaces the table's shortcut with these two keys.
        if (m->id == GLYPH_CMD_ABOUT) a->setShortcuts({QKeySequence("F1"), QKeySequence("Alt+?")});
      }
      a->setText(text);
      a->setCheckable(m->id == GLYPH_CMD_ALL_CHARS);
      int id = m->id;
      connect(a, &QAction::triggered, this, [this, id] { Run(id); });
      stack.last()->addAction(a);
      addAction(a);  // shortcuts work while the menu bar is closed
      // A repeated id would replace the earlier entry, and only the last action would then be
      // refreshed.
      actions_[id] = a;
    }
  }
}

void GlyphWindow::BuildToolbar() {
  toolbar_ = addToolBar("Toolbar");
  toolbar_->setIconSize(QSize(20, 20));
  // The toolbar list ends at -1; other ids reuse the menu's action, so enabling is shared.
  for (const int *id = GLYPH_GetToolbar(); *id != -1; ++id) {
    if (*id == 0) {
      toolbar_->addSeparator();
      continue;
    }
    QAction *a = actions_[*id];
    if (*id == GLYPH_CMD_ALL_CHARS) {
      // The button is pressed while the filter is on, that is while "All Characters" is off.
      a = allCharsTool_ = new QAction(QString(a->text()).remove('&'), this);
      a->setData(*id);
      a->setCheckable(true);
      a->setStatusTip(actions_[*id]->statusTip());
      connect(a, &QAction::triggered, this, [this] { Run(GLYPH_CMD_ALL_CHARS); });
    }
    a->setIcon(ToolIcon(*id));
    toolbar_->addAction(a);
  }
}

QAction *GlyphWindow::MenuAction(int id) const {
  // find is used rather than [] so that looking up an unknown id adds no null entry.
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QAction *GlyphWindow::ToolAction(int id) const {
  return id == GLYPH_CMD_ALL_CHARS ? allCharsTool_ : MenuAction(id);
}

QList<QAction *> GlyphWindow::ToolbarActions() const { return toolbar_->actions(); }

void GlyphWindow::Refresh() {
  const FONT_CONTEXT *font = app_->Font();
  for (auto &[id, a] : actions_) {
    // GLYPH_IsEnabled is called with a null font when none is loaded; setChecked changes only the
    // checkable All Characters item.
    a->setEnabled(GLYPH_IsEnabled(id, font, app_->view));
    a->setChecked(GLYPH_IsChecked(id, app_->view));
  }
  allCharsTool_->setEnabled(font != nullptr);
  allCharsTool_->setChecked(!app_->view.allChars);
  QString title = ProductCaption();
  if (font)
    title += " - " + (fileName_.empty() ? QString("Untitled")
                                        : QFileInfo(QString::fromStdString(fileName_)).baseName());
  setWindowTitle(title);
  // The scroll range is updated before the repaint so the font view paints with rows that match
  // the current font.
  fontView_->UpdateScroll();
  fontView_->viewport()->update();
  charView_->update();
  propView_->update();
  if (font && app_->view.activeView == 1) {
    // The cursor is clamped before the pixel is read, so FONT_GetPixel stays inside the current
    // character.
    GLYPH_ClampCursor(font, &app_->view);
    const GLYPH_VIEW_STATE &v = app_->view;
    int value = FONT_GetPixel(font, font->currentChar, v.cursorX, v.cursorY);
    desktop::StatusText(
        QString::asprintf("Index of pixel [ %d, %d ] = %d", v.cursorX, v.cursorY, value)
            .toUtf8()
            .constData());
  } else if (desktop::CurrentStatusText().startsWith("Index of pixel")) {
    desktop::StatusText("");
  }
}

void GlyphWindow::SetActiveView(int view) {
  // The state is set before focusing, so a view that calls activate on focus finds itself already
  // active.
  app_->view.activeView = view;
  QWidget *w = view ? static_cast<QWidget *>(charView_) : fontView_;
  if (!w->hasFocus()) w->setFocus();
  Refresh();
}

void GlyphWindow::SetFileName(const std::string &path) {
  fileName_ = path;
  Refresh();
}

void GlyphWindow::Run(int id) {
  // The enabling check is repeated here because view keys call exec directly without a menu
  // action.
  if (!GLYPH_IsEnabled(id, app_->Font(), app_->view)) return;
  if (id == GLYPH_CMD_EXIT) {
    close();
    return;
  }
  // Save without a known path becomes Save As.
  if (id == GLYPH_CMD_SAVE && app_->savePath.empty()) id = GLYPH_CMD_SAVE_AS;
  if (GLYPH_NeedsDialog(id)) {
    RunDialog(id);
  } else {
    desktop::WaitCursor wait;
    app_->Exec(id);
  }
  // Refresh runs whether the dialog was cancelled or the command ran.
  Refresh();
}

bool GlyphWindow::RunDialog(int id) {
  switch (id) {
    case GLYPH_CMD_NEW:
      NewFont();
      return true;
    case GLYPH_CMD_SAVE_AS:
      return SaveAs();
    case GLYPH_CMD_ENABLE_RANGE:
      Range(true);
      return true;
    case GLYPH_CMD_DISABLE_RANGE:
      Range(false);
      return true;
    case GLYPH_CMD_READ_PATTERN:
      Pattern(false);
      return true;
    case GLYPH_CMD_SAVE_PATTERN:
      Pattern(true);
      return true;
    case GLYPH_CMD_ABOUT: {
      desktop::AboutContent c;
      c.windowTitle = "About";
      const desktop::AppInfo &info = desktop::GetAppInfo();
      c.picture = desktop::ProgramPicture("Gm", QColor(40, 90, 160));
      c.lines = QStringList{ProductCaption(), info.notice, info.buildStamp};
      desktop::AboutBox box(this, c);
      box.exec();
      return true;
    }
    case GLYPH_CMD_CMD_HELP:
      desktop::ShowHelpWindow(this, "CMD Help", QString::fromStdString(CMDLINE_GetHelpText()),
                              QSize(640, 480), true);
      return true;
    default:
      break;
  }
  // The dialog edits a copy, and the settings are replaced only when it is accepted.
  if (id >= GLYPH_CMD_OPT_COMPAT && id <= GLYPH_CMD_OPT_XBF) {
    GLYPH_SETTINGS s = app_->Settings();
    if (!RunOptionsDialog(this, id, &s)) return false;
    app_->Settings() = s;
    app_->messagesSuppressed = false;  // the window always shows its messages
    app_->ApplySettings();
    if (!GLYPH_SaveSettings(s))
      MessageBox("Cannot write the settings file " + GLYPH_SettingsPath());
    return true;
  }
  // Load picks the dialog's title and filters from the id.
  if (id >= GLYPH_CMD_LOAD_C && id <= GLYPH_CMD_LOAD_BDF) Load(id);
  return true;
}

void GlyphWindow::NewFont() {
  NewFontChoice c;
  if (const FONT_CONTEXT *f = app_->Font()) {
    c.logFont = f->logFont;
    c.type = f->type;
    c.encoding = f->encoding;
    c.method = f->method;
  }
  // RunNewSequence may change the settings directly, since it receives them by pointer.
  if (!RunNewSequence(this, &app_->Settings(), &c)) return;
  desktop::WaitCursor wait;
  if (!app_->Create(c.logFont, c.type, c.encoding, c.method)) return;
  FONT_SetCurrentChar(app_->Font(), 0x41);
  // The cleared name makes the title read "Untitled".
  fileName_.clear();
  fontView_->EnsureVisible(0x41);
}

bool GlyphWindow::SaveAs() {
  FONT_CONTEXT *font = app_->Font();
  static const char *const kExt[] = {".c", ".sif", ".xbf"};
  desktop::FileRequest r;
  r.title = "Save font as";
  r.filters = {{"C-files (*.c)", "*.c"}, {"System independent font (*.sif)", "*.sif"}};
  if (font->type != FONT_TYPE_AA2 && font->type != FONT_TYPE_AA4)
    r.filters << desktop::FileFilter{"External binary font (*.xbf)", "*.xbf"};
  // The shared index may come from a dialog with more entries.
  r.selectedFilter = std::min(lastFilter, int(r.filters.size()) - 1);
  QString name = QString::fromStdString(app_->savePath);
  if (name.isEmpty())
    name = QString::fromUtf8(font->logFont.faceName) + QString::number(font->height);
  QFileInfo info(name);
  QString base = info.fileName().section('.', 0, 0);
  // A name without a folder gives ".", which leaves the directory to the chooser.
  r.directory = info.path() == "." ? QString() : info.path();
  r.fileName = base + kExt[r.selectedFilter];
  r.defaultSuffix = QString(kExt[r.selectedFilter]).mid(1);
  QString path = desktop::ChooseSaveFile(this, r);
  if (path.isEmpty()) return false;
  // The clamp keeps kExt indexed within the filters offered.
  int format = std::clamp(r.selectedFilter, 0, int(r.filters.size()) - 1);
  lastFilter = format;
  // The chosen type sets the extension: everything from the name's first '.' is replaced.
  QFileInfo chosen(path);
  // Example: "my.font.c" saved with the first filter becomes "my.c".
  QString file = chosen.fileName().section('.', 0, 0) + kExt[format];
  path = chosen.dir().filePath(file);
  if (QFileInfo::exists(path) && !desktop::AskYesNo(this, "Question", "Overwrite existing file?"))
    return false;
  desktop::WaitCursor wait;
  if (!app_->SaveAs(path.toStdString(), format)) return false;
  // The title name changes only when saving succeeds.
  fileName_ = path.toStdString();
  return true;
}

void GlyphWindow::Load(int id) {
  desktop::FileRequest r;
  bool merge = id == GLYPH_CMD_MERGE_C || id == GLYPH_CMD_MERGE_XBF;
  if (id == GLYPH_CMD_LOAD_C || id == GLYPH_CMD_MERGE_C) {
    r.title = "Select 'C' file";
    r.filters = {{"'C'-files (*.c)", "*.c"}, {"All files (*.*)", "*.*"}};
  } else if (id == GLYPH_CMD_LOAD_BDF) {
    r.title = "Select 'BDF' file";
    r.filters = {{"'BDF'-files (*.bdf)", "*.bdf"}};
  } else {
    r.title = "Select 'XBF' file";
    r.filters = {{"'XBF'-files (*.xbf)", "*.xbf"}};
  }
  // The shared index is only read here: lastFilter 2 in the two-entry C dialog selects "All
  // files".
  r.selectedFilter = std::min(lastFilter, int(r.filters.size()) - 1);
  QString path = desktop::ChooseOpenFile(this, r);
  if (path.isEmpty()) return;
  desktop::WaitCursor wait;
  if (merge) {
    // Merging keeps the current title name.
    app_->Merge(path.toStdString());
  } else if (app_->LoadFile(path.toStdString())) {
    fileName_ = path.toStdString();
  }
}

void GlyphWindow::DropFile(const QString &path) {
  std::string ext = GLYPH_Extension(path.toStdString());
  if (ext != ".c" && ext != ".xbf" && ext != ".bdf") {
    MessageBox("File extension must be 'XBF' or 'C'");
    return;
  }
  if (app_->LoadFile(path.toStdString())) fileName_ = path.toStdString();
  // Refresh is called directly because dropped files do not pass through Run.
  Refresh();
}

void GlyphWindow::Range(bool on) {
  // The dialog starts from the last range entered, initially 0 to 0xFFFF, and the range is kept
  // for both enabling and disabling.
  RangeDialog d(this, rangeFirst_, rangeLast_);
  if (d.exec() != QDialog::Accepted) return;
  rangeFirst_ = d.First();
  rangeLast_ = d.Last();
  FONT_EnableRangeLogged(app_->Font(), rangeFirst_, rangeLast_, on);
}

void GlyphWindow::Pattern(bool save) {
  desktop::FileRequest r;
  r.title = save ? "Save pattern file" : "Select pattern file";
  r.filters = {{"txt-files (*.txt)", "*.txt"}};
  r.defaultSuffix = "txt";
  QString path = save ? desktop::ChooseSaveFile(this, r) : desktop::ChooseOpenFile(this, r);
  if (path.isEmpty()) return;
  // Only saving asks before overwriting.
  if (save && QFileInfo::exists(path) &&
      !desktop::AskYesNo(this, "Question", "Overwrite existing file?"))
    return;
  if (save)
    app_->SavePattern(path.toStdString());
  else
    app_->ReadPattern(path.toStdString());
}

void GlyphWindow::Console(const std::string &text, bool error) {
  std::fputs(text.c_str(), error ? stderr : stdout);
}

void GlyphWindow::MessageBox(const std::string &text) {
  desktop::ShowError(this, QString::fromStdString(text));
}

void GlyphWindow::Info(const std::string &text) {
  desktop::ShowMessage(this, ProductCaption(), QString::fromStdString(text),
                       desktop::MessageIcon::Information);
}

void GlyphWindow::Status(const std::string &text) { desktop::StatusText(text.c_str()); }

int GlyphWindow::AskXbfType(int preset) { return glyphwin::AskXbfType(this, preset); }

// Closing is always accepted, with no prompt about unsaved changes.
void GlyphWindow::closeEvent(QCloseEvent *e) { e->accept(); }

}  // namespace glyphwin

// ---- entry ----

bool GLYPHWIN_WantsWindow(int argc, char **argv) {
  // Any argument starting with '-' or '/' followed by "exit" (so "-exitnow" matches too) prevents
  // the window from opening.
  for (int i = 1; i < argc; ++i)
    if ((argv[i][0] == '-' || argv[i][0] == '/') && std::strncmp(argv[i] + 1, "exit", 4) == 0)
      return false;
  return desktop::HaveDisplay();
}

int GLYPHWIN_Main(int argc, char **argv) {
  QApplication qapp(argc, argv);
  // This must run before the window is built, because the window's constructor reads the title and
  // version.
  desktop::SetAppInfo(
      {"Glyphmold", "5.40", DESKTOP_BUILD_STAMP, "Bitmap fonts for embedded user interfaces."});
  glyphwin::GlyphWindow window;
  window.show();
  GlyphApp &app = window.App();
  if (argc > 1) {
    CMDLINE_Run(app, argc, argv);
    // After the command line has run, both flags are reset so later commands behave as interactive
    // ones.
    app.commandLineMode = false;
    app.stopped = false;
    // A font file on the command line names the window.
    for (int i = 1; i < argc; ++i)
      if (argv[i][0] != '-' && argv[i][0] != '/' && app.Font()) {
        window.SetFileName(argv[i]);
        break;
      }
    // When the command line asks to exit, the exit code is returned without starting the event
    // loop.
    if (app.exitRequested) return app.failed ? 1 : 0;
  } else {
    // With no arguments, the tool starts by running the New Font command.
    window.Run(GLYPH_CMD_NEW);
  }
  // This picks up the file name and font state that the command line left behind.
  window.Refresh();
  return qapp.exec();
}
