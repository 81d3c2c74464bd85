// The records of the screen: the layout of its rows, the window layout with
// the parked file buffer, the window shadow with the redraw request, the
// message state and the adapter choice.
#pragma once

#include <cstdint>
#include <vector>

#include "state/file_buffer.h"
#include "state/huge_ptr.h"

namespace zu {

// Rows of the screen layout.
constexpr int kTitleRow = 0;
constexpr int kMessageRow = 1;
constexpr int kStatusRow = 2;

// The window shadow's size on the design's screen; it grows with the screen.
constexpr int kShadowRows = 22;
constexpr int kShadowBytes = kShadowRows * 80 * 2;

// The screen as the editor lays it out: the host's size, taken at the
// console set-up and at every resize; never below 25 x 80.
struct ScreenSize {
  int rows = 25;
  int columns = 80;
};

// What the next screen update must draw besides what the cursor's move
// shows; requests only grow until the update (or the main loop) clears them.
enum class Redraw : uint8_t { None, Line, Window };

struct RenderState {
  // Off-screen image of the text window, rows of the screen's width, and its
  // character plane (see the host's video); sized with the screen.
  std::vector<uint8_t> windowShadow = std::vector<uint8_t>(kShadowBytes);
  std::vector<uint32_t> shadowChars = std::vector<uint32_t>(kShadowRows * 80);
  // A byte a shadow row: zero when that row's plane is all 0 (then it is
  // neither blanked nor copied).
  std::vector<uint8_t> shadowCharRows = std::vector<uint8_t>(kShadowRows, 0);
  Redraw redraw = Redraw::Window;  // request; cleared each main-loop turn, raised through requestRedraw
  HugePtr drawLine;           // start of the next line to lay out
  int drawRow = 0;            // WindowShadow row it goes to
  int lastCursorColumn = 0;   // screen position of the last Place text cursor
  int lastCursorRow = 0;
};

struct StatusState {
  bool messagePending = false;  // a message on row 1 must stay until the next key
  // The message came while the key was being handed out (the rest of a
  // late load read again): it stays over that key, until the one after.
  bool messageOverKey = false;
  bool lineFieldWide = false;   // LINE= last showed six digits, reaching column 38
};

struct VideoState {
  bool colour = true;  // chosen once by the console set-up from the equipment list
};

struct WindowState {
  int windowMode = 0;        // 0 one window, 1 upper of two, 2 lower of two
  int windowTop = 3;         // first screen row of the active window
  int windowHeight = 22;     // rows of the active window
  int bufferCount = 1;       // file buffers in use
  // CR that begins the parked text (bufferCount 2): the text area start when
  // the parked text lies below the active one, textEnd + 1 when above it.
  HugePtr parkedStart;
  FileBuffer saveArea;       // the parked file buffer
  int32_t otherWindowLine = 1;   // inactive window's position when both show one buffer
  int32_t otherWindowRow = 0;
  int32_t otherWindowColumn = 0;
};

}  // namespace zu
