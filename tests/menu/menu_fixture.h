// An editor with the command menu opened directly (no main loop): keys are
// pushed first, then openMenu runs until it closes or the keys run out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "menu/menu.h"
#include "support/editor_fixture.h"
#include "support/keys.h"
#include "support/screen_expect.h"

namespace zu::test {

struct MenuFixture : EditorFixture {
  int quitFlag = 0;
  bool closed = false;  // openMenu returned (false: the keys ran out inside it)

  // The hardware cursor starts in the text window, where the main loop
  // leaves it.
  MenuFixture() { host.setCursor(0, 3); }

  MenuFixture& type(std::string_view text) {
    host.type(text);
    return *this;
  }
  MenuFixture& press(Key k, int times = 1) {
    pushKey(host, k, times);
    return *this;
  }
  // Opens the menu with the keys pushed so far.
  MenuFixture& openMenu() {
    closed = false;
    try {
      zu::openMenu(ed, quitFlag);
      closed = true;
    } catch (const ScriptedHost::ScriptExhausted&) {
    }
    return *this;
  }

  // Row r as text without its trailing blanks.
  std::string row(int r) const {
    std::string s = host.rowText(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // The cells of row 0 drawn with the highlight attribute, as text.
  std::string highlighted() const {
    std::string s;
    for (int c = 0; c < 80; ++c) {
      if (host.attributeAt(c, 0) == 0x78) s += static_cast<char>(host.charAt(c, 0));
    }
    return s;
  }
};

}  // namespace zu::test
