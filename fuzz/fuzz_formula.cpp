#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/Formula.h"

// A formula compiled and evaluated: a text that does not compile names a place inside it; a
// compiled one ends at every x with a finite result or a fault, the same each time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const std::string_view text = zx::fuzz::AsText(data, size);
    zx::FormulaSyntaxError error;
    const auto formula = zx::Formula::Compile(text, &error);
    if (!formula) {
      if (error.line < 1 || error.column < 1 || error.reason.empty()) std::abort();
      if (static_cast<std::size_t>(error.line) > size + 1) std::abort();
      return;
    }
    const double xs[] = {0, 1, -1, 0.5, -2.75, 3.14159, 1e-300, 1e300, -1e300, 1e18};
    for (double x : xs) {
      double first = 0, second = 0;
      const zx::FormulaFault a = formula->Evaluate(x, first);
      const zx::FormulaFault b = formula->Evaluate(x, second);
      if (a != b) std::abort();
      if (a == zx::FormulaFault::None &&
          (!std::isfinite(first) || std::memcmp(&first, &second, sizeof first) != 0))
        std::abort();
    }
  });
}
