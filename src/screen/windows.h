// File buffers and windows: the FileBuffer record of the active file
// buffer's state, the window layout, the clear operation that empties the
// active file buffer, the switch between two file buffers and the Window and
// File Other commands.
#pragma once

#include <array>
#include <cstdint>

#include "commands.h"
#include "files/text_form.h"
#include "menu/settings.h"
#include "text/huge_ptr.h"

namespace zu {

struct Editor;

constexpr int kNameSize = 70;  // 69 characters and the terminating zero
constexpr int kSeparatorRow = 13;  // between the two windows

// The state of one file buffer. The active one lives in Editor::active; the
// parked one in the save area with its cursorOffset.
struct FileBufferState {
  // Current file name, empty when unnamed. One byte more than the field, so
  // a command-line name that fills all 70 bytes (and is refused as too long)
  // is still followed by a zero.
  std::array<char, kNameSize + 1> name{};
  bool modified = false;               // unsaved changes; set by every edit, cleared by save and Edit
  int32_t lineNumber = 1;              // 1-based line of the cursor
  int32_t markerOffset = 1;            // the marker, as an offset from textBase
  int32_t cursorRow = 0;               // window row of the cursor's line
  int32_t viewLeft = 0;                // first text column shown
  int32_t viewRight = 79;              // viewLeft + 79
  int32_t lastCursorRow = 0;           // cursorRow at the last screen update
  int32_t desiredColumn = 0;           // column aimed at by vertical moves
  int32_t lastLineNumber = 1;          // lineNumber at the last screen update
  int32_t lastViewLeft = 0;            // viewLeft at the last screen update
  Settings settings;                   // tabs, margins, modes (profile contents)
  // The file's form and whether it closed with 0x1A, as Edit or the start-up
  // load found it; the saves write it back so. A new, unnamed or emptied
  // file buffer is a Unix file without an end mark.
  TextForm textForm = TextForm::Unix;
  bool endMarkOnDisc = false;
};

struct FileBuffer {
  int32_t cursorOffset = 0;  // distance from textBase - 1 to gapStart, written when parked
  FileBufferState state;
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

// Empties the active file buffer (the whole gap free); textBase and textEnd
// must already be set.
void clearFileBuffer(Editor& ed);

// Swap: the parked file buffer becomes active and the active one is parked
// (with one file buffer in use, an empty second one is opened). Drop: the
// active file buffer is given up and the parked one becomes active; with one
// file buffer it only beeps. Only the bytes between the two cursors move.
enum class SwitchMode : uint8_t { Drop = 1, Swap = 2 };
void switchFileBuffer(Editor& ed, SwitchMode mode);

void clampCursorRow(Editor& ed);
// Both windows on one file buffer: the active window takes the other
// window's position and leaves its own behind.
void exchangeWindowPositions(Editor& ed);
// The row of 80 '-' between two windows.
void drawSeparator(Editor& ed);
// True when two windows show this one file buffer.
bool bothWindowsShowThisBuffer(Editor& ed);
// The Window menu: one window, two windows, the other window.
enum class WindowChoice : uint8_t { One, Two, Other };
CommandResult windowCommand(Editor& ed, WindowChoice choice);  // Done
// File Other: opens a second file buffer, or makes the other one active.
CommandResult otherCommand(Editor& ed);

}  // namespace zu
