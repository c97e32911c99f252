// The page editor's RenderPage at 300 bpi (2244 x 3272 pixels) with the picture and 20 texts
// of 80 characters; it runs at every keystroke. compare_page.py draws the same page at the same
// pixel size with matplotlib (Agg), the drawing alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/Messages.h"
#include "platform/RichText.h"
#include "platform/SystemMemory.h"
#include "presentationui/TNPaPres.h"

namespace {

void BM_RenderPage(benchmark::State& state) {
  zx::SetFreePhysicalMemory(std::uint64_t{1} << 32);
  zx::TNPaPresArgs args;
  args.dataRoot = "/nonexistent-zelvix-bench/";
  args.presentationFolder = "Pres";
  args.deleteOld = 0;
  args.screenHeight = 768;
  zx::TNPaPres page(args);
  page.SizePageBitmap();
  page.PagePicture = QImage(2244, 2244, QImage::Format_RGB888);
  page.PagePicture.fill(QColor(200, 220, 255));
  zx::TextGrid texts(6, 21);
  for (int r = 1; r <= 20; ++r) {
    zx::RichText text;
    zx::RichCharFormat f;
    f.fontName = "Arial";
    std::string line = "Text " + std::to_string(r) + ": ";
    while (line.size() < 80) line += "abcdefghij";
    line.resize(80);
    text.Append(f, line);
    texts.SetCell(1, r, std::to_string(r));
    texts.SetCell(2, r, "10");
    texts.SetCell(3, r, std::to_string(r < 10 ? 14 + r * 4 : 250 + (r - 10) * 4));
    texts.SetCell(4, r, "1");
    texts.SetCell(5, r, zx::WriteRtf(text));
  }
  page.PageTextTable = texts;
  for (auto _ : state) benchmark::DoNotOptimize(page.RenderPage());
}
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMillisecond);

}  // namespace
