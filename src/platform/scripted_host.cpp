#include "platform/scripted_host.h"

#include "platform/bios_keys.h"

namespace zu {

ScriptedHost::ScriptedHost(int32_t availableMemory) : available_(availableMemory) {
  for (int i = 0; i < kVideoBytes; i += 2) {
    video_[i] = ' ';
    video_[i + 1] = 0x07;
  }
}

void ScriptedHost::pushKey(uint8_t scan, uint8_t ascii, uint8_t shift) {
  keys_.push_back(Key{BiosKey{scan, ascii}, shift});
}

void ScriptedHost::type(std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    uint8_t shift = 0;
    if ((c >= 'A' && c <= 'Z') || (c != 0 && std::string_view("!@#$%^&*()_+{}:\"~|<>?").find(ch) != std::string_view::npos)) {
      shift = kShiftLeft;
    } else if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) {
      shift = kCtrl;
    }
    uint8_t s = scan::forAscii(c);
    if (s == 0) s = 0x39;  // bytes no key types still arrive as characters
    pushKey(s, c, shift);
  }
}

BiosKey ScriptedHost::readKey() {
  if (keys_.empty()) throw ScriptExhausted{};
  Key k = keys_.front();
  keys_.pop_front();
  shift_ = k.shift;
  return k.key;
}

std::string ScriptedHost::rowText(int row) const {
  std::string s(kScreenCols, ' ');
  for (int c = 0; c < kScreenCols; ++c) {
    uint8_t ch = video_[row * 160 + c * 2];
    s[c] = ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return s;
}

uint8_t ScriptedHost::attributeAt(int column, int row) const { return video_[row * 160 + column * 2 + 1]; }
uint8_t ScriptedHost::charAt(int column, int row) const { return video_[row * 160 + column * 2]; }

void ScriptedHost::hangUp() {
  if (onTerminate_) onTerminate_();
}

std::string ScriptedHost::resolve(const char* name) const {
  if (directory.empty() || name[0] == '/') return name;
  return directory + "/" + name;
}

DosResult ScriptedHost::dosOpen(const char* name, int access) { return files_.open(resolve(name).c_str(), access); }
DosResult ScriptedHost::dosCreate(const char* name, int attribute) { return files_.create(resolve(name).c_str(), attribute); }
DosResult ScriptedHost::dosClose(int handle) { return files_.close(handle); }
DosResult ScriptedHost::dosRead(int handle, uint8_t* buffer, uint32_t count) { return files_.read(handle, buffer, count); }
DosResult ScriptedHost::dosWrite(int handle, const uint8_t* buffer, uint32_t count) { return files_.write(handle, buffer, count); }
DosResult ScriptedHost::dosDelete(const char* name) { return files_.remove(resolve(name).c_str()); }
DosResult ScriptedHost::dosRename(const char* from, const char* to) {
  return files_.rename(resolve(from).c_str(), resolve(to).c_str());
}
DosResult ScriptedHost::dosCreateNew(const char* name) { return files_.createNew(resolve(name).c_str()); }

}  // namespace zu
