#include <QApplication>
#include <QLabel>

#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Program Zuba");
  QApplication::setApplicationName("Zelvix");
  zx::InstallQtPlatform();
  QLabel window("Zelvix");
  window.setWindowTitle("Zelvix");
  window.resize(640, 480);
  window.show();
  return app.exec();
}
