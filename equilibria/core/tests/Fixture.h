#pragma once
// Test data of the stability-constant core: states on the heap, source matrices and drive
// vectors written into the test's scratch folder.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/DataFile.h"
#include "equilibria/BatchFit.h"
#include "equilibria/ComplexState.h"
#include "testsupport/Matrices.h"

namespace zx::equil::fx {

// A scratch data root with its Data/Results/ folder.
inline std::string ScratchRoot(const std::string& name) {
  const std::string root = std::string(ZX_TEST_TMP) + "/" + name + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "Data/Results");
  return root;
}

inline std::unique_ptr<TComplexState> NewState(const std::string& root, const std::string& mode) {
  auto s = std::make_unique<TComplexState>();
  ActivateState(*s, mode, root, "Results", "Equil");
  return s;
}

// The ".riv" text of roles and names.
inline std::string DriveText(const std::vector<std::string>& roles,
                             const std::vector<std::string>& names = {}) {
  std::string t = "test.riv\r\n" + std::to_string(roles.size()) + "\r\n";
  for (std::size_t i = 0; i < roles.size(); ++i)
    t += roles[i] + " " + (i < names.size() ? names[i] : "c" + std::to_string(i + 1)) + "\r\n";
  return t;
}

inline std::string WriteSource(const std::string& root, const TDataMatrix& m,
                               const std::string& name = "source.dat") {
  const std::string file = root + name;
  WriteDataFile(file, m);
  return file;
}

inline std::string WriteDrive(const std::string& root, const std::vector<std::string>& roles,
                              const std::string& name = "drive.riv") {
  const std::string file = root + name;
  WriteWholeFile(file, DriveText(roles));
  return file;
}

// A batch run of a shipped metal-ligand titration ("Metal-ligand 1-1", ...) into root.
inline TBatchFit SampleBatchFit(const std::string& root, const std::string& sample, int modelType) {
  const std::string folder = std::string(ZX_SOURCE_ROOT) + "/install/Data/Equil/Complexes/";
  TBatchFit fit;
  fit.DataRoot = root;
  fit.SourceFile = folder + sample + ".dat";
  fit.DriveFile = folder + "Ridvec/" + sample + ".riv";
  fit.ModelType = modelType;
  return fit;
}

}  // namespace zx::equil::fx
