/*
 * Turns one input into a single spectrum with the reader its kind selects, then takes the matrix
 * built from it through display copy, curve drawing, smoothing and zoom. A WaveFileError is caught
 * inside the body because Run itself swallows only ConversionError and IoError.
 */
#pragma once
// The wave library readers on one file's text, then what the manager does with the matrix.
#include "FuzzSupport.h"
#include "maincore/WaveData.h"

namespace zx::fuzz {

inline int RunWave(WaveFileKind kind, const std::uint8_t* data, std::size_t size) {
  return Run([&] {
    try {
      const std::string_view text = AsText(data, size);
      std::vector<WaveSpectrum> spectra;
      if (kind == WaveFileKind::Wav) spectra.push_back(ReadWavSpectrum(text, "fuzz.wav"));
      if (kind == WaveFileKind::Dx) spectra.push_back(ReadDxSpectrum(text, "fuzz.dx"));
      if (kind == WaveFileKind::Txt) spectra.push_back(ReadTxtSpectrum(text, "fuzz.txt"));
      TDataMatrix working = BuildWaveMatrix(kind, spectra);
      TDataMatrix display, pixels;
      MakeDisplayCopy(working, display, 15);
      CurveRanges ranges;
      CurveLines lines;
      // The zoom below takes its limits from ranges, so it is reached only after a drawing that
      // succeeded.
      if (!CurveDrawing(display, false, CurveImage{10, 200, 100}, ranges, pixels, lines)) return;
      SmoothCurves(working, 3, display);
      ZoomColumns(display, ranges.xmin + 1, ranges.xmax - 1);
    } catch (const WaveFileError&) {
    }
  });
}

}  // namespace zx::fuzz
