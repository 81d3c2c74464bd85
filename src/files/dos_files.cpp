// Placeholder bodies until this unit is written.
#include "files/dos_files.h"
#include "startup/editor.h"

namespace zu {

int32_t dosOpen(Editor&, const char*, int) { return 0; }
int32_t dosCreate(Editor&, const char*, int) { return 0; }
int32_t dosClose(Editor&, int) { return 0; }
int32_t dosRead(Editor&, int, HugePtr, uint32_t) { return 0; }
int32_t dosWrite(Editor&, int, HugePtr, uint32_t) { return 0; }
int32_t dosReadInto(Editor&, int, uint8_t*, uint32_t) { return 0; }
int32_t dosWriteFrom(Editor&, int, const uint8_t*, uint32_t) { return 0; }
int32_t dosDelete(Editor&, const char*) { return 0; }
int32_t dosRename(Editor&, const char*, const char*) { return 0; }

}  // namespace zu
