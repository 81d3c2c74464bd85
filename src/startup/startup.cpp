// Placeholder bodies until this unit is written.
#include "startup/startup.h"
#include "startup/editor.h"

namespace zu {

void carveMemory(Editor& ed, int32_t request) {
  ed.memory.assign(static_cast<size_t>(ed.host.availableMemory()), 0);
  ed.request = request;
  ed.textAreaStart = HugePtr(static_cast<uint32_t>(kFixedAreas));
  ed.text.textBase = ed.textAreaStart + 1;
  ed.block.blockLast = HugePtr(static_cast<uint32_t>(request - 1));
  ed.block.blockStart = ed.block.blockLast + 1;
  ed.text.textEnd = HugePtr(static_cast<uint32_t>(request - 1));
}

int runEditor(Editor&, int, const char* const*) { return 0; }
bool consoleSetup(Editor&) { return 0; }
void consoleRestore(Editor&) {}

}  // namespace zu
