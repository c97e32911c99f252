/*
 * Builds small molecules of known shape and turns them into TForceField inputs for the normal mode
 * tests. Each molecule function returns atoms, bonds, a linear flag and a flat-pair rule; Field()
 * sends atoms and bonds through MakeField, then sets the rule. Coordinates are written by hand or
 * computed from angles about y, so no file is read.
 */
#pragma once
// Molecules written by the tests in the standard frame (main axis along y), as force fields.
#include <cmath>
#include <map>
#include <vector>

#include "vibrations/NormalModes.h"

namespace zx::vibrations::modes_test {

struct Atom {
  int element;
  double x, y, z;
};
struct Bond {
  int a, b, code;  // atoms from 0
};

// Electronegativities, the force-field values of the element table.
inline double ElementValueOf(int element) {
  // Built on the first call and only read afterwards. An element outside the table does not fail
  // but enters the field with the value 0.0, so a molecule with a new element needs an entry here.
  static const std::map<int, double> values = {{1, 2.20}, {5, 2.04}, {6, 2.55}, {7, 3.04},
                                               {8, 3.44}, {9, 3.98}, {16, 2.58}, {17, 3.16}};
  const auto it = values.find(element);
  return it == values.end() ? 0.0 : it->second;
}

inline TForceField MakeField(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  TForceField f;
  const int n = static_cast<int>(atoms.size());
  // Row-major n x n table; 0 stays for every pair that has no bond in the list.
  f.BondCodes.assign(static_cast<std::size_t>(n * n), 0);
  for (const Atom& a : atoms) {
    f.Positions.push_back({a.x, a.y, a.z});
    f.Elements.push_back(a.element);
    f.ElementValues.push_back(ElementValueOf(a.element));
  }
  for (const Bond& b : bonds) {
    // Both orders are written to keep the table symmetric. With n = 3, the water bond {0, 2, 1}
    // fills entries 0 * 3 + 2 = 2 and 2 * 3 + 0 = 6.
    f.BondCodes[static_cast<std::size_t>(b.a * n + b.b)] = b.code;
    f.BondCodes[static_cast<std::size_t>(b.b * n + b.a)] = b.code;
  }
  return f;
}

struct Molecule {
  const char* name;
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  // Field() does not pass this on; the solver takes linearity as a separate argument.
  bool linear = false;
  TFlatPairs flatPairs = TFlatPairs::AllAxes;
  TForceField Field() const {
    TForceField f = MakeField(atoms, bonds);
    f.FlatPairs = flatPairs;
    return f;
  }
};

inline Molecule Water() {
  return {"water", {{8, 0, 0.0656, 0}, {1, 0.7571, -0.5205, 0}, {1, -0.7571, -0.5205, 0}},
          {{0, 1, 1}, {0, 2, 1}}};
}

inline Molecule CarbonDioxide() {
  return {"carbon dioxide", {{6, 0, 0, 0}, {8, 0, 1.16, 0}, {8, 0, -1.16, 0}},
          {{0, 1, 2}, {0, 2, 2}}, true, TFlatPairs::AllAxes};
}

inline Molecule HydrogenCyanide() {
  return {"hydrogen cyanide", {{1, 0, 1.63, 0}, {6, 0, 0.57, 0}, {7, 0, -0.58, 0}},
          {{0, 1, 1}, {1, 2, 3}}, true, TFlatPairs::AllAxes};
}

inline Molecule Ammonia() {
  const double r = 0.94, h = -0.38;
  std::vector<Atom> atoms = {{7, 0, 0.12, 0}};
  for (int k = 0; k < 3; ++k) {
    const double t = 2 * M_PI * k / 3;
    atoms.push_back({1, r * std::sin(t), h, r * std::cos(t)});
  }
  return {"ammonia", atoms, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, false, TFlatPairs::MainAxisOnly};
}

inline Molecule Methane() {
  const double a = 0.63;
  return {"methane",
          {{6, 0, 0, 0}, {1, a, a, a}, {1, -a, -a, a}, {1, -a, a, -a}, {1, a, -a, -a}},
          {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}};
}

inline Molecule SulfurHexafluoride() {
  const double a = 1.56;
  return {"sulfur hexafluoride",
          {{16, 0, 0, 0}, {9, a, 0, 0}, {9, -a, 0, 0}, {9, 0, a, 0}, {9, 0, -a, 0}, {9, 0, 0, a},
           {9, 0, 0, -a}},
          {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}, {0, 6, 1}},
          false, TFlatPairs::Off};
}

// Benzene in the xz plane, six-fold axis along y.
inline Molecule Benzene() {
  Molecule m{"benzene", {}, {}, false, TFlatPairs::MainAxisOnly};
  for (int k = 0; k < 6; ++k) {
    const double t = M_PI * k / 3;
    m.atoms.push_back({6, 1.39 * std::cos(t), 0, 1.39 * std::sin(t)});
  }
  for (int k = 0; k < 6; ++k) {
    const double t = M_PI * k / 3;
    m.atoms.push_back({1, 2.47 * std::cos(t), 0, 2.47 * std::sin(t)});
  }
  for (int k = 0; k < 6; ++k) {
    // Even k gives the double bonds 0-1, 2-3 and 4-5, and the modulo closes the ring with 5-0.
    // Hydrogen k + 6 belongs to carbon k only while all six carbons are added first.
    m.bonds.push_back({k, (k + 1) % 6, k % 2 == 0 ? 2 : 1});
    m.bonds.push_back({k, k + 6, 1});
  }
  return m;
}

// No symmetry, every bond code.
inline Molecule Irregular() {
  return {"irregular",
          {{6, 0.1, 0.2, -0.3}, {8, 1.3, 0.1, 0.2}, {7, -0.9, 1.1, 0.4}, {1, 0.2, -1.0, -0.8},
           {17, -0.7, -0.4, 1.5}, {1, 2.0, 0.9, -0.4}},
          {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {0, 4, 4}, {1, 5, 5}, {2, 4, 6}}};
}

}  // namespace zx::vibrations::modes_test
