// Thin wrappers over the host's DOS file services: they keep the last DOS
// error and raise criticalErrorCount on a device failure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"
#include "state/huge_ptr.h"

namespace zu {

struct Editor;

// Each returns -1 on failure (lastDosError set), else the service's value.
// A device failure raises criticalErrorCount and also returns -1: the
// service's own result is then meaningless.
int32_t dosOpen(Editor& ed, const char* name, int access);
int32_t dosCreate(Editor& ed, const char* name, int attribute);
// Creates only when no file of that name exists (lastDosError 80 else).
int32_t dosCreateNew(Editor& ed, const char* name);
int32_t dosClose(Editor& ed, int handle);
int32_t dosRead(Editor& ed, int handle, HugePtr buffer, uint32_t count);
int32_t dosWrite(Editor& ed, int handle, HugePtr buffer, uint32_t count);
int32_t dosReadInto(Editor& ed, int handle, uint8_t* buffer, uint32_t count);
// Reads at `offset` without moving the file pointer.
int32_t dosReadAt(Editor& ed, int handle, int64_t offset, uint8_t* buffer, uint32_t count);
int32_t dosWriteFrom(Editor& ed, int handle, const uint8_t* buffer, uint32_t count);
int32_t dosDelete(Editor& ed, const char* name);
int32_t dosRename(Editor& ed, const char* from, const char* to);
// What the name is on disc (links followed), without opening it.
FileFacts dosExamine(Editor& ed, const char* name);
// A new file beside `name` with its permission bits; its name goes to made.
int32_t dosCreateBeside(Editor& ed, const char* name, std::string& made);
// Flushes the file to disc (DOS 68h).
int32_t dosCommit(Editor& ed, int handle);
// A complete copy of `from` as the new file `to` (with intoExisting: into
// the existing file `to`, in place); lastDosError 39 when the disc is full.
int32_t dosCopy(Editor& ed, const char* from, const char* to, bool intoExisting = false);
// A complete copy of `from` as a new file beside `beside`, its name in made.
int32_t dosCopyBeside(Editor& ed, const char* from, const char* beside, std::string& made);
// A complete copy of `from` in the user's state directory, its name in made.
int32_t dosKeepFormer(Editor& ed, const char* from, std::string& made);
// Clears the read-only attribute of a file.
int32_t dosClearReadOnly(Editor& ed, const char* name);

}  // namespace zu
