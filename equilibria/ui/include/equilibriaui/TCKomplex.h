#pragma once
// The stability-constant window "Spectrum - Stability/Dissociation Constants" and its epsM twin:
// the source matrix and drive vector, the model or component-analysis variant, the conditions,
// Run with its fitting dialog, and the result buttons. Each window owns its core state.
#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "equilibria/ComplexState.h"
#include "equilibria/FitDialog.h"
#include "platform/ShortString.h"
#include "platform/ToolExports.h"

class QCheckBox;
class QElapsedTimer;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zx {

// The results lister's entries (Listora's VyslMan and VysTisk): help file, data root, file.
using ResultsListFn = void (*)(ShortString& helpFile, ShortString& dataRoot, ShortString& file);

struct TCKomplexArgs {
  std::string mode = "Compl";  // "Acid" or "Compl"
  std::string helpFile, dataRoot, resultsName = "Results", equilName = "Equil",
      presentationName = "Presentation";
  std::int32_t row = 1, col = 1;
  std::uint8_t print = 0;
  exports::PlotyFn plot = nullptr;  // the plot buttons
  ResultsListFn list = nullptr;     // "List"
  ResultsListFn printList = nullptr;  // "PrintList"
  int screenHeight = 0;  // the height the window is scaled for; 0: the primary screen's
};

class TCKomplex : public QDialog, private equil::IFitDialog {
  Q_OBJECT
 public:
  explicit TCKomplex(const TCKomplexArgs& args, QWidget* parent = nullptr)
      : TCKomplex(args, false, parent) {}
  ~TCKomplex() override;

  static constexpr int kDesignHeight = 480;
  double Scale() const { return scale_; }
  bool EpsM() const { return state_->EpsM; }

  equil::TComplexState& State() { return *state_; }
  const equil::TComplexState& State() const { return *state_; }
  // How often the activation ran.
  int ActivationCount() const { return activations_; }
  // The milliseconds from the press of Run to the fitting dialog's first showing (-1 before).
  qint64 RunToDialogMs() const { return runToDialogMs_; }

  // Handlers.
  void Button1Click();  // "Source matrix X, XY"
  void Button2Click();  // "Drive vector"
  void Button3Click();  // Run
  void RadioButtonClick(int button);
  void GroupBox2Enter();
  void GroupBox4Enter();

  // Controls (RadioButton[n] is RadioButton<n>, 1..17).
  QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6;
  QLabel* Label1;
  QPushButton *BitBtn1, *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button8,
      *Button9, *Button10, *Button11;
  QLineEdit *Edit1, *Edit2;
  std::array<QRadioButton*, 18> RadioButton{};
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
  QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3;
  QPlainTextEdit* Memo1;
  QProgressBar* Gauge1;

 protected:
  TCKomplex(const TCKomplexArgs& args, bool epsM, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Fit(equil::TComplexState& state) override;  // opens the fitting dialog
  void FormActivate();
  void FormClose();
  void EnableResults(bool enabled);
  void ShowChecked();
  void ShowMemo();
  void ReadConditions();
  void FocusMoved(QWidget* now);
  void Plot(const char* file, std::int32_t& row, std::int32_t& col);
  void List(ResultsListFn entry);
  void PlotsConc();
  void PlotsEps();
  void EfaProfiles();
  void PlotsResiduals();
  void LambdaProfiles();
  int Scaled(int designPixels) const;

  std::unique_ptr<equil::TComplexState> state_;
  std::int32_t pick_ = 0, pick2_ = 0;  // the plot windows' last picks
  exports::PlotyFn plot_;
  ResultsListFn list_, printList_;
  double scale_ = 1;
  bool activated_ = false;
  bool closed_ = false;
  int activations_ = 0;
  qint64 runToDialogMs_ = -1;
  QElapsedTimer* runClock_ = nullptr;  // while Run runs
  QWidget* lastFocus_ = nullptr;
  QMetaObject::Connection focusWatch_;
};

// The epsM window "Spectrum - Stability/Dissociation Constants & epsM": its fitting dialog also
// fits the free metal's absorptivities.
class TCKomplexM : public TCKomplex {
  Q_OBJECT
 public:
  explicit TCKomplexM(const TCKomplexArgs& args, QWidget* parent = nullptr)
      : TCKomplex(args, true, parent) {}
};

// The export's work: the window shown modally for the arguments; the cursor comes back in row
// and col.
void RunKonst(const TCKomplexArgs& args, bool epsM, std::int32_t& row, std::int32_t& col);

}  // namespace zx
