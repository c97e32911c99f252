#pragma once
// The rotation window's runs without the window: the clamped step count and frame size, the
// angles of every frame of a one-axis and an all-axes run, the frame file names, "Info.txt"
// and the clearing of the frame folder.
#include <string>
#include <vector>

namespace zx::movies {

// The step count of Edit1, held to 10..2000.
int ClampStepCount(int n);
// The frame size of Edit2, held to 100..2000.
double ClampFrameSize(double size);
// The side of the frame bitmap: the size rounded to the nearest integer, halves to even.
int FramePixels(double frameSize);

// "AviBitMap" + the number padded with '0' to 5 digits + ".bmp".
std::string FrameFileName(int number);

// The angle of every frame of a one-axis run from `start` with n steps (already clamped):
// single-precision steps of 360 / (n - 1) while the angle is at most 360.
std::vector<float> OneAxisAngles(float start, int n);

struct AxesAngles {
  float x = 0, y = 0, z = 0;
  bool operator==(const AxesAngles&) const = default;
};
// The angles of every frame of an all-axes run: Y by 360 / (n - 2), Z by 360 / (n - 1), X by
// 360 / n, each set back to its start when it completes its turn, until all three have.
std::vector<AxesAngles> AllAxesAngles(const AxesAngles& start, int n);

// The twelve lines of "Info.txt" as the rotation window writes them.
struct InfoText {
  std::string aviName;
  int frameCount = 0, width = 0, height = 0, infoNumber = 10;
  std::string angleX, angleY, angleZ;
  std::string moleculeSize, atomSize, bondSize, blend;
};
std::vector<std::string> InfoTextLines(const InfoText& info);
// Writes the lines with CR LF breaks; false when the file cannot be written.
bool WriteInfoText(const std::string& path, const InfoText& info);

// ClearFrameFolder: deletes folder + "Info.txt" and every "*.bmp" file of the folder (ending
// with a separator); what cannot be deleted stays.
void ClearFrameFolder(const std::string& folder);

}  // namespace zx::movies
