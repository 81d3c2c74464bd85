// Terminfo's parameter language: %p pushes a parameter, %d prints, %? %t %e %;
// choose, %{n} %'c' push constants, arithmetic and comparisons pop two.
// Strings as parameters are never passed here, so %s prints a number and %l
// gives 0.
#include "platform/terminal_program.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace zu {

namespace {

// Collects the result in the caller's buffer. Bytes past kMaxLength are dropped silently, so
// length never exceeds 64 and format() needs no room checks of its own.
struct Output {
  char* out;
  int length = 0;
  void put(char c) {
    if (length < TerminalProgram::kMaxLength) out[length++] = c;
  }
  void put(const char* s, int n) {
    for (int i = 0; i < n; ++i) put(s[i]);
  }
};

}  // namespace

// Reads a source string into the program's steps, one % sequence at a time.
struct TerminalProgram::Parser {
  // One %? ... %; being read: the jumps whose targets are not known yet.
  struct Level {
    std::vector<int> pendingThens;  // the %t to jump past their branch (more than one in a broken string)
    std::vector<int> elseJumps;     // the %e that jump to the end
  };
  TerminalProgram& program;
  std::string_view s;
  size_t i = 0;
  // Jump targets are step indices: text after %? %t %e %; starts a step of its own.
  bool textOpen = false;
  std::vector<Level> levels;

  Parser(TerminalProgram& p, std::string_view source) : program(p), s(source) {}

  void run() {
    while (i < s.size()) {
      const char c = s[i++];
      if (c == '$' && skipPadding()) continue;
      if (c != '%' || i >= s.size()) {
        addText(c);
        continue;
      }
      percent(s[i++]);
    }
    // Unclosed conditionals end with the string.
    for (Level& l : levels) close(l);
  }

  // After a '$': padding "<...>" is dropped, today's terminals need none.
  bool skipPadding() {
    if (i >= s.size() || s[i] != '<') return false;
    const size_t end = s.find('>', i);
    if (end == std::string_view::npos) return false;
    i = end + 1;
    return true;
  }

  void addText(char c) {
    if (!textOpen) {
      Step t{Op::Text};
      t.at = static_cast<uint32_t>(program.text_.size());
      program.steps_.push_back(t);
    }
    program.text_ += c;
    ++program.steps_.back().length;
    textOpen = true;
  }

  void add(Op op, int value = 0) {
    Step t{op};
    t.value = value;
    program.steps_.push_back(t);
  }

  int here() const { return static_cast<int>(program.steps_.size()); }

  // The sequence after a '%', its first character c already read.
  void percent(char c) {
    if (c != '%') textOpen = false;
    switch (c) {
      case '%': addText('%'); return;
      case 'c': add(Op::Char); return;
      case 'p':
        if (i < s.size() && s[i] >= '1' && s[i] <= '9') add(Op::Param, s[i++] - '1');
        return;
      case 'P': case 'g': variable(c == 'P' ? Op::SetVar : Op::GetVar); return;
      case '\'': character(); return;
      case '{': number(); return;
      case '?': case 't': case 'e': case ';': conditional(c); return;
      default: break;
    }
    if (const Op op = operatorFor(c); op != Op::Text) {
      add(op);
      return;
    }
    --i;  // a printf conversion begins at c
    print();
  }

  // The operators of one character; Text for none.
  static Op operatorFor(char c) {
    switch (c) {
      case 'l': return Op::Strlen;
      case 'i': return Op::Increment;
      case '+': return Op::Add;
      case '-': return Op::Sub;
      case '*': return Op::Mul;
      case '/': return Op::Div;
      case 'm': return Op::Mod;
      case '&': return Op::And;
      case '|': return Op::Or;
      case '^': return Op::Xor;
      case '=': return Op::Equal;
      case '>': return Op::Greater;
      case '<': return Op::Less;
      case 'A': return Op::LogicalAnd;
      case 'O': return Op::LogicalOr;
      case '!': return Op::Not;
      case '~': return Op::Complement;
      default: return Op::Text;
    }
  }

  // %Pv or %gv: variables a-z and A-Z.
  void variable(Op op) {
    if (i >= s.size()) return;
    const char v = s[i++];
    const int slot = (v >= 'a' && v <= 'z') ? v - 'a' : (v >= 'A' && v <= 'Z') ? 26 + v - 'A' : -1;
    if (slot < 0) return;
    add(op, slot);
    program.usesVariables_ = true;
  }

  // %'c': a character constant.
  void character() {
    if (i >= s.size()) return;
    add(Op::Constant, static_cast<unsigned char>(s[i++]));
    if (i < s.size() && s[i] == '\'') ++i;
  }

  // %{n}: a number constant.
  void number() {
    int v = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative) ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    if (i < s.size() && s[i] == '}') ++i;
    add(Op::Constant, negative ? -v : v);
  }

  // %? opens a conditional, %t tests, %e starts the other branch, %; closes it.
  void conditional(char c) {
    if (c == '?') {
      levels.emplace_back();
      return;
    }
    if (levels.empty()) return;
    Level& l = levels.back();
    if (c == 't') {
      l.pendingThens.push_back(here());
      add(Op::Then);
    } else if (c == 'e') {
      l.elseJumps.push_back(here());
      add(Op::Else);
      for (int t : l.pendingThens) program.steps_[static_cast<size_t>(t)].value = here();
      l.pendingThens.clear();
    } else {
      close(l);
      levels.pop_back();
    }
  }

  // The open jumps of a conditional go to where the steps now end.
  void close(const Level& l) {
    for (int t : l.pendingThens) program.steps_[static_cast<size_t>(t)].value = here();
    for (int e : l.elseJumps) program.steps_[static_cast<size_t>(e)].value = here();
  }

  // A printf conversion: %[[:]flags][width[.precision]][doxXs]
  void print() {
    Step t{Op::Print};
    if (s[i] == ':') ++i;
    for (; i < s.size(); ++i) {
      if (s[i] == '-') t.leftAlign = true;
      else if (s[i] == '+') t.plusSign = true;
      else if (s[i] == ' ') t.space = true;
      else if (s[i] == '#') t.alternate = true;
      else if (s[i] == '0') t.zeroPad = true;
      else break;
    }
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') t.width = static_cast<int16_t>(t.width * 10 + (s[i++] - '0'));
    if (i < s.size() && s[i] == '.') {
      ++i;
      t.precision = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') t.precision = static_cast<int16_t>(t.precision * 10 + (s[i++] - '0'));
    }
    if (i < s.size() && std::string_view("doxXs").find(s[i]) != std::string_view::npos) {
      t.conversion = s[i] == 's' ? 'd' : s[i];
      ++i;
      t.width = std::min<int16_t>(t.width, 32);
      t.precision = std::min<int16_t>(t.precision, 32);
      program.steps_.push_back(t);
    }
  }
};

TerminalProgram::TerminalProgram(std::string_view source) {
  if (source.empty()) return;
  present_ = true;
  Parser(*this, source).run();
}

// Runs the steps on a small stack machine. All its state is local, so a variable set by %P does
// not last into the next call.
int TerminalProgram::format(char* out, int p1, int p2) const {
  Output o{out};
  int params[9] = {p1, p2, 0, 0, 0, 0, 0, 0, 0};
  int vars[52];
  // Clearing 52 slots is skipped when no step reads or writes them.
  if (usesVariables_) std::fill(std::begin(vars), std::end(vars), 0);
  int stack[16];
  int depth = 0;
  auto push = [&](int v) {
    // A full stack drops the value and an empty one gives 0, so a malformed string cannot index
    // outside the array.
    if (depth < 16) stack[depth++] = v;
  };
  auto pop = [&]() { return depth > 0 ? stack[--depth] : 0; };
  size_t n = steps_.size();
  for (size_t k = 0; k < n; ++k) {
    const Step& t = steps_[k];
    switch (t.op) {
      case Op::Text: o.put(text_.data() + t.at, static_cast<int>(t.length)); break;
      case Op::Char: o.put(static_cast<char>(pop())); break;
      case Op::Param: push(params[t.value]); break;
      case Op::SetVar: vars[t.value] = pop(); break;
      case Op::GetVar: push(vars[t.value]); break;
      case Op::Constant: push(t.value); break;
      case Op::Strlen: pop(); push(0); break;
      // Changes the parameters themselves, so it affects only later %p pushes: cup for row 4,
      // column 9 sends 5 and 10.
      case Op::Increment: ++params[0]; ++params[1]; break;
      case Op::Not: push(!pop()); break;
      case Op::Complement: push(~pop()); break;
      case Op::Then:
        // One less than the target, because the loop's ++k still follows.
        if (pop() == 0) k = static_cast<size_t>(t.value) - 1;
        break;
      case Op::Else: k = static_cast<size_t>(t.value) - 1; break;
      case Op::Print: {
        int v = pop();
        char digits[40];
        int d = 0;
        bool negative = false;
        unsigned u;
        if (t.conversion == 'd') {
          negative = v < 0;
          // Negating as unsigned also works for INT_MIN, giving 2147483648 where a signed negation
          // would overflow.
          u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        } else {
          u = static_cast<unsigned>(v);
        }
        unsigned base = t.conversion == 'o' ? 8 : (t.conversion == 'x' || t.conversion == 'X') ? 16 : 10;
        const char* hex = t.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        if (base == 10) {  // nearly every number: a division the compiler turns into a multiplication
          // Digits are stored lowest first and sent in reverse. The do loop gives zero its one
          // digit.
          do {
            digits[d++] = static_cast<char>('0' + u % 10);
            u /= 10;
          } while (u != 0);
        } else {
          do {
            digits[d++] = hex[u % base];
            u /= base;
          } while (u != 0 && d < 32);
        }
        // As in printf, a zero with precision 0 has no digits.
        if (t.precision == 0 && v == 0) d = 0;
        while (d < t.precision) digits[d++] = '0';
        char prefix[3];
        int pn = 0;
        if (negative) prefix[pn++] = '-';
        else if (t.conversion == 'd' && t.plusSign) prefix[pn++] = '+';
        else if (t.conversion == 'd' && t.space) prefix[pn++] = ' ';
        if (t.alternate && v != 0 && base == 16) {
          prefix[pn++] = '0';
          prefix[pn++] = t.conversion;
        } else if (t.alternate && base == 8 && (d == 0 || digits[d - 1] != '0')) {
          // Stored last, so it is sent first: 8 becomes "010".
          digits[d++] = '0';
        }
        int pad = std::max(0, t.width - d - pn);
        // Zeros go between sign and digits, spaces before the sign: "%03d" of -5 gives "-05". Left
        // alignment or a precision turns zero padding off.
        bool zeros = t.zeroPad && !t.leftAlign && t.precision < 0;
        if (!t.leftAlign && !zeros) for (int i = 0; i < pad; ++i) o.put(' ');
        o.put(prefix, pn);
        if (zeros) for (int i = 0; i < pad; ++i) o.put('0');
        while (d > 0) o.put(digits[--d]);
        if (t.leftAlign) for (int i = 0; i < pad; ++i) o.put(' ');
        break;
      }
      default: {
        // The right operand was pushed last, so it comes off first: "%p1%{8}%-" with 12 computes
        // 12 - 8.
        int b = pop();
        int a = pop();
        int r = 0;
        switch (t.op) {
          // Wrapping arithmetic: a broken entry gives odd bytes, never undefined behaviour.
          case Op::Add: r = static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); break;
          case Op::Sub: r = static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); break;
          case Op::Mul: r = static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); break;
          // Both excluded cases are undefined in C++, so they give 0.
          case Op::Div: r = (b == 0 || (b == -1 && a == INT_MIN)) ? 0 : a / b; break;
          case Op::Mod: r = (b == 0 || b == -1) ? 0 : a % b; break;
          case Op::And: r = a & b; break;
          case Op::Or: r = a | b; break;
          case Op::Xor: r = a ^ b; break;
          case Op::Equal: r = a == b; break;
          case Op::Greater: r = a > b; break;
          case Op::Less: r = a < b; break;
          case Op::LogicalAnd: r = a && b; break;
          case Op::LogicalOr: r = a || b; break;
          default: break;
        }
        push(r);
        break;
      }
    }
  }
  return o.length;
}

// A lower bound, since conditional steps count nothing. The ANSI cup gives 4 fixed bytes plus one
// for each number, 6 in all; a setaf with its colours inside %? counts only "ESC[" and "m", 3.
int TerminalProgram::minimumLength() const {
  // A step is conditional when a jump passes over it.
  std::vector<bool> conditional(steps_.size(), false);
  for (size_t k = 0; k < steps_.size(); ++k) {
    const Step& t = steps_[k];
    if (t.op != Op::Then && t.op != Op::Else) continue;
    for (size_t j = k + 1; j < steps_.size() && j < static_cast<size_t>(t.value); ++j) conditional[j] = true;
  }
  int n = 0;
  for (size_t k = 0; k < steps_.size(); ++k) {
    if (conditional[k]) continue;
    const Step& t = steps_[k];
    if (t.op == Op::Text) n += static_cast<int>(t.length);
    if (t.op == Op::Char) n += 1;
    // A number fills at least its width and its precision; without a precision it has at least one
    // digit.
    if (t.op == Op::Print) n += std::max<int>(t.width, t.precision < 0 ? 1 : t.precision);
  }
  return std::min(n, kMaxLength);
}

// Formats on the stack first, so out keeps its contents and grows once by the exact length. An
// absent capability adds nothing.
void TerminalProgram::append(std::string& out, int p1, int p2) const {
  char buffer[kMaxLength];
  out.append(buffer, static_cast<size_t>(format(buffer, p1, p2)));
}

std::string TerminalProgram::operator()(int p1, int p2) const {
  std::string s;
  append(s, p1, p2);
  return s;
}

}  // namespace zu
