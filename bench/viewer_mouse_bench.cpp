// The viewer window turning the 999-atom molecule under the mouse (run under xvfb-run): the
// frames drawn for mouse moves replayed at 60 a second, and the time from one move to its frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BigMolecule.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"
#include "viewerui/TNOko.h"

namespace {

void Mouse(QWidget* view, QEvent::Type type, Qt::MouseButtons held, QPoint p) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &e);
}

// The window with the molecule, made once.
zx::TNOko* Window() {
  static int argc = 1;
  static char name[] = "viewer_mouse_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  static zx::TNOko* window = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zx_mouse_bench";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "big.mol").string();
    zx::kit::WriteWholeFile(file, zx::kit::MolFileText(zx::bench::BigMolecule()));
    zx::TNOkoArgs args;
    args.winVersionCode = 6;
    args.installRoot = ZX_INSTALL_ROOT "/";
    args.dataRoot = dir.string() + "/";
    auto* w = new zx::TNOko(args);
    w->resize(800, 630);  // a view of 800 x 600, as the render benchmark draws
    w->show();
    QElapsedTimer t;
    t.start();
    while (!(w->contextReady() && w->framesDrawn() > 0) && t.elapsed() < 30000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!w->OpenMoleculeFile(file)) return static_cast<zx::TNOko*>(nullptr);
    QApplication::processEvents();
    return w;
  }();
  return window;
}

// The window with its molecule, or nullptr when the benchmark cannot run.
zx::TNOko* ReadyWindow(benchmark::State& state) {
  zx::TNOko* w = Window();
  if (w && w->AtomCount == 999) return w;
  state.SkipWithError("no window or no molecule");
  return nullptr;
}

// One move of one pixel at a time, then the event loop until its frame is drawn.
void BM_MoveToFrame999(benchmark::State& state) {
  zx::TNOko* w = ReadyWindow(state);
  if (!w) return;
  QWidget* view = w->glView();
  QPoint p(view->width() / 2, view->height() / 2);
  Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, p);
  QApplication::processEvents();
  for (auto _ : state) {
    const int before = w->framesDrawn();
    QElapsedTimer t;
    t.start();
    p.rx() += (w->View.AngleY > 150) ? -1 : 1;
    Mouse(view, QEvent::MouseMove, Qt::LeftButton, p);
    while (w->framesDrawn() == before) QApplication::processEvents();
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) * 1e-9);
  }
  Mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, p);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  state.counters["width"] = view->width();
  state.counters["height"] = view->height();
}
BENCHMARK(BM_MoveToFrame999)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Moves replayed at 60 a second for two seconds: the frames drawn against the events sent.
void BM_Replay60PerSecond999(benchmark::State& state) {
  zx::TNOko* w = ReadyWindow(state);
  if (!w) return;
  QWidget* view = w->glView();
  constexpr int kEvents = 120;
  double events = 0, frames = 0, seconds = 0;
  for (auto _ : state) {
    QPoint p(view->width() / 2, view->height() / 2);
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, p);
    QApplication::processEvents();
    const int before = w->framesDrawn();
    // Every event is sent when its time has come, also while a frame was being drawn (as the
    // window system queues the moves); the window draws what the moves left.
    QElapsedTimer t;
    t.start();
    for (int sent = 0; sent < kEvents;) {
      const auto due = std::min<long long>(kEvents, t.elapsed() * 60 / 1000 + 1);
      for (; sent < due; ++sent) {
        p.rx() += (sent / 40) % 2 == 0 ? 2 : -2;
        Mouse(view, QEvent::MouseMove, Qt::LeftButton, p);
      }
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
    seconds += static_cast<double>(t.nsecsElapsed()) * 1e-9;
    Mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, p);
    events += kEvents;
    frames += w->framesDrawn() - before;
  }
  state.counters["events"] = events;
  state.counters["frames"] = frames;
  state.counters["fps"] = frames / seconds;
}
BENCHMARK(BM_Replay60PerSecond999)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
