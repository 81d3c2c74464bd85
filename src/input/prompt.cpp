// The prompt line: one question on one screen row with an offered answer,
// a typed line corrected only by Backspace, accepted by Enter or cancelled
// by Escape; and the reader of number lists such as "8,16, 24".
#include "input/prompt.h"

#include <algorithm>
#include <cstring>

#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "state/editor.h"
#include "input/keys.h"
#include "text/chars.h"
#include "platform/host.h"

namespace zu {

namespace {
constexpr int kLineSize = 80;  // the typed line and its terminating zero
constexpr int kLastAnswerColumn = 78;
}  // namespace

int promptForText(Editor& ed, const char* question, std::span<char> answer, int row) {
  const int savedColumn = ed.render.lastCursorColumn;
  const int savedRow = ed.render.lastCursorRow;

  clearRow(ed, row);
  writeString(ed, 0, row, '@', question);
  const int questionLength = static_cast<int>(std::strlen(question));
  const int start = questionLength + 1;
  if (answer[0] != 0) writeText(ed, start, row, '@', answer.data());
  setCursor(ed, start, row);

  char line[kLineSize] = {};
  int length = 0;   // bytes typed
  int columns = 0;  // the columns they show in
  // The limit counts bytes, as every limit of the editor does: the answer
  // ends by column 78 in bytes (a character never takes more columns than
  // bytes, so it always fits the row) and fits the caller's buffer with its
  // zero; a character goes in whole or not at all.
  const int maxLength =
      std::min({kLastAnswerColumn - questionLength, static_cast<int>(answer.size()) - 1, kLineSize - 1});
  bool firstKey = true;
  bool enterFirst = false;
  bool accepted = false;

  for (;;) {
    const TypedKey key = readKey(ed);
    const bool wasFirst = firstKey;
    if (firstKey) {
      clearToEndOfRow(ed);  // the offered value goes at the first key, whatever it is
      firstKey = false;
    }
    if (key.isCommand) {
      const CommandCode command = key.command;
      if (command == CommandCode::Backspace || command == CommandCode::CharLeft) {
        if (length > 0) {
          const auto* bytes = reinterpret_cast<const uint8_t*>(line);
          length = static_cast<int>(charStartBefore(bytes, bytes + length, ed.utf8) - bytes);
          line[length] = 0;
          columns = 0;
          for (const uint8_t* p = bytes; p < bytes + length;) {
            const CharShape s = charShapeAt(p, bytes + length, ed.utf8);
            columns += s.columns;
            p += s.bytes;
          }
          setCursor(ed, start + columns, row);
          clearToEndOfRow(ed);
        }
      } else if (command == CommandCode::Enter) {
        accepted = true;
        enterFirst = wasFirst;
        break;
      } else if (command == CommandCode::Menu) {
        break;
      } else {
        beep(ed);
      }
    } else {
      const int n = key.length;
      if (length + n <= maxLength) {
        std::memcpy(line + length, key.bytes, static_cast<size_t>(n));
        length += n;
        line[length] = 0;
        columns += writeText(ed, start + columns, row, '@', line + length - n, static_cast<size_t>(n));
        setCursor(ed, start + columns, row);
      } else {
        beep(ed);
      }
    }
  }

  placeTextCursor(ed, savedColumn, savedRow);
  showWait(ed);
  if (!accepted) return 0;
  if (!enterFirst) std::memcpy(answer.data(), line, static_cast<size_t>(length) + 1);
  return 1;
}

bool askNoYes(Editor& ed, const char* question, int row) {
  const int savedColumn = ed.render.lastCursorColumn;
  const int savedRow = ed.render.lastCursorRow;
  clearRow(ed, row);
  writeString(ed, 0, row, '@', question);
  setCursor(ed, static_cast<int>(std::strlen(question)) + 1, row);
  const TypedKey key = readKey(ed);
  placeTextCursor(ed, savedColumn, savedRow);
  showWait(ed);
  return !key.isCommand && (key.byte() == 'Y' || key.byte() == 'y');
}

namespace {

template <typename Number>
int parseNumbers(Number* out, const char* text, int maxCount, int64_t limit) {
  int stored = 0;
  int started = 0;
  bool inside = false;
  int64_t value = 0;
  int64_t sign = 1;
  for (const char* p = text;; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c >= '0' && c <= '9') {
      if (!inside) {
        if (started >= maxCount) return -1;
        ++started;
        inside = true;
        value = 0;
        sign = 1;
      }
      value = value * 10 + (c - '0');
      if (value > limit) return -2;
    } else if (c == '-') {
      if (inside) return -4;
      if (started >= maxCount) return -1;
      ++started;
      inside = true;
      value = 0;
      sign = -1;
    } else if (c == ' ' || c == ',' || c == 0) {
      if (inside) {
        out[stored++] = static_cast<Number>(sign * value);
        inside = false;
      }
      if (c == 0) return stored;
    } else {
      return -3;
    }
  }
}

}  // namespace

int parseNumberList(int16_t* out, const char* text, int maxCount) { return parseNumbers(out, text, maxCount, 32767); }

int parseLineNumber(int32_t* out, const char* text) { return parseNumbers(out, text, 1, 2147483647); }

}  // namespace zu
