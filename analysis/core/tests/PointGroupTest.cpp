#include <gtest/gtest.h>

#include <cstdio>

#include "AnalysisTestUtil.h"

namespace zx::analysis::test {
namespace {

TEST(DumpSamples, All) {
  for (const char* name : {"water", "benzene", "carbon_dioxide", "methane", "ammonia", "ethane",
                           "cubane", "sulfur_hexafluoride", "ethene", "allene", "adamantane",
                           "boron_trifluoride", "trans-dichloroethene", "cis-dichloroethene",
                           "naphthalene", "hydrogen_peroxide", "bromochlorofluoromethane",
                           "chloroform", "ethyne", "hydrogen_cyanide", "cyclohexane",
                           "formaldehyde", "pyridine", "ammonium_ion", "biphenyl", "anthracene"}) {
    Analysed a(Sample(name));
    const std::string got = a.Run();
    std::printf("%-28s %-8s tests %lld\n", name, got.c_str(), a.analysis.TestCount);
  }
}

}  // namespace
}  // namespace zx::analysis::test
