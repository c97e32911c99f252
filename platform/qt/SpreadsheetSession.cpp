/*
 * Runs an external spreadsheet program as a child process, either for interactive editing or for
 * one headless conversion to CSV. Both routes find the executable through ProgramCommand and build
 * its switches with ProgramArguments. Open records a hash of the workbook before the start; the
 * watcher and process callbacks then turn file changes and the program's end into saved() and
 * closed(). The watcher needs a running event loop, whereas ConvertToText uses no session state
 * and blocks its caller.
 */
#include "platform/qt/SpreadsheetSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace zx {

namespace {

// The text filter of LibreOffice: ';' separator, '"' quotes, UTF-8, from line 1, English
// numbers (a '.' decimal point).
const char* kCsvFilter = "Text - txt - csv (StarCalc):59,34,76,1,,1033";

bool IsLibreOffice(const QString& program) {
  const QString base = QFileInfo(program).fileName();
  return base.startsWith("libreoffice") || base.startsWith("localc") || base.startsWith("soffice");
}

}  // namespace

QStringList SpreadsheetSession::ProgramCommand() {
  QSettings settings("Program Zuba", "Zelvix");
  const QString configured = settings.value(kSettingName).toString().trimmed();
  if (!configured.isEmpty()) {
    // Double quotes in the setting keep a path with spaces together. A configured program that is
    // not found yields an empty list, with no fallback to the candidates below.
    QStringList command = QProcess::splitCommand(configured);
    if (command.isEmpty()) return {};
    const QString found = QStandardPaths::findExecutable(command.front());
    if (found.isEmpty()) return {};
    command.front() = found;
    return command;
  }
  for (const QStringList& candidate : {QStringList{"libreoffice", "--calc"}, QStringList{"localc"}}) {
    const QString found = QStandardPaths::findExecutable(candidate.front());
    if (!found.isEmpty()) return QStringList{found} + candidate.mid(1);
  }
  return {};
}

QStringList SpreadsheetSession::ProgramArguments(const QStringList& command, const QString& profile) {
  QStringList args = command.mid(1);
  // A private profile starts an instance of its own, which lives as long as its window.
  if (IsLibreOffice(command.front()) && !profile.isEmpty())
    args << "-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString() << "--nologo"
         << "--norestore";
  return args;
}

SpreadsheetSession::SpreadsheetSession(QObject* parent) : QObject(parent) {
  connect(&process_, &QProcess::finished, this, [this] { emit closed(); });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    // Open reports a failed start through its return value, so closed() is not emitted for it.
    if (e == QProcess::FailedToStart) return;
    if (process_.state() == QProcess::NotRunning) emit closed();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    WatchFile();  // a save by rename drops the watch
    if (Saved()) emit saved();
  });
}

SpreadsheetSession::~SpreadsheetSession() { Quit(); }

QString SpreadsheetSession::Stamp() const {
  QFile f(workbook_);
  // An unreadable file gives an empty stamp, which differs from the stamp of any file that could
  // be read.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
}

void SpreadsheetSession::WatchFile() {
  if (!watcher_.files().contains(workbook_) && QFileInfo::exists(workbook_))
    watcher_.addPath(workbook_);
}

bool SpreadsheetSession::Open(const QString& workbook) {
  const QStringList command = ProgramCommand();
  if (command.isEmpty()) return false;
  workbook_ = workbook;
  // The stamp must be taken before the program starts, or an early save would become the baseline.
  startStamp_ = Stamp();
  if (IsLibreOffice(command.front())) profile_ = std::make_unique<QTemporaryDir>();
  QStringList args = ProgramArguments(command, profile_ ? profile_->path() : QString());
  // Naming the filter fixes the separator and encoding for a CSV workbook instead of leaving them
  // to the program.
  if (IsLibreOffice(command.front()) && workbook.endsWith(".csv", Qt::CaseInsensitive))
    args << QStringLiteral("--infilter=%1").arg(kCsvFilter);
  args << workbook;
  process_.start(command.front(), args);
  if (!process_.waitForStarted(10000)) return false;
  WatchFile();
  return true;
}

bool SpreadsheetSession::Running() const { return process_.state() != QProcess::NotRunning; }

// Compares contents, not times: rewriting identical bytes does not count as a save. The baseline
// stays that of Open, so this remains true after the first changed save.
bool SpreadsheetSession::Saved() const { return !workbook_.isEmpty() && Stamp() != startStamp_; }

void SpreadsheetSession::Quit() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // Blocks for up to three seconds after the polite request, and up to three more after the kill.
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

QString SpreadsheetSession::ConvertToText(const QString& workbook, const QString& outDir,
                                          QString* error) {
  const QStringList command = ProgramCommand();
  if (command.isEmpty()) {
    if (error) *error = "no spreadsheet program";
    return {};
  }
  QTemporaryDir profile;
  QStringList args = ProgramArguments(command, profile.path());
  args.removeAll("--calc");
  args << "--headless" << "--convert-to" << QStringLiteral("csv:%1").arg(kCsvFilter) << "--outdir"
       << outDir << workbook;
  // Declared after the profile so that it is destroyed first: the process is gone before its
  // profile directory is removed.
  QProcess p;
  p.start(command.front(), args);
  if (!p.waitForStarted(10000) || !p.waitForFinished(120000) || p.exitCode() != 0) {
    if (error) *error = p.errorString();
    p.kill();
    return {};
  }
  // Only the last suffix is replaced, so "a.b.xlsx" is expected as "a.b.csv".
  const QString out = QDir(outDir).filePath(QFileInfo(workbook).completeBaseName() + ".csv");
  if (!QFileInfo::exists(out)) {
    if (error) *error = "the workbook was not converted";
    return {};
  }
  return out;
}

}  // namespace zx
