// The data editor on 100,000 rows x 10 columns: opening the window on the exchange overflow
// file, a paste of those rows as clipboard text, the operations AscSort, Const Add and
// Transposition from the last click to the redrawn grid, and closing (the record written
// back). Prints the seconds of each step. It also writes the rows as ';' text (name first) to
// $TMPDIR/zx_dataedit_rows.txt for compare_sort.sh.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dataedit/BlockTools.h"
#include "dataedit/ColumnOperations.h"
#include "dataeditui/TNoDatEdit.h"
#include "datafiles/Exchange.h"
#include "platform/Clipboard.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr int kRows = 100000, kCols = 10;
  const std::string root = (std::filesystem::temp_directory_path() / "zx_dataedit_bench/").string();
  std::filesystem::create_directories(root + "Data");

  zx::TDataMatrix m(kCols + 1, kRows + 1);
  m.SetCell(0, 0, zx::kFamilyWord);
  std::string text, rows;
  for (int c = 1; c <= kCols; ++c) m.SetCell(c, 0, std::string(1, 'c').append(std::to_string(c)));
  for (int r = 1; r <= kRows; ++r) {
    m.SetCell(0, r, std::to_string(r));
    rows += std::to_string(r);
    for (int c = 1; c <= kCols; ++c) {
      std::string v = std::to_string((r * 31 + c * 7) % 1000);
      v += '.';
      v += std::to_string(c);
      m.SetCell(c, r, v);
      text += v;
      text += c == kCols ? "\r\n" : "\t";
      rows += ';';
      rows += v;
    }
    rows += '\n';
  }
  std::ofstream(std::filesystem::temp_directory_path() / "zx_dataedit_rows.txt") << rows;
  zx::MemoryClipboard clipboard;
  zx::SetClipboard(&clipboard);
  zx::WriteExchange(root, "bench.dat", m);

  zx::TNoDatEditArgs args;
  args.dataRoot = root;
  args.screenHeight = 1024;
  double open = 0, paste = 0, close = 0, sort = 0, add = 0, transpose = 0;
  Clock::time_point start = Clock::now(), closing;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* w = qobject_cast<zx::TNoDatEdit*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    poll.stop();
    QApplication::processEvents();
    open = Seconds(start);
    w->ToggleMode();
    w->SelectBlock({1, 1, 1, 1});
    clipboard.SetText(text);
    const Clock::time_point p = Clock::now();
    w->BitBtn5->click();
    QApplication::processEvents();
    paste = Seconds(p);
    w->ToggleMode();
    // Each operation from its last click (or Enter) to the grid drawn again.
    auto timed = [&](auto&& last) {
      const Clock::time_point t = Clock::now();
      last();
      w->StringGrid1->viewport()->repaint();
      QApplication::processEvents();
      return Seconds(t);
    };
    w->ListBox1Click(zx::kAscSort);
    sort = timed([&] { w->StringGrid1MouseUp(1, 0); });
    w->ListBox1Click(zx::kConstAdd);
    w->Edit1->setText("x+2.5");
    w->Edit1KeyUp();
    w->StringGrid1MouseUp(2, 0);
    w->Edit1->setText("2,5");
    add = timed([&] { w->Edit1KeyUp(); });
    transpose = timed([&] { w->ListBox1Click(zx::kTransposition); });
    closing = Clock::now();
    w->close();
  });
  poll.start(1);
  std::int32_t row = 1, col = 1;
  std::uint8_t changed = 0;
  zx::RunDataEditor(args, row, col, changed);
  close = Seconds(closing);
  std::printf("open %.3f s\npaste %.3f s\nAscSort %.3f s\nConst Add %.3f s\nTransposition %.3f s\n"
              "close %.3f s\n", open, paste, sort, add, transpose, close);
  std::filesystem::remove_all(root);
  return 0;
}
