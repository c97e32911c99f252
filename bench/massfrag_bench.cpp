// The mass checker's core on a molecule and its spectrum, as the window runs it:
//   massfrag_bench MOLFILE SPECTRUM [SPIN]   prints the fragment table, the matches and both
//                                            scores, and writes MassEquivalence.plt here
//   massfrag_bench --time MOLFILE            times GenerateFragments (every cleavage switch
//                                            up, SpinEdit1 = 5; best of 5) and MatchPeaks on
//                                            a 5000-peak spectrum; compare_massfrag.py runs
//                                            RDKit on the same bond subsets
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datafiles/DataFile.h"
#include "massfrag/Fragments.h"
#include "massfrag/Matching.h"
#include "massfrag/MassData.h"
#include "massfrag/Tables.h"
#include "viewerkit/Picking.h"

namespace {

using namespace zx;
using namespace zx::massfrag;
using Clock = std::chrono::steady_clock;

// The closing slash is needed because file names are appended to it directly.
const std::string kInstall = ZX_INSTALL_DIR "/";

kit::ElementTable Isotopes() {
  return kit::ElementTable::Load(kInstall + kIsotopeTableFile, kit::TableForm::Unchanged);
}

kit::MoleculeText LoadMolecule(const char* file) {
  const std::string text = ReadWholeFile(file);
  // An empty file counts as unreadable too. Exiting here means the callers need no check of their
  // own.
  if (text.empty()) {
    std::fprintf(stderr, "cannot read %s\n", file);
    std::exit(1);
  }
  return kit::MoleculeText::FromText(text);
}

// The steady clock never runs backwards, so a change of the system time cannot spoil a
// measurement.
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

int Time(const char* molfile) {
  const kit::ElementTable isotopes = Isotopes();
  const kit::MoleculeText text = LoadMolecule(molfile);
  const std::vector<Adduct> adducts = ReadFragList(kInstall).adducts;
  double best = 1e30;
  // Declared outside the loop because the last run's table is printed and then matched against the
  // made-up spectrum.
  FragmentTable table;
  long long combinations = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    // The callback is there only to pick up the number of combinations, which arrives as the total
    // of the Combine stage; its small cost is part of the measured time.
    table = GenerateFragments(text, isotopes, {}, 5, adducts,
                              [&](FragmentStage s, long long, long long total) {
                                if (s == FragmentStage::Combine) combinations = total;
                              });
    best = std::min(best, Seconds(start));
  }
  std::printf("generate %lld combinations %d unique %zu rows: %.3f ms\n", combinations,
              table.uniqueRows, table.rows.size(), best * 1e3);

  // 5000 peaks between m/z 20 and the heaviest row, every one selected.
  const int peaks = 5000;
  // Taking the last row as the heaviest relies on the rows being in ascending order of mass.
  // Without rows the range ends at 500.
  const double top = table.rows.empty() ? 500 : table.rows.back().mass;
  // One row more than there are peaks, because row 0 holds the header and the peaks start at row
  // 1.
  TDataMatrix spectrum(3, peaks + 1);
  spectrum.SetCell(0, 0, "Zuba");
  for (int r = 1; r <= peaks; ++r) {
    // Evenly spaced masses: with top = 500 the step is 480 / 5000 = 0.096, so the first peak is at
    // 20.0960 and the last at 500.0000.
    const std::string mz = kit::FixedText(20 + (top - 20) * r / peaks, 4);
    spectrum.SetCell(0, r, mz);
    spectrum.SetCell(1, r, mz);
    // Repeatable, scattered heights from 5 to 99: r = 1, 2, 3 give 42, 79, 21. The lowest stays
    // above the 2.0 passed to BuildPeakList below.
    spectrum.SetCell(2, r, std::to_string(5 + (r * 37) % 95));
  }
  double matchBest = 1e30;
  MatchResult m;
  for (int run = 0; run < 5; ++run) {
    // Both are rebuilt for every run before the clock starts, so each MatchPeaks begins from the
    // same state and only its own time counts.
    TDataMatrix working = WorkingSpectrum(spectrum);
    const PeakList list = BuildPeakList(working, 2.0);
    const auto start = Clock::now();
    // Fixed settings, a tolerance of 5 thousandths in normal mode; Show takes both from the
    // spectrum file instead.
    m = MatchPeaks(working, list.listBox2.size(), table, 5, false);
    matchBest = std::min(matchBest, Seconds(start));
  }
  std::printf("match %d peaks against %zu rows: %zu pairs, %.3f ms\n", m.selected,
              table.rows.size(), m.listBox2.size(), matchBest * 1e3);
  return 0;
}

int Show(const char* molfile, const char* spectrumFile, int spin) {
  const kit::ElementTable isotopes = Isotopes();
  const FragListResult list = ReadFragList(kInstall);
  // A message from the list does not stop the run; whatever adducts came with it are used.
  if (!list.message.empty()) std::printf("%s\n", list.message.c_str());
  const FragmentTable table =
      GenerateFragments(LoadMolecule(molfile), isotopes, {}, spin, list.adducts);
  for (const std::string& message : table.messages) std::printf("message: %s\n", message.c_str());
  std::printf("Molecular weight: %s\n", kit::FixedText(table.molecularWeight, 4).c_str());
  std::printf("%6s  %-14s %s\n", "row", "mass", "label");
  // Rows are numbered from 1 here so that they agree with the row numbers printed with the matches
  // below.
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    std::printf("%6zu  %-14s%s\n", i + 1, kit::FixedText(table.rows[i].mass, 6).c_str(),
                table.rows[i].label.c_str());

  // Read only after the fragment table is printed, so an unreadable spectrum still leaves that
  // table on the output.
  const SpectrumRead spectrum = ReadSpectrum(spectrumFile);
  if (!spectrum.ok) {
    std::fprintf(stderr, "cannot read the spectrum %s\n", spectrumFile);
    return 1;
  }
  TDataMatrix working = WorkingSpectrum(spectrum.grid);
  const PeakList peaks = BuildPeakList(working, 2.0);
  const MatchResult m =
      MatchPeaks(working, peaks.listBox2.size(), table, spectrum.matchTolerance, spectrum.maldiMode);
  std::printf("\ntolerance %d thousandths, %s mode\n", spectrum.matchTolerance,
              spectrum.maldiMode ? "MALDI" : "normal");
  for (std::size_t i = 0; i < m.listBox2.size(); ++i) {
    // lineFragment runs parallel to listBox2 and counts rows from 1, so a value of 1 means
    // table.rows[0].
    const FragmentRow& row = table.rows[static_cast<std::size_t>(m.lineFragment[i] - 1)];
    std::printf("%-24s row %5d  %s%s\n", m.listBox2[i].c_str(), m.lineFragment[i],
                kit::FixedText(row.mass, 4).c_str(), row.label.c_str());
  }
  std::printf("%s\n", m.scoresText.c_str());
  // Gets the grid as it was read, not the working copy that went through MatchPeaks, with the same
  // 2.0 as the peak list.
  if (!WriteMassEquivalence(kMassEquivalenceFile, spectrum.grid, m.listBox2, 2.0)) {
    std::fprintf(stderr, "cannot write %s\n", kMassEquivalenceFile);
    return 1;
  }
  std::printf("wrote %s\n", kMassEquivalenceFile);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be tested before the next line, which also accepts two arguments and would take "--time"
  // for the name of a molecule file.
  if (argc == 3 && std::string(argv[1]) == "--time") return Time(argv[2]);
  // SPIN is 3 when left out; text that is not a number becomes 0 through atoi.
  if (argc == 3 || argc == 4) return Show(argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 3);
  std::fprintf(stderr, "usage: massfrag_bench MOLFILE SPECTRUM [SPIN] | --time MOLFILE\n");
  // Wrong usage returns 2, which keeps it apart from the 1 of a file that cannot be read or
  // written.
  return 2;
}
