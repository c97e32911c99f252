#pragma once
// The fitting dialog "NonLinear Regression - Complexes" over the dialog core: the methods with
// their edits, the gauge, the instructions, the parameter entry and the three parameter lists.
// The epsM window's dialog is the same window over the epsM variant of the core.
#include <QDialog>

#include <functional>

#include "equilibria/ComplDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zx {

class TComplDialog : public QDialog {
  Q_OBJECT
 public:
  // Fits for the state of its window (state.EpsM: the epsM variant).
  TComplDialog(equil::TComplexState& state, QWidget* parent = nullptr);
  ~TComplDialog() override;

  equil::TComplDialog& Core() { return core_; }
  // Called when the activation is done.
  std::function<void()> OnShown;
  // Repaints of the gauge since the dialog was shown.
  int GaugeSteps() const { return gaugeSteps_; }

  QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6, *GroupBox7;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
      *Label10, *Label11, *Label12, *Label13, *Label14, *Label15;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10,
      *Edit11;
  QPushButton *Button1, *Button2, *Button3, *Button4, *BitBtn1;
  QCheckBox* CheckBox1;
  QProgressBar* Gauge1;
  QListWidget *ListBox1, *ListBox2, *ListBox3;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Runs a handler of the core with the edits handed over, then shows what it left.
  void Handle(const std::function<void()>& handler);
  void TakeEdits();
  void ShowCore();
  void FormClose();

  equil::TComplexState& state_;
  equil::TComplDialog core_;
  bool activated_ = false;
  int gaugeSteps_ = 0;
};

// The epsM window's fitting dialog.
class TComplDialogM : public TComplDialog {
  Q_OBJECT
 public:
  TComplDialogM(equil::TComplexState& state, QWidget* parent = nullptr);
};

}  // namespace zx
