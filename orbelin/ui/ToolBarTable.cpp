/*
 * Supplies the viewer's tool bar as constant data: one accessor builds a single table on its first
 * call and hands every caller the same read-only rows, so that a button's start state and place
 * are edited here as data.
 */
#include "ToolBarTable.h"

namespace zx {

// The table is local to the function, so a call made during another file's static initialisation
// still finds it built, and since C++11 simultaneous first calls build it once.
const std::vector<ToolButtonEntry>& ViewerToolButtons() {
  // Values are matched to ToolButtonEntry by position, and the three adjacent bools can be swapped
  // without a compile error. Row 28 reads check true, down true, enabled false: a check button
  // that starts pressed but disabled. In these rows down is true only where check is too. Row
  // order is independent of number (56 comes third), so moving a row must not renumber it: TNOko's
  // handlers, such as ToolButton56Click, go by number.
  static const std::vector<ToolButtonEntry> table = {
      {1, "Načtení dat", 2100, false, false, true, "Op"},
      {2, "Uložení do souboru ve formátu *.mol", 2100, false, false, false, "Sv"},
      {56, "Vyhledávání struktur", 2150, false, false, true, "Se"},
      {6, "Export do schránky", 2900, false, false, false, "Cb"},
      {62, "Export do souboru", 0, false, false, false, "Ex"},
      {3, "Tisk", 2000, false, false, false, "Pr"},
      {7, "Export do modulu Presentation", 2900, false, false, false, "Pt"},
      {29, "2D-zobrazení", 2250, true, false, false, "2D"},
      {28, "Rotace molekuly myší", 2200, true, true, false, "Ro"},
      {32, "Posun molekuly myší", 2200, true, false, false, "Mv"},
      {19, "Přepočítat těžiště", 2200, false, false, false, "Ct"},
      {30, "Skrýt/zobrazit atomy vodíku", 2200, true, true, false, "H"},
      {61, "Skrýt/zobrazit násobnost vazeb a aromaticitu", 0, true, true, false, "=="},
      {66, "Kanonické přečíslování", 0, false, false, false, "Cn"},
      {35, "Zobrazení pořadových čísel atomů", 2200, true, false, false, "12"},
      {27, "Zobrazení chemických značek atomů", 2900, true, false, false, "Sy"},
      {11, "Zobrazit p-orbitaly", 2300, true, false, false, "p"},
      {12, "Zobrazit spx-orbitaly", 2300, true, false, false, "sp"},
      {60, "Vyplnění ploch krystalových struktur ", 0, true, false, false, "Cr"},
      {63, "Změna typu vazby  podle výběru", 0, true, false, false, "Bt"},
      {14, "Atom a operace na atomu", 2400, true, false, false, "At"},
      {15, "Délka vazby a rotace", 2400, true, false, false, "Bl"},
      {16, "Úhel vazeb", 2400, true, false, false, "An"},
      {17, "Dihedrální úhel", 2400, true, false, false, "Di"},
      {18, "Mimorovinný úhel", 2400, true, false, false, "Oo"},
      {67, "Symetrizace molekuly", 0, true, false, false, "Sz"},
      {65, "Birdův index aromaticity, index chinoidní struktury ", 0, true, false, false, "Bi"},
      {31, "Proložení označených bodů rovinou", 2200, true, false, false, "Pl"},
      {43, "Impicitní isopotenciálové plochy", 2460, true, false, false, "Is"},
      {26, "Z-matice", 2500, true, false, false, "Z"},
      {24, "Prvky symetrie a grupa symetrie", 2600, true, false, false, "Sg"},
      {58, "Zrcadlový obraz", 2650, false, false, false, "Mi"},
      {40, "Ztotožnitelnost zrcadlových obrazů", 2650, false, false, false, "Su"},
      {59, "Osová a planární chiralita", 0, true, false, false, "Ax"},
      {21, "Absolutní konfigurace", 2700, true, false, false, "RS"},
      {22, "Cis-trans izomerie na dvojné vazbě", 2800, true, false, false, "EZ"},
      {33, "ChemSketch", 2000, false, false, true, "CS"},
      {36, "Barva atomu", 2200, true, false, true, "Co"},
      {57, "Černé/bílé pozadí", 2200, true, false, true, "Bk"},
      {39, "Mlha", 2200, true, false, true, "Fg"},
      {42, "Přímý/Perspektivní pohled", 2200, true, false, true, "Pe"},
      {68, "Prohlížení výstupů", 0, false, false, false, "Ou"},
  };
  // The reference and pointers to its entries stay valid until static destruction at program exit,
  // because the const vector never reallocates.
  return table;
}

}  // namespace zx
