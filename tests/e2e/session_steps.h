// Steps the end-to-end tests share: reading a file back, opening the menu.
#pragma once

#include <string>

#include "e2e/pty_session.h"

namespace zu::e2e {

// A file's bytes as they are on disc.
std::string fileText(const std::string& path);

// Escape alone (a byte right after it would make an Alt key), then, once the
// menu is up, the items.
void menuItems(PtySession& s, const std::string& items);

}  // namespace zu::e2e
