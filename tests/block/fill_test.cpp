// Fill and Justify on marked texts with several margin and indent settings,
// the justification's spreading of blanks, the refusals, and a fill that
// runs out of memory part way.
#include <gtest/gtest.h>

#include <string>

#include "block/fill.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/text_fixture.h"

namespace zu::test {
namespace {

struct Margins {
  int left = 0;
  int right = 64;  // 0-based: the last column a word may take
  int indent = 0;
};

struct FillCase {
  const char* before;  // '^' marker, '|' cursor
  Margins margins;
  const char* after;   // with the cursor only
  int line;            // lineNumber afterwards
};

// With utf8 the text is UTF-8, else one byte a character.
void runCases(FillMode mode, const FillCase* begin, const FillCase* end, bool utf8 = false) {
  for (const FillCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->before);
    TextFixture f;
    f.ed.utf8 = utf8;
    f.load(c->before);
    Settings& s = f.ed.active.settings;
    s.leftMargin = static_cast<int16_t>(c->margins.left);
    s.rightMargin = static_cast<int16_t>(c->margins.right);
    s.paragraphIndent = static_cast<int16_t>(c->margins.indent);
    EXPECT_EQ(fillLines(f.ed, mode), kDone);
    f.showMarker = false;
    EXPECT_EQ(f.marked(), c->after);
    EXPECT_EQ(f.ed.active.lineNumber, c->line);
    EXPECT_TRUE(f.ed.active.modified);
    EXPECT_FALSE(f.ed.status.messagePending);
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(Fill, ParagraphsBetweenTheMargins) {
  const FillCase cases[] = {
      {"^aaa bbb\nccc|\n", {}, "aaa bbb ccc |\n", 1},
      // Sentence ends get two blanks, a comma one.
      {"^One. Two! Three? Four,  five|\n", {}, "One.  Two!  Three?  Four, five |\n", 1},
      // A blank line (also of blanks and tabs) becomes one empty line; two stay two.
      {"^aa\nbb\n\ncc\n  \t \ndd\n\n\nee|\n", {}, "aa bb \n\ncc \n\ndd \n\n\nee |\n", 8},
      // Indent 4, left margin 0, ten columns.
      {"^aaa bbb ccc\nddd\n\neee fff|\n", {0, 9, 4}, "    aaa\nbbb ccc\nddd \n\n    eee\nfff |\n", 6},
      // Left margin 2.
      {"^aaaa bbbb cccc dddd|\n", {2, 9, 0}, "aaaa bbbb\n  cccc\n  dddd |\n", 3},
      // A word longer than the line stands alone and runs past the margin.
      {"^ab verylongword cd|\n", {0, 4, 0}, "ab\nverylongword\ncd |\n", 3},
      {"^verylongword|", {0, 4, 2}, "  verylongword |\n", 1},
      // Tabs between words go; blanks separate them.
      {"^a\tb\t\t c|\n", {}, "a b c |\n", 1},
      // A paragraph at the end of the text gets a line end.
      {"^aaa\nbbb|", {}, "aaa bbb |\n", 1},
      // The empty last line of the text is no blank line: nothing is added.
      {"^one two\nthree\n|", {}, "one two three |\n", 1},
      {"^aa\n\n|", {}, "aa \n|\n", 2},
      // Marker and cursor in mid-line: both lines are taken whole.
      {"xx ^yy\nzz| ww\nnext", {}, "xx yy zz ww |\nnext", 1},
      // Lines outside the range keep their blanks.
      {"keep  me\n^a\nb|\nkeep  too", {}, "keep  me\na b |\nkeep  too", 2},
      // A control byte takes no room on the line.
      {"^ab\x01" "cd ef|", {0, 6, 0}, "ab\x01" "cd ef |\n", 1},
      {"^abxcd ef|", {0, 6, 0}, "abxcd\nef |\n", 2},
      // Lone CR and LF bytes are part of their words.
      {"^a<CR>b c<LF>d|", {}, "a<CR>b c<LF>d |\n", 1},
  };
  runCases(FillMode::Fill, std::begin(cases), std::end(cases));
}

TEST(Justify, BrokenLinesEndAtTheRightMargin) {
  const FillCase cases[] = {
      // Ten columns: the first line padded to column 9, the last kept.
      {"^aaa bb c dddd eeeee|\n", {0, 9, 0}, "aaa  bb  c\ndddd eeeee |\n", 2},
      // One blank each: the first justified line since start-up gets it in
      // its rightmost gap, the next in its leftmost.
      {"^aa bb ccc dd ee fff gg|\n", {0, 9, 0}, "aa bb  ccc\ndd  ee fff\ngg |\n", 3},
      // Punctuation gaps first: X = 6 over two comma gaps and two plain ones.
      {"^a, bb c; dd ee zzzzzz|\n", {0, 19, 0}, "a,   bb  c;   dd  ee\nzzzzzz |\n", 2},
      // X = 3: one for each punctuation gap, the third to the plain gap visited
      // first (from the right: after dd).
      {"^a, bb c; dd ee zzz|\n", {0, 16, 0}, "a,  bb c;  dd  ee\nzzz |\n", 2},
      // After a sentence end the gap is plain: it already holds two blanks.
      {"^a. bb, cc dd|\n", {0, 10, 0}, "a.  bb,  cc\ndd |\n", 2},
      // One word on a broken line: nothing to spread.
      {"^verylongword ab|\n", {0, 4, 0}, "verylongword\nab |\n", 2},
      // Indented first line, left margin on the others.
      {"^aa bb cc dd ee ff|\n", {1, 9, 3}, "   aa   bb\n cc  dd ee\n ff |\n", 3},
      // Up to the empty last line of the text: nothing is added after it.
      {"^aaa bb c dddd eeeee\n|", {0, 9, 0}, "aaa  bb  c\ndddd eeeee |\n", 2},
  };
  runCases(FillMode::Justify, std::begin(cases), std::end(cases));
}

// UTF-8 text: a word takes the columns of its characters (a wide one two),
// and characters of U+0080 and up are letters. Ten columns in each case.
TEST(Fill, Utf8WordsTakeTheirColumns) {
  const FillCase cases[] = {
      // "café crème" fills the ten columns exactly.
      {"^caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e|\n", {0, 9, 0},
       "caf\xC3\xA9 cr\xC3\xA8me\nbr\xC3\xBBl\xC3\xA9" "e |\n", 2},
      // Two wide characters take four columns.
      {"^\xE4\xB8\xAD\xE6\x96\x87 ab cd ef|\n", {0, 9, 0}, "\xE4\xB8\xAD\xE6\x96\x87 ab cd\nef |\n", 2},
      // A sentence ends after an accented word; an em dash is a word of its own.
      {"^Voil\xC3\xA0. O\xC3\xB9 \xE2\x80\x94 x|\n", {0, 9, 0}, "Voil\xC3\xA0.  O\xC3\xB9\n\xE2\x80\x94 x |\n", 2},
      // Raw bytes take a column each, not none as a control does.
      {"^\xE9\xE9\xE9\xE9\xE9 abcde|\n", {0, 9, 0}, "\xE9\xE9\xE9\xE9\xE9\nabcde |\n", 2},
  };
  runCases(FillMode::Fill, std::begin(cases), std::end(cases), true);
  // In byte mode the same bytes are a column each: "café" takes five.
  const FillCase bytes[] = {
      {"^caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e|\n", {0, 9, 0},
       "caf\xC3\xA9\ncr\xC3\xA8me\nbr\xC3\xBBl\xC3\xA9" "e |\n", 3},
  };
  runCases(FillMode::Fill, std::begin(bytes), std::end(bytes));
}

TEST(Justify, Utf8LinesEndAtTheRightMarginByColumns) {
  const FillCase cases[] = {
      // Eleven columns: one blank more in the only gap.
      {"^caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e|\n", {0, 10, 0},
       "caf\xC3\xA9  cr\xC3\xA8me\nbr\xC3\xBBl\xC3\xA9" "e |\n", 2},
      // Ten columns with a wide character: two blanks over two gaps.
      {"^\xE4\xB8\xAD ab cd ef|\n", {0, 9, 0}, "\xE4\xB8\xAD  ab  cd\nef |\n", 2},
      // Seven columns, one blank to add: it goes to the punctuation gap after
      // "é,", as "é" is a letter (its last byte is no punctuation).
      {"^\xC3\xA9, \xC3\xA9 b zzzz|\n", {0, 6, 0}, "\xC3\xA9,  \xC3\xA9 b\nzzzz |\n", 2},
  };
  runCases(FillMode::Justify, std::begin(cases), std::end(cases), true);
}

TEST(Justify, DirectionAlternatesAcrossCommands) {
  TextFixture f;
  f.load("^aa bb ccc dd|\n");
  f.ed.active.settings.rightMargin = 9;
  EXPECT_EQ(fillLines(f.ed, FillMode::Justify), kDone);
  f.showMarker = false;
  EXPECT_EQ(f.marked(), "aa bb  ccc\ndd |\n");  // from the right
  f.load("^aa bb ccc dd|\n");  // a new text: the direction goes on
  f.ed.active.settings.rightMargin = 9;
  EXPECT_EQ(fillLines(f.ed, FillMode::Justify), kDone);
  f.showMarker = false;
  EXPECT_EQ(f.marked(), "aa  bb ccc\ndd |\n");  // then from the left
}

TEST(Justify, LineSpreading) {
  struct Case {
    const char* line;  // the line, cursor before its line end
    int gaps;
    int blanks;
    bool fromRightBefore;
    const char* after;
  };
  const Case cases[] = {
      {"a b c d|\n", 3, 5, false, "a  b   c   d|\n"},   // from the right: q 1, r 2 to the rightmost two
      {"a b c d|\n", 3, 5, true, "a   b   c  d|\n"},   // from the left
      {"a b c d|\n", 3, 2, false, "a b  c  d|\n"},
      {"a b|\n", 1, 0, false, "a b|\n"},                // nothing to add
      {"ab|\n", 0, 3, false, "ab|\n"},                 // no gap
      {"  a; b c|\n", 2, 1, false, "  a;  b c|\n"},     // indentation is no gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TextFixture f;
    f.load(c.line);
    f.ed.block.justifyFromRight = c.fromRightBefore;
    justifyLine(f.ed, c.gaps, c.blanks);
    computeColumn(f.ed);
    EXPECT_EQ(f.marked(), c.after);
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(Fill, SentenceEnds) {
  for (uint8_t c = 0; c < 0x80; ++c) {
    EXPECT_EQ(isSentenceEnd(c), c == '.' || c == '!' || c == '?') << int(c);
  }
  EXPECT_EQ(isSentenceEnd(0xAE), 0);  // not classed by its low seven bits
}

TEST(Fill, RefusedWithoutABlock) {
  for (FillMode mode : {FillMode::Fill, FillMode::Justify}) {
    for (const char* marked : {"aa\nb|^b\ncc", "a|a\nbb^\ncc", "|^"}) {
      SCOPED_TRACE(marked);
      TextFixture f;
      f.load(marked);
      f.ed.active.modified = false;
      EXPECT_EQ(fillLines(f.ed, mode), kDone | kFailed);
      EXPECT_EQ(f.marked(), marked);
      EXPECT_FALSE(f.ed.active.modified);
      EXPECT_EQ(f.host.rowText(1).substr(0, 46), "Define block begin/end with marker and cursor.");
    }
  }
}

TEST(Fill, MarkerStaysAtItsOffsetInsideTheText) {
  struct Case {
    const char* before;
    const char* after;  // with the marker
  };
  const Case cases[] = {
      {"aa ^bb|\n", "aa ^bb |\n"},          // the same offset
      {"a      ^b|", "a b |\n^"},           // the text got shorter than the offset: to its end
      {"a    b ^c|", "a b c |^\n"},         // it fell on the LF of a line end: to its CR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TextFixture f;
    f.load(c.before);
    EXPECT_EQ(fillLines(f.ed, FillMode::Fill), kDone);
    EXPECT_EQ(f.marked(), c.after);
    EXPECT_EQ(f.soundness(), "");
  }
}

// A text area of 1000 bytes: 997 free with no text.
constexpr int32_t kSmallMemory = 5716;

TEST(Fill, StopsPartWayWhenMemoryRunsOut) {
  // 992 bytes of text leave 5 free; every sentence end takes one more blank.
  const std::string filler(976, 'x');
  TextFixture f(kSmallMemory);
  f.host.machineBytes = 0;  // no more memory: the area keeps its size
  f.load("^a. b. c. d. e.|\n" + filler);
  EXPECT_EQ(gapSize(f.ed), 5);
  EXPECT_EQ(fillLines(f.ed, FillMode::Fill), kDone | kFailed);
  f.showMarker = false;
  EXPECT_EQ(f.marked(), "a.  b.  c. | d. e.\n" + filler);
  EXPECT_EQ(f.host.rowText(1).substr(0, 52), "**** Insufficient free memory for last command. ****");
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.soundness(), "");
}

}  // namespace
}  // namespace zu::test
