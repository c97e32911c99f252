#pragma once
// Frame sets and probes for the AVI tests: smooth test pictures written with the platform's
// BMP writer, ffprobe and ffmpeg run as the peers, and the PSNR of two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"

namespace zx::movies::test {

// A picture that moves with k: a gradient with a shaded, soft-edged disc, as a rendered
// molecule would be.
inline std::vector<std::uint8_t> Picture(int w, int h, int k) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  const double cx = w * (0.3 + 0.05 * k), cy = h * 0.5, r = std::min(w, h) * 0.3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      const double in = std::clamp((r - d) / 3.0, 0.0, 1.0);  // 1 inside, 0 outside
      const double shade = 1.0 - 0.5 * std::min(d / r, 1.0);
      const double back[3] = {40.0 + 150.0 * x / w, 60.0 + 120.0 * y / h, 200.0 - 100.0 * x / w};
      const double disc[3] = {220 * shade, (60 + 10 * k) * shade, 90 * shade};
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(std::lround(in * disc[c] + (1 - in) * back[c]));
    }
  return rgb;
}

inline std::string FrameName(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "AviBitMap%05d.bmp", n);
  return buf;
}

// A fresh folder (ending in '/') under the test's scratch folder.
inline std::string FreshFolder(const std::string& name) {
  const std::filesystem::path p = std::filesystem::path(ZX_TEST_TMP) / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

// Writes frames 1..count as w x h bitmaps into folder; returns their pictures.
inline std::vector<std::vector<std::uint8_t>> WriteFrames(const std::string& folder, int count, int w,
                                                          int h) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int i = 1; i <= count; ++i) {
    pictures.push_back(Picture(w, h, i));
    EXPECT_TRUE(WriteBmpFile(folder + FrameName(i), w, h, pictures.back()));
  }
  return pictures;
}

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// One ffprobe entry of the video stream ("nb_read_packets", "duration", "bit_rate", ...).
inline std::string Probe(const std::string& path, const std::string& entry) {
  std::string out = Run("ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=" +
                        entry + " -of default=nw=1:nk=1 " + Quote(path));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The key-frame flag of every packet, as ffprobe reads it from the file: "K" or "_".
inline std::string PacketFlags(const std::string& path) {
  std::string out = Run("ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 " +
                        Quote(path));
  std::string keys;
  for (std::size_t i = 0; i < out.size(); ++i)
    if ((i == 0 || out[i - 1] == '\n') && out[i] != '\n') keys += out[i];
  return keys;
}

// The bits per second of the video samples of a file of `seconds`.
inline double SampleBitRate(const std::string& path, double seconds) {
  const std::string out = Run("ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 " +
                              Quote(path));
  double bytes = 0;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    bytes += std::atof(out.substr(start, end - start).c_str());
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return bytes * 8 / seconds;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double se = 0;
  for (std::size_t i = 0; i < a.size(); ++i) se += (a[i] - b[i]) * double(a[i] - b[i]);
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / se);
}

}  // namespace zx::movies::test
