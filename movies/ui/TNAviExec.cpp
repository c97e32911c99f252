/*
 * Makes an AVI file from a folder of frame bitmaps and plays AVI files in the same window.
 * CreateAvi reads Info.txt and the frames from the Temp folder, asks for a codec, writes the film
 * and loads it; OpenAvi loads an existing one. Both go through OpenPlayer, which replaces player_.
 * From then on current_ is the position that the buttons and the timer move, and ShowFrame does
 * all the display work.
 */
#include "moviesui/TNAviExec.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

#include "platform/BusyCursor.h"
#include "platform/Help.h"
#include "platform/qt/QtPlatform.h"
#include "viewercommon/ToolWindow.h"

namespace zx::movies {

namespace {

constexpr char kCaption[] = "AVI creator and player";
constexpr int kHelpContext = 5100;

QString Czech(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TNAviExec::TNAviExec(const AviWindowArgs& args, QWidget* parent)
    : QDialog(parent),
      helpFile_(args.helpFile),
      dataRoot_(args.dataRoot),
      aviName_(args.aviName),
      aviFolder_(args.dataRoot + "Data/" + args.aviName + "/"),
      autoCreate_(args.autoCreate) {
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  SetApplicationHelpFile(helpFile_);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 170));
  Panel1->setPalette(pal);

  BitBtn1 = new QPushButton("Create AVI", Panel1);
  BitBtn1->setToolTip(Czech("Vytvoření AVI souboru"));
  BitBtn2 = new QPushButton("Open Avi", Panel1);
  BitBtn2->setToolTip(Czech("Otevření AVI sooboru"));
  // The x positions here are provisional; Layout spreads the buttons over the panel's real width
  // and keeps these y values.
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setGeometry(0, 120, 90, 28);
  Label1 = new QLabel("Frames per sec", Panel1);
  Label1->setGeometry(0, 160, 100, 20);
  SpinEdit1 = new QSpinBox(Panel1);
  // A rate below 1 makes no valid stream.
  SpinEdit1->setRange(1, 100);
  SpinEdit1->setValue(10);
  SpinEdit1->setToolTip(Czech("Počet símků za sekundu"));
  SpinEdit1->setGeometry(0, 158, 90, 24);

  MediaPlayer1 = new QWidget(Panel1);
  MediaPlayer1->setToolTip(Czech("Přehrávání"));
  struct PlayerButton {
    QToolButton** button;
    const char* text;
    void (TNAviExec::*slot)();
  };
  // The order of this table is the order on the screen. Each entry carries the address of the
  // member that receives its button.
  const PlayerButton buttons[] = {
      {&PlayButton, "Play", &TNAviExec::Play}, {&PauseButton, "Pause", &TNAviExec::Pause},
      {&StopButton, "Stop", &TNAviExec::Stop}, {&NextButton, "Next", &TNAviExec::Next},
      {&PrevButton, "Prev", &TNAviExec::Prev}, {&StepButton, "Step", &TNAviExec::Step},
      {&BackButton, "Back", &TNAviExec::Back},
  };
  int x = 0;
  for (const PlayerButton& entry : buttons) {
    auto* b = new QToolButton(MediaPlayer1);
    b->setText(entry.text);
    b->setGeometry(x, 0, 40, 26);
    x += 40;
    connect(b, &QToolButton::clicked, this, entry.slot);
    *entry.button = b;
  }
  MediaPlayer1->resize(x, 26);
  // Stays disabled until a film has been loaded.
  MediaPlayer1->setEnabled(false);

  Label4 = new QLabel("Creation of AVI file", this);
  QFont font("Arial");
  font.setPixelSize(27);
  font.setBold(true);
  Label4->setFont(font);
  Label4->setStyleSheet("color: red");
  Label4->hide();

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  display_ = new QLabel(Panel2);
  display_->setAlignment(Qt::AlignCenter);

  // Watches the widgets that can take the focus, so that Escape pressed in them still reaches
  // eventFilter.
  for (QWidget* w : std::initializer_list<QWidget*>{SpinEdit1, BitBtn1, BitBtn2}) w->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &TNAviExec::CreateAvi);
  connect(BitBtn2, &QPushButton::clicked, this, &TNAviExec::OpenAvi);
  connect(&timer_, &QTimer::timeout, this, &TNAviExec::Tick);
  resize(800, 600);
}

void TNAviExec::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once; the flag limits the activation, and with it the
  // automatic creation, to the first time.
  if (!activated_) {
    activated_ = true;
    // After the window has its maximised size.
    QTimer::singleShot(0, this, &TNAviExec::FormActivate);
  }
}

void TNAviExec::FormActivate() {
  Layout();
  SpinEdit1->setValue(10);
  SpinEdit1->setFocus();
  if (autoCreate_) CreateAvi();
}

// The activation's layout; it follows the window when the window manager maximises it late.
void TNAviExec::Layout() {
  // The picture is a square as high as the window, and the panel takes the rest of a 4:3 width, at
  // least 200. A screen 1080 high gives 1440; with a window 1000 high the panel is 440 wide and
  // the gap g is (440 - 90 - 90) / 3 = 86.
  displaySide_ = height();
  width43_ = PrimaryScreenHeight() * 4 / 3;
  const int panel1Width = std::max(width43_ - displaySide_, 200);
  Panel1->setGeometry(0, 0, panel1Width, height());
  const int g = (panel1Width - BitBtn1->width() - BitBtn2->width()) / 3;
  BitBtn1->move(g, BitBtn1->y());
  BitBtn2->move(panel1Width - BitBtn2->width() - g, BitBtn2->y());
  Label1->move(g, Label1->y());
  SpinEdit1->move(BitBtn2->x(), SpinEdit1->y());
  Panel1->update();
  Panel2->setGeometry(panel1Width, 0, displaySide_, displaySide_);
  display_->setGeometry(0, 0, displaySide_, displaySide_);
  MediaPlayer1->move((panel1Width - MediaPlayer1->width()) / 2 - 1, MediaPlayer1->height());
  // Scales the current frame again to the new square; -1 means that no film is loaded.
  if (current_ >= 0) ShowFrame(current_);
}

void TNAviExec::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Sizes that arrive before the first show are ignored, since the activation lays the window out
  // itself.
  if (activated_) Layout();
}

void TNAviExec::CreateAvi() {
  Label4->show();
  BitBtn1->setEnabled(false);
  BitBtn2->setEnabled(false);
  SpinEdit1->setEnabled(false);
  // Every way out from here on has to call this, or the controls stay disabled.
  const auto finish = [this] {
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    SpinEdit1->setEnabled(true);
  };
  const std::string temp = aviFolder_ + "Temp/";
  std::error_code ec;
  // The overload with an error code does not throw; an unreadable folder counts as a missing file.
  if (!std::filesystem::exists(temp + "Info.txt", ec)) {
    ShowMessage("Set of bitmaps is not complet, try again");
    Label4->hide();
    return finish();
  }
  std::string error;
  std::optional<FrameInfo> info;
  {
    // The block ends the busy cursor before a message can appear.
    BusyCursor busy;
    info = ReadFrameInfo(temp + "Info.txt", error);
  }
  if (!info) {
    ShowMessage(error);
    Label4->hide();
    return finish();
  }
  info_ = *info;
  Panel2->hide();
  Label4->setText("Creation of AVI file,\n      please wait");  // the line break of the caption
  Label4->adjustSize();
  Label4->move(Panel1->width() + (width43_ - Panel1->width() - Label4->width()) / 2, Label4->height());
  Label4->show();
  // Painted at once, because the work below blocks the event loop and a normal update would come
  // too late.
  Label4->repaint();
  outputPath_ = aviFolder_ + info_.aviName + ".avi";
  // Drops the loaded film before its file may be overwritten. It does not come back if the user
  // cancels or the writing fails, and Panel2 stays hidden then.
  ClosePlayer();
  const std::vector<std::string> frames = ListFrameFiles(temp);
  bool written = false;
  if (frames.empty()) {
    ShowMessage("No bitmaps are on the folder " + temp);
  } else {
    framesPerSecond_ = SpinEdit1->value();
    // Starts from the previous choice, which codec_ keeps for the life of the window; cancelling
    // leaves it unchanged and ends without a message.
    const std::optional<AviCodecChoice> codec = Messages().ChooseAviCodec(codec_, AvailableAviCodecs());
    if (codec) {
      codec_ = *codec;
      // Clears the traces of the closed codec dialog before the long write.
      repaint();
      AviResult result;
      {
        BusyCursor busy;
        result = WriteAviFromFrames(outputPath_, frames, framesPerSecond_, codec_);
      }
      if (result.ok) {
        written = true;
      } else {
        ShowMessage(result.message);
      }
    }
  }
  Label4->hide();
  if (written) {
    Panel2->show();
    // A film that was written but can't be decoded leaves the player buttons disabled.
    MediaPlayer1->setEnabled(OpenPlayer(outputPath_));
  }
  finish();
}

void TNAviExec::OpenAvi() {
  FileDialogRequest request;
  request.title = "AVI File";
  request.filter = "AVI (*.avi)|*.avi";
  request.initialDir = aviFolder_;
  const std::optional<std::string> path = Messages().OpenFileName(request);
  if (!path) return;
  // Other extensions are turned away without a message; upper case makes the test ignore case.
  if (QFileInfo(QString::fromStdString(*path)).suffix().toUpper() != "AVI") return;
  if (!OpenPlayer(*path)) return;
  setWindowTitle(QString(kCaption) + ", File: " + QString::fromStdString(*path));
  Panel2->show();
  MediaPlayer1->setEnabled(true);
}

// Brings the player back to its empty state, with current_ = -1 so that Layout has nothing to
// redraw.
void TNAviExec::ClosePlayer() {
  timer_.stop();
  player_ = {};
  current_ = -1;
  shown_ = QImage();
  display_->clear();
  MediaPlayer1->setEnabled(false);
}

// Decodes the file; one that does not decode leaves the player as it was.
bool TNAviExec::OpenPlayer(const std::string& path) {
  // Decodes into a local object and moves it into player_ on success, so a bad file costs the user
  // nothing that is loaded.
  AviDecoder decoder;
  std::string error;
  bool ok;
  {
    BusyCursor busy;
    ok = decoder.Open(path, error);
  }
  if (!ok) {
    ShowMessage(error);
    return false;
  }
  timer_.stop();
  player_ = std::move(decoder);
  ShowFrame(0);
  return true;
}

void TNAviExec::ShowFrame(int i) {
  if (!player_.isOpen()) return;
  // Clamping here lets Step and Back pass one position too far: at the last frame Step shows it
  // again, and Back stays at 0.
  current_ = std::clamp(i, 0, player_.frameCount() - 1);
  const std::vector<std::uint8_t>& rgb = player_.Frame(current_);
  // QImage merely wraps the decoder's buffer, so copy() is needed for shown_ to outlive it. The
  // explicit line length says that the rows are unpadded.
  shown_ = QImage(rgb.data(), player_.width(), player_.height(), player_.width() * 3,
                  QImage::Format_RGB888)
               .copy();
  display_->setPixmap(QPixmap::fromImage(
      shown_.scaled(display_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TNAviExec::Play() {
  if (!player_.isOpen()) return;
  // At the last frame Play starts over; otherwise it goes on from the current one.
  if (current_ >= player_.frameCount() - 1) ShowFrame(0);
  const double rate = player_.framesPerSecond() > 0 ? player_.framesPerSecond() : 10;
  // Adding 0.5 rounds to whole milliseconds: 15 frames per second give 66.67, so 67. The minimum
  // of 1 keeps very high rates from becoming a zero interval.
  timer_.start(std::max(1, static_cast<int>(1000.0 / rate + 0.5)));
}

void TNAviExec::Tick() {
  // The film ends on its last frame, which stays visible.
  if (current_ + 1 >= player_.frameCount()) {
    timer_.stop();
    return;
  }
  ShowFrame(current_ + 1);
}

void TNAviExec::Pause() { timer_.stop(); }
// Does the same as Pause: the position is kept, and Play continues from there.
void TNAviExec::Stop() { timer_.stop(); }
void TNAviExec::Next() {
  timer_.stop();
  // Without a film ShowFrame returns before it uses the index, so no test is needed here.
  ShowFrame(player_.frameCount() - 1);
}
void TNAviExec::Prev() {
  timer_.stop();
  ShowFrame(0);
}
void TNAviExec::Step() {
  timer_.stop();
  ShowFrame(current_ + 1);
}
void TNAviExec::Back() {
  timer_.stop();
  ShowFrame(current_ - 1);
}

void TNAviExec::keyPressEvent(QKeyEvent* event) {
  if (!ToolWindowKey(*this, *event, helpFile_, kHelpContext)) QDialog::keyPressEvent(event);
}

bool TNAviExec::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows an Escape that closed the window; other events take the normal path.
  return CloseOnEscape(*this, *event) || QDialog::eventFilter(watched, event);
}

// Blocks until the window is closed and returns 1 whether or not a film was made.
int OpenAviWindow(const AviWindowArgs& args) {
  TNAviExec window(args, QApplication::activeWindow());
  window.setWindowState(Qt::WindowMaximized);
  window.exec();
  return 1;
}

}  // namespace zx::movies
