/*
 * Builds and drives the rows of symmetry elements on a panel from one static table, so a row's
 * captions, hints and control numbers are set in a single place. The constructor creates the
 * widgets hidden and passes clicks and index changes to the owner's callbacks. The other methods
 * walk the same arrays, indexed by row from 1, to show, clear or read the rows. The panel is the
 * widgets' Qt parent and owns them, so the stored pointers are good only while it lives.
 */
#include "analysisui/TSymmetryRows.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace zx::analysis {

namespace {

// Names are read as Latin-1 and become Qt object names; captions and hints are read as UTF-8,
// which the Czech text, sigma and infinity need.
struct RowText {
  const char* label;       // object name of the row label
  const char* caption;     // its caption
  const char* suffixName;  // a second label after it, or nullptr
  const char* suffix;
  const char* labelHint;
  const char* editName;
  const char* editHint;
  // Runs apart from the row number after row 7: rows 8 and 9 have none, so row 10 carries 8 and
  // row 15 carries 13.
  int spin;                // index spin edit number, 0 for none
  const char* spinHint;
  // Upper limit at construction only; SetSpinRange replaces it later.
  int spinMax;
};

// The fifteen rows of the panel, top to bottom. Sigma and infinity stand where the panel of
// the original drew "s" and "oo" in a symbol font.
const RowText kRows[kPanelRows + 1] = {
    {},
    {"Label21", "C2", nullptr, nullptr, "Rotační osa C2", "Edit2", "Počet rotačních os C2", 1,
     "Kreslit tuto rotační osu C2 v pořadí", 100},
    {"Label22", "C3", nullptr, nullptr, "Rotační osa C3", "Edit3", "Počet rotačních os C3", 2,
     "Kreslit tuto rotační osu C3 v pořadí", 1},
    {"Label23", "C4", nullptr, nullptr, "Rotační osa C4", "Edit4", "Počet rotačních os C4", 3,
     "Kreslit tuto rotační osu C4 v pořadí", 1},
    {"Label24", "C5", nullptr, nullptr, "Rotační osa C5", "Edit5", "Počet rotačních os C5", 4,
     "Kreslit tuto rotační osu C5 v pořadí", 1},
    {"Label25", "C6", nullptr, nullptr, "Rotační osa C6", "Edit6", "Počet rotačních os C6", 5,
     "Kreslit tuto rotační osu C6 v pořadí", 1},
    {"Label36", "C", "Label37", "∞", "Rotační osa Coo", "Edit7", "Počet rotačních os Coo", 6,
     "Kreslit tuto rotační osu Coo v pořadí", 1},
    {"Label26", "σ", "Label27", "v", "Vertikální rovina", "Edit8",
     "Počet vertikálních rovin symetrie", 7, "Kreslit tuto vertikální rovinu v pořadí", 1},
    {"Label28", "σ", "Label29", "h", "Horizontální rovina", "Edit9",
     "Počet horizontálních rovin symetrie ", 0, nullptr, 0},
    {"Label30", "i", nullptr, nullptr, "Střed symetrie", "Edit10",
     "Je-li střed symetrie, hodnota 1", 0, nullptr, 0},
    {"Label31", "S2", nullptr, nullptr, "Rotačně-reflexní osa S2", "Edit11",
     "Počet rotačně-reflexních os S2", 8, "Kreslit tuto rotačně-reflexní osu S2 v pořadí", 1},
    {"Label32", "S3", nullptr, nullptr, "Rotačně-reflexní osa S3", "Edit12",
     "Počet rotačně-reflexních os S3", 9, "Kreslit tuto rotačně-reflexní osu S3 v pořadí", 1},
    {"Label33", "S4", nullptr, nullptr, "Rotačně-reflexní osa S4", "Edit13",
     "Počet rotačně-reflexních os S4", 10, "Kreslit tuto rotačně-reflexní osu S4 v pořadí", 1},
    {"Label34", "S5", nullptr, nullptr, "Rotačně-reflexní osa S5", "Edit14",
     "Počet rotačně-reflexních os S5", 11, "Kreslit tuto rotačně-reflexní osu S5 v pořadí", 1},
    {"Label35", "S6", nullptr, nullptr, "Rotačně-reflexní osa S6", "Edit15",
     "Počet rotačně-reflexních os S6", 12, "Kreslit tuto rotačně-reflexní osu S6 v pořadí", 1},
    {"Label20", "S", "Label38", "∞", "Rotačně-reflexní osa Soo", "Edit16",
     "Počet rotačně-reflexních os Soo", 13, "Kreslit tuto rotačně-reflexní osu Soo v pořadí", 1},
};

// Sized in pixels, not points, so the name keeps its height against the fixed pixel positions
// whatever the screen's DPI.
QFont NameFont(int pixels) {
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(pixels);
  return f;
}

}  // namespace

TSymmetryRows::TSymmetryRows(QWidget* panel, int helpContext,
                             std::function<void(int box)> boxClicked,
                             std::function<void(int spin)> spinChanged, QObject* spinFilter)
    : panel_(panel) {
  // Hiding explicitly matters: a child that was never hidden would appear together with the panel
  // when that is first shown.
  auto setUp = [helpContext](QWidget* w, const char* name, const char* hint) {
    w->setObjectName(QString::fromLatin1(name));
    if (hint) w->setToolTip(QString::fromUtf8(hint));
    w->setProperty("helpContext", helpContext);
    w->setVisible(false);
  };
  // Starts at 1 because entry 0 of the table is an empty filler that keeps row numbers and array
  // indices equal.
  for (int row = 1; row <= kPanelRows; ++row) {
    const RowText& s = kRows[row];
    const std::size_t r = static_cast<std::size_t>(row);
    // Rows are 25 pixels apart: row 1 lies at 20, row 15 at 370.
    const int y = 20 + 25 * (row - 1);
    QLabel* label = new QLabel(QString::fromUtf8(s.caption), panel);
    setUp(label, s.label, s.labelHint);
    // A suffixed caption gets 12 pixels to leave room for the second label; both layouts end at x
    // = 32, where the count edit begins (8 + 24 or 19 + 13).
    label->setGeometry(8, y, s.suffixName ? 12 : 24, 20);
    // Opaque in the panel's colour: the rows read clearly over the size controls.
    label->setAutoFillBackground(true);
    rowLabel_[r] = label;
    if (s.suffixName) {
      QLabel* suffix = new QLabel(QString::fromUtf8(s.suffix), panel);
      setUp(suffix, s.suffixName, s.labelHint);
      suffix->setGeometry(19, y + 3, 13, 20);
      suffix->setAutoFillBackground(true);
      QFont f = suffix->font();
      // pixelSize() is -1 for a font set in points, so the maximum yields 11 there; a 14 pixel
      // font stays at 14.
      f.setPixelSize(std::max(f.pixelSize(), 11));
      suffix->setFont(f);
      rowSuffix_[r] = suffix;
    }
    QLineEdit* edit = new QLineEdit(QStringLiteral("0"), panel);
    setUp(edit, s.editName, s.editHint);
    edit->setGeometry(32, y, 24, 20);
    edit->setReadOnly(true);
    edit_[r] = edit;
    QCheckBox* box = new QCheckBox(panel);
    // Box numbers run one ahead of the rows: row 1 is CheckBox2, row 15 is CheckBox16. The
    // temporary string lives until setUp returns, and setUp copies it.
    setUp(box, ("CheckBox" + std::to_string(row + 1)).c_str(), "Kreslit");
    box->setGeometry(64, y, 18, 20);
    check_[r] = box;
    // Uses clicked, not toggled, so setChecked in ClearRows does not reach the callback. The
    // callback is captured by value and the connection ends with the panel.
    QObject::connect(box, &QCheckBox::clicked, panel, [boxClicked, row] {
      if (boxClicked) boxClicked(row + 1);
    });
    if (s.spin > 0) {
      QSpinBox* spin = new QSpinBox(panel);
      setUp(spin, ("SpinEdit" + std::to_string(s.spin)).c_str(), s.spinHint);
      spin->setGeometry(82, y, 40, 20);
      // Range and value are set before the signal is connected, so construction does not call
      // spinChanged.
      spin->setRange(0, s.spinMax);
      spin->setValue(0);
      spin_[r] = spin;
      const int number = s.spin;
      QObject::connect(spin, &QSpinBox::valueChanged, panel, [spinChanged, number] {
        if (spinChanged) spinChanged(number);
      });
      // The line edit inside a spin box gets its own mouse events, so a filter on the spin box
      // alone would miss a double click on the digits. Both objects carry the number so the filter
      // can tell which row was hit.
      if (spinFilter)
        for (QObject* o : {static_cast<QObject*>(spin), static_cast<QObject*>(spin->findChild<QLineEdit*>())}) {
          if (!o) continue;
          o->setProperty("spinNumber", number);
          o->installEventFilter(spinFilter);
        }
    }
  }
  // Label41 is larger and sits higher than Label42 to Label44. Only the heights are final here;
  // ShowPointGroupName sets the horizontal positions.
  for (int k = 0; k < 4; ++k) {
    QLabel* l = new QLabel(QStringLiteral(" "), panel);
    setUp(l, ("Label" + std::to_string(41 + k)).c_str(), nullptr);
    l->setFont(NameFont(k == 0 ? 32 : 21));
    l->move(0, k == 0 ? 13 : 27);
    names_[static_cast<std::size_t>(k)] = l;
  }
}

// Searches the table because spin and row numbers differ: 8 finds row 10. The test for a positive
// number keeps 0 from matching the rows without a spin edit.
QSpinBox* TSymmetryRows::SpinEdit(int spin) const {
  for (int row = 1; row <= kPanelRows; ++row)
    if (kRows[row].spin == spin && spin > 0) return spin_[static_cast<std::size_t>(row)];
  return nullptr;
}

void TSymmetryRows::ShowRows(bool shown) {
  for (int row = 1; row <= kPanelRows; ++row) {
    const std::size_t r = static_cast<std::size_t>(row);
    // Suffix and spin edit are null in the rows that lack them.
    for (QWidget* w : {static_cast<QWidget*>(rowLabel_[r]), static_cast<QWidget*>(rowSuffix_[r]),
                       static_cast<QWidget*>(edit_[r]), static_cast<QWidget*>(check_[r]),
                       static_cast<QWidget*>(spin_[r])})
      if (w) w->setVisible(shown);
  }
}

void TSymmetryRows::ShowNames(bool shown) {
  for (QLabel* l : names_) l->setVisible(shown);
}

// Resetting a nonzero index emits valueChanged, so spinChanged can run in the middle of the loop,
// when later rows still hold their old state.
void TSymmetryRows::ClearRows() {
  for (int row = 1; row <= kPanelRows; ++row) {
    const std::size_t r = static_cast<std::size_t>(row);
    edit_[r]->setText(QStringLiteral("0"));
    check_[r]->setChecked(false);
    if (spin_[r]) spin_[r]->setValue(0);
  }
}

// A negative maximum counts as 0. An index above the new maximum is clamped by Qt and reported
// through spinChanged: 5 with maximum 3 becomes 3. Unknown spin numbers are ignored.
void TSymmetryRows::SetSpinRange(int spin, int max) {
  if (QSpinBox* s = SpinEdit(spin)) s->setRange(0, std::max(max, 0));
}

void TSymmetryRows::ShowPointGroupName(const PointGroupTexts& name, bool linear) {
  const int width = panel_->width();
  // Resizes the label to its text before the next one is placed, since its width fixes where the
  // neighbour starts; the height from the constructor is kept.
  auto place = [](QLabel* l, const std::string& text, int left) {
    l->setText(QString::fromStdString(text));
    l->adjustSize();
    l->move(left, l->y());
  };
  QLabel *l41 = names_[0], *l42 = names_[1], *l43 = names_[2], *l44 = names_[3];
  // The pieces must be placed left to right. On a panel 200 wide the letter starts at 140, or at
  // 100 for "NoSym".
  place(l41, name.letter, name.letter == "NoSym" ? width / 2 : width * 7 / 10);
  place(l42, name.first, l41->x() + l41->width());
  // For a linear molecule a second piece 20 wide puts the third 14 pixels after its start, so the
  // two overlap horizontally.
  place(l43, name.second, l42->x() + (linear ? l42->width() * 7 / 10 : l42->width()));
  place(l44, name.third, l43->x() + l43->width());
}

// Entry 0 stays default, counts are passed on as text, and rows without a spin edit report index
// 0.
std::array<SymmetryRowState, kPanelRows + 1> TSymmetryRows::RowStates() const {
  std::array<SymmetryRowState, kPanelRows + 1> rows{};
  for (int row = 1; row <= kPanelRows; ++row) {
    const std::size_t r = static_cast<std::size_t>(row);
    rows[r] = {edit_[r]->text().toStdString(), check_[r]->isChecked(),
               spin_[r] ? spin_[r]->value() : 0};
  }
  return rows;
}

}  // namespace zx::analysis
