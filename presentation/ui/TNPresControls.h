#pragma once
// Helpers of the composer's panel handlers: controls by name, key filters, editable grids.
#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/Errors.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/TextGrid.h"
#include "presentationui/TextGridModel.h"

namespace zx {

template <typename T = QWidget>
T* Ctl(const QObject* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}
template <typename T = QWidget>
T* Ctl(const QObject* window, const char* prefix, int n) {
  return window->findChild<T*>(QString::fromLatin1(prefix) + QString::number(n));
}

// A handler run on a signal; an error it raises is shown and ends it.
template <typename Sender, typename Signal, typename Handler>
void ConnectGuarded(QObject* receiver, Sender* sender, Signal signal, Handler handler) {
  QObject::connect(sender, signal, receiver,
                   [handler](auto&&...) { RunGuarded([&] { handler(); }); });
}

// The handlers' key code of a Qt key: Enter 13, Escape 27, arrows 37..40, others 0.
inline int KeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
  }
}

// The keys pressed on each control and not yet released. A release counts only when its
// press came to the same control: the Enter that closes a message box is released on the
// field that has the focus again, which must not take it for an Enter of its own.
class PressedKeys {
 public:
  void Press(const QObject* control, const QKeyEvent* key) {
    if (!key->isAutoRepeat()) down_.insert({control, key->key()});
  }
  // True when the release ends a press of this control.
  bool Release(const QObject* control, const QKeyEvent* key) {
    return down_.erase({control, key->key()}) > 0;
  }

 private:
  std::set<std::pair<const QObject*, int>> down_;
};

// Runs a handler on every key release of a control (and of the editors it opens). The Enter
// press is kept from the dialog, which would take it for its default button.
class KeyUpFilter : public QObject {
 public:
  KeyUpFilter(QWidget* control, std::function<void(int)> keyUp, bool commaToPoint = false)
      : QObject(control), keyUp_(std::move(keyUp)), commaToPoint_(commaToPoint) {
    control->installEventFilter(this);
    // A grid's editors are children of its viewport, where their keys end.
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
      viewport_ = view->viewport();
      viewport_->installEventFilter(this);
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = KeyCode(key->key());
    if (event->type() == QEvent::KeyPress) {
      pressed_.Press(watched, key);
      if (commaToPoint_ && key->text() == QLatin1String(",")) {
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QStringLiteral("."));
        QCoreApplication::sendEvent(watched, &point);
        return true;
      }
      if (code == 13 && viewport_) {
        // A grid's editor closes on the press and takes its release with it: the cell's text
        // goes to the table first, then Enter is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        enterDone_ = true;
        keyUp_(code);
      }
      return code == 13;
    }
    if (key->isAutoRepeat()) return false;
    const bool own = pressed_.Release(watched, key);
    if (code == 13 && enterDone_) {
      enterDone_ = false;
      return true;
    }
    if (!own) return code == 13;
    keyUp_(code);
    return code == 13 || watched == viewport_;
  }

 private:
  QObject* viewport_ = nullptr;
  PressedKeys pressed_;
  bool enterDone_ = false;
  std::function<void(int)> keyUp_;
  bool commaToPoint_;
};

// A table the user types into; with commaToPoint a ',' typed becomes '.'.
class EditableGridModel : public TextGridModel {
 public:
  EditableGridModel(TextGrid& grid, QObject* parent, bool commaToPoint)
      : TextGridModel(grid, parent), grid_(grid), commaToPoint_(commaToPoint) {}
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return TextGridModel::flags(index) | Qt::ItemIsEditable;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    return TextGridModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    QString text = value.toString();
    if (commaToPoint_) text.replace(QLatin1Char(','), QLatin1Char('.'));
    grid_.SetCell(index.column(), index.row(), ToCp1250(text));
    emit dataChanged(index, index);
    return true;
  }

 private:
  TextGrid& grid_;
  bool commaToPoint_;
};

inline int CurrentRow(const QTableView* view) { return view->currentIndex().row(); }
inline int CurrentCol(const QTableView* view) { return view->currentIndex().column(); }
inline void SetCurrentCell(QTableView* view, int col, int row) {
  view->setCurrentIndex(view->model()->index(row, col));
}
// The grid shows its table again and keeps its current cell where the table still has it.
inline void RefreshGrid(QTableView* view) {
  const QModelIndex at = view->currentIndex();
  static_cast<TextGridModel*>(view->model())->Refresh();
  if (at.isValid()) SetCurrentCell(view, at.column(), at.row());
}

}  // namespace zx
