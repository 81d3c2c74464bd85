#include "support/editor_fixture.h"

#include <cstring>

#include "startup/startup.h"
#include "text/file_buffers.h"
#include "text/gap_buffer.h"

namespace zu::test {

EditorFixture::EditorFixture(int32_t available) : host(available), ed(host) {
#ifdef ZU_BENCH_FIXTURE
  // The benches time the editor's own work, not this host's look at its rows.
  host.marksRowsWithoutCharacters = false;
#endif
  int32_t request = available - kShellReserve;
  if (request < kMinimumRequest) request = available;
  carveMemory(ed, request);
  clearFileBuffer(ed);
  ed.text.freeCount = gapSize(ed);
}

void EditorFixture::setText(std::string_view content) {
  clearFileBuffer(ed);
  auto n = static_cast<int32_t>(content.size());
  ed.text.gapStart = ed.text.textBase + 1;
  ed.text.gapEnd = ed.text.textEnd - n;
  std::memcpy(&ed.memory[ed.text.gapEnd.at], content.data(), content.size());
  ed.active.lineNumber = 1;
  ed.active.cursorRow = 0;
  ed.text.cursorColumn = 0;
  ed.text.freeCount = gapSize(ed);
  // As a load leaves it: the line ends known, so that every edit in a test
  // also shows that it forgets them.
  ed.text.lineEnds = countLineEndsIn(&ed.memory[ed.text.gapEnd.at], n);
  ed.text.lineEndsKnown = true;
}

std::string EditorFixture::text() { return textContent(ed); }

int32_t EditorFixture::cursorIndex() { return cursorOffset(ed) - 1; }

}  // namespace zu::test
