#pragma once
// What the 3D tools' windows share around their controls: the window keys, the release of the
// view's GL objects, the size sliders of the left panel and the rotate/move button pair.
#include <QOpenGLWidget>

#include <functional>
#include <string>

class QEvent;
class QKeyEvent;
class QObject;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace zx {

// Escape pressed: closes the window; true when the key is taken.
bool CloseOnEscape(QWidget& window, const QEvent& event);
// F1 pressed: opens the help file at the context; true when the key is taken.
bool HelpOnF1(const QKeyEvent& event, const std::string& helpFile, int context);
// A window's own keys: Escape closes it, F1 opens its help.
bool ToolWindowKey(QWidget& window, const QKeyEvent& event, const std::string& helpFile, int context);

// Releases each part's GL objects (its ReleaseGL) in the view's context, when the window has
// set the view up and the view still has a context.
template <class... Parts>
void ReleaseViewGL(QOpenGLWidget* view, bool ready, Parts&... parts) {
  if (!ready || !view || !view->context()) return;
  view->makeCurrent();
  (parts.ReleaseGL(), ...);
  view->doneCurrent();
}

// A horizontal slider of a panel with its range and hint (none when empty), its events going to
// `filter` when there is one.
QScrollBar* PanelSlider(QWidget* panel, int min, int max, const char* hint, QObject* filter = nullptr);

// The molecule size (10 to 400), atom (2 to 100) and bond (2 to 100) sliders, made in that order
// and, when `named`, named "ScrollBar2", "ScrollBar1" and "ScrollBar3"; a move of any of them
// calls `changed` when it is given.
struct SizeSliders {
  QScrollBar* scale = nullptr;
  QScrollBar* atom = nullptr;
  QScrollBar* bond = nullptr;
};
SizeSliders AddSizeSliders(QWidget* panel, QObject* filter, const std::function<void()>& changed = {},
                           bool named = false);

// The rotate and move buttons: a click on either puts the other in the opposite state.
void PairMouseModeButtons(QToolButton* rotate, QToolButton* move);

// Hides the bar's place of a button added to it.
void HideToolButton(QToolBar* bar, const QWidget* button);

}  // namespace zx
