// An editor whose relative file names live in a temporary directory, with
// the answers to the file commands' questions pushed as keys.
#pragma once

#include <string>
#include <string_view>

#include "files/temp_dir.h"
#include "support/keys.h"
#include "text/text_fixture.h"

namespace zu::test {

struct FilesFixture : TextFixture {
  TempDir dir;

  explicit FilesFixture(int32_t available = 1000000) : TextFixture(available) {
    host.directory = dir.path();
    host.setCursor(0, 3);  // where the main loop leaves it
  }

  // Types the answer to the next question and Enter.
  FilesFixture& answer(std::string_view text) {
    host.type(text);
    pushKey(host, key::Enter);
    return *this;
  }
  FilesFixture& escape() {
    pushKey(host, key::Esc);
    return *this;
  }

  // A name taken as "Save as" takes one: nothing known yet of its file.
  void setName(std::string_view name) {
    ed.active.name.fill(0);
    name.copy(ed.active.name.data(), std::min<size_t>(name.size(), ed.active.name.size()));
    ed.active.diskStampKnown = false;
    ed.active.diskIncomplete = false;
  }
  std::string name() const { return std::string(ed.active.name.data(), strnlen(ed.active.name.data(), 70)); }

  // Row r without its trailing blanks.
  std::string row(int r) const {
    std::string s = host.rowText(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // The message line, and whether it was written as an error (highlight).
  std::string message() const { return row(1); }
  bool messageHighlighted() const { return host.attributeAt(0, 1) == 0x78; }
};

constexpr char kEndMarkChar = 0x1A;

}  // namespace zu::test
