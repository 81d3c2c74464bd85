// The zu program: the terminal host and one editor.
#include "platform/terminal_host.h"
#include "state/editor.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  auto host = zu::makeTerminalHost();
  zu::Editor ed(*host);
  return zu::runEditor(ed, argc, argv);
}
