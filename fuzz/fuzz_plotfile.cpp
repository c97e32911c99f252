#include "FuzzSupport.h"
#include "plots/PlotFile.h"
#include "plots/PlotView.h"
#include "plots/RecordingCanvas.h"

// The reader, then a plot of the first two columns with lines, curve, sticks and LINE groups.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::RecordingCanvas picture(200, 200), xs(200, 20), ys(20, 200);
    zx::PlotView view(picture, xs, ys);
    zx::ReadPlotText(zx::fuzz::AsText(data, size), "/fuzz/x_Chrom.plt", view.file);
    const zx::TDataMatrix& g = view.file.grid;
    if (g.ColCount() < 3 || static_cast<long long>(g.ColCount()) * g.RowCount() > 100000) return;
    view.SetUp();
    view.SetConnect(true);
    view.SetVert(true);
    view.ListClick(0);
    view.ListClick(1);
    view.CheckCurve(true);
    view.CheckMark(zx::MarkMode::Number);
    view.MouseDown(zx::MouseButton::Left, 100, 100);
    view.MouseMove(90, 80);
    view.ZoomIn();
  });
}
