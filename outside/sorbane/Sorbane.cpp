/*
 * Compares UV VIS spectra from the .dat files of a data folder in a modal window. Compare reads
 * the ticked files, collects their spectra in one list, and puts the similarity matrix both into
 * the table and into result_. Keep as Data writes that stored matrix to the exchange and closes
 * the window, so its button is enabled only while there is a matrix to write. UvisSim runs the
 * window and hands back the path of the last file read.
 */
#include "sorbane/Sorbane.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "platform/BusyCursor.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "sorbane/WaveSimilarity.h"

namespace zx {
namespace {

// The similarity window: the spectra matrices of the Waves folder, ticked for the comparison,
// and the table of correlation coefficients.
class TUvisSim : public QDialog {
 public:
  TUvisSim(const std::string& dataRoot, const std::string& waves) : dataRoot_(dataRoot) {
    setWindowTitle(QStringLiteral("UV VIS Spectra Similarity"));
    setProperty("helpContext", 1100);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = (screen ? screen->size().height() : 600) / 600.0;
    resize(static_cast<int>(760 * scale), static_cast<int>(460 * scale));
    // The parts are joined without a separator, so dataRoot has to end in a slash.
    folder_ = FromCp1250(dataRoot + "Data/" + waves);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Spectra matrices in ") + folder_, this));
    files_ = new QListWidget(this);
    // The folder is read once, here; files added while the window is open do not appear. The name
    // order also sets the order of the spectra and which file counts as the last.
    const QStringList names = QDir(folder_).entryList({"*.dat"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
      auto* item = new QListWidgetItem(name, files_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Checked);
    }
    left->addWidget(files_);
    auto* compare = new QPushButton(QStringLiteral("Compare"), this);
    keep_ = new QPushButton(QStringLiteral("Keep as Data"), this);
    keep_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    left->addWidget(compare);
    left->addWidget(keep_);
    left->addWidget(close);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("Table"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addLayout(left, 1);
    layout->addWidget(table_, 3);
    connect(compare, &QPushButton::clicked, this, [this] { Compare(); });
    // Writes the matrix of the last Compare: ticks changed since then have no effect on it.
    connect(keep_, &QPushButton::clicked, this, [this] {
      WriteExchange(dataRoot_, "UV VIS Similarity", result_);
      accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
  }

  // Empty until a Compare has read a file; afterwards the full path in code page 1250.
  std::string lastFile() const { return lastFile_; }

 private:
  void Compare() {
    BusyCursor busy;
    std::vector<Spectrum> spectra;
    for (int i = 0; i < files_->count(); ++i) {
      const QListWidgetItem* item = files_->item(i);
      if (item->checkState() != Qt::Checked) continue;
      // Overwritten for each ticked file, so the last ticked one in the list remains. A Compare
      // with nothing ticked leaves the earlier path in place.
      lastFile_ = ToCp1250(QDir(folder_).filePath(item->text()));
      int cols = 0, rows = 0;
      TDataMatrix data, lines;
      ReadDataFile(lastFile_, cols, rows, data, lines);
      // The prefix tells apart spectra from different files: those of a.dat get "a: ". baseName
      // stops at the first dot, so run.1.dat gives "run: ".
      for (Spectrum& s : SpectraOf(data, ToCp1250(QFileInfo(item->text()).baseName()) + ": "))
        spectra.push_back(std::move(s));
    }
    table_->clear();
    // An empty list passes this test and gets no message; it is handled by the general path below.
    if (const int shared = SharedWavelengthCount(spectra); !spectra.empty() && shared < 2) {
      // Correlations over no common wavelengths would be zeros that mean nothing.
      result_ = TDataMatrix();
      // clear() above drops the cells and headers but keeps the table's dimensions, so they are
      // set to zero here.
      table_->setColumnCount(0);
      table_->setRowCount(0);
      keep_->setEnabled(false);
      ShowInformation(shared == 0 ? "The spectra share no wavelengths"
                                  : "The spectra share one wavelength only");
      return;
    }
    result_ = SimilarityMatrix(spectra);
    // Row 0 and column 0 of the matrix hold the labels, hence one less: 4 columns mean 3 spectra.
    // Cell takes the column first while the table takes the row first, so table item (0, 2) comes
    // from Cell(3, 1).
    const int n = result_.ColCount() - 1;
    table_->setColumnCount(n);
    table_->setRowCount(n);
    for (int i = 0; i < n; ++i) {
      table_->setHorizontalHeaderItem(i, new QTableWidgetItem(FromCp1250(result_.Cell(i + 1, 0))));
      table_->setVerticalHeaderItem(i, new QTableWidgetItem(FromCp1250(result_.Cell(0, i + 1))));
      for (int j = 0; j < n; ++j)
        table_->setItem(i, j, new QTableWidgetItem(FromCp1250(result_.Cell(j + 1, i + 1))));
    }
    keep_->setEnabled(n > 0);
  }

  std::string dataRoot_;
  QString folder_;
  // This and the two widgets below belong to the window through Qt's parent links and are not
  // deleted by hand.
  QListWidget* files_;
  QTableWidget* table_;
  QPushButton* keep_;
  TDataMatrix result_;
  std::string lastFile_;
};

}  // namespace
}  // namespace zx

extern "C" void UvisSim(zx::ShortString& result, zx::ShortString& helpFile,
                        zx::ShortString& dataRoot, zx::ShortString& waves, zx::ShortString&,
                        zx::ShortString&, std::uint8_t) {
  zx::InstallQtPlatform();
  zx::SetApplicationHelpFile(helpFile.str());
  result.clear();
  zx::TUvisSim window(dataRoot.str(), waves.str());
  window.exec();
  // Assigned however the window was closed, so a path comes back after Close as well; without a
  // Compare the result is empty.
  result.assign(window.lastFile());
}
