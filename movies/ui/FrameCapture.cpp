/*
 * Draws one movie frame off screen and saves it as a numbered bitmap. CaptureAviFrame prepares the
 * target's context on its first use, lets the callback draw, pastes the picture onto a background
 * and writes the file; an empty result means success.
 */
#include "moviesui/FrameCapture.h"

#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "movies/RotationRun.h"
#include "platform/ImageFiles.h"

namespace zx::movies {

AviFrameTarget::~AviFrameTarget() {
  // GL objects can be released only while their context is current, and there are none before the
  // first frame.
  if (initialised && gl.MakeCurrent()) {
    renderer.ReleaseGL();
    gl.DoneCurrent();
  }
}

std::string CaptureAviFrame(AviFrameTarget& t, const TViewState& view,
                            const std::function<std::string(SceneRenderer&, const AviTarget&)>& draw, bool fog,
                            bool black, const std::string& folder, int number) {
  const std::string name = "AviBitMap" + std::to_string(number) + ".bmp";
  if (!t.gl.valid() || !t.gl.MakeCurrent()) return "Cant create rendering context";
  const int w = t.gl.width(), h = t.gl.height();
  if (!t.initialised) {
    InitAviGLContext(t.renderer, view, w, h);
    t.initialised = true;
  }
  const std::string error = draw(t.renderer, AviTarget{w, h, true});
  glFinish();
  // The framebuffer's rows come from the bottom.
  const QImage picture = t.gl.Image().mirrored(false, true).convertToFormat(QImage::Format_RGB888);
  t.gl.DoneCurrent();
  // Tested after DoneCurrent, so a failed drawing also gives up the context.
  if (!error.empty()) return "Cant draw " + name;
  QImage out(w, h, QImage::Format_RGB888);
  // Fog takes precedence over black.
  out.fill(fog ? QColor(0x80, 0x80, 0x80) : black ? QColor(Qt::black) : QColor(Qt::white));
  {
    QPainter p(&out);
    // Shifts the picture right and up: a 500 by 400 frame moves by (22, -20). The uncovered edge
    // keeps the background colour.
    p.drawImage(QPoint(w * 44 / 1000, -(h * 52 / 1000)), picture);
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  // Copied row by row, because QImage pads its lines to 4 bytes while the writer gets tightly
  // packed rows.
  for (int y = 0; y < h; ++y)
    std::memcpy(rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3, out.constScanLine(y),
                static_cast<std::size_t>(w) * 3);
  if (!WriteBmpFile(folder + FrameFileName(number), w, h, rgb)) return "Cant save " + name;
  return {};
}

}  // namespace zx::movies
