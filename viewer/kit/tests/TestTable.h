#pragma once
// The shipped element table, loaded in either form, for the tests.
#include <string>

#include "viewerkit/ElementTable.h"

namespace zx::kit::test {

inline std::string ShippedTablePath() { return std::string(ZX_SOURCE_ROOT) + "/install/PeriodicTable.txt"; }

inline const ElementTable& ViewerTable() {
  static const ElementTable t = ElementTable::Load(ShippedTablePath(), TableForm::Viewer);
  return t;
}
inline const ElementTable& UnchangedTable() {
  static const ElementTable t = ElementTable::Load(ShippedTablePath(), TableForm::Unchanged);
  return t;
}
inline std::string DataPath(const std::string& name) { return std::string(ZX_TEST_DATA) + "/" + name; }

}  // namespace zx::kit::test
