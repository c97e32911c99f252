// The movie window's MoviesBlock from outside: the text follows a small molecule (ethanol) as
// it would in a saved molfile; its trajectory lines are read, their lobes set, and one time
// step applies them. Whatever they hold, the coordinates stay finite and every lobe angle too.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "movies/Trajectories.h"
#include "viewerkit/TextFields.h"

namespace {

// Prints the reason before aborting, so a crash log tells which check failed.
void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

const zx::movies::MovieMolecule& Ethanol() {
  // Built once, on the first call. A refusal of this fixed molecule aborts, since no input could
  // then be tested.
  static const zx::movies::MovieMolecule m = [] {
    const zx::kit::ElementTable table = zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged);
    std::vector<std::string> l{"ethanol", "  Zelvix", "", zx::kit::CountsLine(9, 8)};
    const double a[9][3] = {{0, 0, 0},        {1.52, 0, 0},      {2.0, 1.35, 0},   {-0.36, 1.03, 0},
                            {-0.36, -0.51, 0.89}, {-0.36, -0.51, -0.89}, {1.88, -0.51, 0.89},
                            {1.88, -0.51, -0.89}, {2.96, 1.33, 0}};
    const char* s[9] = {"C", "C", "O", "H", "H", "H", "H", "H", "H"};
    for (int i = 0; i < 9; ++i) l.push_back(zx::kit::AtomLine(a[i][0], a[i][1], a[i][2], s[i]));
    // Atom numbers count from 1 while the arrays above count from 0: {3, 9} joins the O at a[2] to
    // the H at a[8]. The eight pairs must match the 8 in the counts line.
    for (const auto& b : {std::pair{1, 2}, {2, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 7}, {2, 8}, {3, 9}})
      l.push_back(zx::kit::BondLine(b.first, b.second, 1));
    l.emplace_back("M  END");
    zx::movies::MovieMolecule prepared = zx::movies::MovieMolecule::FromText(zx::kit::MoleculeText(l), table);
    if (!prepared.ok) Fail("ethanol refused");
    return prepared;
  }();
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;
  return zx::fuzz::Run([&] {
    using namespace zx::movies;
    // A copy, because the time step works on the molecule itself and every input has to start from
    // the same ethanol.
    MovieMolecule m = Ethanol();
    zx::kit::MoleculeText loaded = m.text();
    // The input becomes the lines between a "MOVIES" heading and a closing empty line, after the
    // molecule's own text.
    loaded.lines().emplace_back("MOVIES");
    for (std::string& l : zx::kit::SplitLines(zx::fuzz::AsText(data, size))) loaded.lines().push_back(std::move(l));
    loaded.lines().emplace_back();
    MovieEditor editor;
    ReadMoviesBlock(editor, loaded);
    // The editor's maximum stays one above the number of trajectories read, so it is 1 when the
    // block yields none.
    if (editor.maximum != static_cast<int>(editor.trajectories.size()) + 1) Fail("maximum");
    // Runs before the time step, so that the step works with lobes set from the trajectories just
    // read.
    RebuildLobesFromTrajectories(editor, m);
    ApplyTimeStep(m, editor.trajectories, 1, 3, ProfileBox{});
    for (int i = 1; i <= m.AtomCount(); ++i) {
      const zx::kit::AtomXyz c = m.text().AtomCoords(i);
      if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) Fail("coordinate not finite");
      if (!std::isfinite(m.lobes[static_cast<std::size_t>(i)].angle)) Fail("lobe angle not finite");
    }
  });
}
