#pragma once
// The file work of the stability-constant window's buttons: the folders of the source matrices
// and drive vectors, the drive vectors offered for a source matrix, and Run's check of the
// results folder.
#include <string>

#include "equilibria/ComplexState.h"

namespace zx::equil {

// DataRoot + "Data/" + EquilName + "/Complexes/" ("Compl") or "/AcidBase/" ("Acid").
std::string SourceFolder(const TComplexState& state);
// SourceFolder + "Ridvec/": the drive vectors of the mode.
std::string DriveVectorFolder(const TComplexState& state);
// DataRoot + "Data/PracRidVec/": the drive vectors offered in the dialog.
std::string ScratchDriveFolder(const TComplexState& state);

// The entry count on line 2 of a drive vector; -1 when the file has none.
int DriveVectorEntryCount(const std::string& fileName);
// The scratch folder made and emptied of ".riv" files, then every drive vector of the mode with
// one entry per data column of XYmat copied into it (a file of the same name stays). True when
// one was found; otherwise the error box "Drive Vector not Found".
bool OfferDriveVectors(const TComplexState& state);

// The message of a results folder that cannot be written.
std::string WorkFolderText(const std::string& folder);
// A file can be made in WorkFolder; otherwise one error box names the folder.
bool CheckWorkFolder(const TComplexState& state);

}  // namespace zx::equil
