// The real program fed keys faster than it shows them: text typed one byte
// per write with line ends among it, and a long paste cut short by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

// Lines of varied length with blank lines among them, LF-ended.
std::string typedLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i % 7 == 3) {
      text += '\n';
      continue;
    }
    text += "line " + std::to_string(i) + ":";
    for (int w = 0; w < 3 + i % 9; ++w) text += " word" + std::to_string(w);
    text += '\n';
  }
  return text;
}

TEST(BurstEndToEnd, TextTypedOneBytePerWriteIsKeptWhole) {
  // Enter every line counts towards the repeat flush; none of the typed
  // characters queued behind it may go.
  SessionOptions o;
  o.directory = makeTempDir();
  o.args = {"typed.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=1")) << s.screenText();
  const std::string text = typedLines(12);
  ASSERT_GT(text.size(), 400u);
  for (char c : text) s.send(std::string(1, c == '\n' ? '\r' : c));
  menuItems(s, "FU");
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
  EXPECT_EQ(fileText(o.directory + "/typed.txt"), text);
}

TEST(BurstEndToEnd, ATerminateSignalDuringALongPasteSavesAndEnds) {
  // The paste is still coming in (its end marker never sent) when the
  // signal arrives: the text saved is what was pasted up to some key.
  SessionOptions o;
  o.directory = makeTempDir();
  o.args = {"paste.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=1")) << s.screenText();
  std::string lines;
  for (int i = 0; lines.size() < 400000; ++i) lines += "pasted line " + std::to_string(i) + " of a long paste\r";
  // The paste begins; once it shows, as much more of it as the terminal
  // holds, on top of what the program has read and not yet taken in.
  s.send("\x1b[200~" + lines.substr(0, 20000));
  ASSERT_TRUE(s.waitForRowContaining(3, "pasted line ")) << s.screenText();
  const size_t sent = 20000 + s.sendWhatFits(std::string_view(lines).substr(20000));
  ASSERT_LT(sent, lines.size());
  kill(s.pid(), SIGTERM);
  int status = s.waitExit();
  ASSERT_NE(status, -1) << "still running";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(sameModes(s.modes(), s.modesBefore()));
  EXPECT_NE(s.output().find("The text of paste.txt was saved in paste.txt.save"), std::string::npos);
  std::string saved = fileText(o.directory + "/paste.txt.save");
  ASSERT_FALSE(saved.empty());
  std::string expected = lines;
  for (char& c : expected) {
    if (c == '\r') c = '\n';
  }
  EXPECT_LE(saved.size(), sent);
  EXPECT_EQ(saved, expected.substr(0, saved.size()));
}

}  // namespace
}  // namespace zu::e2e
