// The dialogs of Pixmold's window. They only collect values; the caller hands them to the
// command layer.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "pixmold_settings.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QComboBox;
struct CVT_BITMAP;

// "Options". `apply` puts settings in force (the window repaints). Preview on: every
// change is applied at once. Apply: enabled while the values differ from the last
// applied ones. OK: writes the values and applies them when they differ from those in
// force. Cancel: restores the values in force when the dialog opened or at the last Apply.
class PixmoldOptionsDialog : public QDialog {
 public:
  PixmoldOptionsDialog(QWidget *parent, const PIXMOLD_SETTINGS &inForce,
                       std::function<void(const PIXMOLD_SETTINGS &)> apply,
                       std::function<bool(const PIXMOLD_SETTINGS &)> save);
  PIXMOLD_SETTINGS Values() const;

  QCheckBox *PreserveBox() const { return preserve_; }
  QCheckBox *PreviewBox() const { return preview_; }
  QCheckBox *BigEndianBox() const { return bigEndian_; }
  QCheckBox *ArgbBox() const { return argb_; }
  QRadioButton *ViewRadio(int option) const { return view_[option]; }
  QPushButton *ChooseColorButton() const { return chooseColor_; }
  QPushButton *ApplyButton() const { return applyButton_; }
  QPushButton *OkButton() const { return ok_; }
  QPushButton *CancelButton() const { return cancel_; }

  void accept() override;
  void reject() override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void Changed();
  void Apply();
  void ChooseColor();

  PIXMOLD_SETTINGS lastApplied_;  // restored by Cancel
  PIXMOLD_SETTINGS current_;      // what is in force now (Preview may have changed it)
  int bkColor_;
  std::function<void(const PIXMOLD_SETTINGS &)> apply_;
  std::function<bool(const PIXMOLD_SETTINGS &)> save_;
  QCheckBox *preserve_, *preview_, *bigEndian_, *argb_;
  QRadioButton *view_[3];
  QPushButton *chooseColor_, *applyButton_, *ok_, *cancel_;
};

// The format dialog: the formats the image can be written in, and "&Without palette".
class PixmoldFormatDialog : public QDialog {
 public:
  PixmoldFormatDialog(QWidget *parent, const CVT_BITMAP *image, int fileType);
  int Format() const;
  int NoPalette() const;
  QListWidget *List() const { return list_; }
  QCheckBox *WithoutPalette() const { return noPalette_; }

 private:
  void Selected();
  std::vector<int> codes_;
  QListWidget *list_;
  QCheckBox *noPalette_;
};

// "Scale Image": width and height in pixels or percent. OK with a resulting size outside
// 1..4095 (the command line's range) beeps and keeps the dialog open.
class PixmoldScaleDialog : public QDialog {
 public:
  PixmoldScaleDialog(QWidget *parent, int xSize, int ySize);
  QSpinBox *Width() const { return w_; }
  QSpinBox *Height() const { return h_; }
  QCheckBox *KeepProportions() const { return keep_; }
  QRadioButton *PixelsRadio() const { return pixels_; }
  QRadioButton *PercentRadio() const { return percent_; }
  // The size OK accepted.
  int ResultWidth() const { return rw_; }
  int ResultHeight() const { return rh_; }
  void accept() override;

 private:
  void Edited(bool widthField);
  void ModeChanged();
  int x0_, y0_;
  int rw_ = 0, rh_ = 0;
  bool syncing_ = false;
  QSpinBox *w_, *h_;
  QRadioButton *pixels_, *percent_;
  QCheckBox *keep_;
};

// "Transparency": the palette entry that becomes transparent, or none.
class PixmoldTransparencyDialog : public QDialog {
 public:
  PixmoldTransparencyDialog(QWidget *parent, const CVT_BITMAP *image);
  // -1: no transparency.
  int Index() const;
  QComboBox *Choice() const { return choice_; }

 private:
  QComboBox *choice_;
};

// "Create Alpha" ("Image 1:", "Image 2:") or "Load Alpha mask" ("Image:"): a field per
// bitmap with a "Browse" button ("Select Image", BMP files only).
class PixmoldAlphaDialog : public QDialog {
 public:
  PixmoldAlphaDialog(QWidget *parent, bool twoImages);
  QLineEdit *Field(int i) const { return fields_[i]; }
  QPushButton *BrowseButton(int i) const { return browse_[i]; }
  QString Name(int i) const;
  void accept() override;

 private:
  void Browse(int i);
  int count_;
  QLineEdit *fields_[2] = {};
  QPushButton *browse_[2] = {};
};
