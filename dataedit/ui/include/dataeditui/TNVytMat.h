#pragma once
// The matrix builder window "Building of Matrixs": the three ways of building, the source and
// target lists and the Input, Load and Save buttons over TMatrixBuilder.
#include <QDialog>

#include <string>

#include "dataedit/MatrixBuilder.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zx {

struct TNVytMatArgs {
  std::string helpFile, dataRoot;
  // The screen the window is sized for and fits into; 0: the primary screen (its free room).
  int screenWidth = 0, screenHeight = 0;
};

class TNVytMat : public QDialog {
  Q_OBJECT
 public:
  explicit TNVytMat(const TNVytMatArgs& args, QWidget* parent = nullptr);
  ~TNVytMat() override;

  // The window is laid out for a screen this high and scaled by the screen height over it.
  static constexpr int kDesignHeight = 480;

  TMatrixBuilder& Builder() { return builder_; }

  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
  QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton6 = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr,
            *GroupBox4 = nullptr, *GroupBox5 = nullptr, *GroupBox6 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Runs a handler of the builder (its error box ends it) and shows the state it leaves.
  template <typename F>
  void Run(F&& handler);
  void Show();

  TMatrixBuilder builder_;
  int screenWidth_ = 0;
  int screenRoom_ = 0;  // the height the window and its frame may take; 0: no limit
  bool activated_ = false;
};

// The export's steps around the window: shown modally, then the matrix last saved is handed
// back as the exchange record. No exception leaves it.
void RunMatrixBuilder(const TNVytMatArgs& args);

}  // namespace zx
