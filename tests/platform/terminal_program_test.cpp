// Terminfo parameterized strings, parsed once and formatted many times: the
// capabilities of real terminal entries with what the terminal must receive.
#include "platform/terminal_program.h"

#include <gtest/gtest.h>

#include <string>

namespace zu {
namespace {

struct Case {
  const char* what;
  const char* source;
  int p1, p2;
  const char* expected;
};

constexpr const char* kXtermSetaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
constexpr const char* kXtermSgr =
    "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;%?%p7%t;8%;m";

const Case kCases[] = {
    {"xterm cup, 1-based", "\x1b[%i%p1%d;%p2%dH", 4, 9, "\x1b[5;10H"},
    {"vt100 cup, padding dropped", "\x1b[%i%p1%d;%p2%dH$<5>", 0, 0, "\x1b[1;1H"},
    {"vt52 cup, characters with an offset", "\x1bY%p1%' '%+%c%p2%' '%+%c", 2, 3, "\x1bY\"#"},
    {"linux setaf", "\x1b[3%p1%dm", 5, 0, "\x1b[35m"},
    {"xterm-256color setaf, dark", kXtermSetaf, 1, 0, "\x1b[31m"},
    {"xterm-256color setaf, bright", kXtermSetaf, 9, 0, "\x1b[91m"},
    {"xterm-256color setaf, palette", kXtermSetaf, 100, 0, "\x1b[38;5;100m"},
    // Text after a closed conditional belongs to no branch.
    {"xterm sgr, underline only", kXtermSgr, 0, 1, "\x1b(B\x1b[0;4m"},
    {"xterm sgr, nothing", kXtermSgr, 0, 0, "\x1b(B\x1b[0m"},
    {"zero padded", "\x1b[%p1%03dX", 7, 0, "\x1b[007X"},
    {"left aligned", "[%p1%:-3d]", 5, 0, "[5  ]"},
    {"hexadecimal", "%p1%x%p2%X", 255, 171, "ffAB"},
    {"digits by division", "%p1%{10}%/%{48}%+%c%p1%{10}%m%{48}%+%c", 42, 0, "42"},
    {"variables", "%p1%Pa%ga%ga%+%d", 21, 0, "42"},
    {"comparisons and logic", "%?%p1%p2%>%p2%!%A%t>%e%p1%p2%=%t=%e<%;", 3, 3, "="},
    {"a literal percent", "100%%", 0, 0, "100%"},
};

TEST(TerminalProgram, FormatsRealCapabilities) {
  for (const Case& c : kCases) {
    TerminalProgram p{std::string_view(c.source)};
    EXPECT_TRUE(p.present()) << c.what;
    EXPECT_EQ(p(c.p1, c.p2), c.expected) << c.what;
  }
}

TEST(TerminalProgram, AbsentAndBrokenStrings) {
  EXPECT_FALSE(TerminalProgram().present());
  EXPECT_FALSE(TerminalProgram(std::string_view("")).present());
  // Unbalanced conditionals, stack underflow and division by zero give
  // something, never a crash.
  EXPECT_EQ(TerminalProgram(std::string_view("%?%p1%tyes")) (0), "");
  EXPECT_EQ(TerminalProgram(std::string_view("%+%d%;%e")) (0), "0");
  EXPECT_EQ(TerminalProgram(std::string_view("%p1%{0}%/%d")) (7), "0");
  // A second %t in one branch: a false test skips to the %e or %; as a
  // first one does, and the formatting ends.
  EXPECT_EQ(TerminalProgram(std::string_view("%?%p1%t%tyes%;")) (0), "");
  EXPECT_EQ(TerminalProgram(std::string_view("%?%{1}%t%p1%tA%eB%;")) (0), "B");
  // Output is cut at its limit.
  std::string longest(200, 'x');
  EXPECT_EQ(TerminalProgram(std::string_view(longest))(0).size(), static_cast<size_t>(TerminalProgram::kMaxLength));
}

// The fewest bytes a program can give, whatever its parameters: what lies
// outside its conditionals.
TEST(TerminalProgram, MinimumLength) {
  struct Bound {
    const char* source;
    int fewest;
  };
  const Bound kBounds[] = {
      {"\x1b[%i%p1%d;%p2%dH", 6},          // xterm cup: ESC [ 1 ; 1 H
      {"\x1bY%p1%' '%+%c%p2%' '%+%c", 4},  // vt52 cup: two characters
      {kXtermSetaf, 3},                     // ESC [ m around the choices
      {"\x1b[%p1%03dX", 6},                // the width counts
      {"%p1%.0d", 0},                       // precision 0 prints nothing for 0
      {"\r", 1},
  };
  for (const Bound& b : kBounds) {
    TerminalProgram p{std::string_view(b.source)};
    EXPECT_EQ(p.minimumLength(), b.fewest) << b.source;
    for (int n : {0, 1, 9, 10, 99, 100}) EXPECT_GE(static_cast<int>(p(n, n).size()), b.fewest) << b.source << " " << n;
  }
}

}  // namespace
}  // namespace zu
