/*
 * Compiles a small Pascal-like formula into instructions for a stack machine and runs them for a
 * given x. Formula::Compile drives a one-pass recursive-descent compiler: the lexer supplies one
 * token at a time, and the parsing methods check types and emit code as they go, with no syntax
 * tree between. Errors in the source are thrown as CompileFailure and turned into a
 * FormulaSyntaxError at the boundary. Formula::Evaluate then interprets the code with local
 * variables and a local stack, and reports arithmetic faults as return values. Both halves share
 * the opcodes, the function tables and the stack limit, so these must change together.
 */
#include "platform/Formula.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace zx {

namespace {

// The compiler refuses any formula that would need more slots, which is why the interpreter runs
// without bounds checks.
constexpr int kMaxStack = 512;

enum Op : std::uint8_t {
  kConst, kLoad, kStore, kPop,
  kAddF, kSubF, kMulF, kDivF, kNegF,
  kAddI, kSubI, kMulI, kDivI, kModI, kNegI, kAbsI, kSqrI, kMaxI, kMinI,
  kIToF, kIToFUnder,
  kEqF, kNeF, kLtF, kGtF, kLeF, kGeF,
  kEqI, kNeI, kLtI, kGtI, kLeI, kGeI,
  kNot, kXor,
  kJump, kJumpIfFalse, kJumpIfFalseKeep, kJumpIfTrueKeep,
  kCall1, kCall2, kToInt, kIntPower,
  kEnd,
};

// Variables: x, Result, z1..z5.
constexpr int kVarX = 0, kVarResult = 1, kVarCount = 7;

using Real1 = double (*)(double);
using Real2 = double (*)(double, double);

// A pole gives an infinity at a finite argument: that is a division by zero; other
// infinities are overflows.
struct Fn1 {
  const char* name;
  Real1 f;
  // Decides how an infinite result is reported: ln(0) is a division by zero, while exp(1000) is an
  // overflow. A NaN is an invalid operation whatever this says.
  bool pole;
};
// At an angle of 0 the tangent is 0 and the quotient infinite, which the pole flag in the table
// turns into a division by zero.
double Cot(double a) { return 1 / std::tan(a); }
double Sec(double a) { return 1 / std::cos(a); }
double Csc(double a) { return 1 / std::sin(a); }
double Sqr(double a) { return a * a; }
double IntPart(double a) { return std::trunc(a); }
// The fraction keeps the sign of the argument: -2.75 gives -0.75.
double FracPart(double a) { return a - std::trunc(a); }
double Ln(double a) { return std::log(a); }
// The position in this table is stored in the instruction, so compiler and interpreter must see
// the same order, and an index must fit in 8 bits.
const Fn1 kFn1[] = {
    {"sqrt", [](double a) { return std::sqrt(a); }, false},
    {"exp", [](double a) { return std::exp(a); }, false},
    {"ln", Ln, true},
    {"sin", [](double a) { return std::sin(a); }, false},
    {"cos", [](double a) { return std::cos(a); }, false},
    {"arctan", [](double a) { return std::atan(a); }, false},
    {"tan", [](double a) { return std::tan(a); }, false},
    {"cotan", Cot, true},
    {"cot", Cot, true},
    {"secant", Sec, true},
    {"sec", Sec, true},
    {"cosecant", Csc, true},
    {"csc", Csc, true},
    {"arcsin", [](double a) { return std::asin(a); }, false},
    {"arccos", [](double a) { return std::acos(a); }, false},
    {"sinh", [](double a) { return std::sinh(a); }, false},
    {"cosh", [](double a) { return std::cosh(a); }, false},
    {"tanh", [](double a) { return std::tanh(a); }, false},
    {"arcsinh", [](double a) { return std::asinh(a); }, false},
    {"arccosh", [](double a) { return std::acosh(a); }, false},
    {"arctanh", [](double a) { return std::atanh(a); }, true},
    {"log10", [](double a) { return std::log10(a); }, true},
    {"log2", [](double a) { return std::log2(a); }, true},
    {"lnxp1", [](double a) { return std::log1p(a); }, true},
    {"int", IntPart, false},
    {"frac", FracPart, false},
    {"degtorad", [](double a) { return a * (std::numbers::pi / 180); }, false},
    {"radtodeg", [](double a) { return a * (180 / std::numbers::pi); }, false},
    {"sqr", Sqr, false},  // real argument; integers square as integers
    {"abs", [](double a) { return std::fabs(a); }, false},
};
// Positions of the two functions that have an integer form. A row inserted above them shifts both;
// the assertion below catches a changed row count, but not a changed order.
constexpr int kFnSqr = 28, kFnAbs = 29;
static_assert(std::size(kFn1) == 30);

struct Fn2 {
  const char* name;
  Real2 f;
  bool pole;
};
// Arguments are in source order, so logn takes the base first: logn(2, 8) is 3.
const Fn2 kFn2[] = {
    {"power", [](double b, double e) { return std::pow(b, e); }, true},
    {"arctan2", [](double y, double x) { return std::atan2(y, x); }, false},
    {"hypot", [](double a, double b) { return std::hypot(a, b); }, false},
    {"logn", [](double b, double a) { return std::log(a) / std::log(b); }, true},
    {"max", [](double a, double b) { return a > b ? a : b; }, false},
    {"min", [](double a, double b) { return a < b ? a : b; }, false},
};
// Positions in kFn2, to be kept in step with its rows.
constexpr int kFnPower = 0, kFnMax = 4, kFnMin = 5;

// Real to integer: trunc, round (half to even), ceil, floor, sign.
const char* const kToIntNames[] = {"trunc", "round", "ceil", "floor", "sign"};

// Types exist only during compilation. The running code carries no tags, so a missing conversion
// would make an instruction read the wrong member of a slot.
enum class Type { Int, Real, Bool };

const char* TypeName(Type t) {
  return t == Type::Int ? "an integer" : t == Type::Real ? "a real" : "a boolean";
}

enum class Tok { End, Ident, Int, Real, Symbol };

// One lexical unit with the place where it starts. The member i is set for integer constants and f
// for real ones.
struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifiers in lower case; symbols as written
  std::int64_t i = 0;
  double f = 0;
  int line = 1, column = 1;
};

// Thrown from any depth of the parser and caught in Formula::Compile.
struct CompileFailure {
  int line, column;
  std::string reason;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Words of Pascal that this language does not take, with the reason given.
bool Refused(const std::string& word, std::string& reason) {
  // Listed apart from the other words only to give a more specific reason.
  static const char* const loops[] = {"while", "for", "repeat", "until", "do", "goto", "label"};
  for (const char* w : loops)
    if (word == w) {
      reason = "'" + word + "' is not accepted: a formula has no loops or jumps";
      return true;
    }
  static const char* const others[] = {
      "procedure", "function", "var", "const", "type", "uses", "unit", "library", "program",
      "exports", "implementation", "interface", "initialization", "finalization", "asm",
      "with", "case", "of", "try", "except", "finally", "raise", "inherited", "exit", "halt",
      "in", "is", "as", "shl", "shr", "nil", "string", "array", "record", "class", "object",
      "set", "file", "packed", "external", "absolute", "threadvar", "resourcestring"};
  for (const char* w : others)
    if (word == w) {
      reason = "'" + word + "' is not accepted in a formula";
      return true;
    }
  return false;
}

}  // namespace

// Holds the source, one token of lookahead and the formula being built. Each parsing method starts
// with tok_ on its first token and leaves it on the first token it did not use. An instance serves
// for one Run, which moves the result out.
class FormulaCompiler {
 public:
  explicit FormulaCompiler(std::string_view s) : src_(s) {}

  Formula Run() {
    if (src_.size() > kMaxFormulaLength)
      throw CompileFailure{1, 1, "a formula holds at most 20000 characters"};
    // Loads the first token, which the parsing methods expect to find in tok_.
    Next();
    Statements();
    // Statements stops at any token that cannot continue a list. A stray 'end' or 'else' gets its
    // own message here; anything else left over, as in "x := 1 z1 := 2", means a missing
    // semicolon.
    if (IsWord("end")) FailAt(tok_, "'end' without its 'begin'");
    if (IsWord("else")) FailAt(tok_, "'else' without its 'if' (no ';' before 'else')");
    if (tok_.kind != Tok::End) Fail("';' expected");
    // The interpreter loop has no length check and stops at this instruction. It also gives jumps
    // to the end of the formula a valid target.
    Emit(kEnd);
    return std::move(out_);
  }

 private:
  // Reports at the current token and appends what was found there. FailAt is for errors that
  // belong to an earlier token or whose text is complete.
  [[noreturn]] void Fail(const std::string& reason) {
    throw CompileFailure{tok_.line, tok_.column, reason + Found()};
  }
  [[noreturn]] void FailAt(const Token& at, const std::string& reason) {
    throw CompileFailure{at.line, at.column, reason};
  }
  std::string Found() const {
    return tok_.kind == Tok::End ? ", but the formula ends" : ", but '" + tok_.text + "' found";
  }

  // The lexer.
  char Peek(std::size_t ahead = 0) const {
    // Past the end this gives a NUL, so lookahead needs no bounds test. A NUL can also occur in
    // the source, so the real end is detected by comparing pos_.
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }
  // Needs pos_ inside the source. Columns count bytes, so a tab is one column and a multi-byte
  // character several.
  void Advance() {
    if (src_[pos_] == '\n') {
      ++line_;
      col_ = 1;
    } else {
      ++col_;
    }
    ++pos_;
  }
  void SkipBlanksAndComments() {
    for (;;) {
      const char c = Peek();
      if (pos_ >= src_.size()) return;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < src_.size() && Peek() != '\n') Advance();
      } else if (c == '{' || (c == '(' && Peek(1) == '*')) {
        // The opening position is kept so that an unclosed comment is reported where it began, not
        // at the end of the source.
        const int line = line_, col = col_;
        const bool brace = c == '{';
        Advance();
        // Both characters of the opening are passed before looking for the close, so "(*)" is
        // still open.
        if (!brace) Advance();
        if (Peek() == '$')
          throw CompileFailure{line, col, "compiler directives are not accepted"};
        // Comments do not nest: the first matching close ends them, and the other style's close is
        // ordinary text.
        for (;;) {
          if (pos_ >= src_.size()) throw CompileFailure{line, col, "the comment is not closed"};
          if (brace && Peek() == '}') {
            Advance();
            break;
          }
          if (!brace && Peek() == '*' && Peek(1) == ')') {
            Advance();
            Advance();
            break;
          }
          Advance();
        }
      } else {
        return;
      }
    }
  }
  void Next() {
    SkipBlanksAndComments();
    // The fresh token has kind End, which is what remains when the source is used up.
    tok_ = Token{};
    tok_.line = line_;
    tok_.column = col_;
    if (pos_ >= src_.size()) return;
    const std::size_t start = pos_;
    const char c = Peek();
    if (IsLetter(c)) {
      while (IsLetter(Peek()) || IsDigit(Peek())) Advance();
      if (pos_ - start > 255) FailAt(tok_, "the name is too long");
      // Names are stored in lower case, which makes the language case-insensitive, since all later
      // comparisons use lower-case literals.
      tok_.kind = Tok::Ident;
      for (std::size_t i = start; i < pos_; ++i)
        tok_.text += static_cast<char>(std::tolower(static_cast<unsigned char>(src_[i])));
      return;
    }
    if (IsDigit(c) || c == '$') {
      Number();
      return;
    }
    // Pairs are tried before single characters; otherwise "<=" would be read as "<" and "=". A ':'
    // alone is not a symbol.
    static const char* const two[] = {":=", "<>", "<=", ">="};
    for (const char* t : two)
      if (c == t[0] && Peek(1) == t[1]) {
        Advance();
        Advance();
        tok_.kind = Tok::Symbol;
        tok_.text = t;
        return;
      }
    if (std::string_view("+-*/=<>();,").find(c) != std::string_view::npos) {
      Advance();
      tok_.kind = Tok::Symbol;
      tok_.text = std::string(1, c);
      return;
    }
    if (c == '\'') FailAt(tok_, "text constants are not accepted in a formula");
    const unsigned char u = static_cast<unsigned char>(c);
    std::string reason = "the character '";
    // Characters outside printable ASCII are shown by number, such as #200.
    if (u >= 32 && u < 127) reason.push_back(c);
    else reason.append("#").append(std::to_string(u));
    FailAt(tok_, reason.append("' is not accepted"));
  }
  void Number() {
    const std::size_t start = pos_;
    if (Peek() == '$') {
      Advance();
      std::uint64_t v = 0;
      int digits = 0;
      for (;; ++digits) {
        const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(Peek())));
        int d;
        if (IsDigit(h)) d = h - '0';
        else if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
        else break;
        // If the top four bits are in use, another digit would push them out. Leading zeros do not
        // count against the limit.
        if (v >> 60) FailAt(tok_, "the integer constant is too large");
        v = v * 16 + static_cast<std::uint64_t>(d);
        Advance();
      }
      if (digits == 0) FailAt(tok_, "hexadecimal digits expected after '$'");
      tok_.kind = Tok::Int;
      tok_.i = static_cast<std::int64_t>(v);  // $8000000000000000 and above are negative
      tok_.text = std::string(src_.substr(start, pos_ - start));
      return;
    }
    bool real = false;
    while (IsDigit(Peek())) Advance();
    // A point belongs to the number only with a digit after it.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      real = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    }
    // The exponent is taken only if it has digits. In "2e" the number is 2, and 'e' becomes the
    // next token.
    if (Peek() == 'e' || Peek() == 'E') {
      const char n = Peek(1);
      if (IsDigit(n) || ((n == '+' || n == '-') && IsDigit(Peek(2)))) {
        real = true;
        Advance();
        // Passes the sign, if there is one.
        if (!IsDigit(Peek())) Advance();
        while (IsDigit(Peek())) Advance();
      }
    }
    const std::string_view text = src_.substr(start, pos_ - start);
    tok_.text = std::string(text);
    if (!real) {
      // A sign is a separate token, so the largest decimal constant is 9223372036854775807.
      const auto r = std::from_chars(text.data(), text.data() + text.size(), tok_.i);
      if (r.ec != std::errc()) FailAt(tok_, "the integer constant is too large");
      tok_.kind = Tok::Int;
      return;
    }
    const auto r = std::from_chars(text.data(), text.data() + text.size(), tok_.f);
    if (r.ec != std::errc() || !std::isfinite(tok_.f))
      FailAt(tok_, "the real constant is out of range");
    tok_.kind = Tok::Real;
  }

  bool IsSymbol(const char* s) const { return tok_.kind == Tok::Symbol && tok_.text == s; }
  bool IsWord(const char* w) const { return tok_.kind == Tok::Ident && tok_.text == w; }
  void Expect(const char* s) {
    if (!IsSymbol(s)) Fail(std::string("'") + s + "' expected");
    Next();
  }
  void ExpectWord(const char* w) {
    if (!IsWord(w)) Fail(std::string("'") + w + "' expected");
    Next();
  }

  // Code.
  int Emit(Op op, std::int32_t arg = 0, std::uint8_t fn = 0) {
    out_.code_.push_back({op, fn, arg});
    // Keeps sp_ equal to the stack depth at run time. A new opcode that changes the depth must be
    // added here; those under default leave it unchanged.
    switch (op) {
      case kConst: case kLoad: Push(); break;
      case kStore: case kPop: case kJumpIfFalse:
      case kAddF: case kSubF: case kMulF: case kDivF:
      case kAddI: case kSubI: case kMulI: case kDivI: case kModI: case kMaxI: case kMinI:
      case kEqF: case kNeF: case kLtF: case kGtF: case kLeF: case kGeF:
      case kEqI: case kNeI: case kLtI: case kGtI: case kLeI: case kGeI:
      case kXor: case kCall2: case kIntPower:
        --sp_;
        break;
      default: break;
    }
    // The index of the new instruction, which callers keep to Patch a jump.
    return static_cast<int>(out_.code_.size()) - 1;
  }
  void Push() {
    // Operands that wait for a right side use up slots: 1+(2+(3+4)) needs four, but 1+2+3+4 only
    // two.
    if (++sp_ > kMaxStack) Fail("the expression is too complex");
  }
  // Aims an earlier jump at the next instruction to be emitted. All jumps get their target this
  // way, so they lead forward and evaluation must end.
  void Patch(int at) { out_.code_[static_cast<std::size_t>(at)].arg = Here(); }
  std::int32_t Here() const { return static_cast<std::int32_t>(out_.code_.size()); }
  // Each use gets its own entry; equal constants are not merged.
  void Constant(Formula::Slot v) {
    out_.constants_.push_back(v);
    Emit(kConst, static_cast<std::int32_t>(out_.constants_.size() - 1));
  }

  // Bounds the recursion of the parser, so deeply nested input gives an error instead of
  // exhausting the C++ stack. Every normal return path pairs it with Leave; a failure ends the
  // compilation anyway.
  void Enter(const Token& at) {
    if (++depth_ > kMaxFormulaNesting) FailAt(at, "the formula is nested too deeply");
  }
  void Leave() { --depth_; }

  // Statements.
  void Statements() {
    Statement();
    while (IsSymbol(";")) {
      Next();
      Statement();
    }
  }
  // Leaves the stack at the depth it found, so statements can follow one another and branches can
  // meet.
  void Statement() {
    // An empty statement is allowed, as in "begin end", after a last semicolon or directly before
    // 'else'.
    if (tok_.kind == Tok::End || IsSymbol(";") || IsWord("end") || IsWord("else")) return;
    const Token at = tok_;
    if (IsWord("begin")) {
      Enter(at);
      Next();
      Statements();
      ExpectWord("end");
      Leave();
      return;
    }
    if (IsWord("if")) {
      Enter(at);
      Next();
      const Token condAt = tok_;
      if (Expression() != Type::Bool) FailAt(condAt, "the condition must be a boolean");
      ExpectWord("then");
      // The target is not yet known; it is patched after the then-part. The jump also removes the
      // condition from the stack.
      const int skip = Emit(kJumpIfFalse);
      Statement();
      // An 'else' is taken by the innermost open 'if', since that call sees it first.
      if (IsWord("else")) {
        Next();
        const int over = Emit(kJump);
        // The false case must land after the jump that ends the then-part, so kJump is emitted
        // before this patch.
        Patch(skip);
        Statement();
        Patch(over);
      } else {
        Patch(skip);
      }
      Leave();
      return;
    }
    // No code is emitted for the target yet; its index is used after the value has been computed.
    const int var = Variable();
    if (var < 0) {
      if (tok_.kind == Tok::Ident) {
        std::string reason;
        if (Refused(tok_.text, reason)) FailAt(tok_, reason);
        if (IsFunction(tok_.text)) FailAt(tok_, "a function value must be assigned");
        FailAt(tok_, "'" + tok_.text + "' is not a variable (x, Result, z1 to z5)");
      }
      Fail("a statement expected");
    }
    Next();
    Expect(":=");
    const Token valueAt = tok_;
    // Variables hold reals only, so an integer is converted before the store and a boolean is
    // refused.
    RealValue(Expression(), valueAt);
    Emit(kStore, var);
  }
  // Gives the variable's index, or -1 if the token names none, and does not move on.
  int Variable() const {
    if (tok_.kind != Tok::Ident) return -1;
    const std::string& n = tok_.text;
    if (n == "x") return kVarX;
    if (n == "result" || n == "zavislepromx") return kVarResult;
    // z1 gives index 2 and z5 gives 6, the last below kVarCount.
    if (n.size() == 2 && n[0] == 'z' && n[1] >= '1' && n[1] <= '5') return 2 + (n[1] - '1');
    return -1;
  }

  // Expressions; each leaves its value on the stack and gives its type.
  void RealValue(Type t, const Token& at) {
    if (t == Type::Bool) FailAt(at, "a number expected, not a boolean");
    // Converts the top of the stack, so it must be called before anything else is pushed.
    if (t == Type::Int) Emit(kIToF);
  }
  // Lowest precedence level, with at most one comparison: in "1 < 2 < 3" the second '<' is left to
  // the caller, which rejects it.
  Type Expression() {
    const Type left = Simple();
    // Same order as the comparison opcodes: for "<", r is 2 and kEqF + 2 is kLtF.
    static const char* const rel[] = {"=", "<>", "<", ">", "<=", ">="};
    for (int r = 0; r < 6; ++r) {
      if (!IsSymbol(rel[r])) continue;
      const Token at = tok_;
      Next();
      const Type right = Simple();
      if ((left == Type::Bool) != (right == Type::Bool))
        FailAt(at, std::string("cannot compare ") + TypeName(left) + " with " + TypeName(right));
      if (left == Type::Real || right == Type::Real) {
        // By now the right value lies on top, so the left one is converted beneath it. In "1 < x"
        // this turns the 1 into a real.
        if (left == Type::Int) Emit(kIToFUnder);
        if (right == Type::Int) Emit(kIToF);
        Emit(static_cast<Op>(kEqF + r));
      } else {
        // Two booleans also come here and compare as 0 and 1, so false < true holds.
        Emit(static_cast<Op>(kEqI + r));
      }
      return Type::Bool;
    }
    return left;
  }
  // Expects both operands on the stack, left below right. Two integers stay an integer; one real
  // makes the result real.
  Type Arithmetic(Type left, Type right, Op intOp, Op realOp, const Token& at) {
    if (left == Type::Bool || right == Type::Bool)
      FailAt(at, "'" + at.text + "' needs numbers, not a boolean");
    if (left == Type::Int && right == Type::Int) {
      Emit(intOp);
      return Type::Int;
    }
    if (left == Type::Int) Emit(kIToFUnder);
    if (right == Type::Int) Emit(kIToF);
    Emit(realOp);
    return Type::Real;
  }
  // and / or with short-circuit: the right side runs only when the left does not decide.
  Type Logical(Type left, bool isAnd, Type (FormulaCompiler::*operand)()) {
    const Token at = tok_;
    const std::string needs = "'" + at.text + "' needs booleans (put comparisons in brackets)";
    if (left != Type::Bool) FailAt(at, needs);
    Next();
    // The Keep jumps leave the left value in place, because when it decides it is also the result.
    const int jump = Emit(isAnd ? kJumpIfFalseKeep : kJumpIfTrueKeep);
    // If the right side does run, its value replaces the left one. Both paths thus reach the
    // patched target with exactly one value, as sp_ assumes.
    Emit(kPop);
    const Token rightAt = tok_;
    if ((this->*operand)() != Type::Bool) FailAt(rightAt, needs);
    Patch(jump);
    return Type::Bool;
  }
  // Adding level, grouping from the left: 7 - 2 - 1 is (7 - 2) - 1. Here 'or' and 'xor' bind like
  // '+', tighter than comparisons.
  Type Simple() {
    Type left = Term();
    for (;;) {
      const Token at = tok_;
      if (IsSymbol("+") || IsSymbol("-")) {
        const bool plus = IsSymbol("+");
        Next();
        left = Arithmetic(left, Term(), plus ? kAddI : kSubI, plus ? kAddF : kSubF, at);
      } else if (IsWord("or")) {
        left = Logical(left, false, &FormulaCompiler::Term);
      } else if (IsWord("xor")) {
        if (left != Type::Bool) FailAt(at, "'xor' needs booleans");
        Next();
        const Token rightAt = tok_;
        // Unlike 'or', both sides are always computed, since neither alone decides the result.
        if (Term() != Type::Bool) FailAt(rightAt, "'xor' needs booleans");
        Emit(kXor);
      } else {
        return left;
      }
    }
  }
  // Multiplying level. 'and' belongs here, so "x > 0 and x < 1" tries "0 and x" first and is
  // refused; the comparisons need brackets.
  Type Term() {
    Type left = Factor();
    for (;;) {
      const Token at = tok_;
      if (IsSymbol("*")) {
        Next();
        left = Arithmetic(left, Factor(), kMulI, kMulF, at);
      } else if (IsSymbol("/")) {
        Next();
        const Type right = Factor();
        if (left == Type::Bool || right == Type::Bool) FailAt(at, "'/' needs numbers");
        // '/' gives a real even for two integers: 7 / 2 is 3.5, while 7 div 2 is 3.
        if (left == Type::Int) Emit(kIToFUnder);
        if (right == Type::Int) Emit(kIToF);
        Emit(kDivF);
        left = Type::Real;
      } else if (IsWord("div") || IsWord("mod")) {
        const bool isDiv = IsWord("div");
        Next();
        const Type right = Factor();
        // Variables are real, so "x div 2" is refused, but "trunc(x) div 2" is accepted.
        if (left != Type::Int || right != Type::Int)
          FailAt(at, "'" + at.text + "' needs integers (use trunc or round)");
        Emit(isDiv ? kDivI : kModI);
      } else if (IsWord("and")) {
        left = Logical(left, true, &FormulaCompiler::Factor);
      } else {
        return left;
      }
    }
  }
  // Highest level. Signs and 'not' apply to a single factor, so -2 * 3 is (-2) * 3.
  Type Factor() {
    const Token at = tok_;
    if (tok_.kind == Tok::Int) {
      Formula::Slot v;
      v.i = tok_.i;
      Constant(v);
      Next();
      return Type::Int;
    }
    if (tok_.kind == Tok::Real) {
      Formula::Slot v;
      v.f = tok_.f;
      Constant(v);
      Next();
      return Type::Real;
    }
    if (IsSymbol("(")) {
      Enter(at);
      Next();
      const Type t = Expression();
      Expect(")");
      Leave();
      return t;
    }
    if (IsSymbol("-") || IsSymbol("+")) {
      const bool minus = IsSymbol("-");
      // Signs recurse without brackets, so a long row of them must count as nesting too.
      Enter(at);
      Next();
      const Type t = Factor();
      if (t == Type::Bool) FailAt(at, "a sign needs a number");
      if (minus) Emit(t == Type::Int ? kNegI : kNegF);
      Leave();
      return t;
    }
    if (IsWord("not")) {
      Enter(at);
      Next();
      if (Factor() != Type::Bool) FailAt(at, "'not' needs a boolean");
      Emit(kNot);
      Leave();
      return Type::Bool;
    }
    if (tok_.kind != Tok::Ident) Fail("a value expected");
    if (IsWord("true") || IsWord("false")) {
      Formula::Slot v;
      // Booleans live in the integer member as 1 or 0, the form that comparisons and conditional
      // jumps use.
      v.i = IsWord("true") ? 1 : 0;
      Constant(v);
      Next();
      return Type::Bool;
    }
    if (const int var = Variable(); var >= 0) {
      Emit(kLoad, var);
      Next();
      return Type::Real;
    }
    return Call();
  }

  static bool IsFunction(const std::string& n) {
    if (n == "pi" || n == "intpower") return true;
    for (const Fn1& f : kFn1) if (n == f.name) return true;
    for (const Fn2& f : kFn2) if (n == f.name) return true;
    for (const char* f : kToIntNames) if (n == f) return true;
    return false;
  }

  // Arguments in brackets; each is on the stack afterwards, with its type.
  std::vector<Type> Arguments(const Token& at, std::size_t count) {
    std::vector<Type> types;
    if (!IsSymbol("(")) Fail("'(' expected after '" + at.text + "'");
    Enter(at);
    Next();
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) Expect(",");
      const Token argAt = tok_;
      types.push_back(Expression());
      if (types.back() == Type::Bool) FailAt(argAt, "a number expected, not a boolean");
    }
    // Checked before the closing bracket to name the surplus argument instead of a missing ')'.
    if (IsSymbol(",")) FailAt(tok_, "'" + at.text + "' takes " + std::to_string(count) +
                                        (count == 1 ? " argument" : " arguments"));
    Expect(")");
    Leave();
    return types;
  }

  Type Call() {
    // A copy is needed, because Next overwrites tok_ while the name and its position are used to
    // the end.
    const Token at = tok_;
    const std::string& n = at.text;
    std::string reason;
    if (Refused(n, reason)) FailAt(at, reason);
    Next();
    if (n == "pi") {
      // Both "pi" and "pi()" are accepted.
      if (IsSymbol("(")) {
        Next();
        Expect(")");
      }
      Formula::Slot v;
      v.f = std::numbers::pi;
      Constant(v);
      return Type::Real;
    }
    for (int f = 0; f < static_cast<int>(std::size(kFn1)); ++f) {
      if (n != kFn1[f].name) continue;
      const Type t = Arguments(at, 1)[0];
      // The integer forms keep the result an integer, so abs(-3) can be used with div.
      if (t == Type::Int && f == kFnAbs) {
        Emit(kAbsI);
        return Type::Int;
      }
      if (t == Type::Int && f == kFnSqr) {
        Emit(kSqrI);
        return Type::Int;
      }
      if (t == Type::Int) Emit(kIToF);
      Emit(kCall1, 0, static_cast<std::uint8_t>(f));
      return Type::Real;
    }
    for (int f = 0; f < static_cast<int>(std::size(kFn2)); ++f) {
      if (n != kFn2[f].name) continue;
      // The first argument is converted before the second is computed.
      if (!IsSymbol("(")) Fail("'(' expected after '" + n + "'");
      Enter(at);
      Next();
      const Token firstAt = tok_;
      const Type a = Expression();
      if (a == Type::Bool) FailAt(firstAt, "a number expected, not a boolean");
      Expect(",");
      const Token secondAt = tok_;
      const Type b = Expression();
      if (b == Type::Bool) FailAt(secondAt, "a number expected, not a boolean");
      if (IsSymbol(",")) FailAt(tok_, "'" + n + "' takes 2 arguments");
      Expect(")");
      Leave();
      if (a == Type::Int && b == Type::Int && (f == kFnMax || f == kFnMin)) {
        Emit(f == kFnMax ? kMaxI : kMinI);
        return Type::Int;
      }
      // Both values are on the stack at this point, so each integer is converted in its own place:
      // the first beneath, the second on top.
      if (a == Type::Int) Emit(kIToFUnder);
      if (b == Type::Int) Emit(kIToF);
      Emit(kCall2, 0, static_cast<std::uint8_t>(f));
      return Type::Real;
    }
    for (int f = 0; f < static_cast<int>(std::size(kToIntNames)); ++f) {
      if (n != kToIntNames[f]) continue;
      // kToInt reads a real, so an integer argument is converted first.
      if (Arguments(at, 1)[0] == Type::Int) Emit(kIToF);
      Emit(kToInt, 0, static_cast<std::uint8_t>(f));
      return Type::Int;
    }
    if (n == "intpower") {
      if (!IsSymbol("(")) Fail("'(' expected after 'intpower'");
      Enter(at);
      Next();
      const Token baseAt = tok_;
      // The base is converted at once, while it is still on top.
      RealValue(Expression(), baseAt);
      Expect(",");
      const Token expAt = tok_;
      // The exponent stays an integer, as kIntPower reads it from that member.
      if (Expression() != Type::Int) FailAt(expAt, "the exponent of 'intpower' must be an integer");
      Expect(")");
      Leave();
      Emit(kIntPower);
      return Type::Real;
    }
    FailAt(at, "unknown name '" + n + "'");
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  int line_ = 1, col_ = 1;
  Token tok_;
  int depth_ = 0;
  // Stack depth at the current point of the code, as the interpreter will have it.
  int sp_ = 0;
  Formula out_;
};

std::string FormulaSyntaxError::Message() const {
  return "Error in compilation of function\nline " + std::to_string(line) + ", column " +
         std::to_string(column) + ": " + reason;
}

const char* FormulaFaultMessage(FormulaFault fault) {
  switch (fault) {
    case FormulaFault::None: return "";
    case FormulaFault::ZeroDivide: return "Floating point division by zero";
    case FormulaFault::DivByZero: return "Division by zero";
    case FormulaFault::InvalidOp: return "Invalid floating point operation";
    case FormulaFault::Overflow: return "Floating point overflow";
    case FormulaFault::IntOverflow: return "Integer overflow";
  }
  return "";
}

// Gives no value on a syntax error and fills error if it is not null. Only CompileFailure is
// caught; other exceptions, such as a failed allocation, pass through.
std::optional<Formula> Formula::Compile(std::string_view source, FormulaSyntaxError* error) {
  try {
    return FormulaCompiler(source).Run();
  } catch (const CompileFailure& f) {
    if (error) *error = {f.line, f.column, f.reason};
    return std::nullopt;
  }
}

namespace {

FormulaFault NonFinite(double r, bool pole) {
  if (std::isnan(r)) return FormulaFault::InvalidOp;
  return pole ? FormulaFault::ZeroDivide : FormulaFault::Overflow;
}

// Real to integer: nothing beyond the 64-bit range (an invalid operation).
bool ToInt(double v, int how, std::int64_t& out) {
  switch (how) {
    case 0: v = std::trunc(v); break;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    case 1: v = std::nearbyint(v); break;
    case 2: v = std::ceil(v); break;
    case 3: v = std::floor(v); break;
    // The sign needs no range check, as it fits for any value.
    default: out = v > 0 ? 1 : v < 0 ? -1 : 0; return true;
  }
  // The upper limit is exclusive because 2^63 is exact as a double but one too large for the
  // integer. Writing the test as a negation also rejects NaN.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

}  // namespace

// Runs on local state only, so nothing carries over between calls. On a fault it returns at once
// and leaves result untouched.
FormulaFault Formula::Evaluate(double x, double& result) const {
  Slot vars[kVarCount];
  // A formula that does not assign Result therefore gives 0, and z1 to z5 start at 0 too.
  for (Slot& v : vars) v.f = 0;
  // Assigning to x in a formula changes only this copy.
  vars[kVarX].f = x;
  Slot stack[kMaxStack + 1];
  Slot* s = stack;  // the next free slot; the top is s[-1]
  const Instr* const code = code_.data();
  const Slot* const k = constants_.data();
  for (const Instr* ip = code;; ++ip) {
    switch (ip->op) {
      case kConst: *s++ = k[ip->arg]; break;
      case kLoad: *s++ = vars[ip->arg]; break;
      case kStore: vars[ip->arg] = *--s; break;
      case kPop: --s; break;
      case kAddF: {
        const double r = s[-2].f + s[-1].f;
        // Stopping here keeps an infinity out of later steps, where its cause could no longer be
        // told.
        if (!std::isfinite(r)) return FormulaFault::Overflow;
        (--s)[-1].f = r;
        break;
      }
      case kSubF: {
        const double r = s[-2].f - s[-1].f;
        if (!std::isfinite(r)) return FormulaFault::Overflow;
        (--s)[-1].f = r;
        break;
      }
      case kMulF: {
        const double r = s[-2].f * s[-1].f;
        if (!std::isfinite(r)) return FormulaFault::Overflow;
        (--s)[-1].f = r;
        break;
      }
      case kDivF: {
        const double a = s[-2].f, b = s[-1].f;
        // 0 / 0 has no meaning and is an invalid operation; any other value over 0 is a division
        // by zero.
        if (b == 0) return a == 0 ? FormulaFault::InvalidOp : FormulaFault::ZeroDivide;
        const double r = a / b;
        if (!std::isfinite(r)) return FormulaFault::Overflow;
        (--s)[-1].f = r;
        break;
      }
      case kNegF: s[-1].f = -s[-1].f; break;
      case kAddI: {
        std::int64_t r;
        if (__builtin_add_overflow(s[-2].i, s[-1].i, &r)) return FormulaFault::IntOverflow;
        (--s)[-1].i = r;
        break;
      }
      case kSubI: {
        std::int64_t r;
        if (__builtin_sub_overflow(s[-2].i, s[-1].i, &r)) return FormulaFault::IntOverflow;
        (--s)[-1].i = r;
        break;
      }
      case kMulI: {
        std::int64_t r;
        if (__builtin_mul_overflow(s[-2].i, s[-1].i, &r)) return FormulaFault::IntOverflow;
        (--s)[-1].i = r;
        break;
      }
      case kDivI: case kModI: {
        const std::int64_t a = s[-2].i, b = s[-1].i;
        if (b == 0) return FormulaFault::DivByZero;
        std::int64_t r;
        // The smallest integer divided by -1 does not fit, and in C++ even its remainder is
        // undefined. So div negates with an overflow check, and mod is 0.
        if (b == -1) {
          if (ip->op == kModI) r = 0;
          else if (__builtin_sub_overflow(std::int64_t{0}, a, &r)) return FormulaFault::IntOverflow;
        } else {
          // Both round toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
          r = ip->op == kDivI ? a / b : a % b;
        }
        (--s)[-1].i = r;
        break;
      }
      case kNegI:
        // Negation fails for one value, the smallest integer, which has no positive counterpart.
        if (__builtin_sub_overflow(std::int64_t{0}, s[-1].i, &s[-1].i))
          return FormulaFault::IntOverflow;
        break;
      case kAbsI:
        if (s[-1].i < 0 && __builtin_sub_overflow(std::int64_t{0}, s[-1].i, &s[-1].i))
          return FormulaFault::IntOverflow;
        break;
      case kSqrI:
        if (__builtin_mul_overflow(s[-1].i, s[-1].i, &s[-1].i)) return FormulaFault::IntOverflow;
        break;
      // After the decrement s[0] is the right operand and s[-1] the left, which is also where the
      // result goes. The comparisons below use the same scheme.
      case kMaxI: --s; if (s[0].i > s[-1].i) s[-1] = s[0]; break;
      case kMinI: --s; if (s[0].i < s[-1].i) s[-1] = s[0]; break;
      case kIToF: s[-1].f = static_cast<double>(s[-1].i); break;
      case kIToFUnder: s[-2].f = static_cast<double>(s[-2].i); break;
      // The operands are read as reals, but the outcome is written as an integer 0 or 1.
      case kEqF: --s; s[-1].i = s[-1].f == s[0].f; break;
      case kNeF: --s; s[-1].i = s[-1].f != s[0].f; break;
      case kLtF: --s; s[-1].i = s[-1].f < s[0].f; break;
      case kGtF: --s; s[-1].i = s[-1].f > s[0].f; break;
      case kLeF: --s; s[-1].i = s[-1].f <= s[0].f; break;
      case kGeF: --s; s[-1].i = s[-1].f >= s[0].f; break;
      case kEqI: --s; s[-1].i = s[-1].i == s[0].i; break;
      case kNeI: --s; s[-1].i = s[-1].i != s[0].i; break;
      case kLtI: --s; s[-1].i = s[-1].i < s[0].i; break;
      case kGtI: --s; s[-1].i = s[-1].i > s[0].i; break;
      case kLeI: --s; s[-1].i = s[-1].i <= s[0].i; break;
      case kGeI: --s; s[-1].i = s[-1].i >= s[0].i; break;
      case kNot: s[-1].i = !s[-1].i; break;
      case kXor: --s; s[-1].i = s[-1].i != s[0].i; break;
      // One less than the target, because the loop adds 1 before the next instruction.
      case kJump: ip = code + ip->arg - 1; break;
      case kJumpIfFalse:
        if (!(--s)->i) ip = code + ip->arg - 1;
        break;
      case kJumpIfFalseKeep:
        // Only looks at the value; the kPop that follows removes it if no jump is made.
        if (!s[-1].i) ip = code + ip->arg - 1;
        break;
      case kJumpIfTrueKeep:
        if (s[-1].i) ip = code + ip->arg - 1;
        break;
      case kCall1: {
        const Fn1& f = kFn1[ip->fn];
        const double r = f.f(s[-1].f);
        if (!std::isfinite(r)) return NonFinite(r, f.pole);
        s[-1].f = r;
        break;
      }
      case kCall2: {
        const Fn2& f = kFn2[ip->fn];
        const double a = s[-2].f, b = s[-1].f;
        const double r = f.f(a, b);
        // For power an infinity is a division by zero only with base 0: power(0, -1) is one, but
        // power(10, 400) is an overflow.
        if (!std::isfinite(r))
          return NonFinite(r, f.pole && (ip->fn != kFnPower || a == 0));
        (--s)[-1].f = r;
        break;
      }
      case kToInt: {
        std::int64_t n;
        if (!ToInt(s[-1].f, ip->fn, n)) return FormulaFault::InvalidOp;
        s[-1].i = n;
        break;
      }
      case kIntPower: {
        const double b = s[-2].f;
        const std::int64_t e = s[-1].i;
        // Tested first, since the check after pow would report the infinity as an overflow.
        if (b == 0 && e < 0) return FormulaFault::ZeroDivide;
        const double r = std::pow(b, static_cast<double>(e));
        if (!std::isfinite(r)) return FormulaFault::Overflow;
        (--s)[-1].f = r;
        break;
      }
      case kEnd:
        // The only place where result is written.
        result = vars[kVarResult].f;
        return FormulaFault::None;
      default:
        return FormulaFault::InvalidOp;
    }
  }
}

}  // namespace zx
