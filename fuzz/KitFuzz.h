#pragma once
// Shared by the viewer kit's fuzz targets: the shipped element table in the viewer's form, and
// the property every reader must keep: a text it accepts is a MoleculeText the viewer can read.
#include <cstdlib>
#include <cstdio>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/Readers.h"

namespace zx::fuzz {

inline const kit::ElementTable& KitTable() {
  static const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
  return table;
}

inline kit::ReadContext KitContext() {
  kit::ReadContext c;
  c.fileName = "fuzz.input";
  c.stamp = "1.1.2025 0:00:00";
  c.showMessages = true;  // goes to the quiet messages
  return c;
}

inline void ExpectReadable(const kit::ReadResult& r) {
  if (!r.ok) {
    if (r.message.empty()) {
      std::fprintf(stderr, "reader refused without a message\n");
      std::abort();
    }
    return;
  }
  const std::string problem = kit::CheckMoleculeText(r.text);
  if (!problem.empty()) {
    std::fprintf(stderr, "reader accepted a text the viewer cannot read: %s\n", problem.c_str());
    std::abort();
  }
}

}  // namespace zx::fuzz
