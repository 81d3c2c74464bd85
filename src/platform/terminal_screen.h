// Brings a terminal from what it shows to a new image of video memory with as
// few bytes as it can: only changed cells, the cheapest cursor motion, insert
// and delete character for a line that shifted, insert and delete line for a
// window that scrolled. Pure: the terminal's control strings come in parsed,
// so the byte counts are tested without a terminal. Each capability is parsed
// once; the many candidate moves per screen are formatted from that.
#pragma once

#include <algorithm>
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

  // The size of video memory (and of the plane beside it), rows x columns
  // from 80 x 25 up to kMaxRows x kMaxColumns; the next update redraws.
  void setVideoSize(int rows, int columns);
  int videoRows() const { return videoRows_; }
  int videoColumns() const { return videoColumns_; }
  // Whether a row written for the last update held a character of its own.
  bool rowHasCharacters(int row) const { return newPlane_[static_cast<size_t>(row)] != 0; }
  static constexpr int kMaxRows = 512;
  static constexpr int kMaxColumns = 1024;

  // A set of rows, for the rows an update looks at.
  class RowSet {
   public:
    static constexpr RowSet all() {
      RowSet s;
      s.all_ = true;
      return s;
    }
    void add(int firstRow, int rowCount) {
      if (all_ || firstRow < 0 || rowCount <= 0 || firstRow >= kMaxRows) return;
      const int last = std::min(firstRow + rowCount, kMaxRows);
      for (int r = firstRow; r < last; ++r) bits_[static_cast<size_t>(r >> 6)] |= uint64_t{1} << (r & 63);
      any_ = true;
    }
    bool has(int row) const { return all_ || ((bits_[static_cast<size_t>(row >> 6)] >> (row & 63)) & 1) != 0; }
    bool empty() const { return !all_ && !any_; }
    void clear() { *this = RowSet{}; }
    friend bool operator==(const RowSet&, const RowSet&) = default;

   private:
    bool all_ = false, any_ = false;
    std::array<uint64_t, kMaxRows / 64> bits_{};
  };
  static const RowSet kAllRows;
  static RowSet rowsFrom(int firstRow, int rowCount) {
    RowSet s;
    s.add(firstRow, rowCount);
    return s;
  }

  // The bytes that show video (videoRows() x videoColumns() cells of two
  // bytes) with the cursor at row, column; valid until the next update.
  // `chars` is the character plane beside it (a cell each), or null when no
  // cell holds a character of its own. Only the rows in `rowsWritten` can
  // differ from the video memory and plane of the last update (a new size
  // redraws them all).
  // `charRows`, when given, has a byte a row: zero where the row's plane is
  // known to hold no character (it is then not looked at).
  const std::string& update(const uint8_t* video, const uint32_t* chars, int cursorRow, int cursorColumn,
                            const RowSet& rowsWritten = kAllRows, const uint8_t* charRows = nullptr);
  const std::string& update(const uint8_t* video, int cursorRow, int cursorColumn,
                            const RowSet& rowsWritten = kAllRows) {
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
  using RowBytes = std::vector<uint8_t>;
  using RowChars = std::vector<uint32_t>;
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
    // In resultBytes_ and resultChars_:
    uint8_t* shown = nullptr;
    uint8_t* original = nullptr;  // the row before the first order
    uint32_t *shownChars = nullptr, *originalChars = nullptr;  // their character planes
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
  // screen needs few of the table's (rows + 1) x (columns + 1) entries.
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
  void saveRow(int row, uint8_t* bytes, uint32_t* chars, bool& plane) const;
  void restoreRow(int row, const uint8_t* bytes, const uint32_t* chars, bool plane);
  void cells(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int& c, int stop, int end) const;
  int clearFrom(const uint8_t* shownRow, const uint8_t* newRow, bool& worthClearing) const;
  void clearRest(State& s, uint8_t* shownRow, int row, int from) const;
  void plainRow(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, bool useEl) const;
  void updateRow(State& s, int row, const uint8_t* newRow);
  class ShiftBound;
  void changedCellsPlan(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int textEnd,
                        RowBytes& bestRow);
  void shiftPlans(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int first, int textEnd,
                  RowBytes& bestRow);
  void shiftPlan(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int first,
                 const std::string& shift, int offset, RowBytes& bestRow);
  static bool startsAlike(const Cursor& a, const Cursor& b);
  void cachedRow(State& s, int row, const uint8_t* newRow, bool record);
  // The rows an update is to show, normalised: a row the terminal shows as
  // it stands already is read where it is shown, the others from `own`.
  struct Target {
    std::vector<const uint8_t*> row;
    std::vector<uint8_t> changed;
    std::vector<uint8_t> own;
    int rows = 0;  // of them on the terminal
    int tail = 0;  // the first of the blank rows at the bottom that go in one clear
  };
  void takePlane(const uint32_t* chars, const RowSet& rowsWritten, const uint8_t* charRows);
  void makeTarget(const uint8_t* video, const RowSet& rowsWritten, Target& target) const;
  // How the rows of one update are written: once, or in one of two orders.
  enum class RowOrder : uint8_t { Only, First, Second };
  void writeRows(State& s, const Target& target, int from, int to, RowOrder order);
  void bothOrders(State& s, const Target& target, int cursorRow, int cursorColumn);
  // The scroll search's view of the text window: a signature of every row
  // shown and wanted (rows with different signatures differ, so most row
  // comparisons cost one compare), what a row brought by a shift saves, what
  // a row shown in place costs when a shift moves it away, and the shifts
  // (by k + span) that bring some shown row to a row that wants it.
  struct WindowRows {
    int span = 0;  // the window's last row less its first
    std::vector<uint64_t> wanted, had;
    std::vector<int> gainOf, lossOf;
    mutable std::vector<int> lossBefore;  // the best shift's sums, room kept
    std::vector<uint8_t> candidate;
    std::vector<int16_t> nextHad;
  };
  struct WindowShift;
  void scrollRegion(State& s, Target& target);
  void signWindow(const Target& target, WindowRows& w) const;
  bool sameRow(const Target& target, const WindowRows& w, int videoRow, int shownRow) const;
  bool findCandidates(WindowRows& w) const;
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
  // Video memory's size, its row in bytes, and the text window's rows (the
  // rows that scroll: from row 3 to the last).
  int videoRows_ = 0, videoColumns_ = 0, rowBytes_ = 0;
  int windowTop_ = 3, windowBottom_ = 0;
  bool fullRedraw_ = true;
  State state_;
  std::vector<uint8_t> shown_;
  // The character plane as shown, and which rows of it hold any character
  // (rows without one take the byte-only path, as fast as before).
  std::vector<uint32_t> shownChars_;
  std::vector<uint8_t> shownPlane_;
  // The plane of the update in progress, and its rows that hold a character.
  const uint32_t* newChars_ = nullptr;
  std::vector<uint8_t> newPlane_;
  std::vector<uint32_t> noChars_;  // the plane of an update without one
  Target target_;
  WindowRows window_;
  // A row's images as its plans make them, kept from update to update.
  RowBytes bestRow_, clearedRow_, planRow_;
  RowBytes planeBest_, planePlan_;
  RowChars planeBestChars_, planePlanChars_;
  std::array<CellStyle, 128> styles_;            // by attribute
  std::array<std::array<char, 4>, 256> glyphs_;  // by character byte
  std::array<uint8_t, 256> glyphLength_;
  std::vector<RowResult> rowResults_;
  RowBytes resultBytes_;  // two rows a result
  RowChars resultChars_;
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
  std::vector<uint8_t> cufLength_, cubLength_, hpaLength_;
  std::vector<uint8_t> cuuLength_, cudLength_, vpaLength_;
  static constexpr int kMaxShift = 8;  // longest insert or delete of characters tried
  int minForward_ = 1;
  int minShift_ = 1;  // the fewest bytes of any insert or delete of characters
  std::array<std::string, kMaxShift + 1> insertChars_, deleteChars_;  // by count
  std::vector<std::string> insertLines_, deleteLines_;  // by count
  std::array<std::string, 4> backspaces_ = {"", "\b", "\b\b", "\b\b\b"};
};

}  // namespace zu
