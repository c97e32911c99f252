// R/S and E/Z on the molfiles of bench/stereo_set (or the files given): per molecule the
// median time of RunRSDescriptors plus RunEZDescriptors over five runs and the labels, one
// line each ("name atoms seconds RS 2R,5S EZ 3-4E"), for compare_stereo.py; then the
// superposition test on the largest chiral molecule and the axial and planar search on a
// steroid.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysiscore/StereoAxial.h"
#include "analysiscore/StereoDescriptors.h"
#include "analysiscore/StereoMirror.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/TextFields.h"

using namespace zx;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Fills both text and model, since the analyses take the two together. Messages are switched off
// and the stamp is fixed, so that a run over many files needs no answer and does not depend on the
// clock.
bool Load(const std::string& path, const kit::ElementTable& table, kit::MoleculeText& text,
          kit::TMoleculeModel& model) {
  text = kit::MoleculeText::FromText(kit::ReadWholeFile(path));
  kit::ModelBuildContext context;
  context.showMessages = false;
  context.stamp = "1.1.2026 0:00:00";
  return kit::BuildMoleculeModel(model, text, table, context);
}

// Reads what the last descriptor run left in the model, so ez must match that run. Atoms count
// from 1, and atom i has its record at i times the record size. Byte 0 holds the label: 1 is R in
// the first case, 2 is E in the second.
std::string Labels(const kit::TMoleculeModel& model, bool ez) {
  std::string s;
  for (int i = 1; i <= model.N(); ++i) {
    if (!model.StereoMarks[static_cast<std::size_t>(i)]) continue;
    const std::uint8_t* r =
        model.StereoNeighbours.data() + static_cast<std::size_t>(i) * analysis::kStereoRecordSize;
    // A double bond is listed once, at the atom stored in byte 6: with 3 and 4 in bytes 5 and 6,
    // the record of atom 4 gives "3-4E" and one of atom 3 is passed over.
    if (ez && i != r[6]) continue;
    if (!s.empty()) s += ",";
    s += ez ? std::to_string(r[5]) + "-" + std::to_string(r[6]) + (r[0] == 2 ? "E" : "Z")
            : std::to_string(i) + (r[0] == 1 ? "R" : "S");
  }
  // The dash keeps the field filled, so that a printed line has the same number of words for every
  // molecule.
  return s.empty() ? "-" : s;
}

}  // namespace

int main(int argc, char** argv) {
  const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) files.emplace_back(argv[k]);
  if (files.empty())
    for (const auto& e : std::filesystem::directory_iterator(ZX_STEREO_SET))
      if (e.path().extension() == ".mol") files.push_back(e.path().string());
  // A directory is listed in no fixed order; sorting makes the output, and the choice between
  // equally large molecules below, repeatable.
  std::sort(files.begin(), files.end());
  std::string largest, steroid;
  int largestAtoms = 0;
  for (const std::string& path : files) {
    kit::MoleculeText text;
    kit::TMoleculeModel model;
    if (!Load(path, table, text, model)) {
      std::printf("%s refused\n", path.c_str());
      continue;
    }
    std::vector<double> times;
    std::string rs, ez;
    for (int run = 0; run < 5; ++run) {
      const auto start = std::chrono::steady_clock::now();
      analysis::RunRSDescriptors(model, text);
      // The R/S labels must be taken before the E/Z run, because both kinds are read from the same
      // marks and records. This call therefore lies inside the timed stretch, while the one for
      // E/Z comes after it.
      rs = Labels(model, false);
      analysis::RunEZDescriptors(model, text);
      times.push_back(Seconds(start));
      ez = Labels(model, true);
    }
    std::sort(times.begin(), times.end());
    const std::string name = std::filesystem::path(path).stem().string();
    // After sorting, entry 2 of the five times is the median, which one slow run can't shift much.
    std::printf("%s %d %.6f RS %s EZ %s\n", name.c_str(), model.N(), times[2], rs.c_str(),
                ez.c_str());
    // Chiral here means at least one R or S label. Molecules above 60 atoms are not considered,
    // and among equals the first in sorted order stays.
    if (rs != "-" && model.N() <= 60 && model.N() > largestAtoms) {
      largest = path;
      largestAtoms = model.N();
    }
    if (name == "cholesterol") steroid = path;
  }
  if (!largest.empty()) {
    kit::MoleculeText text;
    kit::TMoleculeModel model;
    // The models of the loop are gone by now, so the molecule is loaded again, before the clock
    // starts. It was accepted once already, so the result is not checked.
    Load(largest, table, text, model);
    const auto start = std::chrono::steady_clock::now();
    const bool chiral = analysis::TestMirrorSuperposition(model, text);
    std::printf("# superposition %s (%d atoms): %s in %.3f s\n", largest.c_str(), model.N(),
                chiral ? "Chiral" : "Achiral", Seconds(start));
  }
  if (!steroid.empty()) {
    kit::MoleculeText text;
    kit::TMoleculeModel model;
    Load(steroid, table, text, model);
    const auto start = std::chrono::steady_clock::now();
    const analysis::ChiralityResult r = analysis::RunAxialChirality(model, text);
    // An overrun is reported ahead of any text, so that an unfinished search does not look like a
    // result. The leading # sets this line apart from the lines per molecule.
    std::printf("# axial and planar search %s (%d atoms): %s in %.3f s\n", steroid.c_str(),
                model.N(), r.overrun ? "overrun" : r.text.empty() ? "none" : r.text.c_str(),
                Seconds(start));
  }
  return 0;
}
