// The cores of the multi-molecule viewer and the similarity tool, timed as the windows run them:
//   didedevo_bench merge FOLDER           writes big.mol (999 atoms, bench/BigMolecule.h) into
//                                         FOLDER and times MergeSlotMolecules of three copies
//   didedevo_bench similarity A.mol B.mol FOLDER
//                                         times both loads and "Optimize distance" (200000 tries)
//                                         and writes the paired molecules, before the search, as
//                                         paired1.mol and paired2.mol into FOLDER
// Best of 5 (merge) or 3 (similarity). compare_didedevo.py runs RDKit beside both.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BigMolecule.h"
#include "datafiles/DataFile.h"
#include "didedevo/MoleculeSet.h"
#include "didedevo/Similarity.h"
#include "viewerkit/TextFields.h"

namespace {

using namespace zx;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The table is loaded by the first call and kept. Both modes make that call while constructing
// their object, before they take the start time, so loading it is never timed.
const kit::ElementTable& Elements() {
  static const kit::ElementTable table =
      kit::ElementTable::Load(ZX_INSTALL_DIR "/PeriodicTable.txt", kit::TableForm::Unchanged);
  return table;
}

// Ends the process with 1 on failure, so callers need no check of their own.
void Write(const std::string& path, const std::string& text) {
  if (!WriteWholeFile(path, text)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// The text is made once; each run hands it over three times, so the time covers taking in the
// three slots as well as merging them.
int Merge(const std::string& folder) {
  const std::string big = bench::BigMolecule(999).ToText();
  Write(folder + "/big.mol", big);
  double best = 1e30;
  int atoms = 0;
  for (int run = 0; run < 5; ++run) {
    // A new set for each run, since the previous one already holds merged molecules.
    didedevo::MoleculeSet set(Elements());
    const auto start = Clock::now();
    // The slots count from 1.
    for (int k = 1; k <= 3; ++k) set.SetSlotText(k, big, "big.mol");
    set.MergeSlotMolecules();
    best = std::min(best, Seconds(start));
    atoms = set.N();
  }
  std::printf("merge 3 x 999 atoms: %d atoms, %.3f ms\n", atoms, best * 1e3);
  return 0;
}

// Empty text is taken as a failed read, so an existing but empty file ends the program too.
kit::MoleculeText Loaded(const char* path) {
  const std::string text = ReadWholeFile(path);
  if (text.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  std::vector<std::string> lines = kit::SplitLines(text);
  lines.emplace_back();
  return kit::MoleculeText(std::move(lines));
}

// Both files are read once, before the runs. The time of a run starts at the two loads into the
// comparison and ends after the search.
int Similarity(const char* a, const char* b, const std::string& folder) {
  const kit::MoleculeText first = Loaded(a), second = Loaded(b);
  double best = 1e30;
  didedevo::OptimizeOutcome outcome;
  for (int run = 0; run < 3; ++run) {
    // The comparison and the random sequence are made anew, so no run continues from the positions
    // or the draws of the one before.
    didedevo::MoleculeComparison cmp(Elements());
    didedevo::RandomSequence random;
    const auto start = Clock::now();
    // Molecule 1 is loaded first, and molecule 2 only if that worked. A message left behind counts
    // as a failure even when both loads return true.
    if (!cmp.LoadMolecule1(first) || !cmp.LoadMolecule2(second) || !cmp.message().empty()) {
      std::fprintf(stderr, "load: %s\n", cmp.message().c_str());
      return 1;
    }
    // Must come before OptimizeDistance, because the files are to hold the pairs as they stand
    // before the search. One run is enough for them.
    if (run == 0) {
      Write(folder + "/paired1.mol", cmp.molecule1().ToText());
      Write(folder + "/paired2.mol", cmp.molecule2().ToText());
    }
    const auto search = Clock::now();
    // Overwritten by each run, so the means printed at the end are those of the last one, while
    // the time is the best of the three.
    outcome = cmp.OptimizeDistance(random);
    const double total = Seconds(start);
    if (run == 0) std::printf("loads %.3f ms\n", std::chrono::duration<double>(search - start).count() * 1e3);
    best = std::min(best, total);
    if (run == 0) std::printf("pairs %zu\n", cmp.rows().size());
  }
  std::printf("similarity: loads and 200000 tries %.3f ms, mean %.4f -> %.4f\n", best * 1e3,
              outcome.start, outcome.best);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without arguments the mode stays empty, and the call falls through to the usage text.
  const std::string mode = argc > 1 ? argv[1] : "";
  // argc counts the program's name too: merge with its folder makes 3, similarity with two
  // molecules and a folder makes 5.
  if (mode == "merge" && argc == 3) return Merge(argv[2]);
  if (mode == "similarity" && argc == 5) return Similarity(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: didedevo_bench merge FOLDER | similarity A.mol B.mol FOLDER\n");
  return 2;
}
