#pragma once
// The character-table window: a left panel with one button and a rich-text box on the right.
#include <QDialog>

#include <string>

class QPushButton;
class QTextEdit;
class QFrame;

namespace zx {

// The buffer the window's button loads from; it lives for the whole program run.
std::string& CharacterTableBuffer();

class TCharTab : public QDialog {
  Q_OBJECT
 public:
  TCharTab(const std::string& dataRoot, double scale, QWidget* parent = nullptr);
  QPushButton* button() const { return button1_; }
  QTextEdit* richEdit() const { return richEdit1_; }
  const std::string& helpFile() const { return helpFile_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormActivate();
  void Button1Click();

  QFrame* panel1_;
  QPushButton* button1_;
  QTextEdit* richEdit1_;
  std::string dataRoot_;
  std::string helpFile_;
};

}  // namespace zx
