/*
 * Prepares a rotation run: it limits the settings, works out the angles for each frame, names the
 * frame files and writes the text that describes them. The names and the first five text lines
 * follow what ListFrameFiles and ParseFrameInfo read back.
 */
#include "movies/RotationRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zx::movies {

// The lower limit also keeps the divisors n - 1 and n - 2 in the angle functions above zero.
int ClampStepCount(int n) { return std::clamp(n, 10, 2000); }

double ClampFrameSize(double size) { return std::clamp(size, 100.0, 2000.0); }

// Halves go to the even neighbour in the default rounding mode: 100.5 gives 100, 101.5 gives 102.
int FramePixels(double frameSize) { return static_cast<int>(std::nearbyint(frameSize)); }

// Zero padding keeps name order equal to number order up to 99999; 7 gives AviBitMap00007.bmp.
std::string FrameFileName(int number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "AviBitMap%05d.bmp", number);
  return buf;
}

// Each angle is stored after its step, so start itself is absent and the last value passes 360.
// From 0 with n = 10 the step is 40, giving ten values from 40 to 400. n must be above 1.
std::vector<float> OneAxisAngles(float start, int n) {
  std::vector<float> out;
  const float step = 360.0f / static_cast<float>(n - 1);
  for (float a = start; a <= 360.0f;) {
    a += step;
    out.push_back(a);
  }
  return out;
}

// Each axis has its own step, and the run ends once all three have completed a turn. From 0 with n
// = 10, Y steps by 45 and wraps at entry 8, Z by 40 at entry 9, X by 36 at entry 10. n must be
// above 2.
std::vector<AxesAngles> AllAxesAngles(const AxesAngles& start, int n) {
  std::vector<AxesAngles> out;
  AxesAngles a = start;
  const float stepY = 360.0f / static_cast<float>(n - 2);
  const float stepZ = 360.0f / static_cast<float>(n - 1);
  const float stepX = 360.0f / static_cast<float>(n);
  bool doneY = false, doneZ = false, doneX = false;
  // A finished axis returns to its start and keeps turning until the others are done.
  auto turn = [](float& angle, float from, float step, bool& done) {
    if (from + 360.0f > angle) angle += step;
    if (!(from + 360.0f > angle)) {
      angle = from;
      done = true;
    }
  };
  while (!(doneY && doneZ && doneX)) {
    turn(a.y, start.y, stepY, doneY);
    turn(a.z, start.z, stepZ, doneZ);
    turn(a.x, start.x, stepX, doneX);
    out.push_back(a);
  }
  return out;
}

std::vector<std::string> InfoTextLines(const InfoText& i) {
  return {i.aviName,
          std::to_string(i.frameCount),
          std::to_string(i.width),
          std::to_string(i.height),
          std::to_string(i.infoNumber),
          "Angle X " + i.angleX,
          "Angle Y " + i.angleY,
          "Angle Z " + i.angleZ,
          "ProgressBar 1 " + i.moleculeSize,
          "ProgressBar 2 " + i.atomSize,
          "ProgressBar 3 " + i.bondSize,
          "ProgressBar Blend " + i.blend};
}

bool WriteInfoText(const std::string& path, const InfoText& info) {
  // Binary mode keeps the explicit line ends from being translated a second time on Windows.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  for (const std::string& l : InfoTextLines(info)) f << l << "\r\n";
  return static_cast<bool>(f);
}

// Removes Info.txt and every file with a .bmp extension in any letter case, whatever its name.
// folder must end with a separator; errors are ignored.
void ClearFrameFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove(fs::path(folder + "Info.txt"), ec);
  // Names are collected first, because deleting during the walk leaves it unspecified what the
  // iterator still sees.
  std::vector<fs::path> frames;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".bmp" && !it->is_directory(ec)) frames.push_back(p);
  }
  for (const fs::path& p : frames) fs::remove(p, ec);
}

}  // namespace zx::movies
