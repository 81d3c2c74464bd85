// The prompt line (offered value, first-key wipe, Backspace, length limit,
// Escape, cursor and WAIT afterwards) and the number-list reader.
#include "input/prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menu/menu_fixture.h"
#include "state/editor.h"

namespace zu::test {
namespace {

// A test queues its keys first with type() and press(), then calls ask(), which runs the prompt
// against that queue. Keys queued after ask() would come too late for that prompt.
struct PromptFixture : MenuFixture {
  // Holds the offered value on the way in and the reply on the way out. It has room for the
  // longest answer, since the question takes its share of the 78 columns.
  char answer[80] = {};
  // Starts at a value the prompt does not give in these tests: 1 means accepted with Enter, 0
  // means left with Esc or F8.
  int result = -1;
  bool finished = false;

  // Hides the base version so that the chain keeps the PromptFixture type and can end in ask().
  // press() does the same.
  PromptFixture& type(std::string_view text) {
    MenuFixture::type(text);
    return *this;
  }
  PromptFixture& press(Key k, int times = 1) {
    MenuFixture::press(k, times);
    return *this;
  }
  PromptFixture& ask(const char* question, const char* offered, int onRow = 0) {
    // The copy is unchecked, so an offered value must fit in 79 bytes and its terminator.
    std::strcpy(answer, offered);
    finished = false;
    // When the queued keys run out before Enter or Escape, the host throws out of the prompt.
    // Catching it here leaves finished false and the screen as it stood while waiting, which is
    // how tests look at a half-typed answer.
    try {
      result = promptForText(ed, question, answer, onRow);
      finished = true;
    } catch (const ScriptedHost::ScriptExhausted&) {
    }
    return *this;
  }
};

TEST(Prompt, Utf8AnswersGoInWholeCharacters) {
  PromptFixture p;
  p.ed.utf8 = true;
  // e acute, a wide character, then Backspace takes the wide one back whole.
  p.type("\xC3\xA9\xE4\xB8\xAD").press(key::Backspace).type("x").press(key::Enter).ask("Search for what?", "");
  ASSERT_TRUE(p.finished);
  EXPECT_STREQ(p.answer, "\xC3\xA9x");

  PromptFixture q;
  q.ed.utf8 = true;
  // The literal is split because a hex escape takes every hex digit after it, and the letter a is
  // one.
  q.type("\xE4\xB8\xAD" "a");
  q.ask("Search for what?", "");
  // 21 is a byte count: 17 for the question and its space, 3 for the wide character, 1 for the a.
  // The cursor counts columns instead, 17 + 2 + 1 = 20.
  EXPECT_EQ(q.host.cellText(0).substr(0, 21), "Search for what? \xE4\xB8\xAD" "a");
  EXPECT_EQ(q.host.cursorColumn(), 20) << "after two columns and one";
}

TEST(Prompt, Utf8LimitCountsBytesAndNeverCutsACharacter) {
  PromptFixture p;
  p.ed.utf8 = true;
  // 78 - 16 = 62 columns; 30 e acutes take 60 bytes and 30 columns, the
  // buffer of 64 takes 63 bytes: a 3-byte character after 61 bytes does not fit.
  std::string typed;
  for (int i = 0; i < 30; ++i) typed += "\xC3\xA9";
  typed += "a\xE2\x82\xAC" "b";
  p.type(typed).press(key::Enter);
  // Calls the prompt directly because ask() always passes the 80-byte answer, and this case needs
  // a smaller buffer.
  char small[64] = {};
  p.finished = false;
  try {
    p.result = promptForText(p.ed, "Search for what?", small, 0);
    p.finished = true;
  } catch (const ScriptedHost::ScriptExhausted&) {
  }
  ASSERT_TRUE(p.finished);
  // The refused character costs one beep and does not end the input: the b after it still fits, as
  // byte 62.
  EXPECT_EQ(std::string(small), typed.substr(0, 61) + "b");
  EXPECT_EQ(p.host.beeps, 1);
}

// The limit is 78 less the question's length in bytes, whatever columns
// the characters take.
TEST(Prompt, Utf8LimitIsTheRowsBytesNotItsColumns) {
  struct Case {
    const char* question;
    const char* character;
    int typed;
    int kept;  // characters
  };
  const Case cases[] = {
      {"Search for what?", "\xC3\xA9", 40, 31},           // 62 bytes of e acute
      {"Search for what?", "\xE4\xB8\xAD", 30, 20},       // 60 bytes of a wide character
      {"Jump to what line number?", "\xC3\xA9", 39, 26},  // 52 bytes: a 27th would take 54
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question + std::string(" ") + c.character);
    PromptFixture p;
    p.ed.utf8 = true;
    std::string typed;
    for (int i = 0; i < c.typed; ++i) typed += c.character;
    p.type(typed).press(key::Enter).ask(c.question, "");
    ASSERT_TRUE(p.finished);
    EXPECT_EQ(std::string(p.answer), typed.substr(0, static_cast<size_t>(c.kept) * std::strlen(c.character)));
    // Each character that does not fit beeps once, so the first case gives 40 - 31 = 9 beeps.
    EXPECT_EQ(p.host.beeps, c.typed - c.kept);
  }
}

TEST(Prompt, ShowsQuestionAndOfferedValue) {
  PromptFixture p;
  p.ask("Search for what?", "abc");
  EXPECT_FALSE(p.finished);
  // The caret marks the cursor cell. It covers the a of abc, so the cursor waits on the start of
  // the offered value, not behind it.
  EXPECT_SCREEN(p.host, 0, R"(
Search for what? ^bc|
)");
}

TEST(Prompt, EnterAtOnceAcceptsTheOfferedValue) {
  PromptFixture p;
  p.press(key::Enter).ask("Search for what?", "abc");
  ASSERT_TRUE(p.finished);
  EXPECT_EQ(p.result, 1);
  EXPECT_STREQ(p.answer, "abc");
}

TEST(Prompt, FirstKeyWipesTheOfferedValue) {
  PromptFixture p;
  p.type("x").ask("Search for what?", "abc");
  EXPECT_FALSE(p.finished);
  EXPECT_SCREEN(p.host, 0, R"(
Search for what? x^|
)");

  PromptFixture q;
  q.type("x").press(key::Enter).ask("Search for what?", "abc");
  EXPECT_EQ(q.result, 1);
  EXPECT_STREQ(q.answer, "x");
}

TEST(Prompt, AnyOtherFirstKeyDiscardsTheOfferedValue) {
  // Backspace on the empty line, Left, and a key that beeps all start an
  // empty answer.
  for (Key first : {key::Backspace, key::Left, key::Up}) {
    PromptFixture p;
    p.press(first).press(key::Enter).ask("Search for what?", "abc");
    EXPECT_EQ(p.result, 1);
    EXPECT_STREQ(p.answer, "");
  }
}

TEST(Prompt, BackspaceAndLeftDropTheLastCharacter) {
  PromptFixture p;
  // Left deletes like Backspace instead of moving the cursor, so two of the four letters go.
  p.type("abcd").press(key::Backspace).press(key::Left).ask("Name?", "");
  EXPECT_SCREEN(p.host, 0, R"(
Name? ab^|
)");
  PromptFixture q;
  q.type("abcd").press(key::Backspace).type("X").press(key::Enter).ask("Name?", "");
  EXPECT_STREQ(q.answer, "abcX");
}

TEST(Prompt, EscapeLeavesTheAnswerAsItWas) {
  PromptFixture p;
  p.type("xyz").press(key::Esc).ask("Search for what?", "abc");
  ASSERT_TRUE(p.finished);
  EXPECT_EQ(p.result, 0);
  // Typing xyz wiped the offered value from the prompt, yet the caller's buffer still holds abc
  // after Escape.
  EXPECT_STREQ(p.answer, "abc");
  PromptFixture q;
  q.press(key::F8).ask("Search for what?", "abc");
  EXPECT_EQ(q.result, 0);
}

TEST(Prompt, AnswerEndsAtColumn78) {
  // A 25-character question leaves room for 53 characters.
  PromptFixture p;
  p.type(std::string(54, 'a')).press(key::Enter).ask("Enter fixed tab interval.", "");
  EXPECT_EQ(p.host.beeps, 1);
  EXPECT_EQ(std::string(p.answer), std::string(53, 'a'));
}

TEST(Prompt, CommandKeysBeepAndControlCharactersAreTaken) {
  PromptFixture p;
  // The a goes first so that the command keys meet a started answer, and the result shows that
  // they leave it alone.
  p.type("a").press(key::Down).press(key::Del).press(key::Tab);
  p.host.pushKey(0x2E, 0x03, kCtrl);  // Ctrl+C arrives as the character 3
  p.press(key::Enter).ask("Q?", "");
  EXPECT_EQ(p.host.beeps, 3);  // Down, Del and Tab are commands here
  EXPECT_STREQ(p.answer, "a\x03");
}

TEST(Prompt, CursorGoesBackAndWaitIsShown) {
  for (int row : {0, 1}) {
    PromptFixture p;
    // Column 5 and row 7 lie away from the prompt's own row, so finding the cursor there shows it
    // was put back from these saved fields.
    p.ed.render.lastCursorColumn = 5;
    p.ed.render.lastCursorRow = 7;
    p.type("f").press(key::Enter).ask("Edit what file?", "", row);
    EXPECT_EQ(p.host.cursorColumn(), 5);
    EXPECT_EQ(p.host.cursorRow(), 7);
    // WAIT goes to row 0 whichever row asked. Only a prompt on row 1 therefore still shows its
    // question and answer afterwards.
    EXPECT_EQ(p.row(0), "WAIT .....");
    if (row == 1) {
      EXPECT_EQ(p.row(1), "Edit what file? f");
    }
  }
}

// ---------------------------------------------------------------------------

struct NumberCase {
  const char* text;
  int maxCount;
  // Zero or more is the count of numbers read. Below zero is an error: -1 more numbers than
  // maxCount, -2 out of range, -3 a character that does not belong, -4 a minus sign straight after
  // a digit.
  int result;
  std::vector<int16_t> values;
};

TEST(NumberList, Cases) {
  // Blanks and commas separate, and empty places between commas are skipped, so "1,,2" gives two
  // numbers. A lone minus counts as the number 0, which is why "1 -" with room for one fails with
  // -1.
  const NumberCase cases[] = {
      {"8,16, 24", 20, 3, {8, 16, 24}},
      {"  ", 20, 0, {}},
      {"", 20, 0, {}},
      {"1,,2", 20, 2, {1, 2}},
      {"12a", 20, -3, {}},
      {"5-3", 20, -4, {}},
      {"40000", 20, -2, {}},
      {"32767", 1, 1, {32767}},
      {"32768", 1, -2, {}},
      {"-", 20, 1, {0}},
      {"-7", 20, 1, {-7}},
      {"-32767", 1, 1, {-32767}},
      {"1 2", 1, -1, {}},
      {"1 -", 1, -1, {}},
      {" 1, 2 ,3 ", 3, 3, {1, 2, 3}},
      {"007", 1, 1, {7}},
      {"1;2", 20, -3, {}},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" max " + std::to_string(c.maxCount));
    // One element more than the largest maxCount used, 20, so that out[maxCount] exists in each
    // case. The fill of 999 differs from every expected value and shows up a stray write.
    int16_t out[21];
    for (int16_t& v : out) v = 999;
    int n = parseNumberList(out, c.text, c.maxCount);
    EXPECT_EQ(n, c.result);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(out[i], c.values[i]);
    // Nothing is written past the maximum count.
    EXPECT_EQ(out[c.maxCount], 999);
  }
}

}  // namespace
}  // namespace zu::test
