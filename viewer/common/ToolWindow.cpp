/*
 * Gives tool windows their common keys, sliders and button behaviour as free functions that keep
 * no state of their own. The key functions return whether they took the event, so a caller can
 * pass on the rest. Sliders belong to the panel they are made on, and later changes reach the
 * window through Qt connections.
 */
#include "viewercommon/ToolWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/Help.h"

namespace zx {

bool CloseOnEscape(QWidget& window, const QEvent& event) {
  // The type is tested first because the cast is valid only for a key event.
  if (event.type() != QEvent::KeyPress || static_cast<const QKeyEvent&>(event).key() != Qt::Key_Escape)
    return false;
  window.close();
  return true;
}

bool HelpOnF1(const QKeyEvent& event, const std::string& helpFile, int context) {
  if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_F1) return false;
  HelpViewer().HtmlHelp(helpFile, kHhHelpContext, context);
  return true;
}

bool ToolWindowKey(QWidget& window, const QKeyEvent& event, const std::string& helpFile, int context) {
  // F1 is looked at only when Escape did not take the key.
  return CloseOnEscape(window, event) || HelpOnF1(event, helpFile, context);
}

QScrollBar* PanelSlider(QWidget* panel, int min, int max, const char* hint, QObject* filter) {
  auto* s = new QScrollBar(Qt::Horizontal, panel);
  s->setRange(min, max);
  if (hint && *hint) s->setToolTip(QString::fromUtf8(hint));
  if (filter) s->installEventFilter(filter);
  return s;
}

SizeSliders AddSizeSliders(QWidget* panel, QObject* filter, const std::function<void()>& changed, bool named) {
  SizeSliders s;
  s.scale = PanelSlider(panel, 10, 400, "Velikost molekuly", filter);
  s.atom = PanelSlider(panel, 2, 100, "Průměr atomů", filter);
  s.bond = PanelSlider(panel, 2, 100, "Průměr vazeb", filter);
  if (named) {
    s.scale->setObjectName(QStringLiteral("ScrollBar2"));
    s.atom->setObjectName(QStringLiteral("ScrollBar1"));
    s.bond->setObjectName(QStringLiteral("ScrollBar3"));
  }
  // Connected after the ranges are set, since raising the minimum from 0 to 10 already moves the
  // value. The lambda holds its own copy of the function, and the connection ends with the filter,
  // or with the bar when there is none.
  if (changed)
    for (QScrollBar* bar : {s.scale, s.atom, s.bond})
      QObject::connect(bar, &QScrollBar::valueChanged, filter ? filter : bar, [changed] { changed(); });
  return s;
}

void PairMouseModeButtons(QToolButton* rotate, QToolButton* move) {
  // A checkable button has toggled before clicked is sent, so isChecked is the new state.
  // setChecked sends no clicked, so the two handlers cannot call each other in a loop.
  QObject::connect(rotate, &QToolButton::clicked, move, [rotate, move] { move->setChecked(!rotate->isChecked()); });
  QObject::connect(move, &QToolButton::clicked, rotate, [rotate, move] { rotate->setChecked(!move->isChecked()); });
}

void HideToolButton(QToolBar* bar, const QWidget* button) {
  // The bar shows and hides an added widget through its action, so the action is what must be
  // hidden.
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == button) a->setVisible(false);
}

}  // namespace zx
