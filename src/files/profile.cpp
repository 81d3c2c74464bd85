// Profile files: 271 bytes per extension, 0x1A then the seven settings words
// (little-endian) then the TabTable.
#include "files/profile.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/editor.h"
#include "files/dos_files.h"
#include "files/load.h"
#include "files/save.h"
#include "screen/status.h"
#include "screen/video.h"
#include "text/char_class.h"
#include "text/gap_buffer.h"
#include "platform/host.h"

namespace zu {

namespace {

constexpr int kWordsSize = 14;
constexpr size_t kTabTableSize = std::tuple_size_v<decltype(Settings::tabTable)>;
constexpr int kProgressColumn = 11;  // after "WAIT ....."
constexpr const char* kTooLongText = "ZUCONFIG directory name is too long.";
constexpr const char* kExtensionTooLongText = "File extension too long.";

// The seven words in the order the file holds them.
std::array<int16_t*, 7> settingsWords(Settings& s) {
  return {&s.tabInterval, &s.useTabs, &s.caseSensitive, &s.leftMargin, &s.rightMargin, &s.paragraphIndent,
          &s.wordWrap};
}

// What made the profile name longer than `limit` characters: the
// directory, or the extension when the name without it would fit.
const char* tooLongText(const char* directory, size_t limit) {
  std::string base = directory;
  if (base.empty() || base.back() != '/') base += '/';
  base += "ZUCONFIG";
  return base.size() <= limit ? kExtensionTooLongText : kTooLongText;
}

CommandResult readError(Editor& ed, int32_t handle, const char* text) {
  if (handle >= 0) dosClose(ed, handle);
  showMessage(ed, text, MessageStay::UntilNextKey, true);
  return kDone | kFailed;
}

}  // namespace

const char* findEnvironmentValue(Editor& ed, const char* name) {
  for (const std::string& entry : ed.host.environment()) {
    const char* e = entry.c_str();
    size_t i = 0;
    while (name[i] != 0 && e[i] != 0 &&
           upperCase(static_cast<uint8_t>(name[i])) == upperCase(static_cast<uint8_t>(e[i])))
      ++i;
    if (name[i] != 0) continue;
    // The entry's name may go on past `name`: the value follows its first '='.
    const char* equals = std::strchr(e + i, '=');
    if (equals != nullptr) return equals + 1;
  }
  return nullptr;
}

const char* profileDirectory(Editor& ed, bool& supplied) {
  supplied = false;
  if (const char* value = findEnvironmentValue(ed, "ZUCONFIG")) return value;
  ed.files.suppliedConfig = ed.host.configDirectory();
  if (ed.files.suppliedConfig.empty()) return nullptr;
  supplied = true;
  return ed.files.suppliedConfig.c_str();
}

bool buildProfileName(std::span<char> buffer, const char* value, const FileNameParts& parts) {
  std::string name = value;
  if (name.empty() || name.back() != '/') name += '/';
  name += "ZUCONFIG";
  if (parts.extension[0] != 0) {
    name += '.';
    name += parts.extension;
  }
  // Never cut: a shortened name could name another file.
  if (name.size() + 1 > buffer.size()) {
    buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer.data(), name.c_str(), name.size() + 1);
  return true;
}

CommandResult readProfile(Editor& ed, const FileNameParts& parts) {
  bool supplied = false;
  const char* directory = profileDirectory(ed, supplied);
  if (directory == nullptr) return kDone;
  std::array<char, kProfileReadNameSize> name{};
  if (!buildProfileName(name, directory, parts)) return readError(ed, -1, tooLongText(directory, name.size() - 1));
  const int32_t handle = dosOpen(ed, name.data(), 0);
  if (handle < 0) return kDone;  // no profile for this extension: the defaults stay

  Settings& s = ed.active.settings;
  uint8_t mark = 0;
  if (dosReadInto(ed, handle, &mark, 1) != 1 || mark != kEndMark)
    return readError(ed, handle, "Error reading the configuration file.");
  // Whatever part of the words arrives replaces them, as the design's
  // straight read would.
  uint8_t words[kWordsSize] = {};
  const int32_t got = dosReadInto(ed, handle, words, kWordsSize);
  const auto fields = settingsWords(s);
  for (int32_t i = 0; i < got && i < kWordsSize; ++i) {
    // Little-endian on disc, whatever the host's order.
    int16_t& word = *fields[static_cast<size_t>(i / 2)];
    const auto u = static_cast<uint16_t>(word);
    const auto updated = (i % 2 == 0) ? static_cast<uint16_t>((u & 0xFF00) | words[i])
                                      : static_cast<uint16_t>((u & 0x00FF) | (words[i] << 8));
    word = static_cast<int16_t>(updated);
  }
  const int32_t table = dosReadInto(ed, handle, s.tabTable.data(), static_cast<uint32_t>(s.tabTable.size()));
  if (table != static_cast<int32_t>(s.tabTable.size()))
    return readError(ed, handle, "Error reading the configuration file.");
  dosClose(ed, handle);
  return kDone;
}

CommandResult writeProfile(Editor& ed) {
  bool supplied = false;
  const char* directory = profileDirectory(ed, supplied);
  if (directory == nullptr) {
    showMessage(ed, "No ZUCONFIG=<dir> found in DOS environment.", MessageStay::UntilNextKey);
    return kDone | kFailed;
  }
  if (ed.active.name[0] == 0) {
    showMessage(ed, "File buffer not yet named.", MessageStay::UntilNextKey);
    return kDone | kFailed;
  }
  FileNameParts parts;
  parts.name = ed.active.name.data();
  splitFileName(parts);  // the current name passed this check when it was taken
  std::array<char, kProfileWriteNameSize> name{};
  if (!buildProfileName(name, directory, parts) ||
      std::strlen(name.data()) > static_cast<size_t>(kProfileWriteNameLimit)) {
    const size_t limit = std::min(name.size() - 1, static_cast<size_t>(kProfileWriteNameLimit));
    showMessage(ed, tooLongText(directory, limit), MessageStay::UntilNextKey);
    return kDone | kFailed;
  }

  ed.files.criticalErrorCount = 0;
  char line[kScreenCols] = {};
  std::snprintf(line, sizeof line, "Saving configuration in %s", name.data());
  writeText(ed, kProgressColumn, kTitleRow, 'J', line);
  // The directory the host supplied is made on first use; one the user
  // named is taken as it is.
  if (supplied) ed.host.dosMakeDirectory(directory);
  // A profile is written as Write writes a file: completely beside the
  // former one before it takes its name, through links to their target, a
  // file with other hard links rewritten in place, only a regular file.
  Settings& s = ed.active.settings;
  uint8_t bytes[1 + kWordsSize + kTabTableSize];
  bytes[0] = kEndMark;
  const auto fields = settingsWords(s);
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto u = static_cast<uint16_t>(*fields[i]);
    bytes[1 + 2 * i] = static_cast<uint8_t>(u & 0xFF);
    bytes[2 + 2 * i] = static_cast<uint8_t>(u >> 8);
  }
  std::memcpy(bytes + 1 + kWordsSize, s.tabTable.data(), kTabTableSize);
  // A profile cut short by a full disc would only give read errors later:
  // a failed write is reported, and the partial file removed.
  const FileContent content = [&bytes](Editor& e, int handle) -> std::optional<CommandResult> {
    const int32_t written = dosWriteFrom(e, handle, bytes, sizeof bytes);
    if (written == static_cast<int32_t>(sizeof bytes) && e.files.criticalErrorCount == 0) return std::nullopt;
    e.files.writeFailure = written == -1 || e.files.criticalErrorCount != 0 ? "Error writing to file."
                                                                            : "Out of disc space.";
    dosClose(e, handle);
    showMessage(e, e.files.writeFailure, MessageStay::UntilNextKey);
    return kDone | kFailed;
  };
  std::snprintf(line, sizeof line, "Unable to create file %s", name.data());
  const WriteTexts texts{kDone | kFailed, line, kProgressColumn, nullptr, name.data()};
  return writeFileOver(ed, name.data(), content, texts);
}

}  // namespace zu
