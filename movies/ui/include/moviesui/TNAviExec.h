#pragma once
// The window "AVI creator and player": writes the frame set of the Avi folder as an AVI file
// with the codec the user picks, and plays AVI files.
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <string>

#include "movies/AviWriter.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace zx::movies {

struct AviWindowArgs {
  std::string helpFile;
  std::string dataRoot;  // ends with '/'
  std::string aviName;   // sub-folder of the AVI files under dataRoot + "Data/"
  bool autoCreate = false;
};

class TNAviExec : public QDialog {
  Q_OBJECT
 public:
  explicit TNAviExec(const AviWindowArgs& args, QWidget* parent = nullptr);

  void CreateAvi();  // BitBtn1
  void OpenAvi();    // BitBtn2

  // The player's buttons.
  void Play();
  void Pause();
  void Stop();
  void Next();  // to the last frame
  void Prev();  // to the first frame
  void Step();
  void Back();

  const std::string& AviFolder() const { return aviFolder_; }
  const std::string& OutputPath() const { return outputPath_; }
  const AviDecoder& Player() const { return player_; }
  int CurrentFrame() const { return current_; }
  bool Playing() const { return timer_.isActive(); }
  // What Panel2 shows.
  const QImage& Shown() const { return shown_; }

  QWidget* Panel1;
  QWidget* Panel2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QLabel* Label1;
  QSpinBox* SpinEdit1;
  QLabel* Label4;
  QWidget* MediaPlayer1;
  QToolButton* PlayButton;
  QToolButton* PauseButton;
  QToolButton* StopButton;
  QToolButton* NextButton;
  QToolButton* PrevButton;
  QToolButton* StepButton;
  QToolButton* BackButton;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormActivate();
  void Layout();
  void ClosePlayer();
  bool OpenPlayer(const std::string& path);
  void ShowFrame(int i);
  void Tick();

  std::string helpFile_, dataRoot_, aviName_, aviFolder_;
  bool autoCreate_;
  bool activated_ = false;
  FrameInfo info_;
  std::string outputPath_;
  int displaySide_ = 0;
  int width43_ = 0;
  int framesPerSecond_ = 10;
  AviCodecChoice codec_;
  AviDecoder player_;
  int current_ = -1;
  QTimer timer_;
  QImage shown_;
  QLabel* display_;
};

// Shows the window modally; returns 1.
int OpenAviWindow(const AviWindowArgs& args);

}  // namespace zx::movies
