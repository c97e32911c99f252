#pragma once
// Small source matrices for the data set-up, column by column.
#include <memory>
#include <string>
#include <vector>

#include "equilibria/ComplexState.h"
#include "equilibria/Models.h"

namespace zx::equil::fx {

struct Column {
  std::string name, role;
  std::vector<std::string> cells;  // one per object; "" is a blank cell
};

// A state holding the columns as XYmat and their roles in XYrid (both role columns), with the
// model chosen (9 and 11, which no button gives, are set directly with four species).
inline std::unique_ptr<TComplexState> StateOf(int modelType, const std::vector<Column>& columns) {
  auto s = std::make_unique<TComplexState>();
  const int objects = columns.empty() ? 0 : static_cast<int>(columns[0].cells.size());
  s->XYmat = TDataMatrix(static_cast<int>(columns.size()) + 1, objects + 1);
  s->XYmat.SetCell(0, 0, "Zuba");
  s->XYrid = TDataMatrix(3, static_cast<int>(columns.size()) + 1);
  for (int i = 1; i <= objects; ++i) s->XYmat.SetCell(0, i, "obj" + std::to_string(i));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int col = static_cast<int>(c) + 1;
    s->XYmat.SetCell(col, 0, columns[c].name);
    s->XYrid.SetCell(0, col, columns[c].name);
    s->XYrid.SetCell(1, col, columns[c].role);
    s->XYrid.SetCell(2, col, columns[c].role);
    for (std::size_t i = 0; i < columns[c].cells.size(); ++i)
      s->XYmat.SetCell(col, static_cast<int>(i) + 1, columns[c].cells[i]);
  }
  if (const TModelButton* b = ButtonOfModel(modelType)) {
    ChooseModel(*s, b->Button);
  } else {
    s->ModelType = modelType;
    s->SpeciesCount = 4;
    s->ComponentCount = 4;
    s->CheckedButton = 5;
  }
  s->StringGrid_t.SetSize(s->ComponentCount + 1, s->XYmat.RowCount());
  return s;
}

// A metal-ligand titration: object 1 ligand only, 2 metal only, 3..6 mixtures; volume,
// metal, ligand and `waves` wavelength columns 400, 410, ...
inline std::vector<Column> MetalLigandColumns(int waves = 5) {
  std::vector<Column> cols = {
      {"V", "v", {"10", "10", "10", "11", "12", "13"}},
      {"cM", "m", {"0", "1E-3", "2E-4", "4E-4", "6E-4", "8E-4"}},
      {"cL", "l", {"1E-3", "0", "1E-3", "1E-3", "1E-3", "1E-3"}},
  };
  for (int w = 0; w < waves; ++w) {
    Column c{std::to_string(400 + 10 * w), "w", {}};
    for (int i = 0; i < 6; ++i) c.cells.push_back(std::to_string(0.1 + 0.05 * i + 0.01 * w));
    cols.push_back(c);
  }
  return cols;
}

}  // namespace zx::equil::fx
