// Scenario tests: the editor started as a user starts it, through runEditor
// on the scripted host, with the keys pushed beforehand. When the keys run
// out the host throws ScriptExhausted; run() catches it and leaves the
// editor state and the video memory for inspection. resume() carries on at
// the main loop with keys pushed since.
//
//   Scenario s;
//   s.writeFile("notes.txt", "one\r\ntwo\r\n");
//   s.press(key::Down).type("x");
//   s.run({"notes.txt"});
//   EXPECT_SCREEN(s.host, 2, R"(...)");
//
// Each scenario has its own temporary directory, removed afterwards; file
// names relative to it are what the editor sees.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/scripted_host.h"
#include "state/editor.h"
#include "support/keys.h"

namespace zu::test {

struct Scenario {
  explicit Scenario(int32_t available = 1000000);
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  ScriptedHost host;
  Editor ed;
  std::string directory;  // the scenario's own directory (also host.directory)

  // --- keys, pushed before run() or resume() ---------------------------------
  Scenario& press(Key k, int times = 1);
  Scenario& type(std::string_view text);  // each character as its key

  // Runs runEditor with argv = {"zu", args...}. Returns the exit status, or
  // -1 when the keys ran out first (the usual end of a scenario).
  int run(std::initializer_list<std::string_view> args = {});
  // Runs the main loop again (after more keys were pushed); same result.
  int resume();
  bool exhausted = false;  // the last run ended because the keys ran out
  int exitStatus = -1;     // runEditor's result when it returned

  // --- files in the scenario's directory -------------------------------------
  void writeFile(std::string_view name, std::string_view bytes);
  std::string readFile(std::string_view name) const;  // "" when missing
  bool fileExists(std::string_view name) const;
  std::string path(std::string_view name) const;      // absolute name

  // --- observation ------------------------------------------------------------
  std::string row(int r) const { return host.rowText(r); }
  // The active file buffer's whole text, and the cursor's offset in it
  // (0 = before the first byte).
  std::string text();
  int32_t cursorIndex();
  // Columns [from, to] of a row, as text.
  std::string cells(int r, int from, int to) const { return host.rowText(r).substr(from, to - from + 1); }
};

}  // namespace zu::test
