/*
 * Computes the normal modes of a molecule from a pairwise force field and sorts them into
 * vibrations, rotations and translations. BuildForceMatrixAndSolve runs the chain:
 * BuildForceMatrix makes a symmetric matrix with three coordinates per atom, JacobiEigenSym
 * diagonalises it block by block, and SeparateTranslationsRotations puts the vibrations first and
 * replaces the other modes by ideal motions. Atoms, coordinates and modes count from 0, and a mode
 * is a row whose entries 3 * i to 3 * i + 2 move atom i. AlignDegenerateModes is a separate later
 * step, which uses operations found by AtomOperation to fix the choice of rows within a degenerate
 * level.
 */
#include "vibrations/NormalModes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zx::vibrations {

namespace {

// Follows parents up to the root and points each visited entry at its grandparent, which shortens
// later searches. With the chain 3, 2, 1, 0, a search from 3 sets parent[3] to 1 and then reaches
// 0.
int FindRoot(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    int& p = parent[static_cast<std::size_t>(i)];
    p = parent[static_cast<std::size_t>(p)];
    i = p;
  }
  return i;
}

// The count edits show a plain count; anything else counts as none.
int ShownCount(const std::string& t) {
  // At most six digits keeps std::stoi within range. "3" gives 3, while "-1", " 3" and "oo" give
  // 0.
  if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(t);
}

// One eigenpair on its way to the final order; blockFirst and order settle ties between equal
// values. The vector has full length, with zeros outside its block.
struct TEigenEntry {
  double value;
  int blockFirst;  // the first coordinate of the entry's block
  int order;       // the entry's place in its block
  Eigen::VectorXd vector;
};

}  // namespace

// Groups coordinates linked, directly or through others, by nonzero entries. Just the upper
// triangle is read, so the matrix must be symmetric, and the test is against exact zero: a tiny
// rounding remainder joins two blocks. With four coordinates and nonzeros at (0, 2) and (1, 3),
// the blocks are {0, 2} and {1, 3}.
std::vector<std::vector<int>> DecoupledBlocks(const Eigen::MatrixXd& a) {
  const int n = static_cast<int>(a.rows());
  std::vector<int> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i)
      if (a(i, j) != 0.0) {
        const int ri = FindRoot(parent, i), rj = FindRoot(parent, j);
        // The smaller root stays the root; the block order and blockFirst in JacobiEigenSym depend
        // on it.
        if (ri != rj) parent[static_cast<std::size_t>(std::max(ri, rj))] = std::min(ri, rj);
      }
  // Every root is the smallest coordinate of its block, so the blocks come by first coordinate.
  std::vector<int> blockOf(static_cast<std::size_t>(n), -1);
  std::vector<std::vector<int>> blocks;
  for (int i = 0; i < n; ++i) {
    const int root = FindRoot(parent, i);
    int& b = blockOf[static_cast<std::size_t>(root)];
    if (b < 0) {
      b = static_cast<int>(blocks.size());
      blocks.emplace_back();
    }
    blocks[static_cast<std::size_t>(b)].push_back(i);
  }
  return blocks;
}

// Returns eigenvalues in falling order, with eigenvector k in row k of Vectors. Each decoupled
// block is solved alone by Eigen's self-adjoint solver, so equal eigenvalues in different blocks
// cannot mix their vectors and the zeros between blocks stay exact.
TEigenSolution JacobiEigenSym(const Eigen::MatrixXd& a) {
  const int n = static_cast<int>(a.rows());
  std::vector<TEigenEntry> entries;
  entries.reserve(static_cast<std::size_t>(n));
  double scale = 0;
  for (const std::vector<int>& block : DecoupledBlocks(a)) {
    const int m = static_cast<int>(block.size());
    Eigen::MatrixXd sub(m, m);
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < m; ++c)
        sub(r, c) = a(block[static_cast<std::size_t>(r)], block[static_cast<std::size_t>(c)]);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(sub);
    for (int k = m - 1; k >= 0; --k) {  // the solver's values rise
      Eigen::VectorXd v = Eigen::VectorXd::Zero(n);
      for (int r = 0; r < m; ++r)
        v(block[static_cast<std::size_t>(r)]) = solver.eigenvectors()(r, k);
      const double value = solver.eigenvalues()(k);
      scale = std::max(scale, std::fabs(value));
      // order is 0 for the block's largest value, because k runs downwards.
      entries.push_back({value, block.front(), m - 1 - k, std::move(v)});
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEigenEntry& x, const TEigenEntry& y) { return x.value > y.value; });
  // Runs of values equal to rounding are put in the order of their blocks.
  const double tie = 1e-12 * std::max(1.0, scale);
  // Ties are handled in a second pass because a tolerance inside the sort's comparison would not
  // be a consistent ordering. Each value is compared with its neighbour, so a run may span more
  // than one tie width. With a scale of 500 the width is 5e-10.
  for (std::size_t start = 0; start < entries.size();) {
    std::size_t end = start + 1;
    while (end < entries.size() && entries[end - 1].value - entries[end].value <= tie) ++end;
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(start),
                     entries.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const TEigenEntry& x, const TEigenEntry& y) {
                       return x.blockFirst != y.blockFirst ? x.blockFirst < y.blockFirst
                                                           : x.order < y.order;
                     });
    start = end;
  }
  TEigenSolution solution;
  solution.Values.resize(n);
  solution.Vectors.resize(n, n);
  for (int k = 0; k < n; ++k) {
    solution.Values(k) = entries[static_cast<std::size_t>(k)].value;
    solution.Vectors.row(k) = entries[static_cast<std::size_t>(k)].vector.transpose();
  }
  return solution;
}

double TForceField::Distance(int i, int j) const {
  const kit::Point3& p = Positions[static_cast<std::size_t>(i)];
  const kit::Point3& q = Positions[static_cast<std::size_t>(j)];
  return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                   (p.z - q.z) * (p.z - q.z));
}

// A filled PairTable overrides the rules by bond code. It is read row by row and rounded to two
// decimals, so 4.567 becomes 4.57. The values for (i, j) and (j, i) may differ there, which is why
// BuildForceMatrix asks for both.
double PairForceConstant(const TForceField& field, int i, int j) {
  if (!field.PairTable.empty())
    return std::round(field.PairTable[static_cast<std::size_t>(i * field.AtomCount() + j)] * 100) /
           100;
  const int code = field.Bond(i, j);
  switch (code) {
    // Unlike elements get the inverse distance, for example 0.4 at a distance of 2.5, so the two
    // atoms must not coincide.
    case 0:
      return field.Elements[static_cast<std::size_t>(i)] ==
                     field.Elements[static_cast<std::size_t>(j)]
                 ? 0.06
                 : 1 / field.Distance(i, j);
    case 1:
      return field.ElementValues[static_cast<std::size_t>(i)] +
             field.ElementValues[static_cast<std::size_t>(j)];
    case 2:
      return 2.0;
    case 3:
      return -100.0;
    case 4:
      return 12.0;
    default:
      return 1.0;
  }
}

// Chooses on which axes BuildForceMatrix gives a pair with no coordinate difference a term of its
// own. The order of tests matters: "oo" in the first text wins over all counts, then a second
// count above 1 turns the rule off. A second count of exactly 1, or a positive later count, limits
// it to one axis; with no counts all axes apply.
TFlatPairs FlatPairRule(const std::array<std::string, 5>& axisCountTexts) {
  if (axisCountTexts[0] == "oo") return TFlatPairs::AllAxes;
  if (ShownCount(axisCountTexts[1]) > 1) return TFlatPairs::Off;
  for (std::size_t k = 1; k < axisCountTexts.size(); ++k)
    if (ShownCount(axisCountTexts[k]) > 0) return TFlatPairs::MainAxisOnly;
  return TFlatPairs::AllAxes;
}

Eigen::MatrixXd BuildForceMatrix(const TForceField& field) {
  const int n = field.AtomCount();
  Eigen::MatrixXd f = Eigen::MatrixXd::Zero(3 * n, 3 * n);
  // Axis 1, the program's y, is the main axis here.
  auto flat = [&](int a, double da) {
    switch (field.FlatPairs) {
      case TFlatPairs::AllAxes:
        return std::fabs(da) < 0.001;
      case TFlatPairs::MainAxisOnly:
        return a == 1 && std::fabs(da) < 0.001;
      default:
        return false;
    }
  };
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // The distance is tested before PairForceConstant is called, since that may divide by it.
      const double d = field.Distance(i, j);
      if (d == 0) continue;  // atoms at one point: no direction, no force term
      const double k = PairForceConstant(field, i, j);
      const double kji = PairForceConstant(field, j, i);
      const kit::Point3& p = field.Positions[static_cast<std::size_t>(i)];
      const kit::Point3& q = field.Positions[static_cast<std::size_t>(j)];
      const double diff[3] = {p.x - q.x, p.y - q.y, p.z - q.z};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
          const bool flatTerm = a == b && flat(a, diff[a]);
          // For atoms at (0, 0, 0) and (2, 0, 0), d is 2 and the xx term is 4 / 2 = 2. The yy and
          // zz terms would be 0, but under AllAxes each becomes 1 / 2.
          const double term = flatTerm ? 1 / d : diff[a] * diff[b] / d;
          // Both off-diagonal entries use k, so the matrix stays symmetric even when kji differs;
          // kji enters just the diagonal block of atom j. When the two are equal, each row's
          // entries for one axis sum to zero and a uniform shift costs no force.
          f(3 * i + a, 3 * j + b) = -k * term;
          f(3 * j + b, 3 * i + a) = -k * term;
          f(3 * i + a, 3 * i + b) += k * term;
          f(3 * j + a, 3 * j + b) += kji * term;
        }
    }
  return f;
}

// Gives each of the first count values the size of its group, or 0 if it stands alone. Neighbours
// are compared one by one, so the values should be sorted, and a group can be wider than the
// window: steps of 0.6 windows chain three values into a group of 3. Entries from count onwards
// stay 0.
std::vector<int> DegeneracyGroups(const std::vector<double>& values, int count) {
  std::vector<int> groups(values.size(), 0);
  count = std::min(count, static_cast<int>(values.size()));
  for (int start = 0; start < count;) {
    int end = start;
    while (end + 1 < count &&
           std::fabs(values[static_cast<std::size_t>(end)] - values[static_cast<std::size_t>(end + 1)]) <
               kDegeneracyWindow)
      ++end;
    if (end > start)
      for (int m = start; m <= end; ++m) groups[static_cast<std::size_t>(m)] = end - start + 1;
    start = end + 1;
  }
  return groups;
}

// Expects 3 * atoms modes, one per row of Vectors. The result holds the vibrations in their solved
// order, then the rotations, then three translations. Three atoms give 9 rows: 3 vibrations and 3
// rotations if bent, 4 and 2 if linear.
TNormalModes SeparateTranslationsRotations(const TEigenSolution& solution,
                                           const std::vector<kit::Point3>& positions,
                                           bool isLinear) {
  const int atoms = static_cast<int>(positions.size());
  const int modes = 3 * atoms;
  const Eigen::MatrixXd& v = solution.Vectors;
  std::vector<bool> taken(static_cast<std::size_t>(modes), false);

  // Translations: the largest mean displacement along x, then y, then z.
  int translation[3] = {-1, -1, -1};
  for (int axis = 0; axis < 3; ++axis) {
    // Starting below zero lets even a mean of 0 win, so each axis gets a mode. A mode already
    // taken for an earlier axis is passed over.
    double best = -1;
    for (int m = 0; m < modes; ++m) {
      if (taken[static_cast<std::size_t>(m)]) continue;
      double sum = 0;
      // The sum is signed, so atoms moving in opposite directions cancel and a vibration scores
      // low.
      for (int i = 0; i < atoms; ++i) sum += v(m, 3 * i + axis);
      const double mean = std::fabs(sum / atoms);
      if (mean > best) {
        best = mean;
        translation[axis] = m;
      }
    }
    taken[static_cast<std::size_t>(translation[axis])] = true;
  }

  // Rotations: the modes that change the atom distances least.
  std::vector<std::pair<double, int>> strain;
  for (int m = 0; m < modes; ++m) {
    if (taken[static_cast<std::size_t>(m)]) continue;
    double sum = 0;
    for (int i = 0; i < atoms; ++i)
      for (int j = i + 1; j < atoms; ++j) {
        const kit::Point3& p = positions[static_cast<std::size_t>(i)];
        const kit::Point3& q = positions[static_cast<std::size_t>(j)];
        const double d0[3] = {p.x - q.x, p.y - q.y, p.z - q.z};
        double r0 = 0, r1 = 0;
        for (int a = 0; a < 3; ++a) {
          // The eigenvector is applied as a full displacement, and the squared changes of all pair
          // distances are added up.
          const double moved = d0[a] + v(m, 3 * i + a) - v(m, 3 * j + a);
          r0 += d0[a] * d0[a];
          r1 += moved * moved;
        }
        const double change = std::sqrt(r1) - std::sqrt(r0);
        sum += change * change;
      }
    strain.emplace_back(sum, m);
  }
  std::stable_sort(strain.begin(), strain.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  const int rotationCount = isLinear ? 2 : 3;
  std::vector<int> rotation;
  // The second bound matters for a single atom: its three modes are all translations and strain is
  // empty.
  for (int k = 0; k < rotationCount && k < static_cast<int>(strain.size()); ++k) {
    rotation.push_back(strain[static_cast<std::size_t>(k)].second);
    taken[static_cast<std::size_t>(strain[static_cast<std::size_t>(k)].second)] = true;
  }

  TNormalModes result;
  result.IsLinear = isLinear;
  result.Rows = Eigen::MatrixXd::Zero(modes, modes);
  result.Eigenvalues.assign(static_cast<std::size_t>(modes), 0.0);
  result.TranslationMark.assign(static_cast<std::size_t>(modes), "    ");
  result.RotationMark.assign(static_cast<std::size_t>(modes), "    ");
  result.DegeneracyCount.assign(static_cast<std::size_t>(modes), 0);
  result.ModeLabel.assign(static_cast<std::size_t>(modes), "   ");
  result.IrActivity.assign(static_cast<std::size_t>(modes), "    ");
  result.RamanActivity.assign(static_cast<std::size_t>(modes), "    ");
  int row = 0;
  for (int m = 0; m < modes; ++m) {
    if (taken[static_cast<std::size_t>(m)]) continue;
    result.Rows.row(row) = v.row(m);
    result.Eigenvalues[static_cast<std::size_t>(row)] = solution.Values(m);
    ++row;
  }
  const int vibrations = row;

  // Ideal rotations about program z, x and y (the table's x, y and z).
  const kit::TMatrix4 turns[3] = {kit::MakeRotationZ(kIdealRotationAngle),
                                  kit::MakeRotationX(kIdealRotationAngle),
                                  kit::MakeRotationY(kIdealRotationAngle)};
  const char* rotationNames[3] = {"Rx", "Ry", "Rz"};
  // The solved rotation rows are replaced by displacements under a small ideal turn. Eigenvalues
  // follow the strain ranking, not the axis. A linear molecule gets just Rx and Ry, the turns
  // about program z and x, and none about y.
  for (std::size_t k = 0; k < rotation.size(); ++k, ++row) {
    for (int i = 0; i < atoms; ++i) {
      const kit::Point3& p = positions[static_cast<std::size_t>(i)];
      const kit::TVector4 r{p.x, p.y, p.z, 0};
      const kit::TVector4 turned = kit::MulVectorMatrix(r, turns[k]);
      result.Rows(row, 3 * i) = turned.x - r.x;
      result.Rows(row, 3 * i + 1) = turned.y - r.y;
      result.Rows(row, 3 * i + 2) = turned.z - r.z;
    }
    result.Eigenvalues[static_cast<std::size_t>(row)] = solution.Values(rotation[k]);
    result.RotationMark[static_cast<std::size_t>(row)] = rotationNames[k];
  }

  // Ideal translations along x, z and y, named by the table's axes.
  const int axisOfRow[3] = {0, 2, 1};
  const char* translationNames[3] = {"y", "x", "z"};
  // Each row moves all atoms by 1 along its axis, so it is not of unit length. The eigenvalue
  // comes from the mode picked for that same axis: the second row uses program z and is named "x".
  for (int k = 0; k < 3 && row < modes; ++k, ++row) {
    for (int i = 0; i < atoms; ++i) result.Rows(row, 3 * i + axisOfRow[k]) = 1;
    result.Eigenvalues[static_cast<std::size_t>(row)] = solution.Values(translation[axisOfRow[k]]);
    result.TranslationMark[static_cast<std::size_t>(row)] = translationNames[k];
  }

  // Passing the number of vibrations keeps the rotation and translation rows at 0, whatever their
  // eigenvalues.
  result.DegeneracyCount = DegeneracyGroups(result.Eigenvalues, vibrations);
  return result;
}

// Turns the vector of atom i and hands it to atom Image[i], giving the same result as Matrix() * v
// without building the matrix. With Image {1, 0} the turned entries 0 to 2 land in 3 to 5.
Eigen::VectorXd TAtomOperation::Apply(const Eigen::VectorXd& v) const {
  Eigen::VectorXd w = Eigen::VectorXd::Zero(v.size());
  for (std::size_t i = 0; i < Image.size(); ++i)
    w.segment<3>(3 * Image[i]) = Turn * v.segment<3>(3 * static_cast<Eigen::Index>(i));
  return w;
}

Eigen::MatrixXd TAtomOperation::Matrix() const {
  const Eigen::Index n = 3 * static_cast<Eigen::Index>(Image.size());
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (std::size_t i = 0; i < Image.size(); ++i)
    m.block<3, 3>(3 * Image[i], 3 * static_cast<Eigen::Index>(i)) = Turn;
  return m;
}

// Finds which atom each atom lands on under turn, or returns nullopt as soon as one has no partner
// of the same element within tolerance. The turn is about the origin, so the positions must be
// given relative to a point that the operation leaves in place.
std::optional<TAtomOperation> AtomOperation(const std::vector<kit::Point3>& positions,
                                            const std::vector<int>& elements,
                                            const Eigen::Matrix3d& turn, double tolerance) {
  TAtomOperation op{turn, std::vector<int>(positions.size(), -1)};
  std::vector<bool> taken(positions.size(), false);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Eigen::Vector3d q = turn * Eigen::Vector3d(positions[i].x, positions[i].y, positions[i].z);
    for (std::size_t j = 0; j < positions.size() && op.Image[i] < 0; ++j)
      if (!taken[j] && elements[j] == elements[i] &&
          (q - Eigen::Vector3d(positions[j].x, positions[j].y, positions[j].z)).norm() < tolerance) {
        op.Image[i] = static_cast<int>(j);
        // A partner is used once, which makes Image a permutation.
        taken[j] = true;
      }
    if (op.Image[i] < 0) return std::nullopt;
  }
  return op;
}

// Replaces the rows of each degenerate vibration level by combinations that are even or odd under
// the given operations. The operations must commute and be their own inverses, and the rows of a
// level must be orthonormal. Eigenvalues stay as they are, since a rotation within a level keeps
// its rows eigenvectors.
void AlignDegenerateModes(TNormalModes& modes, const std::vector<TAtomOperation>& involutions) {
  if (involutions.empty()) return;
  const int count = modes.VibrationCount();
  for (int start = 0; start < count;) {
    // A level: the rows whose eigenvalues are equal to rounding (not the wider window of the
    // degeneracy count, which may hold neighbouring levels of other species).
    const double value = modes.Eigenvalues[static_cast<std::size_t>(start)];
    int g = 1;
    // Each row is compared with the level's first value, so levels do not grow by chaining as the
    // groups of DegeneracyGroups can.
    while (start + g < count &&
           std::fabs(modes.Eigenvalues[static_cast<std::size_t>(start + g)] - value) <=
               kLevelTolerance * std::max(1.0, std::fabs(value)))
      ++g;
    if (g < 2) {
      ++start;
      continue;
    }
    const Eigen::MatrixXd v = modes.Rows.middleRows(start, g).transpose();
    // Weights that give every pattern of signs its own value, so that one symmetric
    // eigenproblem separates the common eigenspaces of the commuting operations.
    Eigen::MatrixXd mixed = Eigen::MatrixXd::Zero(g, g);
    double weight = 1;
    for (const TAtomOperation& op : involutions) {
      Eigen::MatrixXd image(v.rows(), g);
      for (int k = 0; k < g; ++k) image.col(k) = op.Apply(v.col(k));
      mixed += weight * (v.transpose() * image);
      // With two operations the sign patterns give 1.3, 0.7, -0.7 and -1.3. The later weights add
      // up to less than 0.43, so they cannot outweigh the first.
      weight *= 0.3;
    }
    // Averaging with the transpose removes the rounding asymmetry before the symmetric solver is
    // used.
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver((mixed + mixed.transpose()) / 2);
    const Eigen::MatrixXd turned = v * solver.eigenvectors();
    // The solver's values rise, so the rows are filled from the end: combinations even under the
    // first operation come first.
    for (int k = 0; k < g; ++k) modes.Rows.row(start + g - 1 - k) = turned.col(k).transpose();
    start += g;
  }
}

TNormalModes BuildForceMatrixAndSolve(const TForceField& field, bool isLinear) {
  return SeparateTranslationsRotations(JacobiEigenSym(BuildForceMatrix(field)), field.Positions,
                                       isLinear);
}

}  // namespace zx::vibrations
