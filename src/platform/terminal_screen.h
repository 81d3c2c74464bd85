// Brings a terminal from what it shows to a new image of video memory with as
// few bytes as it can: only changed cells, the cheapest cursor motion, insert
// and delete character for a line that shifted, insert and delete line for a
// window that scrolled. Pure: the terminal's control strings come in parsed,
// so the byte counts are tested without a terminal. Each capability is parsed
// once; the many candidate moves per screen are formatted from that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/terminal_program.h"
#include "platform/terminal_style.h"

namespace zu {

// Control strings of one terminal (from its terminfo entry). An empty string
// or absent program means the terminal has no such capability.
struct TerminalCaps {
  TerminalProgram cup;                           // row, column (0-based)
  TerminalProgram hpa, vpa, cuf, cub, cuu, cud;  // absolute column / row, relative moves
  TerminalProgram ich, dch, il, dl;              // n cells / lines
  TerminalProgram csr;                           // top, bottom row
  TerminalProgram setaf, setab;                  // curses colour numbers
  std::string ich1, dch1, il1, dl1, el, ed, ind, ri, clear;
  std::string sgr0, rev, bold;
  bool autoMargin = true;
  bool eatNewlineGlitch = true;

  // An xterm-like terminal (xterm's own terminfo strings), for tests.
  static TerminalCaps ansi();
};

class ScreenWriter {
 public:
  ScreenWriter(TerminalCaps caps, ColourDepth depth, bool utf8);

  // The terminal's size; the next update clears it and draws everything.
  void setSize(int rows, int columns);
  // Forget what the terminal shows: the next update clears and redraws.
  void invalidate() { fullRedraw_ = true; }

  // Rows as bits (bit r for row r), for the rows an update looks at.
  static constexpr uint32_t kAllRows = (1u << kScreenRows) - 1;
  static uint32_t rowsFrom(int firstRow, int rowCount) {
    if (firstRow < 0 || rowCount <= 0 || firstRow >= kScreenRows) return 0;
    const int last = firstRow + rowCount < kScreenRows ? firstRow + rowCount : kScreenRows;
    return (kAllRows >> (kScreenRows - (last - firstRow))) << firstRow;
  }

  // The bytes that show video (kVideoBytes) with the cursor at row, column;
  // valid until the next update. `chars` is the character plane beside it
  // (kVideoCells), or null when no cell holds a character of its own. Only
  // the rows in `rowsWritten` can differ from the video memory and plane of
  // the last update (a new size redraws them all).
  const std::string& update(const uint8_t* video, const uint32_t* chars, int cursorRow, int cursorColumn,
                            uint32_t rowsWritten = kAllRows);
  const std::string& update(const uint8_t* video, int cursorRow, int cursorColumn, uint32_t rowsWritten = kAllRows) {
    return update(video, nullptr, cursorRow, cursorColumn, rowsWritten);
  }

  // Formats every cursor move the updates may need, so that none waits for
  // its formatting: for a moment with nothing to do (the first key wait).
  void prepareMoves();

  // What one cell's character byte is sent as.
  std::string glyph(uint8_t ch) const;
  void appendGlyph(std::string& out, uint8_t ch) const;

 private:
  // Where the terminal's cursor stands and the style it writes in, as far
  // as the writer knows.
  struct Cursor {
    int row = -1;  // -1 unknown
    int column = -1;
    bool styleKnown = false;
    CellStyle style;
    int attribute = -1;  // an attribute known to give `style`, -1 none
  };
  // An output and where it leaves the terminal. The plans' States live from
  // update to update so that their outputs keep the room they grew: a plan
  // starts again through restart(), which empties the output in place and
  // copies only the cursor.
  struct State : Cursor {
    std::string out;

    State() = default;
    explicit State(const Cursor& from) : Cursor(from) {}
    Cursor& cursor() { return *this; }
    const Cursor& cursor() const { return *this; }
    void restart(const Cursor& from) {
      out.clear();
      cursor() = from;
    }
    // Goes on as `plan` went on from here: its output and where it left the terminal.
    void follow(const State& plan) {
      out += plan.out;
      cursor() = plan.cursor();
    }
  };
  // A short control sequence, formatted without allocating.
  struct Seq {
    char bytes[2 * TerminalProgram::kMaxLength];
    int length = 0;
  };
  // One row as shown: its cells' bytes, its character plane.
  using RowBytes = std::array<uint8_t, kScreenCols * 2>;
  using RowChars = std::array<uint32_t, kScreenCols>;
  // One row's update as the first row order made it, reused by the second
  // order when the row starts from the same cursor and style. Between the
  // orders the terminal's image keeps the first order's rows; a row the
  // second order makes anew starts from its original, and the first
  // order's row is put aside for the case that order wins.
  struct RowResult {
    bool valid = false;
    bool madeAnew = false;  // by the second order; `shown` holds the first order's row
    Cursor before, after;
    size_t outFrom = 0, outLength = 0;  // the row's bytes in the first order's output
    RowBytes shown;
    RowBytes original;  // the row before the first order
    RowChars shownChars, originalChars;  // their character planes
    bool shownPlane = false, originalPlane = false;
  };

  // The shortest way within a row, chosen by length alone; its bytes are
  // appended once it has won.
  enum class Across : uint8_t { None, Return, ReturnForward, Absolute, Stay, Forward, Back, Backward };
  struct AcrossMove {
    Across kind = Across::None;
    int length = -1;
  };
  // One cup result, formatted the first time a move needs it: the start-up
  // screen needs few of the table's 26 x 81 entries.
  struct ShortSequence {
    static constexpr uint8_t kUnformatted = 0, kLong = 0xFF;
    uint8_t length = kUnformatted;  // kLong: kept in cupLong_
    char bytes[15];
  };

  void prepareTables();
  std::string_view cupAt(int row, int column) const;
  void param(const TerminalProgram& p, int n, Seq& out) const;
  std::string param(const TerminalProgram& p, int n) const;
  void counted(const std::string& one, const TerminalProgram& many, int n, std::string& out) const;
  AcrossMove horizontalMove(int from, int column) const;
  void appendAcross(std::string& out, AcrossMove m, int from, int column) const;
  void moveTo(State& s, int row, int column) const;
  void setStyle(State& s, const CellStyle& style) const;
  void writeCell(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int column) const;
  void bottomRightCell(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int column,
                       const uint32_t* newChars = nullptr) const;
  void appendCell(std::string& out, const uint8_t* newRow, const uint32_t* newChars, int column) const;
  void appendCharacter(std::string& out, char32_t c) const;
  void planeCells(State& s, uint8_t* shown, uint32_t* shownChars, const uint8_t* newRow, const uint32_t* newChars,
                  int row) const;
  void planeRow(State& s, int row, const uint8_t* newRow, const uint32_t* newChars);
  bool rowShown(int row, const uint8_t* newRow, const uint32_t* newChars) const;
  void saveRow(int row, RowBytes& bytes, RowChars& chars, bool& plane) const;
  void restoreRow(int row, const RowBytes& bytes, const RowChars& chars, bool plane);
  void cells(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int& c, int stop, int end) const;
  int clearFrom(const uint8_t* shownRow, const uint8_t* newRow, bool& worthClearing) const;
  void clearRest(State& s, uint8_t* shownRow, int row, int from) const;
  void plainRow(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, bool useEl) const;
  void updateRow(State& s, int row, const uint8_t* newRow);
  class ShiftBound;
  // (inline: steps built into each version of the function they serve)
  inline void changedCellsPlan(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int textEnd,
                               RowBytes& bestRow);
  inline void shiftPlans(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int first,
                         int textEnd, RowBytes& bestRow);
  void shiftPlan(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int first,
                 const std::string& shift, int offset, RowBytes& bestRow);
  static bool startsAlike(const Cursor& a, const Cursor& b);
  void cachedRow(State& s, int row, const uint8_t* newRow, bool record);
  // The rows an update is to show, normalised: a row the terminal shows as
  // it stands already is read where it is shown, the others from `own`.
  struct Target {
    std::array<const uint8_t*, kScreenRows> row;
    std::array<bool, kScreenRows> changed;
    std::array<uint8_t, kVideoBytes> own;
    int rows = kScreenRows;  // of them on the terminal
    int tail = kScreenRows;  // the first of the blank rows at the bottom that go in one clear
  };
  inline void takePlane(const uint32_t* chars, uint32_t rowsWritten);
  inline void makeTarget(const uint8_t* video, uint32_t rowsWritten, Target& target) const;
  // How the rows of one update are written: once, or in one of two orders.
  enum class RowOrder : uint8_t { Only, First, Second };
  void writeRows(State& s, const Target& target, int from, int to, RowOrder order);
  void bothOrders(State& s, const Target& target, int cursorRow, int cursorColumn);
  struct WindowRows;
  struct WindowShift;
  void scrollRegion(State& s, Target& target);
  inline void signWindow(const Target& target, WindowRows& w) const;
  inline bool sameRow(const Target& target, const WindowRows& w, int videoRow, int shownRow) const;
  static bool findCandidates(WindowRows& w);
  WindowShift bestShift(const Target& target, const WindowRows& w) const;
  void shiftWindow(State& s, Target& target, const WindowShift& shift);
  bool shiftRows(State& s, int top, int bottom, int k);
  void clearScreen(State& s);
  int blankTail(const Target& target, int rows) const;
  void clearTail(State& s, int from, int rows);
  const CellStyle& styleOf(uint8_t attribute) const { return styles_[attribute & 0x7F]; }

  TerminalCaps caps_;
  ColourDepth depth_;
  bool utf8_;
  int rows_ = kScreenRows;
  int columns_ = kScreenCols;
  bool fullRedraw_ = true;
  State state_;
  std::array<uint8_t, kVideoBytes> shown_{};
  // The character plane as shown, and which rows of it hold any character
  // (rows without one take the byte-only path, as fast as before).
  std::array<uint32_t, kVideoCells> shownChars_{};
  std::array<bool, kScreenRows> shownPlane_{};
  // The plane of the update in progress, and its rows that hold a character.
  const uint32_t* newChars_ = nullptr;
  std::array<bool, kScreenRows> newPlane_{};
  std::array<CellStyle, 128> styles_;            // by attribute
  std::array<std::array<char, 4>, 256> glyphs_;  // by character byte
  std::array<uint8_t, 256> glyphLength_;
  std::array<RowResult, kScreenRows> rowResults_;
  // The plans a row update builds, kept from row to row so that their
  // outputs keep the room they grew.
  State rowBest_, rowCleared_, rowLead_, rowPlan_;
  State orderStart_, orderTopDown_;  // the same for the two row orders
  // Every move and colour the screen needs, formatted once: cup by row and
  // column, the others by count (empty where the terminal lacks it).
  mutable std::vector<ShortSequence> cup_;
  mutable std::vector<std::string> cupLong_;  // by cup_ index; only for results of 15 bytes and more
  std::vector<std::string> hpa_, vpa_, cuf_, cub_, cuu_, cud_, setaf_, setab_;
  std::string carriageReturn_ = "\r", nothing_;
  // The lengths of those moves by count, for choosing among them.
  std::array<uint8_t, kScreenCols + 1> cufLength_{}, cubLength_{}, hpaLength_{};
  std::array<uint8_t, kScreenRows + 1> cuuLength_{}, cudLength_{}, vpaLength_{};
  static constexpr int kMaxShift = 8;  // longest insert or delete of characters tried
  int minForward_ = 1;
  int minShift_ = 1;  // the fewest bytes of any insert or delete of characters
  std::array<std::string, kMaxShift + 1> insertChars_, deleteChars_;  // by count
  std::array<std::string, kScreenRows + 1> insertLines_, deleteLines_;  // by count
  std::array<std::string, 4> backspaces_ = {"", "\b", "\b\b", "\b\b\b"};
};

}  // namespace zu
