#pragma once
// The off-screen frame of the AVI creators: one GL target a run, each frame drawn into it, laid
// on the background at the 4.4 % / 5.2 % offset and saved as a BMP frame file.
#include <functional>
#include <string>

#include "moviesscene/AviScene.h"
#include "platform/qt/GLSurface.h"
#include "viewerscene/Scene.h"

namespace zx::movies {

struct AviFrameTarget {
  AviFrameTarget(int width, int height) : gl(width, height) {}
  ~AviFrameTarget();
  AviFrameTarget(const AviFrameTarget&) = delete;
  AviFrameTarget& operator=(const AviFrameTarget&) = delete;
  OffscreenGL gl;
  SceneRenderer renderer;
  bool initialised = false;
};

// Draws frame `number` with `draw` (on the target's renderer, its context current) and saves it
// in `folder`. Returns the message after the window's prefix: "Cant create rendering context",
// "Cant draw AviBitMapN.bmp" (draw returned an error) or "Cant save AviBitMapN.bmp"; "" when saved.
std::string CaptureAviFrame(AviFrameTarget& target, const TViewState& view,
                            const std::function<std::string(SceneRenderer&, const AviTarget&)>& draw, bool fog,
                            bool black, const std::string& folder, int number);

}  // namespace zx::movies
