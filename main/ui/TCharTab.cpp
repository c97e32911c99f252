/*
 * Shows a maximised dialog with a button panel beside a text editor, whose widths are set on each
 * show; the button empties the shared character table text and displays it.
 */
#include "mainui/TCharTab.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/qt/QtPlatform.h"

namespace zx {

// The function's static string is created on the first call, and callers get a reference to that
// one string, so a change made anywhere is seen everywhere.
std::string& CharacterTableBuffer() {
  static std::string buffer;
  return buffer;
}

TCharTab::TCharTab(const std::string& dataRoot, double scale, QWidget* parent)
    : QDialog(parent), dataRoot_(dataRoot) {
  setWindowTitle(QStringLiteral("CharTab"));
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QHBoxLayout(this);
  panel1_ = new QFrame(this);
  panel1_->setAutoFillBackground(true);
  auto* panelLayout = new QVBoxLayout(panel1_);
  button1_ = new QPushButton(QStringLiteral("Button1"), panel1_);
  button1_->setMinimumHeight(static_cast<int>(25 * scale));
  panelLayout->addWidget(button1_);
  panelLayout->addStretch();
  richEdit1_ = new QTextEdit(this);
  layout->addWidget(panel1_);
  layout->addWidget(richEdit1_);
  connect(button1_, &QPushButton::clicked, this, &TCharTab::Button1Click);
}

void TCharTab::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TCharTab::FormActivate() {
  helpFile_ = dataRoot_ + "Exe/Kravox.hlp";
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(800, 600);
  // The editor is as wide as the screen is high and the panel gets the rest: 1080 and 840 on 1920
  // x 1080. On an upright screen the rest would be negative, hence the 0.
  richEdit1_->setFixedWidth(size.height());
  panel1_->setFixedWidth(std::max(0, size.width() - size.height()));
}

void TCharTab::Button1Click() {
  CharacterTableBuffer().clear();
  richEdit1_->setHtml(FromCp1250(CharacterTableBuffer()));
}

}  // namespace zx
