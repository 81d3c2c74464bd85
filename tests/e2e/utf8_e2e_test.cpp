// UTF-8 text in a real terminal: characters shown as themselves, the cursor
// over whole characters, typed characters saved as their UTF-8 bytes, and a
// byte that is no UTF-8 still shown and written back as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

TEST(Utf8E2E, TypedCharactersShowAndAreSavedAsUtf8) {
  const std::string dir = makeTempDir();
  // A Latin-1 byte (0xE9) that is no UTF-8 stays a byte of its own.
  std::ofstream(dir + "/u.txt", std::ios::binary) << "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 x\xE9y\r\n";
  SessionOptions o;
  o.directory = dir;
  o.args = {"u.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(3, "caf\xC3\xA9 \xE4\xB8\xAD")) << s.screenText();
  EXPECT_EQ(s.cell(3, 5).text, "\xE4\xB8\xAD");
  EXPECT_EQ(s.cell(3, 7).text, "\xE6\x96\x87");
  EXPECT_EQ(s.cell(3, 11).text, "\xCE\x98") << "0xE9 by its code page 437 glyph";

  // Right over "caf", e acute, the blank and both wide characters, one key
  // at a time (a burst of one key is a held key: the copies queued after it are dropped).
  for (const char* col : {"COL=2 ", "COL=3 ", "COL=4 ", "COL=5 ", "COL=6 ", "COL=8 ", "COL=10 "}) {
    s.send("\x1b[C");
    ASSERT_TRUE(s.waitForRowContaining(2, col)) << s.screenText();
  }
  s.send("\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80");  // e acute, an em dash, a wide emoji
  ASSERT_TRUE(s.waitForRowContaining(2, "COL=14 ")) << s.screenText();  // the emoji is two columns wide
  EXPECT_EQ(s.cell(3, 11).text, "\xF0\x9F\x98\x80");
  EXPECT_EQ(s.cell(3, 15).text, "\xCE\x98");
  menuItems(s, "FU");
  ASSERT_TRUE(s.waitForRowContaining(1, "Editing file u.txt")) << s.screenText();
  menuItems(s, "FQ");
  ASSERT_EQ(s.waitExit(), 0);
  EXPECT_EQ(fileText(dir + "/u.txt"),
            "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80 x\xE9y\r\n");
}

// Rows that held characters get byte text and back as the window moves: a
// row shows only what its line holds, never a character left from before.
TEST(Utf8E2E, RowsChangeBetweenCharactersAndBytesAsTheWindowMoves) {
  const std::string dir = makeTempDir();
  std::string text;
  // Line n: an e acute at its start, none, or one at its end, by n % 3.
  auto line = [](int n) {
    const std::string number = std::to_string(n);
    if (n % 3 == 0) return "\xC3\xA9 line " + number;
    return n % 3 == 1 ? "e line " + number : "e line " + number + " \xC3\xA9";
  };
  for (int n = 1; n <= 80; ++n) text += line(n) + "\n";
  std::ofstream(dir + "/rows.txt", std::ios::binary) << text;
  SessionOptions o;
  o.directory = dir;
  o.args = {"rows.txt"};
  PtySession s(o);
  // Rows 3-24 show lines top..top+21.
  auto windowFrom = [&](int top) {
    for (int r = 3; r <= 24; ++r) {
      if (s.row(r).rfind(line(top + r - 3) + " ", 0) != 0) return false;
    }
    return true;
  };
  // The window as a whole, from the line number its top row shows.
  auto consistent = [&] {
    const std::string top = s.row(3);
    const size_t at = top.find("line ");
    return at != std::string::npos && windowFrom(std::atoi(top.c_str() + at + 5));
  };
  ASSERT_TRUE(s.waitUntil([&] { return windowFrom(1); })) << s.screenText();
  // One key at a time: keys that come together are one held key. Down past
  // the window's foot scrolls a row at each key; PgDn and PgUp move it whole.
  auto key = [&](const char* bytes, int cursorLine) {
    s.send(bytes);
    return s.waitForRowContaining(2, "LINE=" + std::to_string(cursorLine) + " ") && consistent();
  };
  for (int n = 2; n <= 26; ++n) ASSERT_TRUE(key("\x1b[B", n)) << s.screenText();
  EXPECT_TRUE(windowFrom(6)) << s.screenText();
  // Whole windows after rows moved: each row laid out anew over what the
  // scrolls left in it.
  ASSERT_TRUE(key("\x1b[5~", 9)) << s.screenText();
  ASSERT_TRUE(key("\x1b[6~", 26)) << s.screenText();
  ASSERT_TRUE(key("\x1b[6~", 43)) << s.screenText();
  ASSERT_TRUE(key("\x1b[A", 42)) << s.screenText();
  menuItems(s, "FQ");
  ASSERT_EQ(s.waitExit(), 0);
}

}  // namespace
}  // namespace zu::e2e
