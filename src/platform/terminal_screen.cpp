// The screen writer: video memory to terminal bytes, changed cells only.
#include "platform/terminal_screen.h"

#include <wchar.h>

#if defined(__SSE2__) && !defined(ZU_PORTABLE_CELLS)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/cp437.h"

// The writer's inner loops are built a second time for processors with
// AVX2 (and with it the population-count instruction), taken where the
// processor has them when the program is loaded. ZU_WRITER_BASELINE builds
// them once, so that the code for other processors runs (and is tested) here.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(ZU_PORTABLE_CELLS) && \
    !defined(ZU_WRITER_BASELINE)
#define ZU_WRITER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZU_WRITER_CLONES
#endif

namespace zu {

namespace {

// Cells that look the same compare equal: NUL shows as a blank, blink is ignored.
[[gnu::always_inline]] inline void normaliseRowOf(const uint8_t* in, uint8_t* out, int columns) {
  int i = 0;
#if defined(__SSE2__) && !defined(ZU_PORTABLE_CELLS)
  const __m128i zero = _mm_setzero_si128();
  const __m128i characterBytes = _mm_set1_epi16(0x00FF);
  const __m128i blank = _mm_set1_epi16(0x0020);
  const __m128i withoutBlink = _mm_set1_epi16(0x7FFF);
  for (; i + 8 <= columns; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
    const __m128i nul = _mm_and_si128(_mm_cmpeq_epi8(v, zero), characterBytes);
    v = _mm_or_si128(_mm_and_si128(v, withoutBlink), _mm_and_si128(nul, blank));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), v);
  }
#endif
  for (; i < columns; ++i) {
    out[2 * i] = in[2 * i] == 0 ? 0x20 : in[2 * i];
    out[2 * i + 1] = in[2 * i + 1] & 0x7F;
  }
}

[[gnu::always_inline]] inline void normaliseRow(const uint8_t* in, uint8_t* out, int columns) {
  if (columns == kScreenCols) normaliseRowOf(in, out, kScreenCols);
  else normaliseRowOf(in, out, columns);
}

// One compare per cell, no branch between its two bytes.
inline unsigned cellValue(const uint8_t* cell) { return cell[0] | (static_cast<unsigned>(cell[1]) << 8); }

inline bool isBlankNormal(const uint8_t* cell) { return cellValue(cell) == 0x0720; }

inline bool sameCell(const uint8_t* a, const uint8_t* b) { return cellValue(a) == cellValue(b); }

// A set of a row's cells, bit k for column k, in words of 64 cells: only
// the words a row's width needs are used (and set first: GCC cannot see
// that through the word count, hence the warning turned off for the file).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
constexpr int kMaskWords = ScreenWriter::kMaxColumns / 64;
using CellMask = std::array<uint64_t, kMaskWords>;

[[gnu::always_inline]] inline int maskWords(int columns) { return (columns + 63) >> 6; }

// The words of a mask: W of them when W > 0 (a row of at most 64 W cells;
// the loops over them unroll), else as many as `columns` need.
template <int W>
[[gnu::always_inline]] inline int wordsFor(int columns) { return W > 0 ? W : maskWords(columns); }
// Rows of up to 128 cells take the unrolled loops.
constexpr int kNarrowWords = 2;
constexpr int kNarrowColumns = 64 * kNarrowWords;

// Inline: without the population-count instruction (not in the x86-64
// baseline) std::popcount is a library call.
[[gnu::always_inline]] inline int popCount64(uint64_t x) {
#ifdef __POPCNT__
  return __builtin_popcountll(x);
#else
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

template <int W = 0>
[[gnu::always_inline]] inline int popCount(const CellMask& m, int words) {
  int n = 0;
  for (int i = 0; i < (W > 0 ? W : words); ++i) n += popCount64(m[static_cast<size_t>(i)]);
  return n;
}

// Only the cells from `from` up to `to` kept.
template <int W = 0>
[[gnu::always_inline]] inline void keepRange(CellMask& m, int words, int from, int to) {
  if (W > 0) words = W;
  for (int i = 0; i < words; ++i) {
    const int low = from - 64 * i, high = to - 64 * i;  // in this word's bits
    const uint64_t below = high <= 0 ? 0 : high >= 64 ? ~uint64_t{0} : (uint64_t{1} << high) - 1;
    m[static_cast<size_t>(i)] &= below & (low <= 0 ? ~uint64_t{0} : low >= 64 ? 0 : ~uint64_t{0} << low);
  }
}

// The first cell of the set at or after `from`; -1 when there is none.
[[gnu::always_inline]] inline int nextCell(const CellMask& m, int words, int from) {
  int i = from >> 6;
  if (i >= words) return -1;
  uint64_t x = m[static_cast<size_t>(i)] & (~uint64_t{0} << (from & 63));
  while (x == 0) {
    if (++i >= words) return -1;
    x = m[static_cast<size_t>(i)];
  }
  return (i << 6) + std::countr_zero(x);
}

// The cell after the set's last; 0 for an empty set.
[[gnu::always_inline]] inline int endOfCells(const CellMask& m, int words) {
  for (int i = words - 1; i >= 0; --i) {
    if (m[static_cast<size_t>(i)] != 0) return (i << 6) + 64 - std::countl_zero(m[static_cast<size_t>(i)]);
  }
  return 0;
}

// The set shifted down by s cells (1 to 63): word i of m >> s.
template <int W = 0>
[[gnu::always_inline]] inline uint64_t shiftedWord(const CellMask& m, int words, int i, int s) {
  if (W > 0) words = W;
  const uint64_t above = i + 1 < words ? m[static_cast<size_t>(i + 1)] << (64 - s) : 0;
  return (m[static_cast<size_t>(i)] >> s) | above;
}

// The cells of the first `columns` of one row that differ from those of another.
template <int W>
[[gnu::always_inline]] inline void differentCellsOf(const uint8_t* a, const uint8_t* b, int columns, CellMask& m) {
  const int words = wordsFor<W>(columns);
  for (int i = 0; i < words; ++i) m[static_cast<size_t>(i)] = 0;
  int k = 0;
#if defined(__SSE2__) && !defined(ZU_PORTABLE_CELLS)
  for (; k + 16 <= columns; k += 16) {
    const auto* p = reinterpret_cast<const __m128i*>(a + 2 * k);
    const auto* q = reinterpret_cast<const __m128i*>(b + 2 * k);
    __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(p), _mm_loadu_si128(q));
    __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(p + 1), _mm_loadu_si128(q + 1));
    const auto bits = static_cast<uint64_t>(~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) & 0xFFFFu);
    m[static_cast<size_t>(k >> 6)] |= bits << (k & 63);
  }
  if (k < columns && columns >= 16) {
    // The last cells: the sixteen that end the row, those already seen shifted out.
    const auto* p = reinterpret_cast<const __m128i*>(a + 2 * (columns - 16));
    const auto* q = reinterpret_cast<const __m128i*>(b + 2 * (columns - 16));
    __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(p), _mm_loadu_si128(q));
    __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(p + 1), _mm_loadu_si128(q + 1));
    const auto bits = static_cast<uint64_t>(~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) & 0xFFFFu);
    m[static_cast<size_t>(k >> 6)] |= (bits >> (16 - (columns - k))) << (k & 63);
    k = columns;
  }
#endif
  for (; k < columns; ++k) m[static_cast<size_t>(k >> 6)] |= static_cast<uint64_t>(!sameCell(a + 2 * k, b + 2 * k)) << (k & 63);
}

// The design's width, the most common, with its loops unrolled.
template <int W = 0>
[[gnu::always_inline]] inline void differentCells(const uint8_t* a, const uint8_t* b, int columns, CellMask& m) {
  if (columns == kScreenCols) differentCellsOf<kNarrowWords>(a, b, kScreenCols, m);
  else differentCellsOf<W>(a, b, columns, m);
}

// The cells of a row's first `columns` that hold a character of their own, added to m.
void addCharacterCells(const uint32_t* chars, int columns, CellMask& m) {
  int c = 0;
#if defined(__SSE2__) && !defined(ZU_PORTABLE_CELLS)
  const __m128i zero = _mm_setzero_si128();
  for (; c + 16 <= columns; c += 16) {
    auto four = [&](int k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + k));
      return _mm_cmpeq_epi32(v, zero);
    };
    const __m128i empty = _mm_packs_epi16(_mm_packs_epi32(four(c), four(c + 4)), _mm_packs_epi32(four(c + 8), four(c + 12)));
    const uint64_t bits = ~static_cast<unsigned>(_mm_movemask_epi8(empty)) & 0xFFFFu;
    m[static_cast<size_t>(c >> 6)] |= bits << (c & 63);
  }
#endif
  for (; c < columns; ++c) m[static_cast<size_t>(c >> 6)] |= static_cast<uint64_t>(chars[c] != 0) << (c & 63);
}

// Whether two rows' bytes (or planes) are equal; rows of the design's width
// are compared in place, without a call.
template <size_t N>
[[gnu::always_inline]] inline bool sameWords(const void* a, const void* b) {
  uint64_t d = 0;
  for (size_t i = 0; i < N; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, static_cast<const char*>(a) + i, 8);
    std::memcpy(&y, static_cast<const char*>(b) + i, 8);
    d |= x ^ y;
  }
  return d == 0;
}

[[gnu::always_inline]] inline bool sameBytes(const void* a, const void* b, size_t n) {
  if (n == 2 * kScreenCols) return sameWords<2 * kScreenCols>(a, b);
  return std::memcmp(a, b, n) == 0;
}

// A row of blank cells in the normal colours.
constexpr std::array<uint8_t, 2 * ScreenWriter::kMaxColumns> kBlankRow = [] {
  std::array<uint8_t, 2 * ScreenWriter::kMaxColumns> r{};
  for (size_t i = 0; i < r.size(); i += 2) {
    r[i] = ' ';
    r[i + 1] = 0x07;
  }
  return r;
}();

// The first cell from c on (before limit) that differs between two rows.
[[gnu::always_inline]] inline int skipEqualCells(const uint8_t* a, const uint8_t* b, int c, int limit) {
  for (; c + 4 <= limit; c += 4) {
    uint64_t x, y;
    std::memcpy(&x, a + 2 * c, 8);
    std::memcpy(&y, b + 2 * c, 8);
    if (x != y) break;
  }
  while (c < limit && sameCell(a + 2 * c, b + 2 * c)) ++c;
  return c;
}

// Where the trailing blanks of a row's first `columns` cells begin.
[[gnu::always_inline]] inline int trailingBlanksFrom(const uint8_t* row, int columns) {
  CellMask text;
  if (columns <= kNarrowColumns) {
    differentCells<kNarrowWords>(row, kBlankRow.data(), columns, text);
    return endOfCells(text, kNarrowWords);
  }
  differentCells(row, kBlankRow.data(), columns, text);
  return endOfCells(text, maskWords(columns));
}

void blankCells(uint8_t* row, int from, int to) {
  for (int c = from; c < to; ++c) {
    row[2 * c] = 0x20;
    row[2 * c + 1] = 0x07;
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// ANSI control sequences count 1 when the count is left out: ESC [ 1 C is ESC [ C.
int withoutCountOfOne(char* s, int n) {
  if (n == 4 && s[0] == '\x1b' && s[1] == '[' && s[2] == '1' && s[3] >= '@' && s[3] <= '~') {
    s[2] = s[3];
    return 3;
  }
  return n;
}

int encodeUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

// Four lanes hashed side by side, so that their multiplies overlap; equal
// planes give equal signatures, which is all the scroll search asks.
[[gnu::always_inline]] inline uint64_t planeSignature(const uint32_t* chars, int columns) {
  auto of = [chars](int n) __attribute__((always_inline)) {
    constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t h0 = 0x84222325CBF29CE4ull, h1 = 0x9E3779B97F4A7C15ull, h2 = 0xC2B2AE3D27D4EB4Full, h3 = 0x165667B19E3779F9ull;
    int c = 0;
    for (; c + 4 <= n; c += 4) {
      h0 = (h0 ^ chars[c]) * kPrime;
      h1 = (h1 ^ chars[c + 1]) * kPrime;
      h2 = (h2 ^ chars[c + 2]) * kPrime;
      h3 = (h3 ^ chars[c + 3]) * kPrime;
    }
    for (; c < n; ++c) h0 = (h0 ^ chars[c]) * kPrime;
    return h0 ^ std::rotl(h1, 16) ^ std::rotl(h2, 32) ^ std::rotl(h3, 48);
  };
  return columns == kScreenCols ? of(kScreenCols) : of(columns);
}

[[gnu::always_inline]] inline bool rowHasChars(const uint32_t* chars, int columns) {
  auto any = [chars](int n) __attribute__((always_inline)) {
    uint32_t bits = 0;
    for (int c = 0; c < n; ++c) bits |= chars[c];
    return bits != 0;
  };
  return columns == kScreenCols ? any(kScreenCols) : any(columns);
}

// Row signatures: rows with different signatures differ, so most row
// comparisons of the scroll search cost one compare.
[[gnu::always_inline]] inline uint64_t rowSignatureOf(const uint8_t* row, int columns) {
  uint64_t h[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
  const int bytes = 2 * columns;
  int i = 0;
  for (; i + 32 <= bytes; i += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t w;
      std::memcpy(&w, row + i + 8 * lane, 8);
      h[lane] = (h[lane] ^ w) * 0x100000001B3ull;
    }
  }
  // A width not a multiple of 16 cells: the last bytes, a word at a time.
  for (int lane = 0; i < bytes; i += 8, ++lane) {
    uint64_t w = 0;
    std::memcpy(&w, row + i, static_cast<size_t>(std::min(8, bytes - i)));
    h[lane & 3] = (h[lane & 3] ^ w) * 0x100000001B3ull;
  }
  return (h[0] ^ (h[1] >> 7) ^ (h[2] << 11) ^ (h[3] >> 17)) * 0xFF51AFD7ED558CCDull;
}

[[gnu::always_inline]] inline uint64_t rowSignature(const uint8_t* row, int columns) {
  return columns == kScreenCols ? rowSignatureOf(row, kScreenCols) : rowSignatureOf(row, columns);
}

}  // namespace


constinit const ScreenWriter::RowSet ScreenWriter::kAllRows = ScreenWriter::RowSet::all();

TerminalCaps TerminalCaps::ansi() {
  TerminalCaps c;
  c.cup = TerminalProgram("\x1b[%i%p1%d;%p2%dH");
  c.hpa = TerminalProgram("\x1b[%i%p1%dG");
  c.vpa = TerminalProgram("\x1b[%i%p1%dd");
  c.cuf = TerminalProgram("\x1b[%p1%dC");
  c.cub = TerminalProgram("\x1b[%p1%dD");
  c.cuu = TerminalProgram("\x1b[%p1%dA");
  c.cud = TerminalProgram("\x1b[%p1%dB");
  c.ich = TerminalProgram("\x1b[%p1%d@");
  c.dch = TerminalProgram("\x1b[%p1%dP");
  c.il = TerminalProgram("\x1b[%p1%dL");
  c.dl = TerminalProgram("\x1b[%p1%dM");
  c.csr = TerminalProgram("\x1b[%i%p1%d;%p2%dr");
  c.setaf = TerminalProgram("\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m");
  c.setab = TerminalProgram("\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m");
  c.dch1 = "\x1b[P";
  c.il1 = "\x1b[L";
  c.dl1 = "\x1b[M";
  c.el = "\x1b[K";
  c.ed = "\x1b[J";
  c.ind = "\n";
  c.ri = "\x1bM";
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b[m";
  c.rev = "\x1b[7m";
  c.bold = "\x1b[1m";
  return c;
}

ScreenWriter::ScreenWriter(TerminalCaps caps, ColourDepth depth, bool utf8)
    : caps_(std::move(caps)), depth_(depth), utf8_(utf8) {
  for (int a = 0; a < 128; ++a) styles_[static_cast<size_t>(a)] = styleFor(static_cast<uint8_t>(a), depth_);
  for (int ch = 0; ch < 256; ++ch) {
    auto& g = glyphs_[static_cast<size_t>(ch)];
    int n = 1;
    if (utf8_) n = encodeUtf8(g.data(), cp437ToUnicode(static_cast<uint8_t>(ch)));
    else if (ch > 0x20 && ch < 0x7F) g[0] = static_cast<char>(ch);
    else g[0] = (ch == 0x00 || ch == 0x20) ? ' ' : '?';
    glyphLength_[static_cast<size_t>(ch)] = static_cast<uint8_t>(n);
  }
  setVideoSize(kScreenRows, kScreenCols);
}

void ScreenWriter::setVideoSize(int rows, int columns) {
  rows = std::clamp(rows, kScreenRows, kMaxRows);
  columns = std::clamp(columns, kScreenCols, kMaxColumns);
  fullRedraw_ = true;
  if (rows == videoRows_ && columns == videoColumns_) return;
  videoRows_ = rows;
  videoColumns_ = columns;
  rowBytes_ = 2 * columns;
  windowBottom_ = rows - 1;
  const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  shown_.assign(cells * 2, 0);
  blankCells(shown_.data(), 0, static_cast<int>(cells));
  shownChars_.assign(cells, 0);
  noChars_.assign(cells, 0);
  shownPlane_.assign(static_cast<size_t>(rows), 0);
  newPlane_.assign(static_cast<size_t>(rows), 0);
  target_.row.assign(static_cast<size_t>(rows), nullptr);
  target_.changed.assign(static_cast<size_t>(rows), 0);
  target_.own.assign(cells * 2, 0);
  for (RowBytes* r : {&bestRow_, &clearedRow_, &planRow_, &planeBest_, &planePlan_}) r->assign(static_cast<size_t>(rowBytes_), 0);
  for (RowChars* r : {&planeBestChars_, &planePlanChars_}) r->assign(static_cast<size_t>(columns), 0);
  rowResults_.assign(static_cast<size_t>(rows), RowResult{});
  resultBytes_.assign(cells * 4, 0);
  resultChars_.assign(cells * 2, 0);
  // The rows saved before the first order side by side, those of the
  // second order after them: most updates save rows and never make one anew.
  for (size_t r = 0; r < rowResults_.size(); ++r) {
    RowResult& result = rowResults_[r];
    result.original = resultBytes_.data() + r * static_cast<size_t>(rowBytes_);
    result.shown = result.original + cells * 2;
    result.originalChars = resultChars_.data() + r * static_cast<size_t>(columns);
    result.shownChars = result.originalChars + cells;
  }
  WindowRows& w = window_;
  w.span = windowBottom_ - windowTop_;
  w.wanted.assign(static_cast<size_t>(rows), 0);
  w.had.assign(static_cast<size_t>(rows), 0);
  w.gainOf.assign(static_cast<size_t>(rows), 0);
  w.lossOf.assign(static_cast<size_t>(rows), 0);
  w.lossBefore.assign(static_cast<size_t>(rows) + 1, 0);
  w.candidate.assign(static_cast<size_t>(2 * w.span + 1), 0);
  w.nextHad.assign(static_cast<size_t>(rows), -1);
  prepareTables();
}

void ScreenWriter::setSize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  fullRedraw_ = true;
}

std::string ScreenWriter::glyph(uint8_t ch) const {
  std::string s;
  appendGlyph(s, ch);
  return s;
}

void ScreenWriter::appendGlyph(std::string& out, uint8_t ch) const {
  out.append(glyphs_[ch].data(), glyphLength_[ch]);
}

// A one-count capability formatted, its count of one left out where ANSI allows.
void ScreenWriter::param(const TerminalProgram& p, int n, Seq& out) const {
  char* at = out.bytes + out.length;
  int room = static_cast<int>(sizeof out.bytes) - out.length;
  if (room < TerminalProgram::kMaxLength) return;
  out.length += withoutCountOfOne(at, p.format(at, n));
}

// A count-taking operation: the single form for one, else the counted form,
// else the single form repeated.
void ScreenWriter::counted(const std::string& one, const TerminalProgram& many, int n, std::string& out) const {
  if (n == 1 && !one.empty()) {
    out += one;
  } else if (many) {
    Seq s;
    param(many, n, s);
    out.append(s.bytes, static_cast<size_t>(s.length));
  } else {
    for (int i = 0; i < n; ++i) out += one;
  }
}

std::string ScreenWriter::param(const TerminalProgram& p, int n) const {
  Seq s;
  param(p, n, s);
  return std::string(s.bytes, static_cast<size_t>(s.length));
}

void ScreenWriter::prepareTables() {
  const int kRows = videoRows_ + 1, kColumns = videoColumns_ + 1;
  auto table = [&](const TerminalProgram& p, int n) {
    std::vector<std::string> t;
    if (!p) return t;
    t.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) t[static_cast<size_t>(i)] = param(p, i);
    return t;
  };
  cup_.assign(caps_.cup ? static_cast<size_t>(kRows * kColumns) : 0, ShortSequence{});
  cupLong_.clear();
  hpa_ = table(caps_.hpa, kColumns);
  vpa_ = table(caps_.vpa, kRows);
  cuf_ = table(caps_.cuf, kColumns);
  cub_ = table(caps_.cub, kColumns);
  cuu_ = table(caps_.cuu, kRows);
  cud_ = table(caps_.cud, kRows);
  setaf_ = table(caps_.setaf, 16);
  setab_ = table(caps_.setab, 16);
  auto lengths = [](const std::vector<std::string>& t, std::vector<uint8_t>& out, int n) {
    out.assign(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i < t.size() ? std::min<size_t>(t[i].size(), 255) : 255);
  };
  lengths(hpa_, hpaLength_, kColumns);
  lengths(cuf_, cufLength_, kColumns);
  lengths(cub_, cubLength_, kColumns);
  lengths(vpa_, vpaLength_, kRows);
  lengths(cuu_, cuuLength_, kRows);
  lengths(cud_, cudLength_, kRows);
  // The fewest bytes that move the cursor right within a row.
  minForward_ = 1 << 20;
  for (size_t d = 1; d < cuf_.size(); ++d) minForward_ = std::min(minForward_, static_cast<int>(cuf_[d].size()));
  for (const auto& m : hpa_) minForward_ = std::min(minForward_, static_cast<int>(m.size()));
  // No cup is shorter than its program's fixed part, less the two bytes
  // that leaving out column 1 saves.
  if (caps_.cup) minForward_ = std::min(minForward_, std::max(1, caps_.cup.minimumLength() - 2));
  if (minForward_ == 1 << 20) minForward_ = 1;
  minForward_ = std::max(minForward_, 1);
  minShift_ = TerminalProgram::kMaxLength;
  for (int k = 1; k <= kMaxShift; ++k) {
    insertChars_[static_cast<size_t>(k)].clear();
    deleteChars_[static_cast<size_t>(k)].clear();
    counted(caps_.ich1, caps_.ich, k, insertChars_[static_cast<size_t>(k)]);
    counted(caps_.dch1, caps_.dch, k, deleteChars_[static_cast<size_t>(k)]);
    for (const std::string* shift : {&insertChars_[static_cast<size_t>(k)], &deleteChars_[static_cast<size_t>(k)]}) {
      if (!shift->empty()) minShift_ = std::min(minShift_, static_cast<int>(shift->size()));
    }
  }
  insertLines_.assign(static_cast<size_t>(kRows), std::string());
  deleteLines_.assign(static_cast<size_t>(kRows), std::string());
  for (int n = 1; n <= videoRows_; ++n) {
    insertLines_[static_cast<size_t>(n)].clear();
    deleteLines_[static_cast<size_t>(n)].clear();
    counted(caps_.il1, caps_.il, n, insertLines_[static_cast<size_t>(n)]);
    counted(caps_.dl1, caps_.dl, n, deleteLines_[static_cast<size_t>(n)]);
  }
}

void ScreenWriter::prepareMoves() {
  if (cup_.empty()) return;
  for (int r = 0; r <= videoRows_; ++r) {
    for (int c = 0; c <= videoColumns_; ++c) cupAt(r, c);
  }
}

// The table goes by column: the starts of many rows, the most asked for
// together, lie side by side in a few cache lines, not a page apart each.
std::string_view ScreenWriter::cupAt(int row, int column) const {
  const size_t at = static_cast<size_t>(column * (videoRows_ + 1) + row);
  ShortSequence& e = cup_[at];
  if (e.length == ShortSequence::kUnformatted) {
    char buffer[TerminalProgram::kMaxLength];
    int n = caps_.cup.format(buffer, row, column);
    // The ANSI form needs no column 1: ESC [ r H.
    if (column == 0 && n > 5 && buffer[0] == '\x1b' && buffer[1] == '[' && std::memcmp(buffer + n - 3, ";1H", 3) == 0) {
      buffer[n - 3] = 'H';
      n -= 2;
    }
    if (n > 0 && n < static_cast<int>(sizeof e.bytes)) {
      std::memcpy(e.bytes, buffer, static_cast<size_t>(n));
      e.length = static_cast<uint8_t>(n);
    } else if (n > 0) {
      if (cupLong_.empty()) cupLong_.resize(cup_.size());
      cupLong_[at].assign(buffer, static_cast<size_t>(n));
      e.length = ShortSequence::kLong;
    } else {
      return {};  // a cup that writes nothing: formatted again when asked again
    }
  }
  if (e.length == ShortSequence::kLong) return cupLong_[at];
  return {e.bytes, e.length};
}

// The shortest way on this row from column `from` (-1: unknown) to `column`;
// kind None when there is none without absolute addressing. Of moves of the
// same length the first considered is kept.
ScreenWriter::AcrossMove ScreenWriter::horizontalMove(int from, int column) const {
  AcrossMove m;
  auto consider = [&](Across kind, int length) {
    if (m.length < 0 || length < m.length) {
      m.kind = kind;
      m.length = length;
    }
  };
  size_t c = static_cast<size_t>(column);
  if (column == 0) consider(Across::Return, 1);
  else if (!cuf_.empty()) consider(Across::ReturnForward, 1 + cufLength_[c]);
  if (!hpa_.empty()) consider(Across::Absolute, hpaLength_[c]);
  if (from >= 0) {
    int d = column - from;
    if (d == 0) consider(Across::Stay, 0);
    else if (d > 0 && !cuf_.empty()) consider(Across::Forward, cufLength_[static_cast<size_t>(d)]);
    else if (d < 0 && -d <= 3) consider(Across::Back, -d);
    else if (d < 0 && !cub_.empty()) consider(Across::Backward, cubLength_[static_cast<size_t>(-d)]);
  }
  return m;
}

void ScreenWriter::appendAcross(std::string& out, AcrossMove m, int from, int column) const {
  switch (m.kind) {
    case Across::Return: out += carriageReturn_; break;
    case Across::ReturnForward: out += carriageReturn_; out += cuf_[static_cast<size_t>(column)]; break;
    case Across::Absolute: out += hpa_[static_cast<size_t>(column)]; break;
    case Across::Forward: out += cuf_[static_cast<size_t>(column - from)]; break;
    case Across::Back: out += backspaces_[static_cast<size_t>(from - column)]; break;
    case Across::Backward: out += cub_[static_cast<size_t>(from - column)]; break;
    case Across::Stay:
    case Across::None: break;
  }
}

void ScreenWriter::moveTo(State& s, int row, int column) const {
  if (s.row == row && s.column == column) return;
  // Absolute, along the row, or down or up and then along: the fewest bytes,
  // the first considered on a tie.
  enum class Way { None, Absolute, Across, DownAndAcross } way = Way::None;
  int best = -1;
  std::string_view cup;
  if (!cup_.empty()) {
    cup = cupAt(row, column);
    if (!cup.empty()) {
      way = Way::Absolute;
      best = static_cast<int>(cup.size());
    }
  }
  AcrossMove h;
  const std::string* v = nullptr;
  size_t r = static_cast<size_t>(row);
  if (s.row == row) {
    h = horizontalMove(s.column, column);
    if (h.kind != Across::None && (best < 0 || h.length < best)) {
      way = Way::Across;
      best = h.length;
    }
  } else if (s.row >= 0) {
    int d = row - s.row;
    int vLength = -1;
    if (d > 0 && !cud_.empty()) {
      v = &cud_[static_cast<size_t>(d)];
      vLength = cudLength_[static_cast<size_t>(d)];
    }
    if (d < 0 && !cuu_.empty()) {
      v = &cuu_[static_cast<size_t>(-d)];
      vLength = cuuLength_[static_cast<size_t>(-d)];
    }
    if (!vpa_.empty() && (v == nullptr || vpaLength_[r] < vLength)) {
      v = &vpa_[r];
      vLength = vpaLength_[r];
    }
    if (v != nullptr && (best < 0 || vLength < best)) {
      h = horizontalMove(s.column, column);
      if (h.kind != Across::None && (best < 0 || vLength + h.length < best)) {
        way = Way::DownAndAcross;
        best = vLength + h.length;
      }
    }
  }
  switch (way) {
    case Way::Absolute: s.out.append(cup); break;
    case Way::Across: appendAcross(s.out, h, s.column, column); break;
    case Way::DownAndAcross: s.out += *v; appendAcross(s.out, h, s.column, column); break;
    case Way::None: break;
  }
  s.row = row;
  s.column = column;
}

void ScreenWriter::setStyle(State& s, const CellStyle& target) const {
  if (s.styleKnown && s.style == target) return;
  CellStyle base = s.style;
  bool isDefault = target.defaultColours && !target.reverse && !target.bold;
  bool mustReset = !s.styleKnown || isDefault || (base.reverse && !target.reverse) || (base.bold && !target.bold) ||
                   (!base.defaultColours && target.defaultColours);
  if (mustReset) {
    s.out += caps_.sgr0;
    base = CellStyle{};
  }
  if (target.reverse && !base.reverse) s.out += caps_.rev;
  if (target.bold && !base.bold) s.out += caps_.bold;
  if (!target.defaultColours) {
    if ((base.defaultColours || base.foreground != target.foreground) && !setaf_.empty()) {
      s.out += setaf_[static_cast<size_t>(target.foreground & 15)];
    }
    if ((base.defaultColours || base.background != target.background) && !setab_.empty()) {
      s.out += setab_[static_cast<size_t>(target.background & 15)];
    }
  }
  s.style = target;
  s.styleKnown = true;
  s.attribute = -1;
}

void ScreenWriter::writeCell(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int column) const {
  uint8_t ch = newRow[2 * column];
  uint8_t attribute = newRow[2 * column + 1];
  shownRow[2 * column] = ch;
  shownRow[2 * column + 1] = attribute;
  if (caps_.autoMargin && !caps_.eatNewlineGlitch && row == rows_ - 1 && column == columns_ - 1) {
    bottomRightCell(s, shownRow, newRow, row, column);
    return;
  }
  if (s.row != row || s.column != column) moveTo(s, row, column);
  const CellStyle& style = styleOf(attribute);
  if (!s.styleKnown || !(s.style == style)) setStyle(s, style);
  s.attribute = attribute;
  if (glyphLength_[ch] == 1) s.out.push_back(glyphs_[ch][0]);
  else s.out.append(glyphs_[ch].data(), glyphLength_[ch]);
  if (column + 1 >= columns_) {
    // At the right margin the cursor waits to wrap: its column is no longer known.
    s.column = -1;
    if (caps_.autoMargin && !caps_.eatNewlineGlitch) s.row = -1;
  } else {
    ++s.column;
  }
}

// Without the newline glitch, writing the bottom-right cell would scroll the
// screen. It is written where the cell to its left begins, pushed into place
// by inserting cells before it, and the cell to its left is written again: a
// wide character whole, over the two cells inserted for it.
void ScreenWriter::bottomRightCell(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int column,
                                   const uint32_t* newChars) const {
  if (column == 0) return;  // no way to draw it
  const bool wideLeft = newChars != nullptr && newChars[column - 1] == kCellWideTail;
  const int left = wideLeft ? column - 2 : column - 1;
  if (left < 0 || insertChars_[static_cast<size_t>(column - left)].empty()) return;
  auto put = [&](int from) {
    uint8_t attribute = newRow[2 * from + 1];
    const CellStyle& style = styleOf(attribute);
    if (!s.styleKnown || !(s.style == style)) setStyle(s, style);
    s.attribute = attribute;
    appendCell(s.out, newRow, newChars, from);
  };
  moveTo(s, row, left);
  put(column);
  s.column = left + 1;
  moveTo(s, row, left);
  s.out += insertChars_[static_cast<size_t>(column - left)];
  put(left);
  s.column = column;
  std::memcpy(shownRow + 2 * left, newRow + 2 * left, static_cast<size_t>(2 * (column - left)));
}

// What one cell sends: its character, else its byte's glyph.
void ScreenWriter::appendCell(std::string& out, const uint8_t* newRow, const uint32_t* newChars, int column) const {
  uint32_t ch = newChars != nullptr ? newChars[column] : 0;
  if (ch == 0) appendGlyph(out, newRow[2 * column]);
  else if (ch == kCellWideTail) out.push_back(' ');
  else appendCharacter(out, static_cast<char32_t>(ch & ~kCellCodePoint));
}

void ScreenWriter::appendCharacter(std::string& out, char32_t c) const {
  if (!utf8_) {
    out.push_back('?');
    return;
  }
  // A zero-width character would join the cell before it: it gets a visible
  // stand-in of its own, so every other cell stays in place.
  if (c >= 0x300 && ::wcwidth(static_cast<wchar_t>(c)) == 0) c = U'\u25CC';
  appendUtf8Char(out, c);
}

// The changed cells of a row where a cell holds a character of its own
// (now or as shown), written as they are: wide characters whole, never by
// halves; the tail cleared when that pays. Afterwards the row as shown is
// the new one.
void ScreenWriter::planeCells(State& s, uint8_t* shown, uint32_t* shownChars, const uint8_t* newRow,
                              const uint32_t* newChars, int row) const {
  const int columns = std::min(columns_, videoColumns_);
  std::array<uint8_t, kMaxColumns> dirty;
  for (int c = 0; c < columns; ++c) {
    dirty[static_cast<size_t>(c)] = !sameCell(shown + 2 * c, newRow + 2 * c) || shownChars[c] != newChars[c];
  }
  // Both halves of every wide character that a changed cell touches, shown
  // or to show, are written again.
  for (bool more = true; more;) {
    more = false;
    for (int c = 0; c < columns; ++c) {
      if (!dirty[static_cast<size_t>(c)]) continue;
      auto mark = [&](int k) {
        if (k >= 0 && k < columns && !dirty[static_cast<size_t>(k)]) {
          dirty[static_cast<size_t>(k)] = 1;
          more = true;
        }
      };
      if (shownChars[c] == kCellWideTail || newChars[c] == kCellWideTail) mark(c - 1);
      if (c + 1 < videoColumns_ && (shownChars[c + 1] == kCellWideTail || newChars[c + 1] == kCellWideTail)) mark(c + 1);
    }
  }
  auto blank = [](const uint8_t* r, const uint32_t* ch, int c) { return ch[c] == 0 && isBlankNormal(r + 2 * c); };
  int t = columns;
  while (t > 0 && blank(newRow, newChars, t - 1)) --t;
  int stop = columns;
  if (!caps_.el.empty()) {
    int rewritten = 0;
    for (int c = t; c < columns; ++c) rewritten += dirty[static_cast<size_t>(c)];
    if (rewritten > static_cast<int>(caps_.el.size())) stop = t;
  }
  const bool glitchless = caps_.autoMargin && !caps_.eatNewlineGlitch && row == rows_ - 1;
  for (int c = 0; c < stop; ++c) {
    if (!dirty[static_cast<size_t>(c)]) {
      // Rewriting a few equal plain cells is cheaper than moving over them.
      if (s.row == row && s.column == c && s.styleKnown) {
        int d = c;
        while (d < stop && d < c + 3 && !dirty[static_cast<size_t>(d)] && newChars[d] == 0 && newRow[2 * d] < 0x80 &&
               styleOf(newRow[2 * d + 1]) == s.style) {
          ++d;
        }
        if (d < stop && d < c + 3 && dirty[static_cast<size_t>(d)]) {
          for (int i = c; i < d; ++i) writeCell(s, shown, newRow, row, i);
          c = d - 1;
        }
      }
      continue;
    }
    uint32_t ch = newChars[c];
    // The bottom-right cell puts the cell to its left back, perhaps a
    // character of its own: even a plain one goes the way that knows the plane.
    if (ch == 0 && !(glitchless && c == columns_ - 1)) {
      writeCell(s, shown, newRow, row, c);
      continue;
    }
    if (glitchless && c == columns - 1) {
      bottomRightCell(s, shown, newRow, row, c, newChars);
      continue;
    }
    bool wide = ch != kCellWideTail && c + 1 < videoColumns_ && newChars[c + 1] == kCellWideTail;
    // A wide character the terminal's edge would cut, or that would end in
    // the bottom-right cell of a terminal that wraps at once, shows blank;
    // so does a tail whose character was not written.
    bool asBlank = ch == kCellWideTail || (wide && (c + 1 >= columns || (glitchless && c + 1 == columns - 1)));
    if (s.row != row || s.column != c) moveTo(s, row, c);
    uint8_t attribute = newRow[2 * c + 1];
    const CellStyle& style = styleOf(attribute);
    if (!s.styleKnown || !(s.style == style)) setStyle(s, style);
    s.attribute = attribute;
    int width = 1;
    if (asBlank) {
      s.out.push_back(' ');
    } else {
      appendCharacter(s.out, static_cast<char32_t>(ch & ~kCellCodePoint));
      if (wide) width = 2;
    }
    if (c + width >= columns_) {
      s.column = -1;
      if (caps_.autoMargin && !caps_.eatNewlineGlitch) s.row = -1;
    } else {
      s.column = c + width;
    }
    if (width == 2) ++c;
  }
  if (stop < columns) {
    moveTo(s, row, stop);
    setStyle(s, CellStyle{});
    s.out += caps_.el;
  }
  std::memcpy(shown, newRow, rowBytes_);
  std::memcpy(shownChars, newChars, videoColumns_ * sizeof(uint32_t));
}

// A row with characters of their own: the changed cells written, or first
// the row's cells shifted by a few where that is shorter and cuts no wide
// character, on the terminal or at its edge.
void ScreenWriter::planeRow(State& s, int row, const uint8_t* newRow, const uint32_t* newChars) {
  uint8_t* shown = shown_.data() + row * rowBytes_;
  uint32_t* shownChars = shownChars_.data() + row * videoColumns_;
  const int columns = std::min(columns_, videoColumns_);
  const Cursor start = s.cursor();
  State best(start);
  RowBytes& bestRow = planeBest_;
  RowChars& bestChars = planeBestChars_;
  std::memcpy(bestRow.data(), shown, rowBytes_);
  std::memcpy(bestChars.data(), shownChars, videoColumns_ * sizeof(uint32_t));
  planeCells(best, bestRow.data(), bestChars.data(), newRow, newChars, row);

  int first = 0;
  while (first < columns && sameCell(shown + 2 * first, newRow + 2 * first) && shownChars[first] == newChars[first]) ++first;
  bool oldHasText = false;
  for (int k = first; k < columns && !oldHasText; ++k) oldHasText = shownChars[k] != 0 || !isBlankNormal(shown + 2 * k);
  bool canInsert = caps_.ich || !caps_.ich1.empty();
  bool canDelete = caps_.dch || !caps_.dch1.empty();
  if (columns_ == videoColumns_ && first < columns && oldHasText && shownChars[first] != kCellWideTail) {
    State lead(start);
    moveTo(lead, row, first);
    setStyle(lead, CellStyle{});
    auto tryPlan = [&](const std::string& shift, int offset) {
      // offset > 0: the shown cell `offset` places right of a cell lands on it.
      auto wasAt = [&](int k) { return k + offset; };
      int differ = 0;
      for (int k = first; k < columns; ++k) {
        int from = wasAt(k);
        bool same = from >= first && from < videoColumns_ && sameCell(shown + 2 * from, newRow + 2 * k) &&
                    shownChars[from] == newChars[k];
        differ += !same;
      }
      if (lead.out.size() + shift.size() + static_cast<size_t>(differ) >= best.out.size()) return;
      State p = lead;
      RowBytes& r = planePlan_;
      RowChars& rc = planePlanChars_;
      std::memcpy(r.data(), shown, rowBytes_);
      std::memcpy(rc.data(), shownChars, videoColumns_ * sizeof(uint32_t));
      if (offset < 0) {
        int k = -offset;
        std::memmove(r.data() + 2 * (first + k), r.data() + 2 * first, static_cast<size_t>(2 * (videoColumns_ - first - k)));
        std::memmove(rc.data() + first + k, rc.data() + first, static_cast<size_t>(videoColumns_ - first - k) * sizeof(uint32_t));
        blankCells(r.data(), first, first + k);
        std::fill_n(rc.data() + first, k, 0u);
      } else {
        int k = offset;
        std::memmove(r.data() + 2 * first, r.data() + 2 * (first + k), static_cast<size_t>(2 * (videoColumns_ - first - k)));
        std::memmove(rc.data() + first, rc.data() + first + k, static_cast<size_t>(videoColumns_ - first - k) * sizeof(uint32_t));
        blankCells(r.data(), videoColumns_ - k, videoColumns_);
        std::fill_n(rc.data() + videoColumns_ - k, k, 0u);
      }
      p.out += shift;
      planeCells(p, r.data(), rc.data(), newRow, newChars, row);
      if (p.out.size() < best.out.size()) {
        best = std::move(p);
        std::swap(bestRow, r);
        std::swap(bestChars, rc);
      }
    };
    // A shift can only pay where the first cell it moves lands where it is wanted.
    auto lands = [&](int from, int to) {
      return sameCell(shown + 2 * from, newRow + 2 * to) && shownChars[from] == newChars[to];
    };
    for (int k = 1; k <= kMaxShift && first + k < columns; ++k) {
      // Inserting pushes cells off the edge: no wide character may straddle it.
      if (canInsert && shownChars[videoColumns_ - k] != kCellWideTail && lands(first, first + k)) {
        tryPlan(insertChars_[static_cast<size_t>(k)], -k);
      }
      if (canDelete && shownChars[first + k] != kCellWideTail && lands(first + k, first)) {
        tryPlan(deleteChars_[static_cast<size_t>(k)], k);
      }
    }
  }
  s.follow(best);
  std::memcpy(shown, bestRow.data(), rowBytes_);
  std::memcpy(shownChars, bestChars.data(), videoColumns_ * sizeof(uint32_t));
  shownPlane_[static_cast<size_t>(row)] = newPlane_[static_cast<size_t>(row)];
}

bool ScreenWriter::rowShown(int row, const uint8_t* newRow, const uint32_t* newChars) const {
  if (!sameBytes(shown_.data() + row * rowBytes_, newRow, static_cast<size_t>(rowBytes_))) return false;
  if (!newPlane_[static_cast<size_t>(row)] && !shownPlane_[static_cast<size_t>(row)]) return true;
  return std::memcmp(shownChars_.data() + row * videoColumns_, newChars, videoColumns_ * sizeof(uint32_t)) == 0;
}

void ScreenWriter::saveRow(int row, uint8_t* bytes, uint32_t* chars, bool& plane) const {
  std::memcpy(bytes, shown_.data() + row * rowBytes_, rowBytes_);
  plane = shownPlane_[static_cast<size_t>(row)];
  if (plane) std::memcpy(chars, shownChars_.data() + row * videoColumns_, videoColumns_ * sizeof(uint32_t));
}

void ScreenWriter::restoreRow(int row, const uint8_t* bytes, const uint32_t* chars, bool plane) {
  std::memcpy(shown_.data() + row * rowBytes_, bytes, rowBytes_);
  uint32_t* shownChars = shownChars_.data() + row * videoColumns_;
  if (plane) std::memcpy(shownChars, chars, videoColumns_ * sizeof(uint32_t));
  else if (shownPlane_[static_cast<size_t>(row)]) std::memset(shownChars, 0, videoColumns_ * sizeof(uint32_t));
  shownPlane_[static_cast<size_t>(row)] = plane;
}

// Cells from c up to stop, changed ones written; `end` bounds the rewriting
// of equal cells (the cells from end on are cleared afterwards, or are the last).
ZU_WRITER_CLONES void ScreenWriter::cells(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int& c, int stop, int end) const {
  if (c >= stop) return;
  // Cells written become equal, and only cells from c on are looked at: the
  // differences found now hold throughout.
  CellMask different;
  differentCells(shownRow, newRow, videoColumns_, different);
  const int words = maskWords(videoColumns_);
  auto differs = [&](int k) { return static_cast<bool>((different[static_cast<size_t>(k >> 6)] >> (k & 63)) & 1); };
  auto sameStyle = [&](uint8_t attribute) { return attribute == s.attribute || styleOf(attribute) == s.style; };
  // Glyphs go out in one piece; a whole glyph slot is copied, its length counted.
  char pending[4 * kMaxColumns + 4];
  int n = 0;
  auto put = [&](int k) {
    const uint8_t ch = newRow[2 * k];
    const uint8_t attribute = newRow[2 * k + 1];
    shownRow[2 * k] = ch;
    shownRow[2 * k + 1] = attribute;
    s.attribute = attribute;
    std::memcpy(pending + n, glyphs_[ch].data(), 4);
    n += glyphLength_[ch];
  };
  while (c < stop) {
    if (!differs(c)) {
      // Rewriting a few equal cells is cheaper than moving over them.
      if (s.row == row && s.column == c && s.styleKnown) {
        int d = c;
        while (d < end && d < c + 3 && !differs(d) && sameStyle(newRow[2 * d + 1]) && newRow[2 * d] < 0x80) ++d;
        if (d < end && d < c + 3 && differs(d)) {
          // The cursor stands on c, in the cells' own style: only their glyphs go out.
          for (; c < d; ++c) put(c);
          s.column = d;
          continue;
        }
      }
      ++c;
      // The cursor stands on none of the equal cells that follow, unless
      // on this row further right: up to there they are passed over at once.
      const int limit = s.row == row && s.column >= c ? std::min(stop, s.column) : stop;
      const int ahead = nextCell(different, words, c);
      c = ahead < 0 ? limit : std::min(limit, ahead);
      continue;
    }
    // Most changed cells follow the one just written, in its colours: the
    // run of them goes out in one piece.
    if (s.row == row && s.column == c && s.styleKnown && c + 1 < columns_ && sameStyle(newRow[2 * c + 1])) {
      do {
        put(c);
        ++s.column;
        ++c;
      } while (c < stop && c + 1 < columns_ && differs(c) && sameStyle(newRow[2 * c + 1]));
      continue;
    }
    if (n > 0) {
      s.out.append(pending, static_cast<size_t>(n));
      n = 0;
    }
    writeCell(s, shownRow, newRow, row, c);
    ++c;
  }
  if (n > 0) s.out.append(pending, static_cast<size_t>(n));
}

// Where the row's trailing blanks begin, and whether the row as shown has
// text there (then clearing to the end of the line may pay).
int ScreenWriter::clearFrom(const uint8_t* shownRow, const uint8_t* newRow, bool& worthClearing) const {
  int columns = std::min(columns_, videoColumns_);
  int t = trailingBlanksFrom(newRow, columns);
  worthClearing = trailingBlanksFrom(shownRow, columns) > t;
  return t;
}

void ScreenWriter::clearRest(State& s, uint8_t* shownRow, int row, int from) const {
  moveTo(s, row, from);
  setStyle(s, CellStyle{});
  s.out += caps_.el;
  blankCells(shownRow, from, std::min(columns_, videoColumns_));
}

void ScreenWriter::plainRow(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, bool useEl) const {
  int columns = std::min(columns_, videoColumns_);
  int c = 0;
  bool worthClearing = false;
  int t = useEl ? clearFrom(shownRow, newRow, worthClearing) : columns;
  if (!worthClearing) {
    cells(s, shownRow, newRow, row, c, columns, columns);
    return;
  }
  cells(s, shownRow, newRow, row, c, t, t);
  clearRest(s, shownRow, row, t);
}

// A row brought from what it shows to newRow by the shortest of its plans:
// the changed cells written (perhaps with the line's tail cleared), or
// first its cells shifted by an insert or delete of a few.
ZU_WRITER_CLONES void ScreenWriter::updateRow(State& s, int row, const uint8_t* newRow) {
  uint8_t* shown = shown_.data() + row * rowBytes_;
  if (newPlane_[static_cast<size_t>(row)] || shownPlane_[static_cast<size_t>(row)]) {
    const uint32_t* newChars = newChars_ + row * videoColumns_;
    if (!rowShown(row, newRow, newChars)) planeRow(s, row, newRow, newChars);
    return;
  }
  if (sameBytes(shown, newRow, static_cast<size_t>(rowBytes_))) return;
  const int columns = std::min(columns_, videoColumns_);
  const int first = skipEqualCells(shown, newRow, 0, columns);
  if (first >= columns) {
    std::memcpy(shown, newRow, rowBytes_);  // differences beyond the terminal's width
    return;
  }
  // Each plan is built from the row's start in an output of its own; the
  // best so far is in rowBest_, its image of the row in bestRow.
  const Cursor start = s.cursor();
  const int textEnd = trailingBlanksFrom(newRow, columns);
  RowBytes& bestRow = bestRow_;
  changedCellsPlan(start, row, shown, newRow, textEnd, bestRow);
  shiftPlans(start, row, shown, newRow, first, textEnd, bestRow);
  s.follow(rowBest_);
  std::memcpy(shown, bestRow.data(), rowBytes_);
}

// The changed cells written as they are, and where the row as shown has
// text past the new one's end (textEnd), the same with the line's tail
// cleared: both take the same steps up to shortly before the tail. The
// shorter is the best plan so far.
ZU_WRITER_CLONES void ScreenWriter::changedCellsPlan(const Cursor& start, int row, const uint8_t* shown,
                                                     const uint8_t* newRow, int textEnd, RowBytes& bestRow) {
  const int columns = std::min(columns_, videoColumns_);
  State& best = rowBest_;
  best.restart(start);
  std::memcpy(bestRow.data(), shown, rowBytes_);
  int c = 0;
  const bool worthClearing = !caps_.el.empty() && trailingBlanksFrom(shown, columns) > textEnd;
  if (!worthClearing) {
    cells(best, bestRow.data(), newRow, row, c, columns, columns);
    return;
  }
  cells(best, bestRow.data(), newRow, row, c, std::max(0, textEnd - 2), columns);
  State& cleared = rowCleared_;
  cleared = best;
  RowBytes& clearedRow = clearedRow_;
  clearedRow = bestRow;
  int c2 = c;
  cells(cleared, clearedRow.data(), newRow, row, c2, textEnd, textEnd);
  clearRest(cleared, clearedRow.data(), row, textEnd);
  // Without the clear every cell still different costs a byte at least
  // (the bottom-right one perhaps none): often that alone loses.
  CellMask different;
  differentCells(bestRow.data(), newRow, columns, different);
  keepRange(different, maskWords(columns), c, columns);
  int atLeast = popCount(different, maskWords(columns));
  if (row == rows_ - 1) --atLeast;
  const bool mayWin = best.out.size() + static_cast<size_t>(std::max(0, atLeast)) <= cleared.out.size();
  if (mayWin) cells(best, bestRow.data(), newRow, row, c, columns, columns);
  if (!mayWin || cleared.out.size() < best.out.size()) {
    std::swap(best, cleared);
    std::swap(bestRow, clearedRow);
  }
}

// A lower bound of the bytes of a shift plan for one row: the way to the
// row's first change and the shift (`fixed`), a byte for every cell still
// different after it, a byte for every run of equal cells between two
// different ones (rewritten or moved over; a move for three or more), and
// the clear of text left after the last cell to show. Plans that cannot win
// are not built.
class ScreenWriter::ShiftBound {
 public:
  [[gnu::always_inline]] ShiftBound(const ScreenWriter& w, int row, const uint8_t* shown, const uint8_t* newRow,
                                    int first, int textEnd)
      : newRow_(newRow),
        first_(first),
        minForward_(w.minForward_),
        clearLength_(w.caps_.el.size()),
        // Where nothing may be counted: the bottom-right cell that is never drawn.
        lastCellSkipped_(w.caps_.autoMargin && !w.caps_.eatNewlineGlitch && row == w.rows_ - 1) {
    const int videoColumns = w.videoColumns_;
    columns_ = std::min(w.columns_, videoColumns);
    // Bit k: cell k in [first, textEnd). A shift's different cells are a
    // mask of the same form, and its runs come from shifts of the mask.
    textEnd_ = std::max(first, textEnd);
    // The shown row with kMaxShift blank cells either side: a shift is an offset into it.
    blankCells(was_.data(), 0, videoColumns + 2 * kMaxShift);
    std::memcpy(was_.data() + 2 * (kMaxShift + first), shown + 2 * first, static_cast<size_t>(2 * (videoColumns - first)));
  }

  // Whether a plan that shifts the row by offset cells (< 0 inserted, > 0
  // deleted) after `fixed` bytes cannot be shorter than `best` bytes.
  // W: the words of the row's masks, as wordsFor.
  template <int W>
  [[gnu::always_inline]] bool cannotWin(size_t fixed, size_t best, int offset) const {
    // First the different cells alone, then their runs.
    CellMask d;
    differentCells<W>(shifted(offset), newRow_, columns_, d);
    const int words = wordsFor<W>(columns_);
    keepRange<W>(d, words, first_, textEnd_);
    const int differ = popCount<W>(d, words);
    if (fixed + static_cast<size_t>(differ) >= best + (lastCellSkipped_ ? 1 : 0)) return true;
    size_t cost = fixed + static_cast<size_t>(std::max(0, cellsAtLeast<W>(d, words, differ)));
    if (cost >= best) return true;
    // Text left after the last one to show is cleared, or overwritten.
    CellMask after;
    differentCells<W>(shifted(offset), kBlankRow.data(), columns_, after);
    keepRange<W>(after, words, textEnd_, columns_);
    const int left = popCount<W>(after, words);
    if (left > 0) cost += clearLength_ == 0 ? static_cast<size_t>(left) : clearLength_;
    return cost >= best;
  }

 private:
  [[gnu::always_inline]] const uint8_t* shifted(int offset) const { return was_.data() + 2 * (kMaxShift + offset); }
  // d: the cells still different after the shift.
  template <int W>
  [[gnu::always_inline]] int cellsAtLeast(const CellMask& d, int words, int differ) const {
    if (differ == 0) return 0;
    int ends = 0, longEnds = 0;
    for (int i = 0; i < (W > 0 ? W : words); ++i) {
      const uint64_t runEnds = d[static_cast<size_t>(i)] & ~shiftedWord<W>(d, words, i, 1);
      ends += popCount64(runEnds);
      longEnds += popCount64(runEnds & ~shiftedWord<W>(d, words, i, 2) & ~shiftedWord<W>(d, words, i, 3));
    }
    // The run after the last different cell is no gap. Two equal cells
    // between different ones may be rewritten; more need a move.
    const int gaps = ends - 1;
    const int longGaps = longEnds - 1;
    const int lead = nextCell(d, W > 0 ? W : words, 0) - first_;
    const int leading = lead >= 3 ? minForward_ : std::min(lead, minForward_);
    const int cost = differ + gaps + longGaps * (minForward_ - 1) + leading;
    return lastCellSkipped_ ? cost - 1 - minForward_ : cost;
  }

  const uint8_t* newRow_;
  int first_;
  int minForward_;
  size_t clearLength_;  // of el; 0 without it
  bool lastCellSkipped_;
  int columns_ = 0, textEnd_ = 0;
  std::array<uint8_t, 2 * (kMaxColumns + 2 * kMaxShift)> was_;
};

// A line that shifted right or left by a few cells from its first change
// on: the plans that insert or delete them, where they may beat the best.
ZU_WRITER_CLONES void ScreenWriter::shiftPlans(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow,
                                               int first, int textEnd, RowBytes& bestRow) {
  const int columns = std::min(columns_, videoColumns_);
  const bool oldHasText = trailingBlanksFrom(shown, columns) > first;  // nothing to shift on a row blank from here
  const bool canInsert = caps_.ich || !caps_.ich1.empty();
  const bool canDelete = caps_.dch || !caps_.dch1.empty();
  if (columns_ < videoColumns_ || !oldHasText || (!canInsert && !canDelete)) return;
  State& lead = rowLead_;  // every shift plan begins at the row's first change in the normal colours
  lead.restart(start);
  moveTo(lead, row, first);
  setStyle(lead, CellStyle{});
  // Most changed rows are settled here: no plan can beat the changed cells
  // once its way to the first change and its shift cost as much.
  if (lead.out.size() + static_cast<size_t>(minShift_) >= rowBest_.out.size()) return;
  const ShiftBound bound(*this, row, shown, newRow, first, textEnd);
  // Not through a lambda: it would be left out of the processor's own build of this loop.
  const bool narrow = videoColumns_ <= kNarrowColumns;
#define ZU_CANNOT_WIN(fixed, offset)                                                   \
  (narrow ? bound.cannotWin<kNarrowWords>((fixed), rowBest_.out.size(), (offset)) \
          : bound.cannotWin<0>((fixed), rowBest_.out.size(), (offset)))
  for (int k = 1; k <= kMaxShift && first + k < columns; ++k) {
    const std::string& insert = insertChars_[static_cast<size_t>(k)];
    if (canInsert && !ZU_CANNOT_WIN(lead.out.size() + insert.size(), -k)) {
      shiftPlan(start, row, shown, newRow, first, insert, -k, bestRow);
    }
    const std::string& remove = deleteChars_[static_cast<size_t>(k)];
    if (canDelete && !ZU_CANNOT_WIN(lead.out.size() + remove.size(), k)) {
      shiftPlan(start, row, shown, newRow, first, remove, k, bestRow);
    }
  }
#undef ZU_CANNOT_WIN
}

// One shift plan: the cells from `first` on shifted by offset (< 0: that
// many inserted, > 0: deleted) with the control string `shift`, then the
// cells still different written. It becomes the best if it is shorter.
void ScreenWriter::shiftPlan(const Cursor& start, int row, const uint8_t* shown, const uint8_t* newRow, int first,
                             const std::string& shift, int offset, RowBytes& bestRow) {
  RowBytes& r = planRow_;
  std::memcpy(r.data(), shown, rowBytes_);
  if (offset < 0) {
    const int k = -offset;
    // Cells pushed past column 79 must be blank on a wider terminal.
    if (columns_ > videoColumns_) {
      for (int i = videoColumns_ - k; i < videoColumns_; ++i) if (!isBlankNormal(r.data() + 2 * i)) return;
    }
    std::memmove(r.data() + 2 * (first + k), r.data() + 2 * first, static_cast<size_t>(2 * (videoColumns_ - first - k)));
    blankCells(r.data(), first, first + k);
  } else {
    const int k = offset;
    std::memmove(r.data() + 2 * first, r.data() + 2 * (first + k), static_cast<size_t>(2 * (videoColumns_ - first - k)));
    blankCells(r.data(), videoColumns_ - k, videoColumns_);
  }
  State& p = rowPlan_;
  p.restart(start);
  moveTo(p, row, first);
  setStyle(p, CellStyle{});
  p.out += shift;
  plainRow(p, r.data(), newRow, row, !caps_.el.empty());
  if (p.out.size() < rowBest_.out.size()) {
    std::swap(rowBest_, p);
    std::swap(bestRow, r);
  }
}

// The second row order may take a row as the first made it when it starts
// from the same cursor and style.
bool ScreenWriter::startsAlike(const Cursor& a, const Cursor& b) {
  return a.row == b.row && a.column == b.column && a.styleKnown == b.styleKnown && (!a.styleKnown || a.style == b.style);
}

// updateRow through the results of the first row order: the second order
// meets most rows in the same cursor and style and takes them as they were.
void ScreenWriter::cachedRow(State& s, int row, const uint8_t* newRow, bool record) {
  RowResult& memo = rowResults_[static_cast<size_t>(row)];
  if (record) {
    memo.valid = true;
    memo.before = s.cursor();
    memo.outFrom = s.out.size();
    updateRow(s, row, newRow);
    memo.outLength = s.out.size() - memo.outFrom;
    memo.after = s.cursor();
    return;
  }
  if (memo.valid && startsAlike(memo.before, s.cursor())) {
    // The first order's row is what the image holds: only its bytes are taken.
    s.out.append(orderTopDown_.out, memo.outFrom, memo.outLength);
    s.cursor() = memo.after;
    return;
  }
  saveRow(row, memo.shown, memo.shownChars, memo.shownPlane);
  memo.madeAnew = true;
  restoreRow(row, memo.original, memo.originalChars, memo.originalPlane);
  updateRow(s, row, newRow);
}

bool ScreenWriter::shiftRows(State& s, int top, int bottom, int k) {
  int lines = k > 0 ? k : -k;
  int last = rows_ - 1;
  bool lineOps = (caps_.dl || !caps_.dl1.empty()) && (caps_.il || !caps_.il1.empty());
  bool regionOps = caps_.csr && !caps_.ind.empty() && !caps_.ri.empty();
  if (!lineOps && !regionOps) return false;
  setStyle(s, CellStyle{});  // lines brought in are blank in the current colours
  if (lineOps) {
    if (k > 0) {
      moveTo(s, top, 0);
      s.out += deleteLines_[static_cast<size_t>(lines)];
      s.column = -1;
      if (bottom < last) {
        moveTo(s, bottom - lines + 1, 0);
        s.out += insertLines_[static_cast<size_t>(lines)];
        s.column = -1;
      }
    } else {
      if (bottom < last) {
        moveTo(s, bottom - lines + 1, 0);
        s.out += deleteLines_[static_cast<size_t>(lines)];
        s.column = -1;
      }
      moveTo(s, top, 0);
      s.out += insertLines_[static_cast<size_t>(lines)];
      s.column = -1;
    }
  } else {
    caps_.csr.append(s.out, top, bottom);
    s.row = s.column = -1;
    if (k > 0) {
      moveTo(s, bottom, 0);
      s.out += repeat(caps_.ind, lines);
    } else {
      moveTo(s, top, 0);
      s.out += repeat(caps_.ri, lines);
    }
    caps_.csr.append(s.out, 0, last);
    s.row = s.column = -1;
  }
  uint8_t* base = shown_.data();
  uint32_t* chars = shownChars_.data();
  const size_t moved = static_cast<size_t>(bottom - top + 1 - lines);
  const int from = k > 0 ? top + lines : top, to = k > 0 ? top : top + lines, cleared = k > 0 ? bottom - lines + 1 : top;
  std::memmove(base + to * rowBytes_, base + from * rowBytes_, moved * rowBytes_);
  blankCells(base + cleared * rowBytes_, 0, lines * videoColumns_);
  // A row without characters has a plane of zeros: where no row of the
  // region has any, moving the plane would change nothing.
  const bool planes = std::any_of(shownPlane_.begin() + top, shownPlane_.begin() + bottom + 1, [](auto p) { return p != 0; });
  if (planes) {
    std::memmove(chars + to * videoColumns_, chars + from * videoColumns_, moved * videoColumns_ * sizeof(uint32_t));
    std::memset(chars + cleared * videoColumns_, 0, static_cast<size_t>(lines * videoColumns_) * sizeof(uint32_t));
    std::memmove(shownPlane_.data() + to, shownPlane_.data() + from, moved * sizeof(bool));
    std::fill_n(shownPlane_.data() + cleared, lines, false);
  }
  return true;
}

// The shift of lines top..bottom by k (> 0 up) that gains most.
struct ScreenWriter::WindowShift {
  int gain = 0, top = 0, bottom = 0, k = 0;
};

// A window that scrolled: its lines moved with insert and delete line (or
// a scroll region) where that saves more than a few bytes, and the target
// compared anew with what the terminal then shows.
ZU_WRITER_CLONES void ScreenWriter::scrollRegion(State& s, Target& target) {
  if (rows_ < videoRows_ || columns_ < videoColumns_) return;
  int changed = 0;
  for (int r = windowTop_; r <= windowBottom_; ++r) changed += target.changed[static_cast<size_t>(r)];
  if (changed < 3) return;
  WindowRows& w = window_;
  std::fill(w.gainOf.begin(), w.gainOf.end(), 0);
  std::fill(w.lossOf.begin(), w.lossOf.end(), 0);
  std::fill(w.candidate.begin(), w.candidate.end(), 0);
  signWindow(target, w);
  if (!findCandidates(w)) return;
  const WindowShift best = bestShift(target, w);
  if (best.gain <= 12) return;
  shiftWindow(s, target, best);
}

ZU_WRITER_CLONES void ScreenWriter::signWindow(const Target& target, WindowRows& w) const {
  for (int r = windowTop_; r <= windowBottom_; ++r) {
    const size_t i = static_cast<size_t>(r);
    w.had[i] = rowSignature(shown_.data() + r * rowBytes_, videoColumns_);
    if (shownPlane_[i]) w.had[i] ^= planeSignature(shownChars_.data() + r * videoColumns_, videoColumns_);
    w.wanted[i] = w.had[i];
    if (target.changed[i]) {
      w.wanted[i] = rowSignature(target.row[i], videoColumns_);
      if (newPlane_[i]) w.wanted[i] ^= planeSignature(newChars_ + r * videoColumns_, videoColumns_);
    }
  }
  // What a row saves is its text cells, unless it is already shown; then
  // that is what it costs to move it away.
  for (int r = windowTop_; r <= windowBottom_; ++r) {
    const size_t i = static_cast<size_t>(r);
    CellMask text;
    differentCells(target.row[i], kBlankRow.data(), videoColumns_, text);
    if (newPlane_[i]) addCharacterCells(newChars_ + r * videoColumns_, videoColumns_, text);
    (sameRow(target, w, r, r) ? w.lossOf : w.gainOf)[i] = popCount(text, maskWords(videoColumns_));
  }
}

// Whether the row video memory wants at videoRow is the one shown at shownRow.
[[gnu::always_inline]] inline bool ScreenWriter::sameRow(const Target& target, const WindowRows& w, int videoRow, int shownRow) const {
  if (w.wanted[static_cast<size_t>(videoRow)] != w.had[static_cast<size_t>(shownRow)] ||
      !sameBytes(target.row[static_cast<size_t>(videoRow)], shown_.data() + shownRow * rowBytes_, static_cast<size_t>(rowBytes_))) {
    return false;
  }
  const bool planes = newPlane_[static_cast<size_t>(videoRow)] || shownPlane_[static_cast<size_t>(shownRow)];
  return !planes || std::memcmp(newChars_ + videoRow * videoColumns_, shownChars_.data() + shownRow * videoColumns_,
                                videoColumns_ * sizeof(uint32_t)) == 0;
}

// The shifts that bring a shown row to another row that wants it, found
// through the shown rows by signature, so that each wanted row finds its
// equals at once. False when there is none.
bool ScreenWriter::findCandidates(WindowRows& w) const {
  std::array<int16_t, 64> firstHad;
  firstHad.fill(-1);
  std::vector<int16_t>& nextHad = w.nextHad;
  auto bucket = [](uint64_t signature) { return static_cast<size_t>(signature >> 58); };
  for (int f = windowBottom_; f >= windowTop_; --f) {
    nextHad[static_cast<size_t>(f)] = firstHad[bucket(w.had[static_cast<size_t>(f)])];
    firstHad[bucket(w.had[static_cast<size_t>(f)])] = static_cast<int16_t>(f);
  }
  bool any = false;
  for (int r = windowTop_; r <= windowBottom_; ++r) {
    const uint64_t wanted = w.wanted[static_cast<size_t>(r)];
    if (wanted == w.had[static_cast<size_t>(r)]) continue;
    for (int f = firstHad[bucket(wanted)]; f >= 0; f = nextHad[static_cast<size_t>(f)]) {
      if (wanted == w.had[static_cast<size_t>(f)] && f != r) {
        w.candidate[static_cast<size_t>(f - r + w.span)] = 1;
        any = true;
      }
    }
  }
  return any;
}

// Of the candidate shifts, each run of rows it brings where they are
// wanted, the one that gains most: the text of the rows it brings, less
// what the rows it moves away were worth where they stood.
ZU_WRITER_CLONES ScreenWriter::WindowShift ScreenWriter::bestShift(const Target& target, const WindowRows& w) const {
  const int kSpan = w.span;
  // lossBefore[q]: what the window's rows above q lose when moved away.
  std::vector<int>& lossBefore = w.lossBefore;
  lossBefore[0] = 0;
  for (int q = 0; q < videoRows_; ++q) lossBefore[static_cast<size_t>(q + 1)] = lossBefore[static_cast<size_t>(q)] + w.lossOf[static_cast<size_t>(q)];
  auto lossIn = [&](int from, int to) { return lossBefore[static_cast<size_t>(to)] - lossBefore[static_cast<size_t>(from)]; };
  WindowShift best;
  for (int k = -kSpan; k <= kSpan; ++k) {
    if (k == 0 || !w.candidate[static_cast<size_t>(k + kSpan)]) continue;
    int runStart = -1, gain = 0;
    for (int r = windowTop_; r <= windowBottom_ + 1; ++r) {
      int from = r + k;
      bool match = r <= windowBottom_ && from >= windowTop_ && from <= windowBottom_ && sameRow(target, w, r, from);
      if (match) {
        if (runStart < 0) {
          runStart = r;
          gain = 0;
        }
        gain += w.gainOf[static_cast<size_t>(r)];
      } else if (runStart >= 0) {
        const int top = k > 0 ? runStart : runStart + k;  // the rows the moved lines come from and go to
        const int bottom = k > 0 ? r - 1 + k : r - 1;
        // Rows of the region outside the run that were right before (another
        // window's rows, say) must be drawn again after it.
        const int net = gain - lossIn(top, bottom + 1) + lossIn(runStart, r);
        if (net > best.gain) best = WindowShift{net, top, bottom, k};
        runStart = -1;
      }
    }
  }
  return best;
}

// The shift moves what the terminal shows: rows read where they were shown
// are kept first, and afterwards the rows it moved are compared anew.
void ScreenWriter::shiftWindow(State& s, Target& target, const WindowShift& shift) {
  for (int r = shift.top; r <= shift.bottom; ++r) {
    uint8_t* own = target.own.data() + r * rowBytes_;
    if (target.row[static_cast<size_t>(r)] != own) {
      std::memcpy(own, target.row[static_cast<size_t>(r)], rowBytes_);
      target.row[static_cast<size_t>(r)] = own;
    }
  }
  shiftRows(s, shift.top, shift.bottom, shift.k);
  for (int r = shift.top; r <= shift.bottom; ++r) {
    target.changed[static_cast<size_t>(r)] = !rowShown(r, target.row[static_cast<size_t>(r)], newChars_ + r * videoColumns_);
  }
}

void ScreenWriter::clearScreen(State& s) {
  setStyle(s, CellStyle{});
  s.out += caps_.clear;
  s.row = 0;
  s.column = 0;
  blankCells(shown_.data(), 0, videoRows_ * videoColumns_);
  std::fill(shownChars_.begin(), shownChars_.end(), 0u);
  std::fill(shownPlane_.begin(), shownPlane_.end(), 0);
}

// The first of the window's rows from which every row to the bottom is to
// be blank, when two or more of them are not blank yet: one clear to the end
// of the screen does for them all. Else `rows`.
int ScreenWriter::blankTail(const Target& target, int rows) const {
  if (caps_.ed.empty() || rows < rows_ || columns_ < videoColumns_) return rows;
  int first = rows;
  while (first > windowTop_ && !newPlane_[static_cast<size_t>(first - 1)] &&
         trailingBlanksFrom(target.row[static_cast<size_t>(first - 1)], videoColumns_) == 0) {
    --first;
  }
  while (first < rows && !target.changed[static_cast<size_t>(first)]) ++first;
  int changed = 0;
  for (int r = first; r < rows; ++r) changed += target.changed[static_cast<size_t>(r)];
  return changed >= 2 ? first : rows;
}

void ScreenWriter::clearTail(State& s, int from, int rows) {
  moveTo(s, from, 0);
  setStyle(s, CellStyle{});
  s.out += caps_.ed;
  for (int r = from; r < rows; ++r) {
    blankCells(shown_.data() + r * rowBytes_, 0, videoColumns_);
    std::fill_n(shownChars_.data() + r * videoColumns_, videoColumns_, 0u);
    shownPlane_[static_cast<size_t>(r)] = false;
  }
}

const std::string& ScreenWriter::update(const uint8_t* video, const uint32_t* chars, int cursorRow, int cursorColumn,
                                       const RowSet& rowsWritten, const uint8_t* charRows) {
  State& s = state_;
  s.out.clear();
  takePlane(chars, rowsWritten, charRows);
  const RowSet& written = fullRedraw_ ? kAllRows : rowsWritten;
  if (fullRedraw_) {
    s.styleKnown = false;
    s.attribute = -1;
    clearScreen(s);
    fullRedraw_ = false;
  }
  Target& target = target_;
  makeTarget(video, written, target);
  scrollRegion(s, target);
  target.rows = std::min(rows_, videoRows_);
  target.tail = blankTail(target, target.rows);
  const int row = std::clamp(cursorRow, 0, target.rows - 1);
  const int column = std::clamp(cursorColumn, 0, std::min(columns_, videoColumns_) - 1);
  auto changed = [&](int from, int to) {
    for (int r = from; r < to; ++r) {
      if (target.changed[static_cast<size_t>(r)]) return true;
    }
    return false;
  };
  // Rows top to bottom, or the text window first and the top rows last:
  // whichever order needs fewer cursor moves and attribute changes. With
  // changes on one side only, both orders are the same.
  if (target.rows > windowTop_ && changed(0, windowTop_) && changed(windowTop_, target.rows)) {
    bothOrders(s, target, row, column);
  } else {
    writeRows(s, target, 0, target.rows, RowOrder::Only);
    moveTo(s, row, column);
  }
  return s.out;
}

// The plane of the update, and which of its rows hold a character: a row
// nobody wrote still has the characters shown, so only written rows are scanned.
ZU_WRITER_CLONES void ScreenWriter::takePlane(const uint32_t* chars, const RowSet& rowsWritten, const uint8_t* charRows) {
  newChars_ = chars != nullptr ? chars : noChars_.data();
  for (int r = 0; r < videoRows_; ++r) {
    const size_t i = static_cast<size_t>(r);
    const bool written = fullRedraw_ || rowsWritten.has(r);
    const bool mayHold = charRows == nullptr || charRows[i] != 0;
    newPlane_[i] = chars != nullptr &&
                   (written ? mayHold && rowHasChars(chars + r * videoColumns_, videoColumns_) : shownPlane_[i]);
  }
}

ZU_WRITER_CLONES void ScreenWriter::makeTarget(const uint8_t* video, const RowSet& rowsWritten, Target& target) const {
  for (int r = 0; r < videoRows_; ++r) {
    const uint8_t* in = video + r * rowBytes_;
    const uint8_t* shownRow = shown_.data() + r * rowBytes_;
    // What is shown is normalised: a row equal to it needs no normalising,
    // and a row nobody wrote is equal to it (its characters too).
    const bool written = rowsWritten.has(r);
    const bool sameChars = !written || (!newPlane_[static_cast<size_t>(r)] && !shownPlane_[static_cast<size_t>(r)]) ||
                           std::memcmp(newChars_ + r * videoColumns_, shownChars_.data() + r * videoColumns_,
                                       videoColumns_ * sizeof(uint32_t)) == 0;
    if (!written || (sameBytes(in, shownRow, static_cast<size_t>(rowBytes_)) && sameChars)) {
      target.row[static_cast<size_t>(r)] = shownRow;
      target.changed[static_cast<size_t>(r)] = false;
      continue;
    }
    uint8_t* own = target.own.data() + r * rowBytes_;
    normaliseRow(in, own, videoColumns_);
    target.row[static_cast<size_t>(r)] = own;
    target.changed[static_cast<size_t>(r)] = !sameChars || !sameBytes(own, shownRow, static_cast<size_t>(rowBytes_));
  }
}

// The rows from..to-1 that change, in order; where the blank tail begins,
// one clear to the end of the screen instead of them and all below. A row
// already shown adds nothing to either order.
void ScreenWriter::writeRows(State& s, const Target& target, int from, int to, RowOrder order) {
  for (int r = from; r < to; ++r) {
    if (r == target.tail) {
      clearTail(s, target.tail, target.rows);
      return;
    }
    if (!target.changed[static_cast<size_t>(r)]) continue;
    const uint8_t* wanted = target.row[static_cast<size_t>(r)];
    if (order == RowOrder::Only) updateRow(s, r, wanted);
    else cachedRow(s, r, wanted, order == RowOrder::First);
  }
}

// Both row orders made from where the output stands, the shorter kept: top
// to bottom first, then the window before the top rows. Only the rows that
// change are saved and put back between the orders.
void ScreenWriter::bothOrders(State& s, const Target& target, int cursorRow, int cursorColumn) {
  State& start = orderStart_;
  start = s;
  for (int r = 0; r < target.rows; ++r) {
    RowResult& memo = rowResults_[static_cast<size_t>(r)];
    memo.valid = false;
    memo.madeAnew = false;
    if (target.changed[static_cast<size_t>(r)]) saveRow(r, memo.original, memo.originalChars, memo.originalPlane);
  }
  writeRows(s, target, 0, target.rows, RowOrder::First);
  moveTo(s, cursorRow, cursorColumn);
  State& topDown = orderTopDown_;
  std::swap(topDown, s);
  s = start;
  writeRows(s, target, windowTop_, target.rows, RowOrder::Second);
  writeRows(s, target, 0, windowTop_, RowOrder::Second);
  moveTo(s, cursorRow, cursorColumn);
  if (topDown.out.size() <= s.out.size()) {
    // The first order wins: its rows go back where the second made them anew.
    std::swap(s, topDown);
    for (int r = 0; r < target.rows; ++r) {
      const RowResult& memo = rowResults_[static_cast<size_t>(r)];
      if (memo.madeAnew) restoreRow(r, memo.shown, memo.shownChars, memo.shownPlane);
    }
  }
}

}  // namespace zu
