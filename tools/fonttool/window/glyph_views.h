// The three views of the font tool's window. They draw from the application's font record
// and view state and turn keys and clicks into command ids, which the window runs; they
// hold no font logic of their own.
#pragma once

#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QColor>
#include <QWidget>

class GlyphApp;
class QMenu;

namespace glyphwin {

// What the views ask of the window.
struct ViewHost {
  std::function<void(int id)> exec;        // run a command id
  std::function<void()> changed;           // state changed: repaint, enabling, status
  std::function<void(int view)> activate;  // make a view the active one
  std::function<void()> swapViews;         // Tab
  std::function<QMenu *()> pixelMenu;      // the "Pixel index" submenu
};

// Colour of pixel value `v` (-1 a frame pixel) in a font of `type`.
QColor PixelColor(int type, int v);

class FontView : public QAbstractScrollArea {
 public:
  FontView(GlyphApp *app, ViewHost *host, QWidget *parent = nullptr);
  // The blocks shown, one per row.
  std::vector<int> Rows() const;
  QSize CellSize() const;  // without the grid line
  int LabelWidth() const;
  // The cell rectangle of `code` in viewport coordinates (empty when not shown).
  QRect CellRect(unsigned code) const;
  void UpdateScroll();
  void EnsureVisible(unsigned code);

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;

 private:
  int CodeAt(QPoint p) const;
  void Select(unsigned code);
  GlyphApp *app_;
  ViewHost *host_;
};

class CharView : public QWidget {
 public:
  CharView(GlyphApp *app, ViewHost *host, QWidget *parent = nullptr);
  int CellSize() const;
  // Font row on screen of bitmap row `y` of the current character.
  int ScreenRow(int y) const;

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;

 private:
  GlyphApp *app_;
  ViewHost *host_;
};

class PropView : public QWidget {
 public:
  PropView(GlyphApp *app, QWidget *parent = nullptr);
  // The lines shown.
  QStringList Lines() const;

 protected:
  void paintEvent(QPaintEvent *e) override;

 private:
  GlyphApp *app_;
};

}  // namespace glyphwin
