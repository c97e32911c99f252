#pragma once
// A shown composer on a fresh work folder with scripted dialogs; closed without saving.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "TestFolders.h"
#include "platform/ScriptedMessages.h"
#include "presentationui/TNPres.h"

namespace zx::testing {

struct ComposerWindow {
  ScriptedMessages messages;
  std::string dataRoot;
  std::unique_ptr<TNPres> window;

  explicit ComposerWindow(const std::string& name, const char* fixture = nullptr) {
    dataRoot = FreshDataRoot(name, fixture);
    TNPresArgs args;
    args.dataRoot = dataRoot;
    args.presentationFolder = "Pres";
    args.outputSide = 200;
    args.pictureExists = fixture ? 1 : 0;
    args.screenHeight = 768;
    window = std::make_unique<TNPres>(args);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  ~ComposerWindow() {
    messages.AnswerNext(MsgAnswer::No);
    window->close();
  }
  ComposerWindow(const ComposerWindow&) = delete;
  ComposerWindow& operator=(const ComposerWindow&) = delete;

  template <typename T = QWidget>
  T* W(const QString& name) const {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  template <typename T = QWidget>
  T* W(const char* name) const {
    return W<T>(QString::fromLatin1(name));
  }
  // Clicks a button, radio button or check box.
  void Click(const QString& name) { W<QAbstractButton>(name)->click(); }
  void Click(const char* name) { Click(QString::fromLatin1(name)); }
  PictureModel& M() { return window->Model; }
  // Types a text into a line edit and presses Enter.
  void Enter(const char* edit, const char* text) {
    auto* e = W<QLineEdit>(edit);
    e->setText(QString::fromUtf8(text));
    QTest::keyClick(e, Qt::Key_Return);
  }
};

}  // namespace zx::testing
