/*
 * Puts a window around the matrix builder. The builder holds the whole state; each button or list
 * click runs one of its handlers, and afterwards the widgets are filled again from the builder's
 * fields. The first show sizes the window to the screen and puts the builder into its start state.
 * The entry function runs the window modally and then lets the builder hand back a saved matrix.
 */
#include "dataeditui/TNVytMat.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

namespace {

constexpr int kFontPixels = 11;  // on a screen 480 pixels high

QString Text(const std::string& s) { return FromCp1250(s); }

void FillList(QListWidget* list, const std::vector<std::string>& items) {
  // Refilling a list changes its current item, and the blocked signals keep that from looking like
  // an action of the user.
  const QSignalBlocker b(list);
  list->clear();
  for (const std::string& s : items) list->addItem(Text(s));
}

}  // namespace

TNVytMat::TNVytMat(const TNVytMatArgs& args, QWidget* parent)
    : QDialog(parent), builder_(args.dataRoot, args.helpFile) {
  setObjectName(QStringLiteral("NVytMat"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A width given by the caller wins; otherwise the primary screen's is used, or 800 when there is
  // none.
  screenWidth_ = args.screenWidth > 0 ? args.screenWidth : (screen ? screen->size().width() : 800);
  // The room the window may take: the given screen, or what the desktop leaves of this one.
  screenRoom_ = args.screenHeight > 0 ? args.screenHeight
                                      : (screen ? screen->availableGeometry().height() : 0);
  // At least 1, so that the font size below is computed from a positive height.
  const int height = std::max(args.screenHeight > 0 ? args.screenHeight : PrimaryScreenHeight(), 1);
  QFont f = font();
  // The font grows with the screen: at twice the design height 11 pixels become 22, and rounding
  // cannot bring it below 1.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(kFontPixels * height /
                                                          static_cast<double>(kDesignHeight)))));
  setFont(f);
  setWindowTitle(QString::fromLatin1(kBuilderCaption));

  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right, 2);

  GroupBox1 = new QGroupBox(QStringLiteral(" Col/Row Switch "), this);
  auto* g1 = new QVBoxLayout(GroupBox1);
  RadioButton1 = new QRadioButton(QStringLiteral("Build by Columns"), GroupBox1);
  RadioButton2 = new QRadioButton(QStringLiteral("Build by Rows"), GroupBox1);
  RadioButton3 = new QRadioButton(QStringLiteral("Reconstruction"), GroupBox1);
  // Buttons with one parent box exclude each other by themselves, so the modes and the
  // reconstruction switches form two independent choices.
  for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) g1->addWidget(b);
  left->addWidget(GroupBox1);

  GroupBox2 = new QGroupBox(QStringLiteral(" Reconstruction Switch "), this);
  auto* g2 = new QVBoxLayout(GroupBox2);
  RadioButton4 = new QRadioButton(QStringLiteral("Duplicate Column"), GroupBox2);
  RadioButton5 = new QRadioButton(QStringLiteral("Copy Column"), GroupBox2);
  RadioButton6 = new QRadioButton(QStringLiteral("Expand Level (1.. N)"), GroupBox2);
  for (QRadioButton* b : {RadioButton4, RadioButton5, RadioButton6}) g2->addWidget(b);
  // Checked before the signals are connected, so this does not write to builder_.Switch.
  RadioButton4->setChecked(true);
  left->addWidget(GroupBox2);

  GroupBox3 = new QGroupBox(QStringLiteral(" Target  "), this);
  auto* g3 = new QHBoxLayout(GroupBox3);
  BitBtn3 = new QPushButton(QStringLiteral("Input"), GroupBox3);
  Edit1 = new QLineEdit(GroupBox3);
  Edit1->setReadOnly(true);
  g3->addWidget(BitBtn3);
  g3->addWidget(Edit1, 1);
  left->addWidget(GroupBox3);

  GroupBox6 = new QGroupBox(QStringLiteral(" Inctructions "), this);
  auto* g6 = new QVBoxLayout(GroupBox6);
  Label1 = new QLabel(GroupBox6);
  Label1->setWordWrap(true);
  g6->addWidget(Label1);
  left->addWidget(GroupBox6);
  BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
  left->addWidget(BitBtn1);
  left->addStretch(1);

  auto* lists = new QHBoxLayout;
  right->addLayout(lists, 1);
  GroupBox4 = new QGroupBox(QStringLiteral(" Source Matrix "), this);
  auto* g4 = new QVBoxLayout(GroupBox4);
  auto* loadRow = new QHBoxLayout;
  BitBtn2 = new QPushButton(QStringLiteral("Load"), GroupBox4);
  Edit2 = new QLineEdit(GroupBox4);
  Edit2->setReadOnly(true);
  loadRow->addWidget(BitBtn2);
  loadRow->addWidget(Edit2, 1);
  g4->addLayout(loadRow);
  ListBox1 = new QListWidget(GroupBox4);
  g4->addWidget(ListBox1, 1);
  lists->addWidget(GroupBox4);

  GroupBox5 = new QGroupBox(QStringLiteral(" Target Matrix  "), this);
  auto* g5 = new QVBoxLayout(GroupBox5);
  BitBtn4 = new QPushButton(QStringLiteral("Save"), GroupBox5);
  g5->addWidget(BitBtn4);
  ListBox2 = new QListWidget(GroupBox5);
  g5->addWidget(ListBox2, 1);
  lists->addWidget(GroupBox5);

  // The six group boxes are opaque.
  for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3, GroupBox4, GroupBox5, GroupBox6})
    g->setAutoFillBackground(true);

  const std::pair<QRadioButton*, BuildMode> modes[] = {{RadioButton1, BuildMode::Columns},
                                                       {RadioButton2, BuildMode::Rows},
                                                       {RadioButton3, BuildMode::Reconstruction}};
  for (const auto& [button, mode] : modes)
    connect(button, &QRadioButton::clicked, this, [this, m = mode] { Run([&] { builder_.SetMode(m); }); });
  const std::pair<QRadioButton*, ReconstructionSwitch> switches[] = {
      {RadioButton4, ReconstructionSwitch::Duplicate},
      {RadioButton5, ReconstructionSwitch::Copy},
      {RadioButton6, ReconstructionSwitch::ExpandLevel}};
  // The toggled signal comes from the button going off as well as from the one going on; the test
  // for on lets just the new choice through.
  for (const auto& [button, sw] : switches)
    connect(button, &QRadioButton::toggled, this, [this, s = sw](bool on) {
      if (on) builder_.Switch = s;
    });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { Run([&] { builder_.Input(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Run([&] { builder_.Load(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { Run([&] { builder_.Save(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  // The row number is passed on and not the item, because Show clears the list after the handler
  // and that deletes the item.
  connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int k = ListBox1->row(item);
    Run([&] { builder_.ListBox1Click(k); });
  });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this,
          [this] { Run([&] { builder_.ListBox1DblClick(); }); });
  connect(ListBox2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int k = ListBox2->row(item);
    Run([&] { builder_.ListBox2Click(k); });
  });
}

TNVytMat::~TNVytMat() = default;

void TNVytMat::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window can get further show events, for example after being hidden; activating again would
  // throw away what has been built.
  if (activated_) return;
  activated_ = true;
  // The frame is known once the window manager has decorated the window; until then none.
  const int frame = std::max(frameGeometry().height() - geometry().height(), 0);
  // The size asked for is the client area, so the frame comes off the room first: 970 with a frame
  // of 30 leaves 940. An unknown room is passed as 0.
  const ClientSize size = BuilderClientSize(screenWidth_, screenRoom_ > 0 ? screenRoom_ - frame : 0);
  resize(size.width, size.height);
  // A screen too low for the window's proportion: it takes the whole screen, as the data editor
  // does, and the window manager fits it with its frame.
  if (size.height < BuilderClientSize(screenWidth_).height)
    setWindowState(windowState() | Qt::WindowMaximized);
  {
    // Sets the button alone; the builder's own start state comes from FormActivate below.
    const QSignalBlocker b(RadioButton1);
    RadioButton1->setChecked(true);
  }
  builder_.FormActivate();
  Show();
}

template <typename F>
void TNVytMat::Run(F&& handler) {
  {
    // The inner scope ends the busy cursor before Show. Since RunGuarded deals with the error,
    // Show also runs after a failed handler and displays the state it left.
    BusyCursor busy;
    RunGuarded(handler);
  }
  Show();
}

// Copies in one direction, from the builder to the widgets. A handler that changes a field needs
// no widget code of its own, as long as it is called through Run.
void TNVytMat::Show() {
  const TMatrixBuilder& b = builder_;
  setWindowTitle(Text(b.Caption));
  GroupBox2->setVisible(b.Mode == BuildMode::Reconstruction);
  GroupBox3->setTitle(Text(b.TargetGroupCaption));
  Label1->setText(Text(b.Prompt));
  Edit1->setText(Text(b.InputName));
  Edit2->setText(Text(b.SourceName));
  BitBtn3->setEnabled(b.InputEnabled);
  Edit1->setEnabled(b.InputEnabled);
  BitBtn2->setEnabled(b.LoadEnabled);
  BitBtn4->setEnabled(b.SaveEnabled);
  FillList(ListBox1, b.SourceList);
  FillList(ListBox2, b.TargetList);
  // Refilling lost the selection, so it is set again; an index outside the new list selects
  // nothing.
  if (b.SourceSelected >= 0 && b.SourceSelected < ListBox1->count()) {
    const QSignalBlocker block(ListBox1);
    ListBox1->setCurrentRow(b.SourceSelected);
  }
}

void RunMatrixBuilder(const TNVytMatArgs& args) {
  // Declared outside the guarded call, so the window and its builder still exist for the hand-back
  // when an error ended the dialog. If the constructor itself failed, the pointer is empty and
  // nothing is handed back.
  std::unique_ptr<TNVytMat> window;
  RunGuarded([&] {
    window = std::make_unique<TNVytMat>(args);
    SetApplicationHelpFile(args.helpFile);
    window->exec();
  });
  // Whatever happened in the window: a saved matrix goes back as the record.
  if (window) RunGuarded([&] { window->Builder().HandBack(); });
}

}  // namespace zx
