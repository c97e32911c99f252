/*
 * Cuts a molecule into pieces and turns them into a mass-sorted table. GenerateFragments drives
 * it: ReadFragmentMolecule builds the bond matrix and neighbour lists, the switches and FindRings
 * decide which bonds may be cut, EnumerateCuts lists the bond sets as bit patterns, and Flood
 * collects the atoms still connected after each set. Distinct pieces then get doubled and adduct
 * rows before the sort. Bit j of a pattern means entry j of the cut list, so that list must not
 * change after enumeration.
 */
#include "massfrag/Fragments.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "datafiles/NumberText.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/Perception.h"

namespace zx::massfrag {

namespace {

constexpr int kHydrogen = 1;
constexpr int kCarbon = 6;

// The value of a mass as its 15-digit general text holds it: every mass of the table is
// kept, doubled and summed through that text.
double Mass15(double value) { return TextToFloat(FormatGeneral(value, 15)); }

kit::Point3 PointOf(const kit::AtomXyz& p) { return {p.x, p.y, p.z}; }

void Report(const FragmentProgress& progress, FragmentStage stage, long long at, long long total) {
  if (progress) progress(stage, at, total);
}

}  // namespace

FragmentMolecule ReadFragmentMolecule(const kit::MoleculeText& text,
                                      const kit::ElementTable& isotopes) {
  if (const std::string problem = kit::CheckMoleculeText(text); !problem.empty())
    throw kit::MoleculeTextError(problem);
  FragmentMolecule m;
  m.n = text.AtomCount();
  m.b = text.BondCount();
  const auto side = static_cast<std::size_t>(m.n + 1);
  m.element.assign(side, 0);
  m.xyz.assign(side, {});
  m.bondMatrix.assign(side * side, 0);
  m.neighbours.assign(side, {});
  for (int i = 1; i <= m.n; ++i) {
    m.element[static_cast<std::size_t>(i)] = isotopes.Index(text.AtomSymbol(i));
    m.xyz[static_cast<std::size_t>(i)] = text.AtomCoords(i);
    // The diagonal holds the atomic number, which is why Bonded rules out a == c before it looks
    // at the matrix.
    m.bondMatrix[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(m.element[static_cast<std::size_t>(i)]);
  }
  m.bonds.assign(static_cast<std::size_t>(m.b + 1), {});
  for (int k = 1; k <= m.b; ++k) {
    const kit::BondRecord bond = text.Bond(k);
    m.bonds[static_cast<std::size_t>(k)] = bond;
    // A line that is no chemical bond, or joins an atom to itself, stays in m.bonds so bond
    // numbers still match the text, but it makes no neighbours. When two lines name the same pair,
    // the later type wins in the matrix.
    if (!kit::IsChemicalBond(bond.code) || bond.first == bond.second) continue;
    const auto code = static_cast<std::uint8_t>(bond.code);
    m.bondMatrix[static_cast<std::size_t>(bond.first) * side + static_cast<std::size_t>(bond.second)] = code;
    m.bondMatrix[static_cast<std::size_t>(bond.second) * side + static_cast<std::size_t>(bond.first)] = code;
  }
  for (int a = 1; a <= m.n; ++a)
    for (int c = 1; c <= m.n; ++c)
      if (m.Bonded(a, c)) m.neighbours[static_cast<std::size_t>(a)].push_back(c);
  return m;
}

// Grows chains of bonded atoms and records one when its last atom is bonded to its first, for 3 to
// 7 atoms. Only the first step demands a2 > a1, so a ring can be met once per bond: triangle 1-2-3
// is stored as 1,2,3, as 1,3,2 and as 2,3,1. Repeats leave the marks unchanged but use up places
// of kMaxRings.
RingMarks FindRings(const FragmentMolecule& m, const CleavageSwitches& switches) {
  RingMarks marks;
  marks.ringBond.assign(static_cast<std::size_t>(m.b + 1), 0);
  marks.protectedRingAtom.assign(static_cast<std::size_t>(m.n + 1), 0);
  int typed = 0;
  for (int k = 1; k <= m.b; ++k) typed += m.bonds[static_cast<std::size_t>(k)].code > 0;
  if (typed < 3) return marks;

  const auto nb = [&](int a) -> const std::vector<int>& {
    return m.neighbours[static_cast<std::size_t>(a)];
  };
  const auto angle = [&](int vertex, int a, int c) {
    return kit::BondAngle(PointOf(m.xyz[static_cast<std::size_t>(vertex)]),
                          PointOf(m.xyz[static_cast<std::size_t>(a)]),
                          PointOf(m.xyz[static_cast<std::size_t>(c)]));
  };
  const auto record = [&](std::initializer_list<int> atoms) {
    if (static_cast<int>(marks.rings.size()) < kMaxRings) marks.rings.emplace_back(atoms);
  };
  for (int a1 = 1; a1 <= m.n; ++a1) {
    for (int a2 : nb(a1)) {
      if (a2 <= a1) continue;
      for (int a3 : nb(a2)) {
        if (a3 == a1) continue;
        if (m.Bonded(a3, a1)) {
          record({a1, a2, a3});
          continue;
        }
        for (int a4 : nb(a3)) {
          // An angle of 130 degrees or more at a3 drops the chain, so the rings found depend on
          // the coordinates as well as the bonds.
          if (a4 == a1 || a4 == a2 || angle(a3, a2, a4) >= 130) continue;
          if (m.Bonded(a4, a1)) {
            record({a1, a2, a3, a4});
            continue;
          }
          // Here a2, a3 and a4 already close a smaller ring, so the chain is dropped.
          if (m.Bonded(a4, a2)) continue;
          for (int a5 : nb(a4)) {
            if (a5 == a1 || a5 == a2 || a5 == a3 || angle(a4, a3, a5) >= 130) continue;
            if (m.Bonded(a5, a1)) {
              record({a1, a2, a3, a4, a5});
              continue;
            }
            if (m.Bonded(a5, a2) || m.Bonded(a5, a3)) continue;
            for (int a6 : nb(a5)) {
              if (a6 == a1 || a6 == a2 || a6 == a3 || a6 == a4 || angle(a5, a4, a6) >= 130)
                continue;
              if (m.Bonded(a6, a1)) {
                record({a1, a2, a3, a4, a5, a6});
                continue;
              }
              if (m.Bonded(a6, a2) || m.Bonded(a6, a3) || m.Bonded(a6, a4)) continue;
              for (int a7 : nb(a6)) {
                if (a7 == a1 || a7 == a2 || a7 == a3 || a7 == a4 || a7 == a5) continue;
                // The seventh atom gets neither the angle test nor the test for bonds to inner
                // atoms.
                if (m.Bonded(a7, a1)) record({a1, a2, a3, a4, a5, a6, a7});
              }
            }
          }
        }
      }
    }
  }

  std::vector<std::uint8_t> inRing(static_cast<std::size_t>(m.n + 1), 0);
  for (const std::vector<int>& ring : marks.rings) {
    for (int a : ring) inRing[static_cast<std::size_t>(a)] = 1;
    for (int k = 1; k <= m.b; ++k) {
      const kit::BondRecord& bond = m.bonds[static_cast<std::size_t>(k)];
      // Membership of both ends decides, so a bond across the ring is marked as well.
      if (inRing[static_cast<std::size_t>(bond.first)] && inRing[static_cast<std::size_t>(bond.second)])
        marks.ringBond[static_cast<std::size_t>(k)] = 1;
    }
    for (int a : ring) inRing[static_cast<std::size_t>(a)] = 0;
    const std::size_t size = ring.size();
    const bool opened = (size == 3 && switches.ring3) || (size == 4 && switches.ring4) ||
                        (size == 5 && switches.ring5) || (size == 6 && switches.ring6);
    // A seven-membered ring marks its bonds but protects no atoms. An atom shared by two rings is
    // protected when either ring is: with only ring6 down, the fusion atoms of a 5-6 system keep
    // the mark from the five-membered ring.
    if (size <= 6 && !opened)
      for (int a : ring) marks.protectedRingAtom[static_cast<std::size_t>(a)] = 1;
  }
  return marks;
}

// In hexane the three inner C-C bonds lose their mark, while the two outer ones keep it because a
// CH3 end counts three hydrogens. The hydrogens must be present as atoms; without them the counts
// are 0 and nothing is cleared.
int ReduceMethyleneBonds(const FragmentMolecule& m, std::vector<std::uint8_t>& cleavable) {
  const auto singleHydrogens = [&](int a) {
    int count = 0;
    for (int h : m.neighbours[static_cast<std::size_t>(a)])
      count += m.element[static_cast<std::size_t>(h)] == kHydrogen && m.Bond(a, h) == kit::kSingle;
    return count;
  };
  for (int k = 1; k <= m.b; ++k) {
    const kit::BondRecord& bond = m.bonds[static_cast<std::size_t>(k)];
    if (!cleavable[static_cast<std::size_t>(k)] || bond.code != kit::kSingle) continue;
    if (m.element[static_cast<std::size_t>(bond.first)] != kCarbon ||
        m.element[static_cast<std::size_t>(bond.second)] != kCarbon)
      continue;
    if (singleHydrogens(bond.first) == 2 && singleHydrogens(bond.second) == 2)
      cleavable[static_cast<std::size_t>(k)] = 0;
  }
  return static_cast<int>(std::count(cleavable.begin() + 1, cleavable.end(), 1));
}

// With k = 3 and maxCuts = 2 the rows are 1 to 6, and 7 is passed over. A row holds 32 bits, so k
// must not exceed that; GenerateFragments stays within kMaxCutBonds.
CutCombinations EnumerateCuts(int k, int maxCuts, const FragmentProgress& progress) {
  CutCombinations out;
  if (k <= 0 || maxCuts <= 0) return out;
  const std::uint64_t end = std::uint64_t{1} << k;
  const auto limit = static_cast<unsigned>(maxCuts);
  // Straight to the next counter value with at most maxCuts set bits: every value between w
  // and w + (its lowest set bit) holds all bits of w, so none of them qualifies when w does not.
  std::uint64_t w = 1;
  long long reported = 0;
  while (w < end) {
    if (static_cast<unsigned>(std::popcount(w)) > limit) {
      // The added term is the lowest set bit of w. With a limit of 2, 13 (1101) steps to 14
      // (1110), and 14 steps by 2 to 16 (10000).
      w += w & (~w + 1);
      continue;
    }
    // Tested only when another pattern qualifies, so exactly kMaxCombinations rows are no
    // overflow.
    if (static_cast<int>(out.rows.size()) == kMaxCombinations) {
      out.overflow = true;
      break;
    }
    out.rows.push_back(static_cast<std::uint32_t>(w));
    if (progress && static_cast<long long>(w >> 12) != reported) {
      reported = static_cast<long long>(w >> 12);
      progress(FragmentStage::Enumerate, static_cast<long long>(w), static_cast<long long>(end - 1));
    }
    ++w;
  }
  Report(progress, FragmentStage::Enumerate, static_cast<long long>(end - 1),
         static_cast<long long>(end - 1));
  return out;
}

namespace {

// Depth-first flood from s over the bonds less the cut pairs, writing `mark` into marks[]
// of every atom reached that does not hold it yet; returns how many it marked.
template <class Mark>
int Flood(const FragmentMolecule& m, int s, const AtomPair* cut, std::size_t cuts,
          std::vector<Mark>& marks, Mark mark, std::vector<int>& stack) {
  // Cuts are compared in either order, since a bond can be walked from both ends.
  const auto isCut = [&](int v, int w) {
    for (std::size_t i = 0; i < cuts; ++i)
      if ((cut[i].a == v && cut[i].b == w) || (cut[i].a == w && cut[i].b == v)) return true;
    return false;
  };
  int count = 1;
  stack.assign(1, s);
  // Marking an atom when it is pushed keeps it from entering the stack twice. The count starts at
  // 1 for s, so s must not hold the mark yet.
  marks[static_cast<std::size_t>(s)] = mark;
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    for (int w : m.neighbours[static_cast<std::size_t>(v)]) {
      // Only the current mark stops the walk, so stamps of earlier combinations are overwritten
      // and need no clearing.
      if (marks[static_cast<std::size_t>(w)] == mark || isCut(v, w)) continue;
      marks[static_cast<std::size_t>(w)] = mark;
      ++count;
      stack.push_back(w);
    }
  }
  return count;
}

}  // namespace

int MarkComponent(const FragmentMolecule& m, int s, const std::vector<AtomPair>& cut,
                  std::vector<std::uint8_t>& marked) {
  std::vector<int> stack;
  // Flood counts s unconditionally, so a start already marked has to return 0 here.
  if (marked[static_cast<std::size_t>(s)]) return 0;
  return Flood<std::uint8_t>(m, s, cut.data(), cut.size(), marked, 1, stack);
}

void SortFragmentsByMass(std::vector<FragmentRow>& rows) {
  // The kit's sort on 1-based arrays, so equal masses fall as it leaves them.
  const int count = static_cast<int>(rows.size());
  std::vector<double> keys(static_cast<std::size_t>(count + 1));
  std::vector<int> index(static_cast<std::size_t>(count + 1));
  // index carries each row's old position through the sort: masses 30, 10, 20 leave it as 2, 3, 1.
  for (int i = 1; i <= count; ++i) {
    keys[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i - 1)].mass;
    index[static_cast<std::size_t>(i)] = i;
  }
  kit::SortKeysWithIndex(keys, index, 1, count);
  std::vector<FragmentRow> sorted;
  sorted.reserve(rows.size());
  for (int i = 1; i <= count; ++i)
    sorted.push_back(std::move(rows[static_cast<std::size_t>(index[static_cast<std::size_t>(i)] - 1)]));
  rows = std::move(sorted);
}

// An unreadable text or too many cuttable bonds returns early with completed false; no cuttable
// bond returns with completed true and no rows. A combination overflow only adds a message, and
// the table is built from the rows kept. With spinEdit1 at 1 nothing is cut, leaving the whole
// molecule, the empty fragment and the rows derived from them.
FragmentTable GenerateFragments(const kit::MoleculeText& text, const kit::ElementTable& isotopes,
                                const CleavageSwitches& switches, int spinEdit1,
                                const std::vector<Adduct>& adducts,
                                const FragmentProgress& progress) {
  FragmentTable table;
  table.spinEdit1 = spinEdit1;
  FragmentMolecule m;
  std::vector<double> atomMass;
  try {
    m = ReadFragmentMolecule(text, isotopes);
    atomMass.assign(static_cast<std::size_t>(m.n + 1), 0.0);
    for (int i = 1; i <= m.n; ++i) {
      atomMass[static_cast<std::size_t>(i)] =
          IsotopeMass(isotopes, m.element[static_cast<std::size_t>(i)]);
      table.molecularWeight += atomMass[static_cast<std::size_t>(i)];
    }
  } catch (const std::exception& e) {
    table.messages.push_back(e.what());
    return table;
  }
  const auto atom = [](int a) { return static_cast<std::size_t>(a); };

  // Which bonds may be cut.
  std::vector<std::uint8_t>& cleavable = table.cleavableBond;
  cleavable.assign(static_cast<std::size_t>(m.b + 1), 1);
  cleavable[0] = 0;
  for (int k = 1; k <= m.b; ++k) {
    const kit::BondRecord& bond = m.bonds[atom(k)];
    if (!switches.aromatic && bond.code == kit::kResonance) cleavable[atom(k)] = 0;
    if (!switches.doubleBonds && bond.code == kit::kDouble) cleavable[atom(k)] = 0;
    if (!switches.hydrogen && (m.element[atom(bond.first)] == kHydrogen ||
                               m.element[atom(bond.second)] == kHydrogen))
      cleavable[atom(k)] = 0;
  }
  const RingMarks rings = FindRings(m, switches);
  for (int k = 1; k <= m.b; ++k) {
    const kit::BondRecord& bond = m.bonds[atom(k)];
    const bool bothProtected = rings.protectedRingAtom[atom(bond.first)] &&
                               rings.protectedRingAtom[atom(bond.second)];
    // Between two protected atoms the rings alone decide, overriding the switches above: a ring
    // bond stays whole, while the link between two protected rings, as in biphenyl, becomes
    // cleavable.
    if (bothProtected) cleavable[atom(k)] = rings.ringBond[atom(k)] ? 0 : 1;
  }
  int count = static_cast<int>(std::count(cleavable.begin() + 1, cleavable.end(), 1));
  if (count > kMaxCutBonds) count = ReduceMethyleneBonds(m, cleavable);
  if (count > kMaxCutBonds) {
    table.messages.push_back(kSpliterOverflow);
    return table;
  }
  // This comes after the ring rule, which could otherwise set the mark of such a bond again.
  for (int k = 1; k <= m.b; ++k)
    if (m.bonds[atom(k)].code == kNoSplitBond) cleavable[atom(k)] = 0;
  std::vector<AtomPair> cutList;
  for (int k = 1; k <= m.b; ++k)
    if (cleavable[atom(k)]) cutList.push_back({m.bonds[atom(k)].first, m.bonds[atom(k)].second});
  table.completed = true;
  if (cutList.empty()) {
    table.messages.push_back(kNoBondForSpliter);
    return table;
  }

  const int k = static_cast<int>(cutList.size());
  // With 3 bonds, a spinEdit1 of 5 becomes 4, that is at most 3 cuts.
  if (table.spinEdit1 - 1 > k) table.spinEdit1 = k + 1;
  const CutCombinations combinations = EnumerateCuts(k, table.spinEdit1 - 1, progress);
  if (combinations.overflow) table.messages.push_back(kCombinationOverflow);

  // The pieces each combination separates; a membership seen before is a repeat, and the first
  // one made is the one kept.
  std::vector<FragmentRow> unique;
  std::unordered_set<std::string> seen;
  // Each piece gets a stamp of its own; an atom stamped since the combination began lies in a
  // piece already taken, which it would only give again.
  std::vector<long long> stamp(atom(m.n + 1), 0);
  long long nextStamp = 0;
  std::vector<int> stack;
  // The fixed sizes hold because the limit test above leaves at most kMaxCutBonds entries in
  // cutList, and each cut adds two touched atoms.
  AtomPair cut[kMaxCutBonds];
  int touched[2 * kMaxCutBonds];
  std::string members(atom(m.n), '0');
  const long long total = static_cast<long long>(combinations.rows.size());
  for (long long r = 0; r < total; ++r) {
    if (progress && (r % 1024 == 0)) progress(FragmentStage::Combine, r, total);
    const std::uint32_t bits = combinations.rows[static_cast<std::size_t>(r)];
    std::size_t cuts = 0, touches = 0;
    for (int j = 0; j < k; ++j) {
      if (!((bits >> j) & 1u)) continue;
      cut[cuts++] = cutList[atom(j)];
      touched[touches++] = cutList[atom(j)].a;
      touched[touches++] = cutList[atom(j)].b;
    }
    // Sorting makes the order in which pieces are found depend on atom numbers, not on the cut
    // list.
    std::sort(touched, touched + touches);
    const long long begun = nextStamp;
    for (std::size_t t = 0; t < touches; ++t) {
      const int a = touched[t];
      if (stamp[atom(a)] > begun) continue;
      const long long piece = ++nextStamp;
      const int size = Flood(m, a, cut, cuts, stamp, piece, stack);
      // Cutting one bond of a ring leaves the molecule whole, and the flood then reaches all n
      // atoms: no fragment.
      if (size >= m.n) continue;
      for (int i = 1; i <= m.n; ++i) members[atom(i - 1)] = stamp[atom(i)] == piece ? '1' : '0';
      // In a chain A-B-C, cutting both bonds gives A, B and C, but A and C are known from the
      // single cuts; only B is new.
      if (!seen.insert(members).second) continue;
      double mass = 0;
      for (int i = 1; i <= m.n; ++i)
        if (stamp[atom(i)] == piece) mass += atomMass[atom(i)];
      unique.push_back({Mass15(mass), members, {}});
    }
  }
  Report(progress, FragmentStage::Combine, total, total);
  Report(progress, FragmentStage::Deduplicate, total, total);
  // The whole molecule and the empty fragment: their memberships are never a fragment's.
  unique.push_back({Mass15(table.molecularWeight), std::string(atom(m.n), '1'), " 1M"});
  // With an adduct added, the empty fragment gives a row at the adduct's own offset.
  unique.push_back({0.0, std::string(atom(m.n), '0'), {}});
  // Counts the whole molecule and the empty fragment too: 8 distinct pieces give 10.
  table.uniqueRows = static_cast<int>(unique.size());

  std::vector<FragmentRow> all = std::move(unique);
  for (FragmentRow& row : all)
    if (row.label.find("1M") == std::string::npos) row.label += " 1frg";
  // The size is taken before the loop so that appended rows are not doubled in turn. Each new row
  // is complete before push_back can move the storage parent refers to.
  const std::size_t r0 = all.size();
  for (std::size_t i = 0; i < r0; ++i) {
    const FragmentRow& parent = all[i];
    all.push_back({Mass15(2 * parent.mass), parent.members,
                   parent.label.find("1M") != std::string::npos ? " 2M" : " 2frg"});
  }
  const std::size_t p = all.size();
  all.reserve(p * (adducts.size() + 1));
  // Single and doubled rows both get adducts: 10 unique rows become 20 with the doubled ones and,
  // with 3 adducts, 80 in all.
  for (std::size_t i = 0; i < p; ++i)
    for (const Adduct& e : adducts)
      all.push_back({Mass15(all[i].mass + e.offset), all[i].members, all[i].label + " " + e.name});

  SortFragmentsByMass(all);
  table.rows = std::move(all);
  return table;
}

}  // namespace zx::massfrag
