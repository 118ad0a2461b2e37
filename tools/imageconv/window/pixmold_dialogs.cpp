/*
 * Dialogs that collect values for the window and hand them back through accessors or callbacks.
 * The options dialog keeps two snapshots, the settings restored by Cancel and the settings now in
 * force, and compares the checkbox and radio state against both on every change. The scale dialog
 * keeps its mode and proportion choice in file-level statics so the next opening starts the same
 * way, and a syncing_ flag stops one field's update from re-entering the other's handler. The
 * format, transparency and alpha dialogs map list rows or fields to codes, palette indices or file
 * names.
 */
#include "pixmold_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "c_bitmap_writer.h"
#include "cvt_bitmap.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"

namespace {

// Compares exactly the six fields the options dialog edits; every decision to apply, restore or
// enable Apply rests on this comparison.
bool SameSettings(const PIXMOLD_SETTINGS &a, const PIXMOLD_SETTINGS &b) {
  return a.BkColor == b.BkColor && a.ViewOption == b.ViewOption && a.Preview == b.Preview &&
         a.PreserveTrans == b.PreserveTrans && a.BigEndianMode == b.BigEndianMode &&
         a.UseARGB == b.UseARGB;
}

// Colour words keep red in the low byte, green next and blue above, so 0x0000FF becomes pure red;
// ToColorWord packs the same layout back, so the two round-trip.
QColor FromColorWord(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int ToColorWord(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Only static state that keeps the scale dialog's choices between uses.
bool s_scalePercent = false;
// Proportions start out kept on the first opening; after that, each toggle of the checkbox is
// remembered.
bool s_scaleKeep = true;

}  // namespace

/*---- Options ----*/

PixmoldOptionsDialog::PixmoldOptionsDialog(QWidget *parent, const PIXMOLD_SETTINGS &inForce,
                                           std::function<void(const PIXMOLD_SETTINGS &)> apply,
                                           std::function<bool(const PIXMOLD_SETTINGS &)> save)
    : QDialog(parent),
      lastApplied_(inForce),
      current_(inForce),
      bkColor_(inForce.BkColor),
      apply_(std::move(apply)),
      save_(std::move(save)) {
  setWindowTitle("Options");
  auto *layout = new QVBoxLayout(this);
  preserve_ = new QCheckBox("P&reserve transparency", this);
  preview_ = new QCheckBox("&Preview", this);
  bigEndian_ = new QCheckBox("B&ig endian mode", this);
  argb_ = new QCheckBox("Sa&ve colors in ARGB mode", this);
  for (QCheckBox *b : {preserve_, preview_, bigEndian_, argb_}) layout->addWidget(b);
  auto *group = new QGroupBox("Show transparency as:", this);
  auto *groupLayout = new QVBoxLayout(group);
  view_[0] = new QRadioButton("Alternating &tiled background", group);
  view_[1] = new QRadioButton("Tiled &background", group);
  view_[2] = new QRadioButton("&Colored background", group);
  for (QRadioButton *r : view_) groupLayout->addWidget(r);
  chooseColor_ = new QPushButton("Choose color", group);
  groupLayout->addWidget(chooseColor_);
  layout->addWidget(group);
  auto *buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  applyButton_ = buttons->addButton("&Apply", QDialogButtonBox::ApplyRole);
  layout->addWidget(buttons);

  // The widgets are set before any signal is connected, so loading the settings in force neither
  // calls Changed nor triggers apply.
  preserve_->setChecked(inForce.PreserveTrans);
  preview_->setChecked(inForce.Preview);
  bigEndian_->setChecked(inForce.BigEndianMode);
  argb_->setChecked(inForce.UseARGB);
  // A ViewOption outside 0..2 falls back to the first radio button.
  view_[inForce.ViewOption >= 0 && inForce.ViewOption <= 2 ? inForce.ViewOption : 0]->setChecked(
      true);
  for (QCheckBox *b : {preserve_, preview_, bigEndian_, argb_})
    connect(b, &QCheckBox::toggled, this, [this] { Changed(); });
  for (QRadioButton *r : view_) connect(r, &QRadioButton::toggled, this, [this] { Changed(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(applyButton_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(chooseColor_, &QPushButton::clicked, this, [this] { ChooseColor(); });
  // Sets the colour button's visibility and the Apply state. The values equal both snapshots here,
  // so Apply starts disabled and nothing is applied.
  Changed();
}

PIXMOLD_SETTINGS PixmoldOptionsDialog::Values() const {
  PIXMOLD_SETTINGS s;
  s.BkColor = bkColor_;
  // The third button wins over the second, and anything else counts as option 0.
  s.ViewOption = view_[2]->isChecked() ? 2 : view_[1]->isChecked() ? 1 : 0;
  s.Preview = preview_->isChecked();
  s.PreserveTrans = preserve_->isChecked();
  s.BigEndianMode = bigEndian_->isChecked();
  s.UseARGB = argb_->isChecked();
  return s;
}

void PixmoldOptionsDialog::Changed() {
  const PIXMOLD_SETTINGS v = Values();
  chooseColor_->setVisible(v.ViewOption == 2);
  // With Preview on, each change is put in force at once and recorded in current_. Apply still
  // compares against lastApplied_, so it stays enabled after a previewed change, and Cancel can
  // still revert it.
  if (v.Preview && !SameSettings(v, current_)) {
    current_ = v;
    apply_(v);
  }
  applyButton_->setEnabled(!SameSettings(v, lastApplied_));
  // Repaints so the colour swatch follows the new colour or view option.
  update();
}

void PixmoldOptionsDialog::Apply() {
  // Both snapshots become the widget values, so a later Cancel restores these rather than the
  // values from when the dialog opened.
  lastApplied_ = current_ = Values();
  apply_(current_);
  applyButton_->setEnabled(false);
}

void PixmoldOptionsDialog::ChooseColor() {
  QColor c = FromColorWord(bkColor_);
  // If the colour chooser is cancelled, the colour and the settings stay unchanged.
  if (!desktop::ChooseColor(this, "Color", c)) return;
  bkColor_ = ToColorWord(c);
  Changed();
}

void PixmoldOptionsDialog::accept() {
  const PIXMOLD_SETTINGS v = Values();
  // The values are applied only if Preview has not already put them in force, and save_ receives
  // them in either case.
  if (!SameSettings(v, current_)) apply_(v);
  save_(v);
  QDialog::accept();
}

void PixmoldOptionsDialog::reject() {
  // Restores only when Preview or a change moved the settings in force away from the last applied
  // ones.
  if (!SameSettings(current_, lastApplied_)) apply_(lastApplied_);
  QDialog::reject();
}

void PixmoldOptionsDialog::paintEvent(QPaintEvent *event) {
  QDialog::paintEvent(event);
  if (!view_[2]->isChecked()) return;
  // The swatch of the background colour, right of the "Choose color" button.
  QPainter p(this);
  // The button's geometry is relative to the group box, so it is shifted by the group's position
  // into dialog coordinates.
  const QRect b = chooseColor_->geometry().translated(chooseColor_->parentWidget()->pos());
  // The swatch is a square as tall as the button, 8 pixels to its right.
  p.fillRect(QRect(b.right() + 8, b.top(), b.height(), b.height()), FromColorWord(bkColor_));
}

/*---- Format dialog ----*/

PixmoldFormatDialog::PixmoldFormatDialog(QWidget *parent, const CVT_BITMAP *image, int fileType)
    : QDialog(parent), codes_(CBitmap_ListFormats(image, fileType)) {
  setWindowTitle("Format specification");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select format:", this));
  list_ = new QListWidget(this);
  // Row i of the list shows the format codes_[i], and Format relies on this index correspondence.
  for (int code : codes_) list_->addItem(QString::fromUtf8(CBitmap_FindFormat(code)->sDialogText));
  layout->addWidget(list_);
  noPalette_ = new QCheckBox("&Without palette", this);
  // The initial enabled state depends on the whole list of codes, and later selections refine it.
  noPalette_->setEnabled(CBitmap_CanOmitPalette(codes_));
  layout->addWidget(noPalette_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { Selected(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // Selecting row 0 also fires Selected, so the checkbox state follows the first format.
  if (!codes_.empty()) list_->setCurrentRow(0);
}

void PixmoldFormatDialog::Selected() {
  const int state = CBitmap_OmitPaletteStateFor(Format());
  // A negative state leaves the checkbox's enabled state as it was.
  if (state >= 0) noPalette_->setEnabled(state == 1);
}

int PixmoldFormatDialog::Format() const {
  const int row = list_->currentRow();
  // Returns 0 when no row is selected or the row is out of range, and AskSaveAs treats 0 as no
  // choice.
  return row >= 0 && row < int(codes_.size()) ? codes_[size_t(row)] : 0;
}

int PixmoldFormatDialog::NoPalette() const {
  // A checked but disabled box counts as 0, so a stale tick from an earlier format is not passed
  // on.
  return noPalette_->isEnabled() && noPalette_->isChecked() ? 1 : 0;
}

/*---- Scale Image ----*/

PixmoldScaleDialog::PixmoldScaleDialog(QWidget *parent, int xSize, int ySize)
    : QDialog(parent), x0_(xSize), y0_(ySize) {
  setWindowTitle("Scale Image");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QString::asprintf("Original Size: %d x %d Pixels", xSize, ySize), this));
  auto *row = new QHBoxLayout;
  w_ = new QSpinBox(this);
  h_ = new QSpinBox(this);
  // The upper limit covers large percent or pixel entries; accept checks the real range.
  for (QSpinBox *s : {w_, h_}) s->setRange(0, 999999);
  auto *wl = new QLabel("&Width:", this);
  auto *hl = new QLabel("&Height:", this);
  wl->setBuddy(w_);
  hl->setBuddy(h_);
  row->addWidget(wl);
  row->addWidget(w_);
  row->addWidget(hl);
  row->addWidget(h_);
  layout->addLayout(row);
  pixels_ = new QRadioButton("P&ixels", this);
  percent_ = new QRadioButton("P&ercent", this);
  keep_ = new QCheckBox("&Keep Proportions:", this);
  layout->addWidget(pixels_);
  layout->addWidget(percent_);
  layout->addWidget(keep_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  keep_->setChecked(s_scaleKeep);
  (s_scalePercent ? percent_ : pixels_)->setChecked(true);
  // Called before the spin boxes are connected, so loading the start values does not rescale
  // anything.
  ModeChanged();
  // Exclusive radio buttons uncheck each other, so this signal fires on a switch in either
  // direction.
  connect(pixels_, &QRadioButton::toggled, this, [this] { ModeChanged(); });
  connect(keep_, &QCheckBox::toggled, this, [](bool on) { s_scaleKeep = on; });
  connect(w_, &QSpinBox::valueChanged, this, [this] { Edited(true); });
  connect(h_, &QSpinBox::valueChanged, this, [this] { Edited(false); });
}

// Switching mode resets both fields to 100 percent or to the original size. syncing_ keeps Edited
// from scaling one field while the other is being set.
void PixmoldScaleDialog::ModeChanged() {
  s_scalePercent = percent_->isChecked();
  syncing_ = true;
  w_->setValue(s_scalePercent ? 100 : x0_);
  h_->setValue(s_scalePercent ? 100 : y0_);
  syncing_ = false;
}

// In percent mode, both fields take the same percentage. In pixel mode, the other side is scaled
// by the original aspect, so 200x100 with width 50 gives height 50*100/200 = 25. The product is
// computed in long long because 999999 times a size can overflow int.
void PixmoldScaleDialog::Edited(bool widthField) {
  if (syncing_ || !keep_->isChecked()) return;
  syncing_ = true;
  if (percent_->isChecked()) {
    (widthField ? h_ : w_)->setValue((widthField ? w_ : h_)->value());
  } else if (widthField) {
    h_->setValue(int((long long)w_->value() * y0_ / x0_));
  } else {
    w_->setValue(int((long long)h_->value() * x0_ / y0_));
  }
  syncing_ = false;
}

void PixmoldScaleDialog::accept() {
  long long w = w_->value(), h = h_->value();
  if (percent_->isChecked()) {
    // Percent is turned into pixels with truncation, so 150% of 200 is 300 and 33% of 10 is 3.
    w = w * x0_ / 100;
    h = h * y0_ / 100;
  }
  if (w < 1 || w > 4095 || h < 1 || h > 4095) {
    QApplication::beep();
    return;
  }
  // The results are stored only when the size passes the check, so ResultWidth and ResultHeight
  // stay 0 after a rejected OK.
  rw_ = int(w);
  rh_ = int(h);
  QDialog::accept();
}

/*---- Transparency ----*/

PixmoldTransparencyDialog::PixmoldTransparencyDialog(QWidget *parent, const CVT_BITMAP *image)
    : QDialog(parent) {
  setWindowTitle("Transparency");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Color to make transparent", this));
  choice_ = new QComboBox(this);
  choice_->addItem("No transparency");
  // Row 0 is always "No transparency", and row i+1 is palette entry i. With no image, only row 0
  // exists.
  for (int i = 0; image && i < image->NumColors; ++i) {
    choice_->addItem(
        QString::asprintf("Index %d: %.6X", i, CvtBitmap_GetPalEntry(image, i) & 0xFFFFFFu));
  }
  // An image that already has transparency preselects row 1, which is palette entry 0.
  choice_->setCurrentIndex(image && image->HasTrans && image->NumColors > 0 ? 1 : 0);
  layout->addWidget(choice_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Row 0 maps to -1, and row k maps to palette index k-1.
int PixmoldTransparencyDialog::Index() const { return choice_->currentIndex() - 1; }

/*---- Create Alpha / Load Alpha mask ----*/

PixmoldAlphaDialog::PixmoldAlphaDialog(QWidget *parent, bool twoImages)
    : QDialog(parent), count_(twoImages ? 2 : 1) {
  setWindowTitle(twoImages ? "Create Alpha" : "Load Alpha mask");
  auto *layout = new QVBoxLayout(this);
  // One or two rows are built; in one-image mode the second slots of fields_ and browse_ stay
  // null.
  for (int i = 0; i < count_; ++i) {
    auto *row = new QHBoxLayout;
    row->addWidget(
        new QLabel(twoImages ? QString("Image %1:").arg(i + 1) : QString("Image:"), this));
    fields_[i] = new QLineEdit(this);
    browse_[i] = new QPushButton("Browse", this);
    row->addWidget(fields_[i]);
    row->addWidget(browse_[i]);
    layout->addLayout(row);
    // i is captured by value, so each button fills its own field.
    connect(browse_[i], &QPushButton::clicked, this, [this, i] { Browse(i); });
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString PixmoldAlphaDialog::Name(int i) const {
  // The null check makes Name(1) return an empty string in one-image mode.
  return fields_[i] ? fields_[i]->text() : QString();
}

void PixmoldAlphaDialog::Browse(int i) {
  desktop::FileRequest r;
  r.title = "Select Image";
  r.filters = {{"Bitmap file (*.bmp)", "*.bmp"}};
  const QString name = desktop::ChooseOpenFile(this, r);
  if (name.isEmpty()) return;
  // A name that does not end in .bmp (in any letter case) is refused with a warning, and the field
  // keeps its old text.
  if (!name.endsWith(".bmp", Qt::CaseInsensitive)) {
    desktop::ShowMessage(this, "Warning", "The image needs to be a BMP file!",
                         desktop::MessageIcon::Warning);
    return;
  }
  fields_[i]->setText(name);
}

void PixmoldAlphaDialog::accept() {
  // Both readers need a name; an empty field keeps the dialog open.
  for (int i = 0; i < count_; ++i) {
    // Only the count_ fields in use are checked, and the first empty one gets the focus.
    if (fields_[i]->text().isEmpty()) {
      QApplication::beep();
      fields_[i]->setFocus();
      return;
    }
  }
  QDialog::accept();
}
