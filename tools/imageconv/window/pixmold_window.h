// Pixmold's main window: the menu built from the command table, the status bar, the view
// of the current image, recent files, clipboard and dropped files. Commands go to the
// same dispatch the command line uses; the dialogs only collect their values.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "pixmold_host.h"
#include "pixmold_menu.h"
#include "view_render.h"

class QAction;
class QMenu;

// The client area: "No bitmap", or the information lines and the zoomed image.
class PixmoldView : public QWidget {
 public:
  explicit PixmoldView(QWidget *parent);
  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);
  int Phase() const { return phase_; }
  // Called every 20 ms: with ViewOption 0 the phase flips every 500 ms.
  void Tick();
  // The image or a view setting changed: drop the cached copies and repaint.
  void Invalidate();
  // Where the image's top-left pixel is drawn (valid once an image is shown).
  QPoint ImageOrigin() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  const PIXMOLD_VIEW_IMAGE &Zoomed();
  int zoom_ = PIXMOLD_ZOOM_START;
  int phase_ = 0;
  int ticks_ = 0;
  // The composed copies per phase, and the zoomed one shown last.
  std::array<PIXMOLD_VIEW_IMAGE, 2> composed_;
  std::array<bool, 2> haveComposed_{};
  PIXMOLD_VIEW_IMAGE zoomed_;
  int zoomedFor_ = -1;  // zoom * 2 + phase of zoomed_, -1 when stale
};

class PixmoldWindow : public QMainWindow, public PixmoldHost {
 public:
  PixmoldWindow();
  ~PixmoldWindow() override;

  // Runs a menu command by id, as choosing the item does.
  void Command(int id);
  // Recomputes the enabled state of the items (done when a menu opens); the items that
  // depend on the number of colours only with `countColors`.
  void UpdateEnabling(bool countColors = true);
  // Loads a file as Open does (recent list, zoom, title).
  bool OpenFile(const QString &fileName);
  void Copy();
  void Paste();

  PixmoldView *View() const { return view_; }
  QAction *Action(int id) const;
  const std::vector<std::string> &RecentFiles() const { return recent_; }
  QList<QAction *> RecentActions() const;
  QTimer *Timer() { return &timer_; }

  // PixmoldHost
  bool HasWindow() const override { return true; }
  void ShowWindow() override;
  void MessageBox(const char *text, const char *caption) override;
  void ShowHelp(const std::string &text) override;
  void ImageChanged() override;
  void Run() override;
  void Quit() override;
  bool AskSaveAs(std::string &fileName, int &fileType, int &format, int &noPalette) override;
  bool AskScale(int &xSize, int &ySize) override;
  bool AskTransparentIndex(int &index) override;
  bool AskFileNames(int commandId, std::string &first, std::string &second) override;
  bool AskPaletteFile(std::string &fileName) override;

  // After a load (also from the command line): the zoom it chose, the recent list, title.
  void Loaded(const char *fileName);

 private:
  PIXMOLD_MENU_STATE MenuState(bool countColors) const;
  void BuildMenus();
  void RebuildRecent();
  void UpdateTitle();
  void OpenDialog();
  void OptionsDialog();
  void AboutBox();
  void Saved(const std::string &before);

  PixmoldView *view_;
  QMenu *fileMenu_ = nullptr;
  QAction *recentAnchor_ = nullptr;  // separator the recent entries go before
  std::map<int, QAction *> actions_;
  QList<QAction *> recentActions_;
  std::vector<std::string> recent_;
  QString fileName_;  // shown in the title
  QTimer timer_;
};

// The About box's content.
struct PixmoldAboutTexts {
  static QString Caption();
};

// Opens the window, runs the command line in it and the event loop; returns the exit code.
int Pixmold_RunWindow(int argc, char **argv);
