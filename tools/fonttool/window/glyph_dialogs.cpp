/*
 * Builds the modal Qt dialogs of the font tool's window: a hexadecimal range picker, five option
 * dialogs chosen by command id, a question for the type of an unmarked XBF file, and the two-step
 * New sequence. RunOptionsDialog and AskXbfType create their dialog on the stack, run it, and
 * write back only after OK. RunNewSequence runs GenerationDialog and then FontChooserDialog, which
 * takes the first dialog's result as its preset. After both, it saves a changed point mode to the
 * settings and corrects the height and antialiasing method for some types.
 */
#include "glyph_dialogs.h"

#include <cstring>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "cmdline.h"
#include "desktop/prompts.h"
#include "font_render.h"

namespace glyphwin {

// The box is parented to the dialog and wired to accept and reject. The caller still has to add it
// to a layout.
static QDialogButtonBox *OkCancel(QDialog *d) {
  auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return b;
}

// ---- range ----

// Hexadecimal digits only; anything else beeps and is left out.
class HexValidator : public QRegularExpressionValidator {
 public:
  // At most eight digits are allowed, so any text this validator accepts fits in 32 bits.
  explicit HexValidator(QObject *parent)
      : QRegularExpressionValidator(QRegularExpression("[0-9a-fA-F]{0,8}"), parent) {}
  // Intermediate and Acceptable states pass through unchanged. Only Invalid beeps, and the line
  // edit then refuses the edit.
  State validate(QString &text, int &pos) const override {
    State state = QRegularExpressionValidator::validate(text, pos);
    if (state == Invalid) QApplication::beep();
    return state;
  }
};

// The same labels serve as form rows with mnemonics and, with the '&' removed, as the field names
// in warnings.
static const char *const kRangeLabels[] = {"&First character", "&Last character"};

RangeDialog::RangeDialog(QWidget *parent, unsigned first, unsigned last) : QDialog(parent) {
  setWindowTitle("Select range of characters");
  auto *form = new QFormLayout(this);
  // Initial values are shown as uppercase hex without a prefix; for example, 255 shows as "FF".
  unsigned values[2] = {first, last};
  for (int i = 0; i < 2; ++i) {
    fields_[i] = new QLineEdit(QString::asprintf("%X", values[i]), this);
    // Typing takes hexadecimal digits only; pasted text is checked on OK all the same.
    fields_[i]->setValidator(new HexValidator(fields_[i]));
    form->addRow(kRangeLabels[i], fields_[i]);
  }
  form->addRow(OkCancel(this));
}

// On failure, and on values above 32 bits, *value becomes 0xFFFFFFFF. The return value only says
// whether the text parsed, so "1FFFFFFFF" returns true with 0xFFFFFFFF, and "" returns false.
static bool ParseHex(const QString &text, unsigned *value) {
  bool ok = false;
  qulonglong v = text.trimmed().toULongLong(&ok, 16);
  *value = ok && v <= 0xFFFFFFFFull ? unsigned(v) : 0xFFFFFFFFu;
  return ok;
}

// Ignores the parse result, so text that does not parse reads as 0xFFFFFFFF. accept() rejects such
// text before these getters decide anything.
unsigned RangeDialog::First() const {
  unsigned v;
  ParseHex(fields_[0]->text(), &v);
  return v;
}

unsigned RangeDialog::Last() const {
  unsigned v;
  ParseHex(fields_[1]->text(), &v);
  return v;
}

// Checks the first field and then the second, and stops at the first bad one, which gets focus and
// selection. Example: "10000" parses to 65536, which is above 0xFFFF, so the maximum warning
// appears and the dialog stays open.
void RangeDialog::accept() {
  for (int i = 0; i < 2; ++i) {
    unsigned v = 0;
    QString label = QString(kRangeLabels[i]).remove('&');
    QString text;
    // An empty field counts as below the minimum.
    if (!ParseHex(fields_[i]->text(), &v))
      text = QString("\"%1\" exceeds minimum value.\nMinimum value is: 0").arg(label);
    else if (v > 0xFFFF)
      text = QString("\"%1\" exceeds maximum value.\nMaximum value is: FFFF").arg(label);
    if (!text.isEmpty()) {
      desktop::ShowMessage(this, "Value out of range", text, desktop::MessageIcon::Warning);
      fields_[i]->setFocus();
      fields_[i]->selectAll();
      return;
    }
  }
  // Both values are known to be at most 0xFFFF here, so the getters return the real values.
  if (First() > Last()) {
    desktop::ShowMessage(this, "Error", "First character has to be <= last character!",
                         desktop::MessageIcon::Warning);
    return;
  }
  QDialog::accept();
}

// ---- options ----

static QCheckBox *Check(QLayout *l, const char *text, int value) {
  // addWidget reparents the box to the layout's widget, so no parent is passed here.
  auto *c = new QCheckBox(text);
  c->setChecked(value != 0);
  l->addWidget(c);
  return c;
}

// Each id from 780 to 784 builds its own widgets. Any other id returns false without showing
// anything. The pointers in c, old and mag are set only in their own branch, and after exec they
// are read only under the same id.
bool RunOptionsDialog(QWidget *parent, int id, GLYPH_SETTINGS *s) {
  QDialog d(parent);
  auto *v = new QVBoxLayout(&d);
  QCheckBox *c[3] = {};
  QRadioButton *old = nullptr;
  QComboBox *mag[2] = {};
  if (id == 780) {
    d.setWindowTitle("Compatibility options");
    auto *g = new QGroupBox("Zanto Version");
    auto *gl = new QVBoxLayout(g);
    auto *now = new QRadioButton("V3.52x or later");
    old = new QRadioButton("V3.50x or older");
    gl->addWidget(now);
    gl->addWidget(old);
    (s->v350Compatibility ? old : now)->setChecked(true);
    v->addWidget(g);
  } else if (id == 781) {
    d.setWindowTitle("Magnification factor");
    auto *f = new QFormLayout;
    const char *labels[2] = {"&X", "&Y"};
    int values[2] = {s->magX, s->magY};
    for (int i = 0; i < 2; ++i) {
      mag[i] = new QComboBox;
      mag[i]->addItems({"1", "2", "3", "4"});
      // The combo index is the factor minus 1, so a magX of 3 selects index 2 ("3"). Reading back
      // adds the 1 again.
      mag[i]->setCurrentIndex(values[i] - 1);
      f->addRow(labels[i], mag[i]);
    }
    v->addLayout(f);
  } else if (id == 782) {
    d.setWindowTitle("Logging");
    c[0] = Check(v, "Suppress &logging", s->suppressLogging);
    c[1] = Check(v, "Suppress &messages in command line mode", s->suppressMessage);
    c[2] = Check(v, "Create LOG-File in working directory", s->logInWorkingDir);
  } else if (id == 783) {
    d.setWindowTitle("Antialiasing (for standard fonts)");
    auto *g1 = new QGroupBox("Internal antialiasing");
    // The group boxes get parents only when added to v below.
    c[0] = Check(new QVBoxLayout(g1), "&Suppress optimization", s->suppressOptAA);
    auto *g2 = new QGroupBox("Antialiasing using OS");
    c[1] = Check(new QVBoxLayout(g2), "&Enable gamma correction for AA2 and AA4", s->enableGamma);
    v->addWidget(g1);
    v->addWidget(g2);
  } else if (id == 784) {
    d.setWindowTitle("XBF font options");
    v->addWidget(new QLabel(
        "Suppress automatic type detection of\nolder XBF font files (V5.14 or earlier)"));
    c[0] = Check(v, "Suppress autodetection", s->suppressDetectXBF);
  } else {
    return false;
  }
  v->addWidget(OkCancel(&d));
  // Cancel or close leaves *s exactly as it was.
  if (d.exec() != QDialog::Accepted) return false;
  if (id == 780) s->v350Compatibility = old->isChecked();
  // The comma operator sets both factors in one statement.
  if (id == 781) s->magX = mag[0]->currentIndex() + 1, s->magY = mag[1]->currentIndex() + 1;
  if (id == 782)
    s->suppressLogging = c[0]->isChecked(), s->suppressMessage = c[1]->isChecked(),
    s->logInWorkingDir = c[2]->isChecked();
  if (id == 783) s->suppressOptAA = c[0]->isChecked(), s->enableGamma = c[1]->isChecked();
  if (id == 784) s->suppressDetectXBF = c[0]->isChecked();
  return true;
}

// ---- XBF type ----

int AskXbfType(QWidget *parent, int preset) {
  QDialog d(parent);
  d.setWindowTitle("Type of XBF-font to be read");
  auto *v = new QVBoxLayout(&d);
  auto *g = new QGroupBox("Type:");
  auto *gl = new QVBoxLayout(g);
  // Button ids are the type numbers themselves, so checkedId() returns the chosen type directly.
  QButtonGroup group(&d);
  const char *names[] = {"Standard", "Extended", "Extended, framed", "Extended, antialiased, 2bpp",
                         "Extended, antialiased, 4bpp"};
  // When preset is not one of these five numbers, no button starts checked. OK without a click
  // then returns -1, just like cancel.
  const int types[] = {0, 3, 4, 5, 6};
  for (int i = 0; i < 5; ++i) {
    auto *r = new QRadioButton(names[i]);
    r->setChecked(types[i] == preset);
    group.addButton(r, types[i]);
    gl->addWidget(r);
  }
  v->addWidget(g);
  v->addWidget(OkCancel(&d));
  if (d.exec() != QDialog::Accepted) return -1;
  return group.checkedId();  // -1 when none is checked
}

// ---- the "New" sequence ----

static const char *const kTypeNames[] = {
    "Standard",         "Antialiased, 2bpp",           "Antialiased, 4bpp",          "Extended",
    "Extended, framed", "Extended, antialiased, 2bpp", "Extended, antialiased, 4bpp"};

// preset.encoding and preset.method index enc_ and method_ directly, so they must be 0..2 and
// 0..1. The signals are connected last, so setting the presets and calling Update here do not call
// Update again.
GenerationDialog::GenerationDialog(QWidget *parent, const NewFontChoice &preset) : QDialog(parent) {
  setWindowTitle("Font generation options");
  auto *v = new QVBoxLayout(this);
  v->addWidget(new QLabel("&Type of font to generate"));
  types_ = new QListWidget;
  v->addWidget(types_);
  auto *ge = new QGroupBox("&Encoding");
  auto *gel = new QVBoxLayout(ge);
  const char *encs[] = {"16 Bit &UNICODE", "8 Bit &ASCII + ISO 8859", "8/16 Bit &SHIFT_JIS"};
  for (int i = 0; i < 3; ++i) {
    enc_[i] = new QRadioButton(encs[i]);
    gel->addWidget(enc_[i]);
  }
  auto *gm = new QGroupBox("&Antialiasing");
  auto *gml = new QVBoxLayout(gm);
  method_[0] = new QRadioButton("Using OS");
  method_[1] = new QRadioButton("Internal");
  gml->addWidget(method_[0]);
  gml->addWidget(method_[1]);
  v->addWidget(ge);
  v->addWidget(gm);
  v->addWidget(OkCancel(this));
  enc_[preset.encoding]->setChecked(true);
  method_[preset.method]->setChecked(true);
  Update();
  // A preset type beyond the list, such as an extended type with a non-Unicode encoding, falls
  // back to row 0.
  types_->setCurrentRow(preset.type < types_->count() ? preset.type : 0);
  for (QRadioButton *r : enc_) connect(r, &QRadioButton::toggled, this, [this] { Update(); });
  connect(types_, &QListWidget::currentRowChanged, this, [this] { Update(); });
}

// The list row is used as the type number, and Read relies on this. A list is rebuilt only when
// its length must change. The signal blocker keeps currentRowChanged from calling Update again
// during the rebuild. The old row is kept if it still exists, and row 0 is chosen otherwise.
void GenerationDialog::Update() {
  // The extended types exist for Unicode only.
  int wanted = enc_[0]->isChecked() ? FONT_NUM_TYPES : FONT_TYPE_EXT;
  int row = types_->currentRow();
  if (types_->count() != wanted) {
    QSignalBlocker block(types_);
    types_->clear();
    for (int i = 0; i < wanted; ++i) types_->addItem(kTypeNames[i]);
    types_->setCurrentRow(row >= 0 && row < wanted ? row : 0);
  }
  row = types_->currentRow();
  // The method buttons are enabled only for the two standard antialiased types. Their checked
  // state is still read in either case.
  bool aa = row == FONT_TYPE_AA2 || row == FONT_TYPE_AA4;
  method_[0]->setEnabled(aa);
  method_[1]->setEnabled(aa);
}

void GenerationDialog::Read(NewFontChoice *c) const {
  // With no current row (-1), the type becomes 0.
  c->type = std::max(0, types_->currentRow());
  c->encoding = enc_[1]->isChecked()   ? FONT_ENC_ISO8859
                : enc_[2]->isChecked() ? FONT_ENC_JIS
                                       : FONT_ENC_UC16;
  c->method = method_[1]->isChecked() ? FONT_AA_INTERNAL : FONT_AA_OS;
}

// The families are listed by the font library, filtered by whether the preset type is extended.
// The preset face is selected if it is found, and row 0 otherwise.
FontChooserDialog::FontChooserDialog(QWidget *parent, const NewFontChoice &preset, int pointMode)
    : QDialog(parent) {
  setWindowTitle("Font");
  auto *v = new QVBoxLayout(this);
  auto *h = new QHBoxLayout;
  families_ = new QListWidget;
  styles_ = new QListWidget;
  bool ext = FONT_IsExtType(preset.type);
  for (const std::string &name : FONT_ListFamilies(ext))
    families_->addItem(QString::fromStdString(name));
  QList<QListWidgetItem *> found =
      families_->findItems(QString::fromUtf8(preset.logFont.faceName), Qt::MatchExactly);
  families_->setCurrentRow(found.isEmpty() ? 0 : families_->row(found.first()));
  // The styles the command line names, so that every choice is one -create can make.
  for (int i = 0; CMDLINE_Styles[i]; ++i) styles_->addItem(CMDLINE_Styles[i]);
  // Each weight step of 100 takes two rows, upright then italic. Example: weight 400 gives row 6,
  // and row 7 when italic. A weight of 0 also gives row 6.
  int style = preset.logFont.weight ? (preset.logFont.weight / 100) * 2 - 2 : 6;
  if (preset.logFont.italic) ++style;
  // An out-of-range row falls back to 6, which Read turns into weight 400 upright.
  styles_->setCurrentRow(style >= 0 && style < styles_->count() ? style : 6);
  h->addWidget(families_, 2);
  h->addWidget(styles_, 1);
  v->addLayout(h);
  auto *g = new QGroupBox("Unit of Size");
  auto *gl = new QHBoxLayout(g);
  pixels_ = new QRadioButton("P&ixels");
  points_ = new QRadioButton("P&oints");
  // A preset height of 0 or less shows as 16.
  size_ = new QLineEdit(QString::number(preset.logFont.height > 0 ? preset.logFont.height : 16));
  size_->setMaxLength(10);
  gl->addWidget(pixels_);
  gl->addWidget(points_);
  gl->addWidget(new QLabel("Size:"));
  gl->addWidget(size_);
  (pointMode ? points_ : pixels_)->setChecked(true);
  v->addWidget(g);
  v->addWidget(OkCancel(this));
}

// The 1..1024 limit is checked after conversion, so it is in pixels. Example: 12 points gives (12
// * 96 + 36) / 72 = 16, where adding 36 rounds to the nearest pixel. *pointMode is written even
// when false is returned, but *lf is only written on success.
bool FontChooserDialog::Read(FONT_LOGFONT *lf, int *pointMode) const {
  bool ok = false;
  long long size = size_->text().trimmed().toLongLong(&ok);
  *pointMode = points_->isChecked();
  // Points at the usual 96 pixels per inch.
  if (*pointMode) size = (size * 96 + 36) / 72;
  if (!ok || size < 1 || size > 1024 || !families_->currentItem()) return false;
  *lf = FONT_LOGFONT{};
  // The face name is the UTF-8 list text, copied up to FONT_MAX_FACENAME bytes into the zeroed
  // struct.
  std::strncpy(lf->faceName, families_->currentItem()->text().toUtf8().constData(),
               FONT_MAX_FACENAME);
  // This inverts the constructor's mapping. Row 6 gives s = 7, so weight 400 upright; row 7 gives
  // s = 8, so weight 400 italic.
  int s = styles_->currentRow() + 1;
  lf->height = int(size);
  lf->weight = (s + 1) / 2 * 100;
  lf->italic = s % 2 == 0;
  return true;
}

// An invalid size keeps the dialog open, with focus on the size field.
void FontChooserDialog::accept() {
  FONT_LOGFONT lf;
  int pm;
  if (!Read(&lf, &pm)) {
    desktop::ShowMessage(this, "Value out of range", "Illegal font height (1 to 1024 pixels)",
                         desktop::MessageIcon::Warning);
    size_->setFocus();
    size_->selectAll();
    return;
  }
  QDialog::accept();
}

// choice is updated by the first dialog before the second one starts, so the chooser filters
// families by the type just picked. A cancel at either step returns false, but what the first step
// read stays in *choice.
bool RunNewSequence(QWidget *parent, GLYPH_SETTINGS *settings, NewFontChoice *choice) {
  GenerationDialog gen(parent, *choice);
  if (gen.exec() != QDialog::Accepted) return false;
  gen.Read(choice);
  FontChooserDialog chooser(parent, *choice, settings->pointMode);
  if (chooser.exec() != QDialog::Accepted) return false;
  int pointMode = 0;
  // Read is run again here because accept() has already checked the size but keeps no result.
  if (!chooser.Read(&choice->logFont, &pointMode)) return false;
  // Settings are saved only when the unit actually changed.
  if (settings->pointMode != pointMode) {
    settings->pointMode = pointMode;
    GLYPH_SaveSettings(*settings);
  }
  // The frame adds a row above and below.
  if (choice->type == FONT_TYPE_EXT_FRM && choice->logFont.height > 1) choice->logFont.height -= 2;
  // The extended antialiased types always use the OS method, whatever was chosen.
  if (choice->type == FONT_TYPE_EXT_AA2 || choice->type == FONT_TYPE_EXT_AA4)
    choice->method = FONT_AA_OS;
  return true;
}

}  // namespace glyphwin
