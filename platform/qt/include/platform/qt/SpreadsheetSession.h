#pragma once
// A spreadsheet program in place of Excel automation: it opens a workbook file for the user to
// edit, tells when the user saved it and when the program was closed, and converts workbooks
// (.xlsx, .xls, .ods) to the ';' UTF-8 text the session reads.
#include <QFileSystemWatcher>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zx {

class SpreadsheetSession : public QObject {
  Q_OBJECT

 public:
  // The settings value that holds the program's command line.
  static constexpr const char* kSettingName = "Spreadsheet";
  // The program and its arguments: the setting when it is set, else the first of
  // "libreoffice --calc" and "localc" found on the PATH; empty when the program is not found.
  static QStringList ProgramCommand();

  explicit SpreadsheetSession(QObject* parent = nullptr);
  ~SpreadsheetSession() override;

  // Starts the program on the workbook; false when no program could be started.
  bool Open(const QString& workbook);
  bool Running() const;
  // True when the workbook file changed on disk since Open.
  bool Saved() const;
  // Ends the program if it still runs.
  void Quit();

  // Converts a workbook headless into outDir; the path of the text it wrote, or empty with
  // *error set.
  static QString ConvertToText(const QString& workbook, const QString& outDir, QString* error);

 signals:
  void saved();   // the user saved the workbook
  void closed();  // the program ended

 private:
  static QStringList ProgramArguments(const QStringList& command, const QString& profile);
  void WatchFile();
  QString Stamp() const;

  QProcess process_;
  QFileSystemWatcher watcher_;
  QString workbook_;
  QString startStamp_;
  std::unique_ptr<QTemporaryDir> profile_;
};

}  // namespace zx
