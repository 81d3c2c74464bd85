/*
 * Reads files back byte for byte and opens the editor's menu for the end-to-end tests.
 */
#include "e2e/session_steps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zu::e2e {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void menuItems(PtySession& s, const std::string& items) {
  s.send("\x1b");
  // A failure returns from this function only, before the items are sent.
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send(items);
}

}  // namespace zu::e2e
