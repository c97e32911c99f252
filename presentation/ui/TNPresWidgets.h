#pragma once
// The composer's controls by their form names, for the editing handlers.
#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <string>

namespace zx::composer {

template <typename W = QWidget>
W* Find(const QWidget& form, const char* name) {
  return form.findChild<W*>(QString::fromLatin1(name));
}
inline QSpinBox* Spin(const QWidget& form, const char* name) { return Find<QSpinBox>(form, name); }
inline int SpinValue(const QWidget& form, const char* name) { return Spin(form, name)->value(); }
inline std::string SpinText(const QWidget& form, const char* name) {
  return Spin(form, name)->text().toStdString();
}
inline bool Checked(const QWidget& form, const char* name) {
  const auto* b = Find<QAbstractButton>(form, name);
  return b != nullptr && b->isChecked();
}
inline void SetChecked(const QWidget& form, const char* name, bool on) {
  if (auto* b = Find<QAbstractButton>(form, name)) b->setChecked(on);
}
inline QAbstractButton* ToolButton(const QWidget& form, int n) {
  return Find<QAbstractButton>(form, ("ToolButton" + std::to_string(n)).c_str());
}
// The code 1.. of the first pressed button of ToolButton<first> .. ToolButton<last>, as text;
// `none` when no button is down.
inline std::string PressedCode(const QWidget& form, int first, int last, const char* none) {
  for (int n = first; n <= last; ++n)
    if (ToolButton(form, n)->isChecked()) return std::to_string(n - first + 1);
  return none;
}
// Presses one of a group of buttons and releases the others; 0 releases all.
inline void PressOnly(const QWidget& form, int first, int last, int pressed) {
  for (int n = first; n <= last; ++n) ToolButton(form, n)->setChecked(n == pressed);
}

}  // namespace zx::composer
