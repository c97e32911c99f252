#pragma once
// Ring bonds written one way on both sides of a structure search: the resonance bonds (code 4)
// of a pattern or a library molecule become alternating single and double bonds, the form in
// which the library writes its aromatic rings and in which a fused ring's atoms still read as
// those of a lone ring.
#include "viewerkit/MoleculeText.h"

namespace zx::search {

// Rewrites the codes of the resonance bond lines: within every connected system of them each
// atom gets one double bond, an atom other than carbon (the N of pyrrole, the O of furan) may
// keep single ones. A system without such an assignment (an all-carbon five-ring) keeps its
// resonance bonds. Returns whether a line changed; bonds naming no atom of the text are left.
// Throws zx::ConversionError for a count or bond field that is no number.
bool ToKekuleForm(kit::MoleculeText& text);

}  // namespace zx::search
