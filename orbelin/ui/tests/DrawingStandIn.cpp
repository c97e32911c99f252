// Stands in for the drawing program in the tests: puts the molfile named by its argument on
// the clipboard (as the program's copy does) and keeps it there until it is asked to end.
#include <QApplication>
#include <QClipboard>
#include <QFile>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  QApplication::clipboard()->setText(QString::fromLatin1(file.readAll()));
  return app.exec();
}
