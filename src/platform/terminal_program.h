// A terminfo parameterized string (cup, setaf, ich ...) parsed once into a
// list of operations, so that formatting it for a cursor move or a colour is
// a short walk with no parsing and no allocation. Pure: the screen writer
// formats thousands of candidate moves per screen with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zu {

class TerminalProgram {
 public:
  // The longest result format() produces; longer results are cut.
  static constexpr int kMaxLength = 64;

  TerminalProgram() = default;  // an absent capability
  // Parses terminfo's source form (padding "$<..>" is dropped). An empty
  // source gives an absent capability.
  explicit TerminalProgram(std::string_view source);

  bool present() const { return present_; }
  explicit operator bool() const { return present_; }

  // Writes the result for these parameters to out (kMaxLength bytes of room);
  // returns its length.
  int format(char* out, int p1, int p2 = 0) const;
  // The fewest bytes format() can give for any parameters: the text and
  // conversions outside every conditional.
  int minimumLength() const;
  void append(std::string& out, int p1, int p2 = 0) const;
  std::string operator()(int p1, int p2 = 0) const;

 private:
  enum class Op : uint8_t {
    Text, Print, Char, Param, SetVar, GetVar, Constant, Increment, Add, Sub, Mul, Div, Mod,
    And, Or, Xor, Equal, Greater, Less, LogicalAnd, LogicalOr, Not, Complement, Strlen,
    Then, Else,  // Then: jump when false; Else: jump always
  };
  struct Step {
    Op op;
    char conversion = 'd';  // Print: d o x X c
    bool leftAlign = false, zeroPad = false, plusSign = false, space = false, alternate = false;
    int16_t width = 0;
    int16_t precision = -1;
    int value = 0;     // Param: index; Var: slot; Constant: value; jumps: target step
    uint32_t at = 0;   // Text: offset in text_
    uint32_t length = 0;
  };

  struct Parser;

  bool present_ = false;
  bool usesVariables_ = false;  // %P or %g: the variables must start at zero
  std::vector<Step> steps_;
  std::string text_;
};

}  // namespace zu
