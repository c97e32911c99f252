// The composer's keyboard conventions (Escape closes, a comma in a decimal field is a point,
// Enter in a name field moves to the next number), the grids' mouse release, "Mask", "Axis",
// "Rectangle", "A-Copy" and the file-type change of the picture save dialog.
#include <QCheckBox>
#include <QChildEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "TNPresControls.h"
#include "presentationui/TNPres.h"

namespace zx {

namespace {

// The controls whose key presses follow the conventions: the window itself and these.
std::vector<std::string> KeyFamily() {
  std::vector<std::string> names = {
      "BitBtn1",      "BitBtn2",      "BitBtn3",      "BitBtn7",      "BitBtn8",
      "BitBtn9",      "BitBtn10",     "BitBtn11",     "BitBtn12",     "BitBtn13",
      "BitBtn14",     "BitBtn15",     "BitBtn16",     "BitBtn17",     "BitBtn18",
      "BitBtn19",     "BitBtn20",     "BitBtn21",     "BitBtn22",     "BitBtn23",
      "Button8",      "Button9",      "Button10",     "CheckBox11",   "CheckBox12",
      "ComboBox1",    "Edit14",       "Edit15",       "RadioButton7", "RadioButton8",
      "RadioButton21", "RadioButton22", "RadioButton23", "RadioButton39", "RadioButton56",
      "RichEdit1",    "SpinEdit23",   "SpinEdit24",   "SpinEdit25",   "SpinEdit27",
      "SpinEdit28",   "SpinEdit29",   "StringGrid6",  "TrackBar1"};
  const std::pair<const char*, int> ranges[] = {
      {"CheckBox", 6}, {"Edit", 11}, {"RadioButton", 6}, {"SpinEdit", 19}};
  // Each range stands for its stem followed by 1 to last, so {"CheckBox", 6} adds CheckBox1 to
  // CheckBox6. A name without a widget does no harm, because ConnectBitmapsAndKeys skips it.
  for (const auto& [stem, last] : ranges)
    for (int i = 1; i <= last; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

// The decimal fields: x and y limits and the shape table (and its cell editor).
bool IsDecimalField(std::string_view name) {
  return name == "Edit1" || name == "Edit2" || name == "Edit5" || name == "Edit6" ||
         name == "StringGrid6";
}

// One event filter serves every watched widget. The sets and the map below, keyed by the watched
// object, decide which convention applies to an event. Apart from Escape and a translated comma it
// returns false, so the widget still gets its event.
class KeyConventions : public QObject {
 public:
  // The window is the QObject parent, so it deletes the filter together with itself and window_
  // needs no separate lifetime care.
  explicit KeyConventions(TNPres& window) : QObject(&window), window_(window) {}

  // A decimal member also gets its comma turned into a point; the others follow the remaining key
  // rules unchanged.
  void AddFamilyMember(QWidget* w, bool decimal) {
    w->installEventFilter(this);
    if (decimal) decimal_.insert(w);
  }
  // The grid's viewport: cell editors opened there join the decimal fields.
  void WatchEditors(QWidget* viewport) {
    viewport->installEventFilter(this);
    editorParents_.insert(viewport);
  }
  // The grid's mouse release, with the current cell the press found.
  void WatchRelease(QTableView* grid, void (TNPres::*handler)(QPoint)) {
    // Mouse events of an item view arrive at its viewport, so the filter sits there and the map is
    // keyed by it. Installing the same filter twice on one viewport, as happens for StringGrid6,
    // still runs it once per event.
    grid->viewport()->installEventFilter(this);
    release_[grid->viewport()] = {grid, handler, {}};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        // The press is reported to pressed_ before KeyPress may consume it, because the release
        // branch below asks pressed_ whether to act.
        pressed_.Press(watched, static_cast<QKeyEvent*>(event));
        return KeyPress(watched, static_cast<QKeyEvent*>(event));
      case QEvent::KeyRelease: {
        if (!pressed_.Release(watched, static_cast<QKeyEvent*>(event))) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The handlers are chosen by object name and run before the field itself sees the release,
        // which is then passed on.
        if (watched->objectName() == QLatin1String("Edit11")) window_.Edit11KeyUp(key);
        if (watched->objectName() == QLatin1String("Edit15")) window_.Edit15KeyUp(key);
        return false;
      }
      case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // While ChildAdded is delivered the child may still be under construction. Qt lets it be
        // treated as a QWidget once isWidgetType() is true, but not as a more derived class.
        if (editorParents_.count(watched) && child->isWidgetType())
          AddFamilyMember(static_cast<QWidget*>(child), true);
        return false;
      }
      case QEvent::MouseButtonPress:
        // A filter runs ahead of the view's own press handling, so currentIndex() is still the
        // cell that was current before the click.
        if (const auto it = release_.find(watched); it != release_.end())
          it->second.before = it->second.grid->currentIndex();
        return false;
      case QEvent::MouseButtonRelease:
        if (const auto it = release_.find(watched); it != release_.end()) {
          Release& r = it->second;
          // The press moved the current cell; the handler decides from the one before.
          r.grid->selectionModel()->setCurrentIndex(r.before, QItemSelectionModel::NoUpdate);
          (window_.*r.handler)(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        return false;
      default: return false;
    }
  }

 private:
  bool KeyPress(QObject* watched, QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape) {
      window_.close();
      return true;
    }
    if (decimal_.count(watched) && key->text() == QLatin1String(",")) {
      // The replacement keeps the modifiers, auto-repeat flag and count of the comma. It passes
      // through this filter again, but its text is now a point, so it is not translated a second
      // time and reaches the widget. The comma itself is consumed.
      QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QStringLiteral("."),
                      key->isAutoRepeat(), static_cast<quint16>(key->count()));
      QCoreApplication::sendEvent(watched, &point);
      return true;
    }
    return false;
  }

  struct Release {
    QTableView* grid = nullptr;
    void (TNPres::*handler)(QPoint) = nullptr;
    // A persistent index follows its cell if the model inserts or removes rows between press and
    // release, and turns invalid if the cell goes.
    QPersistentModelIndex before;
  };
  TNPres& window_;
  PressedKeys pressed_;
  std::set<QObject*> decimal_, editorParents_;
  std::map<QObject*, Release> release_;
};

// The search covers nested children and matches both type and object name. It gives null when
// either differs, and the callers here use the result unchecked, so the names they pass must exist
// with that type.
template <typename W>
W* Child(const TNPres& w, const char* name) {
  return w.findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

// The widgets must already exist and carry their object names when this runs, since everything is
// looked up by name.
void TNPres::ConnectBitmapsAndKeys() {
  ConnectBitmapTools();
  auto* keys = new KeyConventions(*this);
  // Key presses that a focused child leaves unaccepted travel up to the window, so watching the
  // window covers Escape there too.
  keys->AddFamilyMember(this, false);
  for (const std::string& name : KeyFamily()) {
    auto* w = findChild<QWidget*>(QString::fromStdString(name));
    if (!w) continue;
    keys->AddFamilyMember(w, IsDecimalField(name));
    if (name == "StringGrid6") keys->WatchEditors(static_cast<QTableView*>(w)->viewport());
  }
  keys->WatchRelease(Child<QTableView>(*this, "StringGrid3"), &TNPres::StringGrid3MouseUp);
  keys->WatchRelease(Child<QTableView>(*this, "StringGrid4"), &TNPres::StringGrid4MouseUp);
  keys->WatchRelease(Child<QTableView>(*this, "StringGrid6"), &TNPres::StringGrid6MouseUp);
  // Enter in a field never presses a button.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    // Qt makes push buttons in a dialog auto-default, so clearing the default flag alone would let
    // Enter press one again.
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

// Picks the extension from a filter of description and pattern pairs split by bars. With
// "Bitmap|*.bmp|JPEG|*.jpg" and index 2, the loop drops the first pair, the next drop leaves
// "*.jpg", and removing the star gives ".jpg". The file "/tmp/plan.old.bmp" then returns
// "plan.jpg".
std::optional<std::string> TNPres::SavePictureDialog1TypeChange(std::string_view filter,
                                                                int filterIndex,
                                                                std::string_view fileName) {
  std::string s(filter.substr(0, 255));
  auto dropThroughBar = [&s] {
    // Without a bar the text stays as it is, so an index past the last pair keeps working on the
    // remainder.
    const std::size_t bar = s.find('|');
    if (bar != std::string::npos) s.erase(0, bar + 1);
  };
  for (int i = 1; i < filterIndex; ++i) {
    dropThroughBar();
    dropThroughBar();
  }
  dropThroughBar();
  if (!s.empty()) s.erase(0, 1);
  // Four characters are the point and three letters; for an earlier pair this also cuts off the
  // bar and the pairs after it.
  const std::string ext = s.substr(0, 4);
  if (ext.empty() || ext == "*") return std::nullopt;
  // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept. The
  // cut below is at the first point, not the last.
  std::string name(fileName.substr(fileName.find_last_of('/') + 1));
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  return name + ext;
}

void TNPres::Edit11KeyUp(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const bool function = Child<QRadioButton>(*this, "RadioButton23")->isChecked();
  auto* number = Child<QSpinBox>(*this, function ? "SpinEdit20" : "SpinEdit9");
  // QSpinBox clamps to its range, so at the maximum the number stays where it is.
  number->setValue(number->value() + 1);
  Child<QLineEdit>(*this, "Edit11")->setFocus();
}

void TNPres::Edit15KeyUp(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  auto* number = Child<QSpinBox>(*this, "SpinEdit12");
  number->setValue(number->value() + 1);
  Child<QLineEdit>(*this, "Edit15")->setFocus();
}

// The filter has put back the cell from before the press, so current is that old cell. Row and
// column are judged separately: with firstColumn 2, old cell row 3, column 4 and a click on row 5,
// column 1, the result is row 5, column 4. Outside the cells columnAt and rowAt return -1, which
// also keeps the old value.
void TNPres::GridMouseUp(QTableView* grid, QPoint at, int firstColumn) {
  const QModelIndex current = grid->currentIndex();
  int row = current.isValid() ? current.row() : 1;
  int col = current.isValid() ? current.column() : firstColumn;
  if (const int c = grid->columnAt(at.x()); c >= firstColumn) col = c;
  if (const int r = grid->rowAt(at.y()); r >= 1) row = r;
  const QModelIndex cell = grid->model()->index(row, col);
  if (cell.isValid()) grid->setCurrentIndex(cell);
}

void TNPres::StringGrid3MouseUp(QPoint at) {
  GridMouseUp(Child<QTableView>(*this, "StringGrid3"), at, 1);
}
void TNPres::StringGrid4MouseUp(QPoint at) {
  GridMouseUp(Child<QTableView>(*this, "StringGrid4"), at, 2);
}
void TNPres::StringGrid6MouseUp(QPoint at) {
  GridMouseUp(Child<QTableView>(*this, "StringGrid6"), at, 2);
}

void TNPres::CheckBox11Click() {
  if (Model.Updating) return;
  Child<QCheckBox>(*this, "CheckBox4")->setChecked(false);
  Model.Controls.CheckBox4 = false;
  Child<QRadioButton>(*this, "RadioButton7")->setChecked(true);
}

void TNPres::CheckBox12Click() {
  if (Model.Updating) return;
  // A row of 0 means there is no current picture; then no cell is written, but the redraw still
  // takes place.
  if (const int n = CurrentPictureRow())
    Model.PictureList.SetCell(16, n, Child<QCheckBox>(*this, "CheckBox12")->isChecked() ? "True"
                                                                                       : "False");
  RedrawPicture(true);
}

// This merely sets the flag; no table or picture changes here.
void TNPres::BitBtn23Click() { Model.RectangleFillArmed = true; }

void TNPres::BitBtn12Click() {
  const QImage image = Renderer.PictureBitmap.convertToFormat(QImage::Format_RGB888);
  ClipboardPicture picture;
  picture.width = image.width();
  picture.height = image.height();
  const auto row = static_cast<std::size_t>(image.width()) * 3;
  picture.rgb.resize(row * static_cast<std::size_t>(image.height()));
  // QImage pads scan lines to a multiple of four bytes, so a row 5 pixels wide has 15 bytes of
  // colour in a 16-byte line. Copying line by line leaves the padding out of the packed buffer.
  for (int y = 0; y < image.height(); ++y)
    std::copy_n(image.constScanLine(y), row, picture.rgb.data() + row * static_cast<std::size_t>(y));
  Clipboard().SetPicture(picture);
}

}  // namespace zx
