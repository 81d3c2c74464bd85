// Source-like text for the benches: every line holds a ';' or a brace, lines
// end with CR LF as in the text area.
#pragma once

#include <cstdint>
#include <string>

namespace bench_text {

inline std::string sourceText(int32_t bytes) {
  std::string s;
  s.reserve(static_cast<size_t>(bytes) + 100);
  for (int i = 0; static_cast<int32_t>(s.size()) < bytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");\r\n"; break;
      case 1: s += "\tif (value" + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += "\t\treport(\"value out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += "\t}\r\n"; break;
    }
  }
  return s;
}

}  // namespace bench_text
