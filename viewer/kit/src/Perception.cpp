/*
 * Derives what the viewer needs beyond the raw molecule text: orbital codes for the atoms,
 * aromatic rings, crystal faces and a canonical atom numbering. The first three read bonds from
 * the shared model and coordinates from the text, and store their results in the model, so both
 * must describe the same atoms in the same order. FindAromaticRings has to run before
 * AssignOrbitalTypes, which reads the InAromaticRing flags. The renumbering works on the text
 * alone, checks it first and leaves the model untouched. Atoms, rings and ring members are
 * numbered from 1, with index 0 as an unused slot.
 */
#include "viewerkit/Perception.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datafiles/DataFile.h"
#include "datafiles/DataMatrix.h"
#include "platform/Messages.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

namespace {

Point3 TextPoint(const MoleculeText& text, int i) {
  const AtomXyz a = text.AtomCoords(i);
  return {a.x, a.y, a.z};
}

// Coordinates of atoms 1..n from the atom lines (index 0 unused).
std::vector<Point3> TextPoints(const MoleculeText& text, int n) {
  std::vector<Point3> p(static_cast<std::size_t>(n) + 2);
  for (int i = 1; i <= n; ++i) p[static_cast<std::size_t>(i)] = TextPoint(text, i);
  return p;
}

}  // namespace

// ---------------------------------------------------------------- out-of-plane angle

void ComputeOutOfPlaneAngle(TMoleculeModel& model, const MoleculeText& text, int atom,
                            double viewScale) {
  // Takes the first three bonded atoms in number order, finds the normal of their plane and stores
  // how far the bond to the first one departs from a right angle with it. A flat centre has the
  // bond at 90 degrees to the normal and so gets 0.
  const int n = model.AtomCount;
  if (atom < 1 || atom > n) return;
  int nb[3] = {n, n, n};  // a scan that finds nothing takes the last atom
  int found = 0;
  for (int j = 1; j <= n && found < 3; ++j)
    if (j != atom && model.Bond(atom, j) != 0) nb[found++] = j;
  auto scene = [&](int i) {
    const Point3 p = TextPoint(text, i);
    return Point3{(p.x - model.CentreX) * viewScale, (p.y - model.CentreY) * viewScale,
                  (p.z - model.CentreZ) * viewScale};
  };
  const Point3 a = scene(atom), n1 = scene(nb[0]), n2 = scene(nb[1]), n3 = scene(nb[2]);
  const Point3 nn = PlaneNormal(n1, n2, n3);
  // BondAngle takes points, not directions, so the normal is turned into a point ten lengths away
  // from the atom.
  const Point3 far{a.x + 10 * nn.x, a.y + 10 * nn.y, a.z + 10 * nn.z};
  model.OutOfPlaneAngle[static_cast<std::size_t>(atom)] = BondAngle(a, n1, far) - 90;
}

// ---------------------------------------------------------------- orbital types and valence checks

std::vector<std::string> AssignOrbitalTypes(TMoleculeModel& model, const MoleculeText& text,
                                            const ElementTable& table,
                                            const OrbitalTypeOptions& options) {
  // Chooses two codes for each atom, p and s, from its element, its number of neighbours, its
  // charge digit and, for end atoms, the surroundings of the partner. Both start at 0, and cases
  // without a matching rule leave them so. Valence complaints are collected and returned; they do
  // not stop the loop.
  std::vector<std::string> messages;
  auto message = [&](const std::string& s) {
    messages.push_back(s);
    if (options.showMessages) ShowError(s);
  };
  const int n = model.AtomCount;
  const bool crystal = model.CrystalMode;
  const OrbitalTypeRules& rules = options.rules;
  auto element = [&](int j) { return table.Index(text.AtomSymbol(j)); };
  auto partnerUpToMgP = [&](double oop) {
    return !rules.outOfPlaneTestUpToMg || std::fabs(oop - 180) > rules.outOfPlaneDegrees ? 4 : 1;
  };
  // Neighbours of x without the two given atoms; callers with one atom to leave out pass it twice.
  auto others = [&](int x, int except1, int except2) {
    std::vector<int> out;
    for (int j : model.Neighbours(x))
      if (j != except1 && j != except2) out.push_back(j);
    return out;
  };
  for (int i = 1; i <= n; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    int p = 0, s = 0;
    const int z = element(i);
    // ApplyHydrogenRule reads these numbers at the end, so they are stored for every atom,
    // including those without an orbital rule.
    model.AtomicNumber[si] = static_cast<std::uint8_t>(z);
    const std::vector<int> nb = model.Neighbours(i);
    const int l = static_cast<int>(nb.size());
    // In the V2000 charge field, digit 5 means charge -1, 3 means +1 and 0 means no charge; the
    // tests below compare the character itself.
    const char charge = text.ChargeDigit(i);
    // Needs at least two neighbours, so it may be called only where l is 2 or more.
    auto linear = [&]() {
      const double t = BondAngleOrLinear(TextPoint(text, i), TextPoint(text, nb[0]), TextPoint(text, nb[1]));
      return std::fabs(t - 180) <= rules.straightDegrees;
    };
    const bool aromatic = model.InAromaticRing[si];
    // X of the partner rule: the partner's first neighbour, the atom itself when so chosen.
    auto partnerX = [&](int x, const std::vector<int>& ox) {
      // The list ox must not be empty unless the self option is on; the callers use this with
      // exactly one entry. With the option on, the result can be atom i itself.
      return rules.partnerXMayBeSelf ? model.Neighbours(x)[0] : ox[0];
    };
    switch (z) {
      case 1:
        if (l > 2) message("Valence at H is not right");
        break;
      case 3:
        if (l > 1 && !crystal) message("Valence at Li is not right");
        s = 12;
        break;
      case 5:
      case 13:
        if (l == 3) p = 1;
        break;
      case 6:
      case 14:
        // For carbon and silicon the neighbour count decides first. Four neighbours match no
        // branch and leave both codes at 0.
        if (l == 1) {
          p = 2;
          if (charge == '5') s = 6;
        } else if (l == 2) {
          // Two neighbours in a straight line, within the tolerance of the rules, give p = 2; a
          // bent arrangement gives an s code that differs between carbon and silicon.
          if (linear()) p = 2;
          else s = (z == 6) ? 3 : 2;
        } else if (l == 3) {
          if (charge == '5') s = 1;
          else p = 1;
        }
        break;
      case 7:
        if (l == 1) {
          p = 2;
          s = charge == '5' ? 10 : 6;
        } else if (l == 2) {
          if (charge == '0') {
            p = 1;
            s = 2;
          } else if (charge == '3') {
            p = 2;
          }
        } else if (l == 3) {
          if (aromatic) p = 1;
          else s = 1;
        }
        break;
      case 8:
        if (l == 1) {
          const int x = nb[0];
          const int zx = element(x);
          if (zx == 8) {
            p = 3;
            // This leaves the switch, not just the if, so an oxygen bound to one oxygen skips the
            // partner rules and keeps s = 0.
            break;
          }
          // The partner's remaining neighbours decide the rest: one, two, three or four of them
          // each have their own branch.
          const std::vector<int> ox = others(x, i, i);
          const int k = static_cast<int>(ox.size());
          if (k == 1) {
            const int y = partnerX(x, ox);
            const int m = static_cast<int>(others(y, x, i).size());
            if (m >= 1) {
              if (zx == 7) {
                p = 5;
                s = 9;
              } else {
                p = 1;
                s = 3;
              }
            } else {
              p = 1;
              s = 11;
            }
            // Overrides the codes set just above. In carbon dioxide the partner carbon has an
            // oxygen on its other side, so s goes from 11 to 6 while p stays 1.
            if (zx == 6 && element(y) != 6) {
              p = 1;
              s = 6;
            }
          } else if (k == 2) {
            s = 4;
            // The angle is computed for the partner x and stored under its index, so it must be
            // read back with x, not with i.
            ComputeOutOfPlaneAngle(model, text, x, options.viewScale);
            const double oop = model.OutOfPlaneAngle[static_cast<std::size_t>(x)];
            if (zx <= 12) {
              p = partnerUpToMgP(oop);
            } else {
              p = std::fabs(oop) > rules.outOfPlaneDegrees ? 8 : 7;
              // Withdraws the 4 set at the top of this branch; partners beyond magnesium keep only
              // a p code.
              s = 0;
            }
          } else if (k == 3) {
            p = 9;
            s = 0;
          } else if (k == 4) {
            p = 9;
          }
        } else if (l == 2) {
          if (aromatic) {
            p = 1;
            s = 2;
          } else if (element(nb[0]) == 8 && element(nb[1]) == 8) {
            p = 2;
          } else {
            s = 3;
          }
        }
        break;
      case 9:
        if (l != 1 && !crystal) message("Valence at F is not right");
        p = 7;
        break;
      case 11:
        // Crystal mode silences the valence messages for the metals and fluorine, but the codes
        // are assigned either way.
        if (l != 1 && !crystal) message("Valence at Na is not right");
        s = 12;
        break;
      case 12:
        if (l != 2 && !crystal) message("Valence at Mg is not right");
        s = 12;
        break;
      case 15:
        if (l == 3) s = 1;
        else if (l > 3) s = 12;
        break;
      case 16:
        if (l == 1) {
          const int x = nb[0];
          const int zx = element(x);
          const std::vector<int> ox = others(x, i, i);
          const int k = static_cast<int>(ox.size());
          if (k == 1) {
            if (zx == 6 && element(partnerX(x, ox)) != 6) {
              p = 1;
              s = 11;
            }
          } else if (k == 2) {
            s = 4;
            if (zx > 12) {
              p = 4;
              s = 5;
            } else {
              ComputeOutOfPlaneAngle(model, text, x, options.viewScale);
              p = partnerUpToMgP(model.OutOfPlaneAngle[static_cast<std::size_t>(x)]);
            }
          } else if (k == 3) {
            p = 9;
            s = 0;
          }
        } else if (l == 2) {
          if (aromatic) {
            p = 1;
            s = 2;
          } else {
            s = 3;
          }
        } else if (l == 3) {
          s = 1;
        } else if (l > 3) {
          s = 12;
        }
        break;
      case 17:
      case 35:
      case 53:
        if (l <= 1 || crystal) {
          p = 7;
        } else {
          message(std::string("Valence at ") + (z == 17 ? "Cl" : z == 35 ? "Br" : "I") + " is not right");
          // With two to four neighbours the halogen still gets a code after the message; from five
          // on both codes stay 0.
          if (l < 5) p = 1;
        }
        break;
      case 19:
        if (l != 1 && !crystal) message("Valence at K is not right");
        s = 12;
        break;
      case 20:
        if (l != 2 && !crystal) message("Valence at Ca is not right");
        s = 12;
        break;
      case 24:
        p = 12;
        break;
      case 25:
      case 26:
      case 78:
      case 80:
        s = 12;
        break;
      default:
        break;
    }
    model.POrbitalCode[si] = static_cast<std::uint8_t>(p);
    model.HybridCode[si] = static_cast<std::uint8_t>(s);
  }
  for (int i = 1; i <= n; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    // The class arrays start as copies of the codes, so running this function again overwrites
    // changes made to them since.
    model.PLobeClass[si] = model.POrbitalCode[si];
    model.HybridLobeClass[si] = model.HybridCode[si];
  }
  ApplyHydrogenRule(model, rules);
  return messages;
}

// Needs AtomicNumber to be filled for all atoms. From seven carbon, nitrogen and oxygen atoms on,
// the plain hydrogen count is stored, which may be 0; below that the result is at least 1.
int ApplyHydrogenRule(TMoleculeModel& model, const OrbitalTypeRules& rules) {
  int hydrogens = 0, cno = 0;
  for (int i = 1; i <= model.AtomCount; ++i) {
    const int z = model.AtomicNumber[static_cast<std::size_t>(i)];
    if (z == 1) ++hydrogens;
    if (z >= 6 && z <= 8) ++cno;
  }
  // Fewer than 7 carbon, nitrogen and oxygen atoms: the orbital buttons are enabled even
  // without hydrogen atoms (the viewer keeps benzene's 6; the AVI creators count 1).
  if (cno < 7) hydrogens = rules.fewCnoCountIsOne ? 1 : std::max(hydrogens, 1);
  model.HydrogenCount = hydrogens;
  return hydrogens;
}

// ---------------------------------------------------------------- aromatic rings

double RingRadius(int size) {
  switch (size) {
    case 3: return 0.1;
    case 4: return 0.35;
    case 5: return 0.55;
    case 6: return 0.75;
    case 7: return 0.95;
    // Sizes outside 3 to 7 get radius 0; the ring search below produces none of them.
    default: return 0;
  }
}

namespace {
// The candidate list is bounded so that it cannot grow without end; candidates beyond the
// bound are not recorded.
constexpr std::size_t kMaxCandidates = 200000;
}  // namespace

bool FindAromaticRings(TMoleculeModel& model, const MoleculeText& text) {
  const int n = model.AtomCount;
  const int b = model.BondCount;
  // A ring needs at least three resonance bonds. This return comes before any change to the model,
  // so rings and flags from an earlier run stay in place.
  if (CountBondLinesWithCode(text, n, b, kResonance) < 3) return false;
  // The coordinates are parsed once up front, since the nested loops use them again and again.
  const std::vector<Point3> P = TextPoints(text, n);
  auto M = [&](int x, int y) { return model.Bond(x, y); };
  auto four = [&](int x, int y) { return model.Bond(x, y) == 4; };
  // The middle argument is the vertex, while BondAngle expects the vertex first.
  auto angle = [&](int a, int v, int c) {
    return BondAngle(P[static_cast<std::size_t>(v)], P[static_cast<std::size_t>(a)], P[static_cast<std::size_t>(c)]);
  };
  std::vector<RingRecord> cand;
  auto add = [&](std::initializer_list<int> members) {
    if (cand.size() >= kMaxCandidates) return;
    RingRecord r;
    r.size = static_cast<int>(members.size());
    int k = 1;
    for (int a : members) r.members[static_cast<std::size_t>(k++)] = a;
    cand.push_back(r);
  };
  // Grows paths along bonds of code 4 and records one as soon as its last atom is bonded back to
  // a1. Requiring a1 < a2 fixes a direction for the starting bond, yet a ring is still found from
  // several of its bonds: a regular six-ring gives 6 candidates, which are merged further down.
  for (int a1 = 1; a1 <= n; ++a1)
    for (int a2 = a1 + 1; a2 <= n; ++a2) {
      if (!four(a1, a2)) continue;
      for (int a3 = 1; a3 <= n; ++a3) {
        if (!four(a2, a3) || a3 == a1 || a3 == a2) continue;
        if (four(a1, a3)) {
          add({a1, a2, a3});
          continue;
        }
        // Any other bond back to an earlier atom is a shortcut across the path, so the path is
        // given up. The deeper levels make the same test against all atoms but the direct
        // predecessor.
        if (M(a1, a3) != 0) continue;
        for (int a4 = 1; a4 <= n; ++a4) {
          // Written as a negated comparison so that an angle that is not a number is refused as
          // well.
          if (!four(a3, a4) || a4 == a1 || a4 == a2 || a4 == a3 || !(angle(a2, a3, a4) < 130)) continue;
          if (four(a1, a4)) {
            add({a1, a2, a3, a4});
            continue;
          }
          if (M(a1, a4) != 0 || M(a2, a4) != 0) continue;
          for (int a5 = 1; a5 <= n; ++a5) {
            if (!four(a4, a5) || a5 == a1 || a5 == a2 || a5 == a3 || a5 == a4 ||
                !(angle(a3, a4, a5) < 130))
              continue;
            if (four(a1, a5)) {
              add({a1, a2, a3, a4, a5});
              continue;
            }
            if (M(a1, a5) != 0 || M(a2, a5) != 0 || M(a3, a5) != 0) continue;
            for (int a6 = 1; a6 <= n; ++a6) {
              if (!four(a5, a6) || a6 == a1 || a6 == a2 || a6 == a3 || a6 == a4 || a6 == a5 ||
                  !(angle(a4, a5, a6) < 130))
                continue;
              if (four(a1, a6)) {
                add({a1, a2, a3, a4, a5, a6});
                continue;
              }
              if (M(a1, a6) != 0 || M(a2, a6) != 0 || M(a3, a6) != 0 || M(a4, a6) != 0) continue;
              for (int a7 = 1; a7 <= n; ++a7) {
                // Seven is the largest size, so the last atom must close the ring directly; it has
                // to be bonded to both a6 and a1.
                if (!four(a6, a7) || a7 == a1 || a7 == a2 || a7 == a3 || a7 == a4 || a7 == a5 ||
                    a7 == a6 || !four(a1, a7))
                  continue;
                add({a1, a2, a3, a4, a5, a6, a7});
              }
            }
          }
        }
      }
    }
  std::fill(model.InAromaticRing.begin(), model.InAromaticRing.end(), false);
  RingList& rings = model.AromaticRings;
  // Entry 0 is a placeholder, which keeps count equal to the index of the last ring.
  rings.entries.assign(1, RingRecord{});
  rings.count = 0;
  for (const RingRecord& c : cand) {
    const int m = c.size;
    Point3 centre;
    for (int j = 1; j <= m; ++j) {
      const int a = c.members[static_cast<std::size_t>(j)];
      // Members are flagged before the duplicate test, so atoms of a dropped candidate count as
      // aromatic too.
      model.InAromaticRing[static_cast<std::size_t>(a)] = true;
      const Point3& p = P[static_cast<std::size_t>(a)];
      centre.x += p.x;
      centre.y += p.y;
      centre.z += p.z;
    }
    centre.x /= m;
    centre.y /= m;
    centre.z /= m;
    bool duplicate = false;
    for (int k = 1; k <= rings.count && !duplicate; ++k) {
      const Point3& o = rings.entries[static_cast<std::size_t>(k)].centre;
      const double dx = o.x - centre.x, dy = o.y - centre.y, dz = o.z - centre.z;
      // Two candidates whose centres lie less than 1.0 apart are taken as the same ring, and the
      // first one found is kept.
      duplicate = std::sqrt(dx * dx + dy * dy + dz * dz) < 1.0;
    }
    if (duplicate) continue;
    RingRecord r = c;
    r.centre = centre;
    Point3 axis;
    // Adds the normals of the triangles formed by the centre and two successive members. Using
    // several of them evens out a ring that is not quite flat; the closing pair is left out, which
    // gives m - 1 normals.
    for (int j = 1; j <= m - 1; ++j) {
      const Point3 q = PlaneNormal(centre, P[static_cast<std::size_t>(c.members[static_cast<std::size_t>(j)])],
                                   P[static_cast<std::size_t>(c.members[static_cast<std::size_t>(j + 1)])]);
      axis.x += q.x;
      axis.y += q.y;
      axis.z += q.z;
    }
    // Mean of the normals times 100: a six-ring sums 5 normals, so the factor is 20.
    const double f = 100.0 / (m - 1);
    r.axisPoint = {axis.x * f, axis.y * f, axis.z * f};
    r.radius = RingRadius(m);
    rings.entries.push_back(r);
    ++rings.count;
  }
  return rings.count > 0;
}

// ---------------------------------------------------------------- canonical renumbering

void RenumberMoleculeLines(MoleculeText& text, const std::vector<int>& newOrder,
                           const std::vector<int>& newNumber) {
  // The two lists are inverse to each other: newOrder gives the old atom for a new place,
  // newNumber the new number for an old atom. Atom lines move, while bond lines keep their order
  // and get new atom numbers.
  const int n = text.AtomCount();
  const int b = text.BondCount();
  std::vector<std::string> body;
  body.reserve(static_cast<std::size_t>(n + b));
  for (int k = 1; k <= n; ++k)
    body.emplace_back(text.AtomLineOf(newOrder[static_cast<std::size_t>(k)]));
  for (int k = 1; k <= b; ++k) {
    const std::string_view old = text.BondLineOf(k);
    const BondRecord br = text.Bond(k);
    body.push_back(Right3(newNumber[static_cast<std::size_t>(br.first)]) +
                   Right3(newNumber[static_cast<std::size_t>(br.second)]) +
                   std::string(Field(old, 7, 86)));
  }
  // Written back only after all lines have been collected, because the loops above still read the
  // old lines from the same text.
  for (std::size_t i = 0; i < body.size(); ++i) text.SetLine(i + 4, std::move(body[i]));
}

CanonicalResult CanonicalValues(const MoleculeText& text) {
  // Ranks atoms by how well connected their surroundings are: all start at 1, and each pass
  // replaces a value by the sum over the neighbours, divided by the total. Bond codes play no
  // part. Failure is reported through the message, with ok not set.
  CanonicalResult r;
  const std::string problem = CheckMoleculeText(text);
  if (!problem.empty()) {
    r.message = problem;
    return r;
  }
  const int n = text.AtomCount();
  const int b = text.BondCount();
  if (n < 1) {
    r.message = "The molecule has no atoms to renumber";
    return r;
  }
  // Room for atoms 1 to n plus a spare slot at either end; KanonUzlyText gets n back by
  // subtracting 2.
  const std::size_t a = static_cast<std::size_t>(n) + 2;
  std::vector<std::vector<int>> adj(a);
  std::vector<unsigned char> seen(a * a, 0);
  for (int k = 1; k <= b; ++k) {
    const BondRecord br = text.Bond(k);
    if (br.first == br.second) continue;  // a self-bond adds nothing (it is no adjacency)
    const std::size_t x = static_cast<std::size_t>(br.first), y = static_cast<std::size_t>(br.second);
    // A bond listed twice, in either direction, counts once; otherwise it would add the
    // neighbour's value twice.
    if (seen[x * a + y]) continue;
    seen[x * a + y] = seen[y * a + x] = 1;
    adj[x].push_back(br.second);
    adj[y].push_back(br.first);
  }
  // With sorted neighbours the sums are added in atom order, so rounding does not depend on the
  // order of the bond lines.
  for (auto& l : adj) std::sort(l.begin(), l.end());
  std::vector<double> oldv(a, 0.0), newv(a, 0.0);
  for (int i = 1; i <= n; ++i) oldv[static_cast<std::size_t>(i)] = 1.0;
  // The limit on passes is needed because some molecules do not settle. A chain of three atoms
  // alternates between 0.25, 0.5, 0.25 and three equal values, and stops at pass 51 with the
  // former.
  for (int pass = 1; pass <= 51; ++pass) {
    r.passes = pass;
    double t = 0;
    for (int i = 1; i <= n; ++i) {
      double sum = 0;
      for (int j : adj[static_cast<std::size_t>(i)]) sum += oldv[static_cast<std::size_t>(j)];
      newv[static_cast<std::size_t>(i)] = sum;
      t += sum;
    }
    if (!(t > 0)) {
      // A molecule without bonds (T = 0): refused, the numbering stays.
      r.message = "The molecule has no bonds: the atoms keep their numbers";
      return r;
    }
    double d = 0;
    for (int i = 1; i <= n; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      newv[s] /= t;
      d += (oldv[s] - newv[s]) * (oldv[s] - newv[s]);
      oldv[s] = newv[s];
    }
    // Mean squared change per atom, compared with the limit after the new values have been taken
    // over.
    d /= n;
    if (d < 1e-6) break;
  }
  r.values = oldv;
  // The sort works on a copy, so values stays in atom order while sortedKeys and sortedIndex are
  // in sorted order.
  std::vector<double> keys = oldv;
  std::vector<int> index(a, 0);
  for (int i = 1; i <= n; ++i) index[static_cast<std::size_t>(i)] = i;
  SortKeysWithIndex(keys, index, 1, n);
  r.newOrder.assign(a, 0);
  r.newNumber.assign(a, 0);
  r.sortedIndex = index;
  r.sortedKeys = keys;
  for (int k = 1; k <= n; ++k) {
    const int old = index[static_cast<std::size_t>(k)];
    // The numbering runs against the sorted order: with n = 3, the atom in sorted place 3 gets
    // number 1 and the one in place 1 gets number 3.
    r.newOrder[static_cast<std::size_t>(n - k + 1)] = old;
    r.newNumber[static_cast<std::size_t>(old)] = n - k + 1;
  }
  // Set only here, once all lists are filled, so callers must test it before using them.
  r.ok = true;
  return r;
}

namespace {
std::string Exponent5(double v) {
  char buf[64];
  // Four decimals and an exponent: 0.25 becomes "2.5000E-01".
  std::snprintf(buf, sizeof buf, "%.4E", v);
  return buf;
}
}  // namespace

std::vector<std::string> KanonUzlyLines(const CanonicalResult& result, const std::string& moleculeFileName) {
  return SplitLines(KanonUzlyText(result, moleculeFileName));
}

std::string KanonUzlyText(const CanonicalResult& result, const std::string& moleculeFileName) {
  // A result with empty lists gives -2 here; the max below then leaves a table with just its
  // heading row.
  const int n = static_cast<int>(result.sortedIndex.size()) - 2;
  TDataMatrix m(3, std::max(n, 0) + 1);
  m.SetCell(0, 0, kFamilyWord);
  m.SetCell(1, 0, "Cislo atomu");
  m.SetCell(2, 0, "Hodnota uzlu");
  for (int k = 1; k <= n; ++k) {
    m.SetCell(0, k, std::to_string(k));
    // Old atom number in sorted order, so the atom in row k receives the new number n - k + 1.
    m.SetCell(1, k, std::to_string(result.sortedIndex[static_cast<std::size_t>(k)]));
    m.SetCell(2, k, Exponent5(result.sortedKeys[static_cast<std::size_t>(k)]));
  }
  return DataFileText(moleculeFileName, m);
}

CanonicalResult CanonicalRenumber(MoleculeText& text, const std::string& moleculeFileName,
                                  const std::string& resultsFolder, bool showMessages) {
  // The new lines are built in a copy, and the caller's text is replaced as the last step. A
  // failed check or a failed write therefore leaves that text as it was.
  CanonicalResult r = CanonicalValues(text);
  if (!r.ok) {
    if (showMessages) ShowError(r.message);
    return r;
  }
  // 7. The new atom and bond lines.
  MoleculeText renumbered = text;
  RenumberMoleculeLines(renumbered, r.newOrder, r.newNumber);
  // 8. "KanonUzly.dat".
  const std::string fileText = KanonUzlyText(r, moleculeFileName);
  r.dataFileLines = SplitLines(fileText);
  // An empty folder means no file is written; the lines are still returned in the result.
  if (!resultsFolder.empty()) {
    std::string path = resultsFolder;
    if (path.back() != '/' && path.back() != '\\') path += '/';
    path += kKanonFileName;
    if (!WriteWholeFile(path, fileText)) {
      // The order lists stay filled here although ok is false, so they do not show that the text
      // was renumbered.
      r.ok = false;
      r.message = "Cannot write the file " + path;
      if (showMessages) ShowError(r.message);
      return r;
    }
  }
  // 9.
  text = std::move(renumbered);
  return r;
}

// ---------------------------------------------------------------- crystal faces

namespace {
// The face list is bounded so that it cannot grow without end; entries beyond the bound are
// not recorded.
constexpr std::size_t kMaxFaces = 200000;
}  // namespace

bool FindCrystalFaces(TMoleculeModel& model, const MoleculeText& text) {
  const int n = model.AtomCount;
  const int b = model.BondCount;
  // Three edges are the least a face can have. As in the ring search, this return leaves earlier
  // results in the model.
  if (CountBondLinesWithCode(text, n, b, kCrystalEdge) < 3) return false;
  const std::vector<Point3> P = TextPoints(text, n);
  auto edge = [&](int x, int y) { return x != y && model.Bond(x, y) == kCrystalEdge; };
  auto pt = [&](int a) { return P[static_cast<std::size_t>(a)]; };
  RingList& faces = model.CrystalFaces;
  // Faces are added straight to the model without merging. A closed walk is met from each starting
  // atom and in both directions, so one triangle gives 6 entries.
  faces.entries.assign(1, RingRecord{});
  faces.count = 0;
  // Slots 1 to 8 hold the current path; the recursion shares this one array, each depth
  // overwriting its own slot.
  std::array<int, 9> path{};
  auto record = [&](int k) {
    // The size includes the placeholder at index 0, so up to kMaxFaces real faces are kept.
    if (faces.entries.size() > kMaxFaces) return;
    RingRecord r;
    r.size = k;
    for (int j = 1; j <= k; ++j) r.members[static_cast<std::size_t>(j)] = path[static_cast<std::size_t>(j)];
    faces.entries.push_back(r);
    ++faces.count;
  };
  // Extends the path a1..a(k-1) by ak.
  auto extend = [&](auto& self, int k) -> void {
    // The lambda receives itself as an argument because it cannot refer to its own name while its
    // type is being deduced.
    const int prev = path[static_cast<std::size_t>(k - 1)];
    for (int ak = 1; ak <= n; ++ak) {
      if (!edge(prev, ak)) continue;
      bool inPath = false;
      for (int j = 1; j < k; ++j) inPath = inPath || path[static_cast<std::size_t>(j)] == ak;
      if (inPath) continue;
      path[static_cast<std::size_t>(k)] = ak;
      // A face is closed when the new atom has an edge to a1 and no bond of any kind to the atoms
      // in between, its predecessor excepted.
      bool closes = edge(path[1], ak);
      for (int j = 2; j <= k - 2 && closes; ++j)
        if (model.Bond(path[static_cast<std::size_t>(j)], ak) != 0) closes = false;
      if (closes) {
        // Every run of four successive atoms must have a dihedral angle below 10 degrees either
        // way: a four-atom face has one such run, a six-atom face three. A closed path that fails
        // is dropped, not extended.
        bool planar = true;
        for (int j = 1; j <= k - 3 && planar; ++j)
          planar = std::fabs(DihedralAngle(pt(path[static_cast<std::size_t>(j)]),
                                           pt(path[static_cast<std::size_t>(j + 1)]),
                                           pt(path[static_cast<std::size_t>(j + 2)]),
                                           pt(path[static_cast<std::size_t>(j + 3)]))) < 10;
        if (planar) record(k);
      } else if (k < 8) {
        self(self, k + 1);
      }
    }
  };
  for (int a1 = 1; a1 <= n; ++a1)
    for (int a2 = 1; a2 <= n; ++a2) {
      if (!edge(a1, a2)) continue;
      for (int a3 = 1; a3 <= n; ++a3) {
        if (!edge(a2, a3) || a3 == a1) continue;
        path[1] = a1;
        path[2] = a2;
        path[3] = a3;
        // Three points are flat by nature, so a triangle is recorded without the dihedral test,
        // and its path is not extended.
        if (edge(a1, a3))
          record(3);
        else
          extend(extend, 4);
      }
    }
  // Clears the atom flags that FindAromaticRings sets, while its ring list is left alone.
  std::fill(model.InAromaticRing.begin(), model.InAromaticRing.end(), false);
  for (int k = 1; k <= faces.count; ++k) {
    RingRecord& f = faces.entries[static_cast<std::size_t>(k)];
    Point3 c;
    for (int j = 1; j <= f.size; ++j) {
      const Point3 p = pt(f.members[static_cast<std::size_t>(j)]);
      c.x += p.x;
      c.y += p.y;
      c.z += p.z;
    }
    c.x /= f.size;
    c.y /= f.size;
    c.z /= f.size;
    f.centre = c;
    const Point3 p1 = pt(f.members[1]), p2 = pt(f.members[2]), p3 = pt(f.members[3]);
    Point3 nn = PlaneNormal(p1, p2, p3);
    // The sign tells on which side of the face the origin lies. Flipping by it ties the normal to
    // that side instead of to the direction in which the atoms were walked.
    if (DihedralAngle(p1, p2, p3, Point3{}) < 0) nn = {-nn.x, -nn.y, -nn.z};
    // Distance of the face centre from the origin, which assumes coordinates where the origin has
    // a meaning for the crystal.
    double d = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    if (!(d > 1e-12)) {
      // A face centre at the origin gives no length to divide by: the unit normal.
      d = std::sqrt(nn.x * nn.x + nn.y * nn.y + nn.z * nn.z);
      // A zero normal would otherwise lead to a division by zero; with 1 the axis point simply
      // becomes the origin.
      if (!(d > 0)) d = 1;
    }
    // The normal is divided by the distance of the face, so of two parallel faces the farther one
    // has the shorter vector: distance 4 gives a quarter of the normal.
    f.axisPoint = {nn.x / d, nn.y / d, nn.z / d};
  }
  return faces.count > 0;
}

}  // namespace zx::kit
