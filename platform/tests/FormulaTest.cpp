// The formula evaluator against the same expressions written in C++.
#include "platform/Formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace zx {
namespace {

// Compiles and evaluates in one step for the tests that expect success. A text that does not
// compile is reported with its message and gives NAN, which compares unequal to whatever the
// caller wants. The result also starts as NAN, so an Evaluate that reports no fault but stores
// nothing is noticed.
double Eval(const std::string& text, double x) {
  FormulaSyntaxError error;
  const auto f = Formula::Compile(text, &error);
  EXPECT_TRUE(f.has_value()) << text << ": " << error.Message();
  if (!f) return NAN;
  double r = NAN;
  EXPECT_EQ(f->Evaluate(x, r), FormulaFault::None) << text << " at " << x;
  return r;
}

TEST(Formula, AgreesWithTheSameExpressionsInCpp) {
  struct Case {
    const char* text;
    std::function<double(double)> expected;
  };
  const double pi = std::numbers::pi;
  // Some rows pin rules that differ from C++ or are easy to lose. div cuts towards zero and mod
  // takes the sign of the left side: 7 div 2 + 7 mod 2 + (-7) div 2 + (-7) mod 3 is 3 + 1 - 3 - 1
  // = 0. A Result that no branch assigns stays 0. With z1 to z5 starting at 0, z1 becomes 1 and z2
  // becomes 0 + 1, so their sum is 2. Assigning ZavislePromX sets the same variable as Result,
  // hence 2 * x.
  const Case cases[] = {
      // Precedence: * / before + -, relations last, unary minus on a factor.
      {"Result := 1 + 2 * x - x / 4;", [](double x) { return 1 + 2 * x - x / 4; }},
      {"Result := (1 + 2) * x;", [](double x) { return 3 * x; }},
      {"Result := -x * x + -(-x);", [](double x) { return -x * x + x; }},
      {"Result := 2 * -3 + x;", [](double x) { return -6 + x; }},
      {"Result := x - 1 - 2;", [](double x) { return (x - 1) - 2; }},
      {"Result := x / 2 / 4;", [](double x) { return (x / 2) / 4; }},
      {"Result := 7 div 2 + 7 mod 2 + (-7) div 2 + (-7) mod 3;",
       [](double) { return 3 + 1 + -3 + -1; }},
      {"Result := 1/2 + 3 div 4;", [](double) { return 0.5; }},
      {"Result := $1F + 1.5e2 + 2E-1 + 1e3;", [](double) { return 31 + 150 + 0.2 + 1000; }},
      // Functions of System and Math, case-insensitive.
      {"Result := exp(-x/3)*cos(2*x);",
       [](double x) { return std::exp(-x / 3) * std::cos(2 * x); }},
      {"RESULT := Sqr(x) + SQRT(abs(x)) + Ln(1 + x*x);",
       [](double x) { return x * x + std::sqrt(std::fabs(x)) + std::log(1 + x * x); }},
      {"Result := sin(x) + arctan(x) + tan(x/10) + log10(1 + abs(x)) + pi;",
       [pi](double x) {
         return std::sin(x) + std::atan(x) + std::tan(x / 10) + std::log10(1 + std::fabs(x)) + pi;
       }},
      {"Result := power(2, x) + intpower(x, 3) + hypot(x, 3) + arctan2(x, 2);",
       [](double x) {
         // arctan2 takes its arguments in the order of std::atan2, the ordinate first.
         return std::pow(2, x) + std::pow(x, 3) + std::hypot(x, 3) + std::atan2(x, 2);
       }},
      {"Result := sinh(x/4) + cosh(x/4) + tanh(x) + arcsinh(x) + logn(3, 1 + x*x) + log2(2+x*x);",
       [](double x) {
         // logn takes the base first, so logn(3, y) is ln y / ln 3. The arguments 1 + x*x and 2 +
         // x*x stay positive for negative x as well.
         return std::sinh(x / 4) + std::cosh(x / 4) + std::tanh(x) + std::asinh(x) +
                std::log(1 + x * x) / std::log(3) + std::log2(2 + x * x);
       }},
      {"Result := trunc(x) + round(x) + ceil(x) + floor(x) + int(x) + frac(x) + sign(x);",
       [](double x) {
         // nearbyint rounds halves to the even neighbour in the default rounding mode, so
         // round(0.5) has to be 0, where std::round would give 1. At x = -1.25 the terms are -1,
         // -1, -1, -2, -1, -0.25 and -1, together -7.25.
         return std::trunc(x) + std::nearbyint(x) + std::ceil(x) + std::floor(x) + std::trunc(x) +
                (x - std::trunc(x)) + (x > 0 ? 1 : x < 0 ? -1 : 0);
       }},
      {"Result := max(x, 1) + min(2, 3) + max(4, 5);",
       [](double x) { return std::max(x, 1.0) + 2 + 5; }},
      {"Result := arcsin(x/100) + arccos(x/100) + cotan(x + 0.5) + sec(x) + csc(x + 0.5);",
       [](double x) {
         // The arguments are chosen to stay in range at the x values below: x/100 is at most
         // 0.0775 in size, inside the -1 to 1 of arcsin and arccos, and the 0.5 keeps cotan and
         // csc off their pole at x = 0.
         return std::asin(x / 100) + std::acos(x / 100) + 1 / std::tan(x + 0.5) + 1 / std::cos(x) +
                1 / std::sin(x + 0.5);
       }},
      {"Result := degtorad(x) + radtodeg(x) + lnxp1(abs(x));",
       [pi](double x) { return x * (pi / 180) + x * (180 / pi) + std::log1p(std::fabs(x)); }},
      // if, begin .. end, boolean operators, z variables that start at 0.
      {"if x > 1 then Result := 1 else Result := -1;", [](double x) { return x > 1 ? 1 : -1; }},
      {"if (x > 0) and (x < 2) or (x = -3) then Result := 1;",
       [](double x) { return (x > 0 && x < 2) || x == -3 ? 1 : 0; }},
      {"if not (x >= 1) xor (x <> 2) then begin z1 := 2; Result := z1 * x end else Result := 7",
       [](double x) { return (!(x >= 1)) != (x != 2) ? 2 * x : 7; }},
      {"if x < 0 then if x < -1 then Result := 1 else Result := 2",  // else binds to the inner if
       [](double x) { return x < 0 ? (x < -1 ? 1 : 2) : 0; }},
      {"z1 := z1 + 1; z2 := z2 + z1; Result := z1 + z2 + z3 + z4 + z5;", [](double) { return 2; }},
      {"z1 := exp(-x/3);\nz2 := cos(2*x); { the envelope }\nResult := z1*z2; // done",
       [](double x) { return std::exp(-x / 3) * std::cos(2 * x); }},
      {"(* old *) ZavislePromX := x; Result := Result * 2;", [](double x) { return 2 * x; }},
      {"x := x + 1; Result := x;;;", [](double x) { return x + 1; }},
  };
  for (const Case& c : cases) {
    // The values cover both signs, zero, whole numbers and fractions, and fall on both sides of
    // the limits 0, 1 and 2 as well as on them, so that < and <= or > and >= can be told apart.
    for (double x : {-3.0, -1.25, 0.0, 0.5, 1.0, 2.0, 7.75}) {
      const double got = Eval(c.text, x);
      const double want = c.expected(x);
      // A want that is not finite has no number to compare with. Eval has already required that
      // the formula compiles and evaluates without a fault at this x.
      if (std::isfinite(want)) {
        EXPECT_DOUBLE_EQ(got, want) << c.text << " at x = " << x;
      }
    }
  }
}

TEST(Formula, ShortCircuitSkipsTheFaultOfTheRightSide) {
  // At x = 0 the left side is false, which settles the and. Were 1/x evaluated all the same, Eval
  // would report a fault; as it is, Result keeps its starting 0.
  EXPECT_EQ(Eval("if (x <> 0) and (1/x > 0.5) then Result := 1", 0), 0);
  // The mirror case: a true left side settles the or, and the assignment is carried out.
  EXPECT_EQ(Eval("if (x = 0) or (1/x > 0.5) then Result := 1", 0), 1);
}

TEST(Formula, TextsThatDoNotCompileSayWhere) {
  struct Case {
    const char* text;
    // Both count from 1 and name the place where the trouble is noticed. "Result := 1 +" has 13
    // characters, so its missing operand is reported at column 14, one past the end; a line break
    // starts again at column 1.
    int line, column;
    // A fragment of the reason, so the wording around it can change without breaking the row.
    const char* reasonPart;
  };
  // The place is that of the offending word, not of the statement: in "x div 2" it is div at
  // column 13. Since and binds tighter than the relations, "x > 1 and x < 2" is read as x > (1 and
  // x) < 2, which is why the complaint is about the and at column 17. A comment that is not closed
  // is reported where it opens, and a bad argument where the argument begins.
  const Case cases[] = {
      {"Result := ;", 1, 11, "a value expected"},
      {"Result := 1 +", 1, 14, "the formula ends"},
      {"Result := (x + 1;", 1, 17, "')' expected"},
      {"Result = x;", 1, 8, "':=' expected"},
      {"Result := x\nz1 := 2;", 2, 1, "';' expected"},
      {"if x > 1 then Result := 1; else Result := 2", 1, 28, "no ';' before 'else'"},
      {"begin Result := 1;", 1, 19, "'end' expected"},
      {"Result := 1; end;", 1, 14, "without its 'begin'"},
      {"Result := x div 2;", 1, 13, "needs integers"},
      {"Result := x > 1 and x < 2;", 1, 17, "needs booleans"},
      {"Result := x > 1;", 1, 11, "not a boolean"},
      {"if x then Result := 1;", 1, 4, "must be a boolean"},
      {"Result := foo(x);", 1, 11, "unknown name 'foo'"},
      {"y := x;", 1, 1, "'y' is not a variable"},
      {"Result := sin(x, 2);", 1, 16, "takes 1 argument"},
      {"Result := power(x);", 1, 18, "',' expected"},
      {"Result := intpower(x, 0.5);", 1, 23, "must be an integer"},
      {"Result := 1e999;", 1, 11, "out of range"},
      {"Result := 99999999999999999999;", 1, 11, "too large"},
      {"while x < 1 do x := x + 1;", 1, 1, "no loops"},
      {"for z1 := 1 to 10 do Result := Result + z1;", 1, 1, "no loops"},
      {"repeat x := x until x > 1;", 1, 1, "no loops"},
      {"Result := x; { unclosed", 1, 14, "not closed"},
      {"Result := x @ 2;", 1, 13, "'@'"},
      {"Result := sqrt;", 1, 15, "'(' expected"},
      {"Result := true;", 1, 11, "not a boolean"},
      {"sin(x);", 1, 1, "must be assigned"},
  };
  for (const Case& c : cases) {
    FormulaSyntaxError error;
    EXPECT_FALSE(Formula::Compile(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text << ": " << error.reason;
    EXPECT_EQ(error.column, c.column) << c.text << ": " << error.reason;
    EXPECT_NE(error.reason.find(c.reasonPart), std::string::npos) << c.text << ": " << error.reason;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with that line.
    EXPECT_EQ(error.Message().rfind("Error in compilation of function\n", 0), 0u);
  }
}

TEST(Formula, ReachingAFileOrAProgramOnlyFailsToParse) {
  // An ordinary comment is skipped, as the agreement cases show, but one that begins with $ must
  // be refused even when a valid assignment follows it. Text after a closing end must be refused
  // as well, not ignored.
  const char* const cases[] = {
      "{$I /etc/passwd}Result := 1;",
      "(*$R evil.res*) Result := 1;",
      "AssignFile(f, 'out.txt'); Rewrite(f);",
      "Result := FileExists('/etc/passwd');",
      "ShellExecute(0, 'open', 'sh', nil, nil, 0);",
      "Result := 1; end; procedure Evil; begin WinExec('sh', 0)",
      "uses Windows; Result := 1;",
      "asm int 3 end;",
      "Result := 1; end. library X; begin",
      "Result := ParamStr(0);",
      "Result := Halt;",
      "exit;",
      "Result := #65;",
      "Result := @x;",
      "Result := x^;",
  };
  // The position and the reason are left open here; what counts is that no formula comes back.
  for (const char* text : cases) {
    FormulaSyntaxError error;
    EXPECT_FALSE(Formula::Compile(text, &error).has_value()) << text;
  }
}

TEST(Formula, RunTimeFaultsAtTheirX) {
  struct Case {
    const char* text;
    double x;
    FormulaFault fault;
    double fine;  // an x where the same formula evaluates
  };
  // The kind of fault depends on the operands. A nonzero number over zero is ZeroDivide, 0 / 0 is
  // InvalidOp, and a zero divisor of the integer div or mod is DivByZero: trunc(0.5) is 0, so 5
  // mod 0 fails. The logarithm of 0 is ZeroDivide, that of a negative number InvalidOp. exp(800)
  // is near 1e347, beyond a double, while exp(700) near 1e304 still fits. trunc(1e300) does not
  // fit in 64 bits but 1e18 does, and adding 1 to the largest 64-bit integer is IntOverflow.
  const Case cases[] = {
      {"Result := 1 / (x - 2);", 2, FormulaFault::ZeroDivide, 3},
      {"Result := x / x;", 0, FormulaFault::InvalidOp, 1},
      {"Result := trunc(x) div trunc(x - 3);", 3, FormulaFault::DivByZero, 5},
      {"Result := 5 mod trunc(x);", 0.5, FormulaFault::DivByZero, 2},
      {"Result := sqrt(x);", -1, FormulaFault::InvalidOp, 1},
      {"Result := ln(x);", 0, FormulaFault::ZeroDivide, 1},
      {"Result := ln(x);", -2, FormulaFault::InvalidOp, 1},
      {"Result := arcsin(x);", 1.5, FormulaFault::InvalidOp, 0.5},
      {"Result := exp(x);", 800, FormulaFault::Overflow, 700},
      {"Result := sqr(x) * x;", 1e150, FormulaFault::Overflow, 1e100},
      {"Result := power(x, -1);", 0, FormulaFault::ZeroDivide, 2},
      {"Result := power(x, 0.5);", -4, FormulaFault::InvalidOp, 4},
      {"Result := trunc(x);", 1e300, FormulaFault::InvalidOp, 1e18},
      {"Result := $7FFFFFFFFFFFFFFF + trunc(x);", 1, FormulaFault::IntOverflow, -1},
      {"Result := log10(x - 1);", 1, FormulaFault::ZeroDivide, 2},
  };
  for (const Case& c : cases) {
    const auto f = Formula::Compile(c.text, nullptr);
    ASSERT_TRUE(f.has_value()) << c.text;
    // 42 is a marker: a faulting Evaluate must leave the caller's result as it was, which the
    // check after it relies on.
    double r = 42;
    EXPECT_EQ(f->Evaluate(c.x, r), c.fault) << c.text << " at " << c.x;
    EXPECT_EQ(r, 42) << c.text;
    // The same compiled formula is used again after its fault, so a fault must not leave anything
    // behind in it.
    EXPECT_EQ(f->Evaluate(c.fine, r), FormulaFault::None) << c.text << " at " << c.fine;
  }
  EXPECT_STREQ(FormulaFaultMessage(FormulaFault::ZeroDivide), "Floating point division by zero");
  EXPECT_STREQ(FormulaFaultMessage(FormulaFault::InvalidOp), "Invalid floating point operation");
}

TEST(Formula, NestingAndLengthAreBounded) {
  // 64 brackets are the deepest nesting accepted and 65 are refused, so this pair of texts fixes
  // the limit from both sides.
  const std::string deep = "Result := " + std::string(64, '(') + "x" + std::string(64, ')') + ";";
  EXPECT_DOUBLE_EQ(Eval(deep, 3), 3);
  FormulaSyntaxError error;
  const std::string deeper = "Result := " + std::string(65, '(') + "x" + std::string(65, ')');
  EXPECT_FALSE(Formula::Compile(deeper, &error).has_value());
  EXPECT_NE(error.reason.find("nested too deeply"), std::string::npos);
  // Signs nest without a bracket, as each minus takes the rest as its operand, so they need the
  // limit too. The same goes for the 70 nested ifs below.
  std::string minus = "Result := " + std::string(200, '-') + "x";
  EXPECT_FALSE(Formula::Compile(minus, &error).has_value());
  std::string ifs;
  for (int i = 0; i < 70; ++i) ifs += "if x > 0 then ";
  EXPECT_FALSE(Formula::Compile(ifs + "Result := 1", &error).has_value());
  // The text starts at 11 characters and grows by 4 at a time until it passes the limit, so it
  // ends at most 4 characters over. Its syntax is valid throughout, which leaves the length as the
  // reason for the refusal.
  std::string longText = "Result := 0";
  while (longText.size() <= kMaxFormulaLength) longText += " + x";
  EXPECT_FALSE(Formula::Compile(longText, &error).has_value());
  EXPECT_NE(error.reason.find("at most 20000"), std::string::npos);
}

}  // namespace
}  // namespace zx
