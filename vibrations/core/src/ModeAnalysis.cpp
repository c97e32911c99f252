/*
 * Computes the normal modes of the molecule already held in the state. The coordinates are read
 * from the molecule text, an optional table of pair constants is loaded, and the force field built
 * from both is diagonalised; the rows are sorted into vibrations, rotations and translations,
 * named by symmetry and written back. The point group search must have run before, because the
 * flat-pair rule and the classifier read its results. The state counts atoms and modes from 1, the
 * solver from 0.
 */
#include "vibrations/ModeAnalysis.h"

#include <algorithm>

#include "datafiles/TextHelpers.h"

namespace zx::vibrations {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

constexpr double kHalfTurnTolerance = 0.01;  // distance of an atom's image from its partner

// The half-turns about the frame's axes that are operations of the molecule. The degenerate
// levels of a cubic molecule whose frame has its two-fold axes on x, y and z then have vectors
// along those axes, as the single-vector tests of the species need.
std::vector<TAtomOperation> FrameHalfTurns(const TForceField& field) {
  std::vector<TAtomOperation> turns;
  for (int axis = 0; axis < 3; ++axis) {
    // Minus the identity with one diagonal entry set back to 1, for x diag(1, -1, -1), is the turn
    // by 180 degrees about that axis.
    Eigen::Matrix3d turn = -Eigen::Matrix3d::Identity();
    turn(axis, axis) = 1;
    if (auto op = AtomOperation(field.Positions, field.Elements, turn, kHalfTurnTolerance))
      turns.push_back(std::move(*op));
  }
  return turns;
}

}  // namespace

// Fills two sets of coordinates from one source: Model.Coords relative to the view centre, the
// Rest arrays as the text gives them. StateForceField reads the first and the classifier the
// second, so this must run before both.
void TakeRestPositions(TVibrationState& state) {
  kit::TMoleculeModel& m = state.Model;
  for (int i = 1; i <= state.AtomCount; ++i) {
    const kit::AtomXyz p = state.Molecule.AtomCoords(i);
    m.Coords[At(i + 3)] = {p.x - m.CentreX, p.y - m.CentreY, p.z - m.CentreZ, 0};
    state.RestX[At(i + 3)] = p.x;
    state.RestY[At(i + 3)] = p.y;
    state.RestZ[At(i + 3)] = p.z;
  }
}

bool ReadForceConstantTable(TVibrationState& state, IVibrationWindow& window, bool& tableRead) {
  tableRead = false;
  const int n = state.AtomCount;
  std::vector<std::string> symbols;
  for (int i = 1; i <= n; ++i) symbols.push_back(StripBlanks(state.Molecule.AtomSymbol(i)));
  const std::string& molFile = state.Paths.LastMolFile;
  const TForceTable table = ReadForceTable(ForceTableFileName(molFile), molFile, symbols);
  if (!table.Message.empty()) window.ShowErrorBox(table.Message);
  // Only a cell that is no number stops the computation. Differing symbols or an empty cell are
  // reported and the modes are then computed from the bond codes; a missing table is passed over
  // without a message.
  if (table.Outcome == TForceTableOutcome::BadNumber) return false;
  if (table.Outcome != TForceTableOutcome::Used) return true;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) state.PairForce(i, j) = table.Values[At((i - 1) * n + (j - 1))];
  state.ForceTableUsed = true;
  tableRead = true;
  return true;
}

TForceField StateForceField(const TVibrationState& state, bool tableRead) {
  const kit::TMoleculeModel& m = state.Model;
  const int n = state.AtomCount;
  TForceField f;
  f.BondCodes.resize(At(n * n));
  for (int i = 1; i <= n; ++i) {
    const kit::TVector4& p = m.Coords[At(i + 3)];
    f.Positions.push_back({p.x, p.y, p.z});
    f.Elements.push_back(m.Bond(i, i));
    f.ElementValues.push_back(state.ElementValues[At(i)]);
    for (int j = 1; j <= n; ++j) f.BondCodes[At((i - 1) * n + (j - 1))] = i == j ? 0 : m.Bond(i, j);
  }
  if (tableRead) {
    // PairForceTable is n + 2 wide and counted from 1: with n = 3 the pair 1-2 moves from index 1
    // * 5 + 2 = 7 to index 1.
    const std::size_t stride = At(n + 2);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        f.PairTable.push_back(state.PairForceTable[At(i) * stride + At(j)]);
  }
  f.FlatPairs = FlatPairRule(
      {state.CountTexts[1], state.CountTexts[2], state.CountTexts[3], state.CountTexts[4],
       state.CountTexts[5]});
  return f;
}

TNormalModes BuildForceMatrixAndSolve(TVibrationState& state, bool tableRead) {
  const int n = state.AtomCount;
  const int modes = 3 * n;
  const TForceField field = StateForceField(state, tableRead);
  const TEigenSolution solution = JacobiEigenSym(BuildForceMatrix(field));
  TNormalModes result = SeparateTranslationsRotations(solution, field.Positions, state.IsLinear());
  // The turning must precede ClassifyModes, whose tests look at one vector at a time.
  if (field.FlatPairs == TFlatPairs::Off) AlignDegenerateModes(result, FrameHalfTurns(field));

  if (n > 1 && n <= kMaxAtoms) {
    TClassifierInput input;
    input.Elements = field.Elements;
    for (int i = 1; i <= n; ++i)
      input.RestPositions.push_back({state.RestX[At(i + 3)], state.RestY[At(i + 3)],
                                     state.RestZ[At(i + 3)]});
    input.Table = &state.CharacterTable;
    input.Symmetry = &state.Symmetry;
    input.PointGroup = state.PointGroup;
    ClassifyModes(input, result);
  }

  std::fill(state.ForceMatrix.begin(), state.ForceMatrix.end(), 0.0);
  std::fill(state.EigenMatrix.begin(), state.EigenMatrix.end(), 0.0);
  state.DegeneracyCount.fill(0);
  for (int m = 1; m <= modes; ++m) {
    for (int c = 1; c <= modes; ++c) {
      // Despite its name the force matrix now receives the displacement rows in display order,
      // which the animation reads. The solver's own eigenvectors keep the order of falling
      // eigenvalues, so row m of the two can be different modes.
      state.Force(m, c) = result.Rows(m - 1, c - 1);
      state.Eigen(m, c) = solution.Vectors(m - 1, c - 1);
    }
    const std::size_t k = At(m - 1);
    state.Eigenvalues[At(m)] = result.Eigenvalues[k];
    if (k < state.ModeLabel.size()) {
      state.TranslationMark[k] = result.TranslationMark[k];
      state.RotationMark[k] = result.RotationMark[k];
      state.ModeLabel[k] = result.ModeLabel[k];
      state.IrActivity[k] = result.IrActivity[k];
      state.RamanActivity[k] = result.RamanActivity[k];
      state.DegeneracyCount[k] = static_cast<std::uint8_t>(result.DegeneracyCount[k]);
    }
  }
  state.ModesClassified = result.Classified;
  return result;
}

bool ComputeNormalModes(TVibrationState& state, IVibrationWindow& window) {
  TakeRestPositions(state);
  bool tableRead = false;
  if (!ReadForceConstantTable(state, window, tableRead)) return false;
  BuildForceMatrixAndSolve(state, tableRead);
  return true;
}

}  // namespace zx::vibrations
