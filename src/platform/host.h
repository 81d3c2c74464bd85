// The host layer: everything the editor asks of DOS, the BIOS and the PC
// hardware, behind one interface. The terminal host (ncurses, POSIX) serves
// the real program; the scripted host serves tests. Nothing above this layer
// includes a platform header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/file_stamp.h"
#include "state/zeroed_block.h"

namespace zu {

// The smallest screen the editor draws: a terminal of fewer rows or columns
// is refused at start, and later shows the top-left part of this size.
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kVideoBytes = kScreenRows * kScreenCols * 2;  // char, attribute per cell
constexpr int kVideoCells = kScreenRows * kScreenCols;

// The character plane beside video memory, one entry a cell: 0 shows the
// cell's byte by its glyph; kCellCodePoint | c shows the character c; the
// cell after a wide character holds kCellWideTail (its byte a blank).
constexpr uint32_t kCellCodePoint = 0x80000000u;
constexpr uint32_t kCellWideTail = 0xFFFFFFFFu;

// What BIOS keyboard function 00h reports for one key.
struct BiosKey {
  uint8_t scan = 0;   // US-layout PC scan code
  uint8_t ascii = 0;  // ASCII code (or the code page 437 byte of a typed character), 0 for keys without one
  char32_t character = 0;  // a typed character of U+00A0 and above, as typed; 0 for other keys
  // No key: the screen's size changed (screenRows and screenColumns tell the
  // new one; video memory kept the cells that still fit, at their places).
  bool resized = false;

  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// Shift-state byte bits (BIOS keyboard function 02h).
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kCapsLock = 0x40;

// Equipment list bits 4-5 (interrupt 11h, mask 0x30).
constexpr uint8_t kEquipColour80 = 0x20;
constexpr uint8_t kEquipMono80 = 0x30;
constexpr uint8_t kEquipNone = 0x00;

// DOS error codes the file services report.
enum DosErrorCode : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInsufficientMemory = 8,
  kDosInvalidAccess = 12,
  kDosGeneralFailure = 31,
  kDosDiscFull = 39,
  kDosFileExists = 80,
};

// Result of one DOS file service. On success value >= 0 (a handle, a byte
// count, or 0) and error is kDosOk. On failure value is -1 and error holds the
// DOS code. deviceFailure marks a failure that DOS would have reported through
// the critical-error handler (EIO, ENXIO, ENODEV, ENOMEDIUM): the caller then
// raises criticalErrorCount and treats value as meaningless.
struct DosResult {
  int32_t value = 0;
  uint16_t error = kDosOk;
  bool deviceFailure = false;
};

// What a name is on disc, found without opening it (opening a named pipe or
// a device can block or act on the device).
enum class FileKind : uint8_t {
  Missing,    // nothing under the name (or it cannot be looked at)
  Regular,    // an ordinary file
  Directory,
  Other,      // named pipe, device node, socket, or a loop of links
};

struct FileFacts {
  FileKind kind = FileKind::Missing;
  // A regular file that has other hard links, belongs to another user or to
  // a group a new file of ours cannot be given: it must be rewritten in
  // place to keep its identity.
  bool shared = false;
  // A regular file without write permission for the user (or with no write
  // bit at all, as DOS's read-only attribute).
  bool readOnly = false;
  // The file the chain of links ends at, as it is now.
  FileStamp stamp;
  // The name the chain of symbolic links ends at (the name itself when it is
  // no link): a save works beside that file and names its backup after it.
  std::string target;
};

// What a file on disc is now: enough to tell whether it is still the
// version a text was read from or saved to.
struct FileVersion {
  bool exists = false;
  int64_t size = 0;
  int64_t mtimeNs = 0;   // modification time, nanoseconds since the epoch
  uint64_t hash = 0;     // hash of its bytes (when asked for)

  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// A recovery journal read back: only a regular file of this user, opened
// without following a link, is read.
enum class JournalFileKind : uint8_t { Missing, Read, Refused };
struct JournalFile {
  JournalFileKind kind = JournalFileKind::Missing;
  std::string bytes;
  int64_t mtimeSeconds = 0;  // its last write
};

class Host {
 public:
  virtual ~Host() = default;

  // --- Memory -------------------------------------------------------------
  // Bytes of the one block DOS would give the program (the available size).
  virtual int32_t availableMemory() const = 0;
  // Bytes the machine can still give the program beyond what it holds now
  // (the system's available memory), for the text area to grow into.
  virtual int64_t machineMemory() const = 0;
  // Makes `block` a new block of `bytes` zero bytes (DOS 48h). False when the
  // system cannot give it; `block` is then left empty and nothing else changes.
  virtual bool allocateBlock(MemoryBlock& block, size_t bytes) = 0;

  // --- Screen -------------------------------------------------------------
  // The screen's size: the terminal's, at least kScreenRows x kScreenCols.
  // It changes only at a key read that reports `resized`.
  virtual int screenRows() const = 0;
  virtual int screenColumns() const = 0;
  // Text-mode video memory: screenRows() rows x screenColumns() cells,
  // character byte then attribute byte, row r at offset r * screenColumns() * 2.
  // The editor writes it directly. The pointer may change when the size does.
  virtual uint8_t* video() = 0;
  // The character plane (one entry a cell, row r at r * screenColumns()); the
  // editor keeps it in step with every cell it writes.
  virtual uint32_t* videoChars() = 0;
  // The video memory and the plane at once, with a byte a row (charRows):
  // zero there promises that every entry of that row's plane is 0, so a row
  // of byte glyphs need not touch the plane at all. The editor sets it when
  // it puts a character in a row; whoever sees or makes a row's plane all 0
  // may clear it.
  struct VideoPlanes {
    uint8_t* cells;
    uint32_t* chars;
    uint8_t* charRows;
  };
  virtual VideoPlanes videoPlanes() = 0;
  // Called by the video primitives after they wrote cells (or characters),
  // with the rows they wrote (firstRow and the rowCount rows from it): a host
  // need look at no other row for changes. A host may show the screen here
  // while a long command runs (at most every 50 ms); it must stay cheap when
  // nothing is due.
  virtual void videoWritten(int firstRow, int rowCount) = 0;
  // Shows the screen as it stands, as the key wait does first: for a command
  // that has its result on the screen before the last of its work.
  virtual void showScreen() = 0;
  // Hardware cursor (BIOS video 02h) and its last position (03h).
  virtual void setCursor(int column, int row) = 0;
  virtual int cursorColumn() const = 0;
  virtual int cursorRow() const = 0;
  // One short tone.
  virtual void beep() = 0;
  // True when text is UTF-8 here (the locale's character set), so that a
  // valid sequence is one character; false: every byte is a character.
  virtual bool utf8Text() const = 0;
  // Equipment list bits 4-5: kEquipColour80, kEquipMono80 or kEquipNone.
  virtual uint8_t equipmentList() = 0;

  // --- Console ------------------------------------------------------------
  // Raw console on (terminal raw mode, bracketed paste, screen taken over).
  // Safe to call when standard output is no terminal: then nothing happens
  // and equipmentList() reports kEquipNone.
  virtual void consoleSetup() = 0;
  // Puts the terminal back exactly as it was found.
  virtual void consoleRestore() = 0;

  // --- Keyboard -----------------------------------------------------------
  // Waits for one key (BIOS 16h function 00h). The screen is shown first.
  virtual BiosKey readKey() = 0;
  // Shift state as it was for the key last read (16h function 02h).
  virtual uint8_t shiftState() = 0;
  // The type-ahead flush of a held key (DOS 0Ch): when the key last read
  // came at least five times in a row, drops the copies of it that wait
  // next in line, already decoded or still unread, up to the first other
  // key: what the auto-repeat queued beyond the release. Every other key
  // stays, in order, and pasted text is never dropped.
  virtual void flushTypeAhead() = 0;

  // --- DOS file services (3Ch-41h, 56h) -------------------------------------
  virtual DosResult dosOpen(const char* name, int access) = 0;
  virtual DosResult dosCreate(const char* name, int attribute) = 0;
  virtual DosResult dosClose(int handle) = 0;
  virtual DosResult dosRead(int handle, uint8_t* buffer, uint32_t count) = 0;
  // Reads at `offset` (DOS 42h, then 3Fh), all the bytes asked for unless
  // the file ends first; the file pointer stays where it was.
  virtual DosResult dosReadAt(int handle, int64_t offset, uint8_t* buffer, uint32_t count) = 0;
  virtual DosResult dosWrite(int handle, const uint8_t* buffer, uint32_t count) = 0;
  // The size in bytes of the open file (DOS 42h to its end, without moving
  // the file pointer); -1 when it cannot be told.
  virtual int64_t dosFileSize(int handle) = 0;
  virtual DosResult dosDelete(const char* name) = 0;
  virtual DosResult dosRename(const char* from, const char* to) = 0;
  // Creates a file only if no file of that name exists (for the emergency
  // save, which must never overwrite anything); error kDosFileExists else.
  virtual DosResult dosCreateNew(const char* name) = 0;
  // Symbolic links followed; never opens the file.
  virtual FileFacts dosExamine(const char* name) = 0;
  // Creates a new file in the directory of `name`, under a name no file has
  // (stored in `made`, its last part within the 255 bytes a name may have),
  // with the permission bits, the group and the extended attributes (the
  // ACL among them) of `name` when it exists. Used to write a save
  // completely before anything is replaced. When the group or an attribute
  // cannot be given to the new file, it is removed again and the result is
  // kDosAccessDenied: the file can only be rewritten in place.
  virtual DosResult dosCreateBeside(const char* name, std::string& made) = 0;
  // Flushes what was written through the handle to disc (DOS 68h).
  virtual DosResult dosCommit(int handle) = 0;
  // Copies the regular file `from` to the new file `to` (never replacing
  // one), with its permission bits, flushed to disc; a partial copy is
  // removed again. With intoExisting, `to` is an existing regular file
  // rewritten in place instead. A full disc is error kDosDiscFull.
  virtual DosResult dosCopy(const char* from, const char* to, bool intoExisting) = 0;
  // Copies the regular file `from` completely to a new file in the
  // directory of `beside`, under a name no file has (stored in `made`, made
  // as dosCreateBeside makes its names), with its permission bits, group
  // and extended attributes where they can be given, flushed to disc; a
  // partial copy is removed again. A full disc is error kDosDiscFull.
  virtual DosResult dosCopyBeside(const char* from, const char* beside, std::string& made) = 0;
  // Keeps a complete copy of the regular file `from` in the user's state
  // directory for ZU ($XDG_STATE_HOME/zu, else ~/.local/state/zu, made with
  // mode 0700), under a name made of the file's full name; a former copy of
  // the same file there is replaced only once the new one is complete. The
  // copy's name goes to `made`. For a file that cannot be backed up beside
  // itself.
  virtual DosResult dosKeepFormer(const char* from, std::string& made) = 0;
  // Clears the read-only attribute (DOS 43h): the owner may write the file,
  // and so a later save may delete it.
  virtual DosResult dosClearReadOnly(const char* name) = 0;
  // Where an emergency save goes when the text's own directory takes no
  // complete file, in order: the current directory (""), the home directory,
  // the temporary directory.
  virtual std::vector<std::string> spareDirectories() const = 0;

  // --- Printer (the DOS printer device, handle 4) ---------------------------
  // Sends bytes to the printer. The first byte after the last end of a job
  // starts a new job (on this host a run of the spooler's lpr). A printer
  // that cannot take them (no spooler, the job broke off) gives
  // deviceFailure, as DOS reports it through the critical-error handler.
  virtual DosResult printerWrite(const uint8_t* bytes, uint32_t count) = 0;
  // Ends the job that printerWrite started, if any, and waits for the
  // printer's verdict: deviceFailure when the job was refused or never
  // started. The editor calls it when it tests the printer after the last
  // byte; a host also ends a job still open at the next key read.
  virtual DosResult printerFinish() = 0;

  // --- Process --------------------------------------------------------------
  // The environment as NAME=value entries (COMSPEC always present).
  virtual const std::vector<std::string>& environment() const = 0;
  // The process id (names the emergency file of an unnamed buffer).
  virtual int processId() const = 0;
  // DOS print string (09h): to standard output.
  virtual void printString(const std::string& text) = 0;
  // The ZUCONFIG the layer supplies when the environment has none: the
  // user's configuration directory for ZU ($XDG_CONFIG_HOME/zu, else
  // $HOME/.config/zu); empty when neither variable is set.
  virtual std::string configDirectory() const = 0;
  // Makes a directory with mode 0700 (and its missing parents); success when
  // it exists already.
  virtual DosResult dosMakeDirectory(const char* name) = 0;
  // Current directory (47h), given without its leading '/'.
  virtual DosResult dosCurrentDirectory(std::string& directory) = 0;
  // Change directory (3Bh).
  virtual DosResult dosChangeDirectory(const char* name) = 0;
  // Whether load and execute could start program: success, or the DOS error
  // it would give (kDosFileNotFound, kDosAccessDenied, ...). Asked before
  // the terminal's screen is cleared for the program, so that a program
  // that cannot start leaves that screen as it was.
  virtual DosResult dosProgramCheck(const char* program) = 0;
  // Load and execute (4Bh): runs program with no arguments in the editor's
  // environment on the terminal the console restore handed back, and waits
  // for it. A program that cannot be started fails (kDosFileNotFound or
  // kDosInsufficientMemory, ...); one that ran is a success however it ended
  // (a program that stops is continued). A signal that ends the editor ends
  // the wait at once: the termination handler runs and the process ends.
  virtual DosResult dosExecute(const char* program) = 0;
  // Clears the terminal's own screen while the console is handed back (the
  // command processor starts on a clear screen).
  virtual void clearConsole() = 0;
  // Long work (Replace All, a load) calls this at points where the text is
  // whole, as the key read does at every key: a fatal signal that arrived
  // meanwhile is acted on there, through the termination handler below. One
  // look at a flag when none did.
  virtual void actOnSignals() = 0;
  // Called from the key wait, or the wait for the command processor, when
  // the terminal hung up or a signal whose default would end the process
  // arrived (SIGHUP, SIGTERM, SIGINT, SIGUSR1, ...): the editor saves what
  // it must and returns a report of where each text went; the host restores
  // the console, writes the report to standard error and ends the process
  // as the signal would.
  virtual void setTerminationHandler(std::function<std::string()> handler) = 0;

  // --- Work while the user reads the screen ---------------------------------
  // Work the editor does in the key wait (the rest of a large file read in
  // after its first screen): the host calls step(false) again and again
  // while no input waits, until it returns false, and shows the screen
  // then. Before it hands out a key or a resize, and at
  // finishBackgroundWork, it calls step(true), which does all that is left.
  virtual void setBackgroundWork(std::function<bool(bool finish)> step) = 0;
  virtual void finishBackgroundWork() = 0;

  // --- Recovery journals ------------------------------------------------------
  // A journal is written away from the key path: the calls below that write
  // only queue their work, which the host does in the background and makes
  // durable (fdatasync) within a second.
  // The handler runs in the key wait when no key has come yet, just before
  // the wait blocks, and at least every kIdleIntervalMs while keys keep
  // coming: the editor hands its journals' records over there, so that the
  // keys themselves never wait for it.
  static constexpr int kIdleIntervalMs = 250;
  virtual void setIdleHandler(std::function<void()> handler) = 0;
  // False: no journals are kept (a host for tests that do not look at them).
  virtual bool journalsKept() const = 0;
  // $XDG_STATE_HOME/zu, else $HOME/.local/state/zu; empty when neither is set.
  virtual std::string stateDirectory() const = 0;
  // The name made absolute (its directory's links resolved, not its own).
  virtual std::string fullPath(const char* name) = 0;
  // True when files can be made in the directory.
  virtual bool directoryWritable(const char* directory) = 0;
  // The file a name leads to now; its checksum too when withHash.
  virtual FileVersion fileVersion(const char* name, bool withHash) = 0;
  // A journal to be written at path: created with mode 0600, O_EXCL and
  // O_NOFOLLOW when its first bytes are written. With replace, those first
  // bytes are written beside it and renamed into place over what is there.
  virtual int journalOpen(const std::string& path, bool replace) = 0;
  // Appends the bytes (taken, the vector left empty); with fresh they are a
  // full copy that replaces the whole journal, written beside it and renamed
  // into place.
  virtual void journalWrite(int journal, std::vector<uint8_t>& bytes, bool fresh) = 0;
  // Ends a journal (after what was queued for it), removing its file when asked.
  virtual void journalClose(int journal, bool remove) = 0;
  // True once a write of the journal failed (the disc full, the place gone).
  virtual bool journalFailed(int journal) = 0;
  virtual JournalFile journalRead(const char* path) = 0;
  // Renames a journal to a name of its own beside it (returned in made).
  virtual DosResult journalSetAside(const char* path, std::string& made) = 0;
  // True when a process of this id runs on this machine.
  virtual bool processRunning(int pid) = 0;
  virtual std::string hostName() = 0;
  virtual int64_t clockSeconds() = 0;
};

}  // namespace zu
