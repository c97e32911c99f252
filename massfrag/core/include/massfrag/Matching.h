#pragma once
// Peak matching: the peaks above a threshold paired with every fragment row within the
// tolerance (thousandths of m/z), the two similarity scores and "MassEquivalence.plt".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "massfrag/Fragments.h"

namespace zx::massfrag {

inline constexpr const char* kMassEquivalenceFile = "MassEquivalence.plt";

// m/z or mass x 1000 rounded to an integer, halves to even; held to +-1e15 (a value beyond, or
// no number, matches nothing).
long long MassKey(double mass);
// Whether a fragment row takes part in matching: every row in MALDI mode, else only the
// single fragments and the molecule, alone or with +1H / -1H.
bool TakesPart(const std::string& label, bool maldiMode);

// The working spectrum of a loaded one: column 1 the m/z, column 2 the intensity in percent
// of the largest (general form); columns 4 and 5 are the selection and the matched rows.
TDataMatrix WorkingSpectrum(const TDataMatrix& spectrum);

// Selects the peaks whose intensity is above the threshold (none without one): their m/z is
// rewritten with 5 decimals and column 4 set to "1". Returns the lines of ListBox2 ("   " +
// text) and ListBox3 (text), text = m/z + " (" + intensity + ")".
struct PeakList {
  std::vector<std::string> listBox2, listBox3;
};
PeakList BuildPeakList(TDataMatrix& working, std::optional<double> threshold);

struct MatchResult {
  bool ran = false;                   // false with fewer than two selected peaks
  std::vector<std::string> listBox2;  // "-----" + m/z + " (" + intensity + ")" per pair
  std::vector<int> lineFragment;      // the fragment row (1-based) of each line
  int selected = 0, matched = 0;      // J and C
  double matchedIntensity = 0, unmatchedIntensity = 0;  // Im and Iu
  double massSimilarity = 0, intensitySimilarity = 0;   // percent
  std::string scoresText;             // the similarity line
};
// Pairs every selected peak with every fragment row that takes part and lies within the
// tolerance; the rows of the lines also go into column 5 of the working spectrum (row = line
// number from 0). An intensity similarity whose intensities sum to 0 is 0.
MatchResult MatchPeaks(TDataMatrix& working, std::size_t peakListLines,
                       const FragmentTable& fragments, int tolerance, bool maldiMode);

// "MassEquivalence.plt": the spectrum (values below the threshold blank in column 2, one
// closing point), then a red vertical line at every matched peak.
std::string MassEquivalenceText(const std::string& path, const TDataMatrix& spectrum,
                                const std::vector<std::string>& listBox2,
                                std::optional<double> threshold);
// dataRoot + "Data/" + spectraFolder + "/MassEquivalence.plt"; false when it cannot be written.
bool WriteMassEquivalence(const std::string& file, const TDataMatrix& spectrum,
                          const std::vector<std::string>& listBox2,
                          std::optional<double> threshold);

// The best threshold: of t = 1..100 the first whose intensity similarity beats every earlier
// one (the best starts at 0, the threshold at 1).
int BestThreshold(const std::function<double(int threshold)>& intensitySimilarityAt);

// The fragment row nearest to mz: rows 0.. (row 0 the whole molecule, its mass the molecular
// weight), the first of equal distances. With a mode, only the rows that take part in it
// (row 0 in MALDI mode only); 0 when none does.
int NearestFragmentRow(const FragmentTable& fragments, double mz,
                       std::optional<bool> maldiMode = std::nullopt);
// The list line whose m/z (the seven characters from the sixth) is nearest to mz, the first
// of equal distances; nullopt for an empty list. lineMz receives that line's m/z.
std::optional<std::size_t> NearestListLine(const std::vector<std::string>& lines, double mz,
                                           double* lineMz = nullptr);

// The fragment browser's line for row v: "m/z: " + mass (4 decimals) + label, or outside the
// rows "Molecular weight: " + the molecular weight (6 decimals).
std::string FragmentLine(const FragmentTable& fragments, int v);

}  // namespace zx::massfrag
