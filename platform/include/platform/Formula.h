#pragma once
// Formula curves: the statements a user types for a function of x, compiled into a small
// program and evaluated at any x. The language is Pascal's: statements separated by ';' that
// assign to Result (or ZavislePromX) and z1..z5 from x; if .. then .. else, begin .. end;
// + - * /, div and mod on integers, = <> < > <= >=, and, or, xor, not (short-circuit);
// integer and real constants ($ for hexadecimal); the real functions of System and Math;
// comments { }, (* *) and //. Case does not matter. There are no loops, strings, calls of
// procedures or directives, so an evaluation always ends and reaches nothing outside.
// Result and z1..z5 are 0 at every x.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

inline constexpr std::size_t kMaxFormulaLength = 20000;  // characters of a formula
inline constexpr int kMaxFormulaNesting = 64;            // brackets, calls, if and begin

// Where and why a formula does not compile (line and column from 1).
struct FormulaSyntaxError {
  int line = 1, column = 1;
  std::string reason;
  // "Error in compilation of function" and the place.
  std::string Message() const;
};

// A fault raised while a formula is evaluated, as the run-time names it.
enum class FormulaFault : std::uint8_t {
  None,
  ZeroDivide,   // "Floating point division by zero"
  DivByZero,    // "Division by zero" (div, mod)
  InvalidOp,    // "Invalid floating point operation" (a domain error)
  Overflow,     // "Floating point overflow"
  IntOverflow,  // "Integer overflow"
};
const char* FormulaFaultMessage(FormulaFault fault);

class Formula {
 public:
  // Nothing when the text does not compile; then *error (if given) says where and why.
  static std::optional<Formula> Compile(std::string_view source, FormulaSyntaxError* error);

  // Result at x, or the fault that stopped the evaluation (result then untouched).
  FormulaFault Evaluate(double x, double& result) const;

  union Slot {
    double f;
    std::int64_t i;
  };
  struct Instr {
    std::uint8_t op;
    std::uint8_t fn;
    std::int32_t arg;
  };

 private:
  std::vector<Instr> code_;
  std::vector<Slot> constants_;
  friend class FormulaCompiler;
};

}  // namespace zx
