#pragma once
// Trendo, the family's regression library: the entries the stability-constant tool calls.
#include <cstdint>
#include <vector>

namespace zx::trendo {

// A square matrix as the callers hold it: rows and columns 1..n of an array of at least n + 1
// rows of at least n + 1 values (row and column 0 are not used).
using TMatrix = std::vector<std::vector<double>>;

// Inverts rows and columns 1..n of m in place. A singular (or not finite) matrix gives its
// Moore-Penrose pseudo-inverse (zeros for a matrix that is not finite) with error set to 1;
// otherwise error is 0. Returns normally in every case.
void Inver1(int n, TMatrix& m, std::uint8_t& error);

}  // namespace zx::trendo
