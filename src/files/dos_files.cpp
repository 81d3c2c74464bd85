// The DOS file services as the editor calls them: one host call each, the
// result folded into the -1 / last-DOS-error convention.
#include "files/dos_files.h"

#include "state/editor.h"
#include "platform/host.h"

namespace zu {

namespace {

// A result can count as failed while its error field still reads kDosOk; the general failure code
// then stands in, so a -1 never leaves lastDosError looking like success.
uint16_t failureCode(const DosResult& r) {
  return r.error != kDosOk ? r.error : static_cast<uint16_t>(kDosGeneralFailure);
}

// Folds a host result into one return value. A negative value alone sets the error and returns -1;
// a device failure also raises criticalErrorCount, which is not lowered here.
int32_t settle(Editor& ed, const DosResult& r) {
  if (r.deviceFailure) ++ed.files.criticalErrorCount;
  // The device flag outranks the value: a result of 512 with deviceFailure set still returns -1.
  if (r.deviceFailure || r.value < 0) {
    ed.files.lastDosError = failureCode(r);
    return -1;
  }
  // Success wipes the previous error, so a caller must read lastDosError before its next call: a
  // dosClose that succeeds after a failed dosWrite leaves kDosOk.
  ed.files.lastDosError = kDosOk;
  return r.value;
}

// Plain address into the memory block, with no range check: the caller keeps p.at plus its byte
// count inside the block.
uint8_t* at(Editor& ed, HugePtr p) { return ed.memory.data() + p.at; }

}  // namespace

int32_t dosOpen(Editor& ed, const char* name, int access) { return settle(ed, ed.host.dosOpen(name, access)); }

int32_t dosCreate(Editor& ed, const char* name, int attribute) {
  return settle(ed, ed.host.dosCreate(name, attribute));
}

int32_t dosCreateNew(Editor& ed, const char* name) { return settle(ed, ed.host.dosCreateNew(name)); }

int32_t dosClose(Editor& ed, int handle) { return settle(ed, ed.host.dosClose(handle)); }

int32_t dosRead(Editor& ed, int handle, HugePtr buffer, uint32_t count) {
  return dosReadInto(ed, handle, at(ed, buffer), count);
}

int32_t dosWrite(Editor& ed, int handle, HugePtr buffer, uint32_t count) {
  return dosWriteFrom(ed, handle, at(ed, buffer), count);
}

int32_t dosReadInto(Editor& ed, int handle, uint8_t* buffer, uint32_t count) {
  return settle(ed, ed.host.dosRead(handle, buffer, count));
}

int32_t dosReadAt(Editor& ed, int handle, int64_t offset, uint8_t* buffer, uint32_t count) {
  return settle(ed, ed.host.dosReadAt(handle, offset, buffer, count));
}

// A value of zero or below count passes through as success, so the caller must compare it with
// count to notice a short write.
int32_t dosWriteFrom(Editor& ed, int handle, const uint8_t* buffer, uint32_t count) {
  return settle(ed, ed.host.dosWrite(handle, buffer, count));
}

int32_t dosDelete(Editor& ed, const char* name) { return settle(ed, ed.host.dosDelete(name)); }

int32_t dosRename(Editor& ed, const char* from, const char* to) {
  return settle(ed, ed.host.dosRename(from, to));
}

// Bypasses settle, so lastDosError and criticalErrorCount keep what an earlier call left there.
FileFacts dosExamine(Editor& ed, const char* name) { return ed.host.dosExamine(name); }

int32_t dosCreateBeside(Editor& ed, const char* name, std::string& made) {
  return settle(ed, ed.host.dosCreateBeside(name, made));
}

int32_t dosCommit(Editor& ed, int handle) { return settle(ed, ed.host.dosCommit(handle)); }

int32_t dosCopy(Editor& ed, const char* from, const char* to, bool intoExisting) {
  return settle(ed, ed.host.dosCopy(from, to, intoExisting));
}

int32_t dosCopyBeside(Editor& ed, const char* from, const char* beside, std::string& made) {
  return settle(ed, ed.host.dosCopyBeside(from, beside, made));
}

int32_t dosKeepFormer(Editor& ed, const char* from, std::string& made) {
  return settle(ed, ed.host.dosKeepFormer(from, made));
}

int32_t dosClearReadOnly(Editor& ed, const char* name) { return settle(ed, ed.host.dosClearReadOnly(name)); }

}  // namespace zu
