// The dialogs of the font tool's window. Each only collects values; the caller hands them
// to the application's typed commands.
#pragma once

#include <QDialog>
#include <QString>

#include "font.h"
#include "glyph_settings.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace glyphwin {

// "Select range of characters": two hexadecimal values 0 to 0xFFFF, checked on OK (the
// dialog stays open with a warning while a value is out of range or missing).
class RangeDialog : public QDialog {
 public:
  RangeDialog(QWidget *parent, unsigned first, unsigned last);
  unsigned First() const;
  unsigned Last() const;
  void accept() override;
  QLineEdit *Field(int i) const { return fields_[i]; }

 private:
  QLineEdit *fields_[2];
};

// One of the five option dialogs (command ids 780..784) on `settings`; true after OK.
bool RunOptionsDialog(QWidget *parent, int id, GLYPH_SETTINGS *settings);

// "Type of XBF-font to be read": 0, 3, 4, 5 or 6, or -1 for cancel.
int AskXbfType(QWidget *parent, int preset);

// What the "New" sequence collects.
struct NewFontChoice {
  FONT_LOGFONT logFont{};
  int type = FONT_TYPE_EXT;
  int encoding = FONT_ENC_UC16;
  int method = FONT_AA_OS;
};

// "Font generation options": type, encoding, antialiasing method.
class GenerationDialog : public QDialog {
 public:
  GenerationDialog(QWidget *parent, const NewFontChoice &preset);
  void Read(NewFontChoice *choice) const;
  QListWidget *Types() const { return types_; }
  QRadioButton *Encoding(int e) const { return enc_[e]; }
  QRadioButton *Method(int m) const { return method_[m]; }

 private:
  void Update();
  QListWidget *types_;
  QRadioButton *enc_[3];
  QRadioButton *method_[2];
};

// The font chooser: installed families (TrueType only for the extended types), the
// styles the command line names, and the size in pixels or points.
class FontChooserDialog : public QDialog {
 public:
  FontChooserDialog(QWidget *parent, const NewFontChoice &preset, int pointMode);
  // The logical font; `pointMode` gets the unit chosen. False when the size is invalid.
  bool Read(FONT_LOGFONT *logFont, int *pointMode) const;
  void accept() override;
  QListWidget *Families() const { return families_; }
  QListWidget *Styles() const { return styles_; }
  QLineEdit *Size() const { return size_; }
  QRadioButton *Pixels() const { return pixels_; }
  QRadioButton *Points() const { return points_; }

 private:
  QListWidget *families_;
  QListWidget *styles_;
  QLineEdit *size_;
  QRadioButton *pixels_;
  QRadioButton *points_;
};

// The whole "New" sequence from `preset`; false when cancelled. Stores "PointMode".
bool RunNewSequence(QWidget *parent, GLYPH_SETTINGS *settings, NewFontChoice *choice);

}  // namespace glyphwin
