// The font tool's main window: menu, toolbar and status bar built from the command table,
// the font, character and property views, and the dialogs of the commands that need
// values. Every command goes through Run(id).
#pragma once

#include <map>
#include <memory>

#include <QMainWindow>

#include "glyph_app.h"
#include "glyph_views.h"

class QMenu;
class QSplitter;

namespace glyphwin {

class GlyphWindow : public QMainWindow, public GlyphPlatform {
 public:
  GlyphWindow();
  ~GlyphWindow() override;

  GlyphApp &App() { return *app_; }
  // Runs a command id as its menu item does.
  void Run(int id);
  // Repaints the views and updates enabling, checks, title and status.
  void Refresh();
  void SetActiveView(int view);
  void SetFileName(const std::string &path);  // the title's base name; "" for "Untitled"
  // Reads a dropped file.
  void DropFile(const QString &path);

  QAction *MenuAction(int id) const;
  QAction *ToolAction(int id) const;  // the toolbar's action for `id` (760 has its own)
  QList<QAction *> ToolbarActions() const;
  FontView *Fonts() const { return fontView_; }
  CharView *Chars() const { return charView_; }
  PropView *Props() const { return propView_; }
  QMenu *PixelMenu() const { return pixelMenu_; }
  int lastFilter = 0;  // the file-type index last chosen in a file dialog

  // GlyphPlatform
  void Console(const std::string &text, bool error) override;
  void MessageBox(const std::string &text) override;
  void Info(const std::string &text) override;
  void Status(const std::string &text) override;
  bool CanAsk() const override { return true; }
  int AskXbfType(int preset) override;

 protected:
  void closeEvent(QCloseEvent *e) override;

 private:
  void BuildMenu();
  void BuildToolbar();
  bool RunDialog(int id);
  void NewFont();
  bool SaveAs();
  void Load(int id);
  void Range(bool on);
  void Pattern(bool save);

  std::unique_ptr<GlyphApp> app_;
  ViewHost host_;
  std::map<int, QAction *> actions_;
  QAction *allCharsTool_ = nullptr;
  QToolBar *toolbar_ = nullptr;
  QMenu *pixelMenu_ = nullptr;
  FontView *fontView_;
  CharView *charView_;
  PropView *propView_;
  std::string fileName_;
  unsigned rangeFirst_ = 0, rangeLast_ = 0xFFFF;
};

// Icon of a toolbar button, drawn at run time.
QIcon ToolIcon(int id);

}  // namespace glyphwin
